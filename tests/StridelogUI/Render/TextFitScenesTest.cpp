// Every window scene of the render harness drawn at the window's minimum
// size, in German and in English: no text reaches past the box it is drawn
// in (a pill's title cut at both ends, a tab pushed off its bar, a
// footnote's last line below its label, an axis label past its chart). The harness's own detector is
// checked first on a button too narrow for its title.
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/TextFit.h"

#include "UITestSupport.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

TEST(TextFit, FindsATitleWiderThanItsButtonAndPassesOneThatFits)
{
    QWidget root;
    root.resize(400, 100);
    auto* narrow = new QPushButton(QStringLiteral("Datenschutzerklärung"), &root);
    narrow->setObjectName(QStringLiteral("narrow"));
    narrow->setGeometry(10, 10, 60, 30);
    auto* wide = new QPushButton(QStringLiteral("OK"), &root);
    wide->setGeometry(100, 10, 120, 30);
    const std::vector<TextFit::Overflow> found = TextFit::overflows(root);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().text, QStringLiteral("Datenschutzerklärung"));
    EXPECT_TRUE(found.front().widget.endsWith(QStringLiteral("#narrow"))) << found.front().widget.toStdString();
    EXPECT_GT(found.front().drawn.width(), found.front().box.width());
}

struct FitRow {
    const char* name;
    const char* group; // scene id prefix
    const char* locale;
    const char* localeName;
};
void PrintTo(const FitRow& row, std::ostream* os) { *os << row.name; }

class SceneTextsFit : public testing::TestWithParam<FitRow> { };

TEST_P(SceneTextsFit, AtTheMinimumWindowSize)
{
    const FitRow& row = GetParam();
    const RenderContext context = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal,
        Locale(QString::fromLatin1(row.locale)), QString::fromLatin1(row.localeName));
    int drawn = 0;
    for (const RenderScene& scene : RenderCatalog::everything(UIFixtures::standard())) {
        if (!scene.id().startsWith(QString::fromLatin1(row.group)) || scene.id().contains(QStringLiteral("pseudo")))
            continue;
        SCOPED_TRACE(scene.id().toStdString());
        const std::unique_ptr<QWidget> hosted = TextFit::hostSmallest(scene, context);
        ++drawn;
        for (const TextFit::Overflow& overflow : TextFit::overflows(*hosted))
            ADD_FAILURE() << TextFit::describe(overflow).toStdString();
    }
    EXPECT_GT(drawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTextsFit,
    testing::Values(FitRow { "windowGerman", "window/", "de_DE", "de" },
        FitRow { "settingsGerman", "settings/", "de_DE", "de" },
        FitRow { "welcomeGerman", "welcome/", "de_DE", "de" },
        FitRow { "windowEnglish", "window/", "en_US", "en" },
        FitRow { "settingsEnglish", "settings/", "en_US", "en" },
        FitRow { "welcomeEnglish", "welcome/", "en_US", "en" }),
    [](const testing::TestParamInfo<FitRow>& info) { return std::string(info.param.name); });

} // namespace
