// The drawn brand mark: fitted and centred in any space, and its layers
// where the design puts them (tile, silver and teal wheels, pointer).
#include "StridelogCards/TenthsDrumMark.h"

#include "TestSupport/QtPrinters.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

struct FitRow {
    const char* name;
    QRectF space;
    QRectF square;
};

class DrumMarkFit : public testing::TestWithParam<FitRow> { };

TEST_P(DrumMarkFit, LargestCentredSquare)
{
    EXPECT_EQ(TenthsDrumMark::fittedSquare(GetParam().space), GetParam().square);
}

INSTANTIATE_TEST_SUITE_P(Spaces, DrumMarkFit,
    testing::Values(FitRow { "square", QRectF(0, 0, 64, 64), QRectF(0, 0, 64, 64) },
        FitRow { "wide", QRectF(10, 0, 200, 100), QRectF(60, 0, 100, 100) },
        FitRow { "tall", QRectF(0, 5, 40, 90), QRectF(0, 30, 40, 40) },
        FitRow { "empty", QRectF(0, 0, 0, 50), QRectF(0, 25, 0, 0) }),
    [](const testing::TestParamInfo<FitRow>& info) { return info.param.name; });

QImage drawn(QSize size, QRectF space)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    TenthsDrumMark::paint(painter, space);
    return image;
}

// A design-space point of the mark drawn into a 1024 × 1024 square at `at`.
QColor designPixel(const QImage& image, QPointF at, double scale, QPointF origin = {})
{
    return image.pixelColor((origin + at * scale).toPoint());
}

TEST(DrumMark, LayersWhereTheDesignPutsThem)
{
    // 256 px: a quarter of the design square.
    const QImage image = drawn(QSize(256, 256), QRectF(0, 0, 256, 256));
    const double s = 0.25;
    EXPECT_EQ(designPixel(image, { 40, 512 }, s).alpha(), 0) << "outside the tile";
    const QColor tile = designPixel(image, { 140, 800 }, s);
    EXPECT_EQ(tile.alpha(), 255);
    EXPECT_LT(tile.value(), 80) << "the dark tile";
    // The wheels sit 40 above their design place (y 340 to 620).
    const QColor silver = designPixel(image, { 230, 530 }, s);
    EXPECT_GT(silver.value(), 200);
    EXPECT_LT(std::abs(silver.red() - silver.blue()), 20) << "a grey wheel";
    const QColor teal = designPixel(image, { 650, 530 }, s);
    EXPECT_GT(teal.green(), teal.red() + 60) << "the tenths wheel is teal";
    // The pointer's light face, inside its outline near its tip (630, 540).
    const QColor pointer = designPixel(image, { 660, 640 }, s);
    EXPECT_GT(pointer.value(), 200);
    EXPECT_LT(std::abs(pointer.red() - pointer.blue()), 20);
}

TEST(DrumMark, CentredInAWideSpaceAtTheSmallerSide)
{
    // 64 high in a 160 wide space: the square starts 48 in; the tile 6.25
    // points inside it.
    const QImage image = drawn(QSize(160, 64), QRectF(0, 0, 160, 64));
    EXPECT_EQ(image.pixelColor(40, 32).alpha(), 0) << "left of the square";
    EXPECT_EQ(image.pixelColor(120, 32).alpha(), 0) << "right of the square";
    EXPECT_EQ(image.pixelColor(48 + 4, 32).alpha(), 0) << "between square and tile";
    EXPECT_EQ(image.pixelColor(48 + 8, 32).alpha(), 255) << "on the tile";
    EXPECT_EQ(image.pixelColor(48 + 55, 32).alpha(), 255) << "on the tile";
    EXPECT_EQ(image.pixelColor(48 + 60, 32).alpha(), 0) << "past the tile";
}

} // namespace
