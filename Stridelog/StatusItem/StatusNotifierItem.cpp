/*
 * Keeps one tray item on the panel in one of two ways: as an object on the session bus that panels
 * read, or as a QSystemTrayIcon while the watcher is away. start() exports the object and picks
 * the way; after that, registerWithWatcher() and watcherGone() switch between the two and keep the
 * mode and the host flags in step. The setters store a value before they announce it, because the
 * adaptor has no copy of its own and reads the item whenever a panel asks. Clicks from both ways
 * leave as the same two signals, activated and menuRequested.
 */
#include "Stridelog/StatusItem/StatusNotifierItem.h"

#include <QCursor>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QtEndian>

#include <unistd.h>

namespace stridelog {

// One icon of the item: width, height and ARGB32 pixels in network byte order.
struct NotifierPixmap {
    int width = 0;
    int height = 0;
    // Four bytes a pixel and no gaps between rows, so the size is width * height * 4.
    QByteArray pixels;
};
using NotifierPixmaps = QList<NotifierPixmap>;

// The tool tip as it goes over the bus, with the signature (sa(iiay)ss). The operators below must
// stream the members in this order.
struct NotifierToolTip {
    QString iconName;
    NotifierPixmaps image;
    QString title;
    QString text;
};

} // namespace stridelog

// Lets QVariant carry the types, which the adaptor's properties rely on. The macro has to stand
// outside the namespace, hence the break in it.
Q_DECLARE_METATYPE(stridelog::NotifierPixmap)
Q_DECLARE_METATYPE(stridelog::NotifierToolTip)

namespace stridelog {

// Qt D-Bus derives the signature (iiay) from what is streamed here, so a change of order or type
// changes what panels receive.
QDBusArgument& operator<<(QDBusArgument& argument, const NotifierPixmap& pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

// The item only sends these types, but qDBusRegisterMetaType needs the reading operator as well.
const QDBusArgument& operator>>(const QDBusArgument& argument, NotifierPixmap& pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const NotifierToolTip& tip)
{
    argument.beginStructure();
    argument << tip.iconName << tip.image << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, NotifierToolTip& tip)
{
    argument.beginStructure();
    argument >> tip.iconName >> tip.image >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

namespace {

// Used both as the watcher's bus name and as the name of its interface.
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");

void registerNotifierTypes()
{
    // The static initialiser runs on the first call only, so further items don't register the
    // types again.
    static const bool registered = [] {
        qDBusRegisterMetaType<NotifierPixmap>();
        // The list needs a registration of its own; the one for a single pixmap doesn't cover it.
        qDBusRegisterMetaType<NotifierPixmaps>();
        qDBusRegisterMetaType<NotifierToolTip>();
        return true;
    }();
    Q_UNUSED(registered);
}

// The image as the list the IconPixmap property holds: one entry, or none for a null image. A 22
// by 22 glyph gives 22 * 22 * 4 = 1936 bytes.
NotifierPixmaps pixmapsOf(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    NotifierPixmap pixmap { argb.width(), argb.height(), QByteArray() };
    pixmap.pixels.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto* out = reinterpret_cast<uchar*>(pixmap.pixels.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Format_ARGB32 keeps each pixel as a number in the machine's own byte order, while
            // panels expect the alpha byte first: 0xFF102030 must go out as FF 10 20 30.
            qToBigEndian(line[x], out);
            out += 4;
        }
    }
    return { pixmap };
}

// Counts from 1 within the process, so that two items in it get different bus names.
int itemCounter()
{
    static int counter = 0;
    return ++counter;
}

} // namespace

// The org.kde.StatusNotifierItem interface of the item's object.
class StatusNotifierAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(stridelog::NotifierPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyName)
    Q_PROPERTY(QString AttentionIconName READ emptyName)
    Q_PROPERTY(stridelog::NotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)
    Q_PROPERTY(uint XAyatanaOrderingIndex READ orderingIndex)
public:
    explicit StatusNotifierAdaptor(StatusNotifierItem* item)
        : QDBusAbstractAdaptor(item)
        , m_item(item)
    {
        // The item has no signals of these names to relay; it emits the adaptor's signals itself.
        setAutoRelaySignals(false);
    }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("stridelog"); }
    QString title() const { return m_item->title(); }
    QString label() const { return m_item->label(); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString emptyName() const { return QString(); }
    QString iconName() const { return m_item->iconName(); }
    QString iconThemePath() const { return m_item->iconThemePath(); }
    // Converted anew on each read, so it matches the icon of that moment.
    NotifierPixmaps iconPixmap() const { return pixmapsOf(m_item->icon()); }
    NotifierToolTip toolTip() const
    {
        return NotifierToolTip { QString(), NotifierPixmaps(), m_item->toolTipTitle(),
            m_item->toolTipText() };
    }
    // False tells hosts to call Activate on a click instead of opening the menu.
    bool itemIsMenu() const { return false; }
    // Without an exported menu hosts ask for it through ContextMenu.
    QDBusObjectPath menu() const
    {
        // The flag is tested rather than the menu pointer, so a menu whose export failed is not
        // named to hosts.
        return QDBusObjectPath(
            m_item->m_menuRegistered ? m_item->m_menuPath : QStringLiteral("/NO_DBUSMENU"));
    }
    QString labelGuide() const { return m_item->labelGuide(); }
    uint orderingIndex() const { return 0; }

public Q_SLOTS:
    void Activate(int x, int y) { Q_EMIT m_item->activated(QPoint(x, y)); }
    void SecondaryActivate(int x, int y) { Q_EMIT m_item->menuRequested(QPoint(x, y)); }
    void ContextMenu(int x, int y) { Q_EMIT m_item->menuRequested(QPoint(x, y)); }
    // Present so that a host's call finds a method; scrolling changes nothing.
    void Scroll(int, const QString&) { }

Q_SIGNALS:
    // Qt sends these over the bus under exactly these names, so renaming one would cut hosts off
    // from it. Apart from the label and status signals they carry no value: the host reads the
    // property again.
    void NewTitle();
    void NewIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void XAyatanaNewLabel(const QString& label, const QString& guide);

private:
    // Not owned: the item is the adaptor's parent.
    StatusNotifierItem* m_item;
};

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, bool fallback, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_fallback(fallback)
{
    // The types must be known to Qt D-Bus before the adaptor is exported. Nothing reaches the bus
    // until start().
    registerNotifierTypes();
    m_adaptor = new StatusNotifierAdaptor(this);
}

StatusNotifierItem::~StatusNotifierItem()
{
    // Only what start() managed to put on the bus is taken off, and the name goes last.
    if (m_menuRegistered)
        m_bus.unregisterObject(m_menuPath);
    if (m_objectRegistered)
        m_bus.unregisterObject(kItemPath);
    if (!m_serviceName.isEmpty())
        m_bus.unregisterService(m_serviceName);
}

void StatusNotifierItem::start()
{
    if (m_bus.isConnected()) {
        // Process number and counter make the name unique on the bus, such as
        // org.kde.StatusNotifierItem-4242-1 for the first item of process 4242.
        m_serviceName = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(itemCounter());
        // The item and its menu are exported before the name is taken, so whoever sees the name
        // appear finds both objects there.
        m_objectRegistered = m_bus.registerObject(kItemPath, this, QDBusConnection::ExportAdaptors);
        if (m_menu)
            m_menuRegistered = m_bus.registerVirtualObject(m_menuPath, m_menu);
        m_bus.registerService(m_serviceName);
        // Watching begins before the check below whether the watcher is there, so one that appears
        // in between is not missed.
        m_watcherWatch = new QDBusServiceWatcher(kWatcherService, m_bus,
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
        connect(
            m_watcherWatch, &QDBusServiceWatcher::serviceRegistered, this, [this] { registerWithWatcher(); });
        connect(m_watcherWatch, &QDBusServiceWatcher::serviceUnregistered, this, [this] { watcherGone(); });
        // Hosts coming and going behind the watcher.
        for (const char* name : { "StatusNotifierHostRegistered", "StatusNotifierHostUnregistered" })
            m_bus.connect(kWatcherService, kWatcherPath, kWatcherService, QString::fromLatin1(name), this,
                SLOT(readHostRegistered()));
    }
    // The connection is tested first because interface() is null on a bus that is not connected. A
    // failed export counts as no watcher, since panels would have nothing to read.
    const bool watcherThere = m_bus.isConnected() && m_objectRegistered
        && m_bus.interface()->isServiceRegistered(kWatcherService).value();
    if (watcherThere)
        registerWithWatcher();
    else
        watcherGone();
}

void StatusNotifierItem::registerWithWatcher()
{
    if (!m_objectRegistered)
        return;
    // The tray icon goes first, or the panel could show the item twice.
    dropSystemTray();
    m_mode = Mode::notifierItem;
    // Until the watcher answers, visibility() says unknown rather than hidden.
    m_hostKnown = false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        kWatcherService, kWatcherPath, kWatcherService, QStringLiteral("RegisterStatusNotifierItem"));
    call << m_serviceName;
    // Asynchronous, so a slow watcher doesn't hold up the interface. A refused registration leads
    // to the fallback as if no watcher were there.
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        if (pending->isError()) {
            watcherGone();
            return;
        }
        readHostRegistered();
    });
    Q_EMIT visibilityChanged();
}

void StatusNotifierItem::readHostRegistered()
{
    // Host signals may also arrive while the item stands in the system tray, where the answer has
    // no meaning.
    if (m_mode != Mode::notifierItem)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *pending;
        // Checked again because the watcher may have gone while the call was under way; a late
        // answer must not overwrite what watcherGone() set.
        if (m_mode != Mode::notifierItem)
            return;
        // A watcher that cannot say is taken at its word that it shows items.
        m_hostKnown = true;
        m_hostRegistered = reply.isValid() ? reply.value().variant().toBool() : true;
        Q_EMIT visibilityChanged();
    });
}

// May run several times in a row; useSystemTray() then keeps the tray icon it already has.
void StatusNotifierItem::watcherGone()
{
    m_hostKnown = false;
    m_hostRegistered = false;
    if (m_fallback && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        useSystemTray();
    else
        m_mode = Mode::none;
    Q_EMIT visibilityChanged();
}

void StatusNotifierItem::setMenu(QDBusVirtualObject* menu, const QString& path)
{
    // `menu` must not be null, as it is given its parent at once.
    menu->setParent(this);
    m_menu = menu;
    m_menuPath = path;
}

StatusNotifierItem::Visibility StatusNotifierItem::visibility() const
{
    switch (m_mode) {
    case Mode::notifierItem:
        if (!m_hostKnown)
            return Visibility::unknown;
        return m_hostRegistered ? Visibility::visible : Visibility::hidden;
    case Mode::systemTray:
        return QSystemTrayIcon::isSystemTrayAvailable() ? Visibility::visible : Visibility::hidden;
    case Mode::none:
        break;
    }
    return Visibility::hidden;
}

void StatusNotifierItem::useSystemTray()
{
    m_mode = Mode::systemTray;
    if (!m_tray) {
        m_tray = std::make_unique<QSystemTrayIcon>();
        connect(m_tray.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Qt's signal carries no position, so the pointer's stands in for the point a
                // panel would pass.
                const QPoint at = QCursor::pos();
                // A middle click opens the menu, matching SecondaryActivate. Other reasons, such
                // as a double click, are ignored.
                if (reason == QSystemTrayIcon::Context || reason == QSystemTrayIcon::MiddleClick)
                    Q_EMIT menuRequested(at);
                else if (reason == QSystemTrayIcon::Trigger)
                    Q_EMIT activated(at);
            });
    }
    // Passing true gives a newly made tray icon the glyph that was set earlier.
    updateSystemTray(true);
}

void StatusNotifierItem::dropSystemTray()
{
    if (m_tray)
        m_tray->hide();
    m_tray.reset();
}

void StatusNotifierItem::updateSystemTray(bool iconChanged)
{
    if (!m_tray)
        return;
    if (iconChanged && !m_icon.isNull())
        m_tray->setIcon(QIcon(QPixmap::fromImage(m_icon)));
    // The XEmbed tray shows a square icon only: the figure goes into the tip.
    QString tip = m_toolTipText.isEmpty() ? m_toolTipTitle : m_toolTipText;
    m_tray->setToolTip(tip);
    // Shown once it has its picture: before, the tray would hold an empty
    // square (and Qt warns that no icon is set).
    if (m_mode == Mode::systemTray && !m_tray->isVisible() && !m_tray->icon().isNull())
        m_tray->show();
}

void StatusNotifierItem::setIcon(const QImage& icon)
{
    // QImage compares size and pixels, so an equal glyph drawn afresh causes no signal either.
    if (icon == m_icon)
        return;
    m_icon = icon;
    if (announces())
        Q_EMIT m_adaptor->NewIcon();
    updateSystemTray(true);
}

// The fallback tray is left alone here, as it takes its picture from setIcon() only.
void StatusNotifierItem::setIconName(const QString& name, const QString& themePath)
{
    if (name == m_iconName && themePath == m_iconThemePath)
        return;
    m_iconName = name;
    m_iconThemePath = themePath;
    if (announces())
        Q_EMIT m_adaptor->NewIcon();
}

void StatusNotifierItem::setText(const QString& figure, const QString& name)
{
    // Taken before the members change, since title() is computed from both. With the name
    // "Stridelog", going from no figure to "1,204" sends both signals, while a new name under an
    // unchanged figure sends neither.
    const QString title = this->title();
    const bool labelChanged = figure != m_label;
    m_label = figure;
    m_name = name;
    if (!announces())
        return;
    if (this->title() != title)
        Q_EMIT m_adaptor->NewTitle();
    if (labelChanged)
        Q_EMIT m_adaptor->XAyatanaNewLabel(m_label, labelGuide());
}

void StatusNotifierItem::setToolTip(const QString& title, const QString& text)
{
    if (title == m_toolTipTitle && text == m_toolTipText)
        return;
    m_toolTipTitle = title;
    m_toolTipText = text;
    if (announces())
        Q_EMIT m_adaptor->NewToolTip();
    // False keeps the tray from being given the same icon again.
    updateSystemTray(false);
}

// Made from the current label alone: "1,204" gives "0,000", so the guide stays the same while only
// digits change, and "12,041" gives "00,000".
QString StatusNotifierItem::labelGuide() const
{
    QString guide = m_label;
    for (QChar& c : guide)
        if (c.isDigit())
            c = QLatin1Char('0');
    return guide;
}

} // namespace stridelog

#include "StatusNotifierItem.moc"
