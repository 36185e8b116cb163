/*
 * Lays out and paints a specimen sheet of badge medals: shapes, finishes, the fixtures by
 * category, monthly drums, moments of the earn animation and a row of sizes. One function, walk,
 * both measures and paints: heightForWidth runs it without a painter to learn the height,
 * paintEvent runs it again with one, and its drawing helpers do nothing when the painter is null.
 * Both passes have to advance y by the same amounts, so heights come from constants, font metrics
 * and item counts, never from what was drawn.
 */
#include "Stridelog/Badges/BadgeArtSheet.h"

#include "ORVCoreKitUI/ORVDrawing.h"

#include "ORVCoreKitUI/ORVStage.h"
#include "Stridelog/Badges/BadgeArtModifiers.h"
#include "Stridelog/Badges/BadgeDays.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/PageKit/StageKit.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

constexpr double sidePadding = 48;
constexpr double topPadding = 40;
constexpr double spacing = 14;
constexpr double cardPadding = 14;

struct Text {
    QFont font;
    QColor color;
    QString text;

    QSizeF size() const
    {
        // The height comes from the font alone, not the letters, so a sample such as "x" can
        // measure a row before its texts are known.
        const QFontMetricsF fm(font);
        return { fm.horizontalAdvance(text), fm.ascent() + fm.descent() };
    }
    void draw(QPainter* p, QPointF topLeft) const
    {
        if (!p)
            return;
        const QFontMetricsF fm(font);
        p->setFont(font);
        p->setPen(color);
        // drawText takes the baseline, while callers here work with top left corners; adding the
        // ascent converts between them.
        p->drawText(topLeft + QPointF(0, fm.ascent()), text);
    }
};

} // namespace

BadgeArtSheet::BadgeArtSheet(QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("badgeArtSheet"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Without a keyboard the keys category is left out, which in walk drops its shape card and its
// section and widens the remaining shape cards.
std::vector<BadgeArtCategory> BadgeArtSheet::categories(bool hasKeyboard)
{
    std::vector<BadgeArtCategory> result;
    for (const BadgeArtCategory category : allBadgeArtCategories)
        if (category != BadgeArtCategory::keys || hasKeyboard)
            result.push_back(category);
    return result;
}

HexColor BadgeArtSheet::baseColor(BadgeArtCategory category)
{
    return BadgeColors::categoryInk(category);
}

// Spreads sample progress over the cards, the same on each repaint. The remainder is 0 to 88, so
// results lie between 0.06 and 0.94: position 0 gives 0.19, 1 gives 0.56, 2 gives 0.93. As 37 and
// 89 share no factor, values repeat only after 89 positions. Position must not be negative.
double BadgeArtSheet::sampleFraction(int position)
{
    return double((37 * position + 13) % 89 + 6) / 100;
}

// Built on first use and kept. The order matters beyond the drums section: walk takes entry 2, the
// one for month 10, for the monthly shape card.
const std::vector<BadgeArtSheet::DrumSample>& BadgeArtSheet::drumSamples()
{
    static const std::vector<DrumSample> samples {
        { 8, BadgeGlyph::custom(QStringLiteral("canal"), QStringLiteral("ferry")), BadgeArtState::earned(), BadgeFinish::glazed },
        { 9, BadgeGlyph::inputSymbol(), BadgeArtState::earned(), BadgeFinish::engraved },
        { 10, BadgeGlyph::symbol(QStringLiteral("water.waves")), BadgeArtState::filling(0.847), BadgeFinish::glazed },
        { 7, BadgeGlyph::symbol(QStringLiteral("mountain.2.fill")), BadgeArtState::missed(0.148), BadgeFinish::glazed },
        { 11, BadgeGlyph::custom(QStringLiteral("alps"), QStringLiteral("mountain.2.fill")), BadgeArtState::upcoming(), BadgeFinish::glazed },
        { 2, BadgeGlyph::custom(QStringLiteral("tower"), QStringLiteral("building.2")), BadgeArtState::untracked(), BadgeFinish::glazed },
    };
    return samples;
}

QString BadgeArtSheet::categoryHeader(BadgeArtCategory category, const Locale& locale)
{
    const auto& all = BadgeArtFixture::all();
    const auto count = std::count_if(all.begin(), all.end(), [&](const BadgeArtFixture& f) { return f.category == category; });
    return QStringLiteral("3  ") + rawValue(category) + QStringLiteral("  ") + NumberText::count(int64_t(count), locale);
}

// The fixed year only completes the key: month 8 becomes "2026-08". If the key doesn't parse, the
// text is empty. The full stop some locales put after a short month is removed, and the locale
// does the upper-casing because letters such as the Turkish i depend on it.
QString BadgeArtSheet::monthText(int month, const Locale& locale, const Calendar& calendar, const Localizer& localizer)
{
    const QString key = QString::asprintf("%04d-%02d", 2026, month);
    const std::optional<MonthKey> parsed = MonthKey::fromString(key);
    if (!parsed)
        return QString();
    QString name = BadgeDays::shortMonth(*parsed, Units::metric, locale, calendar, localizer);
    name.remove(QLatin1Char('.'));
    return locale.toUpper(name);
}

// Rounded up, so a fractional total doesn't cost the last row of pixels.
int BadgeArtSheet::heightForWidth(int width) const
{
    return int(std::ceil(walk(nullptr, width)));
}

QSize BadgeArtSheet::sizeHint() const
{
    return QSize(1400, heightForWidth(1400));
}

void BadgeArtSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    walk(&painter, width());
}

// Returns the full height for the given width, painting on the way if p is set. y is the bottom of
// the last placed block. Each section works out its own top as y + spacing, draws there, then
// calls next with its height; calling next first would move the top.
double BadgeArtSheet::walk(QPainter* p, double width) const
{
    const ViewEnvironment& env = environment();
    const StridelogTheme theme = env.theme();
    const orv::ORVColors colors = stageKitTheme(env).colors;
    const KeyboardUIProvider* keyboard = env.keyboardUI.get();
    const BadgeArtFormat format { Units::metric, env.locale, env.calendar, env.localizer };
    const QColor base = theme.isDark() ? QColor(Qt::white) : QColor(Qt::black);
    const auto ink = [&](InkLevel level) {
        QColor c = base;
        c.setAlphaF(float(inkOpacity(level, theme.scheme(), theme.contrast())));
        return c;
    };
    const auto header = [&](const QString& text) { return Text { StridelogTypography::system(15, QFont::DemiBold), ink(InkLevel::label), text }; };
    const auto label = [&](const QString& text, bool strong) {
        return strong ? Text { StridelogTypography::system(12.5, QFont::DemiBold), ink(InkLevel::label), text }
                      : Text { StridelogTypography::system(11, QFont::Normal), ink(InkLevel::label2), text };
    };
    const auto captionText = [&](const QString& word) {
        QFont font = StridelogTypography::system(10, QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
        return Text { font, ink(InkLevel::label2), word.toUpper() };
    };
    // Cards are painted in three steps: this ground, then the contents, then edge, so the rim lies
    // over anything that reaches it.
    const auto card = [&](const QRectF& rect) {
        if (p)
            orv::ORVStageCard::paint(*p, rect, 12, colors, env.kitScheme());
    };
    const auto edge = [&](const QRectF& rect) {
        if (p)
            orv::ORVStageCard::paintEdge(*p, rect, 12, env.kitScheme());
    };
    const auto medal = [&](const BadgeArt& art, QPointF origin) {
        if (p)
            art.paint(*p, origin, env.colorScheme, keyboard);
    };
    const auto drum = [&](const DrumSample& sample, double size) {
        BadgeArt art;
        art.category = BadgeArtCategory::monthly;
        art.finish = sample.finish;
        art.glyph = sample.glyph;
        art.value = BadgeArtValue { monthText(sample.month, env.locale, env.calendar, env.localizer), QString() };
        art.month = sample.month;
        art.state = sample.state;
        art.size = size;
        return art;
    };

    // Uses the widget's real height rather than the measured one, so the background also fills a
    // widget taller than its contents.
    if (p) {
        orv::ORVStageBackground::paint(*p, QRectF(0, 0, width, height()), colors, env.kitScheme());
    }
    const double left = sidePadding;
    const double inner = width - 2 * sidePadding;
    double y = topPadding;
    bool first = true;
    // Spacing goes between blocks, so the first gets none. placeHeader repeats the same test
    // because it needs its top before y moves.
    const auto next = [&](double height) {
        y += (first ? 0 : spacing) + height;
        first = false;
    };
    const auto placeHeader = [&](const QString& text) {
        const Text t = header(text);
        const double top = y + (first ? 0 : spacing) + 14;
        t.draw(p, QPointF(left, top));
        next(14 + t.size().height());
    };
    const std::vector<BadgeArtCategory> shown = categories(keyboard != nullptr);

    // 1. Shapes.
    placeHeader(QStringLiteral("1  shapes"));
    {
        const double top = y + spacing;
        const int n = int(shown.size());
        const double cardWidth = (inner - 12 * (n - 1)) / n;
        const double labelHeight = label(QStringLiteral("x"), true).size().height();
        // The terms are, in order, padding, medal, gap, name, gap and swatches. cy below steps
        // through the same numbers, so a change to one belongs in the other.
        const double cardHeight = 2 * cardPadding + 96 + 8 + labelHeight + 8 + 10;
        for (int i = 0; i < n; ++i) {
            const BadgeArtCategory category = shown[size_t(i)];
            const QRectF rect(left + i * (cardWidth + 12), top, cardWidth, cardHeight);
            card(rect);
            const double cx = rect.center().x();
            double cy = rect.top() + cardPadding;
            if (category == BadgeArtCategory::monthly) {
                // A copy, so the shared list keeps its filling state while this card shows the
                // drum earned.
                DrumSample sample = drumSamples()[2];
                sample.state = BadgeArtState::earned();
                sample.finish = BadgeFinish::glazed;
                medal(drum(sample, 96), QPointF(cx - 48, cy));
            } else {
                // Indexed by the category's enum value, so the ids have to stay in the order of
                // the enumerators. An id without a fixture leaves the card with no medal.
                static constexpr std::array<const char*, 8> representatives { "dist-1km", "click-1k", "scroll-10m",
                    "keys-400", "habit-row-5", "explore-cover-50", "life-month", "" };
                if (const auto fixture = BadgeArtFixture::fixture(QLatin1String(representatives[size_t(category)])))
                    medal(fixture->art(BadgeArtState::earned(), 96, format), QPointF(cx - 48, cy));
            }
            cy += 96 + 8;
            const Text name = label(rawValue(category), true);
            name.draw(p, QPointF(cx - name.size().width() / 2, cy));
            cy += labelHeight + 8;
            const HexColor colour = baseColor(category);
            const std::array<HexColor, 3> swatches { BadgeColors::mix(colour, HexColor(0xFFFFFF), 0.5), colour,
                BadgeColors::mix(colour, HexColor(0x000000), 0.62) };
            double sx = cx - (3 * 16 + 2 * 3) / 2.0;
            for (const HexColor swatch : swatches) {
                if (p)
                    p->fillPath(orv::ORVDrawing::continuousRoundedRect(QRectF(sx, cy, 16, 10), 3), swatch.color());
                sx += 19;
            }
            edge(rect);
        }
        next(cardHeight);
    }

    // 2. Finishes.
    placeHeader(QStringLiteral("2  finishes"));
    {
        const double top = y + spacing;
        static constexpr std::array<const char*, 4> ids { "dist-1km", "dist-21km", "dist-42km", "dist-384km" };
        const double cardWidth = (inner - 12 * 3) / 4;
        const double cardHeight = 2 * cardPadding + 84;
        for (size_t i = 0; i < ids.size(); ++i) {
            const auto fixture = BadgeArtFixture::fixture(QLatin1String(ids[i]));
            // Skipping leaves the slot empty: the position follows i, so the other cards don't
            // move up.
            if (!fixture)
                continue;
            const QRectF rect(left + double(i) * (cardWidth + 12), top, cardWidth, cardHeight);
            card(rect);
            medal(fixture->art(BadgeArtState::earned(), 84, format), QPointF(rect.left() + cardPadding, rect.top() + cardPadding));
            const Text name = label(BadgeFinishes::name(fixture->finish), true);
            name.draw(p, QPointF(rect.left() + cardPadding + 84 + 14, rect.center().y() - name.size().height() / 2));
            edge(rect);
        }
        next(cardHeight);
    }

    // 3. Every badge by category.
    const auto& all = BadgeArtFixture::all();
    for (const BadgeArtCategory category : shown) {
        placeHeader(categoryHeader(category, env.locale));
        const double columnWidth = (inner - 10 * 5) / 6;
        const double captionHeight = captionText(QStringLiteral("x")).size().height();
        const double strongHeight = label(QStringLiteral("x"), true).size().height();
        const double weakHeight = label(QStringLiteral("x"), false).size().height();
        const double rowA = 68 + 6 + captionHeight;
        const double cardHeight = 2 * cardPadding + rowA + 6 + strongHeight + 6 + 3 + 6 + std::max(weakHeight, 14.0);
        double top = y + spacing;
        int column = 0;
        int rows = 0;
        // Rows are counted in both passes, ahead of the early continue for measuring. The wrap
        // waits for the next match, so six fixtures make one row without an empty second one, and
        // seven make two.
        for (size_t k = 0; k < all.size(); ++k) {
            const BadgeArtFixture& fixture = all[k];
            if (fixture.category != category)
                continue;
            if (column == 6) {
                column = 0;
                top += cardHeight + 10;
            }
            if (column == 0)
                ++rows;
            const QRectF rect(left + column * (columnWidth + 10), top, columnWidth, cardHeight);
            ++column;
            if (!p)
                continue;
            card(rect);
            // k is the index among all fixtures, so a badge keeps its fraction whether or not the
            // keys category is shown.
            const double f = sampleFraction(int(k));
            const double contentWidth = rect.width() - 2 * cardPadding;
            // The medals need 68 + 8 + 68 + 8 + 20 = 172. At sheet width 1400 a card is 209 wide
            // and holds 181, so the group moves in by 4.5; in a narrower card it starts at the
            // padding, not left of it.
            double x = rect.left() + cardPadding + std::max(0.0, (contentWidth - (68 + 8 + 68 + 8 + 20)) / 2);
            const double rowTop = rect.top() + cardPadding;
            const double bottom = rowTop + rowA;
            for (const auto& [state, word] : { std::pair { BadgeArtState::locked(), QStringLiteral("locked") },
                     std::pair { BadgeArtState::earned(), QStringLiteral("earned") } }) {
                medal(fixture.art(state, 68, format), QPointF(x, rowTop));
                const Text caption = captionText(word);
                caption.draw(p, QPointF(x + 34 - caption.size().width() / 2, rowTop + 68 + 6));
                x += 68 + 8;
            }
            // x now stands past both large medals. The two small ones stack 8 apart, the lower one
            // ending level with the captions: 20 + 8 + 20 = 48.
            medal(fixture.art(BadgeArtState::locked(), 20, format), QPointF(x, bottom - 48));
            medal(fixture.art(BadgeArtState::earned(), 20, format), QPointF(x, bottom - 20));
            double ly = bottom + 6;
            const Text finish = label(BadgeFinishes::name(fixture.finish)
                    + (fixture.secret ? QStringLiteral(" · secret") : QString()),
                false);
            Text id = label(fixture.id, true);
            // The spacer keeps at least 4 points: a long id gives way.
            id.text = QFontMetricsF(id.font).elidedText(id.text, Qt::ElideRight, contentWidth - finish.size().width() - 4);
            id.draw(p, QPointF(rect.left() + cardPadding, ly));
            finish.draw(p, QPointF(rect.right() - cardPadding - finish.size().width(), ly + (strongHeight - finish.size().height()) / 2));
            ly += strongHeight + 6;
            BadgeProgressBar::paint(*p, QRectF(rect.left() + cardPadding, ly, contentWidth, 3), f,
                BadgeColors::themeInk(category, theme), theme);
            ly += 3 + 6;
            const BadgeArtValue value = format.value(fixture.threshold, fixture.unit);
            // A unit that brings its no-break space (French "730 j") takes no other.
            const QString gap = value.unit.startsWith(QChar(0x00A0)) ? QString() : QStringLiteral(" ");
            const Text valueText = label(value.number + gap + value.unit, false);
            valueText.draw(p, QPointF(rect.left() + cardPadding, ly));
            const Text percent { StridelogTypography::system(11, QFont::DemiBold), ink(InkLevel::label),
                NumberText::count(int64_t(f * 100), env.locale) + QStringLiteral(" %") };
            percent.draw(p, QPointF(rect.right() - cardPadding - percent.size().width(), ly));
            edge(rect);
        }
        // There is one gap fewer than rows: seven fixtures give two card heights plus 10. The max
        // keeps a category with no fixtures at 0 instead of −10.
        next(rows * cardHeight + std::max(0, rows - 1) * 10);
    }

    // 4. Drums.
    placeHeader(QStringLiteral("4  drums"));
    {
        const double top = y + spacing;
        const auto& samples = drumSamples();
        const double cardWidth = (inner - 12 * double(samples.size() - 1)) / double(samples.size());
        const double labelHeight = label(QStringLiteral("x"), true).size().height();
        const double cardHeight = 2 * cardPadding + 104 + 8 + labelHeight;
        for (size_t i = 0; i < samples.size(); ++i) {
            const QRectF rect(left + double(i) * (cardWidth + 12), top, cardWidth, cardHeight);
            card(rect);
            // The pair spans 154, so it starts 77 left of the centre. The small drum is lowered by
            // 104 − 36 = 68 to stand on the same line as the large one.
            const double x = rect.center().x() - (104 + 14 + 36) / 2.0;
            medal(drum(samples[i], 104), QPointF(x, rect.top() + cardPadding));
            medal(drum(samples[i], 36), QPointF(x + 104 + 14, rect.top() + cardPadding + 104 - 36));
            const Text name = label(samples[i].state.description(), true);
            name.draw(p, QPointF(rect.center().x() - name.size().width() / 2, rect.top() + cardPadding + 104 + 8));
            edge(rect);
        }
        next(cardHeight);
    }

    // 5. Just earned.
    placeHeader(QStringLiteral("5  just earned"));
    {
        const double top = y + spacing;
        const double weakHeight = label(QStringLiteral("x"), false).size().height();
        const double cardHeight = 2 * cardPadding + 150 + 12 + weakHeight;
        const QRectF rect(left, top, inner, cardHeight);
        card(rect);
        // Seconds into the run. At 0.4 the fill is about 0.28, at 1.3 the swell is near its 1.08
        // peak, at 1.75 the shine is about halfway across, and 2.8 is the resting frame.
        static constexpr std::array<double, 6> ages { 0, 0.4, 0.8, 1.3, 1.75, 2.8 };
        const double columnWidth = (inner - 2 * cardPadding - 8 * 6) / 7;
        const auto click = BadgeArtFixture::fixture(QStringLiteral("click-100k"));
        const auto marathon = BadgeArtFixture::fixture(QStringLiteral("dist-42km"));
        int column = 0;
        // drawMedal runs only with a painter, so the animation lambda may dereference p, and it
        // runs before place returns, so capturing age by reference holds. The column advances only
        // here: if the click fixture is absent, the marathon medal takes the first place.
        const auto place = [&](const std::function<void(QPointF)>& drawMedal, const QString& caption) {
            const double cx = rect.left() + cardPadding + column * (columnWidth + 8) + columnWidth / 2;
            if (p) {
                // 27 is (150 − 96) / 2: it centres the medal in a band that leaves room for the
                // glow and stars, which reach past the medal's square.
                drawMedal(QPointF(cx - 48, rect.top() + cardPadding + 27));
                const Text t = label(caption, false);
                t.draw(p, QPointF(cx - t.size().width() / 2, rect.top() + cardPadding + 150 + 12));
            }
            ++column;
        };
        if (click) {
            for (const double age : ages) {
                place(
                    [&](QPointF origin) {
                        const BadgeArt art = click->art(BadgeArtState::earned(), 96, format);
                        const BadgeFace face = art.face(keyboard);
                        BadgeJustEarned::draw(*p, origin, 96, baseColor(click->category).color(), theme.isDark(),
                            BadgeJustEarned::frame(age), [&](QPainter& painter) { face.paint(painter); });
                    },
                    NumberText::count(int64_t(age * 1000), env.locale) + QStringLiteral(" ms"));
            }
        }
        if (marathon)
            place([&](QPointF origin) { medal(marathon->art(BadgeArtState::justEarned(), 96, format), origin); },
                QStringLiteral("justEarned"));
        edge(rect);
        next(cardHeight);
    }

    // 6. Sizes.
    placeHeader(QStringLiteral("6  sizes"));
    {
        const double top = y + spacing;
        const double weakHeight = label(QStringLiteral("x"), false).size().height();
        const double cardHeight = 2 * cardPadding + 160 + 8 + weakHeight;
        const QRectF rect(left, top, inner, cardHeight);
        card(rect);
        // The medals stand on this line with their labels 8 below it. The largest, 160, then
        // reaches up exactly to the top padding.
        const double baseline = rect.bottom() - cardPadding - weakHeight - 8;
        const auto sized = BadgeArtFixture::fixture(keyboard ? QStringLiteral("keys-100k") : QStringLiteral("dist-21km"));
        double x = rect.left() + cardPadding;
        const auto column = [&](const std::optional<BadgeArtFixture>& fixture, const BadgeArtState& state, double size) {
            const Text t = label(NumberText::count(int64_t(size), env.locale), false);
            // A column is as wide as its label when that is wider than the medal, so neighbouring
            // labels don't run together. An absent fixture still takes its space and label.
            const double w = std::max(size, t.size().width());
            if (fixture)
                medal(fixture->art(state, size, format), QPointF(x + (w - size) / 2, baseline - size));
            t.draw(p, QPointF(x + (w - t.size().width()) / 2, baseline + 8));
            x += w + 30;
        };
        for (const double size : { 160.0, 96.0, 72.0, 56.0, 40.0, 28.0, 20.0 })
            column(sized, BadgeArtState::earned(), size);
        if (const auto locked = BadgeArtFixture::fixture(QStringLiteral("habit-row-20"))) {
            // column works on x by reference, so setting it here starts a second group: 72 + 30 +
            // 40 = 142 puts the locked pair against the right padding.
            x = rect.right() - cardPadding - (72 + 30 + 40);
            column(locked, BadgeArtState::locked(), 72);
            column(locked, BadgeArtState::locked(), 40);
        }
        edge(rect);
        next(cardHeight);
    }
    return y + topPadding;
}

} // namespace stridelog
