#pragma once
// Turns a card into a bitmap of exactly its format's pixel size (1080 × 1080
// or 1080 × 1920, opaque, sRGB, 72 dpi) and, on request, into PNG bytes: the
// file the user saves or shares. The activity cards are drawn from their
// model; any other card (a challenge stamp, a badge) comes as a painter of
// its own, which the interface module makes from a widget. No state; main
// thread.
#include "StridelogCards/ShareCardContent.h"
#include "StridelogFeatures/Share/ShareCardKind.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <exception>
#include <functional>

class QIODevice;
class QPainter;

namespace stridelog {

struct ShareCardModel;

class ShareCardRenderError final : public std::exception {
public:
    enum class Case { wrongSize, noImage, encodingFailed };

    // The bitmap came out at `size`, not the format's.
    static ShareCardRenderError wrongSize(QSize size) { return ShareCardRenderError(Case::wrongSize, size); }
    static ShareCardRenderError noImage() { return ShareCardRenderError(Case::noImage, {}); }
    static ShareCardRenderError encodingFailed() { return ShareCardRenderError(Case::encodingFailed, {}); }

    Case kind() const { return case_; }
    // The size produced (wrongSize only).
    QSize size() const { return size_; }
    const char* what() const noexcept override;

    bool operator==(const ShareCardRenderError& other) const
    {
        return case_ == other.case_ && (case_ != Case::wrongSize || size_ == other.size_);
    }

private:
    ShareCardRenderError(Case c, QSize size)
        : case_(c)
        , size_(size)
    {
    }
    Case case_;
    QSize size_;
};

namespace ShareCardRenderer {

// A card view: paints a card of `size` pixels with its top left at the origin.
using CardPainter = std::function<void(QPainter&, const QSizeF&)>;
// The bitmap maker: draws a view at a pixel size into an opaque bitmap; a
// null image when it cannot. Tests put makers in its place that fail.
using ImageMaker = std::function<QImage(const CardPainter&, const QSize&)>;

inline constexpr int dotsPerMetre = 2835; // 72 dpi

// The standard maker: an opaque RGB32 bitmap in sRGB at 72 dpi, one pixel per
// point, the view drawn with antialiasing.
QImage makeImage(const CardPainter& view, const QSize& size);

// The activity card of `model`, at the model's format. Throw
// ShareCardRenderError.
QImage image(const ShareCardModel& model, const ShareCardContext& context, CardAppearance appearance);
QByteArray png(const ShareCardModel& model, const ShareCardContext& context, CardAppearance appearance);

// Any card view, forced to the format's size.
QImage image(const CardPainter& view, ShareCardFormat format, const ShareCardContext& context,
    CardAppearance appearance, const ImageMaker& maker = {});
QByteArray png(const CardPainter& view, ShareCardFormat format, const ShareCardContext& context,
    CardAppearance appearance, const ImageMaker& maker = {});

// The bitmap as PNG at 72 dpi; encodingFailed when it cannot be written.
QByteArray encodePNG(const QImage& image);
// The same into a device of the caller's (a device that refuses writes gives
// encodingFailed).
void encodePNG(const QImage& image, QIODevice& device);

} // namespace ShareCardRenderer

} // namespace stridelog
