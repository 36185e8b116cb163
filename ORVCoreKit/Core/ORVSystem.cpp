/*
 * Answers questions about the machine and its processes from Qt's QSysInfo, uname, and the /proc
 * and /sys file systems. The file-based queries share one small reader and report failure as an
 * empty optional, which their callers turn into an empty string, a fallback value or a further
 * empty optional. Values kept in function-local statics are computed at first use, and C++
 * guarantees that this happens once even when threads race.
 */
#include "ORVCoreKit/Core/ORVSystem.h"

#include <QFile>
#include <QSysInfo>
#include <QTextStream>

#include <sys/utsname.h>
#include <unistd.h>

namespace orv::ORVSystem {

namespace {

// Returns at most the first 64 KiB. Only a failed open gives nullopt; a read that yields nothing
// gives an empty array, so callers must handle both.
std::optional<QByteArray> readSmallFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.read(64 * 1024);
}

// "6.1.0-18-amd64" becomes "6.1". Only the leading digits of the second part count, so "6.12-rc1"
// becomes "6.12". A release that does not fit this shape is returned whole, and a failed uname
// gives "0.0".
QString kernelMajorMinor()
{
    utsname u {};
    if (::uname(&u) != 0)
        return QStringLiteral("0.0");
    const QStringList parts = QString::fromUtf8(u.release).split(QLatin1Char('.'));
    if (parts.size() >= 2) {
        bool ok1 = false, ok2 = false;
        const int major = parts[0].toInt(&ok1);
        QString minorText = parts[1];
        qsizetype digits = 0;
        while (digits < minorText.size() && minorText[digits].isDigit())
            ++digits;
        const int minor = minorText.left(digits).toInt(&ok2);
        if (ok1 && ok2)
            return QString::number(major) + QLatin1Char('.') + QString::number(minor);
    }
    return QString::fromUtf8(u.release);
}

} // namespace

QString osVersion()
{
    // Qt reports "unknown" when it cannot determine the version, so that word is treated like an
    // empty answer.
    const QString version = QSysInfo::productVersion();
    if (!version.isEmpty() && version != QLatin1String("unknown"))
        return version;
    return kernelMajorMinor();
}

QString osName()
{
    return QSysInfo::prettyProductName();
}

QString osBuild()
{
    static const QString value = sysctlString(QStringLiteral("kernel.osrelease")).value_or(QString());
    return value;
}

QString model()
{
    static const QString value = [] {
        if (auto bytes = readSmallFile(QStringLiteral("/sys/class/dmi/id/product_name"))) {
            const QString name = QString::fromUtf8(*bytes).trimmed();
            if (!name.isEmpty())
                return name;
        }
        // No name is made up: a report says nothing where the firmware does.
        return QString();
    }();
    return value;
}

// The compiler's target macros decide this, so an x86_64 build run under emulation still answers
// "x86_64".
QString architecture()
{
#if defined(__x86_64__)
    return QStringLiteral("x86_64");
#elif defined(__aarch64__)
    return QStringLiteral("arm64");
#else
    return QSysInfo::buildCpuArchitecture();
#endif
}

std::optional<QString> sysctlString(const QString& name)
{
    // Checked before dots turn into slashes, so that a name is made of dotted parts only and
    // cannot bring path separators or empty middle parts of its own.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String("..")))
        return std::nullopt;
    QString path = QStringLiteral("/proc/sys/") + name;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    const std::optional<QByteArray> bytes = readSmallFile(path);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    QByteArray value = *bytes;
    const qsizetype zero = value.indexOf('\0');
    if (zero >= 0)
        value.truncate(zero);
    if (value.endsWith('\n'))
        value.chop(1);
    return QString::fromUtf8(value);
}

std::optional<stridelog::Instant> processStartTime(pid_t pid)
{
    const std::optional<QByteArray> stat = readSmallFile(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat)
        return std::nullopt;
    // The command name sits in parentheses and may hold spaces: the fields
    // that follow start after the last ")".
    const qsizetype close = stat->lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // Skipping two characters passes the ")" and the space after it, so fields[0] is the state,
    // field 3, and field 22 lands at index 19.
    const QList<QByteArray> fields = stat->mid(close + 2).split(' ');
    // After the name, the state is field 3 of the record; start time is field 22.
    constexpr int kStartTimeIndex = 22 - 3;
    if (fields.size() <= kStartTimeIndex)
        return std::nullopt;
    bool ok = false;
    const qulonglong ticks = fields[kStartTimeIndex].toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    const std::optional<QByteArray> procStat = readSmallFile(QStringLiteral("/proc/stat"));
    if (!procStat)
        return std::nullopt;
    // -1 marks a boot time that was not found or did not parse; the check below turns it into no
    // answer.
    qlonglong bootTime = -1;
    for (const QByteArray& line : procStat->split('\n')) {
        if (line.startsWith("btime ")) {
            bootTime = line.mid(6).trimmed().toLongLong(&ok);
            if (!ok)
                bootTime = -1;
            break;
        }
    }
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (bootTime < 0 || ticksPerSecond <= 0)
        return std::nullopt;
    // Start time counts clock ticks since boot: with btime 1700000000, 12345 ticks and 100 ticks
    // per second, the process started at 1700000123.45 Unix time.
    return stridelog::Instant::fromUnix(static_cast<double>(bootTime) + static_cast<double>(ticks) / static_cast<double>(ticksPerSecond));
}

// Nothing is cached, so when the start cannot be read, each call returns a later time.
stridelog::Instant currentProcessStartTime()
{
    if (auto start = processStartTime(::getpid()))
        return *start;
    return stridelog::Instant::now();
}

} // namespace orv::ORVSystem
