#pragma once
// Where the application and the widget host keep their shared data: the
// data folder the places name ($XDG_DATA_HOME/stridelog, see
// Platform/Places.h), checked against the build's app-group identifier, which
// still has to be there and well formed. Folders are created private to the
// user (0700).
#include "AppGroup/Files/FileSystem.h"
#include "AppGroup/Naming/StoreNaming.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace stridelog {

class WidgetSnapshotWriter;

class LocationError : public std::runtime_error {
public:
    enum class Code { malformedGroupIdentifier, containerUnavailable, missingGroupIdentifier, missingBundleIdentifier };
    LocationError(Code code, QString payload = {});
    Code code() const { return m_code; }
    // The identifier as read (malformed) or validated (container unavailable).
    const QString& payload() const { return m_payload; }
    friend bool operator==(const LocationError& a, const LocationError& b)
    {
        return a.m_code == b.m_code && a.m_payload == b.m_payload;
    }

private:
    Code m_code;
    QString m_payload;
};

// The build's facts the locations are read from (what a bundle's Info.plist
// holds elsewhere): the app-group value as configured, which may be absent or
// of another type, and the program's identifier.
struct AppBundle {
    QVariant groupIdentifier;
    std::optional<QString> bundleIdentifier;

    // The values this build was configured with.
    static AppBundle current();
};

class AppGroupLocations {
public:
    // The group's folder for an identifier, or nothing.
    using Lookup = std::function<std::optional<QString>(const QString& groupIdentifier)>;

    static constexpr const char* infoPlistKey = "StridelogAppGroup";

    // Throws LocationError.
    explicit AppGroupLocations(const AppBundle& bundle, std::shared_ptr<FileSystem> fileSystem = nullptr,
        Lookup lookup = dataHomeLookup());
    AppGroupLocations(const QString& groupIdentifier, const QString& bundleIdentifier,
        std::shared_ptr<FileSystem> fileSystem = nullptr, Lookup lookup = dataHomeLookup());

    // The trimmed identifier when its form is right; throws LocationError.
    static QString validate(const QString& groupIdentifier);
    // The places' data folder ($XDG_DATA_HOME, else ~/.local/share, then
    // "stridelog"; or the place adopted for this run), whatever the
    // identifier; nothing without a home.
    static Lookup dataHomeLookup();

    const QString& groupIdentifier() const { return m_groupIdentifier; }
    const StoreNaming& naming() const { return m_naming; }

    QString containerURL() const;
    // The container with a trailing "/" (nothing created).
    QString storeDirectory() const;
    // Creates the data folder, "Backups" and "Export"; the data folder.
    QString prepareStoreDirectory() const;
    QString widgetSnapshotURL() const;
    WidgetSnapshotWriter widgetSnapshotWriter() const;

private:
    QString m_groupIdentifier;
    StoreNaming m_naming;
    Lookup m_lookup;
    std::shared_ptr<FileSystem> m_fileSystem;
};

} // namespace stridelog
