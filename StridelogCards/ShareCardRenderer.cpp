/*
 * Runs a card view through a bitmap maker, checks the result and encodes it as PNG on request. The
 * model overloads wrap a ShareCard as a painter and join the path any other view takes, so both
 * get the same clipping and size check. Each failure on that path leaves as a
 * ShareCardRenderError, and a bitmap reaches the encoder only after passing the checks.
 */
#include "StridelogCards/ShareCardRenderer.h"

#include "StridelogCards/ShareCard.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>

namespace stridelog {

const char* ShareCardRenderError::what() const noexcept
{
    switch (case_) {
    case Case::wrongSize:
        return "the card's bitmap is not the format's size";
    case Case::noImage:
        return "the card produced no bitmap";
    case Case::encodingFailed:
        return "the card's PNG could not be written";
    }
    return "share card render error";
}

namespace ShareCardRenderer {

QImage makeImage(const CardPainter& view, const QSize& size)
{
    if (!view || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // A new QImage holds uninitialised pixels, so the fill decides what shows wherever the view
    // draws nothing.
    image.fill(Qt::white);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.setColorSpace(QColorSpace::SRgb);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    view(painter, QSizeF(size));
    // Ends painting before the image is handed back, so no painter is still active on it.
    painter.end();
    return image;
}

QImage image(const CardPainter& view, ShareCardFormat format, const ShareCardContext&, CardAppearance,
    const ImageMaker& maker)
{
    const QSize size = pixelSize(format);
    // The view is framed to exactly the card's size: it paints inside it
    // and nothing it draws beyond reaches the bitmap.
    CardPainter framed = [&view, size](QPainter& painter, const QSizeF& given) {
        painter.save();
        painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(size)));
        view(painter, given);
        painter.restore();
    };
    QImage made = maker ? maker(framed, size) : makeImage(framed, size);
    // Tested before the size: a null image measures 0 × 0 and would otherwise be reported as
    // wrongSize.
    if (made.isNull())
        throw ShareCardRenderError::noImage();
    if (made.size() != size)
        throw ShareCardRenderError::wrongSize(made.size());
    return made;
}

QImage image(const ShareCardModel& model, const ShareCardContext& context, CardAppearance appearance)
{
    const ShareCard card { model, context, appearance };
    return image([&card](QPainter& painter, const QSizeF&) { card.paint(painter); }, model.format, context,
        appearance);
}

QByteArray png(const ShareCardModel& model, const ShareCardContext& context, CardAppearance appearance)
{
    return encodePNG(image(model, context, appearance));
}

QByteArray png(const CardPainter& view, ShareCardFormat format, const ShareCardContext& context,
    CardAppearance appearance, const ImageMaker& maker)
{
    return encodePNG(image(view, format, context, appearance, maker));
}

void encodePNG(const QImage& bitmap, QIODevice& device)
{
    if (bitmap.isNull())
        throw ShareCardRenderError::encodingFailed();
    // QImage shares its pixels until one copy is changed, so stamping the resolution here leaves
    // the caller's bitmap as it was.
    QImage stamped = bitmap;
    stamped.setDotsPerMeterX(dotsPerMetre);
    stamped.setDotsPerMeterY(dotsPerMetre);
    QImageWriter writer(&device, "png");
    if (!writer.write(stamped))
        throw ShareCardRenderError::encodingFailed();
}

QByteArray encodePNG(const QImage& bitmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        throw ShareCardRenderError::encodingFailed();
    encodePNG(bitmap, buffer);
    buffer.close();
    return bytes;
}

} // namespace ShareCardRenderer

} // namespace stridelog
