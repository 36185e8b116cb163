/*
 * Guards the make-up of the render catalogue: which scene families come in which order and how
 * many scenes they hold, which scenes are flagged as screenshots, and that ids stay unique. The
 * scene list is first folded into runs of neighbouring scenes with the same family, and the runs
 * are compared with a fixed table. The set of ids filled while walking the catalogue is then
 * carried on into the extras, so a clash between the two lists is found as well. Lastly the
 * catalogue is built a second time to show that its order is stable.
 */
#include "StridelogUI/Render/RenderCatalog.h"

#include "TestSupport/QtPrinters.h"

#include <QSet>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

// The families of the catalogue in their order, each named by its id prefix
// and counted.
QList<std::pair<QString, int>> families(const std::vector<RenderScene>& scenes)
{
    QList<std::pair<QString, int>> runs;
    for (const RenderScene& scene : scenes) {
        // For "window/history-week" the family starts as "window/" and the name is "history-week",
        // so the prefix loop extends the family to "window/history-". Other window scenes stay in
        // plain "window/".
        QString family = scene.id().section(QLatin1Char('/'), 0, 0) + QLatin1Char('/');
        const QString name = scene.id().section(QLatin1Char('/'), 1);
        if (family == QLatin1String("window/"))
            for (const char* prefix : { "history-", "heatmap-", "widgets" })
                if (name.startsWith(QLatin1String(prefix)))
                    family += QLatin1String(prefix);
        // Compares with the last run only, so a family that returns after another one opens a
        // second entry. That is how a scene put in the wrong place shows up.
        if (runs.isEmpty() || runs.last().first != family)
            runs.append({ family, 0 });
        ++runs.last().second;
    }
    return runs;
}

TEST(RenderCatalog, FamiliesInOrderControlsSheetLastFiveScreenshots)
{
    const UIFixtures fixtures = UIFixtures::standard();
    const std::vector<RenderScene> scenes = RenderCatalog::all(fixtures);
    const QList<std::pair<QString, int>> runs = families(scenes);
    ASSERT_GE(runs.size(), 7);
    const QList<std::pair<QString, int>> head {
        { QStringLiteral("popover/"), 17 },
        { QStringLiteral("menubar/"), 8 },
        { QStringLiteral("window/"), 15 },
        { QStringLiteral("window/history-"), 10 },
        { QStringLiteral("window/heatmap-"), 11 },
        { QStringLiteral("welcome/"), 15 },
        { QStringLiteral("settings/"), 14 },
        { QStringLiteral("window/widgets"), 3 },
    };
    EXPECT_EQ(runs.mid(0, head.size()), head);
    EXPECT_EQ(runs.at(head.size()).first, QStringLiteral("share/"));
    EXPECT_EQ(scenes.back().id(), QStringLiteral("components/controls"));
    EXPECT_EQ(scenes.back().size(), RenderSize::fixed(640, 600));

    QStringList screenshots;
    QSet<QString> ids;
    for (const RenderScene& scene : scenes) {
        if (scene.flags().contains(RenderFlag::screenshot))
            screenshots << scene.id();
        EXPECT_FALSE(ids.contains(scene.id())) << scene.id().toStdString();
        ids.insert(scene.id());
    }
    EXPECT_EQ(screenshots,
        (QStringList { QStringLiteral("window/today-typical"), QStringLiteral("window/scroll-typical"),
            QStringLiteral("window/lifetime-typical"), QStringLiteral("window/history-week"),
            QStringLiteral("window/heatmap-movement") }));

    // About after Open on missing acknowledgements is drawn besides.
    EXPECT_FALSE(ids.contains(QStringLiteral("settings/about-acknowledgements-missing")));
    bool missingInExtras = false;
    // The loop gathers its answer with |= so that one match anywhere among the extras is enough.
    for (const RenderScene& scene : RenderCatalog::extras(fixtures))
        missingInExtras |= scene.id() == QStringLiteral("settings/about-acknowledgements-missing");
    EXPECT_TRUE(missingInExtras);

    // The extras follow in the render programs; none repeats an id.
    for (const RenderScene& scene : RenderCatalog::extras(fixtures)) {
        EXPECT_FALSE(ids.contains(scene.id())) << scene.id().toStdString();
        ids.insert(scene.id());
    }
    QStringList again;
    for (const RenderScene& scene : RenderCatalog::all(fixtures))
        again << scene.id();
    // Taken from the list built at the start, to set against the fresh one.
    QStringList first;
    for (const RenderScene& scene : scenes)
        first << scene.id();
    EXPECT_EQ(again, first);
}

} // namespace
} // namespace stridelog
