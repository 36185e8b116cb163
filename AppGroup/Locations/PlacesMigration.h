#pragma once
// Files of earlier builds, moved once to the XDG places (Platform/Places.h).
//
// Earlier builds kept the data folder in
// $XDG_DATA_HOME/<app-group id>/Library/Application Support/Stridelog, the
// support kit's folder in $XDG_DATA_HOME/ORVCoreKit/ORVCoreKit, the settings
// in $XDG_CONFIG_HOME/OrvoWorks/Stridelog.conf (and Stridelog-windows.conf
// beside it) and the widget host's placements in
// $XDG_CONFIG_HOME/stridelog-widgets/placements.json.
//
// The rules, for each of those places ("a group"):
// - Nothing at the old place: nothing to do.
// - The new place already holds data (any file but a lock file or an empty
//   folder): the old place is left as it is and the fact is logged; the new
//   place is used.
// - Otherwise everything moves: a folder whose new place does not exist yet
//   as one rename, else entry by entry. A move within one file system is a
//   rename(2) that never replaces anything; across file systems the entry is
//   copied (flushed to the disk) under a temporary name beside its new place
//   and renamed into it, and the originals go only once every group has
//   arrived. When any step fails, every step made is undone in reverse
//   order, both places are as they were, and this run uses the old places of
//   the groups that were to move (the next start tries again).
// - An earlier build's instance still holding the store's lock at the old
//   place means the files are in use: nothing moves and this run uses the
//   old places (its launch then meets the other instance).
// All of it runs under an exclusive lock on the data home folder, so two
// starts (the application twice, or the application and the widget host)
// never move the same files at once; the application moves its own groups,
// the widget host its placements, each before it reads any of them.
#include "AppGroup/Files/FileSystem.h"
#include "Platform/Places.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace stridelog {

struct LegacyPlaces {
    QString dataHome;            // the folder the lock is taken on
    QString dataFolder;          // <data home>/<group>/Library/Application Support/Stridelog
    QString supportKitFolder;    // <data home>/ORVCoreKit/ORVCoreKit
    QString settingsFolder;      // <config home>/OrvoWorks
    QString widgetPlacementsFile; // <config home>/stridelog-widgets/placements.json

    // The file names in the settings folder that are the application's.
    static QStringList settingsFileNames();
    // From the environment and the build's app-group identifier.
    static LegacyPlaces fromEnvironment();
    static LegacyPlaces fromEnvironment(const QString& groupIdentifier);
};

class PlacesMigration {
public:
    enum class Outcome {
        nothingToMove,
        moved,
        leftAlone,      // the new place already holds data
        inUse,          // an earlier instance holds the old store
        failed,         // rolled back; the old places are used
    };
    struct Group {
        QString name; // "data", "support kit", "settings", "widget placements"
        Outcome outcome = Outcome::nothingToMove;
        friend bool operator==(const Group&, const Group&) = default;
    };
    struct Report {
        std::vector<Group> groups;
        // The places this run uses.
        Places places;
        Outcome outcomeOf(const QString& name) const;
    };

    PlacesMigration(Places target, LegacyPlaces legacy, std::shared_ptr<FileSystem> fileSystem = nullptr);

    // The application's groups: data, support kit, settings.
    Report moveApplicationFiles();
    // The widget host's placements.
    Report moveWidgetPlacements();

private:
public:
    // What one group moves (an implementation detail).
    struct Plan;

private:
    std::vector<Plan> plan(bool application) const;
    void removeStaleCopies() const;
    Report run(bool application);

    Places m_target;
    LegacyPlaces m_legacy;
    std::shared_ptr<FileSystem> m_fileSystem;
};

} // namespace stridelog
