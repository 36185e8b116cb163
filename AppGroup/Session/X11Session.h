#pragma once
// Every program of Stridelog draws through X11: the application counts
// there (global input is visible to a program only in an X11 session), the
// widget host places its windows with X11 properties, the crash reporter
// follows the application. Before Qt starts, each program looks at the
// session it was started in, makes Qt use its X11 (xcb) platform whatever
// QT_QPA_PLATFORM names, and, when no X11 display answers, says why (a
// Wayland-only session is named) on standard error and, for a start from
// the desktop, in a desktop notification, and ends with `exitCode`.
//
// Main thread, before the application object exists.
#include <QString>

namespace stridelog {

class X11Session {
public:
    // The exit code of a program that found no X11 display.
    static constexpr int exitCode = 2;

    enum class State {
        x11, // DISPLAY names a server that answers
        noDisplay, // neither DISPLAY nor WAYLAND_DISPLAY
        waylandOnly, // WAYLAND_DISPLAY without DISPLAY
        unreachable, // DISPLAY names a server that does not answer
    };

    // What the program says when it cannot run.
    struct Refusal {
        // The program's name, at the head of its line on standard error.
        QString program;
        // Why the program needs X11, ending the line ("Stridelog needs an
        // X11 desktop session to count.").
        QString needs;
        // The desktop notification's title and text for a Wayland-only
        // session, and for any other session without X11; none without a
        // title.
        QString waylandSummary;
        QString waylandBody;
        QString otherSummary;
        QString otherBody;
    };

    // The session a program runs in, as the activation channel names it:
    // its X display without the screen (":1.0" and ":1" are one session);
    // empty without a DISPLAY.
    static QString sessionOf(const QString& display);
    static QString currentSession() { return sessionOf(qEnvironmentVariable("DISPLAY")); }

    // The environment, and with a DISPLAY a connection made and closed once.
    static X11Session detect();
    // QT_QPA_PLATFORM becomes "xcb" for this process.
    static void useX11Platform();

    State state() const { return m_state; }
    const QString& display() const { return m_display; }
    const QString& waylandDisplay() const { return m_waylandDisplay; }

    // The line for standard error, without its newline.
    QString explanation(const Refusal& refusal) const;
    // Tells the user (standard error always; a notification when standard
    // error is not a terminal, as for a start from the applications menu)
    // and returns `exitCode`. Makes its own core application for the
    // session bus; call it only when no application object exists.
    int refuse(const Refusal& refusal, int argc, char** argv) const;

    static X11Session forTesting(State state, QString display, QString waylandDisplay);

private:
    X11Session(State state, QString display, QString waylandDisplay);
    bool notify(const Refusal& refusal) const;

    State m_state;
    QString m_display;
    QString m_waylandDisplay;
};

} // namespace stridelog
