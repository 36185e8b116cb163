// The crash reporter window on an X display is as tall as its content in
// every state: nothing of the form overlaps or is cut off, every wrapped
// text has the lines it needs, and the window's bottom edge is the form's own
// margin (background pixels), also after a crash loop, whose recovery rows
// make the form the tallest, and after the form turns into the sent view.
#include "ORVCoreKitUI/ORVWindowHost.h"
#include "ORVReportUI/ORVCrashReporterView.h"
#include "ORVReportUI/ORVCrashReporterWindow.h"

#include "ReporterFixture.h"
#include "TestSupport/Eventually.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace orv;
using Kind = ORVCrashReporterModel::Phase::Kind;
using Phase = ORVCrashReporterModel::Phase;

namespace {

struct SizeCase {
    const char* name;
    int records;
    std::optional<qint64> hold;
    int options;
    Phase phase;
    QString email;
};

class ORVReporterWindowSizeLiveTest : public ::testing::TestWithParam<SizeCase> { };

QWidget* openReporter()
{
    return ORVWindowHost::shared().window(QString::fromLatin1(ORVCrashReporterWindow::identifier));
}

// Every visible item of a layout, one below the other, without overlap, each
// no shorter than its content asks for at its width.
void expectStacked(QLayout* layout, const QString& where)
{
    int bottom = -1;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->isEmpty() || item->spacerItem())
            continue;
        const QRect r = item->geometry();
        EXPECT_GT(r.top(), bottom) << where.toStdString() << " item " << i << " overlaps the one above it";
        const int needed = item->hasHeightForWidth() ? item->heightForWidth(r.width()) : item->minimumSize().height();
        EXPECT_GE(r.height(), needed) << where.toStdString() << " item " << i << " is squeezed";
        bottom = r.bottom();
    }
}

TEST_P(ORVReporterWindowSizeLiveTest, WindowFitsItsContent)
{
    const SizeCase& c = GetParam();
    QList<ORVCrashRecoveryOption> options;
    for (int i = 0; i < c.options; ++i)
        options.append({ QStringLiteral("option%1").arg(i), QStringLiteral("arrow.clockwise"),
            QStringLiteral("Start without the widgets %1").arg(i),
            QStringLiteral("Opens with the desktop widgets off, so you can keep counting while we look into it."), {} });
    test::ReporterFixture f(options, false);
    ORVCrashCollection collection;
    for (int i = 0; i < c.records; ++i)
        collection.records.append(f.record(QStringLiteral("r%1").arg(i), 60.0 * (c.records - i)));
    if (c.hold)
        collection.hold = qMakePair(QStringLiteral("app"), ORVCrashGuardState::Hold { f.clock.now(), {}, {}, *c.hold, {} });
    auto* model = new ORVCrashReporterModel(collection, f.front.get(), c.phase);
    model->setEmail(c.email);
    ORVCrashReporterWindow::open(model, [] { });
    QWidget* window = openReporter();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();

    auto* form = window->findChild<QWidget*>(QStringLiteral("form"));
    ASSERT_NE(form, nullptr);
    QWidget* face = form->isVisible() ? form : window->findChild<QWidget*>(QStringLiteral("sentView"));
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(face->isVisible());
    // The face fills the window exactly: no part of it below the window's
    // bottom edge, no empty band under it.
    EXPECT_EQ(face->mapTo(window, QPoint(0, 0)).y(), 0);
    EXPECT_EQ(face->height(), window->height());
    EXPECT_GE(face->height(), face->heightForWidth(face->width()));
    expectStacked(face->layout(), QString::fromLatin1(c.name));
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisible() && label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << c.name << ": \"" << label->text().toStdString() << "\" lacks lines";
        }
    }

    // The form's bottom margin is plain background: the buttons sit above it.
    const QImage image = window->grab().toImage();
    const QColor background = image.pixelColor(2, image.height() - 2);
    const double ratio = image.devicePixelRatio();
    for (int y = image.height() - int(12 * ratio); y < image.height(); ++y) {
        for (int x = 0; x < image.width(); x += 3) {
            ASSERT_EQ(image.pixelColor(x, y), background) << c.name << ": something is drawn at (" << x << ", " << y << ")";
        }
    }
    const QString folder = qEnvironmentVariable("STRIDELOG_TEST_PNG_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(folder + QStringLiteral("/reporter-%1.png").arg(QString::fromLatin1(c.name)));
    }
    std::printf("crash reporter window, %s: %d x %d\n", c.name, window->width(), window->height());

    ORVWindowHost::shared().close(QString::fromLatin1(ORVCrashReporterWindow::identifier));
    ASSERT_TRUE(stridelog::test::eventually([&] { return openReporter() == nullptr; }));
    delete model;
}

ORVReportReceipt fullReceipt()
{
    ORVReportReceipt receipt;
    receipt.id = QStringLiteral("R-2026-4711");
    receipt.issue = ORVReportReceipt::Issue { QStringLiteral("resolved"), QStringLiteral("1.4.3") };
    receipt.update = ORVReportReceipt::Update { QStringLiteral("1.4.3"), 413, QUrl(QStringLiteral("https://example.com/download")) };
    return receipt;
}

INSTANTIATE_TEST_SUITE_P(States, ORVReporterWindowSizeLiveTest,
    ::testing::Values(SizeCase { "form", 1, std::nullopt, 0, Phase::of(Kind::ready), {} },
        SizeCase { "many", 3, std::nullopt, 0, Phase::of(Kind::sending), QStringLiteral("ada@example.com") },
        SizeCase { "hold", 0, 4, 0, Phase::of(Kind::ready), {} },
        SizeCase { "holdWithOptions", 2, 3, 2, Phase::of(Kind::ready), {} },
        SizeCase { "failed", 1, std::nullopt, 0,
            Phase::failed(QStringLiteral("The support service could not be reached. Check the connection and try again.")),
            QStringLiteral("ada@lovelace") },
        SizeCase { "sent", 1, std::nullopt, 0, Phase::sent(fullReceipt()), {} },
        SizeCase { "sentAfterLoop", 1, 4, 0, Phase::sent(ORVReportReceipt { QStringLiteral("R-5"), {}, {}, {} }), {} }),
    [](const auto& info) { return std::string(info.param.name); });

// The window follows its content when it changes under it: the sent view
// after a send is shorter than the form, a failure notice makes it taller.
TEST(ORVReporterWindowSizeLiveTest, WindowFollowsTheFaceAsThePhaseChanges)
{
    test::ReporterFixture f({}, false);
    ORVCrashCollection collection;
    collection.records.append(f.record(QStringLiteral("r1"), 60));
    auto* model = new ORVCrashReporterModel(collection, f.front.get(), Phase::of(Kind::ready));
    ORVCrashReporterWindow::open(model, [] { });
    QWidget* window = openReporter();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const int ready = window->height();
    model->setPhase(Phase::failed(QStringLiteral("The support service could not be reached.")));
    ASSERT_TRUE(stridelog::test::eventually([&] { return bool(window->height() > ready); }));
    auto* form = window->findChild<QWidget*>(QStringLiteral("form"));
    ASSERT_TRUE(stridelog::test::eventually([&] { return form->height() == window->height(); }));
    model->setPhase(Phase::sent(ORVReportReceipt { QStringLiteral("R-1"), {}, {}, {} }));
    ASSERT_TRUE(stridelog::test::eventually([&] { return bool(window->height() < ready); }));
    auto* sent = window->findChild<QWidget*>(QStringLiteral("sentView"));
    ASSERT_NE(sent, nullptr);
    ASSERT_TRUE(stridelog::test::eventually([&] { return sent->height() == window->height(); }));
    ORVWindowHost::shared().close(QString::fromLatin1(ORVCrashReporterWindow::identifier));
    ASSERT_TRUE(stridelog::test::eventually([&] { return openReporter() == nullptr; }));
    delete model;
}

} // namespace
