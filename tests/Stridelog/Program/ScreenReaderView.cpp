/*
 * Runs a Python helper script as a child process and turns its JSON output into elements and
 * events. One-off questions start a fresh process and wait for it to end, while the two watches
 * keep one process running and cut its output into lines. An element is addressed by the child
 * indexes read with it, and these are sent back to act on it or focus it, so a path fits the tree
 * it was read from and may miss once the tree has changed.
 */
#include "Program/ScreenReaderView.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <cstdio>

namespace stridelog::test {

namespace {
// One read of the whole tree; a program that does not answer in this time
// reads as nothing.
constexpr int kReadTimeoutMs = 30000;
} // namespace

bool ReadElement::has(const QString& state) const
{
    return raw.value(QStringLiteral("states")).toArray().contains(state);
}

bool ReadElement::canDo(const QString& action) const
{
    return raw.value(QStringLiteral("actions")).toArray().contains(action);
}

// Compact JSON such as [0,2,1], which travels to the script as a single argument. Equal index
// lists give equal text, so windowElements can compare paths as strings.
QString ReadElement::path() const
{
    return QString::fromUtf8(QJsonDocument(raw.value(QStringLiteral("path")).toArray()).toJson(QJsonDocument::Compact));
}

// A focusable, checked box named Sound reads "[check box] 'Sound' focusable,checked". States
// follow the order of the list below, and those not in it are left out.
QString ReadElement::line() const
{
    QString text = QStringLiteral("[%1] '%2'").arg(role(), name());
    if (!value().isEmpty())
        text += QStringLiteral(" value='%1'").arg(value());
    if (!description().isEmpty() && description() != name())
        text += QStringLiteral(" description='%1'").arg(description());
    QStringList shown;
    for (const char* state : { "active", "focusable", "checkable", "checked", "selected", "focused", "expandable" })
        if (has(QString::fromLatin1(state)))
            shown << QString::fromLatin1(state);
    if (!shown.isEmpty())
        text += QLatin1Char(' ') + shown.join(QLatin1Char(','));
    return text;
}

ScreenReaderView::ScreenReaderView(qint64 pid)
    : pid_(pid)
{
}

// An empty result stands for a script that did not finish in time or did not start. Callers need
// no separate error path: empty text parses to no array and no object, and it does not equal
// "true".
QByteArray ScreenReaderView::read(const QStringList& arguments) const
{
    QProcess reader;
    // The script's error output goes straight to the test's own, so a traceback shows up in the
    // log and does not mix with the JSON.
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(QStringLiteral("/usr/bin/python3"),
        QStringList { QStringLiteral(STRIDELOG_READ_ACCESSIBLE), QString::number(pid_) } + arguments);
    if (!reader.waitForFinished(kReadTimeoutMs)) {
        std::fprintf(stderr, "read-accessible.py %s: no answer in time\n", arguments.join(QLatin1Char(' ')).toUtf8().constData());
        // The second wait collects the killed process before the QProcess is destroyed.
        reader.kill();
        reader.waitForFinished();
        return {};
    }
    return reader.readAllStandardOutput();
}

std::vector<ReadElement> ScreenReaderView::tree() const
{
    std::vector<ReadElement> out;
    for (const QJsonValue& value : QJsonDocument::fromJson(read({ QStringLiteral("tree") })).array())
        out.push_back(ReadElement { value.toObject() });
    return out;
}

std::vector<ReadElement> ScreenReaderView::windows() const
{
    std::vector<ReadElement> out;
    for (const QJsonValue& value : QJsonDocument::fromJson(read({ QStringLiteral("windows") })).array())
        out.push_back(ReadElement { value.toObject() });
    return out;
}

std::vector<ReadElement> ScreenReaderView::focusedAnywhere() const
{
    std::vector<ReadElement> out;
    for (const QJsonValue& value : QJsonDocument::fromJson(read({ QStringLiteral("focused-anywhere") })).array())
        out.push_back(ReadElement { value.toObject() });
    return out;
}

std::optional<ReadElement> ScreenReaderView::focused() const
{
    const QJsonDocument document = QJsonDocument::fromJson(read({ QStringLiteral("focus") }));
    // Any answer other than a JSON object, an empty one included, means that no focused element
    // was found.
    if (!document.isObject())
        return std::nullopt;
    return ReadElement { document.object() };
}

bool ScreenReaderView::act(const ReadElement& element, const QString& action) const
{
    // Trimmed because a printed answer ends in a line break. A timeout gives empty text and so
    // counts as false.
    return read({ QStringLiteral("act"), element.path(), action }).trimmed() == "true";
}

bool ScreenReaderView::focusOn(const ReadElement& element) const
{
    return read({ QStringLiteral("grab-focus"), element.path() }).trimmed() == "true";
}

// Two spaces per level: an element at depth 2 is indented by four.
QString ScreenReaderView::describe(const std::vector<ReadElement>& elements)
{
    QString text;
    for (const ReadElement& e : elements)
        text += QString(e.depth() * 2, QLatin1Char(' ')) + e.line() + QLatin1Char('\n');
    return text;
}

// Blocks until the script prints its ready line, so a test can trigger focus changes afterwards
// knowing that the script is listening. If the script ends first or 30 seconds pass, isReady()
// stays false.
FocusWatch::FocusWatch(qint64 pid)
    : process_(std::make_unique<QProcess>())
{
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(STRIDELOG_READ_ACCESSIBLE), QString::number(pid), QStringLiteral("watch-focus") });
    QDeadlineTimer deadline(kReadTimeoutMs);
    // Waiting in steps of 200 ms lets the loop notice the deadline, and the state check ends it
    // early when the script has exited.
    while (!ready_ && !deadline.hasExpired() && process_->state() != QProcess::NotRunning) {
        process_->waitForReadyRead(200);
        pending_ += process_->readAllStandardOutput();
        if (const qsizetype end = pending_.indexOf("ready\n"); end >= 0) {
            ready_ = true;
            // Removes everything up to and including the six bytes of the marker. Announcements
            // that arrived in the same chunk stay in pending_ for taken().
            pending_.remove(0, end + 6);
        }
    }
}

FocusWatch::~FocusWatch()
{
    // The script gets five seconds to end by itself before it is killed.
    process_->terminate();
    if (!process_->waitForFinished(5000)) {
        process_->kill();
        process_->waitForFinished();
    }
}

// Waits at most 50 ms for new output, so an empty result means nothing has arrived yet and a
// caller expecting something has to ask again. A line received in part stays in pending_ until a
// later call completes it.
std::vector<ReadElement> FocusWatch::taken()
{
    process_->waitForReadyRead(50);
    pending_ += process_->readAllStandardOutput();
    std::vector<ReadElement> out;
    qsizetype end = 0;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QJsonDocument line = QJsonDocument::fromJson(pending_.left(end));
        pending_.remove(0, end + 1);
        if (line.isObject())
            out.push_back(ReadElement { line.object() });
    }
    return out;
}

// Uses the same ready handshake as FocusWatch, with the event kinds passed on as further arguments
// to the script.
EventWatch::EventWatch(qint64 pid, const QStringList& kinds)
    : process_(std::make_unique<QProcess>())
{
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QStringLiteral("/usr/bin/python3"),
        QStringList { QStringLiteral(STRIDELOG_READ_ACCESSIBLE), QString::number(pid), QStringLiteral("watch") } + kinds);
    QDeadlineTimer deadline(kReadTimeoutMs);
    while (!ready_ && !deadline.hasExpired() && process_->state() != QProcess::NotRunning) {
        process_->waitForReadyRead(200);
        pending_ += process_->readAllStandardOutput();
        if (const qsizetype end = pending_.indexOf("ready\n"); end >= 0) {
            ready_ = true;
            pending_.remove(0, end + 6);
        }
    }
}

EventWatch::~EventWatch()
{
    process_->terminate();
    if (!process_->waitForFinished(5000)) {
        process_->kill();
        process_->waitForFinished();
    }
}

std::vector<HeardEvent> EventWatch::heard()
{
    process_->waitForReadyRead(50);
    pending_ += process_->readAllStandardOutput();
    std::vector<HeardEvent> out;
    qsizetype end = 0;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QJsonDocument line = QJsonDocument::fromJson(pending_.left(end));
        pending_.remove(0, end + 1);
        // A line that is no JSON object is dropped, and the ones after it are still read.
        if (!line.isObject())
            continue;
        const QJsonObject o = line.object();
        // Fields missing from the line turn into an empty kind, a zero detail, an undefined data
        // value or an element without properties.
        out.push_back(HeardEvent { o.value(QStringLiteral("event")).toString(), o.value(QStringLiteral("detail1")).toInt(),
            o.value(QStringLiteral("data")), ReadElement { o.value(QStringLiteral("element")).toObject() } });
    }
    return out;
}

// Relies on the order of the tree, where a window at depth 0 is followed by its descendants. With
// depths 0,1,2,0,1 and the second window asked for, the last two elements are returned. A window
// whose path is not in the tree gives an empty list.
std::vector<ReadElement> windowElements(const std::vector<ReadElement>& tree, const ReadElement& window)
{
    std::vector<ReadElement> out;
    bool inside = false;
    for (const ReadElement& e : tree) {
        if (e.depth() == 0)
            inside = e.path() == window.path();
        if (inside)
            out.push_back(e);
    }
    return out;
}

} // namespace stridelog::test
