// The shared data folder, the earlier-instance choice and the private
// activation channel.
#include "AppGroup/Locations/AppGroupLocations.h"
#include "OdometerPlatform/RunningInstance.h"

#include "AppGroup/Snapshot/WidgetSnapshotWriter.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <unistd.h>

using namespace stridelog;
using Code = LocationError::Code;

namespace {

// Runs the action and returns the LocationError it throws, by value, so that a test can look at
// its code and payload. An exception of another type is not caught here and goes on to the test
// framework.
LocationError caught(const std::function<void()>& action)
{
    try {
        action();
    } catch (const LocationError& error) {
        return error;
    }
    ADD_FAILURE() << "no LocationError";
    return LocationError(Code::missingBundleIdentifier);
}

// The permission bits without the file type. The mask keeps setuid, setgid and sticky too, so a
// comparison with 0700 also demands that none of these is set. A path that does not exist gives 0,
// as info starts zeroed.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::stat(path.toLocal8Bit().constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

// One identifier as it might stand in the bundle, and the error it must cause. The name becomes
// the end of the test's name, so it may hold letters, digits and underscores alone and must not
// occur twice.
struct GroupCase {
    const char* name;
    const char* value;
    std::optional<Code> error; // none: valid
};

class GroupIdentifierForm : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupIdentifierForm, Validates)
{
    const GroupCase& c = GetParam();
    const QString value = QString::fromUtf8(c.value);
    if (!c.error) {
        // A valid value comes back trimmed: "  ABCDE12345.shared  " is accepted as
        // "ABCDE12345.shared".
        EXPECT_EQ(AppGroupLocations::validate(value), value.trimmed());
        return;
    }
    const LocationError error = caught([&] { AppGroupLocations::validate(value); });
    EXPECT_EQ(error.code(), *c.error);
    // Only the malformed code has its payload compared. For " ABCDE12345.my app " it must still
    // have the outer spaces, so the error has to keep the raw value and not the trimmed one.
    if (*c.error == Code::malformedGroupIdentifier) {
        EXPECT_EQ(error.payload(), value); // exactly as read, spaces included
    }
}

// Trimming comes before judging: three spaces count as missing, not as malformed, while the space
// within "my app" is still there after trimming and spoils the value.
INSTANTIATE_TEST_SUITE_P(Identifiers, GroupIdentifierForm,
    testing::Values(GroupCase { "valid", "ABCDE12345.shared-data.main_1", std::nullopt },
        GroupCase { "spacesAround", "  ABCDE12345.shared  ", std::nullopt },
        GroupCase { "blank", "   ", Code::missingGroupIdentifier },
        GroupCase { "wordPrefix", "group.shared.data", Code::malformedGroupIdentifier },
        GroupCase { "lowerCasePrefix", "abcde12345.app", Code::malformedGroupIdentifier },
        GroupCase { "twoDots", "ABCDE12345..app", Code::malformedGroupIdentifier },
        GroupCase { "noDot", "ABCDE12345", Code::malformedGroupIdentifier },
        GroupCase { "buildSetting", "$(TEAM).app", Code::malformedGroupIdentifier },
        GroupCase { "innerSpace", " ABCDE12345.my app ", Code::malformedGroupIdentifier },
        GroupCase { "pathInPiece", "ABCDE12345.a/../b", Code::malformedGroupIdentifier },
        GroupCase { "nonAscii", "ABCDE12345.caf\xc3\xa9", Code::malformedGroupIdentifier }),
    [](const testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST(AppGroupLocations, MissingOrWrongTypedValuesAndMissingIdentifier)
{
    EXPECT_EQ(caught([] { AppGroupLocations(AppBundle { QVariant(), QStringLiteral("a.b") }); }).code(),
        Code::missingGroupIdentifier);
    // A number is missing, not malformed: the type of the QVariant decides. Converted to text it
    // would be "42", which has no dot and would end in the malformed code instead.
    EXPECT_EQ(caught([] { AppGroupLocations(AppBundle { QVariant(42), QStringLiteral("a.b") }); }).code(),
        Code::missingGroupIdentifier);
    // The group identifier is well formed here so that the absent bundle identifier is the one
    // thing left to complain about.
    EXPECT_EQ(caught([] { AppGroupLocations(AppBundle { QVariant(QStringLiteral("ABCDE12345.x")), std::nullopt }); })
                  .code(),
        Code::missingBundleIdentifier);
    // The build's own values are well formed.
    EXPECT_NO_THROW(AppGroupLocations(AppBundle::current(), nullptr, [](const QString&) { return QStringLiteral("/x"); }));
}

TEST(AppGroupLocations, FoldersArePrivateAndNamedForTheBuild)
{
    test::TempDir temp;
    const QString home = temp.file(QStringLiteral("data"));
    // The spaces around the identifier must be gone before the lookup is called, because the
    // lookup puts what it is given into the path that is checked below.
    AppGroupLocations locations(QStringLiteral(" ABCDE12345.stridelog "), QStringLiteral("com.example.app.dev"),
        nullptr, [&](const QString& id) -> std::optional<QString> { return home + QLatin1Char('/') + id; });
    EXPECT_EQ(locations.groupIdentifier(), QStringLiteral("ABCDE12345.stridelog"));
    // Unlike storeDirectory(), this call also creates the folders, which is why their existence
    // and modes can be checked right after it.
    const QString directory = locations.prepareStoreDirectory();
    // The container is the data folder: no folders of another platform inside.
    EXPECT_EQ(directory, home + QStringLiteral("/ABCDE12345.stridelog/"));
    // The list starts at the data home itself, so parents made on the way must be as private as
    // the store. The container appears without and with its closing slash, which is part of the
    // returned path.
    const QStringList folders { home, home + QStringLiteral("/ABCDE12345.stridelog"), directory,
        directory + QStringLiteral("Backups"), directory + QStringLiteral("Export") };
    for (const QString& path : folders) {
        EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
        // An exact match, so the usual umask of 022 must not show through: a folder made with
        // default permissions would have 0755 and fail.
        EXPECT_EQ(modeOf(path), 0700u) << path.toStdString();
    }
    // The last part of the bundle identifier marks the file: "com.example.app.dev" gives
    // "widget-snapshot.dev.json", while "com.example.app" gives plain "widget-snapshot.json" in
    // the data home test.
    EXPECT_EQ(locations.widgetSnapshotURL(), directory + QStringLiteral("widget-snapshot.dev.json"));
    EXPECT_EQ(locations.widgetSnapshotWriter().url(), locations.widgetSnapshotURL());
}

TEST(AppGroupLocations, NoContainerMakesEveryFolderOperationFail)
{
    AppGroupLocations locations(QStringLiteral("ABCDE12345.x"), QStringLiteral("com.example.app"), nullptr,
        [](const QString&) { return std::nullopt; });
    // The payload names the group whose container was not found, so the whole error is compared
    // and not just its code.
    const LocationError expected(Code::containerUnavailable, QStringLiteral("ABCDE12345.x"));
    EXPECT_EQ(caught([&] { locations.storeDirectory(); }), expected);
    EXPECT_EQ(caught([&] { locations.prepareStoreDirectory(); }), expected);
    EXPECT_EQ(caught([&] { locations.widgetSnapshotURL(); }), expected);
}

TEST(AppGroupLocations, DataHomeFollowsXdgAndIgnoresRelativePaths)
{
    // The environment belongs to the whole process and later tests read it too, so both values are
    // kept here and put back at the end.
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    // The lookup is made once, before the variables change, yet has to follow each change below.
    // It must therefore read the environment when it is called, not when it is made.
    const auto lookup = AppGroupLocations::dataHomeLookup();
    // One folder named for the program, whatever the group's identifier.
    qputenv("XDG_DATA_HOME", "/srv/data/");
    // The closing slash of the variable is not doubled, and the identifier "G" does not appear in
    // the path.
    EXPECT_EQ(lookup(QStringLiteral("G")), QStringLiteral("/srv/data/stridelog"));
    // The XDG base directory rules have relative paths ignored, so this value must lead to the
    // folder under $HOME, just as if the variable were not set.
    qputenv("XDG_DATA_HOME", "relative/data");
    qputenv("HOME", "/home/someone");
    EXPECT_EQ(lookup(QStringLiteral("G")), QStringLiteral("/home/someone/.local/share/stridelog"));
    // Built without a lookup of its own, so the default one applies. It sees the same relative
    // XDG_DATA_HOME and the $HOME set above.
    AppGroupLocations locations(QStringLiteral("ABCDE12345.x"), QStringLiteral("com.example.app"));
    EXPECT_EQ(locations.storeDirectory(), QStringLiteral("/home/someone/.local/share/stridelog/"));
    EXPECT_EQ(locations.widgetSnapshotURL(), QStringLiteral("/home/someone/.local/share/stridelog/widget-snapshot.json"));
    // Without $HOME, the password database's home.
    qputenv("HOME", "");
    const passwd* entry = ::getpwuid(::getuid());
    // A user id without an entry in the password database, as happens in containers, gives no
    // folder at all instead of a guessed one.
    EXPECT_EQ(lookup(QStringLiteral("G")),
        entry ? std::optional(QDir::cleanPath(QFile::decodeName(entry->pw_dir)) + QStringLiteral("/.local/share/stridelog"))
              : std::nullopt);
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("HOME", savedHome);
}

// A list of processes and the one that must be chosen. The expected value is an index into the
// candidates, not a process id; none means that this process is the earliest.
struct CandidateCase {
    const char* name;
    std::vector<RunningInstanceCheck::Candidate> candidates;
    std::optional<double> ownLaunch;
    std::optional<size_t> expected;
};

class EarlierCandidate : public testing::TestWithParam<CandidateCase> {};

TEST_P(EarlierCandidate, Chooses)
{
    const CandidateCase& c = GetParam();
    const std::optional<Instant> own = c.ownLaunch ? std::optional(Instant(*c.ownLaunch)) : std::nullopt;
    // This process has the id 100 in each case, so a candidate made with at(100, ...) stands for
    // the process itself.
    EXPECT_EQ(RunningInstanceCheck::earlierCandidate(c.candidates, 100, own), c.expected);
}

namespace {
// Builds a candidate with the launch time before the terminated flag, the reverse of the struct's
// order, so that the common case can leave the flag out. No time means that the launch date is
// unknown.
RunningInstanceCheck::Candidate at(int32_t pid, std::optional<double> launched, bool terminated = false)
{
    return { pid, terminated, launched ? std::optional(Instant(*launched)) : std::nullopt };
}
} // namespace

// Candidates rank by date, then by process id. In "earliestOfTwo" the launches are 50, 20 and 10,
// so index 2 wins. An undated one ranks before 10 even with the higher id 500. In the last case
// neither side has a date, so the ids decide: 100 is below 200, and nothing is earlier than this
// process.
INSTANTIATE_TEST_SUITE_P(Ranks, EarlierCandidate,
    testing::Values(CandidateCase { "earliestOfTwo", { at(100, 50), at(7, 20), at(8, 10) }, 50, 2 },
        CandidateCase { "sameDateLowerPid", { at(300, 10), at(200, 10) }, 50, 1 },
        CandidateCase { "undatedIsDistantPast", { at(400, 10), at(500, std::nullopt) }, 50, 1 },
        CandidateCase { "terminatedNeverChosen", { at(5, 10, true) }, 50, std::nullopt },
        CandidateCase { "neverItself", { at(100, 50) }, 50, std::nullopt },
        CandidateCase { "laterIgnored", { at(9, 60) }, 50, std::nullopt },
        CandidateCase { "ownUndatedLowerPidWins", { at(200, std::nullopt) }, std::nullopt, std::nullopt }),
    [](const testing::TestParamInfo<CandidateCase>& info) { return std::string(info.param.name); });

TEST(RunningInstanceCheck, ThisProcessFindsItselfOnlyAmongCandidates)
{
    // Without a bundle identifier there is nothing to compare instances by, so no check is made.
    EXPECT_EQ(RunningInstanceCheck::forCurrentProcess(std::nullopt), std::nullopt);
    const auto check = RunningInstanceCheck::forCurrentProcess(QStringLiteral("com.example.app"));
    ASSERT_TRUE(check);
    const auto candidates = RunningInstanceCheck::candidatesFromProc(check->processIdentifier());
    // The process must find itself with a launch date, since without one it would rank as started
    // in the distant past and could not be compared properly with others.
    const bool found = std::any_of(candidates.begin(), candidates.end(),
        [&](const auto& c) { return c.processIdentifier == check->processIdentifier() && c.launchDate; });
    EXPECT_TRUE(found);
    // ctest runs other tests of this same binary beside this one, so an
    // earlier instance may well exist; it is never this process, and it is
    // one of the processes of this executable that were already running.
    const std::optional<int32_t> earlier = check->earlierInstance();
    // Both outcomes are valid here. The candidates were listed before the question was asked, and
    // an instance earlier than this process was already running then, so its id has to be in the
    // list.
    if (earlier) {
        EXPECT_NE(*earlier, check->processIdentifier());
        EXPECT_TRUE(std::any_of(candidates.begin(), candidates.end(),
            [&](const auto& c) { return c.processIdentifier == *earlier; }));
    }
}

TEST(ActivationChannel, APrivateSocketHandsTheMessageToTheRunningInstance)
{
    test::TempDir runtime;
    ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // socketPath() reads this variable at the call. The folder was set to 0700 first, because a
    // folder open to others gives no path.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const std::optional<QString> path = ActivationChannel::socketPath(QStringLiteral("com.example.app"));
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, runtime.path() + QStringLiteral("/stridelog/com.example.app.activation"));
    // Asking for the path has already created the folder; no channel is listening yet.
    EXPECT_EQ(modeOf(runtime.path() + QStringLiteral("/stridelog")), 0700u);

    ActivationChannel first(*path);
    ASSERT_TRUE(first.listen());
    // Group and others must have no access to the socket; the owner's bits are left open.
    EXPECT_EQ(modeOf(*path) & 0077, 0u);
    ActivationChannel second(*path);
    EXPECT_FALSE(second.listen()); // someone answers: not taken over

    QStringList received;
    QObject::connect(&first, &ActivationChannel::activated, [&](const QString& m) { received << m; });
    bool sent = false;
    // Sending waits for an answer, and the listener lives in this thread and answers when its
    // events are handled. Sent from here, the two would wait for each other.
    std::jthread sender([&] { sent = ActivationChannel::send(*path, QStringLiteral("stridelog://open?tab=history")); });
    ASSERT_TRUE(test::eventually([&] { return !received.isEmpty(); }));
    // The flag is a plain bool written by the other thread, so it may be read only after the join.
    // No events are handled here during the join, so the answer must not depend on further ones.
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(received, QStringList { QStringLiteral("stridelog://open?tab=history") });

    // Messages that cannot be one short line are not sent.
    EXPECT_FALSE(ActivationChannel::send(*path, QStringLiteral("a\nb")));
    EXPECT_FALSE(ActivationChannel::send(*path, QString(5000, QLatin1Char('x'))));
    qputenv("XDG_RUNTIME_DIR", saved);
}

// A busy instance that took a message but answers late must not be sent the
// message again: its link would run twice.
TEST(ActivationChannel, AMessageTakenWithoutAnAnswerIsUnansweredNotUndelivered)
{
    test::TempDir folder;
    const QString path = folder.path() + QStringLiteral("/busy.sock");
    // Nobody listens on this path yet, so the message cannot have been taken and sending it again
    // would be harmless. This is the counterpart of the unanswered case below.
    EXPECT_EQ(ActivationChannel::deliver(path, QStringLiteral("stridelog://open"), 200, 200), ActivationChannel::Delivery::notDelivered);

    QLocalServer busy; // takes the line, never answers
    ASSERT_TRUE(busy.listen(path));
    QByteArray taken;
    QObject::connect(&busy, &QLocalServer::newConnection, [&] {
        QLocalSocket* socket = busy.nextPendingConnection();
        // The socket pointer is captured by value because the local variable ends with the outer
        // handler. The bytes are appended, as a line may arrive in several pieces.
        QObject::connect(socket, &QLocalSocket::readyRead, [&taken, socket] { taken += socket->readAll(); });
    });
    // Starts as a value other than the expected one, so the check cannot pass unless deliver() has
    // set it.
    ActivationChannel::Delivery delivery = ActivationChannel::Delivery::taken;
    std::jthread sender([&] { delivery = ActivationChannel::deliver(path, QStringLiteral("stridelog://open"), 5000, 300); });
    // What goes over the socket is the message and a line feed. With no session named, there is no
    // tab and nothing after the link.
    ASSERT_TRUE(test::eventually([&] { return taken == "stridelog://open\n"; }));
    sender.join();
    EXPECT_EQ(delivery, ActivationChannel::Delivery::unanswered);
}

TEST(ActivationChannel, AnOpenRuntimeFolderGivesNoChannel)
{
    test::TempDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    ::chmod(runtime.path().toLocal8Bit().constData(), 0755);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // A runtime folder that others can read is refused outright. The replacement under the
    // temporary folder is not used here; it is for a runtime folder that is not named at all.
    EXPECT_EQ(ActivationChannel::socketPath(QStringLiteral("com.example.app")), std::nullopt);
    qputenv("XDG_RUNTIME_DIR", saved);
}

// Without XDG_RUNTIME_DIR the socket is in a private folder of our own under
// the temporary folder, the same for every program of the user's.
TEST(ActivationChannel, WithoutARuntimeFolderTheSocketIsInAPrivateReplacement)
{
    test::TempDir temporary;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    // Empty counts the same as not set.
    qputenv("XDG_RUNTIME_DIR", "");
    // The user id is part of the name because the temporary folder is usually shared, and each
    // user needs a folder of their own there.
    const QString replacement = temporary.path() + QStringLiteral("/stridelog-runtime-%1").arg(::getuid());
    const std::optional<QString> path = ActivationChannel::socketPath(QStringLiteral("com.example.app"));
    // The variables go back before the first ASSERT, which would leave the test at once on failure
    // and let later tests run with a temporary folder that is gone.
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("TMPDIR", savedTemporary);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, replacement + QStringLiteral("/stridelog/com.example.app.activation"));
    EXPECT_EQ(modeOf(replacement), 0700u);
    EXPECT_EQ(modeOf(replacement + QStringLiteral("/stridelog")), 0700u);
}

// A listener of one session takes the messages of its own session (and of
// senders that name none) and answers a start of another session
// "elsewhere" without acting on it.
TEST(ActivationChannel, AStartOfAnotherSessionIsToldElsewhereAndNothingRuns)
{
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("app.activation"));
    ActivationChannel running(path);
    running.setSession(QStringLiteral(":1"));
    ASSERT_TRUE(running.listen());
    QStringList received;
    QObject::connect(&running, &ActivationChannel::activated, [&](const QString& m) { received << m; });

    struct Case {
        QString session;
        ActivationChannel::Delivery expected;
    };
    // Another session first, then the listener's own, then none. The first must leave no trace in
    // the received links, which are compared after the loop.
    for (const Case& c : { Case { QStringLiteral(":2"), ActivationChannel::Delivery::elsewhere },
             Case { QStringLiteral(":1"), ActivationChannel::Delivery::taken },
             Case { QString(), ActivationChannel::Delivery::taken } }) {
        // None of the cases expects this starting value, so a delivery that never set it would be
        // noticed.
        ActivationChannel::Delivery delivery = ActivationChannel::Delivery::notDelivered;
        std::atomic<bool> done = false;
        std::jthread sender([&] {
            delivery = ActivationChannel::deliver(path, QStringLiteral("stridelog://open?tab=history"), 1000, 5000, c.session);
            done = true;
        });
        // The main thread has to handle events until the sender is done, since the listener
        // answers from here. Joining straight away would block it and leave the sender to its
        // timeout.
        ASSERT_TRUE(test::eventually([&] { return done.load(); }));
        sender.join();
        EXPECT_EQ(delivery, c.expected) << c.session.toStdString();
    }
    // Lets anything still queued arrive, so that a link wrongly run for session ":2" would show up
    // as a third entry below.
    QCoreApplication::processEvents();
    // The link without the session the sender named.
    EXPECT_EQ(received, (QStringList { QStringLiteral("stridelog://open?tab=history"), QStringLiteral("stridelog://open?tab=history") }));
}

// Sends raw bytes on the socket as any process of the user could, and waits
// for the listener to answer and close.
void sendRaw(const QString& path, const QByteArray& bytes)
{
    std::atomic<bool> done = false;
    // Runs in its own thread because the read below blocks until the listener closes, and the
    // listener needs this function's caller to go on handling events.
    std::jthread sender([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        // The address starts zeroed, so a path shorter than sun_path is followed by its closing
        // zero without being copied with one.
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // One send may take just part of the bytes, so the loop goes on from where it stopped.
            // If the listener closes early on an oversized message, MSG_NOSIGNAL turns the SIGPIPE
            // that would end the process into an error, and the loop stops.
            for (qsizetype sent = 0; sent < bytes.size();) {
                const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
            char answer[64];
            // The answer itself is thrown away; what matters is the end of the stream. The log
            // counts made right after this function rely on the listener being finished with the
            // connection.
            while (::read(fd, answer, sizeof answer) > 0) {
            }
        }
        ::close(fd);
        done = true;
    });
    EXPECT_TRUE(test::eventually([&] { return done.load(); }));
}

// The platform log's lines while it lives.
class PlatformLogCapture {
public:
    // Installing a handler returns the one before it, which the destructor puts back. Captures
    // must therefore end in the reverse order of their start, as scopes do.
    PlatformLogCapture() { previous_ = qInstallMessageHandler(&PlatformLogCapture::handle); }
    ~PlatformLogCapture() { qInstallMessageHandler(previous_); }
    // Static because Qt takes a plain function pointer as handler, with no object to hand along.
    // The list outlives each capture and is not emptied by a new one, so a test clears it first.
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }
    // Counts by how a line starts, so the details after it do not matter. A notice starting
    // "activation: 15 more" is not counted among the lines starting "activation: a start".
    static int count(const QString& start)
    {
        return int(std::count_if(lines().begin(), lines().end(), [&](const QString& line) { return line.startsWith(start); }));
    }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        // Messages of other categories are dropped while the capture lives, not passed on to the
        // previous handler. The category may be null and is checked before it is compared.
        if (context.category && QByteArrayView(context.category) == "com.orvoworks.stridelog.platform")
            lines().append(message);
    }
    QtMessageHandler previous_ = nullptr;
};

// Any process of the user can make the listener write these lines: a flood
// of them is logged in part, ten of each kind per ten seconds, and the next
// line let through says how many were held back.
TEST(ActivationChannel, LinesASenderCanCauseAreLoggedWithinABudget)
{
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("app.activation"));
    ActivationChannel running(path);
    running.setSession(QStringLiteral(":1"));
    // A clock set by hand: the ten seconds pass by adding to it, and all the sends of the loop
    // fall on the same instant.
    double now = 100;
    running.setLineClock([&] { return now; });
    ASSERT_TRUE(running.listen());
    PlatformLogCapture::lines().clear();
    PlatformLogCapture capture;

    const QString elsewhere = QStringLiteral("activation: a start in another session");
    const QString oversized = QStringLiteral("activation: an oversized message was refused");
    // The two kinds take turns, which shows that each has its own budget: with a shared one, the
    // 50 messages would give ten lines together, not ten of each.
    for (int i = 0; i < 25; ++i) {
        // On the wire the session follows the link after a tab. Session ":2" is not the listener's
        // ":1", so this gives the "elsewhere" line.
        sendRaw(path, QByteArrayLiteral("stridelog://open\t:2\n"));
        // One byte over the limit and no line feed: the listener has to refuse it by its length,
        // without waiting for the line to end.
        sendRaw(path, QByteArray(ActivationChannel::maximumMessageBytes + 1, 'x'));
    }
    EXPECT_EQ(PlatformLogCapture::count(elsewhere), 10);
    EXPECT_EQ(PlatformLogCapture::count(oversized), 10);

    // Exactly ten seconds after the first line, at 110, the budget must be open again.
    now += 10;
    sendRaw(path, QByteArrayLiteral("stridelog://open\t:2\n"));
    sendRaw(path, QByteArray(ActivationChannel::maximumMessageBytes + 1, 'x'));
    EXPECT_EQ(PlatformLogCapture::count(elsewhere), 11);
    EXPECT_EQ(PlatformLogCapture::count(oversized), 11);
    // 25 were sent and 10 logged, which leaves 15 held back. The notice is a line of its own
    // beside the eleventh ordinary one.
    EXPECT_EQ(PlatformLogCapture::count(QStringLiteral("activation: 15 more starts in another session were not logged")), 1);
    EXPECT_EQ(PlatformLogCapture::count(QStringLiteral("activation: 15 more oversized messages were refused")), 1);
}

// A connection as another user: the sending thread alone takes another
// effective user id (SO_PEERCRED reports it) and keeps root's file access,
// so that it reaches the private socket. Only root can do this.
void connectAsAnotherUser(const QString& path)
{
    std::atomic<bool> done = false;
    std::jthread sender([&] {
        // Raw calls: the C library's seteuid() would change every thread.
        if (::syscall(SYS_setresuid, -1, 65534, -1) == 0) {
            ::syscall(SYS_setfsuid, 0);
            // The socket is connected after the change of user, because Linux records the peer's
            // credentials at connect(). Only the effective id was changed; the real and saved ids
            // stay 0, which is what allows the way back at the end.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            const QByteArray native = QFile::encodeName(path);
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                char answer[64];
                while (::read(fd, answer, sizeof answer) > 0) {
                }
            }
            ::close(fd);
            ::syscall(SYS_setresuid, -1, 0, -1);
        }
        // Set even when the user could not be changed, so the wait below ends either way; the
        // missing log line then shows in the caller's count.
        done = true;
    });
    EXPECT_TRUE(test::eventually([&] { return done.load(); }));
}

TEST(ActivationChannel, ConnectionsFromAnotherUserAreLoggedWithinTheSameBudget)
{
    // Comes before anything is set up, as the skip returns from the test at once.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can connect as another user";
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("app.activation"));
    ActivationChannel running(path);
    double now = 100;
    running.setLineClock([&] { return now; });
    ASSERT_TRUE(running.listen());
    PlatformLogCapture::lines().clear();
    PlatformLogCapture capture;

    const QString refused = QStringLiteral("activation: a connection from another user was refused");
    for (int i = 0; i < 25; ++i)
        connectAsAnotherUser(path);
    // The same sums as for the other kinds: 10 of 25 are logged now, and after ten seconds one
    // more line comes with a notice of the 15 held back.
    EXPECT_EQ(PlatformLogCapture::count(refused), 10);
    now += 10;
    connectAsAnotherUser(path);
    EXPECT_EQ(PlatformLogCapture::count(refused), 11);
    EXPECT_EQ(
        PlatformLogCapture::count(QStringLiteral("activation: 15 more connections from another user were refused")), 1);
}

// A message longer than the channel takes is refused by its sender at once,
// before it connects: a listener that would drop it is never kept waiting.
TEST(ActivationChannel, ATooLongMessageIsRefusedAtOnceOnTheSendingSide)
{
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("busy.activation"));
    QLocalServer busy; // takes connections, never answers
    ASSERT_TRUE(busy.listen(path));
    int connections = 0;
    QObject::connect(&busy, &QLocalServer::newConnection, [&] { ++connections; });
    // The link's start alone has 21 characters, so the whole is 21 bytes over the limit.
    const QString link = QStringLiteral("stridelog://open?tab=") + QString(ActivationChannel::maximumMessageBytes, QLatin1Char('x'));
    EXPECT_FALSE(ActivationChannel::fits(link));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ActivationChannel::deliver(path, link, 5000, 5000), ActivationChannel::Delivery::tooLong);
    // The listener never answers and both timeouts are 5000, so coming back within a second shows
    // that neither was waited for.
    EXPECT_LT(clock.elapsed(), 1000);
    // A connection would be reported only once events are handled; without this the count would be
    // 0 whatever the sender did.
    QCoreApplication::processEvents();
    EXPECT_EQ(connections, 0);
    // The session the sender names counts against the limit too.
    const QString almost(ActivationChannel::maximumMessageBytes - 2, QLatin1Char('x'));
    // Two bytes below the limit fits. Session ":1" adds its two characters and the tab before
    // them, three bytes in all, which makes one too many.
    EXPECT_TRUE(ActivationChannel::fits(almost));
    EXPECT_FALSE(ActivationChannel::fits(almost, QStringLiteral(":1")));
}

TEST(ActivationChannel, AStaleSocketIsTakenOver)
{
    test::TempDir runtime;
    const QString path = runtime.file(QStringLiteral("app.activation"));
    {
        // The inner scope ends this listener before the next one starts, so that nobody answers on
        // the path any more.
        ActivationChannel crashed(path);
        ASSERT_TRUE(crashed.listen());
    }
    // A file left where the socket was, as after a crash.
    QFile leftover(path);
    // Closing the listener may have removed its socket file. A plain file is then put in its
    // place, so the next listener finds the path occupied in either case.
    if (!leftover.exists()) {
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.close();
    }
    ActivationChannel next(path);
    // Nobody answers at the path, so the leftover is replaced. With a live listener there,
    // listen() has to return false instead.
    EXPECT_TRUE(next.listen());
}
