#pragma once
// Live views versus still images. Controls that stand for a desktop control
// show their live face while the render mode is `live` and a static replica
// with the same footprint while it is `offscreen` (only the render harness
// sets it). Also here: the focus ring the module draws itself around
// custom-drawn controls, and the motion-aware easing of value changes.
#include "StridelogUI/Foundation/DisplayPreferences.h"

#include <QEasingCurve>
#include <QObject>
#include <QList>
#include <QPointer>
#include <QPainterPath>
#include <QRectF>

class QPainter;
class QVariantAnimation;
class QWidget;

namespace stridelog {

enum class RenderMode { live, offscreen };

template <>
struct RawValues<RenderMode> {
    static constexpr std::array<std::pair<RenderMode, const char*>, 2> table { {
        { RenderMode::live, "live" },
        { RenderMode::offscreen, "offscreen" },
    } };
};

enum class FocusShape { capsule, circle };

class StridelogTheme;

namespace FocusRing {
// The ring lies 2.5 points outside the control's edge and is 3 points wide,
// so it covers the band from 1 to 4 points outside the edge.
inline constexpr double outset = 2.5;
inline constexpr double lineWidth = 3;
// How far the ring reaches beyond the control's edge.
inline constexpr double reach = outset + lineWidth / 2;

// The centre line of the ring around a control occupying `controlRect`.
QPainterPath path(const QRectF& controlRect, FocusShape shape);
// Focused or forced.
constexpr bool isVisible(bool isFocused, bool forced) { return isFocused || forced; }
// Strokes the ring in the theme's focus colour (accent at 0.55, 0.85 with
// increased contrast).
void paint(QPainter& painter, const QRectF& controlRect, FocusShape shape, const StridelogTheme& theme);
} // namespace FocusRing

// Gives a custom-drawn control keyboard focus and the module's own focus ring.
// The ring is drawn by a small overlay on the control's window (it reaches
// beyond the control's bounds, which the control itself or a tight parent
// would cut off); it takes no clicks. Live: with `makesFocusable` the control takes focus by Tab or click
// while enabled (a disabled control takes none); without, the control's own
// focus policy stays. The ring shows only under keyboard navigation: focus
// that came by Tab, Shift-Tab or a shortcut, or any key pressed while the
// control holds focus, in the active window; a click gives focus without a
// ring. Offscreen: no focus handling; the ring shows only when the
// environment forces it, or a widget around the control does
// (forceRings). The container belongs to the control.
class DrawnFocusContainer final : public QObject {
public:
    static DrawnFocusContainer* attach(QWidget* control, FocusShape shape, bool makesFocusable);
    static DrawnFocusContainer* of(const QWidget* control);
    // Every ring inside `subtree` shows as focused (still images of the
    // focused look of one control among others).
    static void forceRings(QWidget* subtree);
    // The overlay lives in the control's window, which outlives the control
    // when a view rebuilds its content: it goes with the container.
    ~DrawnFocusContainer() override;

    FocusShape shape() const { return shape_; }
    // The control holds the keyboard focus (live only).
    bool isFocused() const;
    // The focus came by keyboard navigation (or a key was pressed since).
    bool isKeyboardNavigated() const { return keyboardNavigated_; }
    // Rings the control now: it took over the focus of a control the user
    // was on with the keyboard (the same control built anew).
    void carryRing();
    // Focused or forced by the environment.
    bool showsRing() const;
    // The overlay that draws the ring (a child of the control's window).
    QWidget* overlay() const;

    // Brings focusability and the overlay in line with the control's state,
    // environment and geometry.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DrawnFocusContainer(QWidget* control, FocusShape shape, bool makesFocusable);
    void placeOverlay();
    QWidget* control_;
    FocusShape shape_;
    bool makesFocusable_;
    bool keyboardNavigated_ = false;
    // The control's own focus policy, given back when it turns live again.
    Qt::FocusPolicy ownPolicy_;
    class Overlay;
    // Belongs to the control's parent, which may delete it first.
    QPointer<QWidget> overlay_;
    QList<QPointer<QWidget>> watchedAncestors_;
};

// The ease-out of value changes: 0.15 s, or none with reduced motion.
namespace EasedAnimation {
inline constexpr int durationMs = 150;
QEasingCurve curve();
// A fresh animation over 0…1 with the module's easing, owned by `parent`, or
// nullptr when the preferences ask for reduced motion (change at once).
QVariantAnimation* make(const DisplayPreferences& preferences, QObject* parent);
} // namespace EasedAnimation

// An underdamped spring from 0 to 1 after `seconds`: stiffness from the
// response (the period of the undamped spring), damping as a fraction of
// critical.
double springPosition(double seconds, double response, double damping);

} // namespace stridelog
