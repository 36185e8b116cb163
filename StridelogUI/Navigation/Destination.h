#pragma once
// What the main window shows: one of the data tabs, or the Widgets, Settings
// or Feedback page; and the panes of the Settings page. Plain values, usable
// on any thread. Their raw texts are what the window remembers between runs.
#include "ActivityModel/App/DeepLink.h"
#include "ActivityModel/Coding/RawValue.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace stridelog {

enum class SettingsPane { general, displays, keyboard, leaderboard, privacy, updates, about };

template <>
struct RawValues<SettingsPane> {
    using T = SettingsPane;
    static constexpr std::array<std::pair<T, const char*>, 7> table { {
        { T::general, "general" },
        { T::displays, "displays" },
        { T::keyboard, "keyboard" },
        { T::leaderboard, "leaderboard" },
        { T::privacy, "privacy" },
        { T::updates, "updates" },
        { T::about, "about" },
    } };
};

// The panes the Settings page offers: all, without keyboard when keyboard
// counting is not offered and without leaderboard when it is unavailable.
std::vector<SettingsPane> visibleSettingsPanes(bool keyboard, bool leaderboard);

class Destination {
public:
    enum class Page { widgets, settings, feedback };

    static constexpr Destination tab(DeepLink::Tab tab) { return Destination(tab, std::nullopt); }
    static constexpr Destination page(Page page) { return Destination(DeepLink::Tab::today, page); }
    static constexpr Destination widgets() { return page(Page::widgets); }
    static constexpr Destination settings() { return page(Page::settings); }
    static constexpr Destination feedback() { return page(Page::feedback); }

    // Exact match: "widgets", "settings" (and "about", the old name of the
    // About page, which opens Settings), "feedback", or a tab's raw value.
    static std::optional<Destination> fromRawValue(QStringView raw);
    // The tab's raw value, or "widgets", "settings", "feedback".
    QString rawValue() const;

    constexpr bool isPage() const { return page_.has_value(); }
    constexpr std::optional<Page> pageValue() const { return page_; }
    // The tab of a tab destination; none for a page.
    constexpr std::optional<DeepLink::Tab> tabValue() const
    {
        return page_ ? std::nullopt : std::optional<DeepLink::Tab>(tab_);
    }

    constexpr bool operator==(const Destination& other) const
    {
        return page_ == other.page_ && (page_ || tab_ == other.tab_);
    }

private:
    constexpr Destination(DeepLink::Tab tab, std::optional<Page> page)
        : tab_(tab)
        , page_(page)
    {
    }
    DeepLink::Tab tab_;
    std::optional<Page> page_;
};

size_t qHash(const Destination& destination, size_t seed = 0);

} // namespace stridelog
