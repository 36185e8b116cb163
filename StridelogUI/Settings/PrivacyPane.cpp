/*
 * Builds the rows for pausing, exporting, erasing and sharing from the live pause state and the
 * diagnostics consent, and turns clicks into calls on the settings actions, the model or the
 * router. The rows hold values copied when they are built, so a change shows only by building
 * again: the live signals, a declined question and a successful erase all call rebuild(). Erasing
 * is a coroutine that can outlast the pane, so it holds guarded pointers and tests them before it
 * goes on.
 */
#include "StridelogUI/Settings/PrivacyPane.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/Settings/ReleaseHistory.h"
#include "StridelogUI/Settings/SettingsModel.h"

#include <QMenu>
#include <QVBoxLayout>

namespace stridelog {

namespace {

namespace S = UIStrings::Settings;
namespace A = UIStrings::Alerts;

} // namespace

// `model` and `live` are kept by reference and must outlive the pane. The first rebuild() waits
// for the constructor's body because build() reads the members set above.
PrivacyPane::PrivacyPane(SettingsModel& model, LiveState& live, FeedbackAvailability feedback,
    SettingsAlertPresenter alerts, QWidget* parent)
    : SettingsPaneBody(&model, parent)
    , model_(model)
    , live_(live)
    , feedback_(feedback)
    , alerts_(std::move(alerts))
{
    setObjectName(QStringLiteral("privacyPane"));
    // The three signals share one type, which lets a single loop connect them. The pause row and
    // its menu keep the pause state of the last build, so without this a pause made elsewhere
    // would leave a stale row.
    for (auto signal : { &LiveState::pauseChanged, &LiveState::localeChanged, &LiveState::calendarChanged })
        QObject::connect(&live_, signal, this, [this] { rebuild(); });
    rebuild();
}

QUrl PrivacyPane::privacyPolicyURL()
{
    return StridelogCoreConfiguration::shipped().privacyPolicyURL;
}

// Returns the index of the chosen button in the alert's list; the callers test for 0, the button
// that confirms. With an empty presenter the question is put by message boxes that belong to this
// pane.
int PrivacyPane::ask(const SettingsAlert& alert)
{
    return alerts_ ? alerts_(alert) : modalSettingsAlerts(this)(alert);
}

QCoro::Task<void> PrivacyPane::askErase()
{
    // A copy, not a reference: the texts are needed again after the wait, when the environment may
    // have changed or gone.
    const Localizer t = environment().localizer;
    const int chosen = ask(SettingsAlert { t(A::eraseTitle), t(A::eraseMessage),
        { t(A::eraseConfirm), t(UIStrings::Common::buttonCancel) }, 0, 1 });
    if (chosen != 0)
        co_return;
    // What is needed after the wait is gathered first, since the window may close meanwhile. The
    // shared pointer keeps the actions alive until the erase ends, while the pane and the model
    // are only watched, not kept.
    QPointer<PrivacyPane> self(this);
    SettingsModel* model = &model_;
    QPointer<SettingsModel> modelAlive(model);
    std::shared_ptr<SettingsActions> actions = model->sharedActions();
    bool failed = false;
    try {
        QCoro::Task<void> erasing = actions->eraseAll();
        co_await std::move(erasing);
    } catch (...) {
        // The failure is only noted here, so that for both outcomes the test for a vanished pane
        // comes before any alert or rebuild.
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        // Nothing changed: the footnote and the model stay as they were.
        ask(SettingsAlert { t(UIStrings::Errors::eraseTitle), t(UIStrings::Errors::eraseMessage),
            { t(UIStrings::Common::buttonOk) }, std::nullopt, 0 });
        co_return;
    }
    // Set before the rebuild, because build() picks the data section's footnote by it. It is not
    // set back, so the done text stays through later rebuilds of this pane.
    erased_ = true;
    rebuild();
    if (modelAlive) {
        QCoro::Task<void> reloading = modelAlive->reload();
        co_await std::move(reloading);
    }
}

// Turning off is stored at once. Turning on is stored only for answer 0, the share button; for any
// other answer the model is not called, and the rebuild puts back the switch that the click had
// already moved.
void PrivacyPane::setUsage(bool on)
{
    if (!on) {
        model_.setDiagnostics(DiagnosticsChoice::usage, false);
        return;
    }
    const Localizer t = environment().localizer;
    const int chosen = ask(SettingsAlert { t(A::usageTitle), t(A::usageMessage),
        { t(A::usageShare), t(A::usageDontShare) }, std::nullopt, 1 });
    if (chosen == 0)
        model_.setDiagnostics(DiagnosticsChoice::usage, true);
    else
        rebuild(); // the switch shows the consent again (off)
}

void PrivacyPane::setCrashReports(bool on)
{
    model_.setDiagnostics(DiagnosticsChoice::crashReports, on);
}

// Adds the sections from top to bottom. The handlers hold a guarded pointer to the pane and use
// the raw `actions` pointer only while the pane lives, since the model it came from must outlive
// the pane.
void PrivacyPane::build(QVBoxLayout* column, const ViewEnvironment& env)
{
    const Localizer& t = env.localizer;
    SettingsActions* actions = &model_.actions();
    QPointer<PrivacyPane> self(this);

    // Counting.
    {
        // Having a banner stands for being paused: it selects the detail text, the row's colour
        // and the extra resume item of the menu.
        const std::optional<PauseBanner> banner = live_.pauseBanner();
        const QString detail = banner ? t.resolve(banner->title()) : t(S::privacyPauseSub);
        const bool paused = banner.has_value();
        // The items take their texts from the pane's environment when the menu is filled, or from
        // the defaults if the pane is gone. `paused` is the value of this build; a pause change
        // rebuilds the pane and with it this menu.
        auto* menu = new StageMenu(t(S::privacyPauseButton), t(S::privacyPauseTitle), [actions, self, paused](QMenu& menu) {
            const Localizer t = self ? ViewEnvironment::of(self).localizer : Localizer::defaults();
            const std::pair<UIString, PauseChoice> items[] = {
                { UIStrings::Popover::pauseHour, PauseChoice::oneHour },
                { UIStrings::Popover::pauseTomorrow, PauseChoice::untilTomorrow },
                { UIStrings::Popover::pauseResume, PauseChoice::untilResumed },
            };
            for (const auto& [text, choice] : items) {
                QAction* item = menu.addAction(t(text));
                item->setObjectName(QStringLiteral("pause:") + rawValue(choice));
                // The capture copies `choice` out of the structured binding: the array it refers
                // to is gone by the time an item is clicked.
                QObject::connect(item, &QAction::triggered, &menu, [actions, self, choice = choice] {
                    if (self)
                        actions->pause(choice);
                });
            }
            if (paused) {
                menu.addSeparator();
                QAction* resume = menu.addAction(t(UIStrings::Common::buttonResume));
                resume->setObjectName(QStringLiteral("resume"));
                QObject::connect(resume, &QAction::triggered, &menu, [actions, self] {
                    if (self)
                        actions->resume();
                });
            }
        });
        menu->setObjectName(QStringLiteral("pauseMenu"));
        auto* row = new StageRow(t(S::privacyPauseTitle), detail,
            paused ? std::optional<QColor>(env.theme().paused()) : std::nullopt, menu);
        row->setObjectName(QStringLiteral("pauseRow"));
        column->addWidget(new StageSection(t(S::privacySectionCounting), std::nullopt, { row }));
    }

    // Your data.
    {
        auto* exportButton = new StageButton(t(S::privacyExportButton), false, settingsRouting(this, Route::exportCSV()));
        exportButton->setObjectName(QStringLiteral("exportCSV"));
        auto* eraseButton = new StageButton(t(S::privacyEraseButton), true, [self] {
            if (self) {
                // The click does not wait for the erase. Dropping the task object does not cancel
                // the coroutine, which runs on to its end by itself.
                QCoro::Task<void> asking = self->askErase();
                Q_UNUSED(asking);
            }
        });
        eraseButton->setObjectName(QStringLiteral("eraseAll"));
        auto* folderButton
            = new StageButton(t(S::aboutDataButton), false, settingsRouting(this, Route::revealDataFolder()));
        folderButton->setObjectName(QStringLiteral("revealDataFolder"));
        auto* section = new StageSection(t(S::privacySectionData),
            erased_ ? t(A::eraseDone) : t(S::privacyFootnote),
            { new StageRow(t(S::privacyExportTitle), t(S::privacyExportSub), std::nullopt, exportButton),
                new StageDivider, new StageRow(t(S::privacyEraseTitle), t(S::privacyEraseSub), std::nullopt, eraseButton),
                new StageDivider,
                new StageRow(t(S::aboutDataTitle), t(S::aboutDataSub), std::nullopt, folderButton) });
        section->setObjectName(QStringLiteral("dataSection"));
        column->addWidget(section);
    }

    // Sharing.
    const DiagnosticsAvailability::Controls controls = model_.diagnosticsControls();
    // The early return also leaves out what follows: the feedback row, the policy footnote and the
    // section with the privacy options.
    if (!controls.showsGroup) {
        auto* section = new StageSection(t(S::privacySectionSharing), std::nullopt,
            { new StageRow(t(S::privacySharingUnavailableTitle), t(S::privacySharingUnavailableSub)) });
        section->setObjectName(QStringLiteral("sharingUnavailable"));
        column->addWidget(section);
        return;
    }
    // The switches read this copy, not the model, so they show the consent of this build until the
    // next one. That is why a declined question needs only a rebuild to turn the switch off again.
    const DiagnosticsConsent consent = model_.diagnosticsConsent();
    std::vector<QWidget*> rows;
    auto* usage = new StageToggleRow(t(S::privacyUsageTitle), t(S::privacyUsageSub),
        Binding<bool>([consent] { return consent.usage; }, [self](const bool& on) {
            if (self)
                self->setUsage(on);
        }));
    usage->toggle()->setObjectName(QStringLiteral("shareUsage"));
    usage->setEnabled(controls.switchesEnabled);
    rows.push_back(usage);
    rows.push_back(new StageDivider);
    // Crash consent has more states than a switch: only `always` reads as on, each other state as
    // off.
    auto* crash = new StageToggleRow(t(S::privacyCrashTitle), t(S::privacyCrashSub),
        Binding<bool>([consent] { return consent.crashReports == DiagnosticsConsent::CrashReportConsent::always; },
            [self](const bool& on) {
                if (self)
                    self->setCrashReports(on);
            }));
    crash->toggle()->setObjectName(QStringLiteral("crashReports"));
    crash->setEnabled(controls.switchesEnabled);
    rows.push_back(crash);
    // Two conditions must hold: the model's controls allow feedback, and the availability given to
    // the constructor is ready or preview.
    if (controls.showsFeedback
        && (feedback_ == FeedbackAvailability::ready || feedback_ == FeedbackAvailability::preview)) {
        rows.push_back(new StageDivider);
        auto* feedbackButton
            = new StageButton(t(S::privacyFeedbackButton), false, settingsRouting(this, Route::openFeedback()));
        feedbackButton->setObjectName(QStringLiteral("sendFeedback"));
        rows.push_back(new StageRow(t(S::privacyFeedbackTitle), std::nullopt, std::nullopt, feedbackButton));
    }
    auto* sharing = new QWidget;
    sharing->setObjectName(QStringLiteral("sharingSection"));
    auto* sharingColumn = new QVBoxLayout(sharing);
    sharingColumn->setContentsMargins(0, 0, 0, 0);
    sharingColumn->setSpacing(8);
    sharingColumn->addWidget(new StageSection(t(S::privacySectionSharing), std::nullopt, rows));
    // The footnote with the policy link; every link here opens the policy.
    InlineMarkdown footnote = InlineMarkdown::plain(t(S::privacyHelpFootnote) + u' ');
    InlineMarkdown link = InlineMarkdown::plain(t(S::aboutPrivacyTitle));
    // The run covers the link's whole text from 0; append() then moves it behind the footnote.
    // With a footnote of 40 characters and the space added above, it starts at 41.
    link.runs.push_back({ 0, link.text.size(), false, false, false, privacyPolicyURL() });
    footnote.append(link);
    auto* footer = new MarkdownTextView(footnote, { 11.5, QFont::Normal, InkLevel::label2, Qt::AlignLeft });
    footer->setObjectName(QStringLiteral("sharingFootnote"));
    footer->setContentsMargins(2, 0, 2, 0);
    // The address handed in is ignored on purpose of the rule above: whichever link is hit, the
    // policy address goes to the router. Without a router the click does nothing.
    footer->setLinkHandler([self](const QUrl&) {
        if (!self)
            return;
        if (const std::shared_ptr<Router>& router = ViewEnvironment::of(self).router)
            router->route(Route::openURL(privacyPolicyURL()));
    });
    sharingColumn->addWidget(footer);
    column->addWidget(sharing);

    auto* options = new StageButton(t(S::privacyOptionsButton), false, [actions, self] {
        if (self)
            actions->showPrivacyOptions();
    });
    options->setObjectName(QStringLiteral("privacyOptions"));
    column->addWidget(new StageSection(t(S::privacySectionSent), std::nullopt,
        { new StageRow(t(S::privacyOptionsTitle), t(S::privacyOptionsSub), std::nullopt, options) }));
}

} // namespace stridelog
