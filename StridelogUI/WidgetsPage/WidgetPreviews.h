#pragma once
// The three desktop widget sizes as the Widgets page shows them, and the live
// previews the application hands the page: for a size, the widget view the
// desktop widget host draws for it, built from the live figures. The page
// only reads the previews (from the view environment, `widgetPreviews`);
// without them every tile shows a skeleton of the widget.
//
// Main thread: the previews closure builds widgets.
#include "ActivityModel/Coding/RawValue.h"

#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QWidget;

namespace stridelog {

class KeyboardUIProvider;
class Localizer;

enum class WidgetPreviewSize { small, medium, large };

template <>
struct RawValues<WidgetPreviewSize> {
    using T = WidgetPreviewSize;
    static constexpr std::array<std::pair<T, const char*>, 3> table { {
        { T::small, "small" },
        { T::medium, "medium" },
        { T::large, "large" },
    } };
};

namespace WidgetPreviewSizes {
inline constexpr std::array<WidgetPreviewSize, 3> all { WidgetPreviewSize::small, WidgetPreviewSize::medium,
    WidgetPreviewSize::large };
// 164 × 164, 344 × 164, 344 × 344 points.
QSizeF pointSize(WidgetPreviewSize size);
QString title(WidgetPreviewSize size, const Localizer& localizer);
// The medium size names keys with a keyboard provider (the provider's text),
// scroll without one.
QString detail(WidgetPreviewSize size, const Localizer& localizer, const KeyboardUIProvider* keyboard);
} // namespace WidgetPreviewSizes

// The live widget of each size, framed to its point size on the widget
// background. Set by the application on its windows' environment.
struct WidgetPreviews {
    std::function<std::unique_ptr<QWidget>(WidgetPreviewSize)> view;
};

} // namespace stridelog
