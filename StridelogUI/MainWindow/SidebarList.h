#pragma once
// The main window's sidebar, its model side: the live values beside the data
// entries (today's distance, key presses and scroll, the lifetime distance),
// the Feedback entry's state, and each data entry's title, icon, tint and
// value. The window root rebuilds the model from the live snapshot and the
// feedback service and hands it to the list as a whole; render scenes build
// it from fixtures. Plain values and pure functions, any thread.
#include "ActivityModel/App/DeepLink.h"
#include "ActivityModel/Formatting/Units.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogUI/Foundation/Theme.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace stridelog {

class Locale;
class Localizer;
struct LiveSnapshot;

// A value drawn beside an entry, and what a screen reader says for it.
struct SidebarValue {
    QString text; // "2.31 km"
    QString spoken; // "2.31 kilometers"
    bool operator==(const SidebarValue&) const = default;
};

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

// What a feature the application may leave out (keyboard counting, monthly
// challenges) contributes to its sidebar entry: the entry's title, its icon
// and the value beside it (challenges only). A feature that is not offered
// contributes nothing and its entry is not listed.
struct SidebarFeatureEntry {
    CopyText title;
    QString symbol;
    std::optional<SidebarValue> value;
    bool operator==(const SidebarFeatureEntry&) const = default;
};

class SidebarList {
public:
    // The data entry's title in the localizer's language. Keyboard and
    // Challenges take their feature's title; the empty text when the feature
    // is absent. Also the name of the shown data screen elsewhere in the
    // window.
    static QString title(DeepLink::Tab tab, const Localizer& localizer,
        const std::optional<SidebarFeatureEntry>& keyboard,
        const std::optional<SidebarFeatureEntry>& challenges);
    // The data entry's icon ("sun.max.fill"); "questionmark" for a feature
    // that is absent.
    static QString symbol(DeepLink::Tab tab, const std::optional<SidebarFeatureEntry>& keyboard,
        const std::optional<SidebarFeatureEntry>& challenges);
    // The tint at the entry's position (today, history, heatMap, ...).
    static SidebarTint tint(DeepLink::Tab tab);
    // The value beside a data entry: Today, Keyboard, Scroll and Lifetime
    // from the model, Challenges from its feature; none for History and Heat
    // Map.
    static std::optional<SidebarValue> value(DeepLink::Tab tab, const WindowSidebarModel& model,
        const std::optional<SidebarFeatureEntry>& challenges);

    // What a data entry is read as: "Today, 2.31 kilometers" with a value,
    // the title alone without one.
    static QString accessibilityLabel(
        const QString& title, const std::optional<SidebarValue>& value, const Localizer& localizer);
    // The Feedback entry: with a badge, the title and the unread replies
    // ("Feedback, 150 new replies"); else the title alone.
    static QString feedbackAccessibilityLabel(const WindowSidebarModel& model, const Localizer& localizer);
};

} // namespace stridelog
