// The scenes whose texts ran past their boxes at the window's minimum in the
// languages with the longest lines (the leaderboard's wait card, open and
// closed board, settings pane and leave alert, the month card's facts and
// its odometer's unit in every state, the badges' year strip, the keys
// tile's link, the key-input guide's drag row and its steps beside the
// restart hint, whose Japanese second line ran below the carousel): drawn
// at the smallest size in French, Romanian, German and Japanese, no text
// reaches past its box.
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "Stridelog/Keyboard/InputMonitoringGuide.h"
#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/TextFit.h"
#include "TestSupport/TextFitChecks.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <gtest/gtest.h>

#include <set>

using namespace stridelog;

namespace {

class LongLanguagesFit : public testing::TestWithParam<const char*> { };

TEST_P(LongLanguagesFit, AtTheMinimumWindowSize)
{
    const Locale locale(QString::fromLatin1(GetParam()));
    const RenderContext context
        = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, locale, locale.languageCode());
    const UIFixtures fixtures = UIFixtures::localized(locale, Units::metric);
    std::vector<RenderScene> scenes = KeyboardSurfaces().renderScenes(fixtures);
    for (RenderScene& scene : LeaderboardSurfaces(nullptr).renderScenes(fixtures))
        scenes.push_back(std::move(scene));
    for (RenderScene& scene : ChallengesSurfaces(std::nullopt).renderScenes(fixtures))
        scenes.push_back(std::move(scene));
    for (RenderScene& scene : InputMonitoringGuide::renderScenes())
        scenes.push_back(std::move(scene));
    const std::set<QString> wanted { QStringLiteral("leaderboard/segment-under100"), QStringLiteral("leaderboard/segment-closed"),
        QStringLiteral("leaderboard/segment-board-pointer"),
        QStringLiteral("leaderboard/settings-not-joined"), QStringLiteral("leaderboard/leave-alert"),
        QStringLiteral("challenges/month"), QStringLiteral("challenges/month-done"),
        QStringLiteral("challenges/month-partial"), QStringLiteral("challenges/month-preview"),
        QStringLiteral("challenges/month-february"), QStringLiteral("challenges/month-keysoff"),
        QStringLiteral("challenges/month-encore"), QStringLiteral("challenges/badges"),
        QStringLiteral("keyboard/keys-tile-variants"), QStringLiteral("guide/manual-add"),
        QStringLiteral("guide/carousel"), QStringLiteral("guide/restart-hint") };
    std::set<QString> drawn;
    for (const RenderScene& scene : scenes) {
        if (!wanted.count(scene.id()))
            continue;
        SCOPED_TRACE(scene.id().toStdString());
        const std::unique_ptr<QWidget> hosted = stridelog::test::hostSmallestFailingOverflows(scene, context);
        drawn.insert(scene.id());
    }
    EXPECT_EQ(drawn, wanted);
}

INSTANTIATE_TEST_SUITE_P(Languages, LongLanguagesFit, testing::Values("fr_FR", "ro_RO", "de_DE", "ja_JP"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param).substr(0, 2); });

} // namespace
