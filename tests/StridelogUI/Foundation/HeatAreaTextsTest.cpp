// The catalogue entries that name heat-map areas: one per area and form, under
// the key the area's model builds, with the English wording the summary
// sentence needs ("Busiest area: upper left of …", "… Then the center.").
#include "StridelogUI/Foundation/UIStrings.h"

#include "StridelogFeatures/HeatMap/HeatArea.h"

#include "TestSupport/QtPrinters.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace stridelog;

TEST(HeatAreaTexts, EveryAreaHasBothFormsUnderItsKeys)
{
    QSet<QString> catalogued;
    for (const UIString* entry : UIStrings::all())
        catalogued.insert(entry->key());
    for (const HeatArea area : allCases<HeatArea>()) {
        SCOPED_TRACE(rawValue(area).toStdString());
        EXPECT_EQ(UIStrings::HeatMap::areaOf(area).key(), areaOfKey(area));
        EXPECT_EQ(UIStrings::HeatMap::areaThen(area).key(), areaThenKey(area));
        EXPECT_TRUE(catalogued.contains(areaOfKey(area)));
        EXPECT_TRUE(catalogued.contains(areaThenKey(area)));
    }
    EXPECT_EQ(UIStrings::HeatMap::areaOf(HeatArea::upperCentre).format(), QStringLiteral("upper center"));
    EXPECT_EQ(
        UIStrings::HeatMap::areaThen(HeatArea::upperCentre).format(), QStringLiteral("the upper center"));
    EXPECT_EQ(UIStrings::HeatMap::areaOf(HeatArea::left).format(), QStringLiteral("left"));
    EXPECT_EQ(UIStrings::HeatMap::areaThen(HeatArea::centre).format(), QStringLiteral("the center"));
    // The strip is whatever the desktop reserves along an edge: a dock on
    // some desktops, a panel or task bar on others.
    EXPECT_EQ(UIStrings::HeatMap::areaOf(HeatArea::dock).format(), QStringLiteral("the panel"));
    EXPECT_EQ(UIStrings::HeatMap::areaThen(HeatArea::dock).format(), QStringLiteral("the panel"));
    // The top row is the screen's top edge, whether or not a panel sits there.
    EXPECT_EQ(UIStrings::HeatMap::areaOf(HeatArea::menuBar).format(), QStringLiteral("the top edge"));
    EXPECT_EQ(UIStrings::HeatMap::areaThen(HeatArea::menuBar).format(), QStringLiteral("the top edge"));

    const CopyText sentence = UIStrings::HeatMap::summaryMovement.copyText(
        { UIStrings::HeatMap::areaOf(HeatArea::lowerRight).format(), QStringLiteral("Studio Display"),
            UIStrings::HeatMap::areaThen(HeatArea::menuBar).format() });
    EXPECT_EQ(sentence.defaultValue,
        QStringLiteral("Busiest area: lower right of Studio Display. Then the top edge."));
}
