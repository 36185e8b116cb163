/*
 * Builds the Settings page: it works out which panes the providers allow, gives them texts,
 * symbols and content, and puts them in a tabbed pane. SettingsView reads and writes the selection
 * through its binding; select() and refresh() both end in paneDidChange(), which invalidates the
 * model when the pane differs from the one last shown. Tab titles are fixed at building, so a
 * changed settings fingerprint rebuilds the tabs, while headlines and sublines are looked up at
 * each call. KeyboardPaneHost passes live key counts to the provider's pane, and SettingsCanvas
 * reuses the tabs with a constant selection.
 */
#include "StridelogUI/Settings/SettingsView.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Providers/KeyboardPaneModel.h"
#include "StridelogUI/Settings/AboutPane.h"
#include "StridelogUI/Settings/DisplaysPane.h"
#include "StridelogUI/Settings/GeneralPane.h"
#include "StridelogUI/Settings/PrivacyPane.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "StridelogUI/Settings/UpdatesPane.h"

#include <QVBoxLayout>

#include <optional>

namespace stridelog {

namespace {

namespace S = UIStrings::Settings;

QString resolveText(const Localizer& localizer, const CopyText& text)
{
    return localizer.resolve(text);
}

// A provider alone is not enough: it must also be available now, so the answer can change during
// the provider's life. Null counts as not shown.
bool leaderboardShown(const LeaderboardUIProvider* leaderboard)
{
    return leaderboard && leaderboard->isAvailable();
}

// The keyboard provider's pane, given a new model whenever what it is shown
// with changes (the permission state, the stored key presses, the first day
// with counts); the same values change nothing. The pane stays the same
// widget, so a question it asks after turning counting off, or its consent
// sheet, outlives the state change that the answer brings.
class KeyboardPaneHost final : public EnvironmentWidget {
public:
    explicit KeyboardPaneHost(const SettingsPaneInputs& inputs)
        : inputs_(inputs)
        , layout_(new QVBoxLayout(this))
    {
        setObjectName(QStringLiteral("keyboardPaneHost"));
        layout_->setContentsMargins(0, 0, 0, 0);
        const auto check = [this] { refresh(); };
        // Only one source is followed, the feed before the live state; refresh() reads its
        // snapshot with the same preference, so the signal and the data come from the same object.
        if (inputs_.feed)
            QObject::connect(inputs_.feed, &WindowLiveFeed::snapshotChanged, this, check);
        else if (inputs_.live)
            QObject::connect(inputs_.live, &LiveState::snapshotChanged, this, check);
        // The first day with counts comes from the model and not from the snapshot, so it needs a
        // signal of its own.
        QObject::connect(inputs_.model, &SettingsModel::keyboardCountsSinceChanged, this, check);
        refresh();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // A pane without height-for-width gets the layout's preferred height, whatever the width.
        return layout_->hasHeightForWidth() ? layout_->heightForWidth(width) : layout_->sizeHint().height();
    }

protected:
    void environmentChanged() override
    {
        // A changed fingerprint can leave all the values in Shown as they were. Clearing shown_
        // gets refresh() past its comparison, so the pane is still given a model or replaced.
        if (settingsFingerprint(environment()) != builtFor_) {
            builtFor_ = settingsFingerprint(environment());
            shown_.reset();
            refresh();
        }
        EnvironmentWidget::environmentChanged();
    }

private:
    // The values the pane was last given. For example, { off, nullopt, nullopt } before the first
    // snapshot differs from { off, 1200, nullopt } after it, so the pane gets a new model; a later
    // snapshot with the same three values is ignored.
    struct Shown {
        KeyboardPermissionState state;
        std::optional<int64_t> stored;
        std::optional<DayKey> since;
        bool operator==(const Shown&) const = default;
    };

    // Brings the pane up to date in one of two ways: a pane that takes models, made by the current
    // provider, is handed a new one in place; otherwise the provider makes a new widget and the
    // old one is removed. Without a provider nothing is touched.
    void refresh()
    {
        const std::shared_ptr<KeyboardUIProvider>& provider = environment().keyboardUI;
        if (!provider)
            return;
        const std::optional<LiveSnapshot>& snapshot
            = inputs_.feed ? inputs_.feed->snapshot() : inputs_.live->snapshot();
        // The keyboard state of the snapshot shown; off before the first.
        const KeyboardPermissionState state = snapshot ? snapshot->keyboard : KeyboardPermissionState::off();
        const Shown now { state,
            snapshot ? snapshot->lifetime.keyPresses : std::nullopt, inputs_.model->keyboardCountsSince() };
        if (shown_ && *shown_ == now)
            return;
        // Recorded before the pane is touched, so a nested call with the same values stops at the
        // comparison above.
        shown_ = now;
        KeyboardSettingsModel model { now.state, now.stored, now.since, false,
            inputs_.model->actions().keyboardActions() };
        // builtBy_ is weak, so a provider that has been destroyed locks to null and cannot match
        // the current one, as a bare address could if it were used again. The cast of an empty
        // current_ also gives null and leads to building.
        if (auto* pane = dynamic_cast<KeyboardPaneModel*>(current_.data()); pane && builtBy_.lock() == provider) {
            pane->setModel(std::move(model));
            updateGeometry();
            return;
        }
        builtBy_ = provider;
        std::unique_ptr<QWidget> pane = provider->settingsPane(model);
        if (current_) {
            current_->hide();
            layout_->removeWidget(current_);
            // Deleted from the event loop and not here, so code of the old pane that is still
            // running can finish first.
            current_->deleteLater();
        }
        // The layout gives the widget this host as its parent, which then owns it. A provider may
        // return no pane; current_ is then null and the host stays empty.
        current_ = pane.release();
        if (current_) {
            layout_->addWidget(current_);
            current_->show();
        }
        updateGeometry();
    }

    SettingsPaneInputs inputs_;
    QVBoxLayout* layout_;
    std::optional<Shown> shown_;
    QPointer<QWidget> current_;
    // The provider that made the pane on show (another one makes a new one).
    std::weak_ptr<KeyboardUIProvider> builtBy_;
    QString builtFor_;
};

} // namespace

namespace {

// The three lines a pane's stage and tab show.
enum class PaneLine { tab, headline, subline };

// The keyboard and leaderboard panes' lines come from their providers (no
// provider: empty); nullopt for the panes whose lines are the settings' own.
std::optional<QString> providedLine(SettingsPane pane, PaneLine line, const Localizer& t,
    const KeyboardUIProvider* keyboard, const LeaderboardUIProvider* leaderboard)
{
    // One row of the table below: the same line under each provider's own kind of key.
    struct Keys {
        KeyboardString::Case keyboard;
        LeaderboardString leaderboard;
    };
    // Indexed by PaneLine, so the rows must keep the order of its enumerators: PaneLine::headline
    // is 1 and picks the settingsHeadline row. A new line needs a row at the same position.
    static constexpr Keys keys[] = {
        { KeyboardString::Case::settingsTab, LeaderboardString::settingsTab },
        { KeyboardString::Case::settingsHeadline, LeaderboardString::settingsHeadline },
        { KeyboardString::Case::settingsSubline, LeaderboardString::settingsSubline },
    };
    const Keys& key = keys[static_cast<int>(line)];
    if (pane == SettingsPane::keyboard)
        return keyboard ? resolveText(t, keyboard->text(KeyboardString::of(key.keyboard))) : QString();
    if (pane == SettingsPane::leaderboard)
        return leaderboard ? resolveText(t, leaderboard->text(key.leaderboard)) : QString();
    // nullopt and an empty string mean different things to the callers: nullopt sends them on to
    // their own switch, while an empty string from a missing provider is the final answer.
    return std::nullopt;
}

} // namespace

namespace SettingsPaneText {

QString tabTitle(SettingsPane pane, const Localizer& t, const KeyboardUIProvider* keyboard,
    const LeaderboardUIProvider* leaderboard)
{
    // Keyboard and leaderboard always end here, with or without a provider. Their cases in the
    // switch only keep it complete over the enumerators.
    if (std::optional<QString> provided = providedLine(pane, PaneLine::tab, t, keyboard, leaderboard))
        return *provided;
    switch (pane) {
    case SettingsPane::general:
        return t(S::tabGeneral);
    case SettingsPane::displays:
        return t(S::tabDisplays);
    case SettingsPane::privacy:
        return t(S::tabPrivacy);
    case SettingsPane::updates:
        return t(S::tabUpdates);
    case SettingsPane::about:
        return t(S::tabAbout);
    case SettingsPane::keyboard:
    case SettingsPane::leaderboard:
        break;
    }
    return QString();
}

QString headline(SettingsPane pane, const Localizer& t, const KeyboardUIProvider* keyboard,
    const LeaderboardUIProvider* leaderboard)
{
    if (std::optional<QString> provided = providedLine(pane, PaneLine::headline, t, keyboard, leaderboard))
        return *provided;
    switch (pane) {
    case SettingsPane::general:
        return t(S::stageGeneralHeadline);
    case SettingsPane::displays:
        return t(S::stageDisplaysHeadline);
    case SettingsPane::privacy:
        return t(S::stagePrivacyHeadline);
    case SettingsPane::updates:
        return t(S::stageUpdatesHeadline);
    case SettingsPane::about:
        return t(S::aboutStageHeadline);
    case SettingsPane::keyboard:
    case SettingsPane::leaderboard:
        break;
    }
    return QString();
}

QString subline(SettingsPane pane, const Localizer& t, const KeyboardUIProvider* keyboard,
    const LeaderboardUIProvider* leaderboard, bool diagnosticsAvailable)
{
    if (std::optional<QString> provided = providedLine(pane, PaneLine::subline, t, keyboard, leaderboard))
        return *provided;
    switch (pane) {
    case SettingsPane::general:
        return t(S::stageGeneralSubline);
    case SettingsPane::displays:
        return t(S::stageDisplaysSubline);
    case SettingsPane::privacy:
        // The only line here that depends on more than the pane and the language, which is why
        // subline() takes a flag that headline() does not.
        return t(diagnosticsAvailable ? S::stagePrivacySubline : S::stagePrivacySublineLocal);
    case SettingsPane::updates:
        return t(S::stageUpdatesSubline);
    case SettingsPane::about:
    case SettingsPane::keyboard:
    case SettingsPane::leaderboard:
        break;
    }
    return QString();
}

QString symbol(SettingsPane pane, const KeyboardUIProvider* keyboard, const LeaderboardUIProvider* leaderboard)
{
    switch (pane) {
    case SettingsPane::general:
        return QStringLiteral("gearshape");
    case SettingsPane::displays:
        return QStringLiteral("display");
    case SettingsPane::keyboard:
        return paneSymbol(keyboard);
    case SettingsPane::leaderboard:
        return paneSymbol(leaderboard);
    case SettingsPane::privacy:
        return QStringLiteral("hand.raised");
    case SettingsPane::updates:
        return QStringLiteral("arrow.triangle.2.circlepath");
    case SettingsPane::about:
        return QStringLiteral("info");
    }
    return QString();
}

std::vector<SettingsPane> visible(const ViewEnvironment& environment)
{
    // The two providers are judged differently: the keyboard pane needs only its provider, the
    // leaderboard pane also needs it to be available. The list holds for the moment of the call,
    // so SettingsView watches availability and rebuilds.
    return visibleSettingsPanes(environment.keyboardUI != nullptr, leaderboardShown(environment.leaderboardUI.get()));
}

} // namespace SettingsPaneText

// Returns a new widget without a parent, which the caller must take over. The model must be set
// for the settings' own panes, and the live state too for General, Displays and Privacy, since
// both are dereferenced; the feed may be null.
QWidget* makeSettingsPane(SettingsPane pane, const SettingsPaneInputs& inputs, const ViewEnvironment& environment)
{
    switch (pane) {
    case SettingsPane::general:
        return new GeneralPane(*inputs.model, *inputs.live, inputs.feed);
    case SettingsPane::displays:
        return new DisplaysPane(*inputs.model, *inputs.live, inputs.feed);
    case SettingsPane::keyboard:
        // The host reads the live state whenever there is no feed, so one of the two must be set.
        return environment.keyboardUI ? new KeyboardPaneHost(inputs) : nullptr;
    case SettingsPane::leaderboard:
        if (leaderboardShown(environment.leaderboardUI.get()))
            return environment.leaderboardUI->settingsPane().release();
        return nullptr;
    case SettingsPane::privacy:
        return new PrivacyPane(*inputs.model, *inputs.live, inputs.feedback, inputs.alerts);
    case SettingsPane::updates:
        return new UpdatesPane(*inputs.model);
    case SettingsPane::about:
        return new AboutPane(*inputs.model, inputs.aboutJourney);
    }
    return nullptr;
}

namespace {

// Keeps the order of the panes given. Titles and symbols are computed once here, so a new language
// or provider shows only after the tabs are built again.
std::vector<StridelogChoice<SettingsPane>> settingsTabsFor(const std::vector<SettingsPane>& panes, const ViewEnvironment& env)
{
    std::vector<StridelogChoice<SettingsPane>> tabs;
    for (SettingsPane pane : panes)
        tabs.push_back({ pane, SettingsPaneText::tabTitle(pane, env.localizer, env.keyboardUI.get(), env.leaderboardUI.get()),
            SettingsPaneText::symbol(pane, env.keyboardUI.get(), env.leaderboardUI.get()) });
    return tabs;
}

} // namespace

// --- SettingsView

SettingsView::SettingsView(SettingsPaneInputs inputs, Binding<SettingsPane> pane, QWidget* parent)
    : EnvironmentWidget(parent)
    , inputs_(std::move(inputs))
    , pane_(std::move(pane))
    , shown_(pane_.get())
{
    setObjectName(QStringLiteral("settingsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The tabs are built before the leaderboard is watched, so leaderboardShown_ starts from the
    // availability those tabs were made with.
    rebuild();
    watchLeaderboard();
}

// Follows the provider in the environment, subscribing only when it is not the one already
// watched. The method runs at every environment change, and without that check each run would add
// another callback.
void SettingsView::watchLeaderboard()
{
    LeaderboardUIProvider* provider = environment().leaderboardUI.get();
    if (provider == watched_)
        return;
    // Both fields are set before subscribing, so a callback finds the state it compares with
    // already in place.
    watched_ = provider;
    leaderboardShown_ = leaderboardShown(provider);
    if (!provider)
        return;
    // The callback may run after the page is gone or after another provider has taken over. The
    // guarded pointer covers the first, and the comparison with watched_ drops notices from a
    // provider no longer followed.
    QPointer<SettingsView> self(this);
    provider->watchAvailability(this, [self, provider] {
        if (self && self->watched_ == provider)
            self->leaderboardAvailabilityChanged();
    });
}

void SettingsView::leaderboardAvailabilityChanged()
{
    // The Leaderboard tab comes and goes with the board while the page is on
    // screen; a page showing it when it goes shows General.
    const bool shown = leaderboardShown(watched_);
    // A notice that leaves the availability as it was must not rebuild, since that would replace
    // the pane the user is working in.
    if (shown == leaderboardShown_)
        return;
    leaderboardShown_ = shown;
    // The selection moves before the rebuild, so the new tabs do not start on a pane that has no
    // tab among them.
    if (!shown && pane_.get() == SettingsPane::leaderboard)
        select(SettingsPane::general);
    rebuild();
}

QWidget* SettingsView::paneContent() const
{
    return tabbed_ ? tabbed_->content() : nullptr;
}

// Keeps the sentence for any About pane made later, since makeSettingsPane() reads it from
// inputs_, and also hands it to the pane on show. An unchanged sentence does nothing.
void SettingsView::setAboutJourney(std::optional<QString> journey)
{
    if (journey == inputs_.aboutJourney)
        return;
    inputs_.aboutJourney = std::move(journey);
    QWidget* content = paneContent();
    if (!content)
        return;
    // The content may be the About pane itself or a wrapper around it, so a failed cast is
    // followed by a search by object name. On another pane both give null and only the stored
    // value changes.
    auto* about = dynamic_cast<AboutPane*>(content);
    if (!about)
        about = dynamic_cast<AboutPane*>(content->findChild<QWidget*>(QStringLiteral("aboutPane")));
    if (about)
        about->setJourney(inputs_.aboutJourney);
}

// Replaces the whole tabbed pane and so the content below it. The callbacks hold a guarded pointer
// to the page and read its environment when called, so they give current texts between rebuilds
// and empty results once the page is gone.
void SettingsView::rebuild()
{
    const ViewEnvironment& env = environment();
    const std::vector<SettingsPane> panes = SettingsPaneText::visible(env);
    builtTabs_ = panes;
    builtLanguage_ = env.localizer(UIStrings::Window::sidebarSettings);
    const QString title = env.localizer(UIStrings::Window::sidebarSettings);
    QPointer<SettingsView> self(this);
    SettingsModel* model = inputs_.model;
    auto headline = [self](const SettingsPane& pane) {
        if (!self)
            return QString();
        const ViewEnvironment& e = self->environment();
        return SettingsPaneText::headline(pane, e.localizer, e.keyboardUI.get(), e.leaderboardUI.get());
    };
    auto subline = [self, model](const SettingsPane& pane) {
        if (!self)
            return QString();
        const ViewEnvironment& e = self->environment();
        // About's subline is the version text, which needs the model, so it is answered here and
        // not by SettingsPaneText.
        if (pane == SettingsPane::about)
            return AboutPane::versionText(*model, e.localizer);
        return SettingsPaneText::subline(pane, e.localizer, e.keyboardUI.get(), e.leaderboardUI.get(),
            model->diagnosticsControls().showsGroup);
    };
    // Writing goes through select() and not straight to pane_, so a click on a tab also
    // invalidates the model. Reading falls back to General once the page is gone.
    Binding<SettingsPane> selection([self] { return self ? self->pane_.get() : SettingsPane::general; },
        [self](const SettingsPane& pane) {
            if (self)
                self->select(pane);
        });
    auto content = [self](const SettingsPane& pane) -> QWidget* {
        if (!self)
            return nullptr;
        return makeSettingsPane(pane, self->inputs_, self->environment());
    };
    auto* tabbed = new StridelogTabbedPane<SettingsPane>(title, title, headline, subline, settingsTabsFor(panes, env),
        selection, content);
    tabbed->setObjectName(QStringLiteral("settingsTabs"));
    // Holds a plain pointer to the new tabs, so it has to be replaced in the same rebuild that
    // retires the old ones.
    refreshTabs_ = [tabbed] { tabbed->refresh(); };
    // The subline follows every revision of the model (Privacy and Data's
    // names what leaves the computer by whether diagnostics are available).
    if (model)
        connect(model, &SettingsModel::revisionChanged, tabbed, [tabbed] { tabbed->refreshHeading(); });
    if (tabbed_) {
        tabbed_->hide();
        layout()->removeWidget(tabbed_);
        tabbed_->deleteLater();
    }
    tabbed_ = tabbed;
    layout()->addWidget(tabbed);
    // The new tabs start from the binding, so shown_ is set to match; a following refresh() with
    // the same selection then sees no change.
    shown_ = pane_.get();
    builtFor_ = settingsFingerprint(env);
}

// Reads the selection back after writing it, so that shown_ follows what the binding holds and not
// what was asked for.
void SettingsView::select(SettingsPane pane)
{
    pane_.set(pane);
    paneDidChange(pane_.get());
}

void SettingsView::refresh()
{
    // The model is invalidated before the tabs are refreshed, so a pane made by that refresh does
    // not read the earlier values.
    paneDidChange(pane_.get());
    if (refreshTabs_)
        refreshTabs_();
}

// Acts only on a real change. Going from General to Displays sets shown_, invalidates the model
// and starts the reload; choosing Displays again returns at once.
void SettingsView::paneDidChange(SettingsPane pane)
{
    if (pane == shown_)
        return;
    shown_ = pane;
    // The new pane reads every setting afresh; Displays its records too.
    inputs_.model->invalidate();
    if (pane == SettingsPane::displays) {
        // QCoro starts the coroutine at the call, and it runs on after the Task object is gone.
        // Nothing here waits for the records.
        QCoro::Task<void> reloading = inputs_.model->reloadDisplays();
        Q_UNUSED(reloading);
    }
}

void SettingsView::environmentChanged()
{
    const ViewEnvironment& env = environment();
    // Texts and tabs follow a new language or provider; other changes reach
    // the panes through their own environment.
    if (settingsFingerprint(env) != builtFor_)
        rebuild();
    // Runs whether or not the tabs were rebuilt, since it makes its own check for a changed
    // provider.
    watchLeaderboard();
    EnvironmentWidget::environmentChanged();
}

void SettingsView::showEvent(QShowEvent* event)
{
    EnvironmentWidget::showEvent(event);
    // The load belongs to this appearance of the page.
    if (showing_)
        *showing_ = false;
    // Each appearance gets a new flag instead of the old one set back to true. After show, hide,
    // show, the first load still sees false and only the second sees true.
    showing_ = std::make_shared<bool>(true);
    QCoro::Task<void> reloading = inputs_.model->reload(showing_);
    Q_UNUSED(reloading);
}

void SettingsView::hideEvent(QHideEvent* event)
{
    // Set to false before the reference is dropped: the reset alone would tell a load that still
    // holds the flag nothing.
    if (showing_)
        *showing_ = false;
    showing_.reset();
    EnvironmentWidget::hideEvent(event);
}

// --- SettingsCanvas

SettingsCanvas::SettingsCanvas(SettingsPane selected, std::optional<QString> headline,
    std::optional<QString> subline, std::function<QWidget*()> content, QWidget* parent)
    : EnvironmentWidget(parent)
    , selected_(selected)
    , headline_(std::move(headline))
    , subline_(std::move(subline))
    , content_(std::move(content))
{
    setObjectName(QStringLiteral("settingsCanvas"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Works like the page's rebuild(), but with given texts and content. The tabs are those the
// environment's providers allow when it runs.
void SettingsCanvas::rebuild()
{
    const ViewEnvironment& env = environment();
    const QString title = env.localizer(UIStrings::Window::sidebarSettings);
    QPointer<SettingsCanvas> self(this);
    auto headline = [self](const SettingsPane& pane) {
        if (!self)
            return QString();
        // Tests whether a headline was given, not whether it has text: a given empty string is
        // used as it is, and only nullopt falls back to the pane's own.
        if (self->headline_)
            return *self->headline_;
        const ViewEnvironment& e = self->environment();
        return SettingsPaneText::headline(pane, e.localizer, e.keyboardUI.get(), e.leaderboardUI.get());
    };
    auto subline = [self](const SettingsPane& pane) {
        if (!self)
            return QString();
        const ViewEnvironment& e = self->environment();
        // Three sources in order: the function from setSubline(), the fixed text, then the pane's
        // own line, with diagnostics taken as available because the canvas has no model to ask.
        if (self->sublineOf_)
            return self->sublineOf_(e.localizer);
        if (self->subline_)
            return *self->subline_;
        return SettingsPaneText::subline(pane, e.localizer, e.keyboardUI.get(), e.leaderboardUI.get(), true);
    };
    auto content = [self](const SettingsPane&) -> QWidget* {
        // The pane argument is ignored, as the selection is fixed. content_ can be called again
        // after each rebuild, so it has to make a new widget each time and not hand out one it
        // keeps.
        return self && self->content_ ? self->content_() : nullptr;
    };
    auto* tabbed = new StridelogTabbedPane<SettingsPane>(title, title, headline, subline,
        settingsTabsFor(SettingsPaneText::visible(env), env), Binding<SettingsPane>::constant(selected_), content);
    tabbed->setObjectName(QStringLiteral("settingsTabs"));
    if (tabbed_) {
        tabbed_->hide();
        layout()->removeWidget(tabbed_);
        tabbed_->deleteLater();
    }
    tabbed_ = tabbed;
    layout()->addWidget(tabbed);
    builtFor_ = settingsFingerprint(env);
}

// Rebuilds at once so the new line shows. An empty function brings back the subline given to the
// constructor.
void SettingsCanvas::setSubline(std::function<QString(const Localizer&)> subline)
{
    sublineOf_ = std::move(subline);
    rebuild();
}

void SettingsCanvas::environmentChanged()
{
    if (settingsFingerprint(environment()) != builtFor_)
        rebuild();
    EnvironmentWidget::environmentChanged();
}

int SettingsCanvas::heightForWidth(int width) const
{
    return tabbed_ ? tabbed_->naturalHeight(width) : 0;
}

QSize SettingsCanvas::sizeHint() const
{
    // Here width is the class's constant, which hides QWidget::width(): the hint is 940 wide and
    // as high as the tabs need at 940, whatever the present size.
    return QSize(int(width), heightForWidth(int(width)));
}

} // namespace stridelog
