/*
 * Turns the live state into widget views. entry() picks the data, make() puts it in a new view
 * with a full environment, and follow() repeats the data step on that same view as the live state
 * changes. renderScenes() uses make() alone, on fixture data at a fixed instant, so its previews
 * don't refresh.
 */
#include "Stridelog/Widgets/WidgetPreview.h"

#include "Stridelog/Keyboard/KeyboardSurfaces.h"

#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/WidgetsPage/WidgetsPage.h"

#include <QDir>
#include <QObject>
#include <QPointer>

namespace stridelog::WidgetPreview {

WidgetLocalizer widgetLocalizer(const Locale& lookupLocale)
{
    const LocalizationBundle bundle = WidgetLocalization::bundle();
    // Tests only that the folder is there; the tables themselves are read by catalog().
    if (!QDir(bundle.path).exists())
        return WidgetLocalizer::defaults();
    return WidgetLocalizer::catalog(bundle, lookupLocale);
}

// Two cases end in the placeholder: the live state has no snapshot yet, or the builder returns no
// entries for it. Callers therefore get something to draw either way.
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

// Does not refresh the view itself: until a signal arrives or the caller runs the returned
// function, the view keeps what it had. The two callbacks are copied into the refresh, so what
// they refer to must live as long as the connections and the returned function do.
std::function<void()> follow(WidgetView& view, WidgetFamilyKind family, const LiveState& live,
    std::function<DayKey()> trackingSince, std::function<Instant()> now)
{
    // The caller may keep the returned function longer than the view or the live state; with
    // either gone, it does nothing.
    QPointer<WidgetView> held(&view);
    QPointer<const LiveState> source(&live);
    std::function<void()> refresh = [held, source, family, trackingSince, now]() {
        if (!held || !source)
            return;
        // Starts from the view's present environment and replaces just the locale and calendar, so
        // the scheme and the closed links set by make() stay.
        WidgetEnvironment env = held->environment();
        env.locale = source->locale();
        env.calendar = source->calendar();
        held->setEnvironment(env);
        held->setModel(WidgetFaceModel { WidgetFaceModel::Kind::activity,
            entry(family, *source, trackingSince(), now()), WidgetStyle::fullColor, std::nullopt });
    };
    // The view is the context object, so its destruction ends the connections. The list deduces a
    // single element type, so a signal added here must have the same signature as the others.
    for (auto signal : { &LiveState::snapshotChanged, &LiveState::unitsChanged, &LiveState::localeChanged,
             &LiveState::calendarChanged })
        QObject::connect(&live, signal, &view, refresh);
    return refresh;
}

std::vector<RenderScene> renderScenes(const UIFixtures& fixtures)
{
    const std::shared_ptr<const LiveState> live
        = fixtures.liveState(fixtures.live.typical, PausePlan::notPaused(), MenuBarChoice::distance);
    // Counting began well before the fixture day, so the lifetime trip reads
    // as it would after months of use.
    const DayKey trackingSince = fixtures.today().adding(-400, fixtures.calendar).value_or(fixtures.today());
    // Read once, so that all the scenes draw the same moment.
    const Instant now = fixtures.now;
    std::vector<RenderScene> scenes;
    for (const RenderScene& scene : WidgetsRenderScenes::all(fixtures)) {
        // Beside the harness's "window/widgets…" (whose tiles stay
        // skeletons), under a name of their own.
        QString id = scene.id();
        // Only this part of the name changes: "window/widgets/x" would become "app/widgets/x".
        id.replace(QStringLiteral("window/widgets"), QStringLiteral("app/widgets"));
        // The scene and the shared live state are captured by value, because the maker runs after
        // this loop has moved on.
        scenes.emplace_back(id, scene.size(), scene.flags(),
            [scene, live, trackingSince, now](const RenderContext& context) -> QWidget* {
                // The previews in the frame's own colour scheme, as the
                // application hands them to its windows.
                return new EnvironmentFrame(scene.make(context), [live, trackingSince, now](ViewEnvironment& env) {
                    const WidgetScheme scheme
                        = env.colorScheme == ColorScheme::dark ? WidgetScheme::dark : WidgetScheme::light;
                    auto previews = std::make_shared<WidgetPreviews>();
                    previews->view = [live, trackingSince, now, scheme](WidgetPreviewSize size) -> std::unique_ptr<QWidget> {
                        // Converted by number: the size with value 1 becomes the family with value
                        // 1. The two enumerations must keep matching values, or a tile shows the
                        // wrong size.
                        return make(WidgetFamilyKind(static_cast<int>(size)), *live, trackingSince,
                            widgetLocalizer(live->locale()), scheme, now);
                    };
                    env.widgetPreviews = std::move(previews);
                    // The application's keyboard feature, as in its windows:
                    // the medium tile's second figure is its key count, and
                    // the size list says so.
                    env.keyboardUI = std::make_shared<KeyboardSurfaces>();
                });
            });
    }
    return scenes;
}

} // namespace stridelog::WidgetPreview
