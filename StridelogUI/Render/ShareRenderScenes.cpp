/*
 * Turns a fixed table of card descriptions into render scenes. Each scene holds a closure with its
 * own description and fixtures; when run with a context, it builds the sheet's state, fills the
 * content's inputs, wraps the content in a frame that adjusts the environment, and puts the frame
 * on a canvas. The scenes share one keyboard provider through a shared pointer, and the order of
 * the table is the order of the scenes.
 */
#include "StridelogUI/Render/ShareRenderScenes.h"

#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Render/RenderCanvases.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Share/ShareSheetContent.h"

namespace stridelog::ShareRenderScenes {

namespace {

// Keyboard counting as the application offers it, for the sheet's Keys
// switch: its texts only, no views.
class SceneKeyboard final : public KeyboardUIProvider {
public:
    std::unique_ptr<QWidget> consentView(const ConsentContext&) override { return nullptr; }
    std::unique_ptr<QWidget> keyboardTab(const KeyboardTabModel&) override { return nullptr; }
    std::unique_ptr<QWidget> settingsPane(const KeyboardSettingsModel&) override { return nullptr; }
    std::unique_ptr<QWidget> keysTile(const KeysTile&) override { return nullptr; }
    std::unique_ptr<QWidget> todayKeysBox(const TodayModel&) override { return nullptr; }
    std::vector<RenderScene> renderScenes(const UIFixtures&) const override { return {}; }
};

// Sets just the four values that vary from row to row. Options, keyboard state, failure, loading
// and pseudo keep the defaults of Spec until specs() changes them.
Spec spec(const char* id, ShareCardType type, ShareCardFormat format, CardAppearance appearance)
{
    Spec s;
    s.id = QLatin1String(id);
    s.type = std::move(type);
    s.format = format;
    s.appearance = appearance;
    return s;
}

} // namespace

const std::vector<Spec>& specs()
{
    static const std::vector<Spec> list = [] {
        using T = ShareCardType;
        using F = ShareCardFormat;
        using A = CardAppearance;
        std::vector<Spec> l {
            spec("today-square-dark", T::today(), F::square, A::dark),
            spec("today-square-light", T::today(), F::square, A::light),
            spec("week-story-dark", T::week(), F::story, A::dark),
            spec("lifetime-square-light", T::lifetime(), F::square, A::light),
            spec("lifetime-story-light", T::lifetime(), F::story, A::light),
            spec("include-off-light", T::today(), F::square, A::light),
            spec("keys-unavailable", T::today(), F::square, A::dark),
            spec("error-save", T::today(), F::square, A::dark),
            spec("loading", T::today(), F::square, A::dark),
            spec("pseudo", T::today(), F::square, A::dark),
        };
        // These indexes count rows of the list above from 0, so l[5] is "include-off-light" and
        // l[9] is "pseudo". A row inserted or moved above them shifts the settings onto the wrong
        // scene unless the indexes follow.
        l[5].options = { false, false, false };
        l[6].keyboard = KeyboardPermissionState::off();
        l[7].failure = ShareFailure::saveFailed;
        l[8].loading = true;
        l[9].pseudo = true;
        return l;
    }();
    return list;
}

std::vector<RenderScene> all(const UIFixtures& fixtures)
{
    std::vector<RenderScene> scenes;
    const auto keyboard = std::make_shared<SceneKeyboard>();
    for (const Spec& s : specs()) {
        // The closure below captures this copy by value, so it can run after all() has returned
        // and the caller's fixtures are gone.
        const UIFixtures f = fixtures;
        scenes.emplace_back(QStringLiteral("share/") + s.id, RenderCatalog::Sizes::shareSheet, std::set<RenderFlag> {},
            [s, f, keyboard](const RenderContext& context) -> QWidget* {
                // The content's constructor needs the state, so the state starts without a parent.
                // The setParent call below then hands it to the content, which deletes it.
                auto* state = new ShareSheetState(s.type, s.format, s.appearance, s.options,
                    ShareSheetState::defaultChallengeOptions(), s.failure);
                ShareSheetContent::Inputs inputs;
                // The loading scene leaves the data as Inputs creates it; the other inputs are
                // still filled.
                if (!s.loading)
                    inputs.data = f.share.data;
                inputs.keyboard = s.keyboard;
                inputs.units = f.units;
                inputs.calendar = context.calendar;
                inputs.locale = context.locale;
                auto* content = new ShareSheetContent(state, std::move(inputs));
                state->setParent(content);
                const bool pseudo = s.pseudo;
                auto* framed = new EnvironmentFrame(content, [keyboard, pseudo](ViewEnvironment& environment) {
                    environment.keyboardUI = keyboard;
                    // The pseudo localizer is made from the one already in the environment, so it
                    // builds on the language the scene was given.
                    if (pseudo)
                        environment.localizer = Localizer::pseudo(environment.localizer);
                });
                framed->setObjectName(QStringLiteral("shareSceneFrame"));
                return new SheetCanvas(RenderCatalog::Sizes::shareSheet.widthValue(), std::nullopt, framed);
            });
    }
    return scenes;
}

} // namespace stridelog::ShareRenderScenes
