#pragma once
// Sets the main window's live feed cadence from what the window shows: live
// while it is seen and key (it has the keyboard focus) or main (one of its own
// dialogs has it), relaxed while it is seen in the background, paused while
// it is not seen. X11 gives no reliable occlusion, so "seen" is: not closing,
// visible, not minimised, and exposed by the window system.
//
// Attached to one window at a time: attaching to another (or to none) drops
// every watch of the old one first; without a window the feed is paused. The
// feed is written only when the cadence differs. Main thread only.
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace stridelog {

class WindowCadenceReader : public QObject {
    Q_OBJECT
public:
    explicit WindowCadenceReader(WindowLiveFeed* feed, QObject* parent = nullptr);
    ~WindowCadenceReader() override;

    void setFeed(WindowLiveFeed* feed) { m_feed = feed; }
    // Watches `window` (none: pauses the feed), re-evaluates, tells the feed
    // the window appeared, and evaluates once more after this pass.
    void attach(QWidget* window);
    QWidget* window() const { return m_window.data(); }

    // The rule, for one moment of the window.
    static WindowLiveCadence cadenceOf(bool isKey, bool isMain, bool isSeen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update(bool closing);
    void watchHandle();

    QPointer<WindowLiveFeed> m_feed;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    QMetaObject::Connection m_focusConnection;
};

} // namespace stridelog
