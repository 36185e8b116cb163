/*
 * Draws the share card of one earned badge in a space 1080 points wide, along with the background,
 * top line, stats and footer blocks that a card is built from. BadgeCardView::paint works from
 * back to front: background, top line, glow, medal, then three texts whose position advances by
 * the height that centredLines reports, and last the footer, measured up from the bottom edge. The
 * texts come from static functions of the model and the context, and the widget's accessible name
 * is built from the same ones. The widget keeps the model, context and appearance it was given and
 * takes only the keyboard provider from its environment when it paints.
 */
#include "Stridelog/Badges/BadgeCardView.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "Platform/DateFormat.h"
#include "Platform/NumberFormat.h"
#include "Stridelog/Badges/BadgeArtFormat.h"
#include "Stridelog/Badges/BadgeCopy.h"
#include "Stridelog/Badges/BadgeDays.h"
#include "Stridelog/Badges/BadgeText.h"
#include "StridelogCards/CardPalette.h"
#include "StridelogCards/CardText.h"
#include "StridelogCards/TenthsDrumMark.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogFeatures/Share/ShareCardModel.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPainter>
#include <QRadialGradient>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// Replaces the colour's own opacity instead of multiplying it. The parameter is a copy, so the
// caller's colour stays as it was.
QColor alpha(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

// The localize function is captured by copy, so the Localizer does not hold on to the context
// reference.
Localizer localizerOf(const ShareCardContext& context)
{
    return Localizer([localize = context.localize](const CopyText& text) { return localize(text); });
}

// Lays `text` out centred in `width`, shrinking the font down to
// `minimumScale` before it wraps past `maxLines` (then the last line is cut).
// Returns the height drawn (or that would be drawn without a painter).
double centredLines(QPainter* painter, const QString& text, QFont font, double letterSpacing, const QColor& color,
    const QRectF& box, int maxLines, double minimumScale)
{
    // An empty text still takes one line at the full size, so a badge without a name or sentence
    // keeps the blocks below it in place.
    if (text.isEmpty())
        return QFontMetricsF(font).height();
    // Card fonts are set in pixels.
    const double base = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    QStringList lines;
    double spacing = letterSpacing;
    // Tries 1.0, 0.95, 0.90 and so on. The clamp makes the last try use exactly minimumScale even
    // when the repeated subtraction drifts, and that is also what ends the loop for a text that
    // never fits.
    for (double scale = 1.0;; scale -= 0.05) {
        const double s = std::max(scale, minimumScale);
        // The font keeps the unit it came in. Pixel sizes are whole numbers, so 84 at 0.95 gives
        // 79.8 and is set as 80, and the lower bound of 1 keeps the size valid.
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, int(std::lround(base * s))));
        else
            font.setPointSizeF(base * s);
        // The spacing shrinks with the letters: -1.2 becomes -1.14 at 0.95. The layout must see
        // it, or lines would break at other places than the drawing needs.
        spacing = letterSpacing * s;
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        QTextLayout layout(text, font);
        layout.beginLayout();
        lines.clear();
        int count = 0;
        bool overflow = false;
        qsizetype lastStart = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(box.width());
            ++count;
            // The line past the limit only proves the overflow. It is not stored, and lastStart
            // stays at the start of the last line kept, which is where the cut has to begin.
            if (count > maxLines) {
                overflow = true;
                break;
            }
            lastStart = line.textStart();
            lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        // Stops when the text fits or cannot shrink further. In the second case the last line is
        // rebuilt from all the text after its start, not from its own wrapped piece, so that the
        // ellipsis stands for what is left out.
        if (!overflow || s <= minimumScale) {
            if (overflow && !lines.isEmpty())
                lines.last() = BadgeCardView::cutLine(text.mid(lastStart), font, box.width());
            break;
        }
    }
    const QFontMetricsF fm(font);
    // Each line is set by the card text setter, one character at a time
    // where the letters are spaced: a font's own spacing is lost on the
    // exported image's 72 dpi, which would widen the line and put it off
    // centre.
    QFont unspaced = font;
    unspaced.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    double y = box.top();
    for (const QString& line : lines) {
        if (painter)
            CardText::draw(*painter, QRectF(box.left(), y, box.width(), fm.lineSpacing()), y + fm.ascent(),
                { CardText::Run { line, unspaced, color, spacing } }, 1, CardText::Align::centre);
        y += fm.lineSpacing();
    }
    return y - box.top();
}

} // namespace

// Line breaks and runs of spaces in the rest are first folded to single spaces, since the result
// is drawn as one line.
QString BadgeCardView::cutLine(const QString& rest, const QFont& font, double width)
{
    // The rest of the text from the last line kept, cut where it leaves the
    // line, the ellipsis on the last letter kept ("the first sto…"), never
    // after a space (" …").
    const QString flat = rest.simplified();
    const QFontMetricsF metrics(font);
    QString cut = metrics.elidedText(flat, Qt::ElideRight, width);
    // A text that fits comes back whole. If it happens to end in an ellipsis of its own, it passes
    // through the steps below and loses only the spaces before it.
    if (!cut.endsWith(QChar(0x2026)))
        return cut;
    // Takes the ellipsis off, drops the spaces before it and puts it back, so "first …" becomes
    // "first…". The empty check matters when nothing but the ellipsis was left, because back()
    // needs a character.
    cut.chop(1);
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut + QChar(0x2026);
}

QColor AchievementCard::Palette::tint() const
{
    return (appearance == CardAppearance::light ? BadgeColors::darkened(ink, 0.2) : BadgeColors::lightened(ink, 0.5)).color();
}

// Mixes the ink the opposite way from tint(): toward white on the light card and toward black on
// the dark one, so the glow stays near the ground while text in the tint stands out from both.
HexColor AchievementCard::Palette::glow() const
{
    return appearance == CardAppearance::light ? BadgeColors::lightened(ink, 0.78) : BadgeColors::darkened(ink, 0.38);
}

// Given as a HexColor because the background needs the same colour twice, solid for the fill and
// at zero opacity for the rim of the glow.
HexColor AchievementCard::Palette::ground() const
{
    return HexColor(appearance == CardAppearance::dark ? 0x121315 : 0xF5F1E9);
}

// BadgeCardView::paint writes the same 0.94 and 0.86 for the badge name, and the 0.62 and 0.56 of
// secondary() for the earned sentence, so a change here has to be made there too.
QColor AchievementCard::Palette::primary() const
{
    return appearance == CardAppearance::dark ? alpha(Qt::white, 0.94) : alpha(Qt::black, 0.86);
}

QColor AchievementCard::Palette::secondary() const
{
    return appearance == CardAppearance::dark ? alpha(Qt::white, 0.62) : alpha(Qt::black, 0.56);
}

QColor AchievementCard::Palette::rule() const
{
    return appearance == CardAppearance::dark ? alpha(Qt::white, 0.12) : alpha(Qt::black, 0.10);
}

QColor AchievementCard::Palette::dots() const
{
    return appearance == CardAppearance::dark ? alpha(Qt::white, 0.05) : alpha(Qt::black, 0.05);
}

// A dot counts when its centre lies strictly inside the size: a side of 15 gives none, 30 gives
// one, and 1080 gives 36, with centres from 15 to 1065.
QPainterPath AchievementCard::dotGrid(const QSizeF& size)
{
    QPainterPath dots;
    for (double y = 15; y < size.height(); y += 30)
        for (double x = 15; x < size.width(); x += 30)
            dots.addEllipse(QRectF(x - 2, y - 2, 4, 4));
    return dots;
}

void AchievementCard::paintBackground(QPainter& painter, const QSizeF& size, const Palette& palette)
{
    const bool dark = palette.appearance == CardAppearance::dark;
    // Everything changed below, from render hints to brush origin, is undone by the matching
    // restore(), so the blocks painted next start from the caller's state.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), size), palette.ground().color());
    // The glow: a circle squeezed to an ellipse 9/11 as high as it is wide,
    // fading from the glow colour to the ground colour, fully clear.
    {
        painter.save();
        // Moving to the glow's centre has to come before the squeeze, which would otherwise work
        // from the canvas corner and shift the centre upwards. On a 1080 square the centre is at
        // (302.4, 280.8).
        painter.translate(size.width() * 0.28, size.height() * 0.26);
        painter.scale(1, 9.0 / 11.0);
        // The radius is fixed in points and does not grow with the canvas. After the squeeze 770
        // across becomes 630 down, and 792 becomes 648.
        const double radius = dark ? 792 : 770;
        QRadialGradient glow(QPointF(0, 0), radius);
        glow.setColorAt(0, palette.glow().color());
        // Full transparency at the rim matches the edge of the ellipse drawn below, so no outline
        // shows where it ends.
        glow.setColorAt(1, palette.ground().color(0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(0, 0), radius, radius);
        painter.restore();
    }
    // The dots as one 30-point tile repeated from the corner: the same dots
    // as dotGrid(), without rasterising a path of thousands of ellipses.
    QImage tile(30, 30, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the dot covers only the middle of the tile, so the
    // rest must be cleared first.
    tile.fill(Qt::transparent);
    {
        // The block ends this painter before the image is handed to the brush. For a size of 30 ×
        // 30, dotGrid gives the single dot centred at (15, 15).
        QPainter tilePainter(&tile);
        tilePainter.setRenderHint(QPainter::Antialiasing);
        tilePainter.fillPath(dotGrid(QSizeF(30, 30)), palette.dots());
    }
    QBrush dots(tile);
    // Ties the first tile to the canvas corner, so its dot lands on (15, 15) even when the painter
    // arrives with another brush origin.
    painter.setBrushOrigin(0, 0);
    // Only whole tiles' worth of dots: a dot is drawn where its centre lies
    // inside the canvas.
    const auto reach = [](double length) { return length > 15 ? std::ceil((length - 15) / 30) * 30 : 0.0; };
    // A length of 100 reaches ceil(85 / 30) × 30 = 90: dots at 15, 45 and 75, with the strip after
    // 90 left bare. A length of 110 reaches 120 and is limited to 110, so the dot at 105 is drawn
    // and cut by the edge, as dotGrid's path would be.
    const QRectF covered(0, 0, std::min(reach(size.width()), size.width()), std::min(reach(size.height()), size.height()));
    // Nothing is covered when either side is 15 or less.
    if (!covered.isEmpty())
        painter.fillRect(covered, dots);
    painter.restore();
}

namespace {
// Keeps a drawn text's box under its name when boxes are asked for.
struct BoxKeeper {
    AchievementCard::TextBoxes* boxes;
    QRectF box;
    // Gives the draw call a place to write the text's box only when boxes were asked for. The one
    // box is reused, so keep() has to follow its own draw call before the next one.
    QRectF* at() { return boxes ? &box : nullptr; }
    void keep(const QString& name)
    {
        // An empty box is left out, so a text that took no room adds no entry.
        if (boxes && !box.isEmpty())
            boxes->emplace_back(name, box);
    }
};
} // namespace

double AchievementCard::eyebrowTracking(const QString& eyebrow)
{
    // Spaced capitals are a Latin habit; kana and kanji set apart read as
    // separate characters, so Japanese keeps its own spacing.
    const bool japanese = std::any_of(eyebrow.cbegin(), eyebrow.cend(), [](QChar c) {
        // One such character is enough to drop the spacing for the entire text. Han characters are
        // shared with Chinese, so Chinese text is set without spacing as well.
        const QChar::Script script = c.script();
        return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
    });
    return japanese ? 0 : 5;
}

void AchievementCard::paintTop(QPainter& painter, const QRectF& rect, const Palette& palette, const QString& eyebrow,
    const QString& when, const Locale& locale, TextBoxes* boxes)
{
    BoxKeeper kept { boxes, {} };
    QFont eyebrowFont = CardFonts::make(22, QFont::Bold);
    const QFont whenFont = CardFonts::make(26, QFont::Normal);
    // One line on the texts' first baseline: the eyebrow at the leading edge,
    // the when text at the trailing edge, at least 24 apart.
    const double baseline = rect.top() + std::max(CardText::ascent(eyebrowFont), CardText::ascent(whenFont));
    // The when text is measured first and may take up to half the line; the eyebrow gets the
    // remainder. On a line of 920 that is at most 460 for the date, which leaves the eyebrow at
    // least 920 - 460 - 24 = 436.
    const double whenWidth = std::min(CardText::width({ { when, whenFont, palette.secondary() } }), rect.width() / 2);
    CardText::draw(painter, QRectF(rect.right() - whenWidth, rect.top(), whenWidth, rect.height()), baseline,
        { { when, whenFont, palette.secondary() } }, 1, CardText::Align::trailing, kept.at());
    kept.keep(QStringLiteral("top.when"));
    // The width is held at zero or more, as a very narrow rectangle would otherwise make it
    // negative. The upper-casing follows the card's locale, not the system's.
    CardText::draw(painter, QRectF(rect.left(), rect.top(), std::max(0.0, rect.width() - whenWidth - 24), rect.height()),
        baseline, { { locale.toUpper(eyebrow), eyebrowFont, palette.tint(), eyebrowTracking(eyebrow) } }, 1,
        CardText::Align::leading, kept.at());
    kept.keep(QStringLiteral("top.eyebrow"));
}

double AchievementCard::paintStats(QPainter& painter, const QRectF& rect, const Palette& palette,
    const std::vector<StatItem>& items, TextBoxes* boxes)
{
    BoxKeeper kept { boxes, {} };
    if (boxes)
        boxes->emplace_back(QStringLiteral("stats.rule"), QRectF(rect.left(), rect.top(), rect.width(), 2));
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 2), palette.rule());
    // Only the rule was drawn, so its 2 points are the height. Leaving here also keeps the column
    // width below from being divided by zero.
    if (items.empty())
        return 2;
    const QFont labelFont = CardFonts::make(24, QFont::Normal);
    QFont numberFont = CardFonts::make(56, QFont::DemiBold);
    const QFont unitFont = CardFonts::make(26, QFont::Medium);
    const double columnWidth = rect.width() / double(items.size());
    const double top = rect.top() + 2 + 26;
    const double labelHeight = CardText::lineHeight(labelFont);
    // One baseline serves all the columns, so the figures stay level even when one of them is
    // shrunk to fit.
    const double baseline = top + labelHeight + 6 + CardText::ascent(numberFont);
    for (size_t i = 0; i < items.size(); ++i) {
        const StatItem& item = items[i];
        const QRectF column(rect.left() + columnWidth * double(i), top, columnWidth, rect.bottom() - top);
        CardText::draw(painter, column, top + CardText::ascent(labelFont), { { item.label, labelFont, palette.secondary() } },
            1, CardText::Align::leading, kept.at());
        kept.keep(QStringLiteral("stats.label.%1").arg(i));
        std::vector<CardText::Run> runs;
        // A missing figure is drawn as an en dash in the number's font, so the column keeps its
        // look and height.
        runs.push_back({ item.figure ? item.figure->number : QStringLiteral("\u2013"), numberFont, palette.primary(), 0, true });
        if (item.figure && !item.figure->unit.isEmpty()) {
            // The space is a run of its own in the unit's font; set in the 56 font it would open
            // too wide a gap.
            runs.push_back({ QStringLiteral(" "), unitFont, palette.secondary() });
            runs.push_back({ item.figure->unit, unitFont, palette.secondary() });
        }
        // The figure stops 12 points before the next column. With four items on 920 points a
        // column is 230 wide and its figure may use 218 before it shrinks.
        CardText::draw(painter, QRectF(column.left(), column.top(), column.width() - 12, column.height()), baseline, runs, 0.6,
            CardText::Align::leading, kept.at());
        kept.keep(QStringLiteral("stats.figure.%1").arg(i));
    }
    // Adds what the number font needs below its baseline. The height comes from the fonts alone,
    // so it does not change with the figures or with how far they shrink.
    return baseline + CardText::lineHeight(numberFont) - CardText::ascent(numberFont) - rect.top();
}

QString AchievementCard::footerText(const Localizer& localizer)
{
    return localizer.resolve(ShareCardModel::footerText());
}

void AchievementCard::paintFooter(QPainter& painter, const QRectF& rect, const Palette& palette, const Localizer& localizer,
    TextBoxes* boxes)
{
    BoxKeeper kept { boxes, {} };
    if (boxes)
        boxes->emplace_back(QStringLiteral("footer.mark"), QRectF(rect.left(), rect.top() + (rect.height() - 56) / 2, 56, 56));
    TenthsDrumMark::paint(painter, QRectF(rect.left(), rect.top() + (rect.height() - 56) / 2, 56, 56));
    const QFont nameFont = CardFonts::make(30, QFont::DemiBold);
    const QFont lineFont = CardFonts::make(24, QFont::Normal);
    // Both texts centred on the mark's middle, each on its own baseline.
    const double middle = rect.top() + rect.height() / 2;
    // Centres the span from ascent to descent on the middle. With an ascent of 24 and a descent of
    // 6 the baseline lies 9 below the middle, and the text reaches 15 up and 15 down.
    const auto baselineOf = [&](const QFont& font) {
        const QFontMetricsF metrics(font);
        return middle + (metrics.ascent() - metrics.descent()) / 2;
    };
    const double x = rect.left() + 56 + 18;
    const QString line = footerText(localizer);
    // The footer line may take up to half the width and the name gets what lies between it and the
    // mark: on 920 points at least 920 - 460 - 18 - 74 = 368.
    const double lineWidth = std::min(CardText::width({ { line, lineFont, palette.secondary() } }), rect.width() / 2);
    CardText::draw(painter, QRectF(rect.right() - lineWidth, rect.top(), lineWidth, rect.height()), baselineOf(lineFont),
        { { line, lineFont, palette.secondary() } }, 1, CardText::Align::trailing, kept.at());
    kept.keep(QStringLiteral("footer.line"));
    CardText::draw(painter, QRectF(x, rect.top(), std::max(0.0, rect.right() - lineWidth - 18 - x), rect.height()),
        baselineOf(nameFont), { { QStringLiteral("Stridelog"), nameFont, palette.primary() } }, 1,
        CardText::Align::leading, kept.at());
    kept.keep(QStringLiteral("footer.name"));
}

// The values follow the order of the fields in Metrics. Medal top, medal and gap add up to where
// the name starts: 400 + 640 + 130 = 1170 on the story and 150 + 420 + 50 = 620 on the square.
BadgeCardView::Metrics BadgeCardView::metrics(ShareCardFormat format)
{
    if (format == ShareCardFormat::story)
        return { 1920, 640, 400, 130, 44, 96 };
    return { 1080, 420, 150, 50, 64, 84 };
}

BadgeCardView::BadgeCardView(BadgeShareModel model, ShareCardContext context, CardAppearance appearance, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
    , context_(std::move(context))
    , appearance_(appearance)
{
    setObjectName(QStringLiteral("badgeCard"));
    // Reads the member, because the parameter has already been moved from.
    const Metrics m = metrics(model_.format);
    setFixedSize(1080, int(m.height));
    // Set once, as the model and the context have no setter and the text cannot change later.
    setAccessibleName(accessibilityText(model_, context_));
}

QSize BadgeCardView::sizeHint() const
{
    return QSize(1080, int(metrics(model_.format).height));
}

QString BadgeCardView::whenLine(const DayKey& day, const ShareCardContext& context)
{
    // The key is checked before it is turned into a date, and a key that fails either step is
    // shown as its own text.
    const std::optional<Instant> start = DayKey::isValid(day.string()) ? day.startDate(context.calendar) : std::nullopt;
    if (!start)
        return day.string();
    // The calendar that turned the key into an instant also supplies the time zone for formatting;
    // another zone could show a neighbouring day. The key's text stands in when formatting gives
    // nothing.
    return formatDateFields(*start + 43200, u"yMMMMd", context.calendar.timeZone(), context.locale).value_or(day.string());
}

QString BadgeCardView::valueText(const BadgeDefinition& definition, const ShareCardContext& context)
{
    const Localizer localizer = localizerOf(context);
    switch (definition.unit) {
    case BadgeUnit::metres: {
        const BadgeArtFormat format { context.units, context.locale, context.calendar, localizer };
        const BadgeArtValue value = format.value(definition.threshold, QStringLiteral("m"));
        // The no-break space keeps the number and its unit together when the earned sentence
        // wraps.
        return value.unit.isEmpty() ? value.number : value.number + QChar(0x00A0) + value.unit;
    }
    case BadgeUnit::count:
    case BadgeUnit::displays:
    case BadgeUnit::corners:
    case BadgeUnit::months:
        return NumberText::count(BadgeArtFormat::wholeOrZero(definition.threshold), context.locale);
    case BadgeUnit::days: {
        const BadgeDays::Figure figure = BadgeDays::spareDays(BadgeArtFormat::wholeOrZero(definition.threshold),
            context.units, context.locale, context.calendar, localizer);
        return BadgeDays::joined(figure.number, figure.unit);
    }
    case BadgeUnit::fraction:
        // An infinite or undefined threshold is shown as zero percent and never reaches the
        // formatter.
        return std::isfinite(definition.threshold) ? formatPercent(definition.threshold, context.locale)
                                                   : formatPercent(0, context.locale);
    }
    // The switch has no default case, so a compiler that checks enum switches can point out a unit
    // added without a text here.
    return QString();
}

QString BadgeCardView::nameText(const BadgeShareModel& model_, const ShareCardContext& context_)
{
    // An id without an entry gives an empty string, which paint() still grants the height of one
    // line.
    const auto entry = BadgeCopy::anyEntry(BadgeCopy::Kind::name, model_.id);
    return entry ? context_.localize(entry->copyText()) : QString();
}

QString BadgeCardView::earnedText(const BadgeShareModel& model_, const ShareCardContext& context_)
{
    const auto entry = BadgeCopy::anyEntry(BadgeCopy::Kind::earned, model_.id);
    // The threshold goes into the sentence already formatted, in the card's units and locale.
    return entry ? context_.localize(entry->copyText({ valueText(model_.definition, context_) })) : QString();
}

QString BadgeCardView::metaText(const BadgeShareModel& model_, const ShareCardContext& context_)
{
    // A tier that matches no finish is named as plain, so the line is never left without a finish.
    const BadgeFinish finish = BadgeFinishes::fromTier(rawValue(model_.definition.tier)).value_or(BadgeFinish::plain);
    using namespace UIStrings::Badges;
    const UIString& name = finish == BadgeFinish::prism ? finishPrism
        : finish == BadgeFinish::engraved              ? finishEngraved
        : finish == BadgeFinish::glazed                ? finishGlazed
                                                       : finishPlain;
    // The finish name is localized on its own first, then passed as the first argument of the
    // line, before the earned count and the total.
    return context_.localize(cardMeta.copyText(
        { context_.localize(name.copyText()), QString::number(model_.earnedCount), QString::number(model_.total) }));
}

QString BadgeCardView::accessibilityText(const BadgeShareModel& model_, const ShareCardContext& context_)
{
    // Name, day and earned sentence are read out; the finish and the tally are left to the
    // picture.
    return context_.localize(UIStrings::Badges::cardA11y.copyText(
        { nameText(model_, context_), whenLine(model_.earnedDay, context_), earnedText(model_, context_) }));
}

void BadgeCardView::paint(QPainter& painter, const BadgeShareModel& model, const ShareCardContext& context,
    CardAppearance appearance, const KeyboardUIProvider* keyboardUI)
{
    const Metrics m = metrics(model.format);
    const bool dark = appearance == CardAppearance::dark;
    // The badge's category picks the ink, and the ink in turn colours both glows, the eyebrow and
    // the meta line.
    const BadgeArtCategory category = BadgeText::artCategory(model.definition.category);
    const AchievementCard::Palette palette { BadgeColors::categoryInk(category), appearance };
    const Localizer localizer = localizerOf(context);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The background fills the canvas with a solid colour, so it has to come first.
    AchievementCard::paintBackground(painter, QSizeF(1080, m.height), palette);
    AchievementCard::paintTop(painter, QRectF(80, 72, 920, 80), palette,
        context.localize(UIStrings::Badges::cardEyebrow.copyText()), whenLine(model.earnedDay, context), context.locale);

    // The glow behind the medal.
    {
        // The glow's radius of 0.8 medals is 336 for the square card's 420 medal, 126 past its
        // edge, while the name starts only 50 below the medal. It therefore runs behind the text
        // and must be drawn before it.
        const QPointF centre(540, m.medalTop + m.medal / 2);
        const HexColor g = BadgeColors::lightened(palette.ink, dark ? 0.1 : 0.5);
        QRadialGradient glow(centre, 0.8 * m.medal);
        glow.setColorAt(0, g.color(0.4));
        glow.setColorAt(1, g.color(0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, 0.8 * m.medal, 0.8 * m.medal);
    }

    // The medal, its value in the card's own units and language.
    const BadgeText text { context.units, context.locale, context.calendar, localizer };
    const BadgeArt medal = text.art(model.definition, BadgeArtState::earned(), m.medal);
    // The colour scheme follows the card's own appearance, not that of the window it is shown in.
    medal.paint(painter, QPointF(540 - m.medal / 2, m.medalTop), dark ? ColorScheme::dark : ColorScheme::light, keyboardUI);

    // The text block.
    double y = m.medalTop + m.medal + m.gap;
    QFont nameFont = CardFonts::make(m.nameSize, QFont::Medium, true);
    // A name on two lines pushes the texts below it down by its real height. Of the box only left,
    // top and width are used; the limits are the line count and the smallest scale.
    y += centredLines(&painter, nameText(model, context), nameFont, -1.2, dark ? alpha(Qt::white, 0.94) : alpha(Qt::black, 0.86),
        QRectF(80, y, 920, 400), 2, 0.6);
    y += 18;
    y += centredLines(&painter, earnedText(model, context), CardFonts::make(32, QFont::Normal),
        0, dark ? alpha(Qt::white, 0.62) : alpha(Qt::black, 0.56), QRectF(80, y, 920, 200), 2, 0.7);
    y += 12;
    // The height is not needed, because the footer does not follow the texts.
    centredLines(&painter, metaText(model, context), CardFonts::make(28, QFont::Normal), 0, palette.tint(), QRectF(80, y, 920, 100), 1, 0.7);

    // Measured from the bottom: the footer starts at 1080 - 64 - 56 = 960 on the square card and
    // at 1920 - 44 - 56 = 1820 on the story.
    AchievementCard::paintFooter(painter, QRectF(80, m.height - m.footerInset - 56, 920, 56), palette, localizer);
    painter.restore();
}

void BadgeCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, model_, context_, appearance_, environment().keyboardUI.get());
}

} // namespace stridelog
