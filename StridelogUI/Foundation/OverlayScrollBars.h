#pragma once
// Scroll bars that show only while the user scrolls, laid over the content
// instead of taking a column beside it, so that the window's pages look as
// they are drawn. The process-wide style is wrapped once at start; the
// user's desktop preference for permanent scroll bars does not reach this
// application, and nothing is stored.
//
// Only some styles can draw a bar that fades out (Fusion among Qt's own);
// most desktop styles (Windows, Breeze and others) draw every bar in full,
// arrows and all, and give it a column of its own whatever the hint says.
// Under such a style the scroll bars alone are drawn, measured and hit
// through a Fusion style that fades them; everything else keeps the
// desktop's look.
//
// One more mend for Fusion: it edges a check box or a radio button a shade
// darker than the window, which on a dark window is no edge at all (an
// empty box there cannot be told from the window) and on a light one a
// faint 1.7:1. The edge is drawn again in the text colour, faded, which
// stands out by 3:1 or more on either.
//
// The fading bar's own handle is a faint shade (white over a page it takes
// for dark, 1.05:1 on ours): the handle is drawn here in the text colour,
// opaque, at 3:1 or more against the window and the content face, light or
// dark, and wider with its track shown under the pointer.
#include <QHash>
#include <QProxyStyle>

class QStyleOptionSlider;

#include <memory>

namespace stridelog {

class OverlayScrollStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // Takes ownership of `base` (null: the application's default style).
    explicit OverlayScrollStyle(QStyle* base = nullptr);
    ~OverlayScrollStyle() override;

    // Whether the scroll bars go through the fading style of their own
    // (the base style cannot fade them).
    bool drawsScrollBarsItself() const { return scrollBars_ != nullptr; }

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(
        ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
        const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(
        ComplexControl control, const QStyleOptionComplex* option, const QPoint& point, const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(
        ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget = nullptr) const override;
    void drawPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget = nullptr) const override;
    using QProxyStyle::polish;
    void polish(QWidget* widget) override;

    // The handle's colour over the palette's window and content faces.
    static QColor handleColor(const QPalette& palette, bool hovered);

private:
    void drawTransientBar(const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget) const;
    // 1 while the bar shows, then fading to 0 after the last scroll.
    double fadeOpacity(const QStyleOptionSlider& bar) const;

    struct Fade {
        bool shown = false;
        qint64 hiddenSince = 0;
    };
    mutable QHash<const QObject*, Fade> fades_;
    // Fusion under this same rule, for the scroll bars; absent when the base
    // style fades them on its own.
    std::unique_ptr<OverlayScrollStyle> scrollBars_;
};

namespace OverlayScrollBars {

// Wraps the application's current style in an `OverlayScrollStyle`, keeping
// its look; a second call, or a process without widgets, changes nothing.
// Returns whether the application's style now lays its scroll bars over.
bool install();

} // namespace OverlayScrollBars

} // namespace stridelog
