// The Widgets page's previews: the real widget views at their sizes, from the
// live figures, in the application's language.
#include "Stridelog/Widgets/WidgetPreview.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "Platform/TimeZone.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

// Holds a live state that is never given a snapshot, so the tests see the previews as they are
// before any figures arrive. The order of the members matters: live is built from time and
// calendar, and C++ initialises members in the order they are declared, so both have to stay above
// it.
class WidgetPreviewTest : public testing::Test {
protected:
    Calendar calendar { TimeZone::utc(), Locale(QStringLiteral("en_US")) };
    // A fixed noon in UTC, matching the calendar's zone, keeps the tests independent of the
    // machine's clock and time zone. The parsed instant is dereferenced unchecked, so the literal
    // has to stay valid ISO 8601.
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(*Instant::fromIso8601(u"2026-10-15T12:00:00Z"), Duration());
    LiveState live { time, Units::metric, Locale(QStringLiteral("en_US")), calendar, MenuBarChoice::distance, false,
        PausePlan::notPaused() };
};

TEST_F(WidgetPreviewTest, BeforeTheFirstSnapshotEveryTileShowsTheSample)
{
    const WidgetLocalizer english = WidgetPreview::widgetLocalizer(Locale(QStringLiteral("en_US")));
    // Only the first pair spells out its type; the list takes its element type from that one, and
    // the other two are converted to it.
    for (const auto& [family, size] : { std::pair { WidgetFamilyKind::small, QSize(164, 164) },
             { WidgetFamilyKind::medium, QSize(344, 164) }, { WidgetFamilyKind::large, QSize(344, 344) } }) {
        // The entry is checked by itself first, then the view is made from the same family, live
        // state, day and time, so a wrong state shows up apart from a wrong size or text.
        const WidgetEntry entry = WidgetPreview::entry(family, live, DayKey(), time->now());
        EXPECT_EQ(entry.state.kind(), WidgetEntry::State::Case::sample);
        EXPECT_EQ(entry.family, family);
        const std::unique_ptr<WidgetView> view
            = WidgetPreview::make(family, live, DayKey(), english, WidgetScheme::dark, time->now());
        EXPECT_EQ(view->size(), size);
        // The space after the word belongs to the check: a longer word that merely begins with
        // Today would not pass.
        EXPECT_TRUE(view->accessibleName().startsWith(QStringLiteral("Today "))) << view->accessibleName().toStdString();
        // The gallery opens no links from inside a preview.
        EXPECT_FALSE(WidgetFacePainter::heatLinkRect(view->model(), view->environment()));
    }
}

TEST_F(WidgetPreviewTest, TextsFollowTheApplicationsLanguage)
{
    // The fixture's live state and calendar stay American English and only the localizer is
    // German, so a German name shows that the texts come from the localizer and not from the live
    // state's locale.
    const std::unique_ptr<WidgetView> view = WidgetPreview::make(WidgetFamilyKind::medium, live, DayKey(),
        WidgetPreview::widgetLocalizer(Locale(QStringLiteral("de_DE"))), WidgetScheme::light, time->now());
    EXPECT_TRUE(view->accessibleName().startsWith(QStringLiteral("Heute "))) << view->accessibleName().toStdString();
}

// The application's render of the Widgets page draws the real widgets, in
// the scene's colours, where the harness alone draws skeletons.
TEST(WidgetPreviewScenes, ThePageShowsTheWidgetViewsInTheScenesColours)
{
    const UIFixtures fixtures = UIFixtures::standard();
    const std::vector<RenderScene> scenes = WidgetPreview::renderScenes(fixtures);
    // Guards the call to front() below, which is undefined on an empty vector.
    ASSERT_FALSE(scenes.empty());
    for (const RenderScene& scene : scenes)
        EXPECT_TRUE(scene.id().startsWith(QStringLiteral("app/widgets"))) << scene.id().toStdString();
    for (const RenderContext& context : RenderCatalog::variants(fixtures.locale, QStringLiteral("en"))) {
        // The views found below are children of this widget and are destroyed with it, so their
        // pointers hold only within this pass of the loop.
        const std::unique_ptr<QWidget> hosted = scenes.front().hostView(context, 1180, 800);
        const QList<WidgetView*> views = hosted->findChildren<WidgetView*>();
        // Checked before the loop, which would otherwise pass without testing anything if the page
        // held no widget views.
        ASSERT_EQ(views.size(), 3) << "variant " << context.variantName().toStdString();
        const WidgetScheme scheme = context.colorScheme == ColorScheme::dark ? WidgetScheme::dark : WidgetScheme::light;
        for (const WidgetView* view : views) {
            EXPECT_EQ(view->environment().scheme, scheme);
            // Unlike the fixture's empty live state above, which gives the sample, the standard
            // fixtures have to lead to real data in each tile.
            EXPECT_EQ(view->model().entry.state.kind(), WidgetEntry::State::Case::data) << view->objectName().toStdString();
        }
    }
}

// The page's list of sizes names the medium tile's second figure: the
// application's widgets show key presses beside the clicks, and the list
// says "clicks and keys", not the "clicks and scroll" of a program without
// the keyboard feature.
TEST(WidgetPreviewScenes, TheSizeListNamesTheMediumTilesSecondFigure)
{
    const UIFixtures fixtures = UIFixtures::standard();
    for (const RenderScene& scene : WidgetPreview::renderScenes(fixtures)) {
        // The checks below look for English phrases, so scenes with pseudo in their id are left
        // out.
        if (scene.id().contains(QStringLiteral("pseudo")))
            continue;
        SCOPED_TRACE(scene.id().toStdString());
        // One light variant is enough, as this test compares words and not colours.
        const RenderContext context = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, fixtures.locale,
            QStringLiteral("en"));
        const std::unique_ptr<QWidget> hosted = scene.hostView(context, 1180, 800);
        // Stays null if no medium tile is found, which the assertion after the loop reports.
        const WidgetView* medium = nullptr;
        for (const WidgetView* view : hosted->findChildren<WidgetView*>())
            if (view->model().entry.family == WidgetFamilyKind::medium)
                medium = view;
        ASSERT_NE(medium, nullptr);
        ASSERT_TRUE(medium->model().entry.content());
        // The expected wording is taken from the tile itself, so the test holds the list and the
        // tile to each other: a keys figure calls for "clicks and keys", any other kind for
        // "clicks and scroll".
        const bool keys = medium->model().entry.content()->secondary.kind() == WidgetSecondaryFigure::Case::keys;
        QString list;
        // The list is recognised by a phrase in its accessible name. If that phrase is reworded,
        // the string stays empty and the test stops at the assertion below.
        for (const QWidget* widget : hosted->findChildren<QWidget*>())
            if (widget->accessibleName().contains(QStringLiteral("Adds the last 7 days")))
                list = widget->accessibleName();
        ASSERT_FALSE(list.isEmpty());
        EXPECT_TRUE(list.contains(keys ? QStringLiteral("clicks and keys") : QStringLiteral("clicks and scroll")))
            << (keys ? "keys tile, list: " : "scroll tile, list: ") << list.toStdString();
    }
}

} // namespace
} // namespace stridelog
