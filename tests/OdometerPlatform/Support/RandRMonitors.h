#pragma once
// RandR 1.5 monitors laid out by a test on its X server, as
// `xrandr --setmonitor` lays them out: a name, bounds in root pixels, a
// physical size, and either the screen's output (the monitor shows part of
// it) or none. Every monitor set is deleted again when the object goes, so
// the server shows its own monitor again.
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
    // Defines the monitor, or redefines the one of that name; whether the
    // server took it.
    bool set(const QString& name, const QRect& bounds, QSize sizeMM, Output output);
    bool remove(const QString& name);

private:
    Display* m_display = nullptr;
    QStringList m_set;
};

} // namespace stridelog::test
