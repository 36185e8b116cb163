#pragma once
// Describes an application the way the kit needs it: identifier, names,
// version and build. The host registers its own description at launch
// (ORVBundle::setMain); until then the kit derives one from the Qt
// application object. A helper program can register the description of the
// application that contains it, so the kit reports for that application.
#include <QString>

#include <optional>

namespace orv {

struct ORVBundle {
    QString path;                        // where the application lives (folder)
    std::optional<QString> identifier;   // reverse-DNS identifier, "com.orvoworks.stridelog"
    std::optional<QString> displayName;  // name shown to people
    std::optional<QString> name;         // short name
    std::optional<QString> shortVersion; // marketing version, "2.1.0"
    std::optional<QString> build;        // build number, "214"
    std::optional<QString> executable;   // executable file name
    bool hasInfo = true;                 // false: nothing is known about it beyond its path

    bool operator==(const ORVBundle&) const = default;

    // The running program's description.
    static ORVBundle main();
    static void setMain(const ORVBundle& bundle);
    // Descriptions of other applications, looked up by path.
    static void registerBundle(const ORVBundle& bundle);
    static std::optional<ORVBundle> atPath(const QString& path);
};

} // namespace orv
