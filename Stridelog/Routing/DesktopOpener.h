#pragma once
// Hands an address or a folder to the desktop's own programs and learns
// whether one of them took it, so that a link or a button nothing opens
// can say so.
//
// An address goes to xdg-open, run as a child whose exit status is read: it
// answers 0 once a program took the address, and fails (3, "no method
// available") when none did. Started and left alone, as the toolkit starts
// it, it would tell nobody. A launcher that is still running when the watch
// ends has started a program that runs on (xdg-open waits for a browser it
// started itself): that counts as taken, and its later exit tells nothing.
// Without xdg-open on the path (or inside a sandbox, where the toolkit goes
// through the desktop portal) the toolkit's own opener answers.
//
// A folder or a file goes to the file manager's ShowItems over the session
// bus, and its answer is waited for: an error answer (no file manager on the
// bus, or one that failed) falls back to opening the folder (a file's own
// folder) as an address.
//
// Main thread. A launcher still running at quit is left running.
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace stridelog::DesktopOpener {

// true: a program took it; false: none did. Called once, on the main
// thread, possibly before open() or reveal() returns.
using Answer = std::function<void(bool taken)>;

// How long a running launcher's exit still says whether the address was
// taken.
inline constexpr std::chrono::milliseconds defaultWatch { 10000 };

void open(const QUrl& url, Answer answer, std::chrono::milliseconds watch = defaultWatch);

// Shows `place` (a folder or a file) selected in the file manager, else
// opens the folder, or the file's folder (with `watch` as for open()).
void reveal(const QString& place, Answer answer, std::chrono::milliseconds watch = defaultWatch);

} // namespace stridelog::DesktopOpener
