/*
 * Drives the survey, message, update-gate and privacy widgets with real Qt events and compares
 * what they show, store and report. Tests on the fixture queue answers at a loopback service, let
 * a component fetch them, then look at the widgets built from the result; plain tests hand a
 * parsed message or a null component straight to a widget. Telemetry is recorded as text and
 * opened addresses are collected, so reports can be compared as strings. Animations are held and
 * set to chosen times, so positions midway do not depend on real time. Process-wide settings such
 * as the URL opener, the privacy seams, the umask and the file size limit are put back after use.
 */
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Messages/ORVMessages.h"
#include "ORVCoreKit/Privacy/ORVPrivacy.h"
#include "ORVCoreKit/RemoteConfig/ORVRemoteConfig.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKitUI/ORVComponents.h"
#include "ORVCoreKitUI/ORVKitEnvironment.h"
#include "ORVCoreKitUI/ORVMarkdownText.h"
#include "ORVCoreKitUI/ORVComponents.h"
#include "ORVCoreKitUI/ORVWindowHost.h"
#include "ORVFeedbackUI/ORVMessageViews.h"
#include "ORVFeedbackUI/ORVPrivacySettingsView.h"

#include "KitTestSupport.h"
#include "LoopbackService.h"
#include "MotionSupport.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/LayoutSearch.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSlider>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace orv;
using orv::test::LoopbackService;
using Answer = LoopbackService::Answer;
using stridelog::Instant;
using orv::test::heldClock;
using orv::test::shownOpacity;
using stridelog::test::boxHolding;
using stridelog::test::eventually;
using stridelog::test::TempDir;

namespace {

// The instant the fixture's fake clock is created with, so contexts made by the fixture start from
// the same time on each run.
const Instant kNow = Instant::fromUnix(1709812800); // 2024-03-07T12:00:00Z

// A telemetry component that keeps tracked events and ignores sessions, hangs, crashes and spans.
// Tests search or count its list, and clear it when only later events matter.
struct Recording : ORVTelemetryComponent {
    void start() override { }
    void countSession() override { }
    void countHang() override { }
    void countCrash(Instant) override { }
    // Flattens an event into one line, the name followed by key=value pairs in the container's
    // iteration order, for example "orv_message_action action=primary message=news". The values
    // must be strings: std::get throws std::bad_variant_access for another alternative.
    void track(const QString& event, const ORVEventProperties& properties) override
    {
        QStringList parts { event };
        for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
            parts << it.key() + QLatin1Char('=') + std::get<QString>(it.value());
        // An event without properties is stored as its bare name, with no trailing blank.
        events << parts.join(QLatin1Char(' '));
    }
    void recordSpan(const QString&, double) override { }
    void discardUsage() override { }
    QStringList events;
};

// Opened addresses, by the kit's https-with-host rule.
struct Opened {
    // The installed opener holds this object's address, so the destructor has to replace it before
    // the list goes away. The setting is global: two of these alive at once would not both receive
    // addresses.
    Opened() { ORVCoreKitUI::setURLOpener([this](const QUrl& url) { urls << url; }); }
    ~Opened() { ORVCoreKitUI::setURLOpener({}); }
    QList<QUrl> urls;
};

// Builds a survey message with id "s1" around a JSON array of questions. The two closing braces
// end the survey object and the message, so the argument must be the array alone; malformed text
// makes the parser throw.
ORVMessage surveyMessage(const char* questions)
{
    return ORVMessage::fromJSON(nlohmann::json::parse(std::string(R"({"id":"s1","kind":"survey","style":"sheet","priority":1,"title":"Q","body":"","targeting":{},"survey":{"questions":)") + questions + "}}"));
}

// Holds what the kit's components need to run in a test: a temporary root, a fake clock, a
// loopback service, recorded telemetry and the context made from them. A test calls makeContext
// first and then creates just the components it needs.
class KitFixture : public ::testing::Test {
protected:
    // A process-wide switch, turned on before a context gets the loopback service's address and
    // turned off again in TearDown so later tests start with the strict rule.
    void SetUp() override { ORVTransport::setAllowsLoopbackHTTPForTesting(true); }
    // Drops the components while the context they were created from still exists; the context
    // itself goes with the fixture's members. Resetting a component that a test did not create
    // does nothing.
    void TearDown() override
    {
        messages.reset();
        config.reset();
        privacy.reset();
        ORVTransport::setAllowsLoopbackHTTPForTesting(false);
    }
    // Creates the context for app version 2.0 with the given build, the number the gate test
    // compares minimums with. Call it before creating components: a second call destroys the
    // former context, and components made from that one would be left behind.
    ORVCoreContext& makeContext(const QString& build = QStringLiteral("120"))
    {
        ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
        c.channel = ORVChannel::beta;
        ORVBundle bundle;
        bundle.shortVersion = QStringLiteral("2.0");
        bundle.build = build;
        context = orv::test::makeContext(c, root, clock.clock(), service.baseURL(), bundle);
        // Set before the context is handed to a test, so components created from it already find
        // the recording telemetry.
        context->setTelemetry(telemetry);
        return *context;
    }

    // The order of these members matters. The root path is computed from the temporary directory
    // above it, and since members are destroyed in reverse, the components go before the context,
    // and the context before the service, clock and directory.
    TempDir temp;
    QString root = temp.file(QStringLiteral("root"));
    orv::test::FakeClock clock { kNow };
    LoopbackService service;
    std::shared_ptr<Recording> telemetry = std::make_shared<Recording>();
    std::unique_ptr<ORVCoreContext> context;
    std::unique_ptr<ORVMessages> messages;
    std::unique_ptr<ORVRemoteConfig> config;
    std::unique_ptr<ORVPrivacy> privacy;
};

} // namespace

// MARK: - Survey

// The survey's own dismiss button carries the message's dismiss title when it
// has one, else Not Now; after accepted answers the thanks stand alone with
// the sent mark and Done.
TEST(SurveyView, DismissButtonTakesTheMessagesTitleAndTheThanksReplaceTheQuestions)
{
    // Lists the texts of the push buttons on view. Events run first so that a change just made has
    // taken effect, and isVisibleTo leaves out hidden children, which findChildren would also
    // return.
    const auto buttonTexts = [](QWidget& view) {
        QStringList texts;
        QCoreApplication::processEvents();
        for (QPushButton* b : view.findChildren<QPushButton*>())
            if (b->isVisibleTo(&view))
                texts << b->text();
        return texts;
    };
    // Accepts whatever is submitted: the coroutine finishes without throwing, which is how a
    // submission succeeds.
    ORVSurveyView::Submit accept = [](ORVMessage, ORVSurveyAnswers) -> QCoro::Task<> { co_return; };
    {
        ORVMessage message = surveyMessage(R"([{"id":"c","type":"text","prompt":"Anything else?","required":false}])");
        ORVSurveyView view(message, {}, [](const QString&) {}, accept);
        view.show();
        EXPECT_TRUE(buttonTexts(view).contains(ORVKitEnvironment::strings(&view).string(ORVStringKey::notNow, ORVKitEnvironment::theme(&view).brand)));
        // Both buttons of the row at the large control size, 28 high.
        for (QPushButton* b : view.findChildren<QPushButton*>()) {
            if (b->isVisibleTo(&view)) {
                EXPECT_EQ(b->height(), 28) << b->text().toStdString();
            }
        }
    }
    ORVMessage message = surveyMessage(R"([{"id":"c","type":"text","prompt":"Anything else?","required":false}])");
    message.dismissTitle = QStringLiteral("Maybe Later");
    ORVSurveyView view(message, {}, [](const QString&) {}, accept);
    view.show();
    EXPECT_TRUE(buttonTexts(view).contains(QStringLiteral("Maybe Later"))) << buttonTexts(view).join(u'|').toStdString();
    // The only question is optional, so the survey can be submitted without an answer. The
    // submission is a coroutine, hence the wait for isSent instead of a check right after the
    // call.
    view.submit();
    ASSERT_TRUE(eventually([&] { return view.isSent(); }));
    QCoreApplication::processEvents();
    QWidget* thanks = nullptr;
    // More than one widget may carry this object name, so the one still visible in the view is
    // taken.
    for (QWidget* w : view.findChildren<QWidget*>(QStringLiteral("surveyThanks")))
        if (w->isVisibleTo(&view))
            thanks = w;
    ASSERT_NE(thanks, nullptr);
    // Compares the whole list and not just one entry: a Maybe Later or Submit button left on view
    // beside Done would fail here.
    EXPECT_EQ(buttonTexts(view), QStringList { ORVKitEnvironment::strings(&view).string(ORVStringKey::done, ORVKitEnvironment::theme(&view).brand) });
}

// Leaving the survey reports "primary" whichever button ends it, once.
TEST(SurveyView, LeavingByAnyButtonIsPrimary)
{
    const ORVMessage message = surveyMessage(R"([{"id":"n","type":"nps","prompt":"Recommend?","required":true}])");
    QStringList done;
    int submitted = 0;
    // The submit function reads this flag by reference, so one function first refuses and later
    // accepts. The attempt is counted before the throw, which is why one refusal and one success
    // add up to 2.
    bool fail = true;
    ORVSurveyView::Submit submit = [&](ORVMessage, ORVSurveyAnswers) -> QCoro::Task<> {
        ++submitted;
        if (fail)
            throw ORVTransportError::notAllowed();
        co_return;
    };
    {
        // A required question without an answer blocks submitting but not leaving. Two calls to
        // leave still report a single "primary".
        ORVSurveyView view(message, {}, [&](const QString& action) { done << action; }, submit);
        EXPECT_FALSE(view.canSubmit());
        view.leave();
        view.leave(); // once only
    }
    EXPECT_EQ(done, QStringList { QStringLiteral("primary") });
    done.clear();
    ORVSurveyView view(message, {}, [&](const QString& action) { done << action; }, submit);
    view.setAnswer(QStringLiteral("n"), ORVJSONValue::number(9));
    ASSERT_TRUE(view.canSubmit());
    view.submit();
    // A refused submission ends the sending state without reaching the sent state. The survey
    // stays open with the error's own description, so the same answers can be submitted again.
    ASSERT_TRUE(eventually([&] { return !view.isSending(); }));
    EXPECT_EQ(view.error(), ORVTransportError::notAllowed().description());
    EXPECT_FALSE(view.isSent());
    fail = false;
    view.submit();
    ASSERT_TRUE(eventually([&] { return view.isSent(); }));
    // A successful retry clears the message left by the refusal.
    EXPECT_FALSE(view.error().has_value());
    // Leaving after the thanks reports the same "primary" as leaving an unanswered survey, and
    // sending the answers has not reported anything by itself.
    view.leave();
    EXPECT_EQ(done, QStringList { QStringLiteral("primary") });
    EXPECT_EQ(submitted, 2);
}

// A slider's bounds, its grid and the value as written.
TEST(SurveyLimits, SliderBoundsGridAndValueText)
{
    // Returns a copy of the first question, so it stays valid after the temporary message it was
    // read from is gone.
    const auto question = [](const char* json) { return surveyMessage(json).survey->questions.first(); };
    // Four cases: no bounds give 0 to 100 in steps of 1; a span of 1000000 with step 1 is
    // coarsened to 1000, which leaves 1000 steps; a maximum of 2 below the minimum of 5 becomes 5
    // + 1 = 6; a step of 0.25 that fits its span is kept.
    const struct {
        const char* json;
        double min, max, step;
    } bounds[] = {
        { R"([{"id":"s","type":"slider","prompt":"?","required":false}])", 0, 100, 1 },
        { R"([{"id":"s","type":"slider","prompt":"?","required":false,"min":0,"max":1000000,"step":1}])", 0, 1000000, 1000 },
        { R"([{"id":"s","type":"slider","prompt":"?","required":false,"min":5,"max":2}])", 5, 6, 1 },
        { R"([{"id":"s","type":"slider","prompt":"?","required":false,"min":0,"max":1,"step":0.25}])", 0, 1, 0.25 },
    };
    for (const auto& c : bounds) {
        const ORVSurveyLimits::Slider s = ORVSurveyLimits::slider(question(c.json));
        EXPECT_DOUBLE_EQ(s.min, c.min) << c.json;
        EXPECT_DOUBLE_EQ(s.max, c.max) << c.json;
        EXPECT_DOUBLE_EQ(s.step, c.step) << c.json;
    }
    // Values snap to the nearest grid point. 0.125 / 0.25 is 0.5, which rounds up to one step,
    // 0.25; 0.6 / 0.25 is 2.4, which rounds to two steps, 0.5.
    const ORVSurveyLimits::Slider quarters { 0, 1, 0.25 };
    EXPECT_DOUBLE_EQ(ORVSurveyLimits::sliderValue(quarters, 0.125), 0.25) << "halves away from zero";
    EXPECT_DOUBLE_EQ(ORVSurveyLimits::sliderValue(quarters, 0.6), 0.5);

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The text has at most two decimals here (0.125 becomes 0.13), none for a whole number, and no
    // thousands separators (1234567). The locale decides the decimal mark, as in 2,5 for German,
    // and a unit follows after a blank.
    const struct {
        double value;
        std::optional<QString> unit;
        QLocale locale;
        const char* text;
    } texts[] = {
        { 2.5, QStringLiteral("km"), english, "2.5 km" },
        { 3, QStringLiteral("km"), english, "3 km" },
        { 1234567, std::nullopt, english, "1234567" },
        { 0.125, std::nullopt, english, "0.13" },
        { 2.5, std::nullopt, german, "2,5" },
        { -4, std::nullopt, german, "-4" },
    };
    for (const auto& c : texts)
        EXPECT_EQ(ORVSurveyLimits::number(c.value, c.unit, c.locale), QString::fromUtf8(c.text)) << c.value;
}

namespace {

// Finds a question's input by its object name, "surveyInput:" plus the question id, and by its
// type. A control of another kind gives null, so a test that asks for a slider or a text area also
// checks which control was chosen.
template <typename W>
W* surveyInput(QWidget& view, const char* question)
{
    return view.findChild<W*>(QStringLiteral("surveyInput:") + QString::fromLatin1(question));
}

// The first visible label with exactly this text, or null. Hidden labels are skipped, so a null
// result can also mean that the text is no longer on view.
QLabel* surveyLabel(QWidget& root, const QString& text)
{
    for (QLabel* l : root.findChildren<QLabel*>())
        if (l->text() == text && l->isVisibleTo(&root))
            return l;
    return nullptr;
}

} // namespace

// A required slider and a required text: the keyboard answers the slider,
// each typed letter answers the text, and Submit follows at once.
TEST(SurveyView, TheKeyboardAnswersASliderAndTypingAText)
{
    // The slider has no step, so it moves in ones and its position equals its answer: it rests at
    // 5, the middle of 0 to 10, and one press of Right gives 6. The third question only checks
    // which control a single-line text gets.
    const ORVMessage message = surveyMessage(R"([
        {"id":"s","type":"slider","prompt":"Hours?","required":true,"min":0,"max":10,"unit":"h"},
        {"id":"t","type":"text","prompt":"Why?","required":true},
        {"id":"u","type":"text","prompt":"Name?","required":false,"multiline":false}])");
    QWidget window;
    auto* v = new QVBoxLayout(&window);
    auto* view = new ORVSurveyView(message, {}, [](const QString&) {});
    v->addWidget(view);
    window.resize(480, 600);
    window.show();
    QCoreApplication::processEvents();

    auto* slider = surveyInput<QSlider>(*view, "s");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 5) << "the thumb rests at the midpoint";
    EXPECT_FALSE(view->answers().contains(QStringLiteral("s"))) << "nothing stored until moved";
    EXPECT_NE(surveyLabel(*view, QString(QChar(0x2013))), nullptr) << "an en dash for no answer";
    EXPECT_NE(surveyLabel(*view, QStringLiteral("0 h")), nullptr) << "the lower bound under the slider";
    EXPECT_NE(surveyLabel(*view, QStringLiteral("10 h")), nullptr) << "the upper bound under the slider";

    // The focus is given explicitly so that the later check means something: storing an answer
    // must not rebuild the slider, or the next key press would go elsewhere.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(view->answers().value(QStringLiteral("s")).doubleValue(), std::optional<double>(6));
    EXPECT_NE(surveyLabel(*view, QStringLiteral("6 h")), nullptr);
    EXPECT_FALSE(view->canSubmit()) << "the text is still unanswered";
    EXPECT_EQ(QApplication::focusWidget(), slider) << "the slider keeps the focus";

    auto* area = surveyInput<ORVTextArea>(*view, "t");
    ASSERT_NE(area, nullptr) << "a text question is a text area unless multiline is false";
    EXPECT_EQ(area->height(), 70);
    ASSERT_NE(surveyInput<ORVTextField>(*view, "u"), nullptr);
    area->editor()->setFocus();
    // Blanks alone do not count as an answer, and the field is emptied after them. The answer to
    // the letters typed next is therefore "ok" without leading blanks.
    QTest::keyClicks(area->editor(), QStringLiteral("   "));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->answers().contains(QStringLiteral("t")));
    EXPECT_TRUE(area->text().isEmpty()) << "only blanks: the field shows no answer";
    QTest::keyClicks(area->editor(), QStringLiteral("ok"));
    EXPECT_EQ(view->answers().value(QStringLiteral("t")).stringValue(), std::optional<QString>(QStringLiteral("ok")));
    ASSERT_NE(view->submitButton(), nullptr);
    // Both required questions now have answers; the optional name is still empty and does not hold
    // Submit back.
    EXPECT_TRUE(view->submitButton()->isEnabled()) << "enabled while the user is still in the field";
    EXPECT_EQ(QApplication::focusWidget(), area->editor());
}

// A typed answer is cut to its first maxLength characters as a person
// counts them: three emoji fit a limit of 3, and no cut leaves half a pair.
TEST(SurveyView, TypedAnswersAreCutByCharacters)
{
    // The same limit on a text area and on a single-line field, because the two are different
    // controls and each has to cut what is entered.
    const ORVMessage message = surveyMessage(R"([
        {"id":"t","type":"text","prompt":"Why?","required":true,"max_length":3},
        {"id":"u","type":"text","prompt":"Name?","required":false,"multiline":false,"max_length":3}])");
    QWidget window;
    auto* v = new QVBoxLayout(&window);
    auto* view = new ORVSurveyView(message, {}, [](const QString&) {});
    v->addWidget(view);
    window.resize(480, 600);
    window.show();
    QCoreApplication::processEvents();
    // Each of these characters takes two UTF-16 units, so the four make a QString of size 8 and
    // the three one of size 6. Cutting at size 3 would keep one character and half of the next.
    const QString four = QString::fromUtf16(u"\U0001F600\U0001F601\U0001F602\U0001F603");
    const QString three = QString::fromUtf16(u"\U0001F600\U0001F601\U0001F602");
    auto* area = surveyInput<ORVTextArea>(*view, "t");
    ASSERT_NE(area, nullptr);
    area->editor()->setPlainText(four);
    EXPECT_EQ(view->answers().value(QStringLiteral("t")).stringValue(), std::optional<QString>(three));
    auto* field = surveyInput<ORVTextField>(*view, "u");
    ASSERT_NE(field, nullptr);
    field->lineEdit()->setFocus();
    field->lineEdit()->insert(four); // as a paste would
    EXPECT_EQ(view->answers().value(QStringLiteral("u")).stringValue(), std::optional<QString>(three));
}

// Without the kit's messages component Submit does nothing at all.
TEST(SurveyView, WithoutMessagesSubmitChangesNothing)
{
    const ORVMessage message = surveyMessage(R"([{"id":"n","type":"nps","prompt":"Recommend?","required":true}])");
    ORVSurveyView view(message, {}, [](const QString&) {});
    view.setAnswer(QStringLiteral("n"), ORVJSONValue::number(9));
    // Submitting is allowed as far as the answers go, so what keeps the view unchanged below is
    // that it has nothing to submit to and not an unanswered question.
    ASSERT_TRUE(view.canSubmit());
    view.submit();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.isSending());
    EXPECT_FALSE(view.isSent());
    EXPECT_FALSE(view.error().has_value());
}

// The chosen number cell is drawn on the accent, the others on a faint fill;
// stars stand 6 apart in the warning colour; questions 16 apart.
TEST(SurveyView, CellsStarsAndColumnAsDrawn)
{
    const ORVMessage message = surveyMessage(R"([
        {"id":"n","type":"nps","prompt":"Recommend?","required":true},
        {"id":"r","type":"rating","prompt":"Stars?","required":false}])");
    QWidget window;
    auto* v = new QVBoxLayout(&window);
    ORVSurveyAnswers answers;
    // The answer is given when the view is built, so cell 7 is already chosen at the first drawing
    // and no click is needed.
    answers.insert(QStringLiteral("n"), ORVJSONValue::number(7));
    auto* view = new ORVSurveyView(message, answers, [](const QString&) {});
    v->addWidget(view);
    v->addStretch(1);
    window.resize(480, 500);
    window.show();
    QCoreApplication::processEvents();
    const ORVTheme t = ORVKitEnvironment::theme(view);
    const ORVColorScheme scheme = ORVKitEnvironment::scheme(view);

    // The buttons are told apart by position: those above the "Stars?" label are cells of the
    // first question, those below it are stars.
    QList<QAbstractButton*> cells;
    QList<QAbstractButton*> stars;
    for (QAbstractButton* b : view->findChildren<QAbstractButton*>()) {
        // Push buttons such as Not Now belong to the button row and not to a question, so they are
        // left out along with Submit.
        if (!b->isVisibleTo(view) || b == view->submitButton() || qobject_cast<QPushButton*>(b))
            continue;
        (b->mapTo(view, QPoint()).y() < surveyLabel(*view, QStringLiteral("Stars?"))->mapTo(view, QPoint()).y() ? cells : stars) << b;
    }
    // A recommendation question runs from 0 to 10, which makes 11 cells and puts the cell for 7 at
    // index 7. A rating without a scale has 5 stars.
    ASSERT_EQ(cells.size(), 11);
    ASSERT_EQ(stars.size(), 5);
    for (QAbstractButton* cell : cells)
        EXPECT_GE(cell->height(), 28);
    // Samples the cell as it is painted: the middle column, three pixels below the top edge.
    const auto centre = [](QAbstractButton* b) {
        const QImage image = b->grab().toImage();
        // A point of the fill away from the digits.
        return image.pixelColor(image.width() / 2, 3);
    };
    // The theme's colour depends on the colour scheme, so it is resolved for the scheme in force
    // at the view. Comparing rgb() leaves the alpha channel out.
    const QColor accent = t.colors.accent.resolve(scheme);
    EXPECT_EQ(centre(cells[7]).rgb(), accent.rgb()) << "the chosen cell";
    EXPECT_NE(centre(cells[6]).rgb(), accent.rgb());
    // QRect::right() is the last pixel inside, x + width - 1, so one more has to be taken off to
    // get the free pixels between two stars.
    EXPECT_EQ(stars[1]->x() - stars[0]->geometry().right() - 1, 6);

    // A prompt's parent widget is its question's card. The distance runs from the lower edge of
    // the first card to the top of the second, both measured in the view since they need not share
    // a parent.
    QWidget* first = surveyLabel(*view, QStringLiteral("Recommend?"))->parentWidget();
    QWidget* second = surveyLabel(*view, QStringLiteral("Stars?"))->parentWidget();
    EXPECT_EQ(second->mapTo(view, QPoint()).y() - (first->mapTo(view, QPoint()).y() + first->height()), 16);
}

// The bounds' labels under a scale and a slider keep the default 8 on both
// sides of the flexible space between them: squeezed to the row's least
// width, long labels stay 16 apart instead of running into each other.
TEST(SurveyView, TheBoundLabelsKeepBothSpacingsBetweenThem)
{
    const ORVMessage message = surveyMessage(R"([
        {"id":"n","type":"nps","prompt":"Recommend?","required":true,
         "minLabel":"Not at all likely to recommend","maxLabel":"Extremely likely to recommend"},
        {"id":"s","type":"slider","prompt":"How much?","required":false,"min":0,"max":10,
         "minLabel":"Hardly anything at all","maxLabel":"Everything I could ever want"}])");
    QWidget window;
    auto* v = new QVBoxLayout(&window);
    auto* view = new ORVSurveyView(message, {}, [](const QString&) {});
    v->addWidget(view);
    window.resize(480, 700);
    window.show();
    QCoreApplication::processEvents();
    // One pair of labels from the scale and one from the slider. Index i is used for both lists,
    // and the comparison of the rows below confirms that the two labels really belong together.
    const QList<QLabel*> lows = view->findChildren<QLabel*>(QStringLiteral("surveyLowLabel"));
    const QList<QLabel*> highs = view->findChildren<QLabel*>(QStringLiteral("surveyHighLabel"));
    ASSERT_EQ(lows.size(), 2);
    ASSERT_EQ(highs.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QBoxLayout* row = boxHolding(view->layout(), lows[i]);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row, boxHolding(view->layout(), highs[i]));
        // At the least width the flexible space shrinks to nothing and just the two spacings
        // remain, 8 + 8 = 16. At 460 it also takes up spare room, so the gap may be larger and is
        // only bounded from below.
        for (const int width : { 460, row->minimumSize().width() }) {
            SCOPED_TRACE(width);
            // Sets the row's geometry directly, without going through the window, so the labels
            // are placed at exactly the width under test.
            row->setGeometry(QRect(0, 0, width, row->minimumSize().height()));
            const int gap = highs[i]->x() - (lows[i]->x() + lows[i]->width());
            if (width == row->minimumSize().width())
                EXPECT_EQ(gap, 8 + 8) << lows[i]->text().toStdString();
            else
                EXPECT_GE(gap, 8 + 8) << lows[i]->text().toStdString();
        }
    }
}

// A rating shows one star per number of its scale; only a scale no survey
// row could hold, or one below 1, is bounded.
TEST(SurveyView, RatingStarsFollowTheScale)
{
    struct Case {
        const char* scale; // the JSON member, empty: none
        int stars;
    };
    // A rating without a scale gets 5 stars, and scales from 1 to 21 are taken as they are.
    // 1000000000 is held at kMaxStars, while 0 and -3 are raised to 1.
    for (const Case& c : { Case { "", 5 }, Case { R"(,"scale":1)", 1 }, Case { R"(,"scale":7)", 7 },
             Case { R"(,"scale":10)", 10 }, Case { R"(,"scale":12)", 12 }, Case { R"(,"scale":20)", 20 },
             Case { R"(,"scale":21)", 21 }, Case { R"(,"scale":1000000000)", ORVSurveyLimits::kMaxStars },
             Case { R"(,"scale":0)", 1 }, Case { R"(,"scale":-3)", 1 } }) {
        SCOPED_TRACE(c.scale);
        const std::string questions
            = std::string(R"([{"id":"r","type":"rating","prompt":"Stars?","required":false)") + c.scale + "}]";
        // The joined text lives in a named string because the function takes a plain pointer; the
        // message is parsed from it before the call returns.
        const ORVMessage message = surveyMessage(questions.c_str());
        EXPECT_EQ(ORVSurveyLimits::ratingStars(message.survey->questions[0]), c.stars);
        ORVSurveyView view(message, {}, {});
        view.resize(900, 400);
        int shown = 0;
        // Stars are checkable and carry their number as accessible name. toInt gives 0 for a name
        // that is not a number, so other buttons drop out. The view is not shown here, so
        // visibility is not asked for.
        for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
            if (button->isCheckable() && button->accessibleName().toInt() > 0)
                ++shown;
        EXPECT_EQ(shown, c.stars);
    }
}

// Builds and paints a survey whose numbers would be ruinous if taken literally, then checks the
// limits one by one. The time covers parsing excluded, but construction, layout and drawing
// together.
TEST(SurveyView, AHostileSurveyDrawsInBoundedTime)
{
    // Taken literally, the scale would span 2e300 cells and the slider 1e18 / 0.000001 = 1e24
    // steps. The rating asks for no stars and the text for a negative length.
    const ORVMessage message = surveyMessage(R"([
        {"id":"a","type":"scale","prompt":"Huge","required":false,"min":-1e300,"max":1e300},
        {"id":"b","type":"rating","prompt":"Zero","required":false,"scale":0},
        {"id":"c","type":"text","prompt":"Negative","required":false,"max_length":-5},
        {"id":"d","type":"slider","prompt":"Wide","required":false,"min":0,"max":1e18,"step":0.000001}])");
    QElapsedTimer timer;
    timer.start();
    ORVSurveyView view(message, {}, {});
    view.resize(480, 600);
    // Rendering into an image makes the view lay out and paint without a window on screen. The
    // picture is not looked at; just the time it took counts.
    QImage image(480, 600, QImage::Format_ARGB32);
    view.render(&image);
    EXPECT_LT(timer.elapsed(), 5000);
    const auto& q = message.survey->questions;
    EXPECT_LE(ORVSurveyLimits::scaleCells(q[0]).size(), ORVSurveyLimits::kMaxCells);
    EXPECT_EQ(ORVSurveyLimits::ratingStars(q[1]), 1);
    // A negative limit is treated like none and gives the default length, where a literal reading
    // would leave no room for an answer.
    EXPECT_EQ(ORVSurveyLimits::textLimit(q[2]), ORVSurveyLimits::kDefaultTextLength);
    const auto slider = ORVSurveyLimits::slider(q[3]);
    // A slider has at most about 1000 steps, whatever the question asks for; the extra half leaves
    // room for rounding in the floating-point division.
    EXPECT_LE((slider.max - slider.min) / slider.step, 1000.5);
}

namespace {

// The middle question is shown while the score is 6 or less: answers of 3 or 2 bring it in, 9
// takes it away. The heat map question stands below it, so its position tells how far the column
// has opened.
const char* kFollowUpSurvey = R"([
    {"id":"score","type":"nps","prompt":"Recommend?","required":true},
    {"id":"why","type":"text","prompt":"What held you back?","required":false,"show_if":{"question":"score","op":"lte","value":6}},
    {"id":"heat","type":"rating","prompt":"The heat map?","required":false}])";

// The card that shows `prompt`, in the survey's drawn column.
QWidget* cardWithPrompt(QWidget& root, const QString& prompt)
{
    // Relies on the prompt label being a direct child of its card. A question that is hidden or on
    // its way out gives null.
    for (QLabel* l : root.findChildren<QLabel*>())
        if (l->text() == prompt && l->isVisibleTo(&root))
            return l->parentWidget();
    return nullptr;
}

// The widget must be a descendant of root, as mapTo requires, and must not be null.
int topIn(QWidget& root, QWidget* widget)
{
    return widget->mapTo(&root, QPoint(0, 0)).y();
}

// Shows the follow-up survey in a holder and steps its question animation by hand. Use answer to
// set the score and get the held clock, then at to move to a time in milliseconds.
struct SurveyOnScreen {
    explicit SurveyOnScreen(const ORVTheme& theme)
    {
        auto* v = new QVBoxLayout(&holder);
        v->setContentsMargins(0, 0, 0, 0);
        survey = new ORVSurveyView(surveyMessage(kFollowUpSurvey), {}, [](const QString&) {});
        v->addWidget(survey);
        // The stretch takes the spare height below the survey, so the column keeps its own height
        // and the positions measured in the holder depend on the questions alone.
        v->addStretch(1);
        ORVKitEnvironment::setTheme(&holder, theme);
        holder.resize(480, 700);
        holder.show();
        settle();
    }
    QWidget* card(const char* prompt) { return cardWithPrompt(holder, QString::fromUtf8(prompt)); }
    // Only for a question that is on view: the card is used without a check for null. Where a
    // question may be gone, call card and compare it with null first.
    int top(const char* prompt) { return topIn(holder, card(prompt)); }
    // Sets the score and returns the clock of the animation this starts. A low score shows the
    // second question, a high one hides it.
    QVariantAnimation* answer(double score)
    {
        survey->setAnswer(QStringLiteral("score"), ORVJSONValue::number(score));
        // Taken before settle runs events, so that the animation does not advance on its own
        // before the test has set a time.
        QVariantAnimation* clock = heldClock(*survey, "questionAnimation");
        settle();
        return clock;
    }
    // Moves the animation to a time and lets the layouts follow. Qt stops an animation that is set
    // to its end, so passing the duration also finishes it.
    void at(QVariantAnimation* clock, int ms)
    {
        clock->setCurrentTime(ms);
        settle();
    }
    // Nested layouts ask their parents again one event at a time: a few
    // rounds carry a change up to the holder and back down.
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    // The holder is the survey's parent and deletes it; the pointer below is only for access. A
    // survey deleted earlier takes itself out of its parent's children.
    QWidget holder;
    ORVSurveyView* survey = nullptr;
};

} // namespace

// The sheet's and the survey's buttons stand the default 8 apart, also while
// a question the answers show is still moving into the survey's column.
TEST(MessageButtons, TheButtonRowsKeepTheDefaultSpacing)
{
    // The free pixels between two buttons, each mapped to its window first, so they may sit in
    // different containers.
    const auto gap = [](const QAbstractButton* first, const QAbstractButton* second) {
        return second->mapTo(second->window(), QPoint()).x() - (first->mapTo(first->window(), QPoint()).x() + first->width());
    };
    {
        SCOPED_TRACE("sheet");
        const ORVMessage message = ORVMessage::fromJSON(nlohmann::json::parse(
            R"({"id":"m","kind":"announcement","style":"sheet","priority":1,"title":"T","body":"B","targeting":{},)"
            R"("action":{"title":"Open","url":"https://example.com/m"}})"));
        ORVMessageSheet sheet(message, {}, [](const QString&) {});
        sheet.show();
        QCoreApplication::processEvents();
        ASSERT_NE(sheet.dismissButton(), nullptr);
        ASSERT_NE(sheet.actionButton(), nullptr);
        EXPECT_EQ(gap(sheet.dismissButton(), sheet.actionButton()), 8);
    }
    {
        SCOPED_TRACE("survey");
        SurveyOnScreen s { ORVTheme() };
        // Searches again on each call instead of keeping a pointer, so the check does not depend
        // on the same button object surviving an answer.
        const auto notNow = [&]() -> QAbstractButton* {
            const QString title = ORVKitEnvironment::strings(s.survey).string(ORVStringKey::notNow, ORVKitEnvironment::theme(s.survey).brand);
            for (QPushButton* b : s.survey->findChildren<QPushButton*>())
                if (b->isVisibleTo(&s.holder) && b->text() == title)
                    return b;
            return nullptr;
        };
        ASSERT_NE(notNow(), nullptr);
        ASSERT_NE(s.survey->submitButton(), nullptr);
        EXPECT_EQ(gap(notNow(), s.survey->submitButton()), 8);
        // A score of 3 meets the condition of 6 or less, so the second question starts moving in.
        QVariantAnimation* clock = s.answer(3);
        ASSERT_TRUE(s.survey->isAnimatingQuestions());
        ASSERT_NE(clock, nullptr);
        // A quarter of the 400 milliseconds: far enough in for a half-opened column, well before
        // the end.
        s.at(clock, 100);
        ASSERT_NE(notNow(), nullptr);
        ASSERT_NE(s.survey->submitButton(), nullptr);
        EXPECT_EQ(gap(notNow(), s.survey->submitButton()), 8) << "while a question moves in";
    }
}

// A question that an answer shows comes down into its place as it fades in,
// the questions below moving down with the column on the spring; hidden
// again, it goes back up the same way. At the end the column is exactly
// what it is without motion.
TEST(SurveyView, AShownQuestionMovesInFromAboveAndTheColumnSprings)
{
    SurveyOnScreen s { ORVTheme() };
    // The resting position without the second question. Positions midway are compared with it, and
    // the column must come back to it exactly once the question is hidden again.
    const int heatBefore = s.top("The heat map?");
    EXPECT_EQ(s.survey->shownQuestions(), (QStringList { QStringLiteral("score"), QStringLiteral("heat") }));

    QVariantAnimation* clock = s.answer(3);
    ASSERT_TRUE(s.survey->isAnimatingQuestions());
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->duration(), 400);
    // The list of shown questions changes at once with the answer, while the picture still has to
    // catch up.
    EXPECT_EQ(s.survey->shownQuestions(), (QStringList { QStringLiteral("score"), QStringLiteral("why"), QStringLiteral("heat") }));
    s.at(clock, 0);
    QWidget* why = s.card("What held you back?");
    ASSERT_NE(why, nullptr);
    // The card sits in a place of its own that grows from nothing, and the card keeps its full
    // height and slides inside it. The column below follows the height of the place.
    QWidget* place = why->parentWidget();
    EXPECT_EQ(place->height(), 0) << "no room taken yet";
    // QRect::bottom() is y + height - 1, so -1 means y is minus the card's height: the whole card
    // lies above the upper edge of its place.
    EXPECT_EQ(why->geometry().bottom(), -1) << "just above its place";
    EXPECT_DOUBLE_EQ(shownOpacity(why), 0);
    EXPECT_EQ(s.top("The heat map?"), heatBefore) << "nothing below has moved yet";

    s.at(clock, 100);
    // The card's lower edge stays on that of its place, so y is the place's height minus the
    // card's. With a card 80 high and a place grown to 56, y would be -24.
    const int cardHeight = why->height();
    EXPECT_GT(place->height(), cardHeight / 2);
    EXPECT_LT(place->height(), cardHeight);
    EXPECT_LT(why->y(), 0) << "still coming down into its place";
    EXPECT_EQ(why->geometry().bottom(), place->height() - 1) << "at its place's lower edge";
    EXPECT_GT(shownOpacity(why), 0.6);
    EXPECT_LT(shownOpacity(why), 0.8);
    const int heatMidway = s.top("The heat map?");

    // From here on the clock has run out; the next answer supplies a new one.
    s.at(clock, clock->duration());
    EXPECT_FALSE(s.survey->isAnimatingQuestions());
    // The opacity effect is needed only for the fade and is gone once the card is in place.
    EXPECT_EQ(why->graphicsEffect(), nullptr);
    EXPECT_EQ(why->geometry().bottom(), place->height() - 1);
    EXPECT_EQ(why->height(), cardHeight);
    const int heatAfter = s.top("The heat map?");
    EXPECT_GT(heatMidway, heatBefore);
    EXPECT_LT(heatMidway, heatAfter) << "the question below moves with the column";

    // Without motion, the same answers draw the same column.
    ORVSurveyAnswers three;
    // A second survey gets the same score when it is built, so nothing moves in it. Its positions,
    // card size and size hint are the measure for what the animated one must end with.
    three.insert(QStringLiteral("score"), ORVJSONValue::number(3));
    QWidget plain;
    auto* v = new QVBoxLayout(&plain);
    v->setContentsMargins(0, 0, 0, 0);
    auto* built = new ORVSurveyView(surveyMessage(kFollowUpSurvey), three, [](const QString&) {});
    v->addWidget(built);
    v->addStretch(1);
    ORVKitEnvironment::setTheme(&plain, ORVTheme());
    plain.resize(480, 700);
    plain.show();
    SurveyOnScreen::settle();
    EXPECT_EQ(topIn(plain, cardWithPrompt(plain, QStringLiteral("The heat map?"))), heatAfter);
    EXPECT_EQ(cardWithPrompt(plain, QStringLiteral("What held you back?"))->size(), why->size());
    EXPECT_EQ(built->sizeHint(), s.survey->sizeHint());

    // Hidden again: it leaves upwards and the column closes after it.
    clock = s.answer(9);
    ASSERT_TRUE(s.survey->isAnimatingQuestions());
    // The card can no longer be found while its picture moves out, so from here on the test
    // follows only the question below it.
    EXPECT_EQ(s.card("What held you back?"), nullptr) << "its picture leaves, not the card";
    s.at(clock, 100);
    const int heatLeaving = s.top("The heat map?");
    EXPECT_LT(heatLeaving, heatAfter);
    EXPECT_GT(heatLeaving, heatBefore);
    // After a quarter of the time the spring has covered more than half of the way, so less than
    // half of the added height is left. Coming in it was the other way round.
    EXPECT_LT(heatLeaving - heatBefore, (heatAfter - heatBefore) / 2);
    s.at(clock, clock->duration());
    EXPECT_EQ(s.top("The heat map?"), heatBefore);
    EXPECT_EQ(s.survey->shownQuestions(), (QStringList { QStringLiteral("score"), QStringLiteral("heat") }));
}

// With reduced motion a card only fades, in a short plain fade: it takes its
// place at once and the column does not spring; one leaving keeps its place
// until it has faded. A view closed midway goes safely.
TEST(SurveyView, UnderReducedMotionCardsOnlyFade)
{
    ORVTheme still;
    // The theme is set before the survey is first shown, so the first answer already follows the
    // reduced rule.
    still.reducesMotion = true;
    SurveyOnScreen s { still };
    const int heatBefore = s.top("The heat map?");
    QVariantAnimation* clock = s.answer(3);
    ASSERT_TRUE(s.survey->isAnimatingQuestions());
    EXPECT_EQ(clock->duration(), ORVSurveyView::kReducedFadeMilliseconds);
    // Halfway in time is half the opacity, since this fade is even and not a spring. The tolerance
    // of 0.01 covers a duration that does not halve to a whole millisecond.
    s.at(clock, clock->duration() / 2);
    QWidget* why = s.card("What held you back?");
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(why->geometry().bottom(), why->parentWidget()->height() - 1) << "in its place, not moving";
    const int whyMidway = topIn(s.holder, why);
    EXPECT_NEAR(shownOpacity(why), 0.5, 0.01);
    // Measured in the middle of the fade and again at its end: equal values show that the full
    // room was given at once. That it differs from the position before the answer is checked
    // further down.
    const int heatMidway = s.top("The heat map?");
    s.at(clock, clock->duration());
    EXPECT_EQ(s.top("The heat map?"), heatMidway) << "the column did not move during the fade";
    EXPECT_EQ(topIn(s.holder, why), whyMidway);
    EXPECT_DOUBLE_EQ(shownOpacity(why), 1);
    const int heatAfter = heatMidway;
    EXPECT_GT(heatAfter, heatBefore);

    clock = s.answer(9);
    s.at(clock, clock->duration() / 2);
    EXPECT_EQ(s.top("The heat map?"), heatAfter) << "the leaving card keeps its place while it fades";
    s.at(clock, clock->duration());
    // The room is given back only when the fade is over, in one step.
    EXPECT_EQ(s.top("The heat map?"), heatBefore);

    // Closed while a card comes in.
    auto* survey = s.survey;
    // A score of 2 brings the question in once more, so that there is an animation under way when
    // the view is deleted.
    s.answer(2);
    ASSERT_TRUE(survey->isAnimatingQuestions());
    // Lets the held animation run again, so the view is deleted while its clock is really ticking
    // and not while it is held.
    heldClock(*survey, "questionAnimation")->resume();
    delete survey;
    QCoreApplication::processEvents();
    // Deferred deletions are not carried out by processEvents when no event loop is running, so
    // they are sent explicitly. A late call into the deleted view would then happen inside this
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// MARK: - Presenter

TEST_F(KitFixture, PresenterShowsBannerAndSurveySheetAndReportsTheirActions)
{
    makeContext();
    messages = ORVMessages::create(*context, {});
    // The poll asks for the banner style but has to appear as a sheet, because it is a survey. Its
    // lower priority, 1 against 5, puts it after the news.
    const QByteArray list = R"({"messages":[
        {"id":"news","kind":"announcement","style":"banner","priority":5,"title":"News","body":"Body","targeting":{},
         "action":{"title":"Open","url":"https://example.com/news"}},
        {"id":"poll","kind":"survey","style":"banner","priority":1,"title":"Poll","body":"","targeting":{},
         "survey":{"questions":[{"id":"n","type":"nps","prompt":"?","required":true}]}}]})";
    // The answer has to be queued before the refresh that asks for it.
    service.enqueue(Answer::json(200, list));
    orv::test::wait(messages->refresh());
    ASSERT_EQ(messages->eligibleMessages().size(), 2);

    Opened opened;
    QWidget window;
    auto* content = new QLabel(QStringLiteral("content"));
    // The presenter gets a function and not the component, so it asks for the messages at the time
    // it needs them.
    auto* presenter = new ORVMessagePresenter(content, [this] { return messages.get(); }, &window);
    window.resize(600, 400);
    // No layout holds the presenter in this window, so it is sized by hand.
    presenter->resize(600, 400);
    window.show();
    // Showing the window was enough to present the first message; presentNext has not been called
    // yet.
    ASSERT_NE(presenter->banner(), nullptr);
    EXPECT_EQ(presenter->banner()->message().id, QStringLiteral("news"));
    presenter->banner()->actionButton()->click();
    // The action button both opens the address and ends the banner, so no separate close is
    // needed.
    EXPECT_EQ(presenter->banner(), nullptr);
    EXPECT_EQ(opened.urls, QList<QUrl> { QUrl(QStringLiteral("https://example.com/news")) });

    // The survey comes on the next change: always as a sheet.
    presenter->presentNext();
    ASSERT_NE(presenter->sheet(), nullptr);
    ASSERT_NE(presenter->sheetView()->surveyView(), nullptr);
    presenter->sheetView()->cancel(); // Escape / Not Now
    // The sheet does not have to be gone by the time cancel returns, hence the wait.
    ASSERT_TRUE(eventually([&] { return presenter->sheet() == nullptr; }));
    EXPECT_EQ(opened.urls.size(), 1) << "the survey has no action to open";
    EXPECT_TRUE(telemetry->events.contains(QStringLiteral("orv_message_action action=primary message=news")));
    // Leaving a survey, by any of its buttons, is its primary end.
    EXPECT_TRUE(telemetry->events.contains(QStringLiteral("orv_message_action action=primary message=poll")));
    EXPECT_TRUE(telemetry->events.contains(QStringLiteral("orv_survey_shown survey=poll")));
}

// A banner comes down from the window's top edge as it fades in, the
// content moving down with it, and goes back up the same way when closed,
// under reduced motion too. Closing the window
// while one moves is safe.
TEST_F(KitFixture, ABannerSlidesInFromTheTopEdgeWithTheContentAndLeavesTheSameWay)
{
    makeContext();
    messages = ORVMessages::create(*context, {});
    // Four messages with falling priority, so each presentNext takes the next one: a for the full
    // course, b under reduced motion, c to be replaced while leaving, d to be turned back halfway.
    // The first two titles have one line each and give equal heights.
    service.enqueue(Answer::json(200, R"({"messages":[
        {"id":"a","kind":"announcement","style":"banner","priority":3,"title":"Maintenance on Sunday","body":"","targeting":{}},
        {"id":"b","kind":"announcement","style":"banner","priority":2,"title":"Maintenance on Monday","body":"","targeting":{}},
        {"id":"c","kind":"whats_new","style":"banner","priority":1,"title":"Weekly goals","body":"","targeting":{}},
        {"id":"d","kind":"whats_new","style":"banner","priority":0,"title":"Monthly goals","body":"","targeting":{}}]})"));
    orv::test::wait(messages->refresh());
    ASSERT_EQ(messages->eligibleMessages().size(), 4);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QLabel(QStringLiteral("content"));
    auto* presenter = new ORVMessagePresenter(content, [this] { return messages.get(); });
    layout->addWidget(presenter);
    ORVKitEnvironment::setTheme(&window, ORVTheme());
    // Holds the animation as soon as a banner is placed. The first one is placed while the window
    // is being shown, before the test could reach its clock, and would otherwise already have
    // moved on by real time.
    QObject::connect(presenter, &ORVMessagePresenter::placed, presenter, [presenter] { heldClock(*presenter, "bannerAnimation"); });
    window.resize(600, 400);
    window.show();
    ASSERT_NE(presenter->banner(), nullptr);
    ASSERT_TRUE(presenter->isAnimatingBanner());
    QVariantAnimation* clock = heldClock(*presenter, "bannerAnimation");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->duration(), 800);
    // banner() is the message now offered, shownBanner() the strip on screen. They are the same
    // while a banner comes in or rests, and differ once it has been closed and is still moving
    // out.
    QWidget* banner = presenter->shownBanner();
    ASSERT_EQ(banner, presenter->banner());

    clock->setCurrentTime(0);
    QCoreApplication::processEvents();
    // The banner's full height, the measure for the content's position from here to the end of the
    // test.
    const int height = banner->height();
    ASSERT_GT(height, 20);
    EXPECT_EQ(banner->geometry().bottom(), -1) << "just above the top edge";
    EXPECT_EQ(content->y(), 0);
    EXPECT_DOUBLE_EQ(shownOpacity(banner), 0);

    // A quarter of the way: a half-second spring without overshoot is about
    // 70 % there, the content right under the banner's lower edge.
    clock->setCurrentTime(200);
    QCoreApplication::processEvents();
    EXPECT_LT(banner->y(), 0);
    EXPECT_EQ(content->y(), banner->geometry().bottom() + 1);
    EXPECT_GT(content->y(), height / 2);
    EXPECT_LT(content->y(), height);
    EXPECT_GT(shownOpacity(banner), 0.6);
    EXPECT_LT(shownOpacity(banner), 0.8);
    // One value drives both the movement and the fade, so the opacity can be read as the progress.
    EXPECT_NEAR(presenter->bannerProgress(), shownOpacity(banner), 1e-9);
    EXPECT_EQ(banner->width(), presenter->width());

    clock->setCurrentTime(clock->duration());
    QCoreApplication::processEvents();
    EXPECT_FALSE(presenter->isAnimatingBanner());
    EXPECT_EQ(banner->y(), 0);
    EXPECT_EQ(banner->height(), height);
    EXPECT_EQ(content->y(), height);
    EXPECT_EQ(banner->graphicsEffect(), nullptr);
    // The content is resized and not just pushed down: it fills the rest of the presenter to its
    // last pixel row.
    EXPECT_EQ(content->geometry().bottom(), presenter->height() - 1);

    // Closed: the state lets go at once, the strip goes back up.
    static_cast<ORVMessageBanner*>(banner)->closeButton()->click();
    // Closing takes effect in the state straight away, so the message can not be acted on again
    // while its strip is still visible.
    EXPECT_EQ(presenter->banner(), nullptr);
    ASSERT_TRUE(presenter->isAnimatingBanner());
    clock = heldClock(*presenter, "bannerAnimation");
    EXPECT_EQ(presenter->shownBanner(), banner);
    clock->setCurrentTime(200);
    QCoreApplication::processEvents();
    EXPECT_LT(banner->y(), 0);
    EXPECT_GT(content->y(), 0);
    // The same spring run backwards: at 200 of 800 milliseconds about 30 % is left, so the content
    // stands below half the height and the opacity is under 0.4.
    EXPECT_LT(content->y(), height / 2);
    EXPECT_EQ(content->y(), banner->geometry().bottom() + 1);
    EXPECT_LT(shownOpacity(banner), 0.4);
    // The strip still exists and could take a click. The count of dismiss events further down
    // shows that the second click reports nothing.
    static_cast<ORVMessageBanner*>(banner)->closeButton()->click(); // on its way out: nothing
    clock->setCurrentTime(clock->duration());
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter->shownBanner(), nullptr);
    EXPECT_EQ(content->y(), 0);
    EXPECT_EQ(telemetry->events.count(QStringLiteral("orv_message_action action=dismiss message=a")), 1);

    // Under reduced motion the banner still moves on its spring.
    ORVTheme still;
    still.reducesMotion = true;
    ORVKitEnvironment::setTheme(&window, still);
    presenter->presentNext();
    ASSERT_NE(presenter->banner(), nullptr);
    EXPECT_TRUE(presenter->isAnimatingBanner());
    clock = heldClock(*presenter, "bannerAnimation");
    clock->setCurrentTime(clock->duration());
    QCoreApplication::processEvents();
    // The second banner ends at the same height as the first, measured before the theme changed.
    EXPECT_EQ(presenter->banner()->geometry(), QRect(0, 0, presenter->width(), height));
    EXPECT_EQ(content->y(), height);
    presenter->banner()->closeButton()->click();
    EXPECT_TRUE(presenter->isAnimatingBanner());
    clock = heldClock(*presenter, "bannerAnimation");
    clock->setCurrentTime(clock->duration());
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter->shownBanner(), nullptr);
    EXPECT_EQ(content->y(), 0);

    // The next one placed while one leaves: the one leaving is gone at once
    // and the new one comes down from the top edge.
    ORVKitEnvironment::setTheme(&window, ORVTheme());
    presenter->presentNext();
    ASSERT_TRUE(presenter->isAnimatingBanner());
    clock = heldClock(*presenter, "bannerAnimation");
    clock->setCurrentTime(clock->duration());
    // A QPointer turns null if the banner is deleted, which the next presentNext may do at once or
    // a little later. Both outcomes are accepted below, as long as the strip is not visible.
    QPointer<ORVMessageBanner> going = presenter->banner();
    ASSERT_TRUE(going);
    going->closeButton()->click();
    clock = heldClock(*presenter, "bannerAnimation");
    // Stops the leaving banner partway, so the next one is placed while a strip is still on
    // screen.
    clock->setCurrentTime(200);
    presenter->presentNext();
    ASSERT_NE(presenter->banner(), nullptr);
    EXPECT_EQ(presenter->banner()->message().id, QStringLiteral("d"));
    EXPECT_TRUE(!going || !going->isVisible()) << "no strip left behind";
    EXPECT_EQ(presenter->shownBanner(), presenter->banner());
    heldClock(*presenter, "bannerAnimation")->setCurrentTime(0);
    QCoreApplication::processEvents();
    // The new banner starts from nothing: the content is back at the top even though the former
    // strip had not finished leaving.
    EXPECT_EQ(content->y(), 0);
    EXPECT_EQ(presenter->banner()->geometry().bottom(), -1);

    // Closed while still coming in, it turns back from where it stands.
    heldClock(*presenter, "bannerAnimation")->setCurrentTime(200);
    QCoreApplication::processEvents();
    // About 0.7 at this time. The bounds make sure that the banner is really between its two ends
    // when it is closed.
    const double turning = presenter->bannerProgress();
    ASSERT_GT(turning, 0.5);
    ASSERT_LT(turning, 1);
    QWidget* turned = presenter->shownBanner();
    presenter->banner()->closeButton()->click();
    clock = heldClock(*presenter, "bannerAnimation");
    EXPECT_EQ(presenter->shownBanner(), turned);
    // Compared before the new clock is moved. An animation out that started from a full banner
    // would give 1 here and show as a jump.
    EXPECT_DOUBLE_EQ(presenter->bannerProgress(), turning) << "no jump to its whole height first";
    QCoreApplication::processEvents();
    EXPECT_EQ(content->y(), turned->geometry().bottom() + 1);
    clock->setCurrentTime(200);
    EXPECT_LT(presenter->bannerProgress(), turning);

    // The window closes while that one leaves.
    ASSERT_TRUE(presenter->isAnimatingBanner());
    // As with the survey, the animation runs again so that the presenter is deleted with a ticking
    // clock, and the deferred deletions are sent afterwards.
    heldClock(*presenter, "bannerAnimation")->resume();
    delete presenter;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An answered survey never reaches the screen, but is marked shown (and
// counted so) as any message the presenter takes.
TEST_F(KitFixture, AnAnsweredSurveyIsMarkedShownWithoutShowing)
{
    makeContext();
    messages = ORVMessages::create(*context, {});
    service.enqueue(Answer::json(200, R"({"messages":[{"id":"poll","kind":"survey","style":"sheet","priority":1,"title":"Poll","body":"","targeting":{},
         "survey":{"questions":[{"id":"n","type":"nps","prompt":"?","required":true}]}}]})"));
    orv::test::wait(messages->refresh());
    // Answers the submission that follows. The service gets one queued answer per request, in the
    // order of the requests.
    service.enqueue(Answer::json(200, R"({})"));
    ORVSurveyAnswers answers;
    answers.insert(QStringLiteral("n"), ORVJSONValue::number(8));
    // Submits through the component and not through a survey view, so the poll is answered without
    // having been on screen.
    orv::test::wait(messages->submitSurvey(messages->eligibleMessages().first(), answers));
    ASSERT_TRUE(messages->isAnswered(QStringLiteral("poll")));
    // Only what the presenter reports counts from here, not the events of the submission.
    telemetry->events.clear();
    ORVMessagePresenter presenter(new QLabel, [this] { return messages.get(); });
    presenter.presentNext();
    EXPECT_EQ(presenter.sheet(), nullptr);
    // Marking the survey shown also takes it out of the eligible messages, so it does not come up
    // again at the next presentNext.
    EXPECT_TRUE(messages->eligibleMessages().isEmpty());
    ASSERT_EQ(telemetry->events.size(), 1) << telemetry->events.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(telemetry->events.first().startsWith(QStringLiteral("orv_survey_shown"))) << telemetry->events.first().toStdString();
}

// MARK: - Gate

TEST_F(KitFixture, GateWarnsBlocksOnlyOnExplicitTrueAndFollowsChanges)
{
    makeContext(QStringLiteral("100"));
    config = ORVRemoteConfig::create(*context, {});
    QStringList counted;
    Opened opened;
    auto* content = new QLabel(QStringLiteral("content"));
    // The gate gets its configuration and its event function from outside. The recorder keeps the
    // event name and its action, which gives entries such as "orv_update_prompt shown".
    ORVMinimumVersionGate gate(content, [this] { return config.get(); },
        [&](const QString& event, const ORVEventProperties& p) { counted << event + QLatin1Char(' ') + std::get<QString>(p.value(QStringLiteral("action"))); });
    gate.resize(600, 400);
    gate.show();
    EXPECT_EQ(gate.warningBanner(), nullptr);

    int version = 0;
    // Queues a configuration with the given minimum and waits for the refresh. The version goes up
    // by one with each call, so each answer is newer than the one before. The argument is spliced
    // in as a JSON object.
    auto serve = [&](const char* minimum) {
        service.enqueue(Answer::json(200, QByteArray(R"({"version":)") + QByteArray::number(++version) + R"(,"flags":{},"minimum":)" + minimum + "}"));
        orv::test::wait(config->refresh());
    };
    // A minimum equal to the running build, 100 against 100, is met: only a lower build is asked
    // to update.
    serve(R"({"build":100})"); // equal: nothing
    QCoreApplication::processEvents();
    EXPECT_FALSE(gate.minimum().has_value());
    // 101 is above the running 100, and without a blocking member the gate only warns.
    serve(R"({"build":101,"url":"https://example.com/get"})");
    ASSERT_TRUE(eventually([&] { return gate.warningBanner() != nullptr; }));
    EXPECT_EQ(gate.updateRequiredView(), nullptr);
    // The strip's two buttons at the small control size.
    EXPECT_EQ(gate.bannerUpdateButton()->height(), 20);
    EXPECT_EQ(gate.notNowButton()->height(), 20);
    gate.bannerUpdateButton()->click();
    EXPECT_EQ(opened.urls.size(), 1);
    // The strip goes away directly; no new configuration is needed for that.
    gate.notNowButton()->click();
    EXPECT_EQ(gate.warningBanner(), nullptr);
    serve(R"({"build":101,"url":"https://example.com/get","blocking":false})");
    QCoreApplication::processEvents();
    EXPECT_EQ(gate.warningBanner(), nullptr); // Not Now lasts
    // A blocking minimum covers the content although Not Now was pressed for the warning. Its
    // address is plain http, which the opener refuses.
    serve(R"({"build":102,"url":"http://example.com/get","blocking":true})");
    ASSERT_TRUE(eventually([&] { return gate.updateRequiredView() != nullptr; }));
    EXPECT_FALSE(content->isEnabled()); // covered: out of the keyboard's reach as well
    // The press is still counted as an update although no address is opened, which gives the
    // second "update" in the list at the end.
    gate.updateRequiredView()->updateButton()->click();
    EXPECT_EQ(opened.urls.size(), 1); // not https: never opened
    // A minimum of 50 is below the running build, so the cover is lifted and the content can be
    // used again.
    serve(R"({"build":50})");
    EXPECT_TRUE(eventually([&] { return gate.updateRequiredView() == nullptr; }));
    EXPECT_TRUE(content->isEnabled());
    // "shown" appears once: neither the repeated warning after Not Now nor the blocking view adds
    // another.
    EXPECT_EQ(counted, (QStringList { QStringLiteral("orv_update_prompt shown"), QStringLiteral("orv_update_prompt update"),
                           QStringLiteral("orv_update_prompt later"), QStringLiteral("orv_update_prompt update") }));
}

// MARK: - Privacy

// The export is the service's answer byte for byte, in a file with the
// permissions any save gives: the user's umask for a new file, its own
// permissions for one saved over.
TEST_F(KitFixture, PrivacyControlsWriteThroughAndTheExportIsSavedAsAnyFile)
{
    makeContext();
    privacy = std::make_unique<ORVPrivacy>(*context, ORVPrivacy::Neighbours {});
    // The seams are shared by the whole process, so a copy is kept and put back at the end of the
    // test.
    const ORVPrivacySettingsView::Seams saved = ORVPrivacySettingsView::seams();
    const QString target = temp.file(QStringLiteral("export.json"));
    // Replaces the save panel with a fixed path, and the line below answers each confirmation with
    // yes, so no dialog has to be operated.
    ORVPrivacySettingsView::seams().savePath = [&](QWidget*, const QString&) { return std::optional(target); };
    ORVPrivacySettingsView::seams().confirm = [](QWidget*, const QString&, const QString&, const QString&) { return true; };
    {
        ORVPrivacySettingsView pane([this] { return privacy.get(); });
        pane.show();
        EXPECT_TRUE(pane.usageSwitch()->isChecked());
        // A click writes through to the stored consent at once; there is no separate step to save.
        pane.usageSwitch()->click();
        EXPECT_FALSE(privacy->consentState().usage);
        pane.errorsSwitch()->click();
        EXPECT_FALSE(privacy->consentState().errors);
        pane.setCrashReports(ORVCrashConsent::never);
        EXPECT_EQ(privacy->consentState().crashReports, ORVCrashConsent::never);
        EXPECT_EQ(pane.crashChoice()->currentData().toInt(), int(ORVCrashConsent::never));

        // The line break and the blank before "note" would be lost if the answer were parsed and
        // written out again, so they show that the bytes are saved as received.
        const QByteArray answer = "{\"reports\":[1,2,3],\n \"note\":\"kept as sent\"}";
        // The umask belongs to the process, so the former one is kept and put back after the
        // second export.
        const mode_t umaskBefore = ::umask(027);
        service.enqueue(Answer::json(200, answer));
        pane.requestExport();
        ASSERT_TRUE(eventually([&] { return !pane.isWorking(); }));
        {
            QFile saved(target);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(saved.readAll(), answer);
        }
        // 0666 with the bits of 027 removed is 0640. The mask 0777 drops the file type and leaves
        // the permission bits.
        EXPECT_EQ(orv::test::permissions(target) & 0777, 0640); // 0666 less the umask
        EXPECT_FALSE(pane.status().has_value());

        // A new file would get 0640 under this umask, so finding 0604 after the next export shows
        // that the file's own permissions were kept.
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0604), 0);
        service.enqueue(Answer::json(200, R"({"reports":[]})"));
        pane.requestExport();
        ASSERT_TRUE(eventually([&] { return !pane.isWorking(); }));
        ::umask(umaskBefore);
        {
            QFile saved(target);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(saved.readAll(), QByteArray(R"({"reports":[]})"));
        }
        EXPECT_EQ(orv::test::permissions(target) & 0777, 0604);

        // Unlike a successful export, a successful deletion leaves a text in the status line.
        service.enqueue(Answer::json(200, R"({"deleted":{}})"));
        pane.requestDeletion();
        ASSERT_TRUE(eventually([&] { return !pane.isWorking(); }));
        EXPECT_TRUE(pane.status().has_value());
    }
    // Put back after the pane is gone, since the functions installed above refer to local
    // variables of this test.
    ORVPrivacySettingsView::seams() = saved;
}

// The two rows of buttons keep one platform spacing between their buttons,
// and the request row's progress sits after a flexible space with that
// spacing on both sides: laid out at its narrowest, it stays two spacings
// from "Delete My Data…".
TEST(PrivacyPane, TheProgressKeepsBothSpacingsFromTheRequestButtons)
{
    // Layout is all that matters here, so the pane gets no component.
    ORVPrivacySettingsView pane([]() -> ORVPrivacy* { return nullptr; });
    pane.show();
    QCoreApplication::processEvents();
    QPushButton* exportButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* seeButton = nullptr;
    QPushButton* resetButton = nullptr;
    // The buttons are found by their English default texts, including the ellipsis; the assertion
    // below fails if one of the four is not found.
    for (QPushButton* button : pane.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Export My Data…"))
            exportButton = button;
        if (button->text() == QStringLiteral("Delete My Data…"))
            deleteButton = button;
        if (button->text() == QStringLiteral("See Usage Data…"))
            seeButton = button;
        if (button->text() == QStringLiteral("Reset Identifiers…"))
            resetButton = button;
    }
    ASSERT_TRUE(exportButton && deleteButton && seeButton && resetButton);
    auto* progress = pane.findChild<QProgressBar*>();
    ASSERT_TRUE(progress);
    // A hidden widget takes no room in a layout, so the bar is shown by hand instead of starting a
    // request.
    progress->show(); // as while a request runs
    QLayout* row = deleteButton->parentWidget()->layout();
    ASSERT_TRUE(row);
    // At the minimum size the flexible space is zero wide and only the fixed spacings are left.
    row->setGeometry(QRect(QPoint(), row->minimumSize()));
    // The spacing depends on the platform's style, so it is measured between two neighbouring
    // buttons and the other distances are compared with it.
    const int between = deleteButton->x() - (exportButton->x() + exportButton->width());
    EXPECT_GT(between, 0);
    EXPECT_EQ(progress->x() - (deleteButton->x() + deleteButton->width()), 2 * between);
    EXPECT_EQ(resetButton->x() - (seeButton->x() + seeButton->width()), between) << "one spacing in both rows";
}

// Without a started kit the controls show their fallbacks and spring back,
// and the requests do nothing; with one, each request ends in the status
// line the user reads: the service's refusal, "Deleted.", nothing after a
// cancelled save, and a save that cannot be written in the write error's
// own words, with the buttons usable again each time.
TEST_F(KitFixture, PrivacyRequestsEndInTheStatusLineAndDoNothingWithoutAKit)
{
    const ORVPrivacySettingsView::Seams saved = ORVPrivacySettingsView::seams();
    QStringList suggested;
    // Empty stands for a cancelled save panel. The seam reads it by reference, so setting it later
    // changes what the next export gets.
    std::optional<QString> target;
    ORVPrivacySettingsView::seams().savePath = [&](QWidget*, const QString& name) {
        suggested << name;
        return target;
    };
    ORVPrivacySettingsView::seams().confirm = [](QWidget*, const QString&, const QString&, const QString&) { return true; };
    {
        // First part: a pane without a component, where the switches fall back to on and the crash
        // choice to asking.
        ORVPrivacySettingsView pane([]() -> ORVPrivacy* { return nullptr; });
        pane.show();
        EXPECT_FALSE(pane.consent().has_value());
        EXPECT_TRUE(pane.usageSwitch()->isChecked());
        EXPECT_TRUE(pane.errorsSwitch()->isChecked());
        EXPECT_EQ(pane.crashChoice()->currentData().toInt(), int(ORVCrashConsent::ask));
        // Each row is one element to a screen reader: the switch names its row and tells what it sends.
        EXPECT_EQ(pane.usageSwitch()->accessibleName(), QStringLiteral("Share anonymous usage data"));
        EXPECT_EQ(pane.usageSwitch()->accessibleDescription(),
            QStringLiteral("Daily counts of how %1 is used. No content, no names, no location.").arg(pane.theme().brand.appName));
        EXPECT_EQ(pane.errorsSwitch()->accessibleDescription(),
            QStringLiteral("Technical details of problems, sent automatically. No content."));
        // The labels repeat what the switches already say, so none may be announced separately. No
        // interface, no role or an invisible state each count as not announced.
        for (QLabel* label : pane.findChildren<QLabel*>()) {
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(label);
            EXPECT_TRUE(!spoken || spoken->role() == QAccessible::NoRole || spoken->state().invisible)
                << label->text().toStdString();
        }
        pane.usageSwitch()->click();
        EXPECT_TRUE(pane.usageSwitch()->isChecked()); // springs back
        // Neither request starts without a component: the status stays empty and the save panel is
        // not asked for a name.
        pane.requestExport();
        pane.requestDeletion();
        EXPECT_FALSE(pane.isWorking());
        EXPECT_FALSE(pane.status().has_value());
        EXPECT_TRUE(suggested.isEmpty());
    }

    makeContext();
    privacy = std::make_unique<ORVPrivacy>(*context, ORVPrivacy::Neighbours {});
    QWidget root;
    // The texts are set on the parent before the pane is created, and the pane below it takes them
    // from there.
    ORVStrings strings;
    strings.overrides.insert(ORVStringKey::transportTooLarge, QStringLiteral("Zu groß zum Senden."));
    ORVKitEnvironment::setStrings(&root, strings);
    auto* pane = new ORVPrivacySettingsView([this] { return privacy.get(); }, &root);
    root.show();
    // Waits for the end of a request. This depends on the pane being marked as working by the time
    // the request call returns; otherwise the wait would end before the request began.
    const auto finished = [&] { return eventually([&] { return !pane->isWorking(); }); };

    // A refusal with a message of its own is shown word for word.
    service.enqueue(Answer::json(400, R"({"error":"bad_request","message":"Not today."})"));
    pane->requestExport();
    ASSERT_TRUE(finished());
    EXPECT_EQ(pane->status(), std::optional(QStringLiteral("Not today.")));
    EXPECT_TRUE(suggested.isEmpty()); // no answer, no save panel

    // The transport's refusals read in the kit's texts of the pane, so in the user's language.
    service.enqueue(Answer::json(413, R"({})"));
    // The answer carries no message, so status 413 is turned into the kit's own text, here the
    // replacement set on the parent.
    pane->requestDeletion();
    ASSERT_TRUE(finished());
    EXPECT_EQ(pane->status(), std::optional(QStringLiteral("Zu groß zum Senden.")));

    service.enqueue(Answer::json(200, R"({"deleted":{"reports":2}})"));
    pane->requestDeletion();
    ASSERT_TRUE(finished());
    EXPECT_EQ(pane->status(), std::optional(QStringLiteral("Deleted.")));

    service.enqueue(Answer::json(200, R"({"reports":[]})"));
    pane->requestExport(); // the user cancels the save panel
    ASSERT_TRUE(finished());
    // The cancelled save also leaves no trace of the "Deleted." from the request before.
    EXPECT_FALSE(pane->status().has_value());

    // A folder that is a file: nothing can be written there.
    const QString plain = temp.file(QStringLiteral("plain"));
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The path runs through a regular file as if it were a folder, so opening it fails with
    // ENOTDIR whatever the user's permissions are.
    target = plain + QStringLiteral("/export.json");
    service.enqueue(Answer::json(200, R"({"reports":[]})"));
    pane->requestExport();
    ASSERT_TRUE(finished());
    EXPECT_EQ(pane->status(), std::optional(QString::fromLocal8Bit(::strerror(ENOTDIR)))); // "Not a directory"
    // Checked after a failed save, the case in which a button left disabled would be easiest to
    // overlook.
    for (QPushButton* button : pane->findChildren<QPushButton*>())
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();

    // A save over an earlier export that fails half-way (here at the file
    // size limit, as on a full disk) keeps the earlier file whole, not cut
    // short, and says why.
    target = temp.file(QStringLiteral("earlier.json"));
    const QByteArray earlier = R"({"reports":["earlier"]})";
    {
        QFile file(*target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(earlier), earlier.size());
    }
    rlimit sizeLimit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &sizeLimit), 0);
    // Keeps the limit as it was, both to restore it and as the base for the smaller one.
    const rlimit unlimited = sizeLimit;
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with EFBIG instead, and that is the error the pane has to
    // report.
    const auto ignoreSignal = std::signal(SIGXFSZ, SIG_IGN);
    // The limit applies to the whole process, so it is lowered inside the save panel's seam, as
    // late as possible, and not before the request. Only the soft limit changes, which a process
    // may raise again up to its hard limit.
    ORVPrivacySettingsView::seams().savePath = [&](QWidget*, const QString& name) {
        suggested << name;
        rlimit small = unlimited;
        small.rlim_cur = 64; // set as the save begins, after the service answered
        ::setrlimit(RLIMIT_FSIZE, &small);
        return target;
    };
    // More than 4096 bytes against a limit of 64, so the write cannot complete.
    service.enqueue(Answer::json(200, "{\"reports\":\"" + QByteArray(4096, 'x') + "\"}"));
    pane->requestExport();
    // The result is kept and asserted only after the limit and the signal handling are restored,
    // since a failed assertion returns from the test at once.
    const bool ended = finished();
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, ignoreSignal);
    ASSERT_TRUE(ended);
    EXPECT_EQ(pane->status(), std::optional(QString::fromLocal8Bit(::strerror(EFBIG)))); // "File too large"
    {
        QFile file(*target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), earlier);
    }
    // Hidden files are listed as well, because a temporary file beside the target could have a
    // name that starts with a dot.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("earlier")),
        QStringList { QStringLiteral("earlier.json") }); // no temporary file left beside it
    // Three names for three saves: the cancelled one, the one into a file used as a folder and the
    // one over the limit. The refused export did not get as far as asking for a path.
    EXPECT_EQ(suggested, QStringList(3, pane->theme().brand.appName + QStringLiteral("-data.json")));
    ORVPrivacySettingsView::seams() = saved;
}

// MARK: - Message actions

// A banner without an action offers only its close button, which reports
// "dismiss" once however often it is pressed; in a sheet Escape reports
// "dismiss" and Return "primary" when the message has an action.
TEST(MessageActions, BannerAndSheetReportTheirNamesOnce)
{
    // The same announcement with or without an action, since the action decides which buttons a
    // banner offers and what Return does in a sheet.
    const auto message = [](bool action) {
        QByteArray json = R"({"id":"m","kind":"announcement","style":"sheet","priority":1,"title":"T","body":"B","targeting":{})";
        if (action)
            json += R"(,"action":{"title":"Open","url":"https://example.com/m"})";
        json += "}";
        return ORVMessage::fromJSON(nlohmann::json::parse(json.toStdString()));
    };
    QStringList reported;
    const auto record = [&](const QString& action) { reported << action; };
    {
        ORVMessageBanner banner(message(false), record);
        banner.show();
        EXPECT_EQ(banner.actionButton(), nullptr);
        ASSERT_NE(banner.closeButton(), nullptr);
        // The banner is still there after the first click, as nothing in this test removes it, so
        // the second click reaches the same button and must report nothing.
        banner.closeButton()->click();
        banner.closeButton()->click();
        EXPECT_EQ(reported, QStringList { QStringLiteral("dismiss") });
    }
    // Each key gets a sheet of its own, because a sheet reports only its first ending.
    for (const auto& [key, expected] : { std::pair { Qt::Key_Escape, "dismiss" }, std::pair { Qt::Key_Return, "primary" } }) {
        reported.clear();
        ORVMessageSheet sheet(message(true), {}, record);
        sheet.show();
        ASSERT_NE(sheet.actionButton(), nullptr);
        QTest::keyClick(&sheet, key);
        EXPECT_EQ(reported, QStringList { QString::fromLatin1(expected) }) << expected;
    }
}

// The banner's flexible space, between its texts and its buttons, keeps the
// row's 12 on both of its sides: the first button stays 24 from the texts at
// any width, down to the banner's least, with and without an action.
TEST(MessageBanner, TheButtonsKeepBothSpacingsFromTheTexts)
{
    for (const bool withAction : { true, false }) {
        SCOPED_TRACE(withAction ? "with an action" : "without an action");
        QByteArray json = R"({"id":"m","kind":"announcement","style":"banner","priority":1,"title":"A title long enough to wrap when the banner narrows","body":"B","targeting":{})";
        if (withAction)
            json += R"(,"action":{"title":"Open","url":"https://example.com/m"})";
        json += "}";
        ORVMessageBanner banner(ORVMessage::fromJSON(nlohmann::json::parse(json.toStdString())), [](const QString&) { });
        banner.show();
        QCoreApplication::processEvents();
        QLabel* title = nullptr;
        for (QLabel* label : banner.findChildren<QLabel*>())
            if (label->text().startsWith(QLatin1String("A title")))
                title = label;
        ASSERT_NE(title, nullptr);
        // The button next to the texts is the action button if there is one, else the close
        // button.
        const QAbstractButton* first = withAction ? banner.actionButton() : banner.closeButton();
        ASSERT_NE(first, nullptr);
        // A wide banner, a medium one and the narrowest the layout allows.
        for (const int width : { 900, 600, banner.layout()->minimumSize().width() }) {
            SCOPED_TRACE(width);
            // The title wraps in a narrow banner and needs more height, so the height follows the
            // width but does not go below the layout's minimum.
            banner.layout()->setGeometry(QRect(0, 0, width, std::max(banner.layout()->heightForWidth(width), banner.layout()->minimumSize().height())));
            // Exactly 24 at the wide sizes too: spare width goes to the texts and not to the
            // flexible space between them and the buttons.
            EXPECT_EQ(first->x() - (title->x() + title->width()), 12 + 12);
        }
    }
}

// A banner's body keeps to two lines: a longer one ends its second line
// with "…" and the body is as tall as those two lines (never cut through a
// third); a short body shows whole, without the ellipsis, at any width.
TEST(MessageBanner, ABodyOverTwoLinesEndsTheSecondWithAnEllipsis)
{
    struct Row {
        const char* what;
        const char* body;
        int width;
        bool cut;
    };
    // The same long text is cut at 420 but fits at 1400. The last body has short lines that would
    // fit, yet three paragraphs need more than two lines. Its doubled backslashes reach the JSON
    // as \n and become line breaks when parsed.
    for (const Row& row : { Row { "long, narrow", "Set a distance for the week and watch the ring fill. **Settings › Goals** has the details, and [the notes](https://example.com/n) say more about weeks and months.", 420, true },
             Row { "long, wide", "Set a distance for the week and watch the ring fill. **Settings › Goals** has the details, and [the notes](https://example.com/n) say more about weeks and months.", 1400, false },
             Row { "short", "Set a distance for the week.", 420, false },
             Row { "two paragraphs", "First paragraph of the body.\\n\\nSecond paragraph.\\n\\nThird paragraph, past the limit.", 900, true } }) {
        SCOPED_TRACE(row.what);
        const std::string json = std::string(R"({"id":"m","kind":"whats_new","style":"banner","priority":1,"title":"Weekly goals","body":")")
            + row.body + R"(","targeting":{}})";
        ORVMessageBanner banner(ORVMessage::fromJSON(nlohmann::json::parse(json)), [](const QString&) { });
        banner.resize(row.width, 200);
        banner.show();
        QCoreApplication::processEvents();
        auto* body = banner.findChild<ORVMarkdownText*>(QStringLiteral("bannerBody"));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->lineLimit(), 2);
        // The text as drawn at the body's actual width, after Markdown has been applied and the
        // line limit has cut it.
        const QString shown = body->shownText(body->width());
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), row.cut) << shown.toStdString();
        const int lineSpacing = QFontMetrics(ORVKitEnvironment::theme(&banner).typography.body).lineSpacing();
        // Two lines of the theme's body font plus two pixels of tolerance, so a third line would
        // not fit.
        EXPECT_LE(body->heightForWidth(body->width()), 2 * lineSpacing + 2);
        EXPECT_GE(body->height(), body->heightForWidth(body->width())) << "never cut through a line";
    }
}

// The monospaced text inside a window (the class has no meta-object of its
// own, so it is found by its C++ type).
ORVMonospacedText* monospacedIn(QWidget* window)
{
    // The window itself is tried first, because findChildren returns only its descendants.
    if (auto* text = dynamic_cast<ORVMonospacedText*>(window))
        return text;
    for (QWidget* child : window->findChildren<QWidget*>())
        if (auto* text = dynamic_cast<ORVMonospacedText*>(child))
            return text;
    return nullptr;
}

// The usage window: "{}" with nothing to show (no started kit), titled
// without the ellipsis, at its size; a second use only brings it forward,
// and once it is closed the next use builds a fresh one.
TEST(PrivacyUsageWindow, OneWindowTitledWithoutTheEllipsisAndFreshAfterClosing)
{
    ORVPrivacySettingsView pane([]() -> ORVPrivacy* { return nullptr; });
    QWidget* first = pane.showUsageData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("See Usage Data"));
    // The window is registered under a fixed name with a host shared by the process, which is how
    // a second call finds it again.
    EXPECT_EQ(ORVWindowHost::shared().window(QStringLiteral("orv.usage")), first);
    EXPECT_EQ(first->size(), QSize(700, 520));
    ORVMonospacedText* text = monospacedIn(first);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("{}"));
    EXPECT_GE(text->minimumWidth(), 500);
    EXPECT_GE(text->minimumHeight(), 360);
    // Marks the window with a text of its own: if the second use built or refreshed the content,
    // "kept" would be replaced by "{}".
    text->setText(QStringLiteral("kept"));
    EXPECT_EQ(pane.showUsageData(), first);
    EXPECT_EQ(text->text(), QStringLiteral("kept")); // brought forward, not refreshed

    ORVWindowHost::shared().close(QStringLiteral("orv.usage"));
    EXPECT_EQ(ORVWindowHost::shared().window(QStringLiteral("orv.usage")), nullptr);
    // The text put into the first window must not come back, so "{}" below shows that the content
    // was built anew.
    QWidget* second = pane.showUsageData();
    ASSERT_NE(second, nullptr);
    ORVMonospacedText* fresh = monospacedIn(second);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->text(), QStringLiteral("{}"));
    // The host outlives the pane and this test, so the window is closed here and not left to later
    // tests.
    ORVWindowHost::shared().close(QStringLiteral("orv.usage"));
}
