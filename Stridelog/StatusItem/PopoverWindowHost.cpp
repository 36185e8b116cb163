/*
 * Forwards the tray's calls to an owned PopoverWindow and turns that window's shownChanged signal
 * into the didShow and didClose hooks, either of which may be empty.
 */
#include "Stridelog/StatusItem/PopoverWindowHost.h"

#include "StridelogUI/Popover/PopoverWindow.h"

namespace stridelog {

PopoverWindowHost::PopoverWindowHost(LiveState& live, PopoverView::Actions actions)
    : m_window(std::make_unique<PopoverWindow>(live, std::move(actions)))
{
    QObject::connect(m_window.get(), &PopoverWindow::shownChanged, m_window.get(), [this](bool shown) {
        if (shown && didShow)
            didShow();
        else if (!shown && didClose)
            didClose();
    });
}

PopoverWindowHost::~PopoverWindowHost()
{
    // The window is destroyed only after this body, so a shownChanged sent during its teardown
    // finds both hooks empty.
    didShow = nullptr;
    didClose = nullptr;
}

void PopoverWindowHost::showAt(const QPoint& anchor)
{
    m_window->showAt(anchor);
}

void PopoverWindowHost::close()
{
    m_window->hidePopover();
}

bool PopoverWindowHost::isShown() const
{
    return m_window->isShown();
}

} // namespace stridelog
