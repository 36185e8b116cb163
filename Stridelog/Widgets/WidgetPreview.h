#pragma once
// The desktop widgets as the Widgets page shows them: the real widget views
// of the small, medium and large widgets, drawn in full colour from the live
// figures (the first entry the widget feed would write now, or the sample
// before the engine's first snapshot) with the widgets' own texts in the
// application's language. Main thread.
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogWidgetUI/Views/WidgetView.h"

#include <functional>
#include <memory>
#include <vector>

namespace stridelog {

class RenderScene;
struct UIFixtures;

namespace WidgetPreview {

// The widgets' own string tables for the application's lookup locale; the
// English defaults where they cannot be read.
WidgetLocalizer widgetLocalizer(const Locale& lookupLocale);
// What the preview of a size shows now.
WidgetEntry entry(WidgetFamilyKind family, const LiveState& live, const DayKey& trackingSince, Instant now);
// The widget view of a size, exactly its point size, on the widget
// background of the scheme, in the live state's locale and calendar.
std::unique_ptr<WidgetView> make(WidgetFamilyKind family, const LiveState& live, const DayKey& trackingSince,
    const WidgetLocalizer& localizer, WidgetScheme scheme, Instant now);
// Keeps a preview on the live figures for as long as it lives: a fresh entry
// (and the live locale and calendar) whenever the live state's snapshot,
// units, locale or calendar changes, or when the returned function is called
// (the tracking-since day changed). `trackingSince` and `now` are asked at
// each refresh.
std::function<void()> follow(WidgetView& view, WidgetFamilyKind family, const LiveState& live,
    std::function<DayKey()> trackingSince, std::function<Instant()> now);

// The Widgets page as the application draws it, "app/widgets…" (beside the
// render harness's "window/widgets…", whose tiles are skeletons): the page
// with the widgets' own views as previews, from the fixtures' typical
// figures, in each render's colour scheme.
std::vector<RenderScene> renderScenes(const UIFixtures& fixtures);

} // namespace WidgetPreview

} // namespace stridelog
