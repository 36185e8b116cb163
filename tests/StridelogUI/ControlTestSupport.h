#pragma once
// Shared by the control tests: hosting a control live (focus, keys, menus),
// drawing one into an image and looking at what assistive technologies see.
#include "UITestSupport.h"

#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Render/RenderScene.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace stridelog::uitest {

// Hosted like a still image, then switched to the live face.
inline std::unique_ptr<QWidget> hostLive(QWidget* view, double width, std::optional<double> height = std::nullopt,
    MotionLevel motion = MotionLevel::full)
{
    auto hosted = host(view, width, height, ColorScheme::light, ContrastLevel::normal, motion);
    ViewEnvironment::modify(hosted.get(), [](ViewEnvironment& environment) { environment.renderMode = RenderMode::live; });
    return hosted;
}

// `view` alone, drawn at 2× on a transparent image.
// Makes `window` the active window (focus events and rings need one).
inline bool activate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, 5000);
}

inline QImage draw(QWidget& view, int scale = 2)
{
    return rasterize(view, scale);
}

inline QAccessibleInterface* accessible(QWidget* view)
{
    return QAccessible::queryAccessibleInterface(view);
}

// A colour at an opacity laid over transparency, as an image holds it.
inline QColor withAlpha(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace stridelog::uitest
