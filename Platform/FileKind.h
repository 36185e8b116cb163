#pragma once
// What stands at a path, asked without opening it. Opening a named pipe for
// reading waits for a writer, and a device may never answer, so every file
// the program reads is looked at with lstat first and opened only when it is
// a regular file (a symbolic link counts as what it points at); anything
// else is treated as missing, with one warning line naming the path.
#include <QLoggingCategory>
#include <QString>

namespace stridelog {

enum class PathKind {
    missing, // nothing there (or a link to nothing)
    regular, // a regular file, or a link to one
    folder, // a folder, or a link to one
    other, // a named pipe, socket or device, or what cannot be looked at
};

PathKind pathKind(const QString& path);

// True when the path holds a regular file or nothing, the two cases a
// reader may open (with O_NONBLOCK, so a pipe put there meanwhile cannot hold
// it). Otherwise logs a warning naming the file (not its folders) in
// `category` and answers false.
bool mayOpenAsFile(const QString& path, const QLoggingCategory& category);

} // namespace stridelog
