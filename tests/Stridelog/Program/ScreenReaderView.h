#pragma once
// The program as a screen reader on this desktop reads it: every showing
// element of its windows and the focused one, read through AT-SPI by
// Debian's pyatspi client (read-accessible.py beside this file), the Python
// binding Orca itself is built on. What the bridge between Qt and AT-SPI
// changes on the way (roles, states, what a window lists) is then in what
// the test sees.
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace stridelog::test {

struct ReadElement {
    QJsonObject raw;
    QString role() const { return raw.value(QStringLiteral("role")).toString(); }
    QString name() const { return raw.value(QStringLiteral("name")).toString(); }
    QString description() const { return raw.value(QStringLiteral("description")).toString(); }
    // The value a reader speaks after the name (empty: none).
    QString value() const { return raw.value(QStringLiteral("value")).toString(); }
    int depth() const { return raw.value(QStringLiteral("depth")).toInt(); }
    int children() const { return raw.value(QStringLiteral("children")).toInt(); }
    bool has(const QString& state) const;
    bool canDo(const QString& action) const;
    // The child indexes from the application down.
    QString path() const;
    // "[role] 'name' value=… states", for a failure message or a figure.
    QString line() const;
};

class ScreenReaderView {
public:
    explicit ScreenReaderView(qint64 pid);
    // Every showing element, windows at depth 0.
    std::vector<ReadElement> tree() const;
    std::optional<ReadElement> focused() const;
    // The windows alone.
    std::vector<ReadElement> windows() const;
    // The windows and whatever says it is focused, in any window, shown or
    // not: what a failure message shows when no focus is found.
    std::vector<ReadElement> focusedAnywhere() const;
    // Runs the element's action (as a reader's "press" does); false when it
    // has no such action.
    bool act(const ReadElement& element, const QString& action) const;
    // Asks the element to take the keyboard focus; false when it cannot.
    bool focusOn(const ReadElement& element) const;
    static QString describe(const std::vector<ReadElement>& elements);

private:
    QByteArray read(const QStringList& arguments) const;
    qint64 pid_;
};

// The focus as a screen reader follows it: what the program announces
// each time an element takes the focus, from the moment it is made.
class FocusWatch {
public:
    explicit FocusWatch(qint64 pid);
    ~FocusWatch();
    bool isReady() const { return ready_; }
    // The elements announced since the last call.
    std::vector<ReadElement> taken();

private:
    std::unique_ptr<QProcess> process_;
    QByteArray pending_;
    bool ready_ = false;
};

// One event a screen reader hears: its kind ("object:text-changed:insert"),
// its first detail, its data and the element it came from.
struct HeardEvent {
    QString kind;
    int detail1 = 0;
    QJsonValue data;
    ReadElement element;
};

// The events of the kinds given ("object:state-changed", "focus:") as a
// screen reader hears them, from the moment it is made.
class EventWatch {
public:
    EventWatch(qint64 pid, const QStringList& kinds);
    ~EventWatch();
    bool isReady() const { return ready_; }
    // The events heard since the last call.
    std::vector<HeardEvent> heard();

private:
    std::unique_ptr<QProcess> process_;
    QByteArray pending_;
    bool ready_ = false;
};

// The elements of the window (depth 0 element) `window` of `tree`,
// itself first.
std::vector<ReadElement> windowElements(const std::vector<ReadElement>& tree, const ReadElement& window);

} // namespace stridelog::test
