#pragma once
// The application's own links, "stridelog://open?tab=<tab>": open the main
// window on one of its data tabs. Widgets attach them as tap targets; the
// application parses what the desktop hands it and routes the result. The
// sidebar also lists its data tabs in the order of DeepLink::Tab.
#include "ActivityModel/Coding/RawValue.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace stridelog {

class DeepLink {
public:
    enum class Tab { today, history, heatmap, keyboard, scroll, lifetime, challenges };

    static QString scheme() { return QStringLiteral("stridelog"); }

    static constexpr DeepLink open(Tab tab) { return DeepLink(tab); }
    constexpr Tab tab() const { return tab_; }

    // stridelog://open?tab=<raw value of the tab>
    QUrl url() const;

    // Strict: the scheme "stridelog" and host "open" (both in any letter
    // case), no user, password, port or fragment, an empty path or "/", and
    // either no query (today) or exactly one item "tab" whose value is a tab's
    // raw value. Anything else gives nothing.
    static std::optional<DeepLink> parse(const QUrl& url);
    // The same for text; text that is no valid URL gives nothing.
    static std::optional<DeepLink> parse(const QString& text);

    constexpr bool operator==(const DeepLink&) const = default;

private:
    constexpr explicit DeepLink(Tab tab)
        : tab_(tab)
    {
    }
    Tab tab_;
};

template <>
struct RawValues<DeepLink::Tab> {
    using T = DeepLink::Tab;
    static constexpr std::array<std::pair<T, const char*>, 7> table { {
        { T::today, "today" },
        { T::history, "history" },
        { T::heatmap, "heatmap" },
        { T::keyboard, "keyboard" },
        { T::scroll, "scroll" },
        { T::lifetime, "lifetime" },
        { T::challenges, "challenges" },
    } };
};

} // namespace stridelog
