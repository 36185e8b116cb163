/*
 * Filters the settings panes on offer and converts a Destination to and from the text the window
 * remembers. rawValue and fromRawValue must change together, or a remembered destination no longer
 * restores.
 */
#include "StridelogUI/Navigation/Destination.h"

#include <QHashFunctions>

namespace stridelog {

std::vector<SettingsPane> visibleSettingsPanes(bool keyboard, bool leaderboard)
{
    std::vector<SettingsPane> panes;
    for (const SettingsPane pane : allCases<SettingsPane>()) {
        if ((pane == SettingsPane::keyboard && !keyboard) || (pane == SettingsPane::leaderboard && !leaderboard))
            continue;
        panes.push_back(pane);
    }
    return panes;
}

std::optional<Destination> Destination::fromRawValue(QStringView raw)
{
    // Page names are tested before tabs, so a tab must not take one of them as its raw value.
    if (raw == u"widgets")
        return widgets();
    if (raw == u"settings" || raw == u"about")
        return settings();
    if (raw == u"feedback")
        return feedback();
    if (const std::optional<DeepLink::Tab> t = stridelog::fromRawValue<DeepLink::Tab>(raw))
        return tab(*t);
    return std::nullopt;
}

QString Destination::rawValue() const
{
    if (!page_)
        return stridelog::rawValue(tab_);
    switch (*page_) {
    case Page::widgets:
        return QStringLiteral("widgets");
    case Page::settings:
        return QStringLiteral("settings");
    case Page::feedback:
        return QStringLiteral("feedback");
    }
    return {};
}

size_t qHash(const Destination& destination, size_t seed)
{
    // The offset keeps pages apart from tabs while tab values stay below 100: Settings gives 101,
    // the tab with value 1 gives 1. A page's tab is left out, as in operator==.
    return qHashMulti(seed, destination.isPage() ? int(*destination.pageValue()) + 100 : int(*destination.tabValue()));
}

} // namespace stridelog
