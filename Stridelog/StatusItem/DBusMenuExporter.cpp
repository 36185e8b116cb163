/*
 * Serves the status item's menu over D-Bus as com.canonical.dbusmenu, answering each call by hand
 * from a flat table of entries. refresh() asks the items hook for the current menu and, when it
 * differs from the last one, rebuilds the table, raises the revision and, except the first time,
 * sends LayoutUpdated. Keys made from commands, separators and submenus map to ids that outlive a
 * rebuild, so a host's remembered id keeps its meaning. Messages enter through handleMessage(),
 * which moves them to the exporter's own thread; handle() then picks the method by name and
 * signature. Clicks go back out through the perform hook, after the reply.
 */
#include "Stridelog/StatusItem/DBusMenuExporter.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QThread>

namespace stridelog {

// One node of a layout: (ia{sv}av), the children as variants of the same.
struct DBusMenuLayout {
    // Id 0 is the root of the menu; the other ids come from idFor().
    int id = 0;
    QVariantMap properties;
    // A vector may hold the type still being defined here, which lets a layout nest to any depth
    // without pointers.
    std::vector<DBusMenuLayout> children;
};

// One item's properties: (ia{sv}).
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};

// One event of a group: (isvu).
struct DBusMenuEvent {
    int id = 0;
    // "clicked" is the name that runs a command; other names are accepted without effect.
    QString name;
    QDBusVariant data;
    uint timestamp = 0;
};

} // namespace stridelog

// These declarations must stand at global scope, after the full types and before the first use of
// their meta types, so the namespace is closed and opened again around them.
Q_DECLARE_METATYPE(stridelog::DBusMenuLayout)
Q_DECLARE_METATYPE(stridelog::DBusMenuItemProperties)
Q_DECLARE_METATYPE(stridelog::DBusMenuEvent)

namespace stridelog {

// Writes a node and, through the variants, its whole subtree: marshalling each child's variant
// comes back to this operator. The order of the fields is the wire format.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayout& layout)
{
    argument.beginStructure();
    argument << layout.id << layout.properties;
    // The element type is named outright, so a node without children still has the signature "av"
    // and the structure stays (ia{sv}av).
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayout& child : layout.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Reads fields in the order the writer put them. Each child arrives wrapped in a variant, and the
// cast of its content calls this operator again for the level below.
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayout& layout)
{
    argument.beginStructure();
    argument >> layout.id >> layout.properties;
    argument.beginArray();
    // Clearing first keeps a reused target from holding its old children in front of the new ones.
    layout.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        layout.children.push_back(qdbus_cast<DBusMenuLayout>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Also the element writer for the list that GetGroupProperties returns, a(ia{sv}).
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event)
{
    argument.beginStructure();
    argument << event.id << event.name << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

// Must read all four fields in the order of "isvu"; EventGroup uses this for each element of its
// list.
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event)
{
    argument.beginStructure();
    argument >> event.id >> event.name >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

namespace {

const QString kInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");

// QtDBus can marshal these types, and tell their signatures, once they are registered, so this has
// to run before the first message that carries one. The static initialiser makes repeated calls
// cheap and is run once even with several threads.
void registerMenuTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuLayout>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        // A list's signature is built from its element's, so the element type is registered before
        // the list.
        qDBusRegisterMetaType<QList<DBusMenuItemProperties>>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<QList<DBusMenuEvent>>();
        qDBusRegisterMetaType<QList<QStringList>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// Underscores mark mnemonics in a dbusmenu label: a literal one is doubled.
QString labelOf(const QString& title)
{
    QString label = title;
    label.replace(QLatin1Char('_'), QStringLiteral("__"));
    return label;
}

// Names a command by its numbers and not by its title, so an item whose title changes keeps its
// id. Pause commands share one kind and need the second number: kind 3 with pause 1 gives
// "command:3:1".
QString commandKey(const StatusItemMenu::Command& command)
{
    QString key = QStringLiteral("command:%1").arg(int(command.kind));
    if (command.kind == StatusItemMenu::Command::Kind::pause)
        key += QStringLiteral(":%1").arg(int(command.pause));
    return key;
}

// An empty list of names means all properties. Names the item lacks are left out without an error:
// asking a separator for "type" and "label" returns just "type".
QVariantMap filtered(const QVariantMap& properties, const QStringList& names)
{
    if (names.isEmpty())
        return properties;
    QVariantMap out;
    for (const QString& name : names)
        if (const auto found = properties.constFind(name); found != properties.constEnd())
            out.insert(name, *found);
    return out;
}

QDBusMessage invalid(const QDBusMessage& message, const QString& why)
{
    return message.createErrorReply(kInvalidArgs, why);
}

} // namespace

DBusMenuExporter::DBusMenuExporter(QDBusConnection bus, Hooks hooks, QObject* parent)
    : QDBusVirtualObject(parent)
    , m_bus(std::move(bus))
    , m_hooks(std::move(hooks))
{
    // Done here so that the types are known before the exporter can receive a call or send a
    // reply.
    registerMenuTypes();
}

// Returns true when the menu was rebuilt, which AboutToShow passes on as its needUpdate answer.
// Without an items hook the menu is empty.
bool DBusMenuExporter::refresh()
{
    Items items = m_hooks.items ? m_hooks.items() : Items();
    // The m_built test matters for a first menu that is empty: it equals the initial m_items, yet
    // the root entry still has to be made.
    if (m_built && items == m_items)
        return false;
    // Taken before m_built is set. The first build is not announced.
    const bool announce = m_built;
    m_items = std::move(items);
    m_built = true;
    // Raised before the signal, so LayoutUpdated and the GetLayout replies that follow carry the
    // same number.
    ++m_revision;
    rebuild();
    if (announce) {
        QDBusMessage signal
            = QDBusMessage::createSignal(objectPath(), kInterface, QStringLiteral("LayoutUpdated"));
        // The second argument is the parent whose layout changed; 0 names the root, so the host
        // rereads the whole menu.
        signal << m_revision << 0;
        m_bus.send(signal);
    }
    return true;
}

// Gives a key the same id each time it is asked for. The map is not cleared by rebuild(), so an
// item that disappears and later returns gets its old id, and an id is not handed to a different
// key.
int DBusMenuExporter::idFor(const QString& key)
{
    const auto found = m_ids.constFind(key);
    if (found != m_ids.constEnd())
        return *found;
    const int id = m_nextId++;
    m_ids.insert(key, id);
    return id;
}

// Appends the item and, depth first, its submenu to m_entries, and puts its id in `into`, the
// parent's list of children. Keys must differ between items, since equal keys give equal ids and
// the index then finds the later entry.
int DBusMenuExporter::add(const StatusItemMenu::Item& item, const QString& key, std::vector<int>& into)
{
    Entry entry;
    entry.id = idFor(key);
    into.push_back(entry.id);
    if (item.isSeparator()) {
        entry.properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        entry.properties.insert(QStringLiteral("label"), labelOf(item.title));
        entry.properties.insert(QStringLiteral("enabled"), true);
    }
    entry.properties.insert(QStringLiteral("visible"), true);
    // No "shortcut": the panel draws this menu and holds the keyboard while
    // it is open, so Ctrl+, and Ctrl+Q never reach the program there, and a
    // menu shows no key that does nothing. (The menu the program opens
    // itself, on a panel that asks for it, shows them and answers them.)
    if (const StatusItemMenu::Command* command = item.command())
        entry.command = *command;
    // The entry is reached by position from here on: adding children grows m_entries, and a
    // reference or pointer into it could be left dangling.
    const qsizetype at = qsizetype(m_entries.size());
    m_entries.push_back(std::move(entry));
    m_index.insert(m_entries[size_t(at)].id, at);
    if (const std::vector<StatusItemMenu::Item>* submenu = item.submenu()) {
        m_entries[size_t(at)].properties.insert(
            QStringLiteral("children-display"), QStringLiteral("submenu"));
        // Collected in a local list and stored after the loop, because the recursive calls may
        // move the parent entry.
        std::vector<int> children;
        // Counts every child, commands included. A separator standing third in the submenu keyed
        // "menu:command:2" gets the key "menu:command:2/2".
        int place = 0;
        for (const StatusItemMenu::Item& child : *submenu) {
            add(child,
                child.command() ? commandKey(*child.command()) : key + QStringLiteral("/%1").arg(place),
                children);
            ++place;
        }
        m_entries[size_t(at)].children = std::move(children);
    }
    return m_entries[size_t(at)].id;
}

// Builds the table anew from m_items. Pointers obtained from entry() are invalid afterwards, while
// ids stay good for items that are still there.
void DBusMenuExporter::rebuild()
{
    m_entries.clear();
    m_index.clear();
    Entry root;
    root.properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    m_entries.push_back(root);
    // Id 0 is at position 0, so the root is found like any other entry and must be added first.
    m_index.insert(0, 0);
    std::vector<int> children;
    // A submenu is known by its first command, a separator by its place among
    // the separators of its menu.
    int separators = 0;
    for (const StatusItemMenu::Item& item : m_items) {
        // The prefixes keep the kinds apart: a submenu whose first command has the key "command:2"
        // becomes "menu:command:2" and cannot take that command's id. A submenu that is empty or
        // starts with something else falls back to its title, so a new title gives it a new id.
        QString key;
        if (const StatusItemMenu::Command* command = item.command())
            key = commandKey(*command);
        else if (item.isSeparator())
            key = QStringLiteral("separator:%1").arg(separators++);
        else if (item.submenu() && !item.submenu()->empty() && item.submenu()->front().command())
            key = QStringLiteral("menu:") + commandKey(*item.submenu()->front().command());
        else
            key = QStringLiteral("menu:") + item.title;
        add(item, key, children);
    }
    // Set last, through front(), since the loop may have moved the root entry in memory.
    m_entries.front().children = std::move(children);
}

// Null for an id that is not in the current menu. The pointer holds until the next rebuild().
const DBusMenuExporter::Entry* DBusMenuExporter::entry(int id) const
{
    const auto found = m_index.constFind(id);
    return found == m_index.constEnd() ? nullptr : &m_entries[size_t(*found)];
}

// Does nothing for an id that has gone, or for a separator, a submenu or the root, which have no
// command.
void DBusMenuExporter::clicked(int id)
{
    const Entry* item = entry(id);
    if (!item || !item->command || !m_hooks.perform)
        return;
    // Copied because the hook may lead to refresh(), whose rebuild would destroy the entry while
    // its command is still in use.
    const StatusItemMenu::Command command = *item->command;
    m_hooks.perform(command);
}

// The argument types stated here have to agree with the signature strings that handle() compares
// and with what its replies contain.
QString DBusMenuExporter::introspect(const QString&) const
{
    return QStringLiteral(R"xml(<interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
    <arg type="i" name="parentId" direction="in"/>
    <arg type="i" name="recursionDepth" direction="in"/>
    <arg type="as" name="propertyNames" direction="in"/>
    <arg type="u" name="revision" direction="out"/>
    <arg type="(ia{sv}av)" name="layout" direction="out"/>
  </method>
  <method name="GetGroupProperties">
    <arg type="ai" name="ids" direction="in"/>
    <arg type="as" name="propertyNames" direction="in"/>
    <arg type="a(ia{sv})" name="properties" direction="out"/>
  </method>
  <method name="GetProperty">
    <arg type="i" name="id" direction="in"/>
    <arg type="s" name="name" direction="in"/>
    <arg type="v" name="value" direction="out"/>
  </method>
  <method name="Event">
    <arg type="i" name="id" direction="in"/>
    <arg type="s" name="eventId" direction="in"/>
    <arg type="v" name="data" direction="in"/>
    <arg type="u" name="timestamp" direction="in"/>
  </method>
  <method name="EventGroup">
    <arg type="a(isvu)" name="events" direction="in"/>
    <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <method name="AboutToShow">
    <arg type="i" name="id" direction="in"/>
    <arg type="b" name="needUpdate" direction="out"/>
  </method>
  <method name="AboutToShowGroup">
    <arg type="ai" name="ids" direction="in"/>
    <arg type="ai" name="updatesNeeded" direction="out"/>
    <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated">
    <arg type="a(ia{sv})" name="updatedProps"/>
    <arg type="a(ias)" name="removedProps"/>
  </signal>
  <signal name="LayoutUpdated">
    <arg type="u" name="revision"/>
    <arg type="i" name="parent"/>
  </signal>
  <signal name="ItemActivationRequested">
    <arg type="i" name="id"/>
    <arg type="u" name="timestamp"/>
  </signal>
</interface>
)xml");
}

// Returns false for a foreign interface, leaving the message unhandled. A call without an
// interface, which D-Bus permits, is taken as one for the menu.
bool DBusMenuExporter::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString interface = message.interface();
    if (!interface.isEmpty() && interface != kInterface && interface != kProperties)
        return false;
    if (QThread::currentThread() == thread()) {
        handle(message, connection);
    } else {
        // The table belongs to the exporter's thread, so a call from another thread is queued
        // there. Message and connection are captured by value because they are used after this
        // function returns; true then means accepted, not yet answered.
        QMetaObject::invokeMethod(
            this, [this, message, connection] { handle(message, connection); }, Qt::QueuedConnection);
    }
    return true;
}

void DBusMenuExporter::handle(const QDBusMessage& message, const QDBusConnection& connection)
{
    // A host may call before anyone has refreshed; building here means the root exists for the
    // lookups below.
    if (!m_built)
        refresh();
    const QString member = message.member();
    const QString signature = message.signature();
    const QVariantList arguments = message.arguments();
    // Callers can flag that they want no reply; the work is still done, and the answer is dropped
    // here.
    const auto reply = [&](const QDBusMessage& answer) {
        if (message.isReplyRequired())
            connection.send(answer);
    };

    // Get and GetAll are served for the menu's interface alone; Set and any other member get
    // InvalidArgs.
    if (message.interface() == kProperties) {
        const bool get = member == QLatin1String("Get") && signature == QLatin1String("ss");
        const bool getAll = member == QLatin1String("GetAll") && signature == QLatin1String("s");
        if ((!get && !getAll) || arguments.value(0).toString() != kInterface) {
            reply(invalid(message, QStringLiteral("only reading com.canonical.dbusmenu's properties")));
            return;
        }
        // The value types must match the introspection text: 3u is unsigned because Version is
        // declared "u".
        const QVariantMap all {
            { QStringLiteral("Version"), 3u },
            { QStringLiteral("TextDirection"), QStringLiteral("ltr") },
            { QStringLiteral("Status"), QStringLiteral("normal") },
            { QStringLiteral("IconThemePath"), QStringList() },
        };
        if (getAll) {
            reply(message.createReply(QVariant::fromValue(all)));
            return;
        }
        const auto found = all.constFind(arguments.value(1).toString());
        // Get returns a variant, hence the QDBusVariant around the value; GetAll sends the map
        // itself.
        if (found == all.constEnd())
            reply(invalid(message, QStringLiteral("no such property")));
        else
            reply(message.createReply(QVariant::fromValue(QDBusVariant(*found))));
        return;
    }

    if (member == QLatin1String("GetLayout") && signature == QLatin1String("iias")) {
        const int parent = arguments.value(0).toInt();
        const int depth = arguments.value(1).toInt();
        const QStringList names = arguments.value(2).toStringList();
        if (!entry(parent)) {
            reply(invalid(message, QStringLiteral("unknown id %1").arg(parent)));
            return;
        }
        // `left` is the number of levels still to go down, and -1 means no limit. Depth 1 on the
        // root gives its direct children, each called with 0 and so returned with no children of
        // its own. entry(child) is not null here, as add() indexes every id it puts in a list of
        // children.
        const std::function<DBusMenuLayout(const Entry&, int)> layoutOf = [&](const Entry& node, int left) {
            DBusMenuLayout layout { node.id, filtered(node.properties, names), {} };
            if (left != 0)
                for (int child : node.children)
                    layout.children.push_back(layoutOf(*entry(child), left < 0 ? -1 : left - 1));
            return layout;
        };
        QDBusMessage answer = message.createReply();
        // Any negative depth is treated as -1.
        answer << m_revision << QVariant::fromValue(layoutOf(*entry(parent), depth < 0 ? -1 : depth));
        reply(answer);
        return;
    }
    if (member == QLatin1String("GetGroupProperties") && signature == QLatin1String("aias")) {
        // An array of integers arrives as an undecoded QDBusArgument, so it needs qdbus_cast; a
        // string array already comes as a QStringList.
        const QList<int> ids = qdbus_cast<QList<int>>(arguments.value(0));
        const QStringList names = arguments.value(1).toStringList();
        QList<DBusMenuItemProperties> out;
        // Unknown ids are left out, as a host asking for a stale one expects.
        for (int id : ids)
            if (const Entry* item = entry(id))
                out.append({ id, filtered(item->properties, names) });
        reply(message.createReply(QVariant::fromValue(out)));
        return;
    }
    if (member == QLatin1String("GetProperty") && signature == QLatin1String("is")) {
        const Entry* item = entry(arguments.value(0).toInt());
        const QString name = arguments.value(1).toString();
        // Unlike GetGroupProperties, a single lookup reports a missing id or property as an error.
        if (!item || !item->properties.contains(name)) {
            reply(invalid(message, QStringLiteral("unknown id or property")));
            return;
        }
        reply(message.createReply(QVariant::fromValue(QDBusVariant(item->properties.value(name)))));
        return;
    }
    if (member == QLatin1String("Event") && signature == QLatin1String("isvu")) {
        const int id = arguments.value(0).toInt();
        if (!entry(id)) {
            reply(invalid(message, QStringLiteral("unknown id %1").arg(id)));
            return;
        }
        // Answer first: the command may open a window or quit.
        reply(message.createReply());
        if (arguments.value(1).toString() == QLatin1String("clicked"))
            clicked(id);
        return;
    }
    if (member == QLatin1String("EventGroup") && signature == QLatin1String("a(isvu)")) {
        const QList<DBusMenuEvent> events = qdbus_cast<QList<DBusMenuEvent>>(arguments.value(0));
        // Unknown ids are reported while the rest still take effect: with 5 known and 99 not, the
        // reply lists 99 and a click on 5 is performed.
        QList<int> errors;
        std::vector<int> clicks;
        for (const DBusMenuEvent& event : events) {
            if (!entry(event.id))
                errors.append(event.id);
            else if (event.name == QLatin1String("clicked"))
                clicks.push_back(event.id);
        }
        // An error is returned when not one id is known. An empty group is no error and gets an
        // empty list.
        if (!events.isEmpty() && errors.size() == events.size()) {
            reply(invalid(message, QStringLiteral("no known id")));
            return;
        }
        reply(message.createReply(QVariant::fromValue(errors)));
        // Run after the reply, in the order received. clicked() looks each id up afresh, so a
        // click whose item was removed by an earlier command is ignored.
        for (int id : clicks)
            clicked(id);
        return;
    }
    if (member == QLatin1String("AboutToShow") && signature == QLatin1String("i")) {
        if (!entry(arguments.value(0).toInt())) {
            reply(invalid(message, QStringLiteral("unknown id")));
            return;
        }
        // refresh() runs before the reply is made, so a changed menu is announced by LayoutUpdated
        // first and then answered with true.
        reply(message.createReply(refresh()));
        return;
    }
    if (member == QLatin1String("AboutToShowGroup") && signature == QLatin1String("ai")) {
        const QList<int> ids = qdbus_cast<QList<int>>(arguments.value(0));
        QList<int> known;
        QList<int> errors;
        for (int id : ids)
            (entry(id) ? known : errors).append(id);
        // Same rule as in EventGroup: an error when ids were given and none is known.
        if (!ids.isEmpty() && known.isEmpty()) {
            reply(invalid(message, QStringLiteral("no known id")));
            return;
        }
        // A change was announced with LayoutUpdated: the host reads the whole
        // layout again, so no single item needs an update of its own.
        refresh();
        QDBusMessage answer = message.createReply();
        answer << QVariant::fromValue(QList<int>()) << QVariant::fromValue(errors);
        reply(answer);
        return;
    }
    // Reached when no branch matched both name and signature. GetLayout called with "ii" is told
    // "unexpected arguments (ii)", while a name not in this list gets UnknownMethod. A method
    // added above belongs in the list too.
    const bool known = QStringList { QStringLiteral("GetLayout"), QStringLiteral("GetGroupProperties"),
        QStringLiteral("GetProperty"), QStringLiteral("Event"), QStringLiteral("EventGroup"),
        QStringLiteral("AboutToShow"), QStringLiteral("AboutToShowGroup") }
                           .contains(member);
    reply(known ? invalid(message, QStringLiteral("unexpected arguments (%1)").arg(signature))
                : message.createErrorReply(kUnknownMethod, QStringLiteral("no method %1").arg(member)));
}

} // namespace stridelog
