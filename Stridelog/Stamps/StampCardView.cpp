/*
 * Draws the share card for a monthly stamp: background, turned stamp, title block, stats row and,
 * on the tall story format, a strip with the year's stamps. All positions are in units of a card
 * 1080 wide, taken from one layout per format. The paint entry works from its arguments alone, and
 * the widget hands it its stored model and context. Before the title is drawn, a fitting pass
 * measures it with the same font and wrapping helpers the drawing uses, so the two must change
 * together. When a caller passes a list of boxes, the drawing code also records where the pieces
 * landed.
 */
#include "Stridelog/Stamps/StampCardView.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "Platform/DateFormat.h"
#include "Platform/NumberFormat.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "StridelogCards/CardPalette.h"
#include "StridelogCards/CardText.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// These are references to the shared string entries, not copies, so the wording stays in one place
// and only the short names are local.
inline constexpr const UIString& eyebrowText = UIStrings::MonthViews::stampEyebrow;
inline constexpr const UIString& shortNumber = UIStrings::MonthViews::stampArtNo;
inline constexpr const UIString& longNumber = UIStrings::MonthViews::stampNo;
inline constexpr const UIString& statsGoal = UIStrings::MonthViews::cardStatsGoal;
inline constexpr const UIString& statsDone = UIStrings::MonthViews::cardStatsDone;
inline constexpr const UIString& statsSpare = UIStrings::MonthViews::cardStatsSpare;
inline constexpr const UIString& lastDay = UIStrings::MonthViews::stripAsideLastDay;
inline constexpr const UIString& yearTitle = UIStrings::MonthViews::stampYearTitle;
inline constexpr const UIString& yearCount = UIStrings::MonthViews::stampYearCount;
inline constexpr const UIString& cardLabel = UIStrings::MonthViews::stampA11y;

// The lambda holds its own copy of the context's lookup function, so the localizer stays usable
// after the context is gone; stampEnvironment stores one in the environment it returns.
Localizer localizerOf(const ShareCardContext& context)
{
    return Localizer([localize = context.localize](const CopyText& text) { return localize(text); }, context.language);
}

// The name's lines: wrapped to `width`, at most `maxLines`, the font shrunk
// step by step down to `minimumScale` before the last line is cut.
struct NameLines {
    // Empty for an empty name; callers still reserve the height of one line then.
    QStringList lines;
    QFont font;
    // The letter spacing `font` carries, at the size chosen.
    double letterSpacing = 0;
};

// Each pass sets the whole text again at a smaller size, because a smaller font breaks lines in
// other places. The caller's spacing is meant for the full size and is scaled along with the font.
NameLines nameLines(const QString& text, QFont font, double letterSpacing, double width, int maxLines,
    double minimumScale)
{
    NameLines result { {}, font, letterSpacing };
    if (text.isEmpty())
        return result;
    // Card fonts are set in pixels.
    const double base = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    // The loop has no end condition of its own. It ends because s is held at minimumScale once
    // scale falls below it, and a pass at that size returns even when the text overflows.
    for (double scale = 1.0;; scale -= 0.05) {
        const double s = std::max(scale, minimumScale);
        // Pixel sizes are whole numbers, so the steps are uneven: a base of 66 gives 63 at 0.95
        // and 46 at 0.7. The floor of 1 keeps the size valid, since Qt rejects a pixel size of
        // zero.
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, int(std::lround(base * s))));
        else
            font.setPointSizeF(base * s);
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing * s);
        QTextLayout layout(text, font);
        layout.beginLayout();
        QStringList lines;
        bool overflow = false;
        // A valid line when maxLines lines are already held means that text is left over. That
        // extra line is not kept; it only marks the overflow.
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            if (lines.size() == maxLines) {
                overflow = true;
                break;
            }
            // A word longer than the width stays whole on its line and runs
            // past it: that is an overflow too.
            if (line.naturalTextWidth() > width + 0.5)
                overflow = true;
            // The space at which a line was broken belongs to that line's text. Trimming it keeps
            // it out of the width when the line is later measured or centred.
            lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        if (!overflow || s <= minimumScale) {
            const QFontMetricsF metrics(font);
            // The ellipsis is added before eliding because the wrapped line may itself fit the
            // width, in which case elidedText would return it unchanged and the dropped text would
            // leave no trace.
            if (overflow && !lines.isEmpty() && lines.size() == maxLines)
                lines.last() = metrics.elidedText(lines.last() + QStringLiteral(" …"), Qt::ElideRight, width);
            // Still too wide at the least size: cut where the width ends.
            for (QString& line : lines)
                if (metrics.horizontalAdvance(line) > width)
                    line = metrics.elidedText(line, Qt::ElideRight, width);
            result = { lines, font, letterSpacing * s };
            return result;
        }
    }
}

// Starts from the standard environment and replaces language, region, calendar and colours with
// the card's own, so the stamps follow the card's settings. Whatever is not set here keeps its
// standard value.
ViewEnvironment stampEnvironment(const ShareCardContext& context, CardAppearance appearance)
{
    ViewEnvironment env = ViewEnvironment::standard();
    env.localizer = localizerOf(context);
    env.locale = context.locale;
    env.calendar = context.calendar;
    env.colorScheme = appearance == CardAppearance::dark ? ColorScheme::dark : ColorScheme::light;
    env.renderMode = RenderMode::offscreen;
    return env;
}

// A stamp drawn as the screen draws it (96 dots per inch, so its point-sized
// type and letter spacing come out as designed on a card bitmap of 72), at
// twice its size, with its top-left corner at the origin.
void paintStampImage(QPainter& painter, const StampArt& art, const StampLook& look, double width, const ViewEnvironment& env)
{
    constexpr double ratio = 2;
    const QSizeF size(width, width * 1.25);
    // The extra pixel each way leaves room for an edge that rounding would cut off. A stamp 62
    // wide is 77.5 high, which makes 124 by 155 pixels and an image of 125 by 156.
    QImage image((size * ratio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is drawn, so its work is complete and
        // nothing is still painting on the image.
        QPainter p(&image);
        StampPainter::paint(p, QPointF(0, 0), art, look, width, false, env);
    }
    // The target is the image's full size divided by the ratio, the spare pixel included. Using
    // the stamp's nominal size here would squeeze the picture slightly.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image.size()) / ratio), image);
}

// The big stamp: collected, without its own shadow, casting a soft one,
// turned about its centre.
void paintBigStamp(QPainter& painter, const StampShareModel& stamp, const StampCardView::Layout& layout,
    const ViewEnvironment& env)
{
    const double w = layout.stampWidth;
    const double h = w * 1.25;
    painter.save();
    // The origin moves to the stamp's centre, the turn is applied, and the origin moves back to
    // the top-left corner. Thus stampAt is the corner before the turn, and the shadow and the
    // image share one transform.
    painter.translate(layout.stampAt.x() + w / 2, layout.stampAt.y() + h / 2);
    painter.rotate(layout.rotation);
    painter.translate(-w / 2, -h / 2);
    orv::ORVDrawing::paintShadows(painter, StampShape::path(QRectF(0, 0, w, h)), QColor(0xFB, 0xF8, 0xF1),
        { orv::ORVDrawing::Shadow { QColor(0, 0, 0, 89), 20, QPointF(0, 24) } });
    paintStampImage(painter, StampArt(stamp.month, stamp.challengeID), StampLook::collected(), w, env);
    painter.restore();
}

// The title block's parts before the figure: the number line's font and the
// name's lines at a factor of their size.
const QFont& numberLineFont()
{
    // Built at the first call instead of at program start, since Qt fonts need the application
    // object to exist. titleFit measures with this same font.
    static const QFont font = CardFonts::make(24, QFont::Normal);
    return font;
}

// The name can shrink twice: by the factor from titleFit, then inside nameLines down to 0.7 of
// that. With a factor of 0.7 the least size is 0.49 of the nominal one.
NameLines titleNameLines(const ChallengeShareModel& model, const ShareCardContext& context,
    const StampCardView::Layout& layout, double factor, int maxLines)
{
    const QString name = StampCardView::nameText(model, context);
    return nameLines(name, CardFonts::make(StampCardView::nameSize(model.format, name) * factor, QFont::Medium, true),
        -1.2 * factor, layout.title.width(), maxLines, 0.7);
}

// Counts at least one line, matching paintTitle, which moves down by one line when the name is
// empty.
double nameBlockHeight(const NameLines& lines)
{
    return QFontMetricsF(lines.font).lineSpacing() * double(std::max<qsizetype>(1, lines.lines.size()));
}

// The figure's fonts at a factor of its size S.
QFont figureDigits(double s)
{
    return CardFonts::make(s, QFont::DemiBold);
}

// The unit is 0.38 of the digits' size, rounded to a whole number: digits of 190 give 72, digits
// of 104 give 40.
QFont figureUnit(double s)
{
    return CardFonts::make(std::round(0.38 * s), QFont::Medium);
}

// The number line, the name and the big figure; leading or centred, at the
// sizes of `fit`.
void paintTitle(QPainter& painter, const ChallengeShareModel& model, const ShareCardContext& context,
    const StampCardView::Layout& layout, const AchievementCard::Palette& palette, const StampCardView::TitleFit& fit,
    AchievementCard::TextBoxes* boxes)
{
    const QRectF box = layout.title;
    const CardText::Align align = layout.centred ? CardText::Align::centre : CardText::Align::leading;
    // y is the top of the next part. The gaps added on the way, 14 after the number line and 36
    // after the name, are also summed in titleFit; a change to one needs the same change there, or
    // the figure may run into the stats.
    double y = box.top();
    QRectF drawn;
    QRectF* at = boxes ? &drawn : nullptr;

    const QFont& numberFont = numberLineFont();
    CardText::draw(painter, QRectF(box.left(), y, box.width(), 40), y + CardText::ascent(numberFont),
        { { StampCardView::numberLine(model, context), numberFont, palette.secondary(), 0.3 } }, 1, align, at);
    if (boxes && !drawn.isEmpty())
        boxes->emplace_back(QStringLiteral("title.number"), drawn);
    y += CardText::lineHeight(numberFont) + 14;

    const NameLines lines = titleNameLines(model, context, layout, fit.name, fit.maxLines);
    const QFontMetricsF nameMetrics(lines.font);
    // Each line is set by the card text setter, one character at a time
    // where the letters are spaced: a font's own spacing is lost on the
    // exported image's 72 dpi, which would widen the line past the width
    // it was wrapped to and put a centred line off centre. Set that way a
    // line loses the font's pair kerning and may come out a few points
    // wider than it was wrapped to: it then shrinks a little, never cut.
    QFont unspaced = lines.font;
    // The spacing is passed in the run instead; leaving it in the font as well would apply it
    // twice wherever the font's own spacing does take effect.
    unspaced.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    int lineIndex = 0;
    for (const QString& line : lines.lines) {
        CardText::draw(painter, QRectF(box.left(), y, box.width(), nameMetrics.lineSpacing()), y + nameMetrics.ascent(),
            { CardText::Run { line, unspaced, palette.primary(), lines.letterSpacing } }, 0.9, align, at);
        if (boxes && !drawn.isEmpty())
            boxes->emplace_back(QStringLiteral("title.name.%1").arg(lineIndex++), drawn);
        y += nameMetrics.lineSpacing();
    }
    if (lines.lines.isEmpty())
        y += nameMetrics.lineSpacing();
    y += 36;

    const StampCardView::BigFigure figure = StampCardView::bigFigure(model, context);
    const double s = figure.size * fit.figure;
    const double spacing = -0.02 * s;
    const QFont digits = figureDigits(s);
    const QFont unitFont = figureUnit(s);
    // The number is split into runs so that the decimal part can take the stamp's tint while the
    // whole part stays in the primary colour. All runs share one baseline, set by the digits'
    // ascent.
    std::vector<CardText::Run> runs;
    runs.push_back({ figure.whole, digits, palette.primary(), spacing, true });
    if (!figure.decimal.isEmpty())
        runs.push_back({ figure.decimal, digits, palette.tint(), spacing, true });
    if (!figure.unit.isEmpty()) {
        // The unit's leading padding, 0.08 S, as a space of that width.
        const double space = QFontMetricsF(unitFont).horizontalAdvance(QLatin1Char(' '));
        // The run's spacing makes up the difference between a real space and the wanted gap. At a
        // size of 190 the gap is 15.2, whatever the font's own space measures.
        runs.push_back({ QStringLiteral(" "), unitFont, palette.secondary(), 0.08 * s - space });
        runs.push_back({ figure.unit, unitFont, palette.secondary(), spacing });
    }
    CardText::draw(painter, QRectF(box.left(), y, box.width(), s * 1.4), y + CardText::ascent(digits), runs, 0.5, align, at);
    if (boxes && !drawn.isEmpty())
        boxes->emplace_back(QStringLiteral("title.figure"), drawn);
}

// Without mini stamps nothing is drawn, not even the heading. With an empty list the heading is
// drawn and the row is left out.
void paintYearStrip(QPainter& painter, const StampShareModel& stamp, const ShareCardContext& context,
    const AchievementCard::Palette& palette, const ViewEnvironment& env, const QRectF& box,
    AchievementCard::TextBoxes* boxes)
{
    QRectF drawn;
    QRectF* at = boxes ? &drawn : nullptr;
    const auto keep = [&](const QString& name) {
        if (boxes && !drawn.isEmpty())
            boxes->emplace_back(name, drawn);
    };
    if (!stamp.miniStamps)
        return;
    const std::vector<BadgeState>& states = *stamp.miniStamps;
    const Localizer t = localizerOf(context);
    const QFont headerFont = CardFonts::make(26, QFont::DemiBold);
    const QFont countFont = CardFonts::make(26, QFont::Normal);
    const double baseline = box.top() + CardText::ascent(headerFont);
    const QString count = t(yearCount, {}, StampCardView::collectedCount(states));
    // The count is measured first and may take up to half the width; the title then gets what
    // remains, less a gap of 8, so the two do not overlap.
    const double countWidth = std::min(CardText::width({ { count, countFont, palette.secondary() } }), box.width() / 2);
    CardText::draw(painter, QRectF(box.right() - countWidth, box.top(), countWidth, 40), baseline,
        { { count, countFont, palette.secondary() } }, 1, CardText::Align::trailing, at);
    keep(QStringLiteral("year.count"));
    CardText::draw(painter, QRectF(box.left(), box.top(), box.width() - countWidth - 8, 40), baseline,
        { { t(yearTitle, { QString::number(stamp.year) }), headerFont, palette.primary() } }, 1,
        CardText::Align::leading, at);
    keep(QStringLiteral("year.title"));

    const double rowTop = box.top() + CardText::lineHeight(headerFont) + 22;
    const size_t n = states.size();
    // Must come before the cell width is worked out, which divides by n.
    if (n == 0)
        return;
    // Cells share the width with gaps of 10 between them. Twelve months in 920 give (920 - 110) /
    // 12 = 67.5 each, so a stamp of 62 sits centred with 2.75 free on either side. A longer list
    // makes cells narrower than the stamp, whose width is fixed.
    const double cellWidth = (box.width() - 10.0 * double(n - 1)) / double(n);
    const double stampWidth = 62;
    const double stampHeight = stampWidth * 1.25;
    const QStringList letters = narrowMonthSymbols(context.locale);
    for (size_t i = 0; i < n; ++i) {
        const double left = box.left() + double(i) * (cellWidth + 10);
        const double centre = left + cellWidth / 2;
        // A month without a mini stamp leaves its place blank but keeps its letter and its
        // recorded box, so the other months do not shift.
        if (const std::optional<StampCardView::MiniStamp> mini = StampCardView::miniStamp(stamp, i)) {
            const QPointF origin(centre - stampWidth / 2, rowTop);
            if (mini->look.isCollected()) {
                painter.save();
                painter.translate(origin);
                orv::ORVDrawing::paintShadows(painter, StampShape::path(QRectF(0, 0, stampWidth, stampHeight)),
                    QColor(0xFB, 0xF8, 0xF1), { orv::ORVDrawing::Shadow { QColor(0, 0, 0, 51), 3, QPointF(0, 2) } });
                painter.restore();
            }
            painter.save();
            painter.translate(origin);
            paintStampImage(painter, StampArt(mini->month, mini->challengeID), mini->look, stampWidth, env);
            painter.restore();
        }
        // The index counts from 0 and months from 1: index 2 is March. The card's own month gets
        // the bolder letter.
        const bool own = int64_t(i) + 1 == stamp.month.month();
        const QFont letterFont = CardFonts::make(20, own ? QFont::DemiBold : QFont::Normal);
        // The list of letters comes from the locale and the number of cells from the states, so
        // the index is checked against the letters too.
        const QString letter = i < size_t(letters.size()) ? letters[qsizetype(i)] : QString();
        if (boxes)
            boxes->emplace_back(QStringLiteral("year.stamp.%1").arg(i), QRectF(centre - stampWidth / 2, rowTop, stampWidth, stampHeight));
        CardText::draw(painter, QRectF(left, rowTop + stampHeight + 10, cellWidth, 30),
            rowTop + stampHeight + 10 + CardText::ascent(letterFont), { { letter, letterFont, palette.secondary() } }, 1,
            CardText::Align::centre, at);
        keep(QStringLiteral("year.letter.%1").arg(i));
    }
}

} // namespace

StampCardView::Layout StampCardView::layout(ShareCardFormat format)
{
    // Story: the stamp is 560 by 700 and centred, ending at 890, above the centred title at 960.
    // The stats start at 1400 and the footer at 1820, which leaves room between them for the year
    // strip.
    if (format == ShareCardFormat::story)
        return { 1920, 560, -3, QPointF((1080 - 560) / 2.0, 190), QRectF(80, 960, 920, 400), true, 1400, 1820 };
    // Any other format puts the title beside the stamp: the unturned stamp ends at x = 474 and the
    // title starts at 548, set from its leading edge.
    return { 1080, 400, -4, QPointF(74, 178), QRectF(548, 196, 460, 540), false, 760, 960 };
}

StampCardView::StampCardView(ChallengeShareModel model, ShareCardContext context, CardAppearance appearance,
    QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
    , context_(std::move(context))
    , appearance_(appearance)
{
    setObjectName(QStringLiteral("stampCard"));
    // The size depends on the format in model_, so the members must be set first. From here on the
    // members are read, since the parameters have been moved from.
    setFixedSize(sizeHint());
    setAccessibleName(accessibilityText(model_, context_));
}

QSize StampCardView::sizeHint() const
{
    return QSize(1080, int(layout(model_.format).height));
}

// Takes the month's number alone, so the year has no part in the colour.
HexColor StampCardView::ink(const MonthKey& month)
{
    return HexColor(StampPainter::tint(month.month()));
}

ChallengeFormat StampCardView::format(const ShareCardContext& context)
{
    return ChallengeFormat(context.units, context.locale, context.calendar, localizerOf(context));
}

QString StampCardView::numberLine(const ChallengeShareModel& model, const ShareCardContext& context)
{
    const Localizer t = localizerOf(context);
    const StampShareModel& stamp = model.stamp;
    // Without an ordinal the line carries just the stamp's number; with one it also names the
    // ordinal and the year.
    if (!stamp.ordinal)
        return t(shortNumber, {}, stamp.number);
    // The ordinal is a word of the sentence, so it is written in the card's
    // language (a French card in a Romanian region reads "1er", never
    // "primul"), with the formatting locale's region, and agrees with the
    // word for "stamp", whose gender the card's catalogue names: feminine in
    // Romanian (ștampilă), masculine in French, Spanish and Italian (timbre,
    // sello, timbro); the others do not inflect it.
    const Locale ordinalLocale = context.locale.withLanguageOf(context.language).value_or(context.language);
    // The catalogue entry is a keyword, not text to show. It has to read exactly "feminine" to
    // count; any other value gives the masculine form.
    const OrdinalGender gender = t(UIStrings::MonthViews::stampNoGender) == QLatin1String("feminine")
        ? OrdinalGender::feminine
        : OrdinalGender::masculine;
    // Where no ordinal form is available, plain digits take its place.
    const QString ordinal = formatOrdinal(*stamp.ordinal, ordinalLocale, gender).value_or(QString::number(*stamp.ordinal));
    return t(longNumber, { QString::number(stamp.number), ordinal, QString::number(stamp.year) });
}

// A name the catalogue does not know gives an empty string, and the title block then leaves one
// blank line.
QString StampCardView::nameText(const ChallengeShareModel& model, const ShareCardContext& context)
{
    const std::optional<UIString> entry = ChallengeFormat::name(model.nameID, model.metric);
    return entry ? localizerOf(context)(*entry) : QString();
}

double StampCardView::nameSize(ShareCardFormat format, const QString& name)
{
    if (format == ShareCardFormat::story)
        return 76;
    // Judged by the length of the localized name, so one challenge may get different sizes in two
    // languages. A name of exactly 24 characters still gets 66.
    return name.size() > 24 ? 58 : 66;
}

StampCardView::BigFigure StampCardView::bigFigure(const ChallengeShareModel& model, const ShareCardContext& context)
{
    const ChallengeFormat::Figure figure = format(context).count(model.value, model.metric, model.target);
    const bool story = model.format == ShareCardFormat::story;
    // Grouping marks and the decimal separator count towards the length: "1,234" has five
    // characters and keeps the large size, "12,345" has six and gets the smaller one.
    const bool long_ = figure.number.size() > 5;
    BigFigure big { figure.number, QString(), figure.unit, story ? (long_ ? 150.0 : 190.0) : (long_ ? 104.0 : 140.0) };
    QString separator = context.locale.decimalSeparator();
    if (separator.isEmpty())
        separator = QStringLiteral(".");
    // Splits at the last separator and keeps one digit after it, cut and not rounded: with a point
    // as separator, "42.25" becomes "42" and ".2". A number without a separator stays whole, with
    // no decimal part.
    const qsizetype at = figure.number.lastIndexOf(separator);
    if (at >= 0) {
        big.whole = figure.number.left(at);
        const qsizetype after = at + separator.size();
        if (after < figure.number.size())
            big.decimal = separator + figure.number.mid(after, 1);
    }
    return big;
}

// Goal, done and spare are added in every case, the last two without a value when the model has
// none, so the columns keep their order. The percentile is a fourth item, added only when present.
std::vector<AchievementCard::StatItem> StampCardView::stats(const ChallengeShareModel& model, const ShareCardContext& context)
{
    const Localizer t = localizerOf(context);
    const ChallengeFormat f = format(context);
    const StampShareModel& stamp = model.stamp;
    const auto value = [](const ChallengeFormat::Figure& figure) { return BadgeArtValue { figure.number, figure.unit }; };
    std::vector<AchievementCard::StatItem> items;
    items.push_back({ t(statsGoal), value(f.figure(stamp.goal, model.metric)) });
    std::optional<BadgeArtValue> done;
    if (stamp.doneOn)
        done = BadgeArtValue { f.dayText(*stamp.doneOn, ChallengeFormat::MonthStyle::abbreviated), QString() };
    items.push_back({ t(statsDone), done });
    std::optional<BadgeArtValue> spare;
    if (stamp.spareDays)
        spare = *stamp.spareDays == 0 ? BadgeArtValue { t(lastDay), QString() } : value(f.spareDays(*stamp.spareDays));
    items.push_back({ t(statsSpare), spare });
    // With "My percentile" on and a board large enough: the player's place.
    if (model.percentilePill)
        items.push_back({ t(ChallengeStrings::tabLeaderboard),
            BadgeArtValue { t(ChallengeStrings::leaderboardTopPercent, {}, *model.percentilePill), QString() } });
    return items;
}

// Counts by the states alone, without the exception miniStamp makes for the card's own month.
int64_t StampCardView::collectedCount(const std::vector<BadgeState>& states)
{
    return std::count_if(states.begin(), states.end(),
        [](const BadgeState& state) { return StampLook::of(state).isCollected(); });
}

std::optional<StampCardView::MiniStamp> StampCardView::miniStamp(const StampShareModel& stamp, size_t index)
{
    if (!stamp.miniStamps || index >= stamp.miniStamps->size())
        return std::nullopt;
    // Builds the key's text form with padded digits: year 2025 and index 2 give "2025-03". An
    // index past December yields no valid month and so no stamp.
    const std::optional<MonthKey> month = MonthKey::fromString(
        QStringLiteral("%1-%2").arg(stamp.year, 4, 10, QLatin1Char('0')).arg(int(index) + 1, 2, 10, QLatin1Char('0')));
    if (!month)
        return std::nullopt;
    // The card's own month shows the challenge on the card, as collected, whatever its state in
    // the list says. The other months take their challenge from the bundled catalogue.
    if (*month == stamp.month)
        return MiniStamp { *month, stamp.challengeID, StampLook::collected() };
    const ResolvedChallenge resolved = ChallengeCatalog::resolve(*month, false, ChallengeCatalog::bundled());
    return MiniStamp { *month, resolved.id, StampLook::of((*stamp.miniStamps)[index]) };
}

QString StampCardView::accessibilityText(const ChallengeShareModel& model, const ShareCardContext& context)
{
    const ChallengeFormat f = format(context);
    // The goal is spoken as the card's goal line shows it.
    const QString target = f.figureText(model.target, model.metric);
    // The values go in this order: month, stamp number, name, result, goal. The catalogue string
    // relies on that order.
    return localizerOf(context)(cardLabel,
        { f.monthOf(model.stamp.month), QString::number(model.stamp.number),
            nameText(model, context), f.text(model.value, model.metric, model.target), target });
}

StampCardView::TitleFit StampCardView::titleFit(const ChallengeShareModel& model, const ShareCardContext& context)
{
    // The block must end this far above the stats' rule.
    constexpr double clearance = 32;
    const Layout l = layout(model.format);
    // The height the title block may take: 1400 - 32 - 960 = 408 on a story, 760 - 32 - 196 = 532
    // otherwise.
    const double room = l.statsTop - clearance - l.title.top();
    const double fixed = CardText::lineHeight(numberLineFont()) + 14 + 36;
    const double size = bigFigure(model, context).size;
    // Adds up the same parts as paintTitle, with the name really wrapped at the tried factor,
    // because shrinking can also change the number of lines.
    const auto height = [&](const TitleFit& fit) {
        const QFontMetricsF digits(figureDigits(size * fit.figure));
        return fixed + nameBlockHeight(titleNameLines(model, context, l, fit.name, fit.maxLines)) + digits.ascent()
            + digits.descent();
    };
    // A long name on several lines and a long figure may not fit the space
    // the format gives them: both shrink together (the name to 0.7 of its
    // size, the figure to half), then the name gives up lines.
    TitleFit fit;
    for (int maxLines = 3; maxLines >= 1; --maxLines) {
        // The small tolerance keeps the step at 0.5, which repeated subtraction may miss by a
        // hair. At k = 0.6 the name stays at 0.7 while the figure goes on to 0.6. Each lower line
        // limit starts again at full size.
        for (double k = 1.0; k >= 0.5 - 1e-9; k -= 0.05) {
            fit = TitleFit { std::max(0.7, k), k, maxLines };
            if (height(fit) <= room)
                return fit;
        }
    }
    // Reached when nothing fits: the last try, one line at the smallest factors, is used anyway.
    return fit;
}

void StampCardView::paint(QPainter& painter, const ChallengeShareModel& model, const ShareCardContext& context,
    CardAppearance appearance, AchievementCard::TextBoxes* boxes)
{
    const Layout l = layout(model.format);
    const AchievementCard::Palette palette { ink(model.stamp.month), appearance };
    const ViewEnvironment env = stampEnvironment(context, appearance);
    const ChallengeFormat f = format(context);
    // Saved here and restored at the end, so the caller gets its painter back with its own hints
    // and transform. No scaling is done here; a caller that wants another size sets the transform
    // beforehand.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The background covers the whole card and has to come first, as everything after it is
    // painted on top.
    AchievementCard::paintBackground(painter, QSizeF(1080, l.height), palette);
    AchievementCard::paintTop(painter, QRectF(80, 72, 920, 40), palette, localizerOf(context)(eyebrowText),
        f.monthTitle(model.stamp.month), context.locale, boxes);
    paintBigStamp(painter, model.stamp, l, env);
    if (boxes) {
        // The turned stamp's bounds.
        QTransform turn;
        // Repeats the transform of paintBigStamp, so a change there belongs here too. The box is
        // the upright rectangle around the turned stamp: 560 by 700 at 3 degrees gives about 596
        // by 728.
        turn.translate(l.stampAt.x() + l.stampWidth / 2, l.stampAt.y() + l.stampWidth * 1.25 / 2);
        turn.rotate(l.rotation);
        boxes->emplace_back(QStringLiteral("stamp"),
            turn.mapRect(QRectF(-l.stampWidth / 2, -l.stampWidth * 1.25 / 2, l.stampWidth, l.stampWidth * 1.25)));
    }
    paintTitle(painter, model, context, l, palette, titleFit(model, context), boxes);
    AchievementCard::paintStats(painter, QRectF(80, l.statsTop, 920, 160), palette, stats(model, context), boxes);
    // Only the story has room for the strip: its box runs from 1600 to 1800, between the stats,
    // which end at 1560, and the footer at 1820.
    if (model.format == ShareCardFormat::story)
        paintYearStrip(painter, model.stamp, context, palette, env, QRectF(80, 1600, 920, 200), boxes);
    AchievementCard::paintFooter(painter, QRectF(80, l.footerTop, 920, 56), palette, localizerOf(context), boxes);
    painter.restore();
}

void StampCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, model_, context_, appearance_);
}

} // namespace stridelog
