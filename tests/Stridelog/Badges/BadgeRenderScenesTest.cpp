// The badge render scenes: which badge each sheet scene picks, that every
// window scene draws its window at the moment of its own sample (the
// month-done sheet's window on the day the month was done, not two days
// before), that the window has the application's providers, and the
// over-sheet card's place and dimming.
#include "Stridelog/Badges/BadgeRenderScenes.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace stridelog {
namespace {

BadgeProgress entry(const char* id, std::optional<const char*> earnedOn, double fraction = 0.5, bool hidden = false,
    bool retroactive = false)
{
    BadgeProgress p;
    p.id = QLatin1String(id);
    p.definition = *BadgeCatalog::definition(p.id);
    p.threshold = p.definition.threshold;
    p.value = p.threshold * fraction;
    p.fraction = earnedOn ? 1 : fraction;
    p.isHidden = hidden;
    if (earnedOn) {
        BadgeResult r;
        r.id = p.id;
        r.earnedDay = *DayKey::fromString(QString::fromLatin1(*earnedOn));
        r.retroactive = retroactive;
        p.earned = r;
    }
    return p;
}

struct PickCase {
    const char* name;
    BadgeRenderScenes::SheetPick pick;
    std::vector<BadgeProgress> progress;
    std::optional<const char*> expected;
};

using Pick = BadgeRenderScenes::SheetPick;

class SheetPickCases : public testing::TestWithParam<PickCase> { };

TEST_P(SheetPickCases, PicksTheBadgeTheSceneIsNamedFor)
{
    const PickCase& c = GetParam();
    const std::optional<QString> id = BadgeRenderScenes::badgeID(c.pick, c.progress);
    if (c.expected)
        EXPECT_EQ(id, QString::fromLatin1(*c.expected));
    else
        EXPECT_FALSE(id) << id->toStdString();
}

// Ids from the catalogue: "dist-1km"/"dist-10km" are distance badges,
// "click-1k" clicks, "secret-midnight" a secret one.
INSTANTIATE_TEST_SUITE_P(Cases, SheetPickCases,
    testing::Values(
        PickCase { "newestIgnoresOtherCategories", Pick::newestDistance,
            { entry("dist-1km", "2027-11-01"), entry("click-1k", "2027-11-25") }, "dist-1km" },
        PickCase { "newestTakesTheLatestDay", Pick::newestDistance,
            { entry("dist-1km", "2027-11-01"), entry("dist-10km", "2027-11-20") }, "dist-10km" },
        PickCase { "newestKeepsTheEarlierOnTheSameDay", Pick::newestDistance,
            { entry("dist-1km", "2027-11-20"), entry("dist-10km", "2027-11-20") }, "dist-1km" },
        PickCase { "newestWithoutAnEarnedDistanceBadge", Pick::newestDistance,
            { entry("dist-1km", std::nullopt), entry("click-1k", "2027-11-25") }, std::nullopt },
        PickCase { "closestTakesTheGreatestFraction", Pick::closest,
            { entry("dist-1km", std::nullopt, 0.4), entry("click-1k", std::nullopt, 0.9) }, "click-1k" },
        PickCase { "closestNeverAHiddenBadge", Pick::closest,
            { entry("dist-1km", std::nullopt, 0.2), entry("click-1k", std::nullopt, 0.9, true) }, "dist-1km" },
        PickCase { "closestWithEveryBadgeEarned", Pick::closest,
            { entry("dist-1km", "2027-11-01"), entry("click-1k", "2027-11-02") }, std::nullopt },
        PickCase { "retroactiveTakesTheFirstFromEarlierTotals", Pick::retroactive,
            { entry("dist-1km", "2027-11-01"), entry("dist-10km", "2027-11-01", 1, false, true),
                entry("click-1k", "2027-11-01", 1, false, true) },
            "dist-10km" },
        PickCase { "retroactiveWithoutOne", Pick::retroactive, { entry("dist-1km", "2027-11-01") }, std::nullopt }),
    [](const testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

// A secret badge of the catalogue: only an earned one is picked, and
// `closest` never offers it.
TEST(SheetPick, SecretIsTheFirstEarnedSecretAndNeverTheClosest)
{
    std::optional<QString> secretID;
    for (const BadgeDefinition& d : BadgeCatalog::bundled())
        if (d.secret) {
            secretID = d.id;
            break;
        }
    ASSERT_TRUE(secretID);
    const QByteArray id = secretID->toLatin1();
    EXPECT_FALSE(BadgeRenderScenes::badgeID(Pick::secret, { entry(id.constData(), std::nullopt, 0.99) }));
    EXPECT_FALSE(BadgeRenderScenes::badgeID(Pick::closest, { entry(id.constData(), std::nullopt, 0.99) }));
    EXPECT_EQ(BadgeRenderScenes::badgeID(
                  Pick::secret, { entry("dist-1km", "2027-11-01"), entry(id.constData(), "2027-11-03") }),
        *secretID);
}

// The toast-stack scene holds the last three earned badges in list order.
TEST(ToastStack, TheLastThreeEarnedInListOrder)
{
    const auto ids = [](const std::vector<BadgeProgress>& list) {
        QStringList result;
        for (const BadgeProgress& p : list)
            result << p.id;
        return result;
    };
    const std::vector<BadgeProgress> two { entry("dist-1km", "2027-11-01"), entry("dist-5km", std::nullopt),
        entry("dist-10km", "2027-11-02") };
    EXPECT_EQ(ids(BadgeRenderScenes::lastEarned(two, 3)), (QStringList { "dist-1km", "dist-10km" }));
    std::vector<BadgeProgress> five;
    for (const char* id : { "dist-10m", "dist-50m", "dist-100m", "dist-330m", "dist-1km" })
        five.push_back(entry(id, "2027-11-01"));
    five.insert(five.begin() + 3, entry("click-1k", std::nullopt));
    EXPECT_EQ(ids(BadgeRenderScenes::lastEarned(five, 3)), (QStringList { "dist-100m", "dist-330m", "dist-1km" }));
    EXPECT_TRUE(BadgeRenderScenes::lastEarned({ entry("dist-5km", std::nullopt) }, 3).empty());
}

std::vector<RenderScene> badgeScenes()
{
    const UIFixtures fixtures = UIFixtures::standard();
    std::vector<RenderScene> scenes = BadgeRenderScenes::pageScenes(fixtures);
    for (auto* list : { &BadgeRenderScenes::sheetScenes, &BadgeRenderScenes::overlayScenes })
        for (RenderScene& scene : (*list)(fixtures))
            scenes.push_back(std::move(scene));
    return scenes;
}

RenderContext contextFor(ColorScheme scheme)
{
    RenderContext context;
    context.calendar = UIFixtures::standard().calendar;
    context.colorScheme = scheme;
    return context;
}

// Every scene that shows the main window draws it, its sidebar and page at
// the moment of the scene's challenge sample, with the challenges provider
// over the scene's state and the leaderboard's beside it.
TEST(BadgeRenderScenes, EveryWindowShowsTheMomentOfItsOwnSample)
{
    const Calendar calendar = UIFixtures::standard().calendar;
    int windows = 0;
    for (const RenderScene& scene : badgeScenes()) {
        SCOPED_TRACE(scene.id().toStdString());
        const std::unique_ptr<QWidget> hosted = scene.hostView(contextFor(ColorScheme::light),
            scene.size().widthValue(), scene.size().heightRange().second);
        // The content class has no meta-object of its own: find it by type.
        const MainWindowContent* content = nullptr;
        for (const QWidget* child : hosted->findChildren<QWidget*>())
            if ((content = dynamic_cast<const MainWindowContent*>(child)))
                break;
        if (!content)
            continue;
        ++windows;
        const bool done = scene.id() == QLatin1String("challenges/month-done-sheet");
        const DayKey expected = *DayKey::fromString(done ? QStringLiteral("2027-11-28") : QStringLiteral("2027-11-26"));
        EXPECT_EQ(content->models().todayKey, expected);

        const ViewEnvironment& env = ViewEnvironment::of(content);
        ASSERT_TRUE(env.challengesUI);
        EXPECT_TRUE(env.leaderboardUI);
        const auto* surfaces = dynamic_cast<const ChallengesSurfaces*>(env.challengesUI.get());
        ASSERT_TRUE(surfaces);
        ASSERT_TRUE(surfaces->state());
        EXPECT_EQ(DayKey(surfaces->state()->now(), calendar), expected);
        EXPECT_EQ(surfaces->state()->tab(), done ? ChallengesTab::month : ChallengesTab::badges);
    }
    // Six pages, four sheets, the toast and the month-done sheet.
    EXPECT_EQ(windows, 12);
}

// The card of a sheet scene is the scene's width, 64 points below the top
// and centred; outside it the window is dimmed by black at 0.16 in light
// and 0.32 in dark. A plain white window shows the dimming exactly.
TEST(OverSheet, CardWidthPlaceAndDimmingByAppearance)
{
    struct Case {
        ColorScheme scheme;
        double width;
        int grey;
    };
    for (const Case c : { Case { ColorScheme::light, 520, 214 }, Case { ColorScheme::dark, 520, 173 },
             Case { ColorScheme::light, 420, 214 } }) {
        SCOPED_TRACE(c.width);
        auto* window = new QWidget;
        window->setAutoFillBackground(true);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Qt::white);
        window->setPalette(palette);
        auto* sheet = new QWidget;
        sheet->setMinimumHeight(300);
        OverSheet over(c.width, window, sheet);
        ViewEnvironment env;
        env.colorScheme = c.scheme;
        ViewEnvironment::set(&over, env);
        over.resize(1180, 800);
        QImage image(over.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        over.render(&image);
        EXPECT_EQ(sheet->geometry(), QRect(int((1180 - c.width) / 2), 64, int(c.width), 300));
        const QColor dimmed = image.pixelColor(20, 700);
        EXPECT_NEAR(dimmed.red(), c.grey, 2);
        EXPECT_EQ(dimmed.red(), dimmed.blue());
    }
}

// What one render writes into its state (the tab, the toast) is its own:
// the same scene drawn twice gives the same picture.
TEST(BadgeRenderScenes, TheToastSceneDrawsTheSameTwice)
{
    for (const RenderScene& scene : BadgeRenderScenes::overlayScenes(UIFixtures::standard())) {
        if (scene.id() != QLatin1String("challenges/toast") && scene.id() != QLatin1String("challenges/toast-stack"))
            continue;
        SCOPED_TRACE(scene.id().toStdString());
        const QImage first = scene.render(contextFor(ColorScheme::light), 1);
        const QImage second = scene.render(contextFor(ColorScheme::light), 1);
        EXPECT_EQ(first, second);
    }
}

} // namespace
} // namespace stridelog
