/*
 * Measures and paints the pieces of a card, handing texts to CardText and symbols to a cached SVG
 * renderer. A layout first asks a part for its height and later passes paint() a rectangle of that
 * height, so each height() and its paint() rest on the same fonts, paddings and helper functions
 * and have to change together. In rows with two texts, the left one is drawn first and its
 * returned width decides where the span of the right one starts.
 */
#include "StridelogCards/CardParts.h"

#include "StridelogCards/CardText.h"
#include "StridelogCards/TenthsDrumMark.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace stridelog {

using CardText::Run;

// --- Background.

QSizeF CardBackground::glowRadii(const QSizeF& size)
{
    // A card of 1000 × 1000 gets radii of 630 and 420.
    return { size.width() * 0.9 * 0.7, size.height() * 0.6 * 0.7 };
}

void CardBackground::paint(QPainter& painter, const QRectF& rect) const
{
    painter.fillRect(rect, palette.background);
    const QSizeF radii = glowRadii(rect.size());
    // An empty rectangle has no glow, and returning here also keeps the division by the width
    // below from dividing by zero.
    if (radii.width() <= 0 || radii.height() <= 0)
        return;
    painter.save();
    // The ellipse is centred on the corner, so three quarters of it lie outside the card and have
    // to be clipped away.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(rect.bottomRight());
    // QRadialGradient is circular, so the painter is squashed vertically instead: with radii 630
    // and 420 the factor is 0.667, and a circle of radius 630 comes out 420 high.
    painter.scale(1, radii.height() / radii.width());
    QRadialGradient gradient(QPointF(0, 0), radii.width());
    // The outer stop is the glow colour at zero alpha, so only the strength fades towards the edge
    // and not the hue.
    QColor clear = palette.glow;
    clear.setAlphaF(0);
    gradient.setColorAt(0, palette.glow);
    gradient.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(0, 0), radii.width(), radii.width());
    painter.restore();
}

// --- Header.

double CardHeader::height() const
{
    return std::max(CardText::lineHeight(CardFonts::headerTitle()), CardText::lineHeight(CardFonts::headerDate()))
        + 2 * verticalPadding;
}

void CardHeader::paint(QPainter& painter, const QRectF& rect) const
{
    // Both texts stand on one baseline, set by the larger ascent, so neither rises above the
    // padding.
    const double baseline = rect.top() + verticalPadding
        + std::max(CardText::ascent(CardFonts::headerTitle()), CardText::ascent(CardFonts::headerDate()));
    // The title keeps its width first; the date line gets what is left.
    const double titleWidth = CardText::draw(painter, rect, baseline,
        { Run { title, CardFonts::headerTitle(), palette.ink, -0.3 } });
    // The row's spacing falls on both sides of the flexible space between
    // the two texts.
    QRectF dateSpan = rect;
    // When the title leaves no more than the two spacings, this span has no positive width and
    // CardText::draw() leaves the date out.
    dateSpan.setLeft(rect.left() + titleWidth + 2 * spacing);
    CardText::draw(painter, dateSpan, baseline, { Run { dateLine, CardFonts::headerDate(), palette.secondaryInk } },
        dateMinimumScale, CardText::Align::trailing);
}

// --- Hero.

double CardHero::height() const
{
    // Takes 0.293 × size off the line height, 58.6 pixels at size 200, so that neighbours sit
    // close to the digits and not to the font's blank margins.
    return CardText::lineHeight(CardFonts::heroNumber(size)) - 2 * 0.1465 * size;
}

void CardHero::paint(QPainter& painter, const QRectF& rect) const
{
    const QFont number = CardFonts::heroNumber(size);
    const QFont unitFont = CardFonts::heroUnit(size);
    const double spacing = -0.03 * size;
    // Moves the line up by the same 0.1465 × size that height() trims at the top. The font's
    // ascent therefore starts above the rectangle, 29.3 pixels at size 200; changing the factor in
    // one place only would shift the number within its frame.
    const double baseline = rect.top() - 0.1465 * size + CardText::ascent(number);
    std::vector<Run> runs { Run { whole, number, palette.ink, spacing, true } };
    // Whole and fraction share font, spacing and tabular digits, so they read as one number in two
    // colours. All runs go to a single draw() call, which shrinks number and unit by the same
    // factor.
    if (!fraction.isEmpty())
        runs.push_back(Run { fraction, number, palette.teal, spacing, true });
    runs.push_back(Run { QStringLiteral(" "), unitFont, palette.secondaryInk });
    runs.push_back(Run { unit, unitFont, palette.secondaryInk });
    CardText::draw(painter, rect, baseline, std::move(runs), minimumScale);
}

// --- Stat.

namespace {

// The taller of symbol frame and label line sets the row, with padding above and below.
// labelRowAscent() and paintLabelRow() repeat this maximum to centre their content, so the three
// must agree.
double labelRowHeight()
{
    return std::max(CardStat::symbolFrame, CardText::lineHeight(CardFonts::statLabel())) + 2 * CardStat::labelPadding;
}

// Label row: from its top to the label's baseline.
double labelRowAscent()
{
    const double inner = std::max(CardStat::symbolFrame, CardText::lineHeight(CardFonts::statLabel()));
    return CardStat::labelPadding + (inner - CardText::lineHeight(CardFonts::statLabel())) / 2
        + CardText::ascent(CardFonts::statLabel());
}

double valueLineHeight()
{
    return CardText::lineHeight(CardFonts::statValue()) + 2 * CardStat::valuePadding;
}

double valueLineAscent()
{
    return CardStat::valuePadding + CardText::ascent(CardFonts::statValue());
}

std::vector<Run> labelRuns(const CardStat& stat)
{
    return { Run { stat.stat.label, CardFonts::statLabel(), stat.palette.secondaryInk } };
}

std::vector<Run> valueRuns(const CardStat& stat)
{
    std::vector<Run> runs { Run { stat.stat.value, CardFonts::statValue(), stat.palette.ink, 0, true } };
    // The space belongs to the unit's run, so it takes the smaller font's width and is absent when
    // there is no unit.
    if (!stat.stat.unit.isEmpty())
        runs.push_back(
            Run { QStringLiteral(" ") + stat.stat.unit, CardFonts::statUnit(), stat.palette.secondaryInk });
    return runs;
}

// The label row with its top at `top`; returns its width.
double paintLabelRow(QPainter& painter, const CardStat& stat, const QRectF& span, double top)
{
    const double inner = std::max(CardStat::symbolFrame, CardText::lineHeight(CardFonts::statLabel()));
    const QRectF symbol(span.left(), top + CardStat::labelPadding + (inner - CardStat::symbolFrame) / 2,
        CardStat::symbolFrame, CardStat::symbolFrame);
    // The symbol at the 24-point size of its font, centred in its frame.
    const double side = CardFonts::statSymbolFont().pixelSize();
    // A 24-pixel symbol in the 28-pixel frame leaves 2 pixels free on each side.
    CardSymbols::paint(painter,
        QRectF(symbol.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
        ShareCardContent::symbolName(stat.stat.kind), stat.symbolColor());
    QRectF labelSpan = span;
    labelSpan.setLeft(symbol.right() + CardStat::labelSpacing);
    const double label = CardText::draw(painter, labelSpan, top + labelRowAscent(), labelRuns(stat));
    // The width counts from the left of the span and includes the frame and the gap, so the story
    // row can place its value after it. The label's share is the width really drawn, which is
    // smaller than its natural width if it was cut.
    return CardStat::symbolFrame + CardStat::labelSpacing + label;
}

} // namespace

QColor CardStat::symbolColor() const
{
    switch (stat.kind) {
    case ShareCardContent::StatKind::clicks:
        return palette.clicks;
    case ShareCardContent::StatKind::scroll:
        return palette.scroll;
    case ShareCardContent::StatKind::keys:
        return palette.keys;
    }
    // Reached only by a kind that the switch does not name, which then takes the main text colour.
    return palette.ink;
}

double CardStat::height() const
{
    if (!isStory)
        return labelRowHeight() + squareSpacing + valueLineHeight();
    // One row aligned on the first baselines.
    const double above = std::max(labelRowAscent(), valueLineAscent());
    // The greatest depth below the baseline is taken separately from the greatest ascent, because
    // the two may come from different lines. The sum can therefore exceed the height of either
    // line.
    const double below
        = std::max(labelRowHeight() - labelRowAscent(), valueLineHeight() - valueLineAscent());
    return above + below;
}

double CardStat::naturalWidth() const
{
    // Uses the same runs as paint(), so a column of this width shows both lines unshrunk and
    // uncut.
    const double label = symbolFrame + labelSpacing + CardText::width(labelRuns(*this));
    return std::max(label, CardText::width(valueRuns(*this)));
}

void CardStat::paint(QPainter& painter, const QRectF& rect) const
{
    if (isStory) {
        const double above = std::max(labelRowAscent(), valueLineAscent());
        const double baseline = rect.top() + above;
        // The label row is placed by its baseline and not by its top, which lines it up with the
        // larger figures of the value.
        const double labelWidth = paintLabelRow(painter, *this, rect, baseline - labelRowAscent());
        // The row's spacing on both sides of the flexible space.
        QRectF valueSpan = rect;
        valueSpan.setLeft(rect.left() + labelWidth + 2 * storySpacing);
        CardText::draw(painter, valueSpan, baseline, valueRuns(*this), valueMinimumScale, CardText::Align::trailing);
        return;
    }
    paintLabelRow(painter, *this, rect, rect.top());
    const double valueTop = rect.top() + labelRowHeight() + squareSpacing;
    CardText::draw(painter, rect, valueTop + valueLineAscent(), valueRuns(*this), valueMinimumScale);
}

// --- Rule.

void CardRule::paint(QPainter& painter, const QRectF& rect) const
{
    // The thickness is the constant, whatever the height of the rectangle passed in.
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), height), palette.line);
}

// --- Footer.

double CardFooter::height() const
{
    return std::max({ markSide, CardText::lineHeight(CardFonts::footerAppName()),
        CardText::lineHeight(CardFonts::footerText()) });
}

QRectF CardFooter::markRect(const QRectF& rect)
{
    return QRectF(rect.left(), rect.center().y() - markSide / 2, markSide, markSide);
}

void CardFooter::paint(QPainter& painter, const QRectF& rect) const
{
    const QRectF mark = markRect(rect);
    TenthsDrumMark::paint(painter, mark);
    const double middle = rect.center().y();
    // Centres a line of the given font on the footer's middle. Name and footer text differ in
    // size, so each gets its own baseline.
    auto baselineFor = [&](const QFont& font) {
        return middle - CardText::lineHeight(font) / 2 + CardText::ascent(font);
    };
    QRectF nameSpan = rect;
    nameSpan.setLeft(mark.right() + spacing);
    const double name = CardText::draw(painter, nameSpan, baselineFor(CardFonts::footerAppName()),
        { Run { appName, CardFonts::footerAppName(), palette.ink } });
    // The row's spacing on both sides of the flexible space.
    QRectF footerSpan = rect;
    footerSpan.setLeft(nameSpan.left() + name + 2 * spacing);
    CardText::draw(painter, footerSpan, baselineFor(CardFonts::footerText()),
        { Run { footer, CardFonts::footerText(), palette.secondaryInk } }, 1, CardText::Align::trailing);
}

// --- Symbols.

namespace CardSymbols {

namespace {

// Loads each symbol once and keeps it until exit; the cache owns the renderer, and callers must
// not delete it. A missing or invalid file is stored as null, so the lookup is not repeated and
// paint() draws nothing. The table has no lock, which ties it to one thread.
QSvgRenderer* renderer(const QString& name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return found->get();
    const QString path = QStringLiteral(":/stridelog-cards/symbols/") + name + QStringLiteral(".svg");
    std::shared_ptr<QSvgRenderer> made;
    if (QFile::exists(path)) {
        made = std::make_shared<QSvgRenderer>(path);
        if (!made->isValid())
            made.reset();
    }
    cache.insert(name, made);
    return made.get();
}

} // namespace

void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& tint)
{
    QSvgRenderer* svg = renderer(name);
    if (!svg || rect.isEmpty())
        return;
    const QRectF box = svg->viewBoxF();
    const double aspect = box.height() > 0 ? box.width() / box.height() : 1;
    QSizeF size = rect.size();
    // Shrinks one side to keep the drawing's proportions: a 48 × 24 view box in a 24 × 24
    // rectangle gives 24 × 12, centred.
    if (size.width() / size.height() > aspect)
        size.setWidth(size.height() * aspect);
    else
        size.setHeight(size.width() / aspect);
    const QRectF target(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
    // The black drawing at the painter's resolution, coloured afterwards.
    const double scale = std::max(std::abs(painter.worldTransform().m11()), 1.0)
        * (painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    QImage image(QSize(int(std::ceil(target.width() * scale)), int(std::ceil(target.height() * scale))),
        QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg->render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
        // SourceIn keeps the drawing's alpha and replaces its colour, so smoothed edges survive
        // the tinting. The inner scope ends this painter before the image is used.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), tint);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

} // namespace CardSymbols

} // namespace stridelog
