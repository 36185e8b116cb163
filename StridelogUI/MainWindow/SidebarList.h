#pragma once
// The main window's sidebar, its model side: the live values beside the data
// entries (today's distance, key presses and scroll, the lifetime distance),
// the Feedback entry's state, and each data entry's title, icon, tint and
// value. The window root rebuilds the model from the live snapshot and the
// feedback service and hands it to the list as a whole; render scenes build
// it from fixtures. The model and the entry functions are plain values and
// pure functions (any thread); the list itself is a view (main thread).
#include "ActivityModel/App/DeepLink.h"
#include "ActivityModel/Formatting/Units.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Providers/InterfaceProviders.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QAbstractButton;

namespace stridelog {

class Locale;
class Localizer;
struct LiveSnapshot;

// A value drawn beside an entry, and what a screen reader says for it.
struct WindowSidebarModel {
    std::optional<SidebarValue> today; // today's pointer distance
    std::optional<SidebarValue> keys; // today's key presses
    std::optional<SidebarValue> scroll; // today's scroll distance
    std::optional<SidebarValue> lifetime; // the lifetime pointer distance
    bool showsFeedback = true;
    int64_t feedbackUnread = 0; // unread replies in the user's conversations
    std::optional<QString> feedbackBadge; // drawn on the Feedback entry
    // Carried for the rest of the window; the list does not read it.
    bool feedbackShowsPrivacyOptions = false;

    // The empty model: no values, Feedback listed without unread replies.
    WindowSidebarModel() = default;
    // Values from the snapshot (none without one); key presses only while
    // keys are being counted and today's count is known. The badge shows
    // only while the feedback service shows conversations.
    WindowSidebarModel(const std::optional<LiveSnapshot>& live, Units units, const Locale& locale,
        FeedbackAvailability feedback, int64_t unreadReplies, const std::optional<QString>& badge);

    // The shared empty model.
    static const WindowSidebarModel& empty();

    // A distance in the menu bar's long form ("2.31 km", "412.8 km"), spoken
    // with its unit written out.
    static SidebarValue distance(double metres, Units units, const Locale& locale);
    // A count with the locale's grouping ("12,345"), spoken the same.
    static SidebarValue count(int64_t value, const Locale& locale);

    bool operator==(const WindowSidebarModel&) const = default;
};

class ChallengesUIProvider;
class KeyboardUIProvider;
class LeaderboardUIProvider;
class MainWindowState;
template <typename Id>
class StageSidebarList;

// A data entry's icon: the symbol (11 semibold, white) in a 20 × 20 rounded
// square filled with the entry's gradient; decoration only.
class SidebarIcon final : public EnvironmentWidget {
public:
    static constexpr double side = 20;
    static constexpr double radius = 5.5;
    SidebarIcon(QString symbol, SidebarTint tint, QWidget* parent = nullptr);
    static void paint(QPainter& painter, const QRectF& rect, const QString& symbol, SidebarTint tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    SidebarTint tint_;
};

// The window's sidebar: the data entries the providers offer (with their
// live values) as a selectable list, and under it the pinned Widgets,
// Feedback and Settings entries. It changes the window state only through
// its selection (a data entry) and the pinned entries' open actions.
class SidebarList final : public EnvironmentWidget {
public:
    enum class Pinned { widgets, feedback, settings };

    SidebarList(MainWindowState& state, WindowSidebarModel model, QWidget* parent = nullptr);

    const WindowSidebarModel& model() const { return model_; }
    // Replaces the model as a whole (the values and the Feedback entry).
    void setModel(const WindowSidebarModel& model);
    // The data entries listed now.
    const std::vector<DeepLink::Tab>& tabs() const { return tabs_; }
    // The list of data entries and a pinned entry's button (null when not
    // listed).
    StageSidebarList<DeepLink::Tab>* list() const { return list_; }
    QAbstractButton* pinnedButton(Pinned entry) const;
    // Gives the keyboard focus to the entry of the page shown (the page the
    // user was on has gone, or keys chose another page): the list with its
    // current row told to readers as focused, or the pinned entry.
    void takeFocus();
    // The keyboard focus is on the list of data entries.
    bool listHasFocus() const;

    // The data entry's title in the localizer's language. Keyboard and
    // Challenges take their provider's title; the empty text when the
    // provider is absent. Also the name of the shown data screen elsewhere
    // in the window.
    static QString title(DeepLink::Tab tab, const Localizer& localizer, const KeyboardUIProvider* keyboard,
        const ChallengesUIProvider* challenges);
    // The data entry's icon ("sun.max.fill"); "questionmark" for an entry
    // whose provider is absent.
    static QString symbol(
        DeepLink::Tab tab, const KeyboardUIProvider* keyboard, const ChallengesUIProvider* challenges);
    // The tint at the entry's position (today, history, heatMap, ...).
    static SidebarTint tint(DeepLink::Tab tab);
    // The value beside a data entry: Today, Keyboard, Scroll and Lifetime
    // from the model, Challenges from its provider; none for History and
    // Heat Map.
    static std::optional<SidebarValue> value(
        DeepLink::Tab tab, const WindowSidebarModel& model, const ChallengesUIProvider* challenges);

    // What a data entry is read as: "Today, 2.31 kilometers" with a value,
    // the title alone without one.
    static QString accessibilityLabel(
        const QString& title, const std::optional<SidebarValue>& value, const Localizer& localizer);
    // The Feedback entry: with a badge, the title and the unread replies
    // ("Feedback, 150 new replies"); else the title alone.
    static QString feedbackAccessibilityLabel(const WindowSidebarModel& model, const Localizer& localizer);

    // Challenges counts only when its provider is there and enabled; the
    // leaderboard only when its provider is there and available.
    static bool challengesOn(const ChallengesUIProvider* challenges);
    static bool leaderboardOn(const LeaderboardUIProvider* leaderboard);

protected:
    void environmentChanged() override;

private:
    void rebuild();
    void refreshSelection();
    // The challenges provider's answers changed: the entry comes or goes
    // with the switch, its value is drawn again.
    void challengesChanged();
    QWidget* makeRow(DeepLink::Tab tab);
    QWidget* makePinned();

    MainWindowState& state_;
    WindowSidebarModel model_;
    std::vector<DeepLink::Tab> tabs_;
    StageSidebarList<DeepLink::Tab>* list_ = nullptr;
    std::vector<QAbstractButton*> pinned_;
    bool hasFeedback_ = false;
    const ChallengesUIProvider* observedChallenges_ = nullptr;
};

} // namespace stridelog
