// The application's icon: the one drawing serves the welcome page, the
// windows and the icon theme, whose scalable SVG must look like the painting
// (the SVG writer keeps no clip, so the drums and digits are cut to the
// window opening in the drawing itself).
#include "StridelogUI/Welcome/WelcomeAppIcon.h"

#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

QImage svgAt(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QSvgRenderer renderer(WelcomeAppIcon::scalableSvg());
    EXPECT_TRUE(renderer.isValid());
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side, side));
    return picture;
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
        std::abs(qAlpha(a) - qAlpha(b)) });
}

TEST(WelcomeAppIcon, TheScalableIconLooksLikeThePainting)
{
    const int side = 256;
    const QImage painted = WelcomeAppIcon::image(side).convertToFormat(QImage::Format_ARGB32);
    const QImage svg = svgAt(side).convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            differing += channelDistance(painted.pixel(x, y), svg.pixel(x, y)) > 48;
    EXPECT_LT(double(differing) / (side * side), 0.01) << differing << " pixels differ";

    // Where the drums would stand out of the opening's rounded corner, and
    // above it where the teal drum's 1 starts: the bezel, as painted.
    const double unit = side / 1024.0;
    for (const QPointF design : { QPointF(203, 343), QPointF(821, 343), QPointF(738, 332) }) {
        const QPoint at((design * unit).toPoint());
        EXPECT_LE(channelDistance(painted.pixel(at), svg.pixel(at)), 24) << at.x() << "," << at.y();
    }
}

TEST(WelcomeAppIcon, ImagesAreTheirSizeAndTransparentOutsideTheTile)
{
    for (const int side : { 16, 48, 512 }) {
        const QImage picture = WelcomeAppIcon::image(side);
        EXPECT_EQ(picture.size(), QSize(side, side));
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(side / 2, side / 2)), 255);
    }
}

} // namespace
} // namespace stridelog
