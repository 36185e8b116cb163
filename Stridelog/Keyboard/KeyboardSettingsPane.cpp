/*
 * Shows the Keyboard page of Settings from a KeyboardSettingsModel and turns its controls into
 * keyboard actions. The content widget draws the model and hands switch and delete clicks back
 * through two callbacks; the pane then sends the events, asks before counts are deleted and opens
 * the consent sheet while the state is consenting. The permission state is not changed here: a new
 * one comes in through setModel, which rebuilds the content on a later turn and hides or presents
 * the sheet. Work that resumes after an await checks a QPointer before it touches the pane again.
 */
#include "Stridelog/Keyboard/KeyboardSettingsPane.h"

#include "StridelogFeatures/LiveState/KeyInputState.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Banners/Banners.h"
#include "StridelogUI/Banners/UnreadableInput.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/InputAccessStrings.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/Render/RenderCanvases.h"
#include "StridelogUI/Settings/SettingsView.h"
#include "Stridelog/Keyboard/KeyboardSurfaces.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace stridelog {

namespace {

namespace K = UIStrings::Keyboard;
using Case = KeyboardPermissionState::Case;

// True with secure input as well: on(false) and on(true) differ only in their flag.
bool isOn(KeyboardPermissionState state)
{
    return state.kind() == Case::on;
}

QWidget* consentItem(const QString& symbol, const QColor& color, const QString& text, const Locale& locale)
{
    const auto [label, body] = KeyboardKit::tidyLabel(text, locale);
    auto* item = new QWidget;
    item->setMinimumHeight(38);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(KeyboardKit::badge(symbol, color), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(KeyboardKit::text(label, 13));
    texts->addWidget(KeyboardKit::text(body, 11.5, QFont::Normal, InkLevel::label2));
    row->addLayout(texts, 1);
    // One element: the label and the body read as one sentence.
    Accessibility::setRole(item, QAccessible::StaticText);
    // With the parts hidden, the name set on the item below is the one text announced, not a
    // repeat of both labels.
    Accessibility::hideParts(item);
    item->setAccessibleName(label + QStringLiteral(": ") + body);
    return item;
}

} // namespace

// --- KeyboardSettingsContent

KeyboardSettingsContent::KeyboardSettingsContent(KeyboardSettingsModel model, bool showsRemoveHint,
    std::function<void(bool)> setCounting, std::function<void()> remove, QWidget* parent)
    : KeyboardView(parent)
    , model_(std::move(model))
    , showsRemoveHint_(showsRemoveHint)
    , setCounting_(std::move(setCounting))
    , remove_(std::move(remove))
{
    // Called here because `build` is virtual and reads the members above: during the base
    // constructor it would not reach this class, and the members would not exist yet.
    rebuild();
}

bool KeyboardSettingsContent::switchReadsOn(KeyboardPermissionState state)
{
    return KeyboardKit::countingSwitchReadsOn(KeyboardViewState(state));
}

// Gives the text and tone of the permission row. Only a readable status is positive; waiting and
// not yet requested stay neutral, since nothing has been refused.
std::pair<UIString, StatusLabel::Tone> KeyboardSettingsContent::permissionStatus(KeyboardPermissionState state)
{
    // Named as the key-input guide names it: one mapping for both.
    using Tone = StatusLabel::Tone;
    switch (keyInputStatus(state)) {
    case KeyInputStatus::checking:
        return { K::statusWaiting, Tone::neutral };
    case KeyInputStatus::notReadable:
        return { K::statusOff, Tone::warning };
    case KeyInputStatus::secureInput:
        return { K::statusSecure, Tone::warning };
    case KeyInputStatus::readable:
        return { K::statusAllowed, Tone::positive };
    case KeyInputStatus::notRequested:
        // Leaves the switch for the return below, which also gives any value outside the listed
        // cases an answer.
        break;
    }
    return { K::statusNotRequested, Tone::neutral };
}

// Picks one of three texts. No stored number, or one below 1, reads as empty. With 1604210 stored
// and a first day that has a start date in `calendar`, the text names both the count and the day;
// without such a day it is the formatted count alone.
QString KeyboardSettingsContent::countsDetail(
    const KeyboardSettingsModel& model, const Localizer& t, const Locale& locale, const Calendar& calendar)
{
    if (!model.storedKeyPresses || *model.storedKeyPresses < 1)
        return t(K::countsEmpty);
    const QString count = NumberText::count(*model.storedKeyPresses, locale);
    if (model.countingSince && model.countingSince->startDate(calendar))
        return t(K::countsSub, { count, WindowText::longDate(*model.countingSince, calendar, locale) });
    return count;
}

void KeyboardSettingsContent::build(QVBoxLayout* layout)
{
    // Cleared first because a build may leave the counts section out. Without this, `delete_`
    // would keep pointing at the button of an earlier build.
    switch_ = nullptr;
    delete_ = nullptr;
    showsHintRow_ = false;
    showsCounts_ = false;
    const ViewEnvironment& env = environment();
    const Localizer& t = env.localizer;
    const StridelogTheme theme = env.theme();
    const KeyboardPermissionState state = model_.state;
    layout->setSpacing(StageMetrics::sectionSpacing);

    // 1. The banner of the refused and revoked states. Every "Open System
    // Settings" button posts the event; what it opens is decided behind
    // `send` (here: the key-input asked for again, and its guide).
    const KeyboardActions actions = model_.actions;
    // `t` is taken by reference because this helper runs only during the build. The button's
    // handler runs later, on a click, so it holds its own copy of `actions`.
    const auto openSettings = [&t, actions]() {
        auto* button = new StageButton(t(UIStrings::Common::buttonOpenSystemSettings), false,
            [actions] { actions.post(KeyboardEvent::userOpensSystemSettings()); });
        button->setObjectName(QStringLiteral("keyboardOpenSystemSettings"));
        return button;
    };
    if (state.kind() == Case::denied) {
        // A copy of the callback, so the button's handler does not reach into this widget when it
        // runs.
        const std::function<void(bool)> turnOff = setCounting_;
        auto* buttons = new QWidget;
        auto* column = new QVBoxLayout(buttons);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(openSettings(), 0, Qt::AlignRight);
        column->addWidget(new StageButton(t(K::deniedTurnOff), false, [turnOff] {
            if (turnOff)
                turnOff(false);
        }), 0, Qt::AlignRight);
        layout->addWidget(new SettingsBanner(t(K::deniedTitle), { t(K::deniedBody), t(K::deniedHint) }, buttons));
    } else if (state.kind() == Case::revoked) {
        layout->addWidget(new SettingsBanner(t(K::revokedTitle), { t(K::revokedBody) }, openSettings()));
    }

    // This session does not let the application see key presses, and why.
    if (const std::optional<QString> keys = UnreadableInput::keys(env.inputReadability, t)) {
        auto* banner = new SettingsBanner(t(UIStrings::InputAccess::title), { *keys }, nullptr);
        banner->setObjectName(QStringLiteral("unreadableKeysNotice"));
        layout->addWidget(banner);
    }

    // 2. Counting: the switch, the permission row, the remove hint.
    std::optional<QString> footer;
    // The off and consenting states share a footnote and requesting has its own; the other states
    // leave the section without one.
    if (state.kind() == Case::off || state.kind() == Case::consenting)
        footer = t(K::offFootnote);
    else if (state.kind() == Case::requesting)
        footer = t(K::requestingBody, { t(K::consentPath) });
    const bool readsOn = switchReadsOn(state);
    const std::function<void(bool)> setCounting = setCounting_;
    // The getter returns the value fixed at this build, and a click only passes the wanted value
    // on. The value behind the switch changes when a new state leads to another build.
    auto* toggleRow = new StageToggleRow(t(K::settingsRowTitle), t(K::rowSub),
        Binding<bool>([readsOn] { return readsOn; }, [setCounting](const bool& value) {
            if (setCounting)
                setCounting(value);
        }));
    switch_ = toggleRow->toggle();
    const auto [statusText, tone] = permissionStatus(state);
    // While counting, and in the remove hint, the button would only lead
    // back here: no system list holds the application on this desktop.
    QWidget* permissionTrailing = new StatusLabel(t(statusText), tone);
    // Only an open request puts the settings button beside its status. Denied and revoked have
    // theirs in the banner above, so one build holds at most one.
    if (state.kind() == Case::requesting) {
        auto* trailing = new QWidget;
        auto* row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(permissionTrailing);
        row->addWidget(openSettings());
        permissionTrailing = trailing;
    }
    std::vector<QWidget*> counting { toggleRow, new StageDivider,
        new StageRow(t(K::inputMonitoring), std::nullopt, std::nullopt, permissionTrailing) };
    // The flag alone is not enough: the hint tells how to remove the permission, so it stays
    // hidden while the switch reads on, even if it was asked for earlier.
    if (showsRemoveHint_ && !switchReadsOn(state)) {
        showsHintRow_ = true;
        counting.push_back(new StageDivider);
        counting.push_back(new StageRow(t(K::removeHint)));
    }
    layout->addWidget(new StageSection(t(K::rowTitle), footer, counting));

    // 3. What is counted.
    layout->addWidget(new StageSection(t(K::sectionCounted), std::nullopt,
        { consentItem(QStringLiteral("checkmark"), theme.positive(), t(K::consentCounted), env.locale),
            new StageDivider,
            consentItem(QStringLiteral("xmark"), KeyboardKit::neverColor(theme), t(K::consentNever), env.locale) }));

    // 4. The stored counts.
    const bool stored = model_.storedKeyPresses && *model_.storedKeyPresses > 0;
    // Counts outlive counting, so the section has two reasons to appear. Off with 1604210 stored
    // shows it with deletion enabled; on with nothing stored shows the empty text and a disabled
    // button; off with nothing stored leaves it out.
    if (isOn(state) || stored) {
        showsCounts_ = true;
        const std::function<void()> remove = remove_;
        auto* button = new StageButton(t(K::deleteButton), true, [remove] {
            if (remove)
                remove();
        });
        button->setEnabled(stored);
        // Looks inside the StageButton for the real button, which may not be found, hence the null
        // check.
        delete_ = button->findChild<QAbstractButton*>();
        if (delete_)
            delete_->setEnabled(stored);
        layout->addWidget(new StageSection(t(K::sectionCounts),
            isOn(state) ? std::optional<QString>(t(K::secureFields)) : std::nullopt,
            { new StageRow(t(K::deleteRowTitle), countsDetail(model_, t, env.locale, env.calendar), std::nullopt,
                button) }));
    }
    // Takes up the spare height, so the sections stay together at the top.
    layout->addStretch(1);
}

// --- KeyboardSettingsPane

KeyboardSettingsPane::KeyboardSettingsPane(KeyboardSettingsModel model, KeyboardAlertPresenter alerts, QWidget* parent)
    : KeyboardView(parent)
    , model_(std::move(model))
    , alerts_(std::move(alerts))
{
    rebuild();
}

// Without an open sheet the pointer is null, and deleting null does nothing.
KeyboardSettingsPane::~KeyboardSettingsPane()
{
    // The sheet goes with the pane: the state moved on, nobody declined.
    delete sheet_.data();
}

// Replaces the whole model and brings the consent sheet in line with it. The content follows on a
// later turn, but a sheet that no longer applies is hidden at once.
void KeyboardSettingsPane::setModel(KeyboardSettingsModel model)
{
    // Read before the move below, after which `model` must not be relied on. When the state is
    // consenting but the pane is hidden, nothing is presented here; showEvent does it once the
    // pane appears.
    const bool consenting = model.state.kind() == Case::consenting;
    model_ = std::move(model);
    // From the event loop's next turn: the new state may arrive while a
    // control of the content (or the sheet's own button) is still handling
    // the click that led to it.
    rebuildLater();
    if (!consenting)
        dismissConsent();
    else if (isVisible())
        presentConsentLater();
}

void KeyboardSettingsPane::dismissConsent()
{
    if (!sheet_)
        return;
    // Hidden, not closed: closing declines, and the state has moved on.
    ConsentSheet* sheet = sheet_.data();
    // Forgotten before it is deleted, so a return to consenting can open a new sheet while the old
    // one still waits for its deletion.
    sheet_.clear();
    sheet->hide();
    // Not deleted on the spot, because a click on one of the sheet's buttons may be what led here
    // and still be running.
    sheet->deleteLater();
}

void KeyboardSettingsPane::build(QVBoxLayout* layout)
{
    // The callbacks hold the pane weakly and do nothing once it is gone. They also drop the task
    // they get back: QCoro tasks start at once and run on without their handle.
    QPointer<KeyboardSettingsPane> self(this);
    // Either source is enough for the hint: the model's flag, or the pane's own memory of counting
    // having been turned off here.
    content_ = new KeyboardSettingsContent(model_, model_.showsRemoveHint || showsRemoveHint_,
        [self](bool on) {
            if (self)
                self->setCounting(on);
        },
        [self] {
            if (self)
                self->askDelete();
        });
    layout->addWidget(content_);
}

// Catches a consenting state that arrived while the pane was hidden. Showing the pane again with
// its sheet still there asks for no second one.
void KeyboardSettingsPane::showEvent(QShowEvent* event)
{
    KeyboardView::showEvent(event);
    if (model_.state.kind() == Case::consenting && !sheet_)
        presentConsentLater();
}

// Puts the sheet off to the next turn of the event loop, after the current show or model change
// has finished. setModel and showEvent may both queue a call; the checks in presentConsent make
// the second one do nothing.
void KeyboardSettingsPane::presentConsentLater()
{
    QPointer<KeyboardSettingsPane> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->presentConsent();
    });
}

void KeyboardSettingsPane::presentConsent()
{
    // Checked again because the state may have moved on, or a sheet may have opened, since this
    // call was queued.
    if (sheet_ || model_.state.kind() != Case::consenting)
        return;
    // The current state is consenting by now, so what came before it is taken from
    // `turnedOnFrom_`. Turning on from revoked gives the wording for asking again; turning on from
    // off, or no recorded start, gives the first-time wording.
    const bool again = turnedOnFrom_ && turnedOnFrom_->kind() == Case::revoked;
    sheet_ = new ConsentSheet(ConsentContext { ConsentContext::Placement::settingsSheet, again, model_.actions }, this);
    ViewEnvironment::follow(sheet_, this);
    // Returns at once, unlike exec(), so no nested event loop runs here. The answer comes back as
    // an event posted through `actions`.
    sheet_->open();
}

// Turning on posts its event and is done. Turning off waits for the resulting effects, because
// they decide whether the user is asked to keep or delete the stored counts.
QCoro::Task<void> KeyboardSettingsPane::setCounting(bool on)
{
    QPointer<KeyboardSettingsPane> self(this);
    // Copied into the coroutine, since setModel may replace `model_`, or the pane may be
    // destroyed, while the send is awaited.
    const KeyboardActions actions = model_.actions;
    if (on) {
        // Recorded before the event goes out, while the model still holds the state the user
        // started from; presentConsent reads it later.
        turnedOnFrom_ = model_.state;
        showsRemoveHint_ = false;
        rebuildLater();
        actions.post(KeyboardEvent::userTurnsOn(false));
        co_return;
    }
    // Must be read before the await: by the time the effects arrive, the model may already hold
    // the new state.
    const bool wasRequesting = model_.state.kind() == Case::requesting;
    if (!actions.send)
        co_return;
    const std::vector<KeyboardEffect> effects = co_await actions.send(KeyboardEvent::userTurnsOff());
    // The pane may have been closed during the send; past this point its members are used.
    if (!self)
        co_return;
    if (std::find(effects.begin(), effects.end(), KeyboardEffect::askKeepOrDelete) != effects.end()) {
        const Localizer t = environment().localizer;
        const KeyboardAlertPresenter alerts = alerts_ ? alerts_ : modalKeyboardAlerts(this);
        // The answer is the position of the chosen button: here 0 keeps and 1 deletes. The
        // question in askDelete lists its buttons the other way round, with 0 deleting.
        const int chosen = alerts(KeyboardAlert { t(K::keepTitle), t(K::keepMessage),
            { t(K::keepKeep), t(K::keepDelete) }, 1, 0 });
        if (chosen == 1) {
            QCoro::Task<void> deleting = deleteCounts();
            co_await std::move(deleting);
        }
        // Deleting suspends again, so the pane is checked once more before its members are
        // written.
        if (!self)
            co_return;
        showsRemoveHint_ = true;
        rebuildLater();
    } else if (wasRequesting) {
        // An open request that is turned off has no counts question here, but the hint still
        // appears. Turning off from another state without that question leaves the hint as it was.
        showsRemoveHint_ = true;
        rebuildLater();
    }
}

QCoro::Task<void> KeyboardSettingsPane::askDelete()
{
    const Localizer t = environment().localizer;
    const KeyboardAlertPresenter alerts = alerts_ ? alerts_ : modalKeyboardAlerts(this);
    const int chosen = alerts(KeyboardAlert { t(K::deleteTitle), t(K::deleteMessage),
        { t(K::deleteConfirm), t(UIStrings::Common::buttonCancel) }, 0, 1 });
    // Any answer but the first button, cancelling included, leaves the counts alone.
    if (chosen != 0)
        co_return;
    QCoro::Task<void> deleting = deleteCounts();
    co_await std::move(deleting);
}

// Runs the deletion without asking; both callers have had the user's answer by then. Without a
// deleteCounts action it ends silently, and after a success it shows nothing itself.
QCoro::Task<void> KeyboardSettingsPane::deleteCounts()
{
    QPointer<KeyboardSettingsPane> self(this);
    const Localizer t = environment().localizer;
    // Texts, presenter and actions are all taken before the await, so none of them has to be read
    // from the pane afterwards.
    const KeyboardAlertPresenter alerts = alerts_ ? alerts_ : modalKeyboardAlerts(this);
    const KeyboardActions actions = model_.actions;
    if (!actions.deleteCounts)
        co_return;
    const bool deleted = co_await actions.deleteCounts();
    // A failure after "can't be undone" must not look done: say so; the
    // stored count stays as the model shows it.
    if (!deleted && self)
        alerts(KeyboardAlert { t(K::deleteFailedTitle), t(K::deleteFailedMessage), { t(UIStrings::Common::buttonOk) },
            std::nullopt });
}

// Draws the content directly, without the pane, so no consent sheet or question can open. The
// callbacks are empty and the actions are none, which leaves the pictures without effects.
std::vector<RenderScene> KeyboardSettingsPane::renderScenes(const UIFixtures& fixtures)
{
    struct Row {
        const char* id;
        KeyboardPermissionState state;
        std::optional<int64_t> stored;
        bool hint;
    };
    // The same stored number appears with several states, to show that the counts section stays
    // after counting was revoked or turned off. The last row is the only one with the remove hint.
    const Row rows[] = {
        { "settings/keyboard-off", KeyboardPermissionState::off(), std::nullopt, false },
        { "settings/keyboard-on", KeyboardPermissionState::on(false), 1604210, false },
        { "settings/keyboard-requesting", KeyboardPermissionState::requesting(), std::nullopt, false },
        { "settings/keyboard-denied", KeyboardPermissionState::denied(), std::nullopt, false },
        { "settings/keyboard-revoked", KeyboardPermissionState::revoked(), 1604210, false },
        { "settings/keyboard-secure", KeyboardPermissionState::on(true), 1604210, false },
        { "settings/keyboard-turned-off", KeyboardPermissionState::off(), 1604210, true },
    };
    std::vector<RenderScene> scenes;
    const std::optional<DayKey> since = fixtures.settings.keyboardCountsSince;
    for (const Row& row : rows) {
        scenes.emplace_back(QString::fromLatin1(row.id), RenderSize::width(SettingsCanvas::width, 200, 900), std::set<stridelog::RenderFlag> {},
            [row, since](const RenderContext&) -> QWidget* {
                // The settings page's chrome with the Keyboard tab selected.
                auto* canvas = new SettingsCanvas(SettingsPane::keyboard, std::nullopt, std::nullopt, [row, since] {
                    // The model's own hint flag stays false because the content does not read it;
                    // the hint reaches it as the separate argument below.
                    KeyboardSettingsModel model { row.state, row.stored, since, false, KeyboardActions::none() };
                    return new KeyboardSettingsContent(model, row.hint, [](bool) { }, [] { });
                });
                // Supplies the keyboard surfaces only when the environment brings none, so a
                // provider already set is kept.
                auto* frame = new EnvironmentFrame(canvas, [](ViewEnvironment& environment) {
                    if (!environment.keyboardUI)
                        environment.keyboardUI = std::make_shared<KeyboardSurfaces>();
                });
                frame->setObjectName(QStringLiteral("keyboardSettingsScene"));
                return frame;
            });
    }
    return scenes;
}

} // namespace stridelog
