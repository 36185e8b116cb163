/*
 * Builds the texts of the keyboard part of the tour and the render scenes that show them. The
 * texts are copied from the string tables around two fixed example counts, and the scenes draw
 * their pages with those same texts. Each scene is wrapped so that its content is made inside the
 * keyboard provider.
 */
#include "Stridelog/Welcome/WelcomeKeyboardStrings.h"

#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Welcome/WelcomeRenderScenes.h"
#include "StridelogUI/Welcome/WelcomeTimeline.h"

namespace stridelog::WelcomeKeyboardStrings {

WelcomeKeyboardBeat beat()
{
    namespace O = UIStrings::Onboarding;
    namespace K = UIStrings::Keyboard;
    // Static storage lets the summary function below use both counts without capturing them, after
    // this call has returned.
    static constexpr int64_t keys = WelcomeTimeline::Keys::exampleKeys;
    static constexpr int64_t pages = WelcomeTimeline::Keys::exampleTypedPages;
    WelcomeKeyboardBeat beat;
    beat.title = O::welcome5Title.copyText();
    beat.lede = O::welcome5Lede.copyText();
    beat.unit = K::keysNoun.copyText({}, keys);
    beat.typedPages = K::typedPagesApprox.copyText({}, pages);
    // The spoken summary is built when asked for, with the caller's localizer: the two counted
    // phrases are localized first and then placed into the outer sentence.
    beat.summary = [](const Localizer& localizer) {
        const QString presses = localizer(K::keyPressesSpoken, {}, keys);
        const QString typed = localizer(K::typedPagesSpoken, {}, pages);
        return localizer(O::welcome5A11y, { presses, typed });
    };
    beat.turnOn = K::consentTurnOn.copyText();
    beat.turnOnHelp = K::consentTurnOnHelp.copyText();
    beat.notNowHelp = K::consentNotNowHelp.copyText();
    beat.footnote = K::consentFootnote.copyText();
    beat.consentTitle = K::consentTitle.copyText();
    return beat;
}

std::vector<RenderScene> scenes(const UIFixtures& fixtures, std::shared_ptr<KeyboardUIProvider> provider)
{
    const WelcomeKeyboardBeat keyboardBeat = beat();
    std::vector<RenderScene> list;
    const auto add = [&](const QString& id, WelcomePage page, double progress) {
        const RenderScene scene = WelcomeRenderScenes::scene(id, page, progress, keyboardBeat, fixtures);
        // The wrapper keeps the scene's id, size and flags and replaces only how it is made. It
        // captures the scene and the provider by value, since it runs after this function's locals
        // are gone.
        list.emplace_back(scene.id(), scene.size(), scene.flags(), [scene, provider](const RenderContext& context) {
            return KeyboardSurfaces::withProvider(scene.make(context), provider);
        });
    };
    for (double progress : WelcomeRenderScenes::progressSteps())
        add(QStringLiteral("welcome/step5") + WelcomeRenderScenes::progressSuffix(progress), WelcomePage::keys, progress);
    add(QStringLiteral("welcome/consent"), WelcomePage::consent, 1);
    return list;
}

} // namespace stridelog::WelcomeKeyboardStrings
