#pragma once
// The popover window behind the tray's seam: shows and hides the one
// PopoverWindow of the process and tells the tray when it has shown and when
// it has closed, whatever closed it (the tray, a click outside, Escape).
// Main thread only.
#include "Stridelog/StatusItem/PopoverHost.h"
#include "StridelogUI/Popover/PopoverView.h"

#include <memory>

namespace stridelog {

class LiveState;
class PopoverWindow;

class PopoverWindowHost final : public PopoverHost {
public:
    // `live` must outlive the host.
    PopoverWindowHost(LiveState& live, PopoverView::Actions actions);
    ~PopoverWindowHost() override;

    void showAt(const QPoint& anchor) override;
    void close() override;
    bool isShown() const override;

    PopoverWindow& window() const { return *m_window; }

private:
    std::unique_ptr<PopoverWindow> m_window;
};

} // namespace stridelog
