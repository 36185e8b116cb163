// The application's own window scenes that the interface module's catalogue
// lacks (the tour's last page with this edition's footnote about updates,
// the Settings page's Keyboard pane, every Settings pane with the Keyboard tab
// in the tab bar, as the program has it) at the window's minimum, in German
// and English: no text reaches past its box, and the tab bar shows every tab.
#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "Stridelog/Updates/UpdateRenderScenes.h"
#include "StridelogUI/Controls/StageTabBar.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/SettingsRenderScenes.h"
#include "StridelogUI/Render/TextFit.h"
#include "TestSupport/TextFitChecks.h"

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
    // The Settings window's panes with the Keyboard tab: seven tabs in the
    // bar at the window's minimum width.
    const std::shared_ptr<KeyboardUIProvider> keyboard
        = std::make_shared<KeyboardSurfaces>([](const KeyboardAlert&) { return 0; });
    for (const RenderScene& scene : SettingsRenderScenes::all(fixtures)) {
        if (scene.size() != RenderCatalog::Sizes::window || scene.id().contains(QStringLiteral("pseudo")))
            continue;
        scenes.emplace_back(scene.id() + QStringLiteral("+keyboard"), scene.size(), scene.flags(),
            [scene, keyboard](const RenderContext& context) {
                return KeyboardSurfaces::withProvider(scene.make(context), keyboard);
            });
    }
    int drawn = 0;
    for (const RenderScene& scene : scenes) {
        const bool tour = scene.id().startsWith(QLatin1String("updates/welcome-choices"));
        if (!tour && !scene.id().startsWith(QLatin1String("settings/")))
            continue;
        SCOPED_TRACE(scene.id().toStdString());
        const std::unique_ptr<QWidget> hosted = stridelog::test::hostSmallestFailingOverflows(scene, context);
        ++drawn;
        // Every tab of a tab bar lies inside what the window shows of it.
        for (const QWidget* widget : hosted->findChildren<QWidget*>(QStringLiteral("stageTabBar"))) {
            const auto* bar = dynamic_cast<const StageTabBarBase*>(widget);
            if (!bar || !bar->isVisibleTo(hosted.get()))
                continue;
            // The part of the bar inside every widget around it.
            QRect shown = bar->rect();
            for (const QWidget* around = bar->parentWidget(); around; around = around->parentWidget()) {
                shown &= QRect(bar->mapFrom(around, QPoint(0, 0)), around->size());
                if (around == hosted.get())
                    break;
            }
            const std::vector<double> widths = StageTabBarBase::tabWidths(bar->tabs(), bar->selectedIndex(), bar->width());
            double end = StageTabBarBase::padding;
            for (double w : widths)
                end += w + StageTabBarBase::spacing;
            end += StageTabBarBase::padding - StageTabBarBase::spacing;
            EXPECT_LE(end, shown.right() + 1.5) << "the last tab reaches past the bar's shown part: "
                                               << bar->tabs().back().title.toStdString();
        }
        if (tour) {
            // The footnote is there, whole.
            const QWidget* footnote = hosted->findChild<QWidget*>(QStringLiteral("welcomeUpdatesFootnote"));
            ASSERT_NE(footnote, nullptr);
            EXPECT_TRUE(footnote->isVisibleTo(hosted.get()));
            EXPECT_GE(footnote->height(), footnote->heightForWidth(footnote->width()));
        }
    }
    EXPECT_GE(drawn, 15);
}

INSTANTIATE_TEST_SUITE_P(Languages, AppSceneTextsFit, testing::Values("de_DE", "en_US"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param).substr(0, 2); });

} // namespace
