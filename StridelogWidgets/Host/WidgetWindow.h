#pragma once
// One placed widget on the desktop: a frameless window kept below other
// windows that shows one widget view; for a while it may instead stay in
// front of every window. It is part of the desktop rather than a window of
// its own: on every workspace, in no taskbar or pager, and titled for a
// person ("Stridelog – Today, large") where a window list names it anyway.
// A click opens the link of the place clicked, a drag moves the window, and
// its menu places more widgets by their gallery names, removes this one or
// quits. Main thread.
#include "StridelogWidgetUI/Views/WidgetView.h"
#include "StridelogWidgets/Placement/WidgetPlacements.h"

#include <QWidget>

namespace stridelog {

class WidgetWindow : public QWidget {
    Q_OBJECT
public:
    explicit WidgetWindow(WidgetPlacement placement, QWidget* parent = nullptr);

    const WidgetPlacement& placement() const { return m_placement; }
    WidgetView* view() const { return m_view; }
    // The language of the menu and the title.
    void setLocalizer(WidgetLocalizer localizer);
    // Moves the window and keeps the new place as its placement.
    void placeAt(QPoint position);
    // In front: raised and kept above every window. Not in front: lowered
    // and kept below them, the widget's usual place. A shown window stays
    // shown, where it was.
    void setInFront(bool inFront);
    bool isInFront() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

Q_SIGNALS:
    void linkClicked(const QUrl& url);
    void moved(QPoint position);
    void placeRequested(WidgetKind kind, WidgetFamilyKind family);
    void removeRequested();
    void quitRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    WidgetPlacement m_placement;
    WidgetView* m_view;
    WidgetLocalizer m_menuLocalizer = WidgetLocalizer::defaults();
    std::optional<QPoint> m_pressGlobal;
    QPoint m_pressWindow;
    bool m_dragging = false;
};

} // namespace stridelog
