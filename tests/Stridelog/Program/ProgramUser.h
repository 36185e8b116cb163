#pragma once
// What a user does to the running program, for the tests that click it
// through: finds a control by what a screen reader reads of it, clicks its
// middle with XTest, and leaves the main window where its next launch opens
// it.
#include "Program/AccessibleScreen.h"
#include "Program/PanelDesktop.h"
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"
#include "Program/TrayMenu.h"

#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace stridelog::test {

using ElementMatch = std::function<bool(const AccessibleElement&)>;

// The program's environment with Qt's accessibility bridge on and, when
// one is given, the locale (LC_ALL and LANG).
QProcessEnvironment accessibleEnvironment(const ProgramHome& home, const QString& locale = {});

// An element of `role` named one of `names`.
ElementMatch named(const QString& role, const QStringList& names);

// The element found, waited for.
std::optional<AccessibleElement> waitFor(
    AccessibleScreen& a11y, ProgramRun& run, const ElementMatch& matches, int timeoutMs = 60000);

// A short pause between two input events, so that the engine's sampling
// sees each of them; never a wait for a result.
void pace();

// The pointer to the middle of `area`, then a click of the first button.
void clickAt(XTestPointer& pointer, const QRect& area);

// A user's desktop for one program run, on the test's display: a home that
// has been through the tour, openbox alone, the accessibility bus, a tray
// host (so that no hint about a missing icon comes up and closes what is
// open) and XTest input. Built in this order.
struct UserDesktop {
    UserDesktop();
    // What is missing; empty when everything is up.
    QString problem() const;

    ProgramHome home;
    PanelDesktop desktop;
    AccessibleScreen a11y;
    TrayWatcherOnBus tray;
    ScreenWindows screen;
    XTestPointer pointer;
    XTestKeyboard keyboard;
};

// The largest of the program's mapped windows (its main window); empty when
// none is mapped.
QRect largestWindowOf(ScreenWindows& screen, const ProgramRun& run);

// The program's settings file.
QString settingsFile(const ProgramHome& home);

} // namespace stridelog::test
