#include "Stridelog/Widgets/WidgetPreview.h"

#include <QDir>

namespace stridelog::WidgetPreview {

WidgetLocalizer widgetLocalizer(const Locale& lookupLocale)
{
    const LocalizationBundle bundle = WidgetLocalization::bundle();
    if (!QDir(bundle.path).exists())
        return WidgetLocalizer::defaults();
    return WidgetLocalizer::catalog(bundle, lookupLocale);
}

WidgetEntry entry(WidgetFamilyKind family, const LiveState& live, const DayKey& trackingSince, Instant now)
{
    if (const std::optional<WidgetSnapshot> snapshot = live.widgetSnapshot(trackingSince)) {
        const std::vector<WidgetEntry> entries = WidgetEntryBuilder::entries(*snapshot, now, live.calendar(), family);
        if (!entries.empty())
            return entries.front();
    }
    return WidgetEntryBuilder::placeholder(family, now, live.calendar());
}

std::unique_ptr<WidgetView> make(WidgetFamilyKind family, const LiveState& live, const DayKey& trackingSince,
    const WidgetLocalizer& localizer, WidgetScheme scheme, Instant now)
{
    auto view = std::make_unique<WidgetView>();
    view->setObjectName(QStringLiteral("widgetPreview.") + rawValue(family));
    WidgetEnvironment env;
    env.scheme = scheme;
    env.locale = live.locale();
    env.calendar = live.calendar();
    env.localizer = localizer;
    // The application's gallery opens no links from inside a preview.
    env.opensLinks = false;
    view->setEnvironment(env);
    view->setModel(WidgetFaceModel { WidgetFaceModel::Kind::activity, entry(family, live, trackingSince, now),
        WidgetStyle::fullColor, std::nullopt });
    return view;
}

} // namespace stridelog::WidgetPreview
