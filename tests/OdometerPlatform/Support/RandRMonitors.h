#pragma once
// RandR 1.5 monitors laid out by a test on its X server, as
// `xrandr --setmonitor` lays them out: a name, bounds in root pixels, a
// physical size, and either the screen's output (the monitor shows part of
// it) or none; and a change of the output's mode. Every monitor set is
// deleted again when the object goes and the mode switched back, so the
// server shows its own monitor again.
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

typedef struct _XDisplay Display;

namespace stridelog::test {

class RandRMonitors {
public:
    enum class Output { screens, none };

    // The display of the environment, or the given one.
    explicit RandRMonitors(const QString& displayName = {});
    ~RandRMonitors();
    RandRMonitors(const RandRMonitors&) = delete;
    RandRMonitors& operator=(const RandRMonitors&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // Defines the monitor, or redefines one this object set under that name
    // (deleting it first); whether the server took it.
    bool set(const QString& name, const QRect& bounds, QSize sizeMM, Output output);
    bool remove(const QString& name);
    // Switches the screen's output to a mode of that size (made when the
    // output has none) and the screen to its size, as a monitor switching
    // its resolution does; the server announces it as a screen change.
    bool switchMode(QSize pixels);

private:
    Display* m_display = nullptr;
    QStringList m_set;
    QSize m_originalMode;
};

} // namespace stridelog::test
