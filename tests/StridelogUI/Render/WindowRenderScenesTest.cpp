// The main window's render scenes: the fifteen "window/…" scenes in their
// order, drawn as whole windows (panel, window buttons, strip, sidebar) at
// their sizes, in light and dark.
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/MainWindow/ToolbarControls.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/WindowRenderScenes.h"

#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// The test pins each scene's id and its place in the list, the group it carries, its size and
// which scenes are marked as screenshots. Adding, renaming or moving a scene has to be matched
// here.
TEST(WindowRenderScenes, FifteenScenesInTheCatalogue)
{
    const std::vector<RenderScene> scenes = WindowRenderScenes::all(UIFixtures::standard());
    QStringList ids;
    QStringList screenshots;
    for (const RenderScene& scene : scenes) {
        ids.append(scene.id());
        if (scene.flags().contains(RenderFlag::screenshot))
            screenshots.append(scene.id());
        EXPECT_EQ(scene.group(), QStringLiteral("window"));
        // One id has a size of its own, 900 by 620; the other scenes must be exactly 1180 by 800.
        // The comparison takes in the whole RenderSize, so a flexible size would not pass for a
        // fixed one.
        EXPECT_EQ(scene.size(), scene.id() == QStringLiteral("window/min-size-900x620-today")
                ? RenderSize::fixed(900, 620)
                : RenderSize::fixed(1180, 800));
    }
    EXPECT_EQ(ids,
        QStringList({ "window/today-typical", "window/today-keys-off", "window/today-empty-first-run",
            "window/today-three-displays", "window/today-imperial", "window/today-huge",
            "window/min-size-900x620-today", "window/scroll-typical", "window/scroll-empty",
            "window/scroll-imperial", "window/lifetime-typical", "window/lifetime-first-day", "window/lifetime-empty",
            "window/lifetime-huge", "window/lifetime-imperial" }));
    EXPECT_EQ(screenshots,
        QStringList({ "window/today-typical", "window/scroll-typical", "window/lifetime-typical" }));
    // The bool becomes 1 or 0 and is summed, which counts the scenes by group and not by id. A
    // window scene added by another page therefore changes this total too, 39 at present.
    int inCatalogue = 0;
    for (const RenderScene& scene : RenderCatalog::all(UIFixtures::standard()))
        inCatalogue += scene.group() == QStringLiteral("window") ? 1 : 0;
    // These fifteen, the ten History and eleven Heat Map scenes and the
    // Widgets page's three; the pseudo-localised data pages are extras.
    EXPECT_EQ(inCatalogue, 15 + 10 + 11 + 3);
    int inExtras = 0;
    for (const RenderScene& scene : RenderCatalog::extras(UIFixtures::standard()))
        inExtras += scene.group() == QStringLiteral("window") ? 1 : 0;
    EXPECT_EQ(inExtras, 3);
}

// The row's name becomes the test's suffix, so it must be unique and hold letters, digits or
// underscores. The scene is looked up by id, and panel is the sidebar colour expected under the
// row's scheme.
struct DrawRow {
    const char* name;
    const char* scene;
    ColorScheme scheme;
    const char* title;
    QColor panel;
};

class WindowSceneImage : public testing::TestWithParam<DrawRow> { };

TEST_P(WindowSceneImage, DrawsTheWindowAroundTheScreen)
{
    // The scene is copied out of the temporary list into an optional, so that it outlives the
    // loop. A misspelt id leaves the optional empty and stops the test before it is dereferenced.
    const DrawRow& row = GetParam();
    const UIFixtures fixtures = UIFixtures::standard();
    std::optional<RenderScene> found;
    for (const RenderScene& scene : WindowRenderScenes::all(fixtures))
        if (scene.id() == QLatin1String(row.scene))
            found = scene;
    ASSERT_TRUE(found.has_value());
    const RenderContext context = RenderCatalog::context(
        row.scheme, ContrastLevel::normal, Locale(QStringLiteral("en_US")), QStringLiteral("en"));
    // Rendering at scale 1 makes one point one pixel, so the sampling points below can be read as
    // plain window coordinates.
    const QImage image = found->render(context, 1);
    // For a scene without a fixed size the image is compared with itself, which passes; the four
    // rows below name fixed scenes, where width and the lower end of the height range must match.
    EXPECT_EQ(image.size(), found->size().isFixed()
            ? QSize(int(found->size().widthValue()), int(found->size().heightRange().first))
            : image.size());
    // The red window button, and the floating panel below the buttons.
    EXPECT_TRUE(uitest::near(uitest::pixelAt(image, QPointF(32, 32), 1), QColor(255, 95, 87), 6))
        << uitest::pixelAt(image, QPointF(32, 32), 1).name().toStdString();
    EXPECT_TRUE(uitest::near(uitest::pixelAt(image, QPointF(120, 400), 1), row.panel, 6))
        << uitest::pixelAt(image, QPointF(120, 400), 1).name().toStdString();

    // The same scene is built a second time as live widgets, since the strip's title and position
    // cannot be read from pixels. The unique_ptr keeps the tree alive while strip, a plain pointer
    // into it, is used.
    const std::unique_ptr<QWidget> hosted = found->hostView(context, found->size().widthValue(),
        found->size().heightRange().first);
    auto* strip = uitest::findWidget<WindowToolbarStrip>(hosted.get());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->title(), QString::fromUtf8(row.title));
    // The strip starts beside the sidebar column: 8 + 220.
    EXPECT_EQ(strip->mapTo(hosted.get(), QPoint(0, 0)), QPoint(228, 0));
}

// Both schemes and both sizes are drawn, and each scheme has one panel colour whichever page is
// shown.
INSTANTIATE_TEST_SUITE_P(Scenes, WindowSceneImage,
    testing::Values(DrawRow { "todayLight", "window/today-typical", ColorScheme::light, "Today", QColor(236, 237, 241) },
        DrawRow { "scrollDark", "window/scroll-typical", ColorScheme::dark, "Scroll", QColor(38, 38, 41) },
        DrawRow { "lifetimeMinimum", "window/min-size-900x620-today", ColorScheme::light, "Today",
            QColor(236, 237, 241) },
        DrawRow { "lifetimeDark", "window/lifetime-huge", ColorScheme::dark, "Lifetime", QColor(38, 38, 41) }),
    [](const testing::TestParamInfo<DrawRow>& info) { return info.param.name; });

} // namespace
