#pragma once
// The application as its own login item: an XDG autostart entry
// (<config home>/autostart/<name>.desktop) that the desktop session starts at
// login. The entry is ours alone; it is written atomically and removed whole.
//
// Status: no entry (or one the user switched off with "Hidden=true" or
// "X-GNOME-Autostart-enabled=false", or one that starts another program) is
// notRegistered; an entry that starts this executable is enabled; an
// executable that does not exist is notFound (there is nothing to register).
// requiresApproval never occurs: the session needs no approval.
#include "StridelogFeatures/Settings/LoginItemPolicy.h"

#include <QString>

#include <stdexcept>

namespace stridelog {

class LoginItemError : public std::runtime_error {
public:
    enum class Kind {
        executableNotFound, // the program to start does not exist
        invalidExecutable, // its path cannot be written into an entry (line break, NUL)
        writeFailed,
        removeFailed,
    };
    LoginItemError(Kind kind, const QString& detail);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

class AutostartLoginItem {
public:
    // `configHome` holds the "autostart" folder; `executable` is the absolute
    // path of the program the session should start.
    AutostartLoginItem(QString configHome, QString executable, QString entryName = QStringLiteral("stridelog"));
    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    static QString userConfigHome();

    QString entryPath() const;
    const QString& executable() const { return executable_; }

    LoginItemStatus status() const;
    // Throws LoginItemError; the entry is replaced atomically.
    void registerItem();
    // Throws LoginItemError when an entry stays behind.
    void unregisterItem();

    // The Exec line's value for a program path: quoted and escaped by the
    // Desktop Entry rules, so spaces, quotes, "$", "`", "\" and "%" in the path
    // reach the session literally. Nothing for a path with a line break or NUL.
    static std::optional<QString> execValue(const QString& program);

private:
    QString configHome_;
    QString executable_;
    QString entryName_;
};

} // namespace stridelog
