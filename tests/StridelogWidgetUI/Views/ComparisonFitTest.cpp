// The comparison sentence on each activity face, in every text language and
// for every landmark it can name: it takes one line, shrinking where it must,
// and is never cut.
#include "ActivityModel/Catalogs/Landmarks.h"
#include "StridelogWidgetUI/Layout/WidgetLayout.h"
#include "ORVCoreKitUI/ORVFonts.h"
#include "StridelogWidgetUI/Painting/WidgetCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace stridelog {
namespace {

struct Face {
    const char* name;
    double width; // the comparison's box
    double fontSize;
};

constexpr double smallWidth = 164 - 2 * WidgetMetrics::margin;
constexpr double mediumWidth = 344 - 2 * WidgetMetrics::margin - WidgetMetrics::mediumColumnGap - WidgetMetrics::mediumChartWidth;
constexpr double largeWidth = 344 - 2 * WidgetMetrics::margin;

class ComparisonFits : public testing::TestWithParam<const char*> { };

TEST_P(ComparisonFits, OnEveryActivityFaceForEveryLandmark)
{
    const Locale locale(QString::fromLatin1(GetParam()));
    const Face faces[] { { "small", smallWidth, 13 }, { "medium", mediumWidth, 13 }, { "large", largeWidth, 15 } };
    std::vector<double> distances { 0.5, 49 };
    // Just past a landmark and just short of the next: the widest multiples
    // ("≈ 1,0×" to "≈ 4,9×") with each name; far past the marathon.
    for (const Landmark& landmark : Landmarks::all(locale)) {
        distances.push_back(landmark.metres * 1.04);
        distances.push_back(landmark.metres * 4.94);
    }
    distances.push_back(42195 * 11.3);
    for (const double metres : distances) {
        const QString sentence = Landmarks::comparison(metres, locale);
        const QString landmark = Landmarks::nearest(metres, locale).id;
        for (const Face& face : faces) {
            const QFont font = WidgetCanvas::comparisonFont(face.fontSize, sentence, face.width);
            EXPECT_EQ(WidgetCanvas::fit(sentence, font, face.width, WidgetCanvas::comparisonMinimumScale).text, sentence)
                << face.name << " face, " << landmark.toStdString() << ", " << metres << " m: "
                << WidgetCanvas::textWidth(sentence, font) * WidgetCanvas::comparisonMinimumScale << " wide at its least size, box "
                << face.width;
        }
    }
}

// French, Romanian and Japanese were cut on the small face at 2.3 km: the
// size where the width ratio said they fit was a fraction of a point too wide.
INSTANTIATE_TEST_SUITE_P(Languages, ComparisonFits,
    testing::Values("en_US", "en_GB", "ro_RO", "de_DE", "fr_FR", "es_ES", "it_IT", "ja_JP"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A Japanese comparison that fits in one family is drawn in it, its
// figures matching its kana (the Japanese serif is wider, so a long name on
// the small face keeps the serif's figures instead of being cut).
TEST(ComparisonFont, JapaneseInOneFamilyWhereItFits)
{
    if (orv::ORVFonts::japaneseSerifFamily().isEmpty())
        GTEST_SKIP() << "no Japanese font installed";
    const QString sentence = u"≈ 1.3× ブルックリン橋"_s;
    EXPECT_EQ(WidgetCanvas::comparisonFont(13, sentence, largeWidth).family(), orv::ORVFonts::japaneseSerifFamily());
    EXPECT_EQ(WidgetCanvas::comparisonFont(13, u"≈ 1.3× Brooklyn Bridge"_s, largeWidth).family(),
        orv::ORVFonts::serifFamily());
}

} // namespace
} // namespace stridelog
