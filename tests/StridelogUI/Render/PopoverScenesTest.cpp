// The menu-bar and popover scenes: their ids in order, the fixture day and
// its hours, and colours sampled from the rendered images.
#include "UITestSupport.h"

#include "StridelogUI/Popover/PopoverRows.h"
#include "StridelogUI/Popover/PopoverView.h"
#include "StridelogUI/Render/PopoverRenderScenes.h"
#include "StridelogUI/Render/RenderCatalog.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace stridelog {
namespace {

// Keeps the order of the scenes and any repeats, so comparing its result with a list checks order
// and count as well as membership.
QStringList idsOf(const std::vector<RenderScene>& scenes)
{
    QStringList ids;
    for (const RenderScene& scene : scenes)
        ids << scene.id();
    return ids;
}

TEST(TrayScenes, ListTheirScenesInOrderAtTheirSizes)
{
    const UIFixtures f = UIFixtures::standard();
    const std::vector<RenderScene> menuBar = MenuBarRenderScenes::all(f);
    // Whole ordered lists are compared: adding, dropping, renaming or moving a scene breaks the
    // test, so the expected list has to change in the same step as the scenes.
    EXPECT_EQ(idsOf(menuBar),
        QStringList({ "menubar/label-distance", "menubar/label-clicks", "menubar/label-scroll",
            "menubar/label-keys", "menubar/label-none", "menubar/label-paused", "menubar/label-worst-metric",
            "menubar/label-worst-imperial" }));
    const std::vector<RenderScene> popover = PopoverRenderScenes::all(f);
    EXPECT_EQ(idsOf(popover),
        QStringList({ "popover/typical", "popover/imperial", "popover/first-run", "popover/paused-1h",
            "popover/paused-tomorrow", "popover/paused-indefinite", "popover/keys-off",
            "popover/keys-unavailable", "popover/keys-revoked-notice", "popover/keys-secure-notice",
            "popover/keys-denied", "popover/storage-warning", "popover/read-only", "popover/in-memory",
            "popover/login-hint", "popover/three-displays-huge-numbers", "popover/typical-pseudo" }));
    for (const RenderScene& scene : menuBar)
        EXPECT_EQ(scene.size(), RenderCatalog::Sizes::menuBarLabel);
    for (const RenderScene& scene : popover)
        EXPECT_EQ(scene.size(), RenderCatalog::Sizes::popover);
    // The full catalogue must take in both lists. One id from each is looked up here, without
    // regard to its place.
    const QStringList catalogue = idsOf(RenderCatalog::all(f));
    EXPECT_TRUE(catalogue.contains(QStringLiteral("menubar/label-paused")));
    EXPECT_TRUE(catalogue.contains(QStringLiteral("popover/typical-pseudo")));
}

TEST(PopoverFixtureDay, HoursAreCutOneByOneAndTheDayKeepsItsFullTotals)
{
    const UIFixtures f = UIFixtures::standard();
    const LiveSnapshot snapshot = PopoverFixtures::liveSnapshot(f);
    EXPECT_DOUBLE_EQ(snapshot.today.distanceM, 2310.48);
    EXPECT_EQ(snapshot.today.keyPresses, 9420);
    ASSERT_EQ(snapshot.week.size(), 7u);
    EXPECT_DOUBLE_EQ(snapshot.week.back().totals.distanceM, 2310.48);
    EXPECT_EQ(snapshot.week.back().day, f.today());

    // Stops the test when the snapshot has no hours, because the next line dereferences the
    // optional value.
    ASSERT_TRUE(snapshot.todayHours);
    const DayBreakdown& hours = *snapshot.todayHours;
    ASSERT_EQ(hours.buckets().size(), 7u);
    ASSERT_EQ(hours.keyHours().size(), 7u);
    // Index 2 exists because of the size assertion above. It is the bucket that starts at 10 in
    // the fixture's own calendar, not in that of the machine running the test.
    const HourBucket& ten = hours.buckets()[2];
    EXPECT_EQ(f.calendar.component(CalendarUnit::hour, ten.hour.hourStart), 10);
    // The numbers show how an hour is cut from the day: 0.19 of 2310.48 m is 438.9912 m, kept as a
    // fraction, while 0.19 of 9420 key presses is 1789.8 and is expected as 1789. Whole counts
    // lose their fraction and are not rounded.
    EXPECT_NEAR(ten.distanceM, 438.9912, 1e-9);
    EXPECT_EQ(ten.clicks.left, 914);
    EXPECT_EQ(ten.clicks.right, 11);
    EXPECT_EQ(ten.clicks.other, 2);
    EXPECT_NEAR(ten.scrollM, 7.3416, 1e-9);
    EXPECT_EQ(ten.scrollSessions, 40);
    EXPECT_EQ(hours.keyHours()[2].keyPresses, 1789);
    ClickTotals sum;
    int64_t keys = 0;
    for (const HourBucket& bucket : hours.buckets()) {
        sum.left += bucket.clicks.left;
        sum.right += bucket.clicks.right;
        sum.other += bucket.clicks.other;
        EXPECT_EQ(bucket.display, FixtureDisplays::studio().key);
    }
    for (const KeyHour& hour : hours.keyHours())
        keys += hour.keyPresses;
    EXPECT_EQ(sum.left, 4808);
    EXPECT_EQ(sum.right, 57);
    EXPECT_EQ(sum.other, 11);
    // The hours add up to 9416, four fewer than the 9420 of the day, since fractions dropped hour
    // by hour are not handed to another hour. Day totals therefore cannot be rebuilt by summing
    // the hours.
    EXPECT_EQ(keys, 9416);

    Totals noKeys = PopoverFixtures::dayTotals();
    // An absent key count is not the same as a count of zero: the seven movement buckets stay, but
    // no key hours are made at all.
    noKeys.keyPresses.reset();
    const DayBreakdown without = PopoverFixtures::todayHours(f, noKeys);
    EXPECT_EQ(without.buckets().size(), 7u);
    EXPECT_TRUE(without.keyHours().empty());
}

// One row of the table at the end. The name becomes part of the test's name, so it must be unique
// and hold just letters, digits or underscores.
struct VariantRow {
    std::string name;
    ColorScheme scheme;
    ContrastLevel contrast;
    double separatorOpacity; // white on dark, black on light
};

class TrayScenePixels : public testing::TestWithParam<VariantRow> { };

// Returns a reference into the caller's vector, which must outlive it. A temporary vector will do
// when the scene is used up within the same statement. An unknown id throws, which GoogleTest
// reports as a failure of the running test.
const RenderScene& sceneNamed(const std::vector<RenderScene>& scenes, const QString& id)
{
    for (const RenderScene& scene : scenes) {
        if (scene.id() == id)
            return scene;
    }
    throw std::runtime_error("no scene " + id.toStdString());
}

// EXPECT_PRED2 wants a callable with exactly two arguments, while near can also be given a
// tolerance as a third.
bool nearColour(const QColor& a, const QColor& b)
{
    return uitest::near(a, b);
}

// Lays a translucent ink over an opaque background by hand; the result is opaque and the
// background's own alpha is not looked at. Example: black at 0.09 over 236 gives 236 * 0.91 =
// 214.76 per channel, white at 0.09 over 50 gives 45.5 + 22.95 = 68.45.
QColor blended(const QColor& background, const QColor& ink)
{
    const double a = ink.alphaF();
    return QColor::fromRgbF(float(background.redF() * (1 - a) + ink.redF() * a),
        float(background.greenF() * (1 - a) + ink.greenF() * a),
        float(background.blueF() * (1 - a) + ink.blueF() * a));
}

TEST_P(TrayScenePixels, BackgroundsAndTheFooterRuleFollowTheTables)
{
    const VariantRow& row = GetParam();
    const UIFixtures f = UIFixtures::standard();
    RenderContext context = RenderCatalog::context(row.scheme, row.contrast, f.locale, QStringLiteral("en"));
    QColor separator = row.scheme == ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black);
    separator.setAlphaF(float(row.separatorOpacity));

    const QImage label
        = sceneNamed(MenuBarRenderScenes::all(f), QStringLiteral("menubar/label-distance")).render(context);
    EXPECT_EQ(label.size(), QSize(400, 60));
    EXPECT_PRED2(nearColour, uitest::pixelAt(label, QPointF(2, 2)), MenuBarRenderScenes::background(row.scheme));

    // Held in a local because the reference to the typical scene is used in later statements.
    const std::vector<RenderScene> popovers = PopoverRenderScenes::all(f);
    const RenderScene& typical = sceneNamed(popovers, QStringLiteral("popover/typical"));
    // Hosted instead of rendered straight to an image, because the widget tree is needed below to
    // find where the rule lies. Image and geometry then come from the same host.
    const std::unique_ptr<QWidget> host = typical.hostView(context, 340, std::nullopt);
    const QImage image = rasterize(*host, 2);
    const QColor surface = surfaceColor(ThemeSurface::popover, row.scheme);
    EXPECT_PRED2(nearColour, uitest::pixelAt(image, QPointF(1, 1)), surface);
    EXPECT_EQ(surface, row.scheme == ColorScheme::dark ? QColor(50, 50, 50) : QColor(236, 236, 236));

    // The rule over the footer: a direct child of the view.
    const std::vector<PopoverView*> views = uitest::descendants<PopoverView>(host.get());
    ASSERT_EQ(views.size(), 1u);
    PopoverView* view = views[0];
    PopoverRule* footerRule = nullptr;
    // Looks at direct children and not at deeper descendants, so rules nested in inner widgets are
    // not picked up. There is no break: with several direct rules the last one in child order
    // wins.
    for (QObject* child : view->children()) {
        if (auto* rule = dynamic_cast<PopoverRule*>(child))
            footerRule = rule;
    }
    ASSERT_NE(footerRule, nullptr);
    // Half a point below the rule's top edge and mapped to the host, whose coordinates the image
    // shares.
    const QPointF centre = footerRule->mapTo(host.get(), QPointF(footerRule->width() / 2.0, 0.5));
    EXPECT_PRED2(nearColour, uitest::pixelAt(image, centre), blended(surface, separator));
}

// At normal contrast both schemes use 0.09; at increased contrast they part, 0.22 on light and
// 0.24 on dark. The lambda names the tests after the rows instead of numbering them.
INSTANTIATE_TEST_SUITE_P(Table, TrayScenePixels,
    testing::Values(VariantRow { "light", ColorScheme::light, ContrastLevel::normal, 0.09 },
        VariantRow { "dark", ColorScheme::dark, ContrastLevel::normal, 0.09 },
        VariantRow { "lightIncreased", ColorScheme::light, ContrastLevel::increased, 0.22 },
        VariantRow { "darkIncreased", ColorScheme::dark, ContrastLevel::increased, 0.24 }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace stridelog
