// The History and Heat Map scene lists: their ids, sizes and screenshot
// flags in order, and scenes that draw the page of their tab in the
// context's language (a screen built before its window is in a host must
// still take the host's texts).
#include "StridelogUI/HistoryScreen/HistoryScreen.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/Render/HeatMapRenderScenes.h"
#include "StridelogUI/Render/HistoryRenderScenes.h"
#include "StridelogUI/Render/RenderCatalog.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Walks the two scene lists, first as plain data and then as hosted widgets. A helper returns the
// ids in order and, on the way, appends to two lists of the caller the scenes flagged for
// screenshots and those of the small size; a scene of another size must be 1180 by 800. The second
// test hosts one scene of each list in German and reads the texts that the widgets ended up with.
QStringList idsOf(const std::vector<RenderScene>& scenes, QStringList* shots, QStringList* small)
{
    QStringList ids;
    for (const RenderScene& scene : scenes) {
        ids.push_back(scene.id());
        if (scene.flags().contains(RenderFlag::screenshot))
            shots->push_back(scene.id());
        if (scene.size() == RenderSize::fixed(900, 620))
            small->push_back(scene.id());
        else
            EXPECT_EQ(scene.size(), RenderSize::fixed(1180, 800)) << scene.id().toStdString();
    }
    return ids;
}

TEST(HistoryHeatMapScenes, ListsInOrder)
{
    // Shared by both calls below and never cleared, so the history ids come before the heat map
    // ids in the final comparisons.
    QStringList shots;
    QStringList small;
    EXPECT_EQ(idsOf(HistoryRenderScenes::all(UIFixtures::standard()), &shots, &small),
        QStringList({ "window/history-week", "window/history-day", "window/history-month", "window/history-year",
            "window/history-clicks", "window/history-scroll-year", "window/history-keys-off", "window/history-empty",
            "window/history-imperial", "window/history-min-size" }));
    EXPECT_EQ(idsOf(HeatMapRenderScenes::all(UIFixtures::standard()), &shots, &small),
        QStringList({ "window/heatmap-movement", "window/heatmap-clicks", "window/heatmap-builtin",
            "window/heatmap-three-displays", "window/heatmap-four-displays", "window/heatmap-disconnected",
            "window/heatmap-empty", "window/heatmap-last30-clicks", "window/heatmap-min-size",
            "window/heatmap-unnamed-display", "window/heatmap-one-area" }));
    EXPECT_EQ(shots, QStringList({ "window/history-week", "window/heatmap-movement" }));
    EXPECT_EQ(small, QStringList({ "window/history-min-size", "window/heatmap-min-size" }));
}

TEST(HistoryHeatMapScenes, PagesSpeakTheContextsLanguage)
{
    const RenderContext german = RenderCatalog::context(
        ColorScheme::light, ContrastLevel::normal, Locale(QStringLiteral("de_DE")), QStringLiteral("de"));
    // If no scene had this id, the loop would end without checking anything; the ordered list in
    // the test above is what fixes the id.
    for (const RenderScene& scene : HistoryRenderScenes::all(UIFixtures::standard())) {
        if (scene.id() != QStringLiteral("window/history-week"))
            continue;
        const std::unique_ptr<QWidget> hosted = scene.hostView(german, 1180, 800);
        // The hosted widget owns the title, so the pointer is good only within this pass of the
        // loop.
        auto* title = hosted->findChild<ScreenText*>(QStringLiteral("historyRecordsTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("Rekorde"));
    }
    for (const RenderScene& scene : HeatMapRenderScenes::all(UIFixtures::standard())) {
        if (scene.id() != QStringLiteral("window/heatmap-movement"))
            continue;
        const std::unique_ptr<QWidget> hosted = scene.hostView(german, 1180, 800);
        // By name: the frame is no QObject class of its own.
        auto* frame = hosted->findChild<QWidget*>(QStringLiteral("heatFrame"));
        ASSERT_NE(frame, nullptr);
        // The name joins display and layer in one sentence: "Ebene Bewegung" shows that the
        // layer's own word is translated too, while the display keeps its name.
        EXPECT_EQ(frame->accessibleName(), QStringLiteral("Heatmap von Studio Display, Ebene Bewegung"));
    }
}

} // namespace
