/*
 * Builds the settings scenes by pairing a pane with a model and a live state. all() makes the
 * models up front and shares them between scenes, while windowScene() stores a builder that
 * creates a page and its live state when the scene is drawn. paneView() puts the pane in its
 * canvas, and wrap() sets the release notes and, for one scene, pseudo-localized text around the
 * window. extras() adds scenes that make their own model or read the shipped notes.
 */
#include "StridelogUI/Render/SettingsRenderScenes.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogUI/Render/RenderCanvases.h"
#include "StridelogUI/Render/SettingsFixtures.h"
#include "StridelogUI/Render/WindowRenderScenes.h"
#include "StridelogUI/Settings/AboutPane.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "StridelogUI/Settings/SettingsView.h"
#include "StridelogUI/Settings/WhatsNewView.h"

#include "StridelogFeatures/Texts/ReleaseNotes.h"

#include <QFileInfo>
#include <QVBoxLayout>

namespace stridelog {

namespace SettingsRenderScenes {

namespace {

// Picks the recording actions of a model: standard, a login item waiting for approval, or
// diagnostics not available.
enum class Actions { standard, approval, unavailable };
enum class Live { typical, paused, noDisplays };

// What sets one scene's model apart from another's. Empty records mean a model that knows no
// displays, and invalid maps a display's key to a diagonal that was refused.
struct ModelRow {
    Actions actions;
    std::vector<DisplayRecord> records;
    SettingsModel::InvalidDiagonals invalid;
};

std::unique_ptr<LiveState> makeLive(Live which, const UIFixtures& fixtures)
{
    switch (which) {
    case Live::typical:
        return fixtures.liveState(fixtures.live.typical, PausePlan::notPaused(), MenuBarChoice::distance);
    case Live::paused:
        // The pause starts from the fixtures' time, uptime and calendar, not the system's, so its
        // end does not depend on when the scene is drawn.
        return fixtures.liveState(fixtures.live.paused,
            PauseSchedule::start(PauseChoice::untilTomorrow, fixtures.now, fixtures.uptime, fixtures.calendar),
            MenuBarChoice::distance);
    case Live::noDisplays: {
        // A copy, so clearing the displays leaves the fixtures' own snapshot as it was.
        LiveSnapshot snapshot = fixtures.live.empty;
        snapshot.displays.clear();
        return fixtures.liveState(snapshot, PausePlan::notPaused(), MenuBarChoice::distance);
    }
    }
    // Reached just for a value outside the enum, since each case above returns.
    return nullptr;
}

// With an owner, the model is deleted along with it. With a null owner, the caller has to take the
// model over, as sharedModel() does.
SettingsModel* makeModel(const ModelRow& row, const UIFixtures& fixtures, QObject* owner)
{
    std::shared_ptr<RecordingSettingsActions> actions;
    switch (row.actions) {
    case Actions::standard:
        actions = fixtureActions();
        break;
    case Actions::approval:
        actions = fixtureActions(LoginItemStatus::requiresApproval);
        break;
    case Actions::unavailable:
        actions = fixtureActions(LoginItemStatus::notRegistered, false);
        break;
    }
    auto* model = new SettingsModel(std::make_shared<FixedSettingsStore>(), actions, row.records,
        fixtures.settings.keyboardCountsSince, row.invalid);
    model->setParent(owner);
    return model;
}

// Every scene carries the fixture release notes; the pseudo scene also runs
// every text through the pseudo-localizer.
QWidget* wrap(QWidget* view, bool pseudo)
{
    auto* frame = new EnvironmentFrame(view, [pseudo](ViewEnvironment& environment) {
        // Set on the environment instead of passed to a pane, so whatever is drawn inside the
        // frame reads the same notes.
        environment.releaseNotes = SettingsFixtures::releaseNotes();
        // The pseudo-localizer wraps the localizer already there, so it starts from the texts of
        // the language being drawn.
        if (pseudo)
            environment.localizer = Localizer::pseudo(environment.localizer);
    });
    frame->setObjectName(QStringLiteral("settingsScene"));
    return frame;
}

// Keeps a model shared by the scenes alive for as long as a view of one
// of them is.
class SharedModel final : public QObject {
public:
    // As a child of the page it goes when the page goes, and lets go of its share of the model
    // then.
    SharedModel(std::shared_ptr<SettingsModel> model, QObject* owner)
        : QObject(owner)
        , model(std::move(model))
    {
    }
    std::shared_ptr<SettingsModel> model;
};

std::shared_ptr<SettingsModel> sharedModel(const ModelRow& row, const UIFixtures& fixtures)
{
    // No QObject parent here: the shared pointer deletes the model, and a parent would delete it a
    // second time.
    return std::shared_ptr<SettingsModel>(makeModel(row, fixtures, nullptr));
}

// The window with the pane as its page; the page owns its live state and
// shares the scene's model (one object per model row).
RenderScene windowScene(const char* id, SettingsPane pane, std::shared_ptr<SettingsModel> model, Live live, bool pseudo,
    const UIFixtures& fixtures)
{
    // The builders run after this function has returned, so they capture the model pointer and the
    // fixtures by value. A captured reference would dangle by then.
    return WindowRenderScenes::pageScene(QString::fromLatin1(id), Destination::settings(), pane, fixtures,
        RenderCatalog::Sizes::window, [pseudo](QWidget* window, const RenderContext&) { return wrap(window, pseudo); },
        [pane, model, live, fixtures](const Destination&) -> QWidget* {
            // Each call makes a new page with its own live state, so drawing a scene in several
            // variants does not pass live state from one picture to the next.
            auto* holder = new QWidget;
            auto* layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            // Ownership moves from the unique pointer to the holder, which deletes the state with
            // its other children.
            LiveState* state = makeLive(live, fixtures).release();
            state->setParent(holder);
            // Not a leak: the holder owns this object, and it keeps the model alive even after the
            // scene that captured it is gone.
            new SharedModel(model, holder);
            layout->addWidget(paneView(pane, *model, *state));
            return holder;
        });
}

} // namespace

std::shared_ptr<RecordingSettingsActions> fixtureActions(LoginItemStatus loginStatus, bool diagnosticsAvailable)
{
    // The empty list means the actions report no displays of their own; the records a scene shows
    // come from its ModelRow.
    return std::make_shared<RecordingSettingsActions>(loginStatus, DiagnosticsConsent::shippedDefaults(),
        diagnosticsAvailable, std::vector<DisplayRecord> {}, AppVersion { QStringLiteral("1.0"), QStringLiteral("100") },
        std::nullopt, QUrl::fromLocalFile(QStringLiteral("/Acknowledgements.html")));
}

// The view keeps pointers to the model and the live state, so both must outlive it. The window
// scenes see to that by hanging them on the page that holds the view.
QWidget* paneView(SettingsPane pane, SettingsModel& model, LiveState& live)
{
    SettingsPaneInputs inputs;
    inputs.model = &model;
    inputs.live = &live;
    inputs.feedback = FeedbackAvailability::unconfigured;
    SettingsModel* settings = &model;
    // The canvas gets a function that makes the pane instead of a finished pane. The inputs are
    // captured by value, as the local struct is gone once this returns.
    auto* canvas = new SettingsCanvas(pane, std::nullopt, std::nullopt, [pane, inputs]() -> QWidget* {
        return makeSettingsPane(pane, inputs, ViewEnvironment::standard());
    });
    if (pane == SettingsPane::about) {
        // The version line follows the canvas's language.
        canvas->setSubline([settings](const Localizer& localizer) { return AboutPane::versionText(*settings, localizer); });
    }
    return canvas;
}

std::vector<RenderScene> all(const UIFixtures& fixtures)
{
    const SettingsFixtures& f = fixtures.settings;
    // Each model row is one object, shared by the scenes that show it.
    const auto a = sharedModel({ Actions::standard, {}, {} }, fixtures);
    const auto b = sharedModel({ Actions::approval, {}, {} }, fixtures);
    const auto c = sharedModel({ Actions::unavailable, {}, {} }, fixtures);
    const auto d = sharedModel({ Actions::standard, { f.studio, f.builtIn }, {} }, fixtures);
    const auto e = sharedModel({ Actions::standard, { f.studio, f.builtInCorrected }, {} }, fixtures);
    const auto fRow = sharedModel({ Actions::standard, { f.studio, f.builtInCorrected, f.lastSeen }, {} }, fixtures);
    // The same row as a but an object of its own, for the scene without displays. That scene also
    // needs Live::noDisplays, because displays can come from the live state as well as from the
    // records.
    const auto g = sharedModel({ Actions::standard, {}, {} }, fixtures);
    // The built-in display carries a refused diagonal of 0.0 here, while its record stays as
    // detected.
    const auto h = sharedModel({ Actions::standard, { f.studio, f.builtIn }, { { f.builtIn.key, 0.0 } } }, fixtures);
    using P = SettingsPane;
    // The order here is the order the scenes are returned in. With What's New added below, there
    // are 14; the header states that number.
    std::vector<RenderScene> scenes {
        windowScene("settings/general", P::general, a, Live::typical, false, fixtures),
        windowScene("settings/general-approval", P::general, b, Live::typical, false, fixtures),
        windowScene("settings/general-pseudo", P::general, a, Live::typical, true, fixtures),
        windowScene("settings/displays-detected", P::displays, d, Live::typical, false, fixtures),
        windowScene("settings/displays-corrected", P::displays, e, Live::typical, false, fixtures),
        windowScene("settings/displays-disconnected", P::displays, fRow, Live::typical, false, fixtures),
        windowScene("settings/displays-empty", P::displays, g, Live::noDisplays, false, fixtures),
        windowScene("settings/displays-invalid", P::displays, h, Live::typical, false, fixtures),
        windowScene("settings/privacy", P::privacy, a, Live::typical, false, fixtures),
        windowScene("settings/privacy-paused", P::privacy, a, Live::paused, false, fixtures),
        windowScene("settings/privacy-unavailable", P::privacy, c, Live::typical, false, fixtures),
        windowScene("settings/updates", P::updates, a, Live::typical, false, fixtures),
        windowScene("settings/about", P::about, a, Live::typical, false, fixtures),
    };
    // The fixtures' one entry, whatever the program ships.
    scenes.emplace_back(QStringLiteral("settings/whats-new"), RenderCatalog::Sizes::whatsNew, std::set<RenderFlag> {},
        [](const RenderContext&) -> QWidget* {
            return new WhatsNewView(SettingsFixtures::releaseNotes().entries.first(), [] { });
        });
    return scenes;
}

std::vector<RenderScene> extras(const UIFixtures& fixtures)
{
    std::vector<RenderScene> scenes;
    // A plain row instead of a shared model: the builder below makes a new model for each drawing,
    // so opening the acknowledgements does not touch the models used by all().
    const ModelRow a { Actions::standard, {}, {} };
    // About after Open on acknowledgements that are not where the program
    // installs them: the note under their row, with the file's place.
    scenes.emplace_back(QStringLiteral("settings/about-acknowledgements-missing"), RenderSize::width(700, 400, 1600),
        std::set<RenderFlag> {}, [a, fixtures](const RenderContext&) -> QWidget* {
            auto* holder = new QWidget;
            auto* layout = new QVBoxLayout(holder);
            layout->setContentsMargins(24, 24, 24, 24);
            SettingsModel* settings = makeModel(a, fixtures, holder);
            auto* pane = new AboutPane(*settings, std::nullopt);
            // Called before the view is drawn, so that the note is already there in the picture.
            pane->openAcknowledgements();
            layout->addWidget(pane);
            return wrap(holder, false);
        });
    // The notes the program ships for the scene's language (beside the
    // English file as "whats-new.<language>.json"), newest first, so every
    // language's notes are looked at as a user reads them.
    scenes.emplace_back(QStringLiteral("settings/whats-new-shipped"), RenderCatalog::Sizes::whatsNew,
        std::set<RenderFlag> {}, [](const RenderContext& context) -> QWidget* {
            // For the language code "de" this gives ":/stridelog/whats-new.de.json". The ":/"
            // prefix names a file in the program's Qt resources, not on disk.
            const QString translated
                = QStringLiteral(":/stridelog/whats-new.%1.json").arg(context.locale.languageCode());
            const QString english = QStringLiteral(":/stridelog/whats-new.json");
            const ReleaseNotes shipped = ReleaseNotes::load(QFileInfo::exists(translated) ? translated : english);
            // first() below needs a list that is not empty, so when the loaded notes have no
            // entries the fixtures' notes stand in.
            const QList<ReleaseNotes::Entry> newest = shipped.entries.isEmpty()
                ? SettingsFixtures::releaseNotes().newestFirst()
                : shipped.newestFirst();
            return new WhatsNewView(newest.first(), [] { });
        });
    return scenes;
}

} // namespace SettingsRenderScenes

} // namespace stridelog
