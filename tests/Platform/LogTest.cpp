/*
 * Checks the logging categories, the hiding of private values and the limit on repeated lines. The
 * fixture swaps Qt's message handler for one that appends to a list, so a test logs through the
 * usual macros and then reads back type, category and finished text. The handler reaches that list
 * through one global pointer, so a single fixture can capture at a time. The line limit is tested
 * apart from this, with a clock the test moves by hand.
 */
#include "Platform/Log.h"
#include "TestSupport/QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

namespace log = stridelog::log;

struct CapturedMessage {
    QtMsgType type;
    QString category;
    QString text;
};

// Qt's handler is a plain function without a data argument, so the list of the running fixture has
// to be reached through a global.
QList<CapturedMessage>* gCaptured = nullptr;

void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // With no fixture active the pointer is null and the message is dropped.
    if (gCaptured)
        gCaptured->append({type, QString::fromLatin1(context.category), text});
}

// Installs a message handler for the test's lifetime and restores the private
// switch afterwards.
class LogCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is in place before the handler is installed, and TearDown takes the handler out
        // before clearing the pointer, so no message is lost in between.
        gCaptured = &messages;
        previous = qInstallMessageHandler(captureHandler);
        // The switch is shared by the whole process; without this copy one test's choice would
        // carry over into the next.
        wasVisible = log::privateValuesVisible();
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        gCaptured = nullptr;
        log::setPrivateValuesVisible(wasVisible);
    }

    QList<CapturedMessage> messages;
    QtMessageHandler previous = nullptr;
    bool wasVisible = false;
};

TEST_F(LogCapture, PrivateValuesAreRedactedByDefault)
{
    log::setPrivateValuesVisible(false);
    const QString path = QStringLiteral("/home/alice/notes");
    qCInfo(log::store()) << "opened" << log::priv(path) << "rows" << 3;
    // The printf-style macros take plain text, so this path uses `privText`, which returns a
    // string, instead of the streamed `priv`.
    qCWarning(log::store(), "could not remove %s", qUtf8Printable(log::privText(path)));

    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].category, QStringLiteral("com.orvoworks.stridelog.store"));
    // The placeholder stands without quotes, although QDebug would quote a streamed QString.
    EXPECT_EQ(messages[0].text, QStringLiteral("opened <private> rows 3"));
    EXPECT_EQ(messages[1].text, QStringLiteral("could not remove <private>"));
    for (const auto& m : messages)
        EXPECT_FALSE(m.text.contains(QStringLiteral("alice"))) << m.text.toStdString();
}

TEST_F(LogCapture, DebugSwitchShowsPrivateValues)
{
    log::setPrivateValuesVisible(true);
    qCInfo(log::engine()) << "display" << log::priv(QStringLiteral("DELL U2720Q"));
    ASSERT_EQ(messages.size(), 1);
    // Once shown, the streamed value has QDebug's quotes again, while `privText` returns the bare
    // text.
    EXPECT_EQ(messages[0].text, QStringLiteral("display \"DELL U2720Q\""));
    EXPECT_EQ(log::privText(QStringLiteral("x")), QStringLiteral("x"));
}

TEST_F(LogCapture, DebugLevelIsOffAndInfoIsOnByDefault)
{
    qCDebug(log::launch()) << "noise";
    qCInfo(log::launch()) << "launched";
    // One message from two calls shows that the debug line was dropped before it reached the
    // handler.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].type, QtInfoMsg);
}

// Like the system log, which keeps information lines out of a terminal's
// view: the updater's "inert" line is there for whoever asks for it.
TEST_F(LogCapture, UpdatesInformationIsOffAndItsWarningsOnByDefault)
{
    qCInfo(log::updates()) << "updater inert: UPDATER_NOT_INSTALLED";
    qCWarning(log::updates()) << "feed not fetched";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].type, QtWarningMsg);
    EXPECT_FALSE(log::updates().isInfoEnabled());
    EXPECT_TRUE(log::launch().isInfoEnabled());
}

TEST(LogCategories, AllLiveUnderTheAppSubsystem)
{
    const QStringList names{
        QString::fromLatin1(log::launch().categoryName()),
        QString::fromLatin1(log::engine().categoryName()),
        QString::fromLatin1(log::store().categoryName()),
        QString::fromLatin1(log::platform().categoryName()),
        QString::fromLatin1(log::settings().categoryName()),
        QString::fromLatin1(log::updates().categoryName()),
    };
    EXPECT_EQ(names,
        (QStringList{QStringLiteral("com.orvoworks.stridelog.launch"), QStringLiteral("com.orvoworks.stridelog.engine"),
            QStringLiteral("com.orvoworks.stridelog.store"), QStringLiteral("com.orvoworks.stridelog.platform"),
            QStringLiteral("com.orvoworks.stridelog.settings"), QStringLiteral("com.orvoworks.stridelog.updates")}));
}

} // namespace

namespace {

// Ten lines per ten seconds; what is held back is counted and told by the
// next line let through.
TEST(LineBudget, HoldsBackAFloodAndCountsWhatItHeld)
{
    // The budget reads time only through the lambda, so changing this variable moves its clock
    // without any waiting.
    double now = 100;
    stridelog::log::LineBudget budget(10, 10, [&] { return now; });
    // Starting from -1 makes a call that leaves the count unwritten fail the check for 0.
    int64_t heldBack = -1;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(budget.allow(heldBack)) << i;
        EXPECT_EQ(heldBack, 0);
    }
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(budget.allow(heldBack));
    now += 9.9;
    EXPECT_FALSE(budget.allow(heldBack)) << "the window has not ended";
    now += 0.1;
    ASSERT_TRUE(budget.allow(heldBack));
    // The 1000 refusals of the loop and the one at 9.9 seconds make 1001; the next allowed line
    // reports 0, because telling the count resets it.
    EXPECT_EQ(heldBack, 1001);
    ASSERT_TRUE(budget.allow(heldBack));
    EXPECT_EQ(heldBack, 0);
}

} // namespace
