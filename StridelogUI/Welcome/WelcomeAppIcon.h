#pragma once
// The application's icon drawn in code at any size: a dark rounded tile with
// an odometer window of three drums (the last teal), a white pointer over
// its lower right. Designed on 1024 × 1024 units and stretched to the frame
// it is given (not letterboxed). No state; main thread.
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace stridelog {

namespace WelcomeAppIcon {
void paint(QPainter& painter, const QRectF& frame);

// The one name of the application's icon: in the icon theme (rendered from
// this drawing when the program is built), the desktop entries, the
// notifications and the AppStream data.
inline constexpr const char* themeName = "com.orvoworks.stridelog";

// The icon drawn at side × side pixels on a transparent ground.
QImage image(int side);

// The icon as a scalable SVG document on the 1024 × 1024 design space, for
// the icon theme.
QByteArray scalableSvg();

// The windows' icon: the theme's icon of that name, else this drawing at the
// sizes window managers show. Qt hands it to the window manager with every
// window (_NET_WM_ICON), so it shows before any theme cache is refreshed.
QIcon applicationIcon();
} // namespace WelcomeAppIcon

// The icon as a view filling its own rectangle.
class WelcomeAppIconView final : public QWidget {
public:
    explicit WelcomeAppIconView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace stridelog
