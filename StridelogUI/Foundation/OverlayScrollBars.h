#pragma once
// Scroll bars that show only while the user scrolls, laid over the content
// instead of taking a column beside it, so that the window's pages look as
// they are drawn. The process-wide style is wrapped once at start; the
// user's desktop preference for permanent scroll bars does not reach this
// application, and nothing is stored.
#include <QProxyStyle>

namespace stridelog {

class OverlayScrollStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // Takes ownership of `base` (null: the application's default style).
    explicit OverlayScrollStyle(QStyle* base = nullptr);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
};

namespace OverlayScrollBars {

// Wraps the application's current style in an `OverlayScrollStyle`, keeping
// its look; a second call, or a process without widgets, changes nothing.
// Returns whether the application's style now lays its scroll bars over.
bool install();

} // namespace OverlayScrollBars

} // namespace stridelog
