// Crash safety: a child process (this test binary, re-run with its child
// test enabled) applies deltas in a loop and reports each one whose apply
// returned; the parent kills it with SIGKILL at chosen moments, reopens the
// file and checks that it opens cleanly and holds exactly a whole prefix of
// the deltas: every acknowledged one, never part of one.
#include "StoreTestSupport.h"

#include "TestSupport/QtPrinters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

const char* const kDirVariable = "STRIDELOG_CRASH_DIR";
const char* const kStartVariable = "STRIDELOG_CRASH_START";
const char* const kHoldVariable = "STRIDELOG_CRASH_HOLD_AT";

// Delta number i: distinct amounts, so a stored sum names exactly which
// deltas are in. Two displays, key hours, a day statistic and heat grids; the
// day moves on every 7 deltas so that daily backups run inside the loop.
StoreDelta crashDelta(int64_t i)
{
    const double dayStart = kBaseUnix - 10 * 3600 + double(i / 7) * 86400;
    const LocalHour hour = hourAt(dayStart + double(i % 5) * 3600);
    StoreDelta delta;
    // The day's longest scroll session (i metres) lies within its scrolling.
    delta.buckets = { storedBucket(hour, uuidDisplay(), double(i), i, 0, 0, double(i)),
        storedBucket(hour, QStringLiteral("geo:1920x1080"), double(i), i) };
    KeyHour keys;
    keys.hour = hour;
    keys.keyPresses = i;
    delta.keyHours = { keys };
    delta.dayStats = { DayStat { hour.day, double(i) } };
    HeatGrid grid;
    grid.add(int(i % HeatGrid::cellCount), uint16_t(i % 60000));
    delta.heat[hour.day][DisplayKey(uuidDisplay())][HeatLayer::movement] = grid;
    delta.heat[hour.day][DisplayKey(uuidDisplay())][HeatLayer::clicks] = grid;
    return delta;
}

void say(const QByteArray& line)
{
    const QByteArray out = line + '\n';
    (void)!::write(STDOUT_FILENO, out.constData(), size_t(out.size()));
}

// The number k such that 1 + 2 + ... + k == sum, or -1.
int64_t prefixLength(int64_t sum)
{
    int64_t k = 0;
    int64_t total = 0;
    while (total < sum)
        total += ++k;
    return total == sum ? k : -1;
}

class CrashChild {
public:
    explicit CrashChild(const QString& folder, int64_t start, int64_t holdAt = 0)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kDirVariable), folder);
        environment.insert(QString::fromLatin1(kStartVariable), QString::number(start));
        environment.insert(QString::fromLatin1(kHoldVariable), QString::number(holdAt));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=StoreCrashChild.DISABLED_ApplyUntilKilled"),
                QStringLiteral("--gtest_also_run_disabled_tests") });
    }
    ~CrashChild()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid_t(process.processId()), SIGKILL);
            process.waitForFinished(10000);
        }
    }

    // The next protocol line ("ACK <n>" or "HOLD"), skipping the test
    // runner's own output; empty when the child ended or took too long.
    QByteArray nextLine()
    {
        QDeadlineTimer deadline(30000);
        for (;;) {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith("ACK ") || line == "HOLD")
                    return line;
            }
            if (process.state() == QProcess::NotRunning || deadline.hasExpired())
                return QByteArray();
            process.waitForReadyRead(int(deadline.remainingTime()));
        }
    }

    void killNow()
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(10000);
    }

    // The last delta the child acknowledged before it died, including
    // acknowledgements still unread in the pipe at the kill.
    int64_t lastAcknowledged(int64_t readSoFar)
    {
        int64_t last = readSoFar;
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("ACK "))
                last = line.mid(4).toLongLong();
        }
        return last;
    }

    QProcess process;
};

struct Stored {
    int64_t prefix = -1; // how many deltas are in, or -1 when no whole prefix fits
};

// Opens the store on the folder as the application would at its next launch
// and reads what it holds.
Stored inspect(const QString& folder)
{
    OdometerStore::Configuration configuration;
    configuration.directory = folder;
    configuration.naming = StoreNaming::release();
    configuration.fileSystem = std::make_shared<DefaultFileSystem>();
    configuration.time = std::make_shared<FakeTime>(Instant::fromUnix(kBaseUnix), Duration());
    configuration.calendar = utcCalendar();
    configuration.appVersion = QStringLiteral("1.0.0 (1)");
    {
        auto store = OdometerStore::create(std::move(configuration));
        const StoreHealth health = await(store->health());
        EXPECT_EQ(health, StoreHealth::healthy()) << "the file must open cleanly after the kill";
    }
    SQLiteConnection db(joinPath(folder, QStringLiteral("store.sqlite")), true, false);
    EXPECT_TRUE(db.quickCheck());
    const auto sum = [&](const char* sql) { return db.scalarInt64(QString::fromLatin1(sql)).value_or(-1); };
    const int64_t keys = sum("SELECT coalesce(sum(key_presses), 0) FROM key_hour");
    const int64_t prefix = prefixLength(keys);
    EXPECT_GE(prefix, 0) << "key presses " << keys << " are not a whole number of deltas";
    // Every table must hold the same deltas.
    const int64_t total = prefix * (prefix + 1) / 2;
    EXPECT_EQ(sum("SELECT coalesce(sum(clicks_left), 0) FROM hour_bucket"), 2 * total);
    EXPECT_EQ(sum("SELECT CAST(coalesce(sum(distance_m), 0) AS INTEGER) FROM hour_bucket"), 2 * total);
    EXPECT_EQ(sum("SELECT coalesce(max(longest_scroll_session_m), 0) FROM day_stat"), prefix);
    // Two grids a day, one day for every 7 deltas (the first day holds 1-6).
    EXPECT_EQ(sum("SELECT count(*) FROM heat_day"), prefix == 0 ? 0 : 2 * (prefix / 7 + 1));
    return Stored { prefix };
}

} // namespace

// The child's side; runs only when started by the tests below.
TEST(StoreCrashChild, DISABLED_ApplyUntilKilled)
{
    const char* folder = std::getenv(kDirVariable);
    if (!folder)
        GTEST_SKIP() << "started only by the crash tests";
    const int64_t start = std::atoll(std::getenv(kStartVariable));
    const int64_t holdAt = std::atoll(std::getenv(kHoldVariable));

    OdometerStore::Configuration configuration;
    configuration.directory = QString::fromLocal8Bit(folder);
    configuration.naming = StoreNaming::release();
    configuration.fileSystem = std::make_shared<DefaultFileSystem>();
    configuration.time = std::make_shared<FakeTime>(Instant::fromUnix(kBaseUnix), Duration());
    configuration.calendar = utcCalendar();
    configuration.appVersion = QStringLiteral("1.0.0 (1)");
    auto store = OdometerStore::create(std::move(configuration));
    for (int64_t i = start;; ++i) {
        if (i == holdAt) {
            // Everything of this delta is written; stop just before COMMIT
            // until the parent kills the process.
            await(store->setHooks({ {}, [] {
                say("HOLD");
                char byte;
                while (::read(STDIN_FILENO, &byte, 1) != 0) { }
                for (;;)
                    ::pause();
            } }));
        }
        await(store->apply(crashDelta(i), ApplyReason::periodic));
        say("ACK " + QByteArray::number(qlonglong(i)));
    }
}

TEST(StoreCrashTest, KilledDuringRepeatedAppliesKeepsExactlyTheReturnedOnes)
{
    TempDir dir;
    int64_t acknowledged = 0;
    // Kill after different numbers of acknowledged applies, reopening the same
    // file each time and going on from what it holds.
    for (const int64_t round : { 1, 4, 9, 2, 15, 6, 11, 3 }) {
        int64_t seen = acknowledged;
        {
            CrashChild child(dir.path(), acknowledged + 1);
            for (int64_t n = 0; n < round; ++n) {
                const QByteArray line = child.nextLine();
                ASSERT_EQ(line, "ACK " + QByteArray::number(qlonglong(seen + 1))) << child.process.readAllStandardError().constData();
                ++seen;
            }
            child.killNow();
            seen = child.lastAcknowledged(seen);
        }
        const Stored stored = inspect(dir.path());
        ASSERT_GE(stored.prefix, seen) << "an acknowledged apply was lost";
        ASSERT_LE(stored.prefix, seen + 1) << "more deltas than were sent";
        acknowledged = stored.prefix;
    }
}

TEST(StoreCrashTest, KilledJustBeforeCommitKeepsNothingOfThatDelta)
{
    TempDir dir;
    {
        CrashChild child(dir.path(), 1, 10);
        QByteArray line;
        do {
            line = child.nextLine();
            ASSERT_FALSE(line.isEmpty()) << child.process.readAllStandardError().constData();
        } while (line != "HOLD");
        child.killNow();
    }
    EXPECT_EQ(inspect(dir.path()).prefix, 9);
}
