#pragma once
// The real `stridelog` program, started as a user would start it but in a
// home of its own: a temporary HOME, XDG data, config and runtime folders,
// the alerts it would show written to a file, its log lines collected.
#include <QDate>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace stridelog::test {

struct StoredCounts {
    double distanceM = 0;
    int64_t clicks = 0;
    int64_t keyPresses = 0;
};

// One user's folders, shared by every program run of a test.
class ProgramHome {
public:
    ProgramHome();
    ~ProgramHome();
    QString root() const;
    QString dataHome() const;
    QString runtimeDir() const;
    QString alertLog() const;
    // The data folder ($XDG_DATA_HOME/stridelog).
    QString dataFolder() const;
    QString databasePath() const;
    QStringList alerts() const;
    // Every file below the root, relative to it.
    QStringList files() const;
    QProcessEnvironment environment() const;
    // The counts stored in the database file.
    StoredCounts storedCounts() const;
    // Settings of a user who has been through the welcome tour, so that a
    // first start shows no tour.
    void finishOnboarding() const;
    // Settings of a user who has met the hint a desktop without a tray gets
    // once (“Can’t see the Stridelog icon?”), so that no start shows it. It
    // comes two seconds after the program has looked for a tray, which on a
    // slow machine is any moment of a test: then it takes the keys.
    void meetTrayIconHint() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

class ProgramRun {
public:
    explicit ProgramRun(const ProgramHome& home, QStringList arguments = {});
    ProgramRun(const QProcessEnvironment& environment, QStringList arguments);
    // Another program (the widget host, the crash reporter, a copy).
    ProgramRun(const QProcessEnvironment& environment, QStringList arguments, const QString& program);
    ~ProgramRun();

    // Everything written to stderr so far (and to the file that captures it).
    QString log();
    // Where the program's standard error goes once it captures it (the
    // support kit's log file).
    void readCapturedStandardError(const QString& path);
    // Waits for a log line containing `text`.
    bool waitForLog(const QString& text, int timeoutMs = 30000);
    int countInLog(const QString& text);
    // Waits, reading the log meanwhile, until `condition` holds.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);
    // Waits for the process to end; its exit code, or nothing on time-out.
    std::optional<int> waitForExit(int timeoutMs = 30000);
    void signal(int number);
    qint64 processId() const;
    bool isRunning() const;

private:
    std::unique_ptr<QProcess> m_process;
    QString m_log;
    QString m_capturedLog;
    qint64 m_capturedRead = 0;
    bool m_endTold = false;
};

// Real pointer input through XTest on the test's display, or on the display
// named.
class XTestPointer {
public:
    explicit XTestPointer(const QString& displayName = {});
    ~XTestPointer();
    void moveTo(int x, int y);
    void click(int button);

private:
    void* m_display;
};

// Real key presses through XTest on the test's display: text typed key by
// key (with Shift where the layout needs it) and single keys by their X
// keysym name ("Return", "Escape", "BackSpace").
class XTestKeyboard {
public:
    XTestKeyboard();
    ~XTestKeyboard();
    void type(const QString& text);
    // `key` with the modifiers held ("Control_L", "Shift_L").
    void press(const char* key, const QStringList& modifiers = {});

private:
    void* m_display;
};

// The day a case runs on that needs its day to hold until it ends (its
// month's hours seeded, or the program's figures of today compared): the
// program reads the same clock. With less than `budget` left of the local
// day, it first waits for the next day to begin.
QDate dayToRunOn(std::chrono::minutes budget = std::chrono::minutes(10));

// The keyboard focus on the top-level window under `point` (what a window
// manager does on a click); false when there is no window or no display.
bool focusTopLevelAt(QPoint point);

} // namespace stridelog::test
