#pragma once
// The popover as a window of its own: a frameless popup shown at the point
// where the tray item was activated, holding the one PopoverView of the
// process. Showing opens the presence (the figures catch up), hiding (by
// hidePopover(), a click outside or Escape) freezes the figures on screen.
// The tray's controller shows, hides and asks; it never reaches inside. The
// views read the environment set on the window (the composition root hosts
// it, ViewEnvironment::set, and sets it again when the language changes).
//
// Its size is the view's own height at the popover's width, with no layout
// between them: a layout would ask the view's layout, which has no height for
// a width while no wrapping text shows, and X maps no window without height.
// The hidden view's layouts are brought up to date before it is measured.
//
// Main thread.
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Popover/PopoverPresence.h"
#include "StridelogUI/Popover/PopoverView.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <optional>

namespace stridelog {

class LiveState;

class PopoverWindow final : public QWidget {
    Q_OBJECT
public:
    // `live` must outlive the window. The first frame is frozen here, so the
    // first opening catches up like every other.
    PopoverWindow(LiveState& live, PopoverView::Actions actions, PopoverPresence::Delay delay = {},
        QWidget* parent = nullptr);
    ~PopoverWindow() override;

    // Shows the popover next to `anchor` (screen coordinates, the tray's
    // activation point), kept inside the available area of the screen under
    // it, with no control focused. Showing again moves it.
    void showAt(const QPoint& anchor);
    // Hides it; nothing when hidden.
    void hidePopover();
    // Hides when shown, else shows at `anchor`.
    void toggleAt(const QPoint& anchor);
    bool isShown() const;

    PopoverPresence& presence() { return presence_; }
    PopoverView* view() const { return view_; }

    // Where a popover of `size` goes for an activation at `anchor`: centred on
    // it horizontally, below it in the upper half of the area and above it in
    // the lower half, 6 points away, and always inside `available`.
    static QRect placement(QSize size, QPoint anchor, QRect available);

    // The popover's width and the height its content asks for at that width.
    QSize sizeHint() const override;

Q_SIGNALS:
    // True once per showing, just before the window is sized and mapped, so
    // that what fills in on the news is there at the first frame; false once
    // it has closed.
    void shownChanged(bool shown);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void announceShown();
    void place();

    LiveState& live_;
    PopoverPresence presence_;
    PopoverView* view_;
    std::optional<QPoint> anchor_;
    bool announced_ = false;
    // The popover has had the keyboard since it was last shown.
    bool activatedSinceShown_ = false;
    // A close asked by the user's click or key, not by the application
    // losing the keyboard.
    bool userClose_ = false;
};

} // namespace stridelog
