/*
 * Shared drawing and layout pieces for the badge views: thin rules, single-line and wrapped texts,
 * and helpers for rebuilding content. The text widgets take a colour function instead of a colour
 * and call it while painting, so a repaint picks up the current theme. Their size hints and their
 * painting measure with the same font and digit settings, which have to stay in step or text would
 * be cut or leave gaps.
 */
#include "Stridelog/Badges/BadgeViewKit.h"

#include "ORVCoreKitUI/ORVTextBlock.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include <cmath>

namespace stridelog::BadgeViewKit {

// Two equal keys mean that content built for one environment can stay for the other. The localizer
// is represented by the text it gives for one probe string, and the calendar by its time zone.
EnvironmentKey EnvironmentKey::of(const ViewEnvironment& env)
{
    static constexpr UIString probe { u"badges.collection.title", u"Collection" };
    return { env.colorScheme, env.displayPreferences.contrast, env.displayPreferences.motion, env.locale.identifier(),
        env.calendar.timeZone().identifier(), env.localizer(probe), env.keyboardUI.get(), env.renderMode };
}

// Rounds to thousandths: 0.12345 becomes 123 / 1000 = 0.123. Not-a-number becomes 0, and an
// infinite share passes through unchanged.
double drawnShare(double share)
{
    if (std::isnan(share))
        return 0;
    if (std::isinf(share))
        return share;
    return std::round(share * 1000) / 1000;
}

// Empties the layout but keeps it for refilling. Widgets are deleted at once, so a caller must
// first remove any it wants to keep.
void clear(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        else if (QLayout* inner = item->layout())
            clear(inner);
        // takeAt hands over ownership, so the item is deleted here. For a nested layout the item
        // is that layout itself, already emptied by the call above.
        delete item;
    }
}

Rule::Rule(Qt::Orientation orientation, QWidget* parent)
    : EnvironmentWidget(parent)
    , orientation_(orientation)
{
    Accessibility::setHidden(this);
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

QSize Rule::sizeHint() const
{
    return orientation_ == Qt::Horizontal ? QSize(10, 1) : QSize(1, 10);
}

void Rule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor colour = environment().theme().palette().hairline;
    // Half a point thick and centred: in a widget 1 high the line covers 0.25 to 0.75.
    if (orientation_ == Qt::Horizontal)
        painter.fillRect(QRectF(0, (height() - 0.5) / 2, width(), 0.5), colour);
    else
        painter.fillRect(QRectF((width() - 0.5) / 2, 0, 0.5, height()), colour);
}

ColoredText::ColoredText(QString text, QFont font, Color color, QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(std::move(text))
    , font_(std::move(font))
    , color_(std::move(color))
{
    // A text on screen reads as one (a label), not as a nameless part.
    Accessibility::setRole(this, QAccessible::StaticText);
    // The full text, so a screen reader still gets all of it when the drawn text is cut.
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ColoredText::setShrinksTo(double scale)
{
    // Limited to between half and full size: 0.3 is taken as 0.5. The minimum width depends on
    // this, hence the geometry update.
    shrinksTo_ = std::clamp(scale, 0.5, 1.0);
    updateGeometry();
    update();
}

void ColoredText::setEqualDigits(bool equal)
{
    equalDigits_ = equal;
    updateGeometry();
    update();
}

void ColoredText::setCutsAtTail()
{
    cutsAtTail_ = true;
    updateGeometry();
    update();
}

double ColoredText::widthOf(const QString& text, const QFont& font) const
{
    return equalDigits_ ? StridelogTypography::figureWidth(text, font) : QFontMetricsF(font).horizontalAdvance(text);
}

QSize ColoredText::sizeHint() const
{
    const QFontMetricsF fm(font_);
    // The spare point keeps a text laid out at its own hint from counting as too wide when
    // painted.
    return QSize(int(std::ceil(widthOf(text_, font_))) + 1, int(std::ceil(fm.ascent() + fm.descent())));
}

QSize ColoredText::minimumSizeHint() const
{
    // A text that may neither shrink nor be cut asks for its full width, so layouts do not squeeze
    // it.
    if (shrinksTo_ >= 1 && !cutsAtTail_)
        return sizeHint();
    const QFontMetricsF fm(font_);
    return QSize(1, int(std::ceil(fm.ascent() + fm.descent())));
}

void ColoredText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = font_;
    QString shown = text_;
    const double natural = widthOf(text_, font_);
    if ((shrinksTo_ < 1 || cutsAtTail_) && natural > width()) {
        // Shrinks just enough to fit, but not below the floor: 200 wide in 150 with a floor of 0.8
        // gives max(0.8, 0.75) = 0.8, so 160, and the rest is cut. With a floor of 1 the size
        // stays and the text is only cut.
        font.setPointSizeF(font_.pointSizeF() * std::max(shrinksTo_, double(width()) / natural));
        if (!equalDigits_) {
            shown = QFontMetricsF(font).elidedText(text_, Qt::ElideRight, width());
        } else if (widthOf(shown, font) > width()) {
            // elidedText measures ordinary advances, which do not match equal-width digits, so the
            // tail is cut here one character at a time. If nothing fits, the ellipsis alone
            // remains.
            const QString ellipsis = QStringLiteral("\u2026");
            while (!shown.isEmpty() && widthOf(shown + ellipsis, font) > width())
                shown.chop(1);
            shown += ellipsis;
        }
    }
    painter.setFont(font);
    painter.setPen(color_(environment()));
    // On the full-size line's baseline, so a shrunk text sits with its row.
    const QFontMetricsF fm(font_);
    const double baseline = (height() - fm.ascent() - fm.descent()) / 2 + fm.ascent();
    if (equalDigits_)
        StridelogTypography::drawFigure(painter, QPointF(0, baseline), shown, font);
    else
        painter.drawText(QPointF(0, baseline), shown);
}

namespace {

// Raises a widget's minimum height to what its wrapped text needs at each new width. It sets the
// height only when it differs, so the layout pass it causes settles, and it returns false so that
// the widget still gets its resize event.
class WrappedHeight final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            auto* text = static_cast<QWidget*>(watched);
            const int needed = text->heightForWidth(text->width());
            if (needed > 0 && needed != text->minimumHeight())
                text->setMinimumHeight(needed);
        }
        return false;
    }
};

} // namespace

void keepsWrappedHeight(QWidget* text)
{
    text->installEventFilter(new WrappedHeight(text));
}

BlockText::BlockText(QString text, QFont font, Color color, Qt::Alignment alignment, int maxLines, QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(std::move(text))
    , font_(std::move(font))
    , color_(std::move(color))
    , alignment_(alignment)
    , maxLines_(maxLines)
{
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(text_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    keepsWrappedHeight(this);
}

namespace {
// Measuring and painting both build their block here, so the wrapping that was measured is the
// wrapping that is drawn.
orv::ORVTextBlock blockOf(const QString& text, const QFont& font, const QColor& color, Qt::Alignment alignment,
    int maxLines, double spacing, bool equalDigits)
{
    orv::ORVTextBlock block(text, font, color, alignment, maxLines);
    block.setLetterSpacing(spacing);
    block.setEqualDigits(equalDigits);
    return block;
}
} // namespace

int BlockText::heightForWidth(int width) const
{
    // The colour has no effect on the height, so black stands in. A width of zero or less is
    // measured as 1.
    return int(std::ceil(blockOf(text_, font_, Qt::black, alignment_, maxLines_, letterSpacing_, equalDigits_).height(std::max(1, width))));
}

QSize BlockText::sizeHint() const
{
    const int w = int(std::ceil(blockOf(text_, font_, Qt::black, alignment_, maxLines_, letterSpacing_, equalDigits_).naturalWidth())) + 1;
    return QSize(w, heightForWidth(w));
}

QSize BlockText::minimumSizeHint() const
{
    // One line high only; the height for the wrapped lines comes from the resize filter installed
    // in the constructor.
    const QFontMetricsF fm(font_);
    return QSize(1, int(std::ceil(fm.ascent() + fm.descent())));
}

void BlockText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    blockOf(text_, font_, color_(environment()), alignment_, maxLines_, letterSpacing_, equalDigits_).paint(painter, QRectF(rect()));
}

QColor ink(const ViewEnvironment& environment, InkLevel level)
{
    return environment.theme().ink(level);
}

} // namespace stridelog::BadgeViewKit
