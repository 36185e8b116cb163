#pragma once
// Keyboard focus that shows itself only under keyboard navigation, and a
// first-focus target that keeps real controls from starting out focused.
//
// KeyboardNavigationFocus makes a control focusable by Tab (not by a click)
// and rings it only when the user navigates with the keyboard: focus that
// arrives in the control's first 0.7 s on screen (the window placing its
// first focus) shows no ring, later focus shows it at once, and any key
// pressed while the control holds focus shows it too. No ring while the
// window is not active. InitialFocusSink puts an invisible 1 × 1 focus
// target at the content's top-leading corner that takes the first focus and
// retires for good once focus leaves it, so the first Tab lands on the first
// real control. Offscreen both change nothing.
#include <QObject>
#include <QPainterPath>
#include <QPointer>

#include <functional>
#include <vector>

class QWidget;

namespace stridelog {

class KeyboardNavigationFocus final : public QObject {
    Q_OBJECT

public:
    using Shape = std::function<QPainterPath(const QRectF&)>;

    static constexpr int settleMs = 700;
    static constexpr double ringOutset = 2;
    static constexpr double ringWidth = 2.5;

    // Where the ring is drawn from (a widget cannot paint beyond its own
    // bounds): the control's parent, or the nearest ancestor with room for
    // all of the ring, the window at the latest, for a control as wide or
    // as tall as its parent (a row of a column), followed as it moves.
    enum class Host { parent, nearestWithRoom };

    static KeyboardNavigationFocus* attach(QWidget* control, Shape shape, Host host = Host::parent);
    // The ring's shape round a control drawn with circular corners of
    // `radius`: the corners grow with the ring's outset.
    static Shape roundedShape(double radius);
    // The same round a control drawn with continuous corners of `radius`
    // (a card, a stepper's face): the ring's corners are continuous too.
    static Shape continuousShape(double radius);
    static KeyboardNavigationFocus* of(const QWidget* control);
    // Hides the ring's overlay: it lies in another widget, which may
    // outlive the control.
    ~KeyboardNavigationFocus() override;

    bool isSettled() const { return settled_; }
    // The ring may show (the focus came by navigation or a key was pressed).
    bool showsRing() const { return showsRing_; }
    // Rings the control now: it took over the focus of a control the user
    // was on with the keyboard (the same control built anew).
    void carryRing();
    // The ring is drawn now: may show, focused, window active.
    bool isRingVisible() const;
    QWidget* overlay() const { return overlay_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardNavigationFocus(QWidget* control, Shape shape, Host host);
    void refresh();
    QWidget* ringHost() const;
    void startSettling();
    bool isLive() const;

    QWidget* control_;
    Shape shape_;
    Host host_;
    // The ancestors between the control and the ring's host, whose moves
    // move the control within the host.
    std::vector<QPointer<QWidget>> between_;
    bool settled_ = false;
    bool timerStarted_ = false;
    bool showsRing_ = false;
    class Overlay;
    QPointer<QWidget> overlay_;
};

class InitialFocusSink final : public QObject {
public:
    // Installs the target into `content` (live only; offscreen nothing).
    static InitialFocusSink* install(QWidget* content);

    QWidget* target() const { return target_; }
    // Still takes focus (it has not yet lost it).
    bool isActive() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit InitialFocusSink(QWidget* content);
    QPointer<QWidget> target_;
    bool active_ = true;
};

// The Tab order as the screen reads: a widget that joins a window goes to
// the end of the window's Tab order, so a part built after its neighbours
// (a row built again, a body made once the view has its environment) would
// be reached after everything else. These put such parts back where they
// stand.
namespace TabOrder {
// `widgets` (each alone) follow `after`, in this order.
void chain(QWidget* after, const std::vector<QWidget*>& widgets);
// `part` and everything in it, in their own order, right after `anchor`.
void placeAfter(QWidget* anchor, QWidget* part);
// Everything in `root` in the order of its layouts' items (top to bottom,
// leading to trailing), depth first; a child in no layout after those in
// one. A control with a focus proxy inside it moves as one.
void followLayouts(QWidget* root);
// The widgets of `root` that a Tab reaches, in the order it reaches them.
std::vector<QWidget*> stops(QWidget* root);
} // namespace TabOrder

} // namespace stridelog
