/*
 * Gives each widget size its dimensions, name and description through switches that list the sizes
 * without a default, so a compiler can warn when a size is added to the enumeration and not
 * handled here.
 */
#include "StridelogUI/WidgetsPage/WidgetPreviews.h"

#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Providers/InterfaceProviders.h"

namespace stridelog::WidgetPreviewSizes {

QSizeF pointSize(WidgetPreviewSize size)
{
    switch (size) {
    case WidgetPreviewSize::small:
        return { 164, 164 };
    case WidgetPreviewSize::medium:
        return { 344, 164 };
    case WidgetPreviewSize::large:
        return { 344, 344 };
    }
    // Reached only with a value outside the enumeration. The result is then an invalid size of −1
    // × −1, while the two text functions return an empty string.
    return {};
}

QString title(WidgetPreviewSize size, const Localizer& localizer)
{
    using namespace UIStrings::Widgets;
    switch (size) {
    case WidgetPreviewSize::small:
        return localizer(widgetsSizeSmall);
    case WidgetPreviewSize::medium:
        return localizer(widgetsSizeMedium);
    case WidgetPreviewSize::large:
        return localizer(widgetsSizeLarge);
    }
    return QString();
}

QString detail(WidgetPreviewSize size, const Localizer& localizer, const KeyboardUIProvider* keyboard)
{
    using namespace UIStrings::Widgets;
    switch (size) {
    case WidgetPreviewSize::small:
        return localizer(widgetsSizeSmallDetail);
    case WidgetPreviewSize::medium:
        // The provider hands over a text that still has to be resolved, and the same localizer
        // does it, so both branches answer in the same language.
        if (keyboard)
            return localizer.resolve(keyboard->text(KeyboardString::of(KeyboardString::Case::widgetsMediumDetail)));
        return localizer(widgetsSizeMediumDetail);
    case WidgetPreviewSize::large:
        return localizer(widgetsSizeLargeDetail);
    }
    return QString();
}

} // namespace stridelog::WidgetPreviewSizes
