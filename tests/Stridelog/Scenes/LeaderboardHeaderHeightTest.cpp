// The board card's header at the window's smallest size in French: the
// month, the board and the players ("novembre, pointeur · 1842 joueurs")
// stand on a line of their full height, however much the narrow page makes
// the foot under the board wrap.
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/TextFit.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

class BoardHeaderAtTheMinimum : public testing::TestWithParam<const char*> { };

TEST_P(BoardHeaderAtTheMinimum, IsAsTallAsItsLine)
{
    const Locale locale(QString::fromLatin1(GetParam()));
    const RenderContext context
        = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, locale, locale.languageCode());
    const UIFixtures fixtures = UIFixtures::localized(locale, Units::metric);
    bool found = false;
    for (const RenderScene& scene : LeaderboardSurfaces(nullptr).renderScenes(fixtures)) {
        if (scene.id() != QStringLiteral("leaderboard/segment-board-pointer"))
            continue;
        found = true;
        // The whole main window at its minimum, the Challenges page on it.
        const std::unique_ptr<QWidget> hosted = TextFit::hostSmallest(scene, context);
        ASSERT_EQ(hosted->size(), QSize(900, 600));
        QWidget* card = hosted->findChild<QWidget*>(QStringLiteral("boardCard"));
        ASSERT_NE(card, nullptr);
        auto* header = card->findChild<DataCardHeader*>(QStringLiteral("dataCardHeader"));
        ASSERT_NE(header, nullptr);
        ASSERT_TRUE(header->isVisibleTo(hosted.get()));
        EXPECT_GE(header->height(), header->sizeHint().height()) << "the header squeezed to " << header->height() << " px";
        EXPECT_GE(card->height(), card->minimumSizeHint().height());
        QWidget* foot = hosted->findChild<QWidget*>(QStringLiteral("boardFoot"));
        ASSERT_NE(foot, nullptr);
        EXPECT_GE(foot->height(), foot->heightForWidth(foot->width())) << "the foot's wrapped lines all shown";
    }
    EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(Languages, BoardHeaderAtTheMinimum, testing::Values("fr_FR", "de_DE", "en_US"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param).substr(0, 2); });

} // namespace
