// The share sheet's render scenes: ten of them, all "share/…", each drawn
// 820 wide from the fixtures, the loading one without a card, the failed
// save with its row, keys unavailable without the Keys switch.
#include "StridelogUI/Render/ShareRenderScenes.h"

#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Share/SharePreview.h"
#include "StridelogUI/Share/ShareSheetContent.h"
#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace stridelog;

namespace sharescenes {

// The result refers into the given vector, so the caller must keep that vector in a variable; a
// temporary would leave the reference dangling. An unknown id throws, which fails the test with a
// clear cause.
const RenderScene& scene(const std::vector<RenderScene>& scenes, const QString& id)
{
    for (const RenderScene& s : scenes)
        if (s.id() == id)
            return s;
    throw std::runtime_error("no scene");
}

TEST(ShareRenderScenesTest, TenUniqueSharesInTheCatalogue)
{
    const auto scenes = ShareRenderScenes::all(UIFixtures::standard());
    ASSERT_EQ(scenes.size(), 10u);
    // A set drops repeats, so ten entries again at the end prove the ids unique.
    std::set<QString> ids;
    for (const RenderScene& s : scenes) {
        EXPECT_TRUE(s.id().startsWith(QStringLiteral("share/"))) << s.id().toStdString();
        ids.insert(s.id());
    }
    EXPECT_EQ(ids.size(), 10u);
    // Counts catalogue entries with one of the ten ids: a scene left out lowers the sum and one
    // added twice raises it.
    int inCatalogue = 0;
    for (const RenderScene& s : RenderCatalog::all(UIFixtures::standard()))
        inCatalogue += ids.count(s.id()) ? 1 : 0;
    EXPECT_EQ(inCatalogue, 10);
}

// The id goes without its "share/" prefix, which the test adds; the flags are what the hosted
// sheet must show.
struct SceneRow {
    const char* id;
    bool placeholder;
    bool failure;
    bool keys;
};

class ShareScene : public testing::TestWithParam<SceneRow> { };

TEST_P(ShareScene, DrawsWhatItsSpecAsks)
{
    const auto scenes = ShareRenderScenes::all(UIFixtures::standard());
    const RenderScene& s = scene(scenes, QStringLiteral("share/") + QLatin1String(GetParam().id));
    RenderContext context;
    const QImage image = s.render(context, 1);
    EXPECT_EQ(image.width(), 820);
    EXPECT_GE(image.height(), 200);
    EXPECT_LE(image.height(), 640);
    // Pixels can't tell which parts are present, so the same scene is also built as widgets and
    // asked.
    auto hosted = s.hostView(context, 820, std::nullopt);
    auto* content = uitest::findWidget<ShareSheetContent>(hosted.get());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->preview()->showsPlaceholder(), GetParam().placeholder);
    // isHidden() reads the row's own flag and doesn't depend on its window being on screen.
    EXPECT_EQ(!content->failureRow()->isHidden(), GetParam().failure);
    EXPECT_EQ(content->includeTitles().contains(QStringLiteral("Keys")), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Specs, ShareScene,
    testing::Values(SceneRow { "today-square-dark", false, false, true }, SceneRow { "loading", true, false, true },
        SceneRow { "error-save", false, true, true }, SceneRow { "keys-unavailable", false, false, false }),
    [](const testing::TestParamInfo<SceneRow>& info) {
        // Test names may not contain dashes: "error-save" becomes "error_save".
        std::string name = info.param.id;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace sharescenes
