/*
 * Paints a title, an optional figure, nine swatches and a slab from one set of rectangles.
 * layout() works those out from the width and the texts; heightForWidth() and paintEvent() both
 * call it with the same inputs, so the height given to a parent is the height that gets drawn.
 * detailLines() is likewise shared by layout() and paint(), which keeps the number of lines
 * measured and drawn equal. The title is resolved through the environment's localizer at each use,
 * so only the accessible name has to be refreshed when the environment changes.
 */
#include "StridelogUI/Screens/PlaceholderScreen.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIString.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace stridelog {

namespace {

// Paired by index with Layout::swatches: paint() reads the swatch at each index of this array, so
// the two sizes must stay equal.
constexpr std::array<ThemeToken, 9> tokenOrder { ThemeToken::accent, ThemeToken::pointer, ThemeToken::clicks,
    ThemeToken::scroll, ThemeToken::keys, ThemeToken::chartInactive, ThemeToken::paused, ThemeToken::positive,
    ThemeToken::destructive };

// Used for measuring and for drawing; with different flags the title could break into more lines
// than its rectangle holds.
constexpr int wrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// Measured in a rectangle so tall that only the width limits the text. The result keeps the full
// width and rounds the height up, so 33.2 becomes 34 and the last line is not cut.
QRectF wrapped(const QFont& font, const QString& text, double x, double y, double width)
{
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), wrapFlags, text);
    return QRectF(x, y, width, std::ceil(bounds.height()));
}

} // namespace

PlaceholderScreen::PlaceholderScreen(CopyText title, std::optional<QString> detail, QWidget* parent)
    : EnvironmentWidget(parent)
    , title_(std::move(title))
    , detail_(std::move(detail))
{
    setObjectName(QStringLiteral("placeholderScreen"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Accessibility::setRole(this, QAccessible::StaticText);
    updateAccessibleName();
}

PlaceholderScreen::PlaceholderScreen(const UIString& title, std::optional<QString> detail, QWidget* parent)
    : PlaceholderScreen(title.copyText(), std::move(detail), parent)
{
}

QFont PlaceholderScreen::titleFont()
{
    QFont font = StridelogTypography::title();
    font.setBold(true);
    return font;
}

QFont PlaceholderScreen::detailFont()
{
    return StridelogTypography::system(detailSize, QFont::Medium);
}

QStringList PlaceholderScreen::detailLines(const QString& detail, double width)
{
    const QFont font = detailFont();
    QStringList lines;
    QString current;
    // Greedy fill: words join the current line until the next one would pass the width. Only the
    // plain space splits, so a no-break space keeps a number with its unit.
    for (const QString& word : detail.split(QLatin1Char(' '))) {
        const QString joined = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // A line is closed only when it holds something; otherwise a first word that is too wide
        // would leave an empty line above it.
        if (!current.isEmpty() && StridelogTypography::figureWidth(joined, font) > width) {
            lines.append(current);
            current = word;
        } else {
            current = joined;
        }
    }
    // The last line is still open here. An empty detail also ends up as one empty line, so the
    // count is at least 1.
    lines.append(current);
    return lines;
}

PlaceholderScreen::Layout PlaceholderScreen::layout(
    double width, const QString& title, const std::optional<QString>& detail)
{
    Layout result;
    // A widget narrower than its two paddings would give a negative width: 30 gives 30 - 48 = -18,
    // raised to 1.
    const double inner = std::max(1.0, width - 2 * padding);
    double y = padding;
    result.title = wrapped(titleFont(), title, padding, y, inner);
    y = result.title.bottom() + spacing;
    if (detail) {
        const double lines = double(detailLines(*detail, inner).size());
        // The same line step as in paint(), where the baseline moves by lineSpacing() per line.
        result.detail = QRectF(padding, y, inner, std::ceil(lines * QFontMetricsF(detailFont()).lineSpacing()));
        y = result.detail->bottom() + spacing;
    }
    // The swatches stand 32 apart in one row that never wraps: from 24, 56, 88 up to 280, whatever
    // the width.
    for (std::size_t i = 0; i < result.swatches.size(); ++i)
        result.swatches[i] = QRectF(padding + double(i) * (swatchDiameter + swatchSpacing), y, swatchDiameter,
            swatchDiameter);
    y += swatchDiameter + spacing;
    result.slab = QRectF(padding, y, inner, slabHeight);
    // Without a detail this comes to the title's height plus 174: 24 + 16 + 22 + 16 + 72 + 24.
    result.height = result.slab.bottom() + padding;
    return result;
}

void PlaceholderScreen::paint(QPainter& painter, const Layout& layout, const StridelogTheme& theme,
    const QString& title, const std::optional<QString>& detail)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(titleFont());
    painter.setPen(theme.ink(InkLevel::label));
    painter.drawText(layout.title, wrapFlags, title);
    if (detail && layout.detail) {
        // A live figure: its digits keep one advance as it counts.
        const QFont font = detailFont();
        const QFontMetricsF metrics(font);
        painter.setPen(theme.pointer());
        double baseline = layout.detail->top() + metrics.ascent();
        // The rectangle's width is the inner width the lines were counted at, so the breaks fall
        // in the same places.
        for (const QString& line : detailLines(*detail, layout.detail->width())) {
            StridelogTypography::drawFigure(painter, QPointF(layout.detail->left(), baseline), line, font);
            baseline += metrics.lineSpacing();
        }
    }
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < tokenOrder.size(); ++i) {
        painter.setBrush(theme.color(tokenOrder[i]));
        painter.drawEllipse(layout.swatches[i]);
    }
    painter.setBrush(theme.subtleStyle());
    painter.drawPath(orv::ORVDrawing::continuousRoundedRect(layout.slab, slabRadius));
    painter.restore();
}

QString PlaceholderScreen::resolvedTitle() const
{
    return environment().localizer.resolve(title_);
}

int PlaceholderScreen::heightForWidth(int width) const
{
    return int(std::ceil(layout(width, resolvedTitle(), detail_).height));
}

QSize PlaceholderScreen::sizeHint() const
{
    // Before the widget has a useful width, the height is worked out for 480; a wider widget is
    // measured as it stands.
    const int width = std::max(this->width(), 480);
    return QSize(width, heightForWidth(width));
}

void PlaceholderScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QString title = resolvedTitle();
    paint(painter, layout(width(), title, detail_), environment().theme(), title, detail_);
}

void PlaceholderScreen::environmentChanged()
{
    updateAccessibleName();
    EnvironmentWidget::environmentChanged();
}

void PlaceholderScreen::updateAccessibleName()
{
    QString name = resolvedTitle();
    if (detail_)
        name += QStringLiteral(", ") + *detail_;
    setAccessibleName(name);
}

} // namespace stridelog
