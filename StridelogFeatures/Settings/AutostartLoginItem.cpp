#include "StridelogFeatures/Settings/AutostartLoginItem.h"

#include "Platform/FileKind.h"
#include "Platform/Log.h"
#include "Platform/Places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace stridelog {

namespace {

// Key/value lines of the [Desktop Entry] group.
QHash<QString, QString> desktopEntry(const QString& path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!mayOpenAsFile(path, log::settings()) || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inGroup || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return values;
}

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}

} // namespace

LoginItemError::LoginItemError(Kind kind, const QString& detail)
    : std::runtime_error(detail.toStdString())
    , kind_(kind)
{
}

AutostartLoginItem::AutostartLoginItem(QString configHome, QString executable, QString entryName)
    : configHome_(std::move(configHome))
    , executable_(std::move(executable))
    , entryName_(std::move(entryName))
{
}

QString AutostartLoginItem::userConfigHome()
{
    return xdg::configHome();
}

QString AutostartLoginItem::entryPath() const
{
    return configHome_ + QLatin1String("/autostart/") + entryName_ + QLatin1String(".desktop");
}

std::optional<QString> AutostartLoginItem::execValue(const QString& program)
{
    if (program.contains(u'\n') || program.contains(u'\r') || program.contains(QChar(0)))
        return std::nullopt;
    // Inside double quotes '"', '`', '$' and '\' take a backslash; the value
    // as a whole then escapes every backslash once more, and '%' is doubled
    // because the session expands field codes.
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    QString value = QLatin1Char('"') + quoted + QLatin1Char('"');
    value.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    value.replace(QLatin1String("%"), QLatin1String("%%"));
    return value;
}

LoginItemStatus AutostartLoginItem::status() const
{
    if (!isExecutableFile(executable_))
        return LoginItemStatus::notFound;
    if (!QFileInfo::exists(entryPath()))
        return LoginItemStatus::notRegistered;
    const QHash<QString, QString> entry = desktopEntry(entryPath());
    if (entry.value(QStringLiteral("Hidden")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || entry.value(QStringLiteral("X-GNOME-Autostart-enabled")).compare(QLatin1String("false"), Qt::CaseInsensitive)
            == 0)
        return LoginItemStatus::notRegistered;
    if (entry.value(QStringLiteral("Exec")) != execValue(executable_))
        return LoginItemStatus::notRegistered;
    return LoginItemStatus::enabled;
}

void AutostartLoginItem::registerItem()
{
    if (!isExecutableFile(executable_))
        throw LoginItemError(LoginItemError::Kind::executableNotFound, QStringLiteral("no executable to start"));
    const std::optional<QString> exec = execValue(executable_);
    if (!exec)
        throw LoginItemError(LoginItemError::Kind::invalidExecutable, QStringLiteral("unusable executable path"));

    const QString folder = configHome_ + QLatin1String("/autostart");
    if (!QFileInfo(folder).isDir()) {
        // Private, with every folder above it that is made here.
        if (!makePrivateFolder(folder))
            throw LoginItemError(LoginItemError::Kind::writeFailed, QStringLiteral("cannot create the autostart folder"));
    }
    // TryExec: a session skips the entry once the program is gone (removed
    // with its package, or its unpacked folder deleted) rather than failing
    // to start it at every login. A plain string value, where only the
    // backslash needs escaping (line breaks never reach here).
    QString tryExec = executable_;
    tryExec.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    const QString contents = QLatin1String("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Stridelog\n"
                                           "Comment=Counts how far your pointer travels\n"
                                           "TryExec=")
        + tryExec + QLatin1String("\nExec=") + *exec
        + QLatin1String("\n"
                        "Icon=com.orvoworks.stridelog\n"
                        "Terminal=false\n"
                        "X-GNOME-Autostart-enabled=true\n");
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        throw LoginItemError(LoginItemError::Kind::writeFailed, file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(contents.toUtf8());
    if (!file.commit())
        throw LoginItemError(LoginItemError::Kind::writeFailed, file.errorString());
}

void AutostartLoginItem::unregisterItem()
{
    const QString path = entryPath();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return;
    if (!QFile::remove(path))
        throw LoginItemError(LoginItemError::Kind::removeFailed, QStringLiteral("cannot remove the autostart entry"));
}

} // namespace stridelog
