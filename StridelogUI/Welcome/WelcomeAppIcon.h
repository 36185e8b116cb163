#pragma once
// The application's icon drawn in code at any size: a dark rounded tile with
// an odometer window of three drums (the last teal), a white pointer over
// its lower right. Designed on 1024 × 1024 units and stretched to the frame
// it is given (not letterboxed). No state; main thread.
#include <QRectF>
#include <QWidget>

class QPainter;

namespace stridelog {

namespace WelcomeAppIcon {
void paint(QPainter& painter, const QRectF& frame);
} // namespace WelcomeAppIcon

// The icon as a view filling its own rectangle.
class WelcomeAppIconView final : public QWidget {
public:
    explicit WelcomeAppIconView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace stridelog
