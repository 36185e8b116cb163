/*
 * Tests the kit log from three sides: the lines in its file, the copies it mirrors to Qt's message
 * handler, and foreign output it captures from a descriptor. The fixture opens the log with
 * standard error capture off, and its line reader flushes before reading, so a test sees what it
 * has just written. MirrorCapture and PrintTo each replace Qt's message handler for as long as
 * they live, the first to collect messages and the second to print them to a descriptor. The
 * capture tests combine these parts to check that mirrored lines are not logged a second time.
 */
#include "ORVCoreKit/Log/ORVLog.h"

#include "ORVCoreKit/Storage/ORVStorage.h"

#include "Platform/Log.h"

#include "KitTestSupport.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace orv;
using stridelog::Instant;
using stridelog::test::TempDir;

namespace {

struct Mirrored {
    QtMsgType type;
    QString category;
    QString message;
};

// Collects the Qt log messages of the kit's categories during one test.
class MirrorCapture {
public:
    MirrorCapture()
    {
        // Qt's handler is a plain function without user data, so it finds the capture through a
        // static pointer. The pointer is set before the handler goes in and cleared after it comes
        // out. There is one such pointer, so two captures must not overlap.
        instance() = this;
        previous_ = qInstallMessageHandler(&MirrorCapture::handle);
    }
    ~MirrorCapture()
    {
        qInstallMessageHandler(previous_);
        instance() = nullptr;
    }
    std::vector<Mirrored> messages;

private:
    static MirrorCapture*& instance()
    {
        static MirrorCapture* current = nullptr;
        return current;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Messages without a category or from other categories are dropped, not passed to the
        // previous handler. The category is copied into a string because the context's pointer
        // need not outlast the call.
        if (instance() && context.category && QByteArray(context.category).startsWith("com.orvoworks"))
            instance()->messages.push_back({ type, QString::fromUtf8(context.category), message });
    }
    QtMessageHandler previous_ = nullptr;
};

class ORVLogTest : public ::testing::Test {
protected:
    TempDir temp;
    // Members are initialised in the order they are declared: the folder needs temp, and the log
    // needs the clock, so this order matters.
    QString folder = temp.file(QStringLiteral("Logs"));
    // The fraction .1239 tells cutting from rounding: the log must print .123, where rounding
    // would give .124.
    test::FakeClock clock { Instant::fromUnix(1772357400.1239) };
    std::shared_ptr<ORVLog> log = ORVLog::create(clock.clock());

    // A small maxBytes lets a test reach rotation with a few lines. Capture is off so that the
    // test program's own standard error is left alone.
    ORVLogOptions options(quint64 maxBytes = 1'000'000)
    {
        ORVLogOptions o;
        o.maxBytes = maxBytes;
        o.captureStandardError = false;
        return o;
    }
    QString file(const QString& suffix = QStringLiteral(".log")) const { return folder + QStringLiteral("/app") + suffix; }
    QStringList lines(const QString& path)
    {
        log->flush();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList result = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // The newline that ends the file leaves an empty last piece, as "a\nb\n" splits into "a",
        // "b" and "". Dropping it makes the list size equal the number of lines.
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }
};

TEST_F(ORVLogTest, OpenCreatesPrivateFileWithStartLine)
{
    log->open(folder, QStringLiteral("app"), options());
    const QStringList l = lines(file());
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("2026-03-01T09:30:00.123Z [app %1] lifecycle: start ").arg(::getpid()))) << l[0].toStdString();
    EXPECT_EQ(test::permissions(folder), 0700);
    EXPECT_EQ(test::permissions(file()), 0600);
}

TEST_F(ORVLogTest, LevelsAreFilteredLabelledAndMirrored)
{
    MirrorCapture capture;
    log->open(folder, QStringLiteral("app"), options());
    // Drops anything that opening the log mirrored, so the indexes below count from the first
    // write of this test.
    capture.messages.clear();
    log->write(QStringLiteral("outbox"), QStringLiteral("quiet"), ORVLogLevel::debug);
    log->write(QStringLiteral("outbox"), QStringLiteral("sent"), ORVLogLevel::info);
    log->write(QStringLiteral("outbox"), QStringLiteral("careful"), ORVLogLevel::warning);
    log->write(QStringLiteral("crash"), QStringLiteral("bad"), ORVLogLevel::error);
    const QStringList l = lines(file());
    // The four lines are the start line and the three writes from info up; the debug line is left
    // out.
    ASSERT_EQ(l.size(), 4);
    const QString prefix = QStringLiteral("2026-03-01T09:30:00.123Z [app %1] ").arg(::getpid());
    EXPECT_EQ(l[1], prefix + QStringLiteral("outbox: sent"));
    EXPECT_EQ(l[2], prefix + QStringLiteral("WARNING outbox: careful"));
    EXPECT_EQ(l[3], prefix + QStringLiteral("ERROR crash: bad"));
    ASSERT_EQ(capture.messages.size(), 3u);
    EXPECT_EQ(capture.messages[0].type, QtInfoMsg);
    EXPECT_EQ(capture.messages[0].category, QStringLiteral("com.orvoworks.core.app"));
    // The mirror hides the message text unless private values are made visible, while the file
    // line above shows it.
    EXPECT_EQ(capture.messages[0].message, QStringLiteral("outbox: <private>"));
    // A warning reaches Qt as a critical message, just as an error does, so the mirror's type does
    // not tell them apart.
    EXPECT_EQ(capture.messages[1].type, QtCriticalMsg);
    EXPECT_EQ(capture.messages[2].type, QtCriticalMsg);
}

TEST_F(ORVLogTest, MirrorShowsOnlyRedactedTextWhenPrivateValuesAreShown)
{
    MirrorCapture capture;
    stridelog::log::setPrivateValuesVisible(true);
    ORVLogOptions o = options();
    o.subsystem = QStringLiteral("com.orvoworks.test");
    log->open(folder, QStringLiteral("helper"), o);
    capture.messages.clear();
    log->write(QStringLiteral("feedback"), QStringLiteral("from ann@example.com in ") + ORVStorage::homeDirectory() + QStringLiteral("/x"));
    // The setting lives outside this test, so it is switched back before the first ASSERT, which
    // could leave the function early and let it leak into later tests.
    stridelog::log::setPrivateValuesVisible(false);
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].category, QStringLiteral("com.orvoworks.test.helper"));
    // Making private values visible does not turn off redaction: the address and the home folder
    // are still replaced.
    EXPECT_EQ(capture.messages[0].message, QStringLiteral("feedback: from (email) in ~/x"));
}

TEST_F(ORVLogTest, FileLinesAreRedacted)
{
    log->open(folder, QStringLiteral("app"), options());
    log->write(QStringLiteral("error"), QStringLiteral("cannot read ") + ORVStorage::homeDirectory() + QStringLiteral("/notes.txt for bo@example.org"));
    EXPECT_TRUE(lines(file()).last().endsWith(QStringLiteral("error: cannot read ~/notes.txt for (email)")));
}

TEST_F(ORVLogTest, DisabledLogTouchesNoDiskButStillMirrors)
{
    MirrorCapture capture;
    ORVLogOptions o = options();
    o.enabled = false;
    log->open(folder, QStringLiteral("app"), o);
    log->write(QStringLiteral("outbox"), QStringLiteral("x"));
    log->flush();
    EXPECT_FALSE(QFile::exists(folder));
    // The single message is the write itself, so opening a disabled log mirrors no start line.
    EXPECT_EQ(capture.messages.size(), 1u);
}

TEST_F(ORVLogTest, LinesBeforeOpeningOnlyMirror)
{
    log->write(QStringLiteral("outbox"), QStringLiteral("early"));
    log->open(folder, QStringLiteral("app"), options());
    EXPECT_EQ(lines(file()).size(), 1); // only the start line
}

TEST_F(ORVLogTest, FullFileIsRotatedAtOpening)
{
    QDir().mkpath(folder);
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(500, 'x'));
    f.close();
    // The file holds exactly the limit, 500 of 500 bytes, which already counts as full. The old
    // content moves to ".log.1" and the start line goes into a new file.
    log->open(folder, QStringLiteral("app"), options(500));
    EXPECT_EQ(QFile(file(QStringLiteral(".log.1"))).size(), 500);
    EXPECT_EQ(lines(file()).size(), 1);
}

TEST_F(ORVLogTest, AppendThatWouldOverflowRotatesFirstAndKeepsTwoFiles)
{
    // Lines here are 58 bytes plus the message.
    log->open(folder, QStringLiteral("app"), options(400));
    log->flush();
    const int startLine = static_cast<int>(QFile(file()).size());
    ASSERT_GT(startLine, 0);
    // Two-digit numbers keep these lines equally long and let the check below read the number from
    // the last two characters.
    for (int i = 0; i < 40; ++i)
        log->write(QStringLiteral("outbox"), QStringLiteral("line %1").arg(i, 2, 10, QLatin1Char('0')));
    const QStringList current = lines(file());
    const QStringList previous = lines(file(QStringLiteral(".log.1")));
    ASSERT_FALSE(current.isEmpty());
    ASSERT_FALSE(previous.isEmpty());
    EXPECT_TRUE(current.last().endsWith(QStringLiteral("line 39")));
    EXPECT_LE(QFile(file()).size(), 400);
    EXPECT_LE(QFile(file(QStringLiteral(".log.1"))).size(), 400);
    // The previous file ends with the line before the current file's first.
    const int firstCurrent = current.first().right(2).toInt();
    EXPECT_TRUE(previous.last().endsWith(QStringLiteral("line %1").arg(firstCurrent - 1, 2, 10, QLatin1Char('0'))));
    // Forty lines of more than 40 bytes pass 1,600 bytes, far more than two files of 400 can hold,
    // so older files must have been dropped on the way.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST_F(ORVLogTest, OversizedLineIsWrittenWholeAfterRotation)
{
    log->open(folder, QStringLiteral("app"), options(100));
    log->write(QStringLiteral("outbox"), QString(300, QLatin1Char('y')));
    const QStringList l = lines(file());
    // The start line has moved to the rotated file. The long line stands alone in the new one,
    // neither cut nor split, although it is longer than the limit of 100.
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].endsWith(QString(300, QLatin1Char('y'))));
}

TEST(ORVLogTail, StartsAtALineBoundaryWithRotatedLinesFirst)
{
    TempDir temp;
    QByteArray previous, current;
    // Together the two files hold a little over 700,000 bytes, more than the 614,400 asked for.
    // The tail therefore has the whole current file and roughly the last 314,000 bytes of the
    // previous one.
    for (int i = 0; previous.size() < 400'000; ++i)
        previous += "previous line " + QByteArray::number(i) + "\n";
    for (int i = 0; current.size() < 300'000; ++i)
        current += "current line " + QByteArray::number(i) + "\n";
    QFile p(ORVLog::rotatedFileName(temp.path(), QStringLiteral("app")));
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write(previous);
    p.close();
    QFile c(ORVLog::fileName(temp.path(), QStringLiteral("app")));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write(current);
    c.close();
    const auto text = ORVLog::tail(temp.path(), QStringLiteral("app"), 614'400);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->startsWith(QStringLiteral("previous line ")));
    EXPECT_LE(text->toUtf8().size(), 614'400);
    // Moving the start to a line boundary costs less than one line. The longest line here is about
    // 20 bytes, so 40 leaves room.
    EXPECT_GT(text->toUtf8().size(), 614'400 - 40);
    EXPECT_TRUE(text->endsWith(QString::fromUtf8(current.right(30))));
    const QByteArray joined = previous + current;
    // The byte just before the tail's first must be a newline, which proves that the tail starts
    // with a whole line. The text is ASCII, so byte positions match characters.
    EXPECT_EQ(joined.at(joined.size() - text->toUtf8().size() - 1), '\n');
    EXPECT_FALSE(ORVLog::tail(temp.path(), QStringLiteral("other"), 100).has_value());
}

// Prints Qt's log messages the way its default handler prints them to
// standard error, to a descriptor of the test's choosing.
class PrintTo {
public:
    explicit PrintTo(int fd)
    {
        // As in MirrorCapture, the static target is set before the handler goes in and reset after
        // it comes out, so the handler does not meet a stale descriptor.
        target() = fd;
        previous_ = qInstallMessageHandler(&PrintTo::handle);
    }
    ~PrintTo()
    {
        qInstallMessageHandler(previous_);
        target() = -1;
    }

private:
    static int& target()
    {
        static int fd = -1;
        return fd;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // qFormatLogMessage applies Qt's message pattern, which puts the category before the text,
        // as in "com.example.host.app: today: 1 clicks". The capture test relies on that form.
        const QByteArray line = qFormatLogMessage(type, context, message).toUtf8() + '\n';
        if (target() >= 0)
            (void)::write(target(), line.constData(), static_cast<size_t>(line.size()));
    }
    QtMessageHandler previous_ = nullptr;
};

// Adds an open log that captures a descriptor: what a test writes to fd comes back as "stderr"
// lines in the log file. The reading happens on another thread, so tests must poll stderrLines
// before they compare it.
class ORVLogCapture : public ORVLogTest {
protected:
    void SetUp() override
    {
        ORVLogOptions o = options();
        // The host's own bundle identifier: the kit's Qt category is then
        // "com.example.host.app", one the host may log under itself.
        o.subsystem = QStringLiteral("com.example.host");
        log->open(folder, QStringLiteral("app"), o);
        // A spare descriptor stands in for standard error.
        fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(log->captureOutput(fd));
    }
    void TearDown() override
    {
        if (fd >= 0)
            ::close(fd); // closes the pipe, which ends the reader thread
    }
    void put(const QByteArray& bytes) { ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size()); }
    QStringList stderrLines()
    {
        QStringList result;
        for (const QString& line : lines(file())) {
            // The mark is 10 characters long, so the text starts 10 after its position. Lines
            // without it, such as the start line, are left out.
            const qsizetype at = line.indexOf(QStringLiteral("] stderr: "));
            if (at >= 0)
                result << line.mid(at + 10);
        }
        return result;
    }
    int fd = -1;
};

TEST_F(ORVLogCapture, OutputBecomesLinesAndEmptyLinesAreSkipped)
{
    // "second part" has no newline yet and must be held until the next write completes it. The
    // empty line between the two newlines gives no log line.
    put("first\n\nsecond part");
    put(" ends here\n");
    ASSERT_TRUE(stridelog::test::eventually([&] { return stderrLines().size() == 2; }));
    EXPECT_EQ(stderrLines(), (QStringList { QStringLiteral("first"), QStringLiteral("second part ends here") }));
}

TEST_F(ORVLogCapture, UnfinishedLineWaitsUntilItPassesTheBufferLimit)
{
    put(QByteArray(5000, 'a'));
    put("b");
    put(QByteArray(5000, 'c'));
    ASSERT_TRUE(stridelog::test::eventually([&] { return stderrLines().size() == 1; }));
    // The 10,001 bytes hold no newline, yet one line comes out once the buffer limit is passed. It
    // is cut to 2,000 characters, so neither the b nor the c's appear in it.
    EXPECT_EQ(stderrLines()[0], QString(2000, QLatin1Char('a')));
}

// The mirror's lines come back through the captured output; they are in the
// file once. The host's lines under the very same Qt category are its own
// output and stay, beside lines from anyone else.
TEST_F(ORVLogCapture, OwnMirrorLinesAreNotLoggedTwiceButTheHostsAreKept)
{
    const QLoggingCategory hostApp("com.example.host.app");
    {
        // From here Qt's messages, including the log's own mirror, go into the captured
        // descriptor, which makes the loop that the log has to break.
        PrintTo printer(fd);
        log->write(QStringLiteral("outbox"), QStringLiteral("sent"), ORVLog::Level::warning);
        qCInfo(hostApp, "today: 1 clicks");
        log->write(QStringLiteral("outbox"), QStringLiteral("sent"), ORVLog::Level::info);
        // Written last as an end mark: the pipe keeps the order, so once this line is in the log,
        // whatever was printed before it has been handled.
        put("real output\n");
    }
    ASSERT_TRUE(stridelog::test::eventually([&] { return stderrLines().contains(QStringLiteral("real output")); }));
    EXPECT_EQ(stderrLines(), (QStringList { QStringLiteral("com.example.host.app: today: 1 clicks"), QStringLiteral("real output") }));
    // The two writes give two lines. A mirrored copy that slipped through would also contain
    // "outbox: " and raise the count.
    EXPECT_EQ(lines(file()).filter(QStringLiteral("outbox: ")).size(), 2);
}

} // namespace
