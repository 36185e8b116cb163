// The application's own window scenes that the interface module's catalogue
// lacks (the tour's last page with this edition's footnote about updates,
// the Settings page's Keyboard pane) at the window's minimum, in German and
// English: no text reaches past its box.
#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "Stridelog/Updates/UpdateRenderScenes.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/TextFit.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

class AppSceneTextsFit : public testing::TestWithParam<const char*> { };

TEST_P(AppSceneTextsFit, AtTheMinimumWindowSize)
{
    const Locale locale(QString::fromLatin1(GetParam()));
    const RenderContext context
        = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, locale, locale.languageCode());
    const UIFixtures fixtures = UIFixtures::standard();
    std::vector<RenderScene> scenes = KeyboardSurfaces().renderScenes(fixtures);
    for (RenderScene& scene : UpdateRenderScenes::all(fixtures))
        scenes.push_back(std::move(scene));
    int drawn = 0;
    for (const RenderScene& scene : scenes) {
        const bool tour = scene.id() == QLatin1String("updates/welcome-choices");
        if (!tour && !scene.id().startsWith(QLatin1String("settings/keyboard-")))
            continue;
        SCOPED_TRACE(scene.id().toStdString());
        const std::unique_ptr<QWidget> hosted = TextFit::hostSmallest(scene, context);
        ++drawn;
        for (const TextFit::Overflow& overflow : TextFit::overflows(*hosted))
            ADD_FAILURE() << TextFit::describe(overflow).toStdString();
        if (tour) {
            // The footnote is there, whole.
            const QWidget* footnote = hosted->findChild<QWidget*>(QStringLiteral("welcomeUpdatesFootnote"));
            ASSERT_NE(footnote, nullptr);
            EXPECT_TRUE(footnote->isVisibleTo(hosted.get()));
            EXPECT_GE(footnote->height(), footnote->heightForWidth(footnote->width()));
        }
    }
    EXPECT_GE(drawn, 5);
}

INSTANTIATE_TEST_SUITE_P(Languages, AppSceneTextsFit, testing::Values("de_DE", "en_US"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param).substr(0, 2); });

} // namespace
