#pragma once
// What the tray needs of the popover window: show it at the point where the
// item was activated, close it, and whether it is shown; and to hear when it
// has shown and when it has closed (also when it closes by itself: a click
// outside or Escape). The popover's window and views live behind it.
// Main thread only.
#include <QPoint>

#include <functional>

namespace stridelog {

class PopoverHost {
public:
    virtual ~PopoverHost() = default;
    virtual void showAt(const QPoint& anchor) = 0;
    virtual void close() = 0;
    virtual bool isShown() const = 0;

    std::function<void()> didShow;
    std::function<void()> didClose;
};

} // namespace stridelog
