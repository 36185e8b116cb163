#include "StridelogUI/MainWindow/SidebarList.h"

#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/UIStrings.h"

namespace stridelog {

WindowSidebarModel::WindowSidebarModel(const std::optional<LiveSnapshot>& live, Units units,
    const Locale& locale, FeedbackAvailability feedback, int64_t unreadReplies,
    const std::optional<QString>& badge)
    : feedbackUnread(unreadReplies)
    , feedbackBadge(FeedbackAvailabilityRules::showsConversations(feedback) ? badge : std::nullopt)
    , feedbackShowsPrivacyOptions(FeedbackAvailabilityRules::showsPrivacyToolbarItem(feedback))
{
    if (!live)
        return;
    today = distance(live->today.distanceM, units, locale);
    scroll = distance(live->today.scrollM, units, locale);
    lifetime = distance(live->lifetime.distanceM, units, locale);
    // Permission on, with or without secure input; a count kept from before
    // the permission went away is not shown.
    if (live->keyboard.isCounting() && live->today.keyPresses)
        keys = count(*live->today.keyPresses, locale);
}

const WindowSidebarModel& WindowSidebarModel::empty()
{
    static const WindowSidebarModel model;
    return model;
}

SidebarValue WindowSidebarModel::distance(double metres, Units units, const Locale& locale)
{
    const DistanceFormat::Parts parts = DistanceFormat::menuBarParts(metres, units, locale, false);
    return { parts.string(), WindowText::spokenDistance(parts, locale) };
}

SidebarValue WindowSidebarModel::count(int64_t value, const Locale& locale)
{
    const QString text = NumberText::count(value, locale);
    return { text, text };
}

QString SidebarList::title(DeepLink::Tab tab, const Localizer& localizer,
    const std::optional<SidebarFeatureEntry>& keyboard, const std::optional<SidebarFeatureEntry>& challenges)
{
    using namespace UIStrings::Window;
    switch (tab) {
    case DeepLink::Tab::today:
        return localizer(sidebarToday);
    case DeepLink::Tab::history:
        return localizer(sidebarHistory);
    case DeepLink::Tab::heatmap:
        return localizer(sidebarHeatMap);
    case DeepLink::Tab::keyboard:
        return keyboard ? localizer.resolve(keyboard->title) : QString();
    case DeepLink::Tab::scroll:
        return localizer(sidebarScroll);
    case DeepLink::Tab::lifetime:
        return localizer(sidebarLifetime);
    case DeepLink::Tab::challenges:
        return challenges ? localizer.resolve(challenges->title) : QString();
    }
    return QString();
}

QString SidebarList::symbol(DeepLink::Tab tab, const std::optional<SidebarFeatureEntry>& keyboard,
    const std::optional<SidebarFeatureEntry>& challenges)
{
    const QString absent = QStringLiteral("questionmark");
    switch (tab) {
    case DeepLink::Tab::today:
        return QStringLiteral("sun.max.fill");
    case DeepLink::Tab::history:
        return QStringLiteral("chart.bar.fill");
    case DeepLink::Tab::heatmap:
        return QStringLiteral("circle.grid.3x3.fill");
    case DeepLink::Tab::keyboard:
        return keyboard ? keyboard->symbol : absent;
    case DeepLink::Tab::scroll:
        return QStringLiteral("arrow.up.and.down");
    case DeepLink::Tab::lifetime:
        return QStringLiteral("point.topleft.down.to.point.bottomright.curvepath");
    case DeepLink::Tab::challenges:
        return challenges ? challenges->symbol : absent;
    }
    return absent;
}

SidebarTint SidebarList::tint(DeepLink::Tab tab)
{
    switch (tab) {
    case DeepLink::Tab::today:
        return SidebarTint::today;
    case DeepLink::Tab::history:
        return SidebarTint::history;
    case DeepLink::Tab::heatmap:
        return SidebarTint::heatMap;
    case DeepLink::Tab::keyboard:
        return SidebarTint::keyboard;
    case DeepLink::Tab::scroll:
        return SidebarTint::scroll;
    case DeepLink::Tab::lifetime:
        return SidebarTint::lifetime;
    case DeepLink::Tab::challenges:
        return SidebarTint::challenges;
    }
    return SidebarTint::today;
}

std::optional<SidebarValue> SidebarList::value(
    DeepLink::Tab tab, const WindowSidebarModel& model, const std::optional<SidebarFeatureEntry>& challenges)
{
    switch (tab) {
    case DeepLink::Tab::today:
        return model.today;
    case DeepLink::Tab::keyboard:
        return model.keys;
    case DeepLink::Tab::scroll:
        return model.scroll;
    case DeepLink::Tab::lifetime:
        return model.lifetime;
    case DeepLink::Tab::challenges:
        return challenges ? challenges->value : std::nullopt;
    case DeepLink::Tab::history:
    case DeepLink::Tab::heatmap:
        return std::nullopt;
    }
    return std::nullopt;
}

QString SidebarList::accessibilityLabel(
    const QString& title, const std::optional<SidebarValue>& value, const Localizer& localizer)
{
    if (!value)
        return title;
    return localizer(UIStrings::Window::sidebarValueA11y, { title, value->spoken });
}

QString SidebarList::feedbackAccessibilityLabel(const WindowSidebarModel& model, const Localizer& localizer)
{
    using namespace UIStrings::Window;
    const QString title = localizer(sidebarFeedback);
    if (!model.feedbackBadge)
        return title;
    const QString unread = localizer(sidebarFeedbackUnread, {}, model.feedbackUnread);
    return localizer(sidebarValueA11y, { title, unread });
}

} // namespace stridelog
