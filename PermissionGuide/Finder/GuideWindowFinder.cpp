#include "PermissionGuide/Finder/GuideWindowFinder.h"

#include <QApplication>
#include <QWidget>

namespace stridelog::GuideWindowFinder {

namespace {

inline constexpr double minimumWidth = 200;
inline constexpr double minimumHeight = 150;
inline constexpr double minimumOpacity = 0.01;

bool isPlainWindow(const QWidget* widget)
{
    return widget->isWindow() && widget->windowType() == Qt::Window;
}

} // namespace

std::optional<GuideWindow> choose(const std::vector<Entry>& frontToBack)
{
    std::optional<GuideWindow> kept;
    for (const Entry& entry : frontToBack) {
        if (!entry.shown || entry.minimized || !(entry.opacity > minimumOpacity))
            continue;
        if (entry.frame.width() < minimumWidth || entry.frame.height() < minimumHeight)
            continue;
        const double area = entry.frame.width() * entry.frame.height();
        if (!kept || area > kept->frame.width() * kept->frame.height())
            kept = GuideWindow { entry.number, entry.frame };
    }
    return kept;
}

std::vector<Entry> applicationWindows(const QWidget* panel)
{
    std::vector<Entry> entries;
    QWidgetList windows = QApplication::topLevelWidgets();
    if (QWidget* active = QApplication::activeWindow(); active && windows.removeOne(active))
        windows.prepend(active);
    for (const QWidget* window : std::as_const(windows)) {
        if (window == panel || !isPlainWindow(window) || window->testAttribute(Qt::WA_DontShowOnScreen))
            continue;
        entries.push_back(Entry { std::uint64_t(window->internalWinId()), QRectF(window->frameGeometry()),
            window->isVisible(), window->isMinimized(), window->windowOpacity() });
    }
    return entries;
}

bool isOpen(std::uint64_t number)
{
    if (number == 0)
        return false;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (std::uint64_t(window->internalWinId()) == number)
            return window->isVisible() || window->isMinimized();
    return false;
}

} // namespace stridelog::GuideWindowFinder
