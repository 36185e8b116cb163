/*
 * Keeps settings in an INI file through QSettings, as text whose look alone tells the kind of the
 * value. toVariant() picks the written form and classify() reads it back, so a change to one needs
 * the matching change to the other, or values come back as another kind. Reads and writes go
 * through openSettings(), which opens the file anew for the call or returns null. On null, both
 * turn to a map in memory that store objects in the process share by path. Writes arrive through
 * setStoredValue() of the base class, which reads the entry before and after to decide whether to
 * announce a change.
 */
#include "StridelogFeatures/Settings/UserDefaultsSettingsStore.h"

#include "Platform/FileKind.h"
#include "Platform/Log.h"
#include "Platform/Places.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTimeZone>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace stridelog {
namespace {

// Keeps a suite's file directly inside the settings folder: "demo" passes, while "", "..", "a/b"
// and a name holding a NUL do not.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// An explicit path wins over a suite name, and an empty one counts as none given. The suite "demo"
// gives "demo.conf" in the settings folder; a suite name that is no plain file name falls back to
// the main settings file.
QString settingsPath(const QString& explicitPath, const std::optional<QString>& suiteName)
{
    if (!explicitPath.isEmpty())
        return explicitPath;
    const Places places = Places::current();
    if (suiteName && isPlainFileName(*suiteName))
        return places.config + QLatin1Char('/') + *suiteName + QStringLiteral(".conf");
    return places.settingsFile;
}

// Something other than a file where the settings file belongs (a named
// pipe would hold QSettings' open for good): the file counts as missing and
// the values set meanwhile live in memory, per path, until the process ends
// or a file can be used there again.
struct StandInValues {
    std::mutex lock;
    // Path, then key, then the value in the form toVariant() or QSettings gives, so classify()
    // reads it just as it reads an entry of the file. `lock` guards this map and `held`.
    std::map<QString, std::map<QString, QVariant>> byPath;
    // Files that are never to be opened (unreadable ones left in place).
    std::set<QString> held;
};

// One instance for the process, so two stores over the same path see the same values in memory.
StandInValues& standIn()
{
    static StandInValues values;
    return values;
}

// Null tells the caller to use the values in memory for this path. The decision is taken anew on
// each call, so a path that is not held goes back to its file once that can be opened.
std::unique_ptr<QSettings> openSettings(const QString& explicitPath, const std::optional<QString>& suiteName)
{
    const QString path = settingsPath(explicitPath, suiteName);
    {
        // The guard ends with this block: the mutex is not recursive, and the callers lock it
        // themselves after a null result.
        StandInValues& values = standIn();
        const std::lock_guard guard(values.lock);
        if (values.held.count(path) != 0)
            return nullptr;
    }
    if (!mayOpenAsFile(path, log::settings()))
        return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

const QRegularExpression& integerPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    return pattern;
}

const QRegularExpression& floatingPattern()
{
    // Also matches bare digits such as "12", which is why classifyText() tries the integer pattern
    // first.
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?([0-9]+\\.[0-9]*|\\.[0-9]+|[0-9]+)([eE][+-]?[0-9]+)?$|^[+-]?(inf|nan)$"));
    return pattern;
}

const QRegularExpression& datePattern()
{
    // The zone is required: "2024-05-01" or a time without "Z" or an offset stays a text.
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]+)?(Z|[+-][0-9]{2}:[0-9]{2})$"));
    return pattern;
}

std::optional<QString> quotedText(const QString& text);

// The order of the tests matters. The quoted form comes first, so that "\"12\"" is the text 12 and
// not a text with quotes around it. The words are matched exactly: "True" stays a text.
std::optional<SettingsValue> classifyText(const QString& text)
{
    if (const std::optional<QString> inner = quotedText(text))
        return SettingsValue::string(*inner);
    if (text == QLatin1String("true"))
        return SettingsValue::boolean(true);
    if (text == QLatin1String("false"))
        return SettingsValue::boolean(false);
    if (integerPattern().match(text).hasMatch()) {
        bool ok = false;
        const qlonglong value = text.toLongLong(&ok);
        if (ok)
            return SettingsValue::integer(value);
        // "9223372036854775808", one above the largest 64-bit integer, becomes a floating-point
        // number and loses exactness.
        return SettingsValue::floating(text.toDouble()); // beyond 64 bits
    }
    if (floatingPattern().match(text).hasMatch()) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok)
            return SettingsValue::floating(value);
        // Out of range ("1e999"): keep the sign of the overflow.
        return SettingsValue::floating(text.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                                                          : std::numeric_limits<double>::infinity());
    }
    if (datePattern().match(text).hasMatch()) {
        // A text shaped like a date that does not parse as one falls through and stays a text.
        if (const std::optional<Instant> instant = Instant::fromIso8601(text))
            return SettingsValue::date(*instant);
    }
    // Only the first character counts here, so "[draft" reads as bytes too; needsQuotes()
    // therefore has such a text quoted when it is stored as a string.
    if (text.startsWith(QLatin1Char('{')) || text.startsWith(QLatin1Char('[')))
        return SettingsValue::data(text.toUtf8());
    return SettingsValue::string(text);
}

// Whether a text written as it stands would read back as something else:
// another kind ("true", "12", "1.5", a date, "{...", "[..."), or the quoted
// form below.
bool needsQuotes(const QString& text)
{
    return classifyText(text) != SettingsValue::string(text);
}

// A text that would read back as another kind is written as a JSON string
// literal ("\"true\"", "\"12\""). Only a literal whose text needed that
// reads as its text: a quoted text an earlier build wrote as it stands
// ("\"hi\"") still reads as written.
std::optional<QString> quotedText(const QString& text)
{
    // This function, needsQuotes() and classifyText() call each other in a circle. It ends because
    // the inner text is at least the two quotes shorter each time.
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"')))
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    // With exceptions turned off, malformed JSON gives a discarded value, which is_string() turns
    // down.
    const nlohmann::json parsed = nlohmann::json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (!parsed.is_string())
        return std::nullopt;
    const QString inner = QString::fromStdString(parsed.get<std::string>());
    // "\"12\"" has the inner text 12, which alone would read as an integer, so it is unwrapped;
    // "\"hi\"" has the inner text hi, which needs no quotes, so the whole is left to be read with
    // its quotes.
    if (!needsQuotes(inner))
        return std::nullopt;
    return inner;
}

QString quoted(const QString& text)
{
    return QString::fromStdString(nlohmann::json(text.toStdString()).dump());
}

// Entries written by toVariant() arrive as strings or byte arrays; the other cases take typed
// values QSettings can hand back. Nothing means the key's default is used.
std::optional<SettingsValue> classify(const QVariant& stored)
{
    switch (stored.typeId()) {
    case QMetaType::QString:
        return classifyText(stored.toString());
    case QMetaType::QByteArray:
        return SettingsValue::data(stored.toByteArray());
    case QMetaType::Bool:
        return SettingsValue::boolean(stored.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return SettingsValue::integer(stored.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong value = stored.toULongLong();
        // Above the signed 64-bit range a cast would turn the number negative, so it becomes
        // floating, as an oversized integer in text does.
        if (value > static_cast<qulonglong>(std::numeric_limits<int64_t>::max()))
            return SettingsValue::floating(static_cast<double>(value));
        return SettingsValue::integer(static_cast<int64_t>(value));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return SettingsValue::floating(stored.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = stored.toDateTime();
        if (!dateTime.isValid())
            return std::nullopt;
        return SettingsValue::date(Instant::fromUnix(static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0));
    }
    default:
        // Lists, maps and anything else another tool may have written.
        return std::nullopt;
    }
}

QString floatingText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // The shortest digits that read back as the same double. 3.0 comes out as "3", which would
    // read back as an integer, so ".0" is added; "1e+20" already matches the floating pattern.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QLatin1String(".0");
    return text;
}

// Whole milliseconds in UTC, in a form datePattern() accepts: 1.5 seconds after the epoch gives
// "1970-01-01T00:00:01.500Z". Anything finer is rounded away and does not come back on reading.
QString dateText(Instant instant)
{
    const double milliseconds = std::round(instant.toUnix() * 1000.0);
    const QDateTime dateTime = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), QTimeZone::utc());
    return dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

// JSON objects and arrays stay readable text in the file; other bytes go in
// QSettings' own byte-array form.
QVariant dataVariant(const QByteArray& bytes)
{
    // Text is used only if it leads back to the same bytes: classifyText() takes the leading
    // bracket as the mark of bytes. Malformed JSON such as "{oops" goes in as a byte array.
    if ((bytes.startsWith('{') || bytes.startsWith('[')) && nlohmann::json::accept(bytes.cbegin(), bytes.cend())) {
        const QString text = QString::fromUtf8(bytes);
        if (text.toUtf8() == bytes)
            return text;
    }
    return bytes;
}

QVariant toVariant(const SettingsValue& value)
{
    switch (value.kind()) {
    case SettingsValue::Kind::boolean:
        return *value.boolValue() ? QStringLiteral("true") : QStringLiteral("false");
    case SettingsValue::Kind::integer:
        return QString::number(*value.intValue());
    case SettingsValue::Kind::floating:
        return floatingText(*value.doubleValue());
    case SettingsValue::Kind::string:
        return needsQuotes(*value.stringValue()) ? quoted(*value.stringValue()) : *value.stringValue();
    case SettingsValue::Kind::date:
        return dateText(*value.dateValue());
    case SettingsValue::Kind::data:
        return dataVariant(*value.dataValue());
    }
    return {};
}

// The settings folder is private to the user, like every folder we create
// for the user's data, and so is every folder above it that we make (a
// fresh home has no ~/.config yet); an existing folder is left as it is.
void prepareFolder(const QString& filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (QFileInfo::exists(folder))
        return;
    makePrivateFolder(folder);
}

// A file of mode 0644 becomes 0600; one that already shuts out group and others keeps its mode.
void makePrivate(const QString& filePath)
{
    constexpr QFileDevice::Permissions othersMayUse = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QFile file(filePath);
    if (file.exists() && (file.permissions() & othersMayUse))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

UserDefaultsSettingsStore::UserDefaultsSettingsStore(std::optional<QString> suiteName)
    : suiteName_(std::move(suiteName))
{
}

UserDefaultsSettingsStore UserDefaultsSettingsStore::atFile(const QString& path)
{
    UserDefaultsSettingsStore store;
    store.explicitPath_ = path;
    return store;
}

// From the next call on, stores over `path` leave the file alone and start from whatever is in
// memory for it, normally nothing. Paths are compared as strings, so `path` must be spelled as
// filePath() gives it. A hold lasts until the process ends.
void UserDefaultsSettingsStore::holdInMemory(const QString& path)
{
    StandInValues& values = standIn();
    const std::lock_guard guard(values.lock);
    values.held.insert(path);
}

void UserDefaultsSettingsStore::holdInMemoryFromFile(const QString& path)
{
    // Read before the lock is taken, so that other stores do not wait on the disk. If the file may
    // not be opened, the map stays empty and the path is held all the same.
    std::map<QString, QVariant> read;
    if (mayOpenAsFile(path, log::settings())) {
        const QSettings settings(path, QSettings::IniFormat);
        for (const QString& key : settings.allKeys())
            read[key] = settings.value(key);
    }
    StandInValues& values = standIn();
    const std::lock_guard guard(values.lock);
    // Values and hold are set under one lock, so no store finds the path held with its values
    // still absent. Values kept in memory for the path before are replaced.
    values.byPath[path] = std::move(read);
    values.held.insert(path);
}

QString UserDefaultsSettingsStore::filePath() const
{
    return settingsPath(explicitPath_, suiteName_);
}

// An invalid QVariant stands for an absent entry, from the file and from memory alike.
QVariant UserDefaultsSettingsStore::rawValue(const QString& key) const
{
    if (const std::unique_ptr<QSettings> settings = openSettings(explicitPath_, suiteName_))
        return settings->value(key);
    StandInValues& values = standIn();
    const std::lock_guard guard(values.lock);
    const auto& stored = values.byPath[filePath()];
    const auto found = stored.find(key);
    return found == stored.end() ? QVariant() : found->second;
}

std::optional<SettingsValue> UserDefaultsSettingsStore::storedValue(const QString& key) const
{
    const QVariant stored = rawValue(key);
    if (!stored.isValid())
        return std::nullopt;
    return classify(stored);
}

// Skips classification: an entry 1.10 gives "1.10", and so does the quoted form set() writes for
// that text. A stored Boolean or number also gives its text, since it is written as one; a byte
// array gives nothing.
std::optional<QString> UserDefaultsSettingsStore::storedText(const QString& key) const
{
    const QVariant stored = rawValue(key);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = stored.toString();
    return quotedText(text).value_or(text);
}

void UserDefaultsSettingsStore::writeStoredValue(const std::optional<SettingsValue>& value, const QString& key)
{
    const std::unique_ptr<QSettings> settings = openSettings(explicitPath_, suiteName_);
    if (!settings) {
        StandInValues& values = standIn();
        const std::lock_guard guard(values.lock);
        auto& stored = values.byPath[filePath()];
        // The same form as in the file, so a value set in memory reads back with the same rounding
        // and quoting.
        if (value)
            stored[key] = toVariant(*value);
        else
            stored.erase(key);
        return;
    }
    if (value) {
        // The folder has to be there before sync() writes the file; removing an entry creates no
        // folder.
        prepareFolder(settings->fileName());
        settings->setValue(key, toVariant(*value));
    } else {
        settings->remove(key);
    }
    // Writes now instead of when `settings` is destroyed, so that the file exists with its final
    // mode when makePrivate() looks at it.
    settings->sync();
    makePrivate(settings->fileName());
}

} // namespace stridelog
