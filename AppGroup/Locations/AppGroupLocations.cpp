/*
 * Checks the build's app-group and program identifiers once, when a locations object is
 * constructed, and afterwards derives the store's paths from them. Construction throws a
 * LocationError on bad input, so a constructed object holds a validated identifier and a file
 * naming taken from the program identifier. The container itself is not kept: each path method
 * asks the lookup again through containerURL(), which can therefore throw later on. Only
 * prepareStoreDirectory() creates folders.
 */
#include "AppGroup/Locations/AppGroupLocations.h"

#include "AppGroup/Locations/StridelogLocation.h"
#include "AppGroup/Locations/AppBundleConfig.h"
#include "AppGroup/Snapshot/WidgetSnapshotWriter.h"
#include "Platform/Places.h"


namespace stridelog {

namespace {

QString trimmed(const QString& text)
{
    return text.trimmed();
}

bool isAsciiPieceCharacter(QChar c)
{
    // The range is checked by code unit, so accented or non-Latin letters are refused, which
    // QChar::isLetter() would let through.
    const char16_t u = c.unicode();
    return u < 128 && ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_');
}

const char* describe(LocationError::Code code)
{
    switch (code) {
    case LocationError::Code::malformedGroupIdentifier:
        return "malformed app-group identifier";
    case LocationError::Code::containerUnavailable:
        return "app-group container unavailable";
    case LocationError::Code::missingGroupIdentifier:
        return "missing app-group identifier";
    case LocationError::Code::missingBundleIdentifier:
        return "missing program identifier";
    }
    return "location error";
}

} // namespace

// The what() text is fixed per code; the identifier travels only in the payload.
LocationError::LocationError(Code code, QString payload)
    : std::runtime_error(describe(code))
    , m_code(code)
    , m_payload(std::move(payload))
{
}

AppBundle AppBundle::current()
{
    return AppBundle { QVariant(QString::fromUtf8(buildconfig::appGroupIdentifier)),
        QString::fromUtf8(buildconfig::bundleIdentifier) };
}

QString AppGroupLocations::validate(const QString& groupIdentifier)
{
    const QString value = trimmed(groupIdentifier);
    if (value.isEmpty())
        throw LocationError(LocationError::Code::missingGroupIdentifier);
    // The payload is the text as passed in, before trimming, so an error shows what was really
    // configured.
    const auto malformed = [&] { return LocationError(LocationError::Code::malformedGroupIdentifier, groupIdentifier); };
    if (value.contains(QLatin1String("$(")))
        throw malformed();
    for (const QChar c : value)
        if (c.isSpace())
            throw malformed();
    const qsizetype dot = value.indexOf(QLatin1Char('.'));
    if (dot < 0)
        throw malformed();
    // The part before the first dot must be ten digits or capital letters: "AB12CD34EF.group.app"
    // has its dot at index 10 and passes, while "ab12cd34ef.group.app" fails on its small letters.
    const QString prefix = value.left(dot);
    bool prefixOk = prefix.size() == 10;
    for (const QChar c : prefix)
        prefixOk = prefixOk && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')));
    // Empty parts are kept so that doubled or trailing dots are caught: "AB12CD34EF..app" splits
    // into three pieces, the second one empty.
    const QStringList pieces = value.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (pieces.size() < 2)
        throw malformed();
    for (const QString& piece : pieces) {
        if (piece.isEmpty())
            throw malformed();
        for (const QChar c : piece)
            if (!isAsciiPieceCharacter(c))
                throw malformed();
    }
    if (!prefixOk)
        throw malformed();
    return value;
}

AppGroupLocations::Lookup AppGroupLocations::dataHomeLookup()
{
    return [](const QString&) -> std::optional<QString> {
        // The places are read when the lookup runs, not when it is made, so a place adopted in
        // between is honoured.
        const QString folder = Places::current().data;
        if (folder.isEmpty())
            return std::nullopt;
        return folder;
    };
}

AppGroupLocations::AppGroupLocations(const AppBundle& bundle, std::shared_ptr<FileSystem> fileSystem, Lookup lookup)
    : m_lookup(std::move(lookup))
    , m_fileSystem(fileSystem ? std::move(fileSystem) : std::make_shared<DefaultFileSystem>())
{
    const QVariant& value = bundle.groupIdentifier;
    // The type is tested before the text because QVariant converts: a number 42 would become "42"
    // and be reported as malformed instead of missing.
    if (value.typeId() != QMetaType::QString || trimmed(value.toString()).isEmpty())
        throw LocationError(LocationError::Code::missingGroupIdentifier);
    // Only an absent value counts as missing here; an empty string passes on to the file suffix.
    if (!bundle.bundleIdentifier)
        throw LocationError(LocationError::Code::missingBundleIdentifier);
    m_groupIdentifier = validate(value.toString());
    m_naming = StoreNaming(StridelogLocation::fileSuffix(*bundle.bundleIdentifier));
}

AppGroupLocations::AppGroupLocations(const QString& groupIdentifier, const QString& bundleIdentifier,
    std::shared_ptr<FileSystem> fileSystem, Lookup lookup)
    : AppGroupLocations(AppBundle { QVariant(groupIdentifier), bundleIdentifier }, std::move(fileSystem),
        std::move(lookup))
{
}

QString AppGroupLocations::containerURL() const
{
    // An empty std::function would throw std::bad_function_call when called, so it is treated as a
    // lookup that found nothing.
    const std::optional<QString> container = m_lookup ? m_lookup(m_groupIdentifier) : std::nullopt;
    if (!container || container->isEmpty())
        throw LocationError(LocationError::Code::containerUnavailable, m_groupIdentifier);
    return *container;
}

QString AppGroupLocations::storeDirectory() const
{
    return StoreNaming::directory(containerURL());
}

QString AppGroupLocations::prepareStoreDirectory() const
{
    const QString directory = storeDirectory();
    // Creating an existing folder is no error, so this can be called on every start.
    m_fileSystem->createDirectory(directory);
    m_fileSystem->createDirectory(joinPath(directory, StoreNaming::backupsFolder()));
    m_fileSystem->createDirectory(joinPath(directory, StoreNaming::exportFolder()));
    return directory;
}

QString AppGroupLocations::widgetSnapshotURL() const
{
    return joinPath(storeDirectory(), m_naming.widgetSnapshotFileName());
}

WidgetSnapshotWriter AppGroupLocations::widgetSnapshotWriter() const
{
    return WidgetSnapshotWriter(storeDirectory(), m_naming);
}

} // namespace stridelog
