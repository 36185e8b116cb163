#pragma once
// A hidden title bar for a frameless top-level window: the window manager
// draws no frame, the window's content reaches its top edge, and the window
// keeps what a title bar would give it: a strip of `height` points along the
// top that hands a left press to the window manager's move, and its own
// close control ("xmark") at the top-leading corner, which closes the window
// as the window manager's close would. Both stay over the content as it is
// added and follow the window's width. The window keeps its title for the
// taskbar and screen readers. Main thread.
#include <QObject>
#include <QString>

class QWidget;

namespace stridelog {

class IconButton;

class HiddenTitleBar final : public QObject {
public:
    // `window` is made frameless; `name` prefixes the strip's and the close
    // control's object names ("…TitleStrip", "…Close").
    HiddenTitleBar(QWidget* window, const QString& name);

    QWidget* strip() const { return strip_; }
    IconButton* closeButton() const { return close_; }
    // What the close control's tooltip and screen readers say.
    void setCloseLabel(const QString& label);

    static constexpr int height = 28;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* window_ = nullptr;
    QWidget* strip_ = nullptr;
    IconButton* close_ = nullptr;
};

} // namespace stridelog
