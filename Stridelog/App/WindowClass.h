#pragma once
// Gives every window of the program the X window class of the application's
// id ("com.orvoworks.stridelog" as both instance and class, WM_CLASS), the
// name of its desktop entry and the entry's StartupWMClass, so that docks and
// task bars group the windows under the entry and show its icon. Qt would
// name the class after the application name ("Stridelog"), which names the
// settings folders too and so stays as it is. The class is written when a
// window's native surface is made, before the window is mapped. Main thread.
#include <QObject>

namespace stridelog {

class WindowClass final : public QObject {
public:
    // Follows every window made after this call, for the application's life.
    static void follow(const QString& windowClass);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowClass(QByteArray value, QObject* parent);
    QByteArray m_value; // instance NUL class NUL
};

} // namespace stridelog
