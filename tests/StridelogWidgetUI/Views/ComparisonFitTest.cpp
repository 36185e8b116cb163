// The comparison sentence on each activity face, in every text language and
// for every landmark it can name: it takes one line, shrinking to 0.85 of its
// size where it must, and is cut only where even that size is too wide for
// the landmark's own name on the small face (listed below).
#include "ActivityModel/Catalogs/Landmarks.h"
#include "StridelogWidgetUI/Layout/WidgetLayout.h"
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

// One line at 0.85 of 13 points is narrower than these names with their
// multiple on the small face (132 wide): the line is cut there. Neither has a
// shorter form a native reader writes: Spanish names the bridge only as
// "Puente de Brooklyn", and Japanese separates the two words of the tower's
// transcribed name with "・" ("ブルジュ・ハリファ"), as its other texts do.
bool cutOnTheSmallFace(const QString& locale, const QString& landmarkID)
{
    static const std::vector<std::pair<QString, QString>> cut { { u"es_ES"_s, u"brooklynBridge"_s },
        { u"ja_JP"_s, u"burjKhalifa"_s } };
    return std::find(cut.begin(), cut.end(), std::pair(locale, landmarkID)) != cut.end();
}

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
            if (face.width == smallWidth && cutOnTheSmallFace(QString::fromLatin1(GetParam()), landmark))
                continue;
            const QFont font = WidgetCanvas::serifItalic(face.fontSize, sentence);
            EXPECT_EQ(WidgetCanvas::fit(sentence, font, face.width, 0.85).text, sentence)
                << face.name << " face, " << metres << " m: "
                << WidgetCanvas::textWidth(sentence, font) * 0.85 << " wide at 0.85, box " << face.width;
        }
    }
}

// French, Romanian and Japanese were cut on the small face at 2.3 km: the
// size where the width ratio said they fit was a fraction of a point too wide.
INSTANTIATE_TEST_SUITE_P(Languages, ComparisonFits,
    testing::Values("en_US", "en_GB", "ro_RO", "de_DE", "fr_FR", "es_ES", "it_IT", "ja_JP"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
} // namespace stridelog
