/*
 * Paints a share card at its full pixel size through a scaled-down painter, so the card needs no
 * second, smaller layout. show() stores what to draw and asks for both a new layout and a repaint.
 * sizeHint() and paintEvent() then take their size from the same previewSize(format_), which keeps
 * the reserved space and the painted frame in step.
 */
#include "StridelogUI/Share/SharePreview.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogCards/ShareCard.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <QPainter>

#include <cmath>

namespace stridelog {

SharePreview::SharePreview(QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("sharePreview"));
    Accessibility::setRole(this, QAccessible::Graphic);
    setAccessibleName(environment().localizer(UIStrings::Share::previewA11y));
}

double SharePreview::scale(ShareCardFormat format)
{
    return format == ShareCardFormat::story ? storyScale : squareScale;
}

QSizeF SharePreview::previewSize(ShareCardFormat format)
{
    const QSize card = pixelSize(format);
    return QSizeF(card.width() * scale(format), card.height() * scale(format));
}

// The card is held by a QPointer and not owned: once its owner deletes it, painting falls back to
// the model or to the placeholder.
void SharePreview::show(std::optional<ShareCardModel> model, QWidget* card, std::optional<ShareCardContext> context,
    CardAppearance appearance, ShareCardFormat format)
{
    model_ = std::move(model);
    card_ = card;
    context_ = std::move(context);
    appearance_ = appearance;
    format_ = format;
    setAccessibleName(environment().localizer(UIStrings::Share::previewA11y));
    // What the card says, spoken as one summary.
    setAccessibleDescription(
        !card_ && model_ && context_ ? ShareCardContent(*model_, *context_).accessibilityLabel : QString());
    // The two formats differ in height, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

// Rounded up, a square card gives 389 + 14 = 403 and a story 423 + 14 = 437.
QSize SharePreview::sizeHint() const
{
    // The column is 400 wide; the card's scaled height with room for its
    // shadow below.
    return QSize(int(columnWidth), int(std::ceil(previewSize(format_).height())) + 14);
}

void SharePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = previewSize(format_);
    const QRectF frame(QPointF(0, 0), size);
    const QPainterPath clip = orv::ORVDrawing::continuousRoundedRect(frame, cornerRadius);
    const StridelogTheme theme = environment().theme();
    if (showsPlaceholder()) {
        painter.fillPath(clip, theme.control(ControlToken::group));
        return;
    }
    // Painted before the clip is set, since the clip would cut off the shadow outside the card's
    // outline.
    orv::ORVDrawing::paintShadows(painter, clip, Qt::black, { orv::ORVDrawing::Shadow { QColor(0, 0, 0, 46), 10, QPointF(0, 4) } });
    painter.save();
    painter.setClipPath(clip);
    const double s = scale(format_);
    painter.scale(s, s);
    if (card_) {
        const QSize full = pixelSize(format_);
        if (card_->size() != full)
            card_->resize(full);
        // DrawChildren alone leaves out the widget's window background.
        card_->render(&painter, QPoint(0, 0), QRegion(QRect(QPoint(0, 0), full)), QWidget::DrawChildren);
    } else if (model_ && context_) {
        ShareCard { *model_, *context_, appearance_ }.paint(painter);
    }
    painter.restore();
}

} // namespace stridelog
