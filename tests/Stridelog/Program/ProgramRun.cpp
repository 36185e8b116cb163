/*
 * Starts a real program against a throwaway home, feeds it X input and reads back what it logged,
 * alerted and stored. A home hands out an environment whose paths point below one temporary root.
 * A run started with that environment gathers output into one growing log, which the waiting
 * methods refresh as they poll. The input helpers each hold their own X connection and return once
 * the server has handled the events, not once the program has reacted, so a test waits on the log
 * or the windows afterwards. The home must outlive its runs, because its folder goes with it.
 */
#include "Program/ProgramRun.h"

#include "TestSupport/Eventually.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace stridelog::test {

namespace {

// The program tests run in the zone the suite was started in (tools/test.sh
// --zone), the test and the program it starts alike, so that both read the
// same local day and hour; the test main gives every test UTC first.
class SuiteZone : public ::testing::Environment {
public:
    // Runs before the first test. An unset or empty variable leaves the zone alone. Setting TZ in
    // this process is enough for the program too, since environment() copies the process
    // environment later.
    void SetUp() override
    {
        if (const char* zone = std::getenv("STRIDELOG_SUITE_TZ"); zone && *zone) {
            ::setenv("TZ", zone, 1);
            ::tzset();
        }
    }
};

// Registered during static initialisation, so it is in place before the tests run. GoogleTest
// takes ownership and deletes it; the pointer exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const suiteZone = ::testing::AddGlobalTestEnvironment(new SuiteZone);

} // namespace

// The temporary folder is removed with everything in it when this is destroyed.
struct ProgramHome::Private {
    // A short name: the program's sockets below it must fit the 107 bytes of
    // a socket's path, also in a temporary folder of the home's own.
    QTemporaryDir dir { QDir::tempPath() + QStringLiteral("/p-XXXXXX") };
};

ProgramHome::ProgramHome()
    : d(std::make_unique<Private>())
{
    QDir(root()).mkpath(QStringLiteral("home"));
    QDir(root()).mkpath(QStringLiteral("run"));
    // The folder has to exist before its mode can be set. A runtime folder must be the owner's
    // alone (0700).
    QFile::setPermissions(runtimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Defined here, where Private is a complete type, as the unique_ptr needs to delete it.
ProgramHome::~ProgramHome() = default;

QString ProgramHome::root() const
{
    return d->dir.path();
}

QString ProgramHome::dataHome() const
{
    return root() + QStringLiteral("/home/.local/share");
}

QString ProgramHome::runtimeDir() const
{
    return root() + QStringLiteral("/run");
}

QString ProgramHome::alertLog() const
{
    return root() + QStringLiteral("/alerts.jsonl");
}

QString ProgramHome::dataFolder() const
{
    return dataHome() + QStringLiteral("/stridelog");
}

QString ProgramHome::databasePath() const
{
    return dataFolder() + QStringLiteral("/store.sqlite");
}

// No file yet means no alert was written, so the list is empty. The text "a\nb\n" splits into "a",
// "b" and an empty piece, which is dropped, leaving two alerts.
QStringList ProgramHome::alerts() const
{
    QFile file(alertLog());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines.append(QString::fromUtf8(line));
    return lines;
}

QStringList ProgramHome::files() const
{
    QStringList found;
    // Hidden lets the walk enter folders such as .config and .local; System adds entries such as
    // sockets that are not regular files.
    QDirIterator it(root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(root()).relativeFilePath(it.next()));
    // The iterator promises no order; sorting makes two listings comparable.
    found.sort();
    return found;
}

// Starts from the test's own environment, so DISPLAY and the session bus carry over. The XDG
// folders are set beside HOME because inherited values would win over it. The caller gets a copy
// and may change it before starting a run, for example by removing the alert log.
QProcessEnvironment ProgramHome::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root() + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root() + QStringLiteral("/home/.config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    environment.insert(QStringLiteral("STRIDELOG_ALERT_LOG"), alertLog());
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.orvoworks.stridelog.app.debug=true"));
    // An inherited platform choice such as offscreen would keep the windows off the X display the
    // tests look at.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("SESSION_MANAGER"));
    return environment;
}

// Reads the file as it stands, without writing to it. A database that can't be opened or queried
// gives zeros, just as an empty one does, so a zero alone does not prove that the store was
// readable.
StoredCounts ProgramHome::storedCounts() const
{
    StoredCounts counts;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        return counts;
    }
    sqlite3_stmt* statement = nullptr;
    // The key total is a subquery of its own: joining the two tables would count rows several
    // times. coalesce turns the NULL sum of an empty table into 0.
    const char* sql = "SELECT coalesce(sum(distance_m), 0), coalesce(sum(clicks_left + clicks_right + clicks_other), 0), "
                      "(SELECT coalesce(sum(key_presses), 0) FROM key_hour) FROM hour_bucket";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        counts.distanceM = sqlite3_column_double(statement, 0);
        counts.clicks = sqlite3_column_int64(statement, 1);
        counts.keyPresses = sqlite3_column_int64(statement, 2);
    }
    // The statement goes first; sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return counts;
}

ProgramRun::ProgramRun(const ProgramHome& home, QStringList arguments)
    : ProgramRun(home.environment(), std::move(arguments))
{
}

ProgramRun::ProgramRun(const QProcessEnvironment& environment, QStringList arguments)
    : ProgramRun(environment, std::move(arguments), QStringLiteral(STRIDELOG_PROGRAM))
{
}

ProgramRun::ProgramRun(const QProcessEnvironment& environment, QStringList arguments, const QString& program)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessEnvironment(environment);
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start();
    // A failed start is not reported here: log() adds the reason once it sees that the process is
    // not running.
    m_process->waitForStarted(10000);
}

// Kills without a chance to quit, so a test that needs the counts stored must signal and wait for
// the exit itself. Waiting here keeps the program from writing into a home that is about to be
// removed.
ProgramRun::~ProgramRun()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
}

// Each call adds only what is new: the pipe is drained, and the captured file is read on from the
// byte offset reached last time. Standard output joins once, after the end.
QString ProgramRun::log()
{
    m_log += QString::fromUtf8(m_process->readAllStandardError());
    if (!m_capturedLog.isEmpty()) {
        QFile file(m_capturedLog);
        if (file.open(QIODevice::ReadOnly) && file.size() > m_capturedRead) {
            file.seek(m_capturedRead);
            const QByteArray added = file.readAll();
            m_capturedRead += added.size();
            m_log += QString::fromUtf8(added);
        }
    }
    // A program that ended on its own says how, so a failure that prints
    // the log tells an exit from a crash.
    if (!m_endTold && m_process->state() == QProcess::NotRunning) {
        m_endTold = true;
        m_log += QString::fromUtf8(m_process->readAllStandardOutput());
        if (m_process->error() == QProcess::FailedToStart)
            m_log += QStringLiteral("\n[test: the program did not start: %1]\n").arg(m_process->errorString());
        else if (m_process->exitStatus() == QProcess::CrashExit)
            m_log += QStringLiteral("\n[test: the program crashed]\n");
        else
            m_log += QStringLiteral("\n[test: the program ended with exit code %1]\n").arg(m_process->exitCode());
    }
    return m_log;
}

void ProgramRun::readCapturedStandardError(const QString& path)
{
    m_capturedLog = path;
}

// Searches the whole log, so a line written before the call satisfies it at once. The wait ends
// early when the program does, after one more read for its last lines.
bool ProgramRun::waitForLog(const QString& text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!log().contains(text)) {
        if (deadline.hasExpired() || m_process->state() == QProcess::NotRunning)
            return log().contains(text);
        m_process->waitForReadyRead(20);
        QCoreApplication::processEvents();
    }
    return true;
}

// The condition is tried once more after a time-out or the program's end, so a change in the last
// interval still counts. A condition that is always false makes this a plain pause that keeps the
// log and events moving.
bool ProgramRun::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired() || m_process->state() == QProcess::NotRunning) {
            log();
            return condition();
        }
        m_process->waitForReadyRead(20);
        // Services the test plays in this process answer meanwhile.
        QCoreApplication::processEvents();
        log();
    }
    return true;
}

int ProgramRun::countInLog(const QString& text)
{
    return static_cast<int>(log().count(text));
}

std::optional<int> ProgramRun::waitForExit(int timeoutMs)
{
    // waitForFinished also returns false for a process that has already ended, so only one still
    // running counts as a time-out.
    if (!m_process->waitForFinished(timeoutMs) && m_process->state() != QProcess::NotRunning)
        return std::nullopt;
    log();
    // A crash, or death by an unhandled signal, has no exit code of its own; -1 keeps it apart
    // from real codes, which are 0 or more.
    if (m_process->exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process->exitCode();
}

void ProgramRun::signal(int number)
{
    // An ended program has no id: kill(0) would signal the test's whole
    // process group (the test itself, its wrappers, ctest).
    const qint64 pid = m_process->processId();
    if (pid > 0)
        ::kill(static_cast<pid_t>(pid), number);
}

// QProcess notices an end while it waits or handles events, so a loop that does neither would keep
// reading true.
bool ProgramRun::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}

qint64 ProgramRun::processId() const
{
    return m_process->processId();
}

XTestPointer::XTestPointer(const QString& displayName)
    : m_display(XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.toLocal8Bit().constData()))
{
}

XTestPointer::~XTestPointer()
{
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

void XTestPointer::moveTo(int x, int y)
{
    auto* display = static_cast<Display*>(m_display);
    // Screen -1 is the one the pointer is on.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
}

void XTestPointer::click(int button)
{
    auto* display = static_cast<Display*>(m_display);
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime);
    XSync(display, False);
}

XTestKeyboard::XTestKeyboard()
    : m_display(XOpenDisplay(nullptr))
{
}

XTestKeyboard::~XTestKeyboard()
{
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

namespace {

// Keys go down with the modifiers first and come up in reverse: Control_L and Shift_L held means
// Shift_L is released before Control_L.
void sendKey(Display* display, KeySym symbol, const std::vector<KeySym>& held)
{
    std::vector<KeyCode> modifiers;
    for (const KeySym modifier : held)
        modifiers.push_back(XKeysymToKeycode(display, modifier));
    const KeyCode code = XKeysymToKeycode(display, symbol);
    // The layout has no such key. Leaving before any modifier is pressed means none stays held.
    if (code == 0)
        return;
    for (const KeyCode modifier : modifiers)
        XTestFakeKeyEvent(display, modifier, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    XSync(display, False);
}

} // namespace

void XTestKeyboard::type(const QString& text)
{
    auto* display = static_cast<Display*>(m_display);
    if (!display)
        return;
    for (const QChar character : text) {
        // Latin-1 characters are their own keysyms.
        const auto symbol = static_cast<KeySym>(character.unicode());
        // On a US layout "A" (0x41) is found on the key whose plain symbol is "a" (0x61); the two
        // differ, so Shift is held. For "a" they match and no modifier is sent.
        const KeyCode code = XKeysymToKeycode(display, symbol);
        // The shifted character of its key needs Shift.
        const bool shifted = code != 0 && XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
        std::vector<KeySym> held;
        if (shifted)
            held.push_back(XK_Shift_L);
        sendKey(display, symbol, held);
    }
}

void XTestKeyboard::press(const char* key, const QStringList& modifiers)
{
    auto* display = static_cast<Display*>(m_display);
    if (!display)
        return;
    std::vector<KeySym> held;
    for (const QString& modifier : modifiers)
        held.push_back(XStringToKeysym(modifier.toLatin1().constData()));
    sendKey(display, XStringToKeysym(key), held);
}

// Writes below the XDG_CONFIG_HOME that environment() sets, and must run before the program starts
// and reads it. QSettings keeps the keys already in the file, so this and meetTrayIconHint() can
// be combined in either order.
void ProgramHome::finishOnboarding() const
{
    QDir().mkpath(root() + QStringLiteral("/home/.config/stridelog"));
    QSettings settings(root() + QStringLiteral("/home/.config/stridelog/Stridelog.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("onboardingCompleted"), true);
    settings.sync();
}

void ProgramHome::meetTrayIconHint() const
{
    QDir().mkpath(root() + QStringLiteral("/home/.config/stridelog"));
    QSettings settings(root() + QStringLiteral("/home/.config/stridelog/Stridelog.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("menuBarHintShown"), true);
    settings.sync();
}

bool focusTopLevelAt(QPoint point)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Window root = DefaultRootWindow(display);
    Window child = 0;
    int x = 0;
    int y = 0;
    // With the root as both source and target, the useful result is the child: the root's direct
    // child under the point, or 0 over bare background. The translated coordinates are not used.
    XTranslateCoordinates(display, root, root, point.x(), point.y(), &x, &y, &child);
    if (child != 0) {
        XSetInputFocus(display, child, RevertToParent, CurrentTime);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return child != 0;
}

QDate dayToRunOn(std::chrono::minutes budget)
{
    const QDateTime moment = QDateTime::currentDateTime();
    const QDate today = moment.date();
    // Measured to the real start of the next day, so a 23 or 25 hour day at a clock change is
    // counted correctly.
    const qint64 left = moment.secsTo(today.addDays(1).startOfDay());
    // With the default 10 minutes the limit is 600 s. At 23:55:00 there are 300 s left, so the
    // case waits up to 360 s for the date to change; at 23:45:00 there are 900 s and it runs at
    // once.
    if (left > std::chrono::seconds(budget).count())
        return today;
    std::printf("[ day      ] %lld s left of %s: the case waits for the next day\n", left,
        qPrintable(today.toString(Qt::ISODate)));
    std::fflush(stdout);
    eventually([&] { return QDate::currentDate() != today; }, std::chrono::seconds(left + 60));
    return QDate::currentDate();
}

} // namespace stridelog::test
