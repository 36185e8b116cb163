// The crash reporter form's texts and controls by case, drawn offscreen.
#include "ORVReportUI/ORVCrashReporterView.h"

#include "ReporterFixture.h"

#include <QCoreApplication>
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QImage>
#include <QVBoxLayout>
#include <QPushButton>

#include <QTest>

#include <gtest/gtest.h>

using namespace orv;
using Kind = ORVCrashReporterModel::Phase::Kind;
using Phase = ORVCrashReporterModel::Phase;

namespace {

// One state of the form and the texts expected for it. The hold is the number of quits while
// starting, and the process applies to the records and the hold alike.
struct TitleCase {
    const char* name;
    int records;
    QString process;
    std::optional<qint64> hold;
    QString title;
    QString subtitleStart;
    QString reportRow;
};

class ORVCrashReporterTitleTest : public ::testing::TestWithParam<TitleCase> { };

TEST_P(ORVCrashReporterTitleTest, TitleFollowsCountProcessAndLoop)
{
    const TitleCase& c = GetParam();
    test::ReporterFixture f(QList<ORVCrashRecoveryOption> {}, false);
    ORVCrashCollection collection;
    // The records run from oldest to newest: with three of them the ages are 180, 120 and 60
    // seconds.
    for (int i = 0; i < c.records; ++i)
        collection.records.append(f.record(QStringLiteral("r%1").arg(i), 60.0 * (c.records - i), c.process));
    if (c.hold)
        collection.hold = qMakePair(c.process, ORVCrashGuardState::Hold { f.clock.now(), {}, {}, *c.hold, {} });
    ORVCrashReporterModel model(collection, f.front.get(), Phase::of(Kind::ready));
    ORVCrashReporterView view(&model, [] { });
    ORVTheme theme;
    theme.brand = ORVBrand(QStringLiteral("Atlas"));
    // The theme arrives after the view is built, so the texts have to pick up the brand name from
    // a later change, not just at construction.
    ORVKitEnvironment::setTheme(&view, theme);
    EXPECT_EQ(view.title(), c.title);
    // Only the start is compared, which leaves the rest of the sentence free to change without
    // touching these cases.
    EXPECT_TRUE(view.subtitle().startsWith(c.subtitleStart)) << view.subtitle().toStdString();
    EXPECT_EQ(view.reportRowTitle(), c.reportRow);
    auto* send = view.findChild<QPushButton*>(QStringLiteral("send"));
    ASSERT_NE(send, nullptr);
    // Without records there is nothing to send, so a hold on its own leaves the button disabled.
    EXPECT_EQ(send->isEnabled(), c.records > 0);
    // The view is never shown here, so isVisible() would be false for each child. isVisibleTo()
    // asks instead whether the section would appear if the view were shown.
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("recovery"))->isVisibleTo(&view), c.hold.has_value());
}

// Two quits of the helper leave the title without a count, though the report row says 2; three
// quits of the app put "3 times" in the title. A hold takes over the title even with a single
// record or none, and with none the report row keeps its singular text.
INSTANTIATE_TEST_SUITE_P(Cases, ORVCrashReporterTitleTest,
    ::testing::Values(TitleCase { "oneOfTheApp", 1, QStringLiteral("app"), std::nullopt, QStringLiteral("Atlas quit unexpectedly"),
                          QStringLiteral("Sending this report"), QStringLiteral("Crash report") },
        TitleCase { "threeOfTheApp", 3, QStringLiteral("app"), std::nullopt, QStringLiteral("Atlas quit unexpectedly 3 times"),
            QStringLiteral("Sending this report"), QStringLiteral("3 crash reports") },
        TitleCase { "twoOfTheHelper", 2, QStringLiteral("helper"), std::nullopt, QStringLiteral("Atlas Helper quit unexpectedly"),
            QStringLiteral("Sending this report"), QStringLiteral("2 crash reports") },
        TitleCase { "loop", 1, QStringLiteral("app"), 4, QStringLiteral("Atlas keeps quitting as it opens"),
            QStringLiteral("It quit 4 times while starting"), QStringLiteral("Crash report") },
        TitleCase { "holdWithoutRecords", 0, QStringLiteral("app"), 2, QStringLiteral("Atlas keeps quitting as it opens"),
            QStringLiteral("It quit 2 times"), QStringLiteral("Crash report") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVCrashReporterViewTest, ReportDetailNamesProcessTimeAndCause)
{
    test::ReporterFixture f(QList<ORVCrashRecoveryOption> {}, false);
    ORVCrashRecord r = f.record(QStringLiteral("r"), 0);
    // Taking the crash's own moment as now puts both on the same day, so the detail shows the time
    // without a date. toUnix() counts in seconds, hence the factor of 1000.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(r.crashTime().toUnix() * 1000)).toLocalTime();
    const QList<ORVProcess> processes = f.front->processes();
    const auto detail = [&](const ORVCrashRecord& record) {
        return ORVCrashReporterView::reportDetail(ORVCrashCollection { { record }, std::nullopt, {} }, processes, QStringLiteral("…"), now);
    };
    // The expected time is made with the machine's own zone and locale, so the test holds wherever
    // it runs. The crash time is passed as both the moment and now, again to get the time alone.
    const QString time = ORVCrashReporterView::momentText(r.crashTime(), r.crashTime(), stridelog::TimeZone::current(),
        stridelog::Locale::current());
    ASSERT_FALSE(time.isEmpty());
    EXPECT_EQ(detail(r), QStringLiteral("Atlas · ") + time + QStringLiteral(" · SIGSEGV"));
    // A signal number without a known name is written out as a number.
    r.signal = 30;
    EXPECT_EQ(detail(r), QStringLiteral("Atlas · ") + time + QStringLiteral(" · signal 30"));
    // The signal is still set to 30 here, so this also shows that an exception name takes
    // precedence over the signal.
    r.exceptionName = QStringLiteral("std::bad_alloc");
    EXPECT_TRUE(detail(r).endsWith(QStringLiteral(" · std::bad_alloc")));
    // With neither an exception nor a signal, the cause goes away together with its separator. A
    // process missing from the list appears under its raw id.
    r.exceptionName.reset();
    r.signal.reset();
    r.process = QStringLiteral("unlisted");
    EXPECT_EQ(detail(r), QStringLiteral("unlisted · ") + time);
    // With no record to describe, the placeholder text passed in comes back unchanged.
    EXPECT_EQ(ORVCrashReporterView::reportDetail(ORVCrashCollection {}, processes, QStringLiteral("gathering"), now), QStringLiteral("gathering"));
    // A crash of yesterday carries its date.
    EXPECT_NE(ORVCrashReporterView::reportDetail(ORVCrashCollection { { f.record(QStringLiteral("y"), 86'400) }, std::nullopt, {} }, processes,
                  QString(), now),
        QStringLiteral("Atlas · ") + time);
}

// A moment given as its distance from the fixed now, in hours, so that 8 + 48 / 60.0 means 8 hours
// and 48 minutes. The divisor is a floating-point number because integer division would drop the
// minutes.
struct MomentCase {
    const char* name;
    const char* locale;
    double hoursBeforeNow;
    const char* expected; // U+202F and U+00A0 written as plain spaces
};

class ORVCrashReporterMomentTest : public ::testing::TestWithParam<MomentCase> { };

// 26 December 2026, 09:12 in Berlin; "now" is 18:00 that day.
TEST_P(ORVCrashReporterMomentTest, TimeAloneTodayElseTheAbbreviatedDateAndTime)
{
    const MomentCase& c = GetParam();
    const stridelog::TimeZone berlin = *stridelog::TimeZone::fromIdentifier(QStringLiteral("Europe/Berlin"));
    // Berlin is one hour ahead of UTC in December, so 17:00 UTC is 18:00 there. Zone, locale and
    // now are all passed in, which makes the result independent of the machine's settings and
    // clock.
    const stridelog::Instant now = *stridelog::Instant::fromIso8601(u"2026-12-26T17:00:00Z");
    // Instants are moved by seconds: 8.8 hours are 31,680 seconds, which leads from 18:00 back to
    // 09:12.
    const stridelog::Instant moment = now - c.hoursBeforeNow * 3600.0;
    QString text = ORVCrashReporterView::momentText(moment, now, berlin, stridelog::Locale(QString::fromLatin1(c.locale)));
    // Locale data may put no-break spaces inside a time, such as before AM. They become plain
    // spaces so that the expected texts can be typed and compared as they look.
    text.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
    EXPECT_EQ(text, QString::fromUtf8(c.expected));
}

// Going back 32 hours and 48 minutes gives the same clock time one day earlier, so each locale is
// checked with and without its date. From 18:00, a distance of 18 hours and 1 minute lands on
// 23:59 the day before, while 17.5 hours land on 00:30 of the same day.
INSTANTIATE_TEST_SUITE_P(Cases, ORVCrashReporterMomentTest,
    ::testing::Values(MomentCase { "englishToday", "en_US", 8 + 48 / 60.0, "9:12 AM" },
        MomentCase { "englishYesterday", "en_US", 32 + 48 / 60.0, "Dec 25, 2026, 9:12 AM" },
        MomentCase { "germanToday", "de_DE", 8 + 48 / 60.0, "09:12" },
        MomentCase { "germanYesterday", "de_DE", 32 + 48 / 60.0, "25. Dez. 2026, 09:12" },
        // The day is the zone's: a minute before Berlin's midnight is the day
        // before; half past midnight there is today, though still the 25th in UTC.
        MomentCase { "englishBeforeBerlinMidnight", "en_US", 18 + 1 / 60.0, "Dec 25, 2026, 11:59 PM" },
        MomentCase { "englishAfterBerlinMidnight", "en_US", 17.5, "12:30 AM" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVCrashReporterViewTest, SendingDisablesInputsAndAFailureOffersTryAgain)
{
    test::ReporterFixture f(QList<ORVCrashRecoveryOption> {}, false);
    ORVCrashReporterModel model(ORVCrashCollection { { f.record(QStringLiteral("r"), 10) }, std::nullopt, {} }, f.front.get(),
        Phase::of(Kind::sending));
    ORVCrashReporterView view(&model, [] { });
    // A widget is normally polished when it is first shown. This view never is, so it is asked for
    // here, before the control sizes are read.
    view.ensurePolished();
    auto* send = view.findChild<QPushButton*>(QStringLiteral("send"));
    auto* dontSend = view.findChild<QPushButton*>(QStringLiteral("dontSend"));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(dontSend->isEnabled());
    // Both at the button row's large control size.
    EXPECT_EQ(dontSend->maximumHeight(), 28);
    EXPECT_EQ(send->maximumHeight(), 28);
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("note"))->isEnabled());
    // Looking at the report changes nothing in it, so this control stays usable while the send is
    // running.
    EXPECT_TRUE(view.findChild<QAbstractButton*>(QStringLiteral("seeWhatsSent"))->isEnabled());
    // The phase changes on the model while the view lives on, and the same button pointers are
    // checked again: the view updates its controls in place. Code that rebuilt them would leave
    // these pointers dangling.
    model.setPhase(Phase::failed(QStringLiteral("The service is down.")));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(send->text(), QStringLiteral("Try Again"));
    auto* failure = view.findChild<ORVNotice*>(QStringLiteral("failure"));
    EXPECT_TRUE(failure->isVisibleTo(&view));
    EXPECT_EQ(failure->noticeText(), QStringLiteral("The service is down."));
    // Offering another try does not override the address check: an invalid address disables the
    // button in the failed phase too.
    model.setEmail(QStringLiteral("ada@lovelace"));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("emailInvalid"))->isVisibleTo(&view));
    // Blank text counts as no address, and so the button comes back.
    model.setEmail(QStringLiteral("   "));
    EXPECT_TRUE(send->isEnabled());
}

} // namespace

namespace {

// A still image (the render scenes) and the window both measure the form
// before it is on screen: after a crash loop that measure must already count
// the recovery rows, or the rows above are squeezed into each other.
TEST(ORVCrashReporterViewTest, TheFormsHeightIsKnownBeforeItIsShown)
{
    // The empty process list offers this option for a hold of any process. It comes on top of the
    // two standing choices, trying again and staying stopped, which makes the three rows counted
    // below.
    const QList<ORVCrashRecoveryOption> options { { QStringLiteral("safe"), QStringLiteral("arrow.clockwise"),
        QStringLiteral("Start without the widgets"), QStringLiteral("Keeps counting while we look into it."), {} } };
    test::ReporterFixture f(options, false);
    ORVCrashCollection collection;
    collection.records.append(f.record(QStringLiteral("r1"), 60));
    collection.hold = qMakePair(QStringLiteral("app"), ORVCrashGuardState::Hold { f.clock.now(), {}, {}, 4, {} });
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    // Without margins the holder is exactly as tall as the view needs to be, so measuring the
    // holder measures the form.
    layout->setContentsMargins(0, 0, 0, 0);
    ORVCrashReporterModel model(collection, f.front.get(), Phase::of(Kind::ready));
    auto* view = new ORVCrashReporterView(&model, [] { });
    layout->addWidget(view);
    ORVKitEnvironment::setTheme(&holder, ORVTheme());
    // Measured before show() and before any event has run, so the view must have its rows and
    // theme in place without help from a first paint or layout pass.
    const int measured = holder.heightForWidth(580);
    // The early measure becomes the real size. Had it come out too small, the rows would be
    // compressed, and the height checks further down would fail.
    holder.setFixedSize(580, measured);
    holder.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(holder.heightForWidth(580), measured) << "the shown form needs what was measured";
    auto* recovery = view->findChild<QWidget*>(QStringLiteral("recovery"));
    ASSERT_NE(recovery, nullptr);
    EXPECT_EQ(recovery->findChildren<ORVRecoveryRow*>().size(), 3);
    // Nothing is squeezed: every row of the card and the note keep their height.
    for (ORVCardRow* row : view->findChildren<ORVCardRow*>())
        EXPECT_GE(row->height(), row->heightForWidth(row->width()));
    // Both positions are mapped into the holder's coordinates, since the two fields may have
    // different parents and their own y values could not be compared.
    auto* note = view->findChild<QWidget*>(QStringLiteral("note"));
    auto* email = view->findChild<QWidget*>(QStringLiteral("email"));
    ASSERT_TRUE(note && email);
    EXPECT_LT(note->mapTo(&holder, QPoint(0, note->height())).y(), email->mapTo(&holder, QPoint(0, 0)).y())
        << "the note ends above the e-mail field";
    // The bottom margin is background: the buttons sit above it.
    const QImage image = holder.grab().toImage();
    // A pixel near the bottom left corner serves as the background colour, so no colour value has
    // to be written down here.
    const QColor ground = image.pixelColor(2, image.height() - 2);
    // Every second pixel of one line, 8 points above the bottom edge, must match the background.
    // The image is measured in device pixels, so the 8 points are multiplied by the pixel ratio;
    // the assertion stops the loop at the first x that differs.
    for (int x = 0; x < image.width(); x += 2)
        ASSERT_EQ(image.pixelColor(x, image.height() - int(8 * image.devicePixelRatio())), ground) << x;
}

} // namespace

namespace {

TEST(ORVCrashReporterViewTest, SpringComesToRestWithoutOvershoot)
{
    // Both ends are exact, so the form starts at its old height and finishes at its new one
    // without a last small jump.
    EXPECT_DOUBLE_EQ(ORVCrashReporterView::springProgress(0), 0);
    EXPECT_DOUBLE_EQ(ORVCrashReporterView::springProgress(1), 1);
    double last = 0;
    // Each step of a hundredth may not fall below the one before nor rise above 1, which rules out
    // both a bounce and an overshoot.
    for (int i = 1; i <= 100; ++i) {
        const double value = ORVCrashReporterView::springProgress(i / 100.0);
        EXPECT_GE(value, last) << i;
        EXPECT_LE(value, 1.0) << i;
        last = value;
    }
    // A response of a quarter second: nearly there after it.
    const double atResponse = ORVCrashReporterView::springProgress(250.0 / ORVCrashReporterView::phaseAnimationMilliseconds);
    EXPECT_GT(atResponse, 0.97);
    // A tenth of the way in, less than half of the change is done, so a curve that jumps at the
    // start fails.
    EXPECT_LT(ORVCrashReporterView::springProgress(0.1), 0.5);
}

// Stepped by hand through the animation's clock, so the case holds however
// slowly the machine draws its frames.
TEST(ORVCrashReporterViewTest, APhaseChangeAnimatesTheHeightAndTheNoticeRisesFromTheBottom)
{
    test::ReporterFixture f(QList<ORVCrashRecoveryOption> {}, false);
    ORVCrashReporterModel model(ORVCrashCollection { { f.record(QStringLiteral("r"), 10) }, std::nullopt, {} }, f.front.get(),
        Phase::of(Kind::ready));
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout hands the view to the holder, which deletes it. The model is declared before the
    // holder and is therefore destroyed after the view that points to it.
    auto* view = new ORVCrashReporterView(&model, [] { });
    layout->addWidget(view);
    ORVKitEnvironment::setTheme(&holder, ORVTheme());
    // As the window host fits its windows: as tall as the content.
    const int width = view->width();
    holder.resize(width, holder.heightForWidth(width));
    holder.show();
    QCoreApplication::processEvents();
    // The height of the form without a notice, against which the later heights are compared.
    const int ready = view->heightForWidth(width);
    ASSERT_EQ(view->height(), ready);
    EXPECT_FALSE(view->isAnimatingPhase());

    model.setPhase(Phase::failed(QStringLiteral("The support service could not be reached.")));
    auto* animation = view->findChild<QVariantAnimation*>(QStringLiteral("phaseAnimation"));
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(view->isAnimatingPhase());
    // Pausing stops the clock from moving the animation, and from here on setCurrentTime() alone
    // does so. Without it, a slow machine could reach the end before the intermediate state is
    // checked.
    animation->pause();
    auto* failure = view->findChild<ORVNotice*>(QStringLiteral("failure"));
    auto* slot = view->findChild<QWidget*>(QStringLiteral("failureSlot"));
    ASSERT_TRUE(failure && slot);
    EXPECT_EQ(failure->noticeText(), QStringLiteral("The support service could not be reached."));

    animation->setCurrentTime(0);
    // One pixel of tolerance leaves room for rounding the animated height to whole pixels.
    EXPECT_NEAR(view->heightForWidth(width), ready, 1) << "the window starts at the form's height";
    animation->setCurrentTime(40);
    // Moving the animation changes geometry, and the layout settles when events are processed, so
    // positions are read after this.
    QCoreApplication::processEvents();
    const int early = view->heightForWidth(width);
    EXPECT_GT(view->failureNoticeProgress(), 0);
    EXPECT_LT(view->failureNoticeProgress(), 1);
    EXPECT_TRUE(failure->isVisibleTo(&holder));
    // y grows downwards, so a larger value means that the notice still lies below its resting
    // place.
    EXPECT_GT(failure->y(), slot->y()) << "still on its way up from the bottom edge";
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(failure->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->isEnabled());
    EXPECT_LT(fade->opacity(), 1);

    // Reaching its full duration ends the animation even from the paused state, so the view must
    // now report that it is at rest.
    animation->setCurrentTime(animation->duration());
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->isAnimatingPhase());
    const int failed = view->heightForWidth(width);
    EXPECT_GT(failed, ready);
    EXPECT_GT(early, ready);
    EXPECT_LT(early, failed) << "a height between the two faces";
    EXPECT_DOUBLE_EQ(view->failureNoticeProgress(), 1);
    EXPECT_EQ(failure->y(), slot->y());
    EXPECT_EQ(slot->height(), failure->height());
    // At rest the opacity effect is switched off, not merely left at full opacity.
    EXPECT_FALSE(fade->isEnabled());

    // Try Again: the notice sinks and fades out, keeping its text meanwhile.
    model.setPhase(Phase::of(Kind::sending));
    ASSERT_TRUE(view->isAnimatingPhase());
    animation->pause();
    animation->setCurrentTime(40);
    QCoreApplication::processEvents();
    EXPECT_TRUE(failure->isVisibleTo(&holder));
    // The sending phase carries no message, so the notice has to keep the old text until it is
    // gone; otherwise it would empty while still visible.
    EXPECT_EQ(failure->noticeText(), QStringLiteral("The support service could not be reached."));
    EXPECT_GT(failure->y(), slot->y());
    animation->setCurrentTime(animation->duration());
    QCoreApplication::processEvents();
    // Once the way out is finished the notice is hidden, and its room is given back to the form.
    EXPECT_FALSE(failure->isVisibleTo(&holder));
    EXPECT_DOUBLE_EQ(view->failureNoticeProgress(), 0);
    EXPECT_NEAR(view->heightForWidth(width), ready, 1) << "back to the form's height";
}

// At the top of its swing the sent badge's circle is drawn past its 86-point
// place, not cut at the place's edge.
TEST(ORVCrashReporterViewTest, TheSentBadgeOvershootIsDrawnWhole)
{
    test::ReporterFixture f(QList<ORVCrashRecoveryOption> {}, false);
    ORVCrashReporterModel model(ORVCrashCollection { { f.record(QStringLiteral("r"), 10) }, std::nullopt, {} }, f.front.get(),
        Phase::of(Kind::ready));
    ORVCrashReporterView view(&model, [] { });
    view.resize(view.width(), view.heightForWidth(view.width()));
    view.show();
    QCoreApplication::processEvents();
    model.setPhase(Phase::sent(ORVReportReceipt { QStringLiteral("R-1"), {}, {}, {} }));
    QCoreApplication::processEvents();
    ASSERT_NE(view.sentView(), nullptr);
    // The animation is looked up by type alone, so this relies on the badge's spring being the
    // first one found in the sent view.
    auto* spring = view.sentView()->findChild<QVariantAnimation*>();
    auto* layer = view.sentView()->findChild<QWidget*>(QStringLiteral("sentBadgeLayer"));
    ASSERT_TRUE(spring && layer);
    spring->pause();
    int peakAt = 0;
    double peak = 0;
    // The peak is searched for in steps of 2 milliseconds instead of being written down, so the
    // test keeps working when the spring is tuned differently.
    for (int ms = 0; ms <= spring->duration(); ms += 2) {
        spring->setCurrentTime(ms);
        if (view.sentView()->badgeProgress() > peak) {
            peak = view.sentView()->badgeProgress();
            peakAt = ms;
        }
    }
    // A picture taken without a clear overshoot would prove nothing. Five percent more makes an
    // 86-point circle about 90 points wide, roughly 2 points past its place on each side, which is
    // enough to reach the pixels checked below.
    ASSERT_GT(peak, 1.05) << "the spring overshoots";
    // The search ended at the last frame, so the spring goes back to its peak before the picture
    // is taken.
    spring->setCurrentTime(peakAt);
    const QImage picture = layer->grab().toImage();
    // The layer reaches 4 points past the place on each side; the circle's
    // middle row, one point outside the place, is tinted; the layer's edge
    // is not.
    const int middle = 4 + 8 + 43;
    // The outermost column serves as the untinted reference colour.
    const QColor outside = picture.pixelColor(0, middle);
    EXPECT_NE(picture.pixelColor(4 - 1, middle), outside) << "left of the place";
    // The place covers the columns 4 to 89, so 3 and 90 are the first ones outside it. Column 93
    // is the last of the layer and must match the reference, or the circle would be touching the
    // layer's edge.
    EXPECT_NE(picture.pixelColor(4 + 86, middle), outside) << "right of the place";
    EXPECT_EQ(picture.pixelColor(4 + 86 + 3, middle), outside);
}

// The desktop's reduced motion does not still the form: a change of phase
// still springs, and the sent badge still springs in.
TEST(ORVCrashReporterViewTest, UnderReducedMotionThePhaseAndTheBadgeStillSpring)
{
    test::ReporterFixture f(QList<ORVCrashRecoveryOption> {}, false);
    ORVCrashReporterModel model(ORVCrashCollection { { f.record(QStringLiteral("r"), 10) }, std::nullopt, {} }, f.front.get(),
        Phase::of(Kind::ready));
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new ORVCrashReporterView(&model, [] { });
    layout->addWidget(view);
    ORVTheme still;
    // Reduced motion is the one setting changed from the default theme, and it is set before the
    // first phase change.
    still.reducesMotion = true;
    ORVKitEnvironment::setTheme(&holder, still);
    const int width = view->width();
    holder.resize(width, holder.heightForWidth(width));
    holder.show();
    QCoreApplication::processEvents();

    model.setPhase(Phase::failed(QStringLiteral("The support service could not be reached.")));
    EXPECT_TRUE(view->isAnimatingPhase());
    // A progress below 1 right after the change shows that the notice did not jump to its resting
    // place.
    EXPECT_LT(view->failureNoticeProgress(), 1);

    // The phase moves on while the failure animation may still be running, so the sent view has to
    // appear without waiting for that to finish.
    model.setPhase(Phase::sent(ORVReportReceipt { QStringLiteral("R-1"), {}, {}, {} }));
    QCoreApplication::processEvents();
    ASSERT_NE(view->sentView(), nullptr);
    ASSERT_TRUE(view->sentView()->isVisible());
    EXPECT_LT(view->sentView()->badgeProgress(), 1) << "the badge springs in";
    EXPECT_NE(view->sentView()->findChild<QVariantAnimation*>(), nullptr);
}

} // namespace

namespace {

// What a screen reader is told about the form, asked through the
// accessibility tree as a reader would ask it.
TEST(ORVCrashReporterViewTest, ScreenReadersHearEveryControlByItsLabel)
{
    test::ReporterFixture f(QList<ORVCrashRecoveryOption> {}, false);
    ORVCrashCollection collection;
    collection.records.append(f.record(QStringLiteral("r1"), 60));
    // The hold brings in the recovery rows, and the record fills the rest of the form, so one view
    // covers all the controls checked here.
    collection.hold = qMakePair(QStringLiteral("app"), ORVCrashGuardState::Hold { f.clock.now(), {}, {}, 3, {} });
    ORVCrashReporterModel model(collection, f.front.get(), Phase::of(Kind::ready));
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    auto* view = new ORVCrashReporterView(&model, [] { });
    layout->addWidget(view);
    ORVTheme theme;
    theme.brand = ORVBrand(QStringLiteral("Atlas"));
    ORVKitEnvironment::setTheme(&holder, theme);
    holder.show();
    QCoreApplication::processEvents();

    const auto name = [](QObject* object) { return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name); };
    auto* logs = view->findChild<QAbstractButton*>(QStringLiteral("includeLogs"));
    ASSERT_NE(logs, nullptr);
    // The whole row is what a reader meets, so the label and the checked state are asked of the
    // switch's parent, not of the switch itself.
    QAccessibleInterface* logsRow = QAccessible::queryAccessibleInterface(logs->parentWidget());
    EXPECT_TRUE(logsRow->text(QAccessible::Name).startsWith(QStringLiteral("Atlas logs, "))) << logsRow->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(logsRow->state().checkable);
    EXPECT_TRUE(logsRow->state().checked);

    auto* autoSend = view->findChild<QAbstractButton*>(QStringLiteral("autoSend"));
    EXPECT_EQ(name(autoSend), QStringLiteral("Send crash reports automatically"));
    // The second line is given as a description, apart from the name, so a reader can announce the
    // control briefly and add the detail after it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(autoSend)->text(QAccessible::Description),
        QStringLiteral("Next time, the report is sent without this window."));
    // Its two texts are its label: a click on the detail line toggles it.
    const QList<QLabel*> autoTexts = autoSend->findChildren<QLabel*>();
    ASSERT_EQ(autoTexts.size(), 2);
    // The starting state is read, not assumed. The first click has to change it and the second has
    // to bring it back, so both labels are shown to pass the click on to the button.
    const bool wasOn = autoSend->isChecked();
    QTest::mouseClick(autoSend, Qt::LeftButton, {}, autoTexts[1]->geometry().center());
    EXPECT_NE(autoSend->isChecked(), wasOn);
    QTest::mouseClick(autoSend, Qt::LeftButton, {}, autoTexts[0]->geometry().center());
    EXPECT_EQ(autoSend->isChecked(), wasOn);
    auto* note = dynamic_cast<ORVTextArea*>(view->findChild<QWidget*>(QStringLiteral("note")));
    ASSERT_NE(note, nullptr);
    // Name and description are asked of the inner editor, which takes the typing, not of the area
    // that wraps it.
    EXPECT_EQ(name(note->editor()), QStringLiteral("What were you doing when it happened?"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(note->editor())->text(QAccessible::Description),
        QStringLiteral("Optional. For example: I had just opened Settings."));
    auto* email = dynamic_cast<ORVTextField*>(view->findChild<QWidget*>(QStringLiteral("email")));
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(name(email->lineEdit()), QStringLiteral("Email, if you'd like an answer (optional)"));

    // The recovery rows: one button each, the choice announced as selected.
    QList<ORVRecoveryRow*> rows;
    // The rows are collected in the order the search finds them, which the checks below rely on:
    // trying again first, staying stopped second.
    for (QWidget* widget : view->findChildren<QWidget*>()) {
        if (auto* row = dynamic_cast<ORVRecoveryRow*>(widget))
            rows.append(row);
    }
    // No options were given to the fixture, so just the two standing choices remain.
    ASSERT_EQ(rows.size(), 2);
    // The detail line in the secondary text colour, the title in the primary.
    const QList<QLabel*> texts = rows[0]->findChildren<QLabel*>();
    ASSERT_EQ(texts.size(), 2);
    // The expected colours are resolved for the scheme the view is using, so the check holds in
    // light and dark alike.
    EXPECT_EQ(texts[1]->palette().color(QPalette::WindowText), theme.colors.textSecondary.resolve(ORVKitEnvironment::scheme(view)));
    EXPECT_EQ(texts[0]->palette().color(QPalette::WindowText), theme.colors.textPrimary.resolve(ORVKitEnvironment::scheme(view)));
    QAccessibleInterface* again = QAccessible::queryAccessibleInterface(rows[0]);
    QAccessibleInterface* stop = QAccessible::queryAccessibleInterface(rows[1]);
    EXPECT_EQ(again->text(QAccessible::Name), QStringLiteral("Start Atlas again, Try again now."));
    EXPECT_EQ(again->role(), QAccessible::Button);
    // The row's name already contains both of its texts. Reporting no children keeps a reader from
    // coming across the two labels a second time.
    EXPECT_EQ(again->childCount(), 0);
    // Trying again is selected before anyone has chosen, in line with the model's initial
    // recovery.
    EXPECT_TRUE(again->state().selected);
    EXPECT_FALSE(stop->state().selected);
    ASSERT_NE(stop->actionInterface(), nullptr);
    // The press goes through the accessibility action, with no mouse event, as assistive software
    // would do it. It must reach the model, and the selected state of both rows must follow.
    stop->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model.recovery(), ORVCrashRecovery::stayStopped());
    EXPECT_TRUE(stop->state().selected);
    EXPECT_FALSE(again->state().selected);

    // Decoration is left out: the badged icon.
    for (QWidget* widget : view->findChildren<QWidget*>()) {
        if (dynamic_cast<ORVBadgedAppIcon*>(widget)) {
            // An invisible state tells readers to pass over the icon, although it is drawn on the
            // screen.
            EXPECT_TRUE(QAccessible::queryAccessibleInterface(widget)->state().invisible);
        }
    }
}

} // namespace
