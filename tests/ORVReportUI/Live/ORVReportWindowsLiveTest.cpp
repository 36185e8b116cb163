// The kit's windows on an X display: the crash reporter opens once per
// identifier, Escape is Don't Send and Return is Send (only while Send is
// enabled), closing applies the recovery choice once; the preview opens
// once, Return closes it and Copy reaches the clipboard.
#include "ORVCoreKitUI/ORVWindowHost.h"
#include "ORVReportUI/ORVCrashReporterView.h"
#include "ORVReportUI/ORVCrashReporterWindow.h"
#include "ORVReportUI/ORVReportPreview.h"

#include "ReporterFixture.h"
#include "TestSupport/Eventually.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orv;
using Kind = ORVCrashReporterModel::Phase::Kind;
using Phase = ORVCrashReporterModel::Phase;
using Answer = test::LoopbackService::Answer;

namespace {

// Looks the window up afresh in the shared host at each call, so the tests use it both ways: a
// pointer shows that the reporter is open, null that the host has let it go.
QWidget* reporterWindow()
{
    return ORVWindowHost::shared().window(QString::fromLatin1(ORVCrashReporterWindow::identifier));
}

// Keys reach the window that holds the keyboard, and the window's shortcuts
// answer only there: its being shown is not yet its being active, which the
// display server grants a moment later (later still on a loaded machine).
bool becomesActive(QWidget* window)
{
    // Polls, since activation arrives through the event loop. A false result means the window was
    // not active within the wait, and the callers stop there, because keys sent later would prove
    // nothing.
    return stridelog::test::eventually([window] { return QApplication::activeWindow() == window; });
}

TEST(ORVReportWindowsLiveTest, EscapeIsDontSendAndClosingAppliesTheChoiceOnce)
{
    test::ReporterFixture f;
    f.store({ f.record(QStringLiteral("r1"), 60) });
    // The hold is set before the model loads and read back at the end, to show that the recovery
    // choice left it in place.
    f.hold(QStringLiteral("helper"), 3);
    auto* model = new ORVCrashReporterModel(f.front.get());
    test::wait(model->load());
    int closed = 0;
    // The callback captures the counter and the model by reference, so both have to outlive the
    // window. Counting the calls is what shows that closing applies the choice once.
    ORVCrashReporterWindow::open(model, [&] {
        ++closed;
        model->applyRecovery();
    });
    QWidget* window = reporterWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->width(), 580);
    EXPECT_GT(window->height(), 300);
    // A second opening only brings it forward (its model stays the caller's).
    ORVCrashReporterModel second(f.front.get());
    // Its callback raises the same counter: a close that ran both callbacks would take it to 2.
    ORVCrashReporterWindow::open(&second, [&] { ++closed; });
    EXPECT_EQ(reporterWindow(), window);
    // Chosen before Escape, because the close callback applies whatever the model holds at that
    // moment.
    model->setRecovery(ORVCrashRecovery::stayStopped());
    window->activateWindow();
    ASSERT_TRUE(becomesActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(stridelog::test::eventually([&] { return closed == 1; }));
    EXPECT_EQ(reporterWindow(), nullptr);
    EXPECT_EQ(f.records().front().status, ORVCrashRecord::Status::dismissed);
    EXPECT_TRUE(f.guard->hold(QStringLiteral("helper")).has_value()) << "kept stopped";
    // Escape dismissed the stored record without any request reaching the service.
    EXPECT_TRUE(f.service->requests().empty());
    // The test owns the model and frees it only once the window is gone, as the close callback
    // still uses it.
    delete model;
}

TEST(ORVReportWindowsLiveTest, ReturnSendsOnlyWhileSendIsEnabled)
{
    test::ReporterFixture f;
    // The answer has to be in place before Return is pressed; its id comes back as the receipt's
    // id and later as the reference to copy.
    f.service->on("POST", "/v1/reports", Answer::json(201, R"({"id":"R-42"})"));
    f.store({ f.record(QStringLiteral("r1"), 60) });
    auto* model = new ORVCrashReporterModel(f.front.get());
    test::wait(model->load());
    bool closed = false;
    ORVCrashReporterWindow::open(model, [&] { closed = true; });
    QWidget* window = reporterWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(becomesActive(window));
    auto* email = window->findChild<ORVTextField*>(QStringLiteral("email"));
    email->lineEdit()->setFocus();
    QTest::keyClicks(email->lineEdit(), QStringLiteral("ada@lovelace"));
    // The key goes to the field being edited, so Return has to work from inside the form and not
    // just from the button.
    QTest::keyClick(email->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(model->phase().kind, Kind::ready) << "an invalid address keeps Send off";
    QTest::keyClicks(email->lineEdit(), QStringLiteral(".org"));
    QTest::keyClick(email->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(stridelog::test::eventually([&] { return model->phase().kind == Kind::sent; }));
    EXPECT_EQ(model->phase().receipt->id, QStringLiteral("R-42"));
    // Exactly one request also proves that the first Return, with the unfinished address, sent
    // nothing.
    ASSERT_EQ(f.service->requests().size(), 1u);
    EXPECT_TRUE(f.service->requests().front().body.contains("ada@lovelace.org"));
    // The sent view's Done is the default button now.
    ASSERT_TRUE(stridelog::test::eventually([&] { return bool(window->findChild<QPushButton*>(QStringLiteral("closeReporter")) != nullptr); }));
    // Copy takes the selected reference, and nothing while nothing is
    // selected: what the clipboard held stays.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    // Waits until the clipboard reads back the marker, so the check after Ctrl+C compares against
    // a known text.
    ASSERT_TRUE(stridelog::test::eventually([&] { return QApplication::clipboard()->text() == QStringLiteral("kept"); }));
    // The sent view may leave no widget with the focus; the key then goes to the window itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_C, Qt::ControlModifier);
    // Gives a mistaken copy the chance to land before the clipboard is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
    auto* reference = window->findChild<QLabel*>(QStringLiteral("reference"));
    ASSERT_NE(reference, nullptr);
    // Four characters from 0 cover the whole of "R-42", so the copied text must equal the full id.
    reference->setSelection(0, 4);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(stridelog::test::eventually([&] { return QApplication::clipboard()->text() == QStringLiteral("R-42"); }));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Return);
    ASSERT_TRUE(stridelog::test::eventually([&] { return bool(closed); }));
    EXPECT_EQ(reporterWindow(), nullptr);
    delete model;
}

// The two reports differ only in their message, which tells whose content a window shows.
TEST(ORVReportWindowsLiveTest, PreviewOpensOnceReturnClosesItAndCopyReachesTheClipboard)
{
    ORVReport first;
    first.message = QStringLiteral("first report");
    ORVReport second;
    second.message = QStringLiteral("second report");
    ORVReportPreview::present(first);
    QWidget* window = ORVWindowHost::shared().window(QStringLiteral("orv.preview"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->size(), QSize(860, 560));
    ORVReportPreview::present(second);
    EXPECT_EQ(ORVWindowHost::shared().window(QStringLiteral("orv.preview")), window);
    ASSERT_TRUE(becomesActive(window));
    // Emptied first, so the text found afterwards can only come from this copy.
    QApplication::clipboard()->clear();
    // Sent to the button and not to a text pane, so the copy works without a selection. Finding
    // the first message also shows that the second call left the open window's content alone.
    QTest::keyClick(window->findChild<QPushButton*>(QStringLiteral("done")), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(stridelog::test::eventually([&] { return bool(QApplication::clipboard()->text().contains(QStringLiteral("first report"))); }));
    QTest::keyClick(window->findChild<QPushButton*>(QStringLiteral("done")), Qt::Key_Return);
    ASSERT_TRUE(stridelog::test::eventually([&] { return ORVWindowHost::shared().window(QStringLiteral("orv.preview")) == nullptr; }));
    // With the first window closed, the same call opens a new one, now filled from the second
    // report.
    ORVReportPreview::present(second);
    QWidget* again = ORVWindowHost::shared().window(QStringLiteral("orv.preview"));
    ASSERT_NE(again, nullptr);
    auto* summary = again->findChild<ORVMonospacedText*>(QStringLiteral("pane:#summary"));
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->text().contains(QStringLiteral("second report")));
    // The host is shared by the whole process, so a preview left open would still be found under
    // this identifier by later tests.
    ORVWindowHost::shared().close(QStringLiteral("orv.preview"));
}

} // namespace
