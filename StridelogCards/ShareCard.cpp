/*
 * Stacks the parts of a card into frames and paints each into its own. frames() lists the parts
 * from top to bottom with their heights and lets CardColumn place them; paint() lays down the
 * background and then walks those frames. The gap above a part is included in its frame, so
 * paint() has to skip the same distance that frames() added. Both take the stats from stats(),
 * which keeps the reserved height in step with the rows drawn.
 */
#include "StridelogCards/ShareCard.h"

#include "ORVCoreKitUI/ORVFonts.h"

#include "StridelogCards/CardText.h"

#include <QPainter>

#include <algorithm>

namespace stridelog {

namespace {

constexpr double rulerOverhang = 24;
constexpr double chartLabelHeight = 40;
// These two spacings enter both the height sum in frames() and the steps in paint().
constexpr double storyStatSpacing = 34;
constexpr double storyRuleSpacing = 30;
constexpr double squareStatSpacing = 56;

double comparisonPadding(const CardMetrics& m)
{
    return m.comparisonSize * 0.0935;
}

// Measured from the base comparison font and not from the text, so the wording does not change the
// layout.
double comparisonHeight(const CardMetrics& m)
{
    return m.comparisonTop + CardText::lineHeight(CardFonts::comparison(m.comparisonSize)) + 2 * comparisonPadding(m);
}

} // namespace

std::vector<ShareCardContent::Stat> ShareCardLayout::stats() const
{
    std::vector<ShareCardContent::Stat> unique;
    for (const auto& stat : content.stats) {
        // The first stat of a kind wins and the order is kept: clicks, keys, clicks gives clicks,
        // keys.
        if (std::none_of(unique.begin(), unique.end(), [&](const auto& kept) { return kept.kind == stat.kind; }))
            unique.push_back(stat);
    }
    return unique;
}

std::vector<ShareCardLayout::Frame> ShareCardLayout::frames() const
{
    const CardMetrics m = metrics();
    const CardPalette palette(appearance);
    const auto shown = stats();
    std::vector<Part> parts;
    std::vector<CardColumn::Child> children;
    // Grows both lists together, because frames are matched to parts by index at the end.
    auto add = [&](Part part, CardSlot slot, double height) {
        parts.push_back(part);
        children.push_back(CardColumn::Child { slot, height });
    };
    add(Part::header, CardSlot::fixed(), CardHeader { content.title, content.dateLine, palette }.height());
    add(Part::hero, CardSlot::afterAir(),
        CardHero { content.heroWhole, content.heroFraction, content.heroUnit, m.heroSize, palette }.height());
    add(Part::comparison, CardSlot::fixed(), comparisonHeight(m));
    // A ruler frame exists only when the content has a ruler, and paint() relies on this when it
    // dereferences the optional.
    if (m.isStory && content.ruler)
        add(Part::ruler, CardSlot::fixed(), m.rulerTop + cards::LandmarkRuler::height);
    // The chart passes 0 as its height, since its measures travel in the slot.
    add(Part::chart, CardSlot::chart(m.chartTop, m.chartHeight), 0);
    double statsHeight = 0;
    if (m.isStory) {
        // Each row counts its own height, 30 of spacing and a rule of 2, with 34 more between
        // rows. Three rows of height h take 3h + 96 + 68.
        for (size_t i = 0; i < shown.size(); ++i)
            statsHeight += CardStat { shown[i], true, palette }.height() + storyRuleSpacing + CardRule::height
                + (i > 0 ? storyStatSpacing : 0);
    } else {
        double tallest = 0;
        for (const auto& stat : shown)
            tallest = std::max(tallest, CardStat { stat, false, palette }.height());
        // Columns stand side by side under one rule, so only the tallest counts. Without stats the
        // square card still reserves and draws that rule, while a story reserves nothing.
        statsHeight = CardRule::height + tallest;
    }
    if (!shown.empty())
        statsHeight += m.statsTop;
    add(Part::stats, CardSlot::bottom(), statsHeight);
    add(Part::footer, CardSlot::fixed(), m.footerTop + CardFooter { content.appName, content.footer, palette }.height());

    const CardColumn::Placement placement = CardColumn { m.air }.place(children, m.column());
    std::vector<Frame> frames;
    for (size_t i = 0; i < parts.size(); ++i)
        frames.push_back(Frame { parts[i], placement.frames[i] });
    return frames;
}

void ShareCardLayout::paint(QPainter& painter) const
{
    const CardMetrics m = metrics();
    const CardPalette palette(appearance);
    const auto shown = stats();
    // Keeps the render hints set here from leaking into the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Comes first, because it fills the whole card and would cover anything drawn earlier.
    CardBackground { palette }.paint(painter, QRectF(0, 0, m.width, m.height));
    for (const Frame& frame : frames()) {
        const QRectF& r = frame.rect;
        switch (frame.part) {
        case Part::header:
            CardHeader { content.title, content.dateLine, palette }.paint(painter, r);
            break;
        case Part::hero:
            CardHero { content.heroWhole, content.heroFraction, content.heroUnit, m.heroSize, palette }.paint(painter, r);
            break;
        case Part::comparison: {
            // The font is adapted to the script of the text, so the baseline uses the ascent of
            // the adapted font and not that of the base font.
            const QFont font = orv::ORVFonts::italicFor(
                orv::ORVFonts::serifFor(CardFonts::comparison(m.comparisonSize), content.comparison), content.comparison);
            const double baseline = r.top() + m.comparisonTop + comparisonPadding(m) + CardText::ascent(font);
            CardText::draw(painter, r, baseline, { CardText::Run { content.comparison, font, palette.ink, -0.3 } }, 0.6);
            break;
        }
        case Part::ruler:
            cards::LandmarkRuler { *content.ruler, palette, rulerOverhang }.paint(
                painter, QRectF(r.left(), r.top() + m.rulerTop, r.width(), cards::LandmarkRuler::height));
            break;
        case Part::chart:
            // A frame shorter than the gap above the chart gives a height of zero and not a
            // negative one.
            CardChart { content.chart, palette, chartLabelHeight }.paint(
                painter, QRectF(r.left(), r.top() + m.chartTop, r.width(), std::max(0.0, r.height() - m.chartTop)));
            break;
        case Part::stats: {
            if (m.isStory) {
                double y = r.top() + (shown.empty() ? 0 : m.statsTop);
                for (const auto& stat : shown) {
                    const CardStat row { stat, true, palette };
                    row.paint(painter, QRectF(r.left(), y, r.width(), row.height()));
                    y += row.height() + storyRuleSpacing;
                    CardRule { palette }.paint(painter, QRectF(r.left(), y, r.width(), CardRule::height));
                    // Also added after the last row, where no further row uses it; that is why
                    // frames() does not count it.
                    y += CardRule::height + storyStatSpacing;
                }
            } else {
                CardRule { palette }.paint(painter, QRectF(r.left(), r.top(), r.width(), CardRule::height));
                const double y = r.top() + CardRule::height + m.statsTop;
                double x = r.left();
                for (const auto& stat : shown) {
                    const CardStat column { stat, false, palette };
                    // A column gets its natural width or whatever is left of the row. In a row of
                    // 900 with columns of 300, the starts are 0, 356 and 712, and the third is
                    // held to 188, where its value shrinks to fit.
                    const double w = std::min(column.naturalWidth(), std::max(0.0, r.right() - x));
                    column.paint(painter, QRectF(x, y, w, column.height()));
                    x += w + squareStatSpacing;
                }
            }
            break;
        }
        case Part::footer:
            CardFooter { content.appName, content.footer, palette }.paint(
                painter, QRectF(r.left(), r.top() + m.footerTop, r.width(), r.height() - m.footerTop));
            break;
        }
    }
    painter.restore();
}

ShareCardView ShareCard::view() const
{
    switch (model.type.kind()) {
    case ShareCardType::Case::week:
        return ShareCardView::week;
    case ShareCardType::Case::lifetime:
        return ShareCardView::lifetime;
    // Any type other than week or lifetime is shown as today.
    default:
        return ShareCardView::today;
    }
}

} // namespace stridelog
