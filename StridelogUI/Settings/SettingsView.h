#pragma once
// The main window's Settings page: one titled pane with a tab for each
// visible settings pane (General, Displays, Keyboard from the keyboard
// provider, Leaderboard from the leaderboard provider while it is available,
// Privacy & Data, Updates, About), the pane's headline and subline, and the
// pane below. The selection is a binding (the main window state's settings
// tab); switching panes makes the model read every setting afresh and, for
// Displays, the display records; coming on screen reloads the records and
// the first day with key counts. SettingsCanvas is the same chrome around a
// given view with a fixed selection, for render scenes. Main thread.
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/Navigation/Destination.h"
#include "StridelogUI/PageKit/TabbedPane.h"
#include "StridelogUI/Settings/SettingsPaneKit.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace stridelog {

class KeyboardUIProvider;
class LeaderboardUIProvider;
class LiveState;
class SettingsModel;
class WindowLiveFeed;

// The per-pane texts and symbols; a provider's pane without its provider
// has empty texts and the "questionmark" symbol.
namespace SettingsPaneText {
QString tabTitle(SettingsPane pane, const Localizer& localizer, const KeyboardUIProvider* keyboard,
    const LeaderboardUIProvider* leaderboard);
QString headline(SettingsPane pane, const Localizer& localizer, const KeyboardUIProvider* keyboard,
    const LeaderboardUIProvider* leaderboard);
// About's subline is empty here (the page shows the version line).
QString subline(SettingsPane pane, const Localizer& localizer, const KeyboardUIProvider* keyboard,
    const LeaderboardUIProvider* leaderboard, bool diagnosticsAvailable);
QString symbol(SettingsPane pane, const KeyboardUIProvider* keyboard, const LeaderboardUIProvider* leaderboard);
// The panes offered with the environment's providers.
std::vector<SettingsPane> visible(const ViewEnvironment& environment);
} // namespace SettingsPaneText

// What a pane is shown with.
struct SettingsPaneInputs {
    SettingsModel* model = nullptr;
    LiveState* live = nullptr;
    FeedbackAvailability feedback = FeedbackAvailability::unconfigured;
    std::optional<QString> aboutJourney;
    WindowLiveFeed* feed = nullptr;
    // None: modal message boxes.
    SettingsAlertPresenter alerts;
};

// The content of one pane (null for a provider's pane without its provider).
QWidget* makeSettingsPane(SettingsPane pane, const SettingsPaneInputs& inputs, const ViewEnvironment& environment);

class SettingsView final : public EnvironmentWidget {
public:
    SettingsView(SettingsPaneInputs inputs, Binding<SettingsPane> pane, QWidget* parent = nullptr);

    // The selection changed outside (a route chose a pane).
    void refresh();
    SettingsPane shownPane() const { return shown_; }
    TabbedPaneBase* tabbedPane() const { return tabbed_; }
    // The shown pane's content.
    QWidget* paneContent() const;
    // About's journey sentence, which follows the live lifetime distance.
    void setAboutJourney(std::optional<QString> journey);

protected:
    void environmentChanged() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void select(SettingsPane pane);
    void paneDidChange(SettingsPane pane);
    void watchLeaderboard();
    void leaderboardAvailabilityChanged();

    SettingsPaneInputs inputs_;
    Binding<SettingsPane> pane_;
    SettingsPane shown_;
    QPointer<TabbedPaneBase> tabbed_;
    std::function<void()> refreshTabs_;
    std::vector<SettingsPane> builtTabs_;
    QString builtLanguage_;
    QString builtFor_;
    // The leaderboard provider whose availability this page follows.
    const LeaderboardUIProvider* watched_ = nullptr;
    bool leaderboardShown_ = false;
    // The current appearance's load: set false when the page leaves the
    // screen, which cancels what the load has not yet written.
    std::shared_ptr<bool> showing_;
};

class SettingsCanvas final : public EnvironmentWidget {
public:
    static constexpr double width = 940;

    // `content` makes the view shown under the heading.
    SettingsCanvas(SettingsPane selected, std::optional<QString> headline, std::optional<QString> subline,
        std::function<QWidget*()> content, QWidget* parent = nullptr);

    TabbedPaneBase* tabbedPane() const { return tabbed_; }
    // A subline worked out in the canvas's language (About's version line);
    // it takes the place of the given one.
    void setSubline(std::function<QString(const Localizer&)> subline);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void environmentChanged() override;

private:
    void rebuild();

    SettingsPane selected_;
    std::optional<QString> headline_;
    std::optional<QString> subline_;
    std::function<QString(const Localizer&)> sublineOf_;
    std::function<QWidget*()> content_;
    QPointer<TabbedPaneBase> tabbed_;
    QString builtFor_;
};

} // namespace stridelog
