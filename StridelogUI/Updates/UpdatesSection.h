#pragma once
// The views through which the user of the directly distributed edition sees
// and steers software updates: the Updates section of the settings window
// (two switches, the running version with a check button, a status line or
// the install prompt, and the update completed before this launch) and the
// one-sentence footnote of the welcome page. They read the update control
// and keep no state of their own: the section is built again whenever a
// value of the control changes, with a fresh date of reference for its
// relative phrases. Main thread only.
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Settings/SettingsActions.h"
#include "StridelogUI/Updates/DirectUpdateControlling.h"

#include <QPointer>

#include <functional>

class QVBoxLayout;

namespace stridelog {

class Localizer;
class Locale;

namespace UpdatesTexts {
// The status line of a state, with `now` as date of reference.
QString status(const AppUpdateState& state, Instant now, const Localizer& localizer, const Locale& locale);
// The detail under it: only for a failed state, naming its code.
std::optional<QString> detail(const AppUpdateState& state, const Localizer& localizer);
} // namespace UpdatesTexts

// The status line: the state's text, and in a failed state a detail with the
// code; one element for assistive technologies ("Updates, …").
class UpdatesStatusRow final : public StageRow {
public:
    UpdatesStatusRow(const AppUpdateState& state, Instant now, const Localizer& localizer, const Locale& locale,
        QWidget* parent = nullptr);
};

// A spinner while checking or downloading, "View Update…" when an update is
// offered or ready, otherwise "Check Now" (disabled when no check may start).
QWidget* makeUpdatesCheckButton(const AppUpdateState& state, std::function<void()> action, const Localizer& localizer);

class UpdatesSection final : public EnvironmentWidget {
public:
    // `updates` may be null: the section then says that this copy gets no
    // updates. `packaged`: the running copy came with the system's package
    // manager, which keeps it up to date; where its place keeps it from
    // updating itself, the section says so instead of asking the user to
    // unpack it elsewhere.
    UpdatesSection(DirectUpdateControlling* updates, AppVersion version, std::function<Instant()> now,
        bool packaged = false, QWidget* parent = nullptr);

    StageSection* section() const { return section_; }
    // The state shown: the control's, or unavailable without a control.
    AppUpdateState state() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void environmentChanged() override;

private:
    void rebuild();

    QPointer<DirectUpdateControlling> updates_;
    bool hadControl_;
    AppVersion version_;
    std::function<Instant()> now_;
    bool packaged_;
    QVBoxLayout* layout_;
    StageSection* section_ = nullptr;
};

// The welcome page's note, true for the copy that runs: "Once a day,
// Stridelog checks for a new version…" where Settings › Updates has the
// switch it names; for a copy the package manager installed, that the
// package manager keeps it up to date; for any other copy the updater
// leaves alone, that it does not check (and, where unpacking it elsewhere
// would change that, what to do). It follows the update state as the
// Updates section does, with the same reading of a missing control. One
// centred line at 11.5 points in the secondary style, shrinking to 0.9 of
// its size before it is cut.
class WelcomeUpdatesFootnote final : public EnvironmentWidget {
public:
    explicit WelcomeUpdatesFootnote(bool packaged = false, DirectUpdateControlling* updates = nullptr,
        QWidget* parent = nullptr);
    const QString& text() const;
    const ScreenText& line() const { return *line_; }

protected:
    void environmentChanged() override;

private:
    QString shownText() const;

    bool packaged_;
    QPointer<DirectUpdateControlling> updates_;
    ScreenText* line_;
};

} // namespace stridelog
