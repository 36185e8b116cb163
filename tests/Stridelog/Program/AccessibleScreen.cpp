/*
 * Reads what a running program exposes over AT-SPI: the registry names the program's bus service,
 * and each element is then asked for its children, state and texts. Element queries go through
 * call(), which runs an event loop while it waits, so slots can run during a query. The
 * constructor finds or starts the accessibility bus, and the queries return empty results when
 * isReady() is false. elementsOf() and popupMenusOf() set a shared deadline before collect()
 * recurses with read(), and return nothing if it ran out. Popup menus come from kept announcements
 * instead, so listenForShown() must come first, then forgetShown() before the click.
 */
#include "Program/AccessibleScreen.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace stridelog::test {

namespace {

const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
// Qt keeps connections by name, and the destructor closes this one by the same name. A second
// AccessibleScreen alive at the same time would share the connection and lose it when the first is
// destroyed.
const QString kConnectionName = QStringLiteral("stridelog-test-accessibility");
const QString kRegistryPath = QStringLiteral("/org/a11y/atspi/registry");
// Used twice: as the match rule in listenForShown() and as the check in stateChanged(). The two
// must agree, or no announcement is kept.
const QString kShowing = QStringLiteral("showing");
// AT-SPI's state bits: an element that takes input (enabled and
// sensitive), that has the keyboard focus, that is drawn on the screen now.
constexpr int kStateEnabled = 8;
constexpr int kStateFocused = 12;
constexpr int kStateSensitive = 24;
constexpr int kStateShowing = 25;
// A call the program does not answer in this time counts as no answer.
constexpr int kCallTimeoutMs = 2000;
// A walk of the whole tree that takes longer than this is given up: the
// program is not answering (its main thread is busy or stuck).
constexpr int kWalkTimeoutMs = 15000;

// Asks the session bus whether the launcher's name has an owner now. Without a session bus
// interface() is null, which counts as no accessibility bus.
bool sessionHasAccessibilityBus()
{
    QDBusConnectionInterface* names = QDBusConnection::sessionBus().interface();
    return names && names->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value();
}

// The launcher's place differs between distributions; the first path that exists wins, and an
// empty string means none was found.
QString launcherProgram()
{
    for (const char* candidate : { "/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher",
             "/usr/lib/x86_64-linux-gnu/at-spi-bus-launcher" })
        if (QFile::exists(QString::fromLatin1(candidate)))
            return QString::fromLatin1(candidate);
    return {};
}

// Sends one method call and waits for its answer in a local event loop. The caller always gets a
// message back: the reply, the bus's error or a Timeout error, so callers test the type and never
// see an exception or a null.
QDBusMessage call(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
    const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // The test's own services on the session bus answer meanwhile. The wait
    // keeps its own timer: under load a blocking call's timeout was seen
    // never to fire, leaving the test waiting for good.
    QDBusPendingCall pending = bus.asyncCall(message, kCallTimeoutMs);
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QTimer expiry;
    expiry.setSingleShot(true);
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    QObject::connect(&expiry, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The timer runs 500 ms longer than the D-Bus timeout, so at 2000 ms the bus's own error
    // normally ends the wait, and at 2500 ms this timer does if that error never came.
    expiry.start(kCallTimeoutMs + 500);
    // A call that failed at once, for example on a closed connection, is already finished and
    // needs no wait.
    if (!pending.isFinished())
        loop.exec();
    if (!pending.isFinished())
        return QDBusMessage::createError(QDBusError::Timeout, QStringLiteral("no answer in time"));
    return pending.reply();
}

// Reads a property of the Accessible interface only, since kAccessible is fixed in the arguments.
// An error gives an invalid QVariant, which callers turn into an empty string.
QVariant property(QDBusConnection& bus, const QString& service, const QString& path, const QString& name)
{
    const QDBusMessage reply = call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"), { kAccessible, name });
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    // Properties.Get wraps its value in a D-Bus variant, so it has to be unwrapped once more to
    // reach the plain value.
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

// The (bus name, object path) pairs of an a(so) answer.
std::vector<std::pair<QString, QString>> references(const QDBusMessage& reply)
{
    std::vector<std::pair<QString, QString>> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    // Const matters: it picks the overloads of beginStructure() and endStructure() that read. On a
    // non-const argument the ones that write would be chosen.
    const QDBusArgument list = reply.arguments().front().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString service;
        QDBusObjectPath path;
        list.beginStructure();
        // The fields must be taken in the order of the (so) signature: the string first, then the
        // object path.
        list >> service >> path;
        list.endStructure();
        found.emplace_back(service, path.path());
    }
    list.endArray();
    return found;
}

// The state set of a GetState reply, one bit per state; empty when the
// element did not answer.
std::vector<uint> stateBits(const QDBusMessage& reply)
{
    std::vector<uint> bits;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return bits;
    // The states come as an array of 32-bit words, lowest states first, and are kept as they are
    // for hasState() to index.
    const QDBusArgument words = reply.arguments().front().value<QDBusArgument>();
    words.beginArray();
    while (!words.atEnd()) {
        uint word = 0;
        words >> word;
        bits.push_back(word);
    }
    words.endArray();
    return bits;
}

// Finds the word, then the bit in it: kStateShowing, 25, is bit 25 of word 0, while a state 40
// would be bit 8 of word 1. A word that was not sent reads as unset, so an element that gave no
// answer has no state at all.
bool hasState(const std::vector<uint>& bits, int state)
{
    const size_t index = size_t(state) / 32;
    return index < bits.size() && (bits[index] & (1u << (state % 32))) != 0;
}

// Reads the (iiii) structure of a GetExtents reply. An error reply and a box without a positive
// width and height both give a null QRect, so callers have one case to check for an element
// without a place.
QRect extents(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QDBusArgument box = reply.arguments().front().value<QDBusArgument>();
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    if (width <= 0 || height <= 0)
        return {};
    return QRect(x, y, width, height);
}

} // namespace

// What the programs announce they now show, in the order announced: the
// bridge's state change "showing" to 1, with the element's bus name and path.
class ShownAnnouncements final : public QObject {
    Q_OBJECT
public:
    std::vector<std::pair<QString, QString>> elements;

public Q_SLOTS:
    // Taking the whole QDBusMessage gives access to the sender and path, which are not among the
    // signal's arguments. A change to 0 (hidden again) is ignored, and an element announced twice
    // is listed twice; popupMenusOf() removes the duplicates.
    void stateChanged(const QDBusMessage& message)
    {
        const QVariantList arguments = message.arguments();
        if (arguments.size() >= 2 && arguments[0].toString() == kShowing && arguments[1].toInt() == 1)
            elements.emplace_back(message.service(), message.path());
    }
};

// Every early return leaves m_bus null, which isReady() reports as false; the constructor does not
// throw for a missing bus. m_launcher is set only when this object started the bus itself, so the
// destructor leaves a desktop's own bus running.
AccessibleScreen::AccessibleScreen()
{
    if (!sessionHasAccessibilityBus()) {
        const QString program = launcherProgram();
        if (program.isEmpty())
            return;
        m_launcher = std::make_unique<QProcess>();
        m_launcher->setProgram(program);
        m_launcher->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_launcher->setStandardOutputFile(QProcess::nullDevice());
        m_launcher->start();
        m_launcher->waitForStarted(10000);
        QDeadlineTimer deadline(30000);
        // The launcher takes its name on the bus some time after the process starts. The wait ends
        // when the name appears, after 30 seconds, or as soon as the launcher exits; after a
        // failure the GetAddress call below decides the outcome.
        while (!sessionHasAccessibilityBus() && !deadline.hasExpired()
            && m_launcher->state() == QProcess::Running) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
    }
    QDBusConnection session = QDBusConnection::sessionBus();
    // The accessibility bus is separate from the session bus, which only tells its address.
    // Elements and registry are reached over the second connection made from that address.
    const QDBusMessage reply = call(session, QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QString address = reply.arguments().value(0).toString();
    if (reply.type() != QDBusMessage::ReplyMessage || address.isEmpty())
        return;
    m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, kConnectionName));
}

AccessibleScreen::~AccessibleScreen()
{
    // The connection object is dropped before the name is disconnected, since Qt closes a
    // connection only when no QDBusConnection refers to it any more. The bus is left before its
    // launcher is stopped.
    if (m_bus) {
        m_bus.reset();
        QDBusConnection::disconnectFromBus(kConnectionName);
    }
    if (m_launcher && m_launcher->state() != QProcess::NotRunning) {
        m_launcher->terminate();
        // A launcher that does not end within 10 seconds of the polite request is killed, and
        // waited for again so that QProcess is not destroyed while it runs.
        if (!m_launcher->waitForFinished(10000)) {
            m_launcher->kill();
            m_launcher->waitForFinished(10000);
        }
    }
}

bool AccessibleScreen::isReady() const
{
    return m_bus && m_bus->isConnected();
}

// Gives readable text in every case, since it goes into failure messages: one line per
// application, or the reason there is none. A process id that could not be found is written as 0.
QString AccessibleScreen::registered()
{
    if (!isReady())
        return QStringLiteral("no accessibility bus");
    QString text;
    const QDBusMessage reply = call(*m_bus, kRegistry, kRootPath, kAccessible, QStringLiteral("GetChildren"));
    for (const auto& [service, path] : references(reply)) {
        const QDBusReply<uint> owner = m_bus->interface()->servicePid(service);
        text += QStringLiteral("%1 %2 pid %3\n").arg(service, path).arg(owner.isValid() ? owner.value() : 0);
    }
    return text.isEmpty() ? QStringLiteral("no application registered: ") + reply.errorMessage() : text;
}

// The children of the registry's root are the registered applications. The bus itself tells the
// process behind each name, so no program has to answer for its own id; the first match is
// returned.
std::optional<QString> AccessibleScreen::serviceOf(int64_t pid)
{
    if (!isReady())
        return std::nullopt;
    const QDBusMessage reply = call(*m_bus, kRegistry, kRootPath, kAccessible, QStringLiteral("GetChildren"));
    for (const auto& [service, path] : references(reply)) {
        const QDBusReply<uint> owner = m_bus->interface()->servicePid(service);
        if (owner.isValid() && int64_t(owner.value()) == pid)
            return service;
    }
    return std::nullopt;
}

// Adds the elements below `path`, not `path` itself, each parent before its children.
// m_walkDeadline and m_walkGivenUp must be set before the first call: a default QDeadlineTimer has
// already expired, so the walk would end at once.
void AccessibleScreen::collect(const QString& service, const QString& path, int depth, std::vector<AccessibleElement>& out)
{
    // The time is checked once per visited parent, so a walk can overrun by the calls already
    // under way. The flag tells the outermost caller that the list is incomplete.
    if (m_walkDeadline.hasExpired()) {
        m_walkGivenUp = true;
        return;
    }
    const QDBusMessage children = call(*m_bus, service, path, kAccessible, QStringLiteral("GetChildren"));
    for (const auto& [childService, childPath] : references(children)) {
        std::optional<AccessibleElement> element = read(childService, childPath, depth);
        // An element that is not showing is left out with everything below it, even if a
        // descendant claims to be showing.
        if (!element)
            continue;
        out.push_back(std::move(*element));
        // The limit ends the walk should elements refer back to each other. Elements at depth 40
        // are still listed, but their children are not asked for.
        if (depth < 40)
            collect(childService, childPath, depth + 1, out);
    }
}

// The state is asked for first, so a hidden element costs one call instead of five. No answer to
// GetState counts as hidden; a failure of a later call only leaves that field empty.
std::optional<AccessibleElement> AccessibleScreen::read(const QString& service, const QString& path, int depth)
{
    const std::vector<uint> states = stateBits(call(*m_bus, service, path, kAccessible, QStringLiteral("GetState")));
    if (!hasState(states, kStateShowing))
        return std::nullopt;
    AccessibleElement element;
    element.enabled = hasState(states, kStateEnabled) && hasState(states, kStateSensitive);
    element.focused = hasState(states, kStateFocused);
    element.service = service;
    element.path = path;
    element.depth = depth;
    element.name = property(*m_bus, service, path, QStringLiteral("Name")).toString();
    element.description = property(*m_bus, service, path, QStringLiteral("Description")).toString();
    element.role
        = call(*m_bus, service, path, kAccessible, QStringLiteral("GetRoleName")).arguments().value(0).toString();
    // The argument must be a uint to match the method's signature; 0 asks for screen coordinates,
    // which clicks need, rather than ones relative to the window.
    element.extents
        = extents(call(*m_bus, service, path, kComponent, QStringLiteral("GetExtents"), { QVariant::fromValue(uint(0)) }));
    return element;
}

// May be called again: m_shown keeps the signal from being connected twice, which would record
// each announcement twice, while the registry is asked each time.
bool AccessibleScreen::listenForShown()
{
    if (!isReady())
        return false;
    if (!m_shown) {
        m_shown = std::make_unique<ShownAnnouncements>();
        // Only the changes to "showing" come to this connection.
        if (!m_bus->connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                QStringLiteral("StateChanged"), { kShowing }, QString(), m_shown.get(),
                SLOT(stateChanged(QDBusMessage)))) {
            // Leaving m_shown null lets a later call try again and makes popupMenusOf() return
            // nothing meanwhile.
            m_shown.reset();
            return false;
        }
    }
    // The registry tells every program's bridge which events a screen
    // reader listens for; a bridge sends only those.
    const QDBusMessage reply = call(*m_bus, kRegistry, kRegistryPath, kRegistry, QStringLiteral("RegisterEvent"),
        { QStringLiteral("object:state-changed:showing") });
    return reply.type() == QDBusMessage::ReplyMessage;
}

void AccessibleScreen::forgetShown()
{
    if (!m_shown)
        return;
    // Announcements that have arrived but still wait in the event queue are delivered first, so
    // that they are cleared too and not taken for the next popup.
    QCoreApplication::processEvents();
    m_shown->elements.clear();
    m_popups.clear();
}

// Works in two steps: new announcements are sorted into m_popups, then each remembered menu is
// read and walked as it is now. It does not wait for a menu to appear, so a caller expecting one
// has to ask repeatedly.
std::vector<AccessibleElement> AccessibleScreen::popupMenusOf(int64_t pid)
{
    std::vector<AccessibleElement> found;
    if (!isReady() || !m_shown)
        return found;
    QCoreApplication::processEvents();
    // Each announcement is looked at once: a popup menu is kept.
    for (const auto& [service, path] : m_shown->elements) {
        const QDBusReply<uint> owner = m_bus->interface()->servicePid(service);
        // A sender that has left the bus has no process any more and is dropped along with those
        // of other programs.
        if (!owner.isValid() || int64_t(owner.value()) != pid)
            continue;
        const QString role
            = call(*m_bus, service, path, kAccessible, QStringLiteral("GetRoleName")).arguments().value(0).toString();
        if (role == QLatin1String("popup menu")
            && std::find(m_popups.begin(), m_popups.end(), std::pair(service, path)) == m_popups.end())
            m_popups.emplace_back(service, path);
    }
    m_shown->elements.clear();
    m_walkDeadline = QDeadlineTimer(kWalkTimeoutMs);
    m_walkGivenUp = false;
    // m_popups lasts until forgetShown(), so a menu found by one call is looked at again by the
    // next. One that has closed is skipped here because read() no longer finds it showing.
    for (const auto& [service, path] : m_popups) {
        std::optional<AccessibleElement> menu = read(service, path, 0);
        if (!menu)
            continue;
        found.push_back(std::move(*menu));
        collect(service, path, 1, found);
    }
    // A partial list could pass for a menu that lacks an item, so none of it is returned.
    if (m_walkGivenUp) {
        std::fprintf(stderr, "the program did not answer the screen reader's walk in time\n");
        found.clear();
    }
    return found;
}

// An empty result has several causes: no bus, a program not registered yet, nothing showing, or a
// walk that ran out of time; only the last prints a line.
std::vector<AccessibleElement> AccessibleScreen::elementsOf(int64_t pid)
{
    std::vector<AccessibleElement> found;
    const std::optional<QString> service = serviceOf(pid);
    if (!service)
        return found;
    m_walkDeadline = QDeadlineTimer(kWalkTimeoutMs);
    m_walkGivenUp = false;
    collect(*service, kRootPath, 0, found);
    if (m_walkGivenUp) {
        std::fprintf(stderr, "the program did not answer the screen reader's walk in time\n");
        found.clear();
    }
    return found;
}

// The whole tree is walked before the first match is tried, so each call costs a full walk. The
// result is a copy of the element as it was then and does not follow later changes.
std::optional<AccessibleElement> AccessibleScreen::find(
    int64_t pid, const std::function<bool(const AccessibleElement&)>& matches)
{
    for (const AccessibleElement& element : elementsOf(pid))
        if (matches(element))
            return element;
    return std::nullopt;
}

bool AccessibleScreen::showsText(int64_t pid, const QString& text)
{
    // The comparison is case-sensitive and needs the text within a single label; a sentence split
    // over two labels is not found.
    return find(pid, [&](const AccessibleElement& element) {
        return element.role == QLatin1String("label") && element.name.contains(text);
    }).has_value();
}

QString AccessibleScreen::describe(const std::vector<AccessibleElement>& elements)
{
    QString text;
    for (const AccessibleElement& element : elements) {
        const QRect r = element.extents;
        // Two spaces per level show the nesting, so an element at depth 3 starts after six. An
        // element without a place shows as 0,0 0x0.
        text += QString(element.depth * 2, QLatin1Char(' '))
            + QStringLiteral("[%1] \"%2\" (%3) %4,%5 %6x%7\n")
                  .arg(element.role, element.name, element.description)
                  .arg(r.x())
                  .arg(r.y())
                  .arg(r.width())
                  .arg(r.height());
    }
    return text;
}

} // namespace stridelog::test

#include "AccessibleScreen.moc"
