#pragma once
// Where Stridelog keeps its files, after the XDG base directories a Linux
// user knows: data (the store, its backups and exports, the widget file, the
// support kit's folder) in $XDG_DATA_HOME/stridelog, settings in
// $XDG_CONFIG_HOME/stridelog, sockets and other files of one session in
// $XDG_RUNTIME_DIR/stridelog, caches in $XDG_CACHE_HOME/stridelog. The one
// resolver every module asks: nothing else reads these variables.
//
// A variable that is unset, empty or not an absolute path stands for its
// default under the home folder ($HOME when absolute, else the password
// database's entry). Without a home every folder is empty, and so is the
// runtime folder without an absolute $XDG_RUNTIME_DIR (there is no default).
//
// The application's launch may adopt other places for one run (files of an
// earlier build that could not be moved stay where they are and are used
// there); until then, and in every other program, the places follow the
// environment as it is when asked. Any thread.
#include <QString>

#include <optional>

namespace stridelog {

struct Places {
    // The folders, named "stridelog" in each base folder.
    QString data;
    QString config;
    QString cache;
    QString runtime;
    // The settings (QSettings INI): config/"Stridelog.conf".
    QString settingsFile;
    // Where the windows were, kept apart from the settings:
    // config/"Stridelog-windows.conf".
    QString windowsFile;
    // The widget host's placed widgets: config/"widget-placements.json".
    QString widgetPlacementsFile;
    // The support kit's own files: data/"ORVCoreKit".
    QString supportKitFolder;

    static constexpr const char* folderName = "stridelog";

    // The places as the environment names them now.
    static Places fromEnvironment();
    // The adopted places, else fromEnvironment().
    static Places current();
    // Adopts places for the rest of the run; nothing returns to the
    // environment's.
    static void adopt(std::optional<Places> places);

    bool operator==(const Places&) const = default;
};

namespace xdg {
// The home folder: $HOME when absolute, else the password database's; empty
// when neither is known.
QString home();
// The base folders, cleaned, without a trailing "/"; empty without a home.
QString dataHome();   // ~/.local/share
QString configHome(); // ~/.config
QString cacheHome();  // ~/.cache
QString stateHome();  // ~/.local/state
// $XDG_RUNTIME_DIR when absolute, else empty.
QString runtimeDir();
// $XDG_RUNTIME_DIR when absolute, else the private replacement folder the
// XDG rules ask for: <temporary folder>/stridelog-runtime-<uid>, made 0700
// and checked to be the user's own folder (no link, nobody else let in)
// before it is used; empty when neither can be had. Every program of
// Stridelog finds the same one. The first use of the replacement is logged.
QString runtimeDirOrReplacement();
// Where the replacement folder is (made or not).
QString runtimeReplacementPath();
} // namespace xdg

// Creates a folder and any missing parents; the folders made here are
// private to the user (0700) and so is the folder itself when it existed
// and is the user's (unless it is sticky, shared on purpose like /tmp).
// False when it cannot be made or is not a folder (a symbolic link to one
// is not taken).
bool makePrivateFolder(const QString& path);

} // namespace stridelog
