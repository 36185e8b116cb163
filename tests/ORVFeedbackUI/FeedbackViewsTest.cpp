#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Feedback/ORVFeedback.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKitUI/ORVComponents.h"
#include "ORVCoreKitUI/ORVKitEnvironment.h"
#include "ORVCoreKitUI/ORVWindowHost.h"
#include "ORVFeedbackUI/ORVAttachmentIntake.h"
#include "ORVFeedbackUI/ORVConversationViews.h"
#include "ORVFeedbackUI/ORVFeedbackComposeView.h"
#include "ORVFeedbackUI/ORVFeedbackWidgets.h"
#include "ORVFeedbackUI/ORVWindowSnapshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "KitTestSupport.h"
#include "LoopbackService.h"
#include "MotionSupport.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/LayoutSearch.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QAccessible>
#include <QVBoxLayout>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSplitter>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <QDragEnterEvent>
#include <QPointer>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace orv;
using orv::test::LoopbackService;
using Answer = LoopbackService::Answer;
using stridelog::Instant;
using stridelog::test::boxHolding;
using stridelog::test::eventually;
using stridelog::test::TempDir;
using Attachment = ORVReport::Attachment;

namespace {

Attachment named(const QString& name)
{
    return Attachment::text(name, Attachment::Kind::file, QStringLiteral("x"), QStringLiteral("text/plain"));
}

QStringList names(const QList<Attachment>& list)
{
    QStringList out;
    for (const auto& a : list)
        out << a.name;
    return out;
}

// A problem report opened at 10:00 on 20 December 2026, with no messages yet.
ORVConversation problemReport(const QString& id)
{
    ORVConversation c;
    c.id = id;
    c.category = QStringLiteral("problem");
    c.createdAt = *Instant::fromIso8601(u"2026-12-20T10:00:00Z");
    return c;
}

// A message in `c` by `author`, `seconds` after the conversation was opened.
ORVConversationMessage messageIn(
    const ORVConversation& c, qint64 seq, ORVConversationMessage::Author author, QString body, double seconds = 0)
{
    ORVConversationMessage m;
    m.seq = seq;
    m.author = author;
    m.body = std::move(body);
    m.createdAt = c.createdAt + seconds;
    return m;
}

// Hands `c` its messages, in order: the latest sequence numbers (the team's
// too) and the last activity follow them, as the service's summary has them.
void withMessages(ORVConversation& c, QList<ORVConversationMessage> messages)
{
    c.messages = std::move(messages);
    for (const ORVConversationMessage& m : c.messages) {
        c.latestSeq = std::max(c.latestSeq, m.seq);
        if (m.author == ORVConversationMessage::Author::team)
            c.latestTeamSeq = std::max(c.latestTeamSeq, m.seq);
    }
    if (!c.messages.isEmpty())
        c.lastActivityAt = c.messages.last().createdAt;
}

// The thread of conversation `id` filling `window`, 700 by 600, shown in
// whichever arrangement the window was given.
ORVConversationView* showThreadIn(QWidget& window, ORVFeedback* feedback, const QString& id)
{
    auto* layout = new QVBoxLayout(&window);
    auto* thread = new ORVConversationView(feedback, id, &window);
    layout->addWidget(thread);
    window.resize(700, 600);
    window.show();
    return thread;
}

// Counts the alert and answers the file chooser.
struct IntakeSeams {
    IntakeSeams()
        : saved(ORVAttachmentIntake::seams())
    {
        ORVAttachmentIntake::seams().beep = [this] { ++beeps; };
        ORVAttachmentIntake::seams().chooseFiles = [this](QWidget*) { return chosen; };
    }
    ~IntakeSeams() { ORVAttachmentIntake::seams() = saved; }
    ORVAttachmentIntake::Seams saved;
    int beeps = 0;
    std::optional<QStringList> chosen;
};

} // namespace

// MARK: - Intake

struct MergeCase {
    const char* name;
    int current;
    QList<bool> candidates; // present or not
    int taken;
    int refused;
};

class AttachmentMerge : public ::testing::TestWithParam<MergeCase> { };

TEST_P(AttachmentMerge, KeepsAtMostFiveInOrder)
{
    const MergeCase& c = GetParam();
    QList<Attachment> current;
    for (int i = 0; i < c.current; ++i)
        current << named(QStringLiteral("old-%1").arg(i));
    ORVAttachmentIntake::Candidates candidates;
    for (int i = 0; i < c.candidates.size(); ++i)
        candidates << (c.candidates[i] ? std::optional(named(QStringLiteral("new-%1").arg(i))) : std::nullopt);
    const auto merged = ORVAttachmentIntake::merge(candidates, current);
    EXPECT_EQ(merged.attachments.size(), c.current + c.taken);
    EXPECT_EQ(merged.refused, c.refused);
    // The old list is never shortened and the new ones follow in order.
    EXPECT_EQ(merged.attachments.mid(0, c.current), current);
    QStringList expected;
    for (int i = 0; i < c.candidates.size() && expected.size() < c.taken; ++i)
        if (c.candidates[i])
            expected << QStringLiteral("new-%1").arg(i);
    EXPECT_EQ(names(merged.attachments.mid(c.current)), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttachmentMerge,
    ::testing::Values(MergeCase { "sevenOnEmpty", 0, { true, true, true, true, true, true, true }, 5, 2 },
        MergeCase { "anythingOnFull", 5, { true }, 0, 1 }, MergeCase { "unreadableCounts", 1, { true, false, true }, 2, 1 },
        MergeCase { "emptyDrop", 2, {}, 0, 0 }, MergeCase { "overFull", 7, { true }, 0, 1 },
        MergeCase { "exactlyFills", 3, { true, true }, 2, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// Which drags qualify (only a file URL or an image does) and what a drop of
// each takes: files first, else the image, never a web address.
struct DropCase {
    const char* name;
    bool file = false; // a local file URL
    bool webLink = false; // an https URL, as a browser's drag names its picture
    bool image = false; // image data as the toolkit carries it
    bool pngBytes = false; // image data under "image/png"
    bool text = false;
    bool qualifies;
    QStringList taken; // names of the candidates taken, "image" for an image
};

class AttachmentDrop : public ::testing::TestWithParam<DropCase> { };

TEST_P(AttachmentDrop, QualifiesAndTakes)
{
    const DropCase& c = GetParam();
    TempDir temp;
    const QString file = temp.file(QStringLiteral("notes.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("steps: 12");
    }
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QMimeData data;
    QList<QUrl> urls;
    if (c.file)
        urls << QUrl::fromLocalFile(file);
    if (c.webLink)
        urls << QUrl(QStringLiteral("https://example.com/a.png"));
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (c.image)
        data.setImageData(image);
    if (c.pngBytes) {
        QByteArray png;
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        data.setData(QStringLiteral("image/png"), png);
    }
    if (c.text)
        data.setText(QStringLiteral("hello"));

    EXPECT_EQ(ORVAttachmentIntake::offersAttachments(data), c.qualifies);
    QStringList taken;
    for (const auto& candidate : ORVAttachmentIntake::fromDrop(data, 1700000000)) {
        ASSERT_TRUE(candidate.has_value());
        taken << (candidate->name.startsWith(QStringLiteral("image-1700000000")) ? QStringLiteral("image") : candidate->name);
    }
    EXPECT_EQ(taken, c.taken);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AttachmentDrop,
    ::testing::Values(DropCase { "file", true, false, false, false, false, true, { QStringLiteral("notes.txt") } },
        DropCase { "fileAndImage", true, false, true, false, false, true, { QStringLiteral("notes.txt") } },
        DropCase { "fileAndWebLink", true, true, false, false, false, true, { QStringLiteral("notes.txt") } },
        DropCase { "image", false, false, true, false, false, true, { QStringLiteral("image") } },
        DropCase { "pngBytes", false, false, false, true, false, true, { QStringLiteral("image") } },
        DropCase { "browserImage", false, true, true, false, false, true, { QStringLiteral("image") } },
        DropCase { "browserPngBytes", false, true, false, true, true, true, { QStringLiteral("image") } },
        DropCase { "webLink", false, true, false, false, false, false, {} },
        DropCase { "webLinkWithText", false, true, false, false, true, false, {} },
        DropCase { "text", false, false, false, false, true, false, {} },
        DropCase { "nothing", false, false, false, false, false, false, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AttachmentIntake, OneAlertPerAddThatRefusedSomething)
{
    IntakeSeams seams;
    QList<Attachment> list;
    ORVAttachmentIntake::add(list, { named(QStringLiteral("a")), std::nullopt, std::nullopt });
    EXPECT_EQ(seams.beeps, 1);
    ORVAttachmentIntake::add(list, { named(QStringLiteral("b")) });
    EXPECT_EQ(seams.beeps, 1);
    ORVAttachmentIntake::add(list, {});
    EXPECT_EQ(seams.beeps, 1);
}

// MARK: - Snapshot

TEST(WindowSnapshot, BlankMeansOneColourOnAtLeast2258OfTheSample)
{
    // 48 × 48 images drawn 1:1 into the sample: `other` pixels of a second
    // colour on white.
    for (auto [other, blank] : { std::pair(46, true), std::pair(47, false), std::pair(0, true), std::pair(500, false) }) {
        QImage image(48, 48, QImage::Format_RGBA8888);
        image.fill(Qt::white);
        for (int i = 0; i < other; ++i)
            image.setPixelColor(i % 48, i / 48, Qt::black);
        EXPECT_EQ(ORVWindowSnapshot::isBlankImage(image), blank) << other;
    }
    EXPECT_TRUE(ORVWindowSnapshot::isBlankImage(QImage()));
}

TEST(WindowSnapshot, NeverShowsAKitWindowOrASmallOne)
{
    QWidget kit;
    kit.setProperty(ORVWindowHost::identifierProperty, QStringLiteral("orv.feedback"));
    kit.resize(600, 400);
    kit.show();
    QWidget small;
    small.resize(239, 400);
    small.show();
    EXPECT_FALSE(ORVWindowSnapshot::isCandidate(&kit));
    EXPECT_FALSE(ORVWindowSnapshot::isCandidate(&small));
    EXPECT_EQ(ORVWindowSnapshot::candidateWindow(), nullptr);

    QWidget app;
    app.resize(400, 300);
    app.setAutoFillBackground(true);
    app.show();
    EXPECT_EQ(ORVWindowSnapshot::candidateWindow(), &app);
    // One colour: no picture; with something drawn, a PNG named by time.
    EXPECT_FALSE(ORVWindowSnapshot::snapshot(5).has_value());
    auto* text = new ORVNotice(QStringLiteral("paperclip"), QStringLiteral("Something to see in the window"), ORVColor(Qt::red), &app);
    text->setGeometry(20, 20, 360, 120);
    text->show();
    const auto shot = ORVWindowSnapshot::snapshot(1700000001);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->name, QStringLiteral("window-1700000001.png"));
    EXPECT_EQ(shot->contentType, QStringLiteral("image/png"));
}

// MARK: - Compose rules

struct SendCase {
    const char* name;
    QString message;
    QString email;
    qsizetype max;
    bool sending;
    bool can;
};

class ComposeSendRule : public ::testing::TestWithParam<SendCase> { };

TEST_P(ComposeSendRule, Decides)
{
    const SendCase& c = GetParam();
    EXPECT_EQ(ORVComposeRules::canSend(c.message, c.email, c.max, c.sending), c.can);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComposeSendRule,
    ::testing::Values(SendCase { "threeChars", QStringLiteral("abc"), {}, 10, false, true },
        SendCase { "twoChars", QStringLiteral("ab"), {}, 10, false, false },
        SendCase { "trimmedTooShort", QStringLiteral("  ab \n"), {}, 10, false, false },
        SendCase { "atMaximum", QStringLiteral("abcdefghij"), {}, 10, false, true },
        SendCase { "overMaximum", QStringLiteral("abcdefghijk"), {}, 10, false, false },
        // Untrimmed length counts: spaces beyond the maximum block.
        SendCase { "spacesCountForMaximum", QStringLiteral("abcdefghij "), {}, 10, false, false },
        // Grapheme clusters: a family emoji is one character.
        SendCase { "graphemes", QStringLiteral("a\U0001F468\u200D\U0001F469\u200D\U0001F467b"), {}, 3, false, true },
        SendCase { "spacesEmail", QStringLiteral("hello"), QStringLiteral("   \t"), 10, false, true },
        SendCase { "validEmail", QStringLiteral("hello"), QStringLiteral(" ada@example.com "), 10, false, true },
        SendCase { "noDotEmail", QStringLiteral("hello"), QStringLiteral("ada@example"), 10, false, false },
        SendCase { "sending", QStringLiteral("hello"), {}, 10, true, false }),
    [](const auto& info) { return std::string(info.param.name); });

// The message counter writes both numbers as plain integers whatever the
// kit's language: no grouping, no locale digits.
struct CounterCase {
    const char* name;
    QString message;
    qsizetype maximum;
    const char* expected;
};

class ComposeCounter : public ::testing::TestWithParam<CounterCase> { };

TEST_P(ComposeCounter, WritesBothNumbersAsPlainIntegers)
{
    EXPECT_EQ(ORVComposeRules::counter(GetParam().message, GetParam().maximum), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ComposeCounter,
    ::testing::Values(CounterCase { "empty", QString(), 5000, "0 / 5000" },
        CounterCase { "accented", QStringLiteral("a\u00E9b"), 5000, "3 / 5000" },
        CounterCase { "family", QStringLiteral("a\U0001F468\u200D\U0001F469\u200D\U0001F467b"), 5000, "3 / 5000" },
        CounterCase { "overALargeLimit", QString(12345, QLatin1Char('x')), 10000, "12345 / 10000" }),
    [](const auto& info) { return std::string(info.param.name); });

// MARK: - Sending over the loopback service

class ComposeSend : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVTransport::setAllowsLoopbackHTTPForTesting(true);
        context = orv::test::makeContext(ORVConfiguration(QStringLiteral("stridelog"), QStringLiteral("pk")), root, clock.clock(), service.baseURL());
        feedback = std::make_unique<ORVFeedback>(*context, ORVFeedbackOptions {}, nullptr);
    }
    void TearDown() override
    {
        feedback.reset();
        ORVTransport::setAllowsLoopbackHTTPForTesting(false);
    }

    TempDir temp;
    QString root = temp.file(QStringLiteral("root"));
    orv::test::FakeClock clock { Instant::fromUnix(1765900000) };
    LoopbackService service;
    std::unique_ptr<ORVCoreContext> context;
    std::unique_ptr<ORVFeedback> feedback;
    IntakeSeams seams;
};

TEST_F(ComposeSend, AReceiptThatOpenedAConversationSelectsItAndClearsEveryAttachment)
{
    TempDir files;
    const QString note = files.file(QStringLiteral("steps.log"));
    {
        QFile f(note);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("wake 07:12\n");
    }
    ORVFeedbackView view(feedback.get(), std::nullopt, ORVFeedbackView::Layout::stage);
    view.resize(900, 700);
    view.show();
    ORVFeedbackComposeView* compose = view.composeView();
    ASSERT_NE(compose, nullptr);
    EXPECT_FALSE(view.showsListColumn());
    seams.chosen = QStringList { note };
    compose->attachFiles();
    ASSERT_EQ(names(compose->attachments()), QStringList { QStringLiteral("steps.log") });
    compose->setMessage(QStringLiteral("Counting stops after wake."));
    service.enqueue(Answer::json(200, R"({"id":"conv-1","conversation":true})").after(150));
    compose->send();
    EXPECT_EQ(compose->phase(), ORVFeedbackComposeView::Phase::sending);
    EXPECT_FALSE(compose->canSend());
    // Dropped while on its way: stays for the next message.
    QMimeData drop;
    drop.setImageData([] {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    }());
    EXPECT_FALSE(compose->acceptDrop(drop)); // no drops while sending
    // A file chosen while the message is on its way is not part of it, and
    // goes with the rest when the send opens a conversation.
    const QString later = files.file(QStringLiteral("later.txt"));
    {
        QFile f(later);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("later");
    }
    seams.chosen = QStringList { later };
    compose->attachFiles();
    ASSERT_TRUE(eventually([&] { return compose->phase() == ORVFeedbackComposeView::Phase::editing; }));
    ASSERT_EQ(service.requests().size(), 1u);
    const auto body = nlohmann::json::parse(service.requests()[0].body.toStdString());
    EXPECT_EQ(body["message"], "Counting stops after wake.");
    QStringList sent;
    for (const auto& a : body["attachments"])
        sent << QString::fromStdString(a["name"].get<std::string>());
    EXPECT_TRUE(sent.contains(QStringLiteral("steps.log")));
    EXPECT_FALSE(sent.contains(QStringLiteral("later.txt")));
    EXPECT_TRUE(compose->message().isEmpty());
    EXPECT_TRUE(compose->attachments().isEmpty());
    ASSERT_TRUE(view.selection().has_value());
    EXPECT_EQ(view.selection()->conversation, QStringLiteral("conv-1"));
    EXPECT_TRUE(view.showsListColumn());
    ASSERT_NE(view.conversationView(), nullptr);
    EXPECT_EQ(view.conversationView()->conversationID(), QStringLiteral("conv-1"));
}

// Choosing a conversation and coming back to New Message gives a new, empty
// form: no draft, no attachments, the first phase.
TEST_F(ComposeSend, ANewMessageAfterAConversationStartsEmpty)
{
    service.enqueue(Answer::json(200, R"({"id":"conv-3","conversation":true})"));
    orv::test::wait(feedback->sendFeedback(QStringLiteral("problem"), QStringLiteral("Stops after wake."), std::nullopt, false, {}));
    ORVFeedbackView view(feedback.get(), std::nullopt, ORVFeedbackView::Layout::stage);
    view.resize(900, 700);
    view.show();
    QPointer<ORVFeedbackComposeView> first = view.composeView();
    ASSERT_TRUE(first);
    first->setMessage(QStringLiteral("Half a draft"));
    view.select(ORVFeedbackView::Selection::compose());
    EXPECT_EQ(view.composeView(), first.data()) << "staying on New Message keeps the draft";
    view.select(ORVFeedbackView::Selection::of(QStringLiteral("conv-3")));
    view.select(ORVFeedbackView::Selection::compose());
    ORVFeedbackComposeView* second = view.composeView();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(second->message().isEmpty());
    EXPECT_TRUE(second->attachments().isEmpty());
    EXPECT_EQ(second->phase(), ORVFeedbackComposeView::Phase::editing);
    EXPECT_TRUE(second->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the old form goes";
}

TEST_F(ComposeSend, AFailureKeepsEveryInputAndShowsTheTransportsText)
{
    ORVFeedbackComposeView compose(feedback.get(), std::nullopt, {});
    compose.show();
    compose.chooseCategory(QStringLiteral("idea"));
    compose.setMessage(QStringLiteral("A weekly summary, please."));
    compose.setEmail(QStringLiteral("ada@example.com"));
    compose.setIncludeDiagnostics(false);
    service.enqueue(Answer::json(400, R"({"error":"bad"})"));
    compose.send();
    ASSERT_TRUE(eventually([&] { return compose.phase() == ORVFeedbackComposeView::Phase::failed; }));
    EXPECT_FALSE(compose.failureText().isEmpty());
    EXPECT_EQ(compose.message(), QStringLiteral("A weekly summary, please."));
    EXPECT_EQ(compose.email(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(compose.category(), QStringLiteral("idea"));
    EXPECT_FALSE(compose.includeDiagnostics());
    EXPECT_TRUE(compose.canSend());
}

// While the form's message is on its way a small turning indicator stands
// between the flexible space and Send, in both arrangements, and a screen
// reader finds it as a busy progress bar.
TEST_F(ComposeSend, SendingShowsTheKitsActivityIndicatorBesideSend)
{
    for (const bool stage : { false, true }) {
        SCOPED_TRACE(stage ? "stage" : "standard");
        QWidget host;
        if (stage)
            ORVKitEnvironment::setFeedbackStagePlacement(&host, ORVFeedbackStagePlacement::page);
        auto* layout = new QVBoxLayout(&host);
        auto* compose = new ORVFeedbackComposeView(feedback.get(), std::nullopt, {}, &host);
        layout->addWidget(compose);
        host.resize(700, 900);
        host.show();
        compose->chooseCategory(QStringLiteral("idea"));
        compose->setMessage(QStringLiteral("A weekly summary, please."));
        // Long enough that the answer is still out while the form is looked at.
        service.enqueue(Answer::json(400, R"({"error":"bad"})").after(3000));
        compose->send();
        ASSERT_EQ(compose->phase(), ORVFeedbackComposeView::Phase::sending);
        const auto shownIndicator = [&]() -> ORVActivityIndicator* {
            QCoreApplication::processEvents();
            for (QWidget* w : compose->findChildren<QWidget*>(QStringLiteral("sendProgress")))
                if (auto* indicator = dynamic_cast<ORVActivityIndicator*>(w); indicator && indicator->isVisibleTo(&host))
                    return indicator;
            return nullptr;
        };
        ORVActivityIndicator* indicator = shownIndicator();
        EXPECT_NE(indicator, nullptr);
        for (const QProgressBar* bar : compose->findChildren<QProgressBar*>())
            EXPECT_FALSE(bar->isVisibleTo(&host)) << "no busy bar";
        if (indicator) {
            EXPECT_EQ(indicator->size(), QSize(16, 16));
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(indicator);
            ASSERT_NE(spoken, nullptr);
            EXPECT_EQ(spoken->role(), QAccessible::ProgressBar);
            EXPECT_TRUE(spoken->state().busy);
        }
        ASSERT_TRUE(eventually([&] { return compose->phase() == ORVFeedbackComposeView::Phase::failed; }));
        EXPECT_EQ(shownIndicator(), nullptr);
    }
}

TEST_F(ComposeSend, AReceiptWithoutConversationShowsTheThanksAndSendAnotherKeepsTheAddress)
{
    ORVFeedbackComposeView compose(feedback.get(), std::nullopt, [](const QString&) { ADD_FAILURE() << "no conversation"; });
    compose.show();
    compose.setMessage(QStringLiteral("Lovely app."));
    compose.setEmail(QStringLiteral("ada@example.com"));
    service.enqueue(Answer::json(200, R"({"id":"R-77"})"));
    compose.send();
    ASSERT_TRUE(eventually([&] { return compose.phase() == ORVFeedbackComposeView::Phase::sent; }));
    EXPECT_EQ(compose.receipt()->id, QStringLiteral("R-77"));
    compose.sendAnother();
    EXPECT_EQ(compose.phase(), ORVFeedbackComposeView::Phase::editing);
    EXPECT_TRUE(compose.message().isEmpty());
    EXPECT_EQ(compose.email(), QStringLiteral("ada@example.com"));
}

namespace {

void holdClockOnChange(ORVFeedbackComposeView& view)
{
    QObject::connect(&view, &ORVFeedbackComposeView::phaseChanged, &view, [&view] { orv::test::heldClock(view, "phaseAnimation"); });
}

QVariantAnimation* phaseClock(ORVFeedbackComposeView& view)
{
    return view.findChild<QVariantAnimation*>(QStringLiteral("phaseAnimation"));
}

QLabel* labelWithText(QWidget& root, const QString& text)
{
    for (QLabel* l : root.findChildren<QLabel*>())
        if (l->text() == text && l->isVisibleTo(&root))
            return l;
    return nullptr;
}

} // namespace

// The thank-you view comes in over the form as the form fades out, on a
// spring: in place from the first frame (nothing moves), half there early,
// and at its end exactly what a change without motion shows.
TEST_F(ComposeSend, TheThanksCrossfadeWithTheFormAndEndAsWithoutMotion)
{
    // The desktop's reduced motion keeps the crossfade (nothing moves in it);
    // a form no one sees changes at once and is the picture without motion.
    ORVFeedbackComposeView compose(feedback.get(), std::nullopt, {});
    ORVTheme still;
    still.reducesMotion = true;
    ORVFeedbackComposeView without(feedback.get(), std::nullopt, {});
    ORVKitEnvironment::setTheme(&compose, still);
    ORVKitEnvironment::setTheme(&without, ORVTheme());
    for (ORVFeedbackComposeView* view : { &compose, &without }) {
        view->resize(600, 520);
        view->show();
        view->setMessage(QStringLiteral("Lovely app."));
    }
    without.hide();
    holdClockOnChange(compose);
    const QString thanks = ORVKitEnvironment::strings(&compose).string(ORVStringKey::feedbackSentTitle, ORVKitEnvironment::theme(&compose).brand);

    service.enqueue(Answer::json(200, R"({"id":"R-77"})"));
    service.enqueue(Answer::json(200, R"({"id":"R-77"})"));
    without.send();
    ASSERT_TRUE(eventually([&] { return without.phase() == ORVFeedbackComposeView::Phase::sent; }));
    EXPECT_FALSE(without.isAnimatingPhase()) << "unseen: the thanks at once";
    EXPECT_DOUBLE_EQ(without.outgoingFaceOpacity(), 0);
    without.show();
    compose.send();
    ASSERT_TRUE(eventually([&] { return compose.phase() == ORVFeedbackComposeView::Phase::sent; }));
    QVariantAnimation* clock = phaseClock(compose);
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(compose.isAnimatingPhase());
    EXPECT_EQ(clock->duration(), 400);

    clock->setCurrentTime(0);
    QCoreApplication::processEvents();
    QLabel* title = labelWithText(compose, thanks);
    ASSERT_NE(title, nullptr);
    auto* face = compose.findChild<QWidget*>(QStringLiteral("outgoingFace"));
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->isVisible());
    EXPECT_EQ(face->geometry(), compose.rect()) << "the old face stays where it was";
    EXPECT_DOUBLE_EQ(compose.outgoingFaceOpacity(), 1);
    QWidget* receipt = title;
    while (receipt->parentWidget() != &compose)
        receipt = receipt->parentWidget();
    EXPECT_DOUBLE_EQ(orv::test::shownOpacity(receipt), 0);
    const QPoint titleAt = title->mapTo(&compose, QPoint(0, 0));

    // 100 ms in: a critically damped spring of 0.25 s is about 70 % there.
    clock->setCurrentTime(100);
    QCoreApplication::processEvents();
    const double early = orv::test::shownOpacity(receipt);
    EXPECT_GT(early, 0.6);
    EXPECT_LT(early, 0.8);
    EXPECT_NEAR(compose.outgoingFaceOpacity(), 1 - early, 1e-9);
    EXPECT_EQ(title->mapTo(&compose, QPoint(0, 0)), titleAt) << "a fade, not a move";
    const QImage midway = compose.grab().toImage();

    clock->setCurrentTime(clock->duration());
    QCoreApplication::processEvents();
    EXPECT_FALSE(compose.isAnimatingPhase());
    EXPECT_EQ(compose.findChild<QWidget*>(QStringLiteral("outgoingFace")), nullptr);
    EXPECT_EQ(receipt->graphicsEffect(), nullptr);
    const QImage end = compose.grab().toImage();
    EXPECT_NE(midway, end) << "midway the form still shows through";
    EXPECT_EQ(end, without.grab().toImage()) << "the end is what a change without motion shows";

    // Send Another: the form comes back the same way.
    compose.sendAnother();
    ASSERT_TRUE(compose.isAnimatingPhase());
    phaseClock(compose)->pause();
    phaseClock(compose)->setCurrentTime(100);
    EXPECT_GT(compose.outgoingFaceOpacity(), 0);
    EXPECT_LT(compose.outgoingFaceOpacity(), 0.5);
    phaseClock(compose)->setCurrentTime(phaseClock(compose)->duration());
    EXPECT_EQ(compose.findChild<QWidget*>(QStringLiteral("outgoingFace")), nullptr);
    without.hide();
    without.sendAnother();
    EXPECT_FALSE(without.isAnimatingPhase());
}

// A failure's notice fades in with the change; the form does not crossfade
// (it stays the form). Closing the form while that runs is safe.
TEST_F(ComposeSend, AFailureNoticeFadesInAndClosingMidwayIsSafe)
{
    auto compose = std::make_unique<ORVFeedbackComposeView>(feedback.get(), std::nullopt, std::function<void(const QString&)> {});
    compose->resize(600, 700);
    compose->show();
    holdClockOnChange(*compose);
    compose->setMessage(QStringLiteral("Counting stops after wake."));
    service.enqueue(Answer::json(400, R"({"error":"bad"})"));
    compose->send();
    ASSERT_TRUE(eventually([&] { return compose->phase() == ORVFeedbackComposeView::Phase::failed; }));
    ASSERT_TRUE(compose->isAnimatingPhase());
    EXPECT_EQ(compose->findChild<QWidget*>(QStringLiteral("outgoingFace")), nullptr);
    QVariantAnimation* clock = phaseClock(*compose);
    clock->setCurrentTime(100);
    QCoreApplication::processEvents();
    QWidget* notice = nullptr;
    for (QWidget* w : compose->findChildren<QWidget*>(QStringLiteral("failureNotice")))
        if (w->isVisibleTo(compose.get()))
            notice = w;
    ASSERT_NE(notice, nullptr);
    EXPECT_GT(orv::test::shownOpacity(notice), 0.6);
    EXPECT_LT(orv::test::shownOpacity(notice), 0.8);
    clock->setCurrentTime(clock->duration());
    EXPECT_DOUBLE_EQ(orv::test::shownOpacity(notice), 1);
    EXPECT_EQ(notice->graphicsEffect(), nullptr);

    // Sent this time, then closed while the thanks come in.
    service.enqueue(Answer::json(200, R"({"id":"R-78"})"));
    compose->send();
    ASSERT_TRUE(eventually([&] { return compose->phase() == ORVFeedbackComposeView::Phase::sent; }));
    ASSERT_TRUE(compose->isAnimatingPhase());
    phaseClock(*compose)->resume();
    compose.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ComposeSend, ThePreviewCarriesTheExplanationInPlaceOfTheToken)
{
    ORVFeedbackComposeView compose(feedback.get(), std::nullopt, {});
    compose.setMessage(QStringLiteral("Hello there"));
    const ORVReport report = compose.previewedReport();
    EXPECT_EQ(report.threadToken, ORVComposeRules::previewThreadToken());
    EXPECT_EQ(report.message, QStringLiteral("Hello there"));
    EXPECT_TRUE(service.requests().empty());
}

// MARK: - Threads

TEST_F(ComposeSend, RepliesShowPendingAndReadMarksFollowTheThread)
{
    service.enqueue(Answer::json(200, R"({"id":"conv-9","conversation":true})"));
    const ORVReportReceipt receipt = orv::test::wait(feedback->sendFeedback(QStringLiteral("problem"), QStringLiteral("Stops after wake."),
        std::nullopt, false, {}));
    ASSERT_TRUE(feedback->conversation(QStringLiteral("conv-9")).has_value());
    ORVConversationView thread(feedback.get(), QStringLiteral("conv-9"));
    thread.show();
    thread.setReply(QStringLiteral("   \n"));
    EXPECT_FALSE(thread.canSendReply());
    thread.setReply(QStringLiteral("It happens on battery."));
    service.enqueue(Answer::json(500, R"({})"));
    thread.sendReply();
    // Text-only: the composer is free at once and the reply waits as a row.
    EXPECT_TRUE(thread.reply().isEmpty());
    EXPECT_FALSE(thread.isSendingReply());
    ASSERT_TRUE(eventually([&] {
        const auto c = feedback->conversation(QStringLiteral("conv-9"));
        return c && !c->pending.isEmpty() && c->pending.first().rejected;
    }));
    // A refused reply can be deleted.
    thread.discardPendingReply(feedback->conversation(QStringLiteral("conv-9"))->pending.first().id);
    EXPECT_TRUE(feedback->conversation(QStringLiteral("conv-9"))->pending.isEmpty());
}

// Opening a long thread shows its last message's row at the bottom edge,
// the pending replies under it out of view.
TEST_F(ComposeSend, OpeningAThreadShowsTheLastMessageAtTheBottomEdge)
{
    ORVConversation c = problemReport(QStringLiteral("conv-l"));
    QList<ORVConversationMessage> messages;
    for (qint64 seq = 1; seq <= 12; ++seq)
        messages.append(messageIn(c, seq, seq % 2 ? ORVConversationMessage::Author::user : ORVConversationMessage::Author::team,
            QStringLiteral("Message %1, long enough to take a line of its own in the thread.").arg(seq), 60.0 * double(seq)));
    withMessages(c, messages);
    for (int i = 0; i < 4; ++i)
        c.pending.append(ORVPendingReply { QUuid::createUuid(), QStringLiteral("Pending %1").arg(i), c.createdAt + 3600.0 });
    feedback->showFixtures({ c });
    QWidget window;
    window.resize(600, 400);
    auto* thread = new ORVConversationView(feedback.get(), QStringLiteral("conv-l"), &window);
    thread->resize(600, 400);
    window.show();
    QScrollArea* scroll = thread->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    QWidget* last = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QWidget* row : scroll->widget()->findChildren<QWidget*>(QStringLiteral("messageRow")))
            if (row->property("seq").toLongLong() == 12)
                last = row;
        return last && scroll->verticalScrollBar()->value() > 0;
    }));
    const int bottom = last->mapTo(scroll->widget(), QPoint(0, last->height())).y();
    EXPECT_EQ(scroll->verticalScrollBar()->value() + scroll->viewport()->height(), bottom);
    EXPECT_LT(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum()) << "the pending rows stay below";
}

// The window form's diagnostics row is 10 apart with a flexible space before
// "See exactly what's sent": the texts stop 20 points before the link,
// however narrow the form.
TEST_F(ComposeSend, TheDiagnosticsTextsStopTwoSpacingsBeforeTheLink)
{
    for (const int width : { 360, 900 }) {
        SCOPED_TRACE(width);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* compose = new ORVFeedbackComposeView(feedback.get(), std::nullopt, {}, &window);
        layout->addWidget(compose);
        window.resize(width, 900);
        window.show();
        QCoreApplication::processEvents();
        const QWidget* texts = compose->findChild<QWidget*>(QStringLiteral("includeDiagnosticsLabel"));
        ASSERT_TRUE(texts);
        const QAbstractButton* link = nullptr;
        for (const QAbstractButton* b : compose->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("See exactly what's sent") && b->isVisibleTo(&window))
                link = b;
        ASSERT_TRUE(link);
        const int gap = link->mapTo(&window, QPoint()).x() - (texts->mapTo(&window, QPoint()).x() + texts->width());
        EXPECT_EQ(gap, 20);
    }
}

// A thread's rows keep the row's spacing between the flexible space and the
// column as well as the space's own least width: at its narrowest a row is
// the column, the space and one spacing wide (the window's 60 and the
// default 8, the stage's 80 and 10 for messages; pending replies the default
// 8 beside the window's 60 or the stage's 80).
TEST_F(ComposeSend, ThreadRowsKeepTheSpacingBesideTheirFlexibleSpace)
{
    ORVConversation c = problemReport(QStringLiteral("conv-s"));
    withMessages(c,
        { messageIn(c, 1, ORVConversationMessage::Author::user, QStringLiteral("Message 1"), 60.0),
            messageIn(c, 2, ORVConversationMessage::Author::team, QStringLiteral("Message 2"), 120.0) });
    c.pending.append(ORVPendingReply { QUuid::createUuid(), QStringLiteral("Pending"), c.createdAt + 3600.0 });
    feedback->showFixtures({ c });
    for (const bool stage : { false, true }) {
        SCOPED_TRACE(stage ? "stage" : "window");
        QWidget window;
        if (stage)
            ORVKitEnvironment::setFeedbackStagePlacement(&window, ORVFeedbackStagePlacement::page);
        auto* thread = showThreadIn(window, feedback.get(), QStringLiteral("conv-s"));
        QList<QWidget*> rows;
        ASSERT_TRUE(eventually([&] {
            rows = thread->findChildren<QWidget*>(QStringLiteral("messageRow"));
            rows += thread->findChildren<QWidget*>(QStringLiteral("pendingRow"));
            return rows.size() == 3;
        }));
        for (QWidget* row : rows) {
            const bool pending = row->objectName() == QStringLiteral("pendingRow");
            const bool team = !pending && row->property("seq").toLongLong() == 2;
            SCOPED_TRACE(pending ? "pending" : team ? "team" : "user");
            auto* h = qobject_cast<QHBoxLayout*>(row->layout());
            ASSERT_TRUE(h);
            int widgets = 0;
            QLayout* column = nullptr;
            for (int i = 0; i < h->count(); ++i) {
                if (h->itemAt(i)->layout())
                    column = h->itemAt(i)->layout();
                else if (h->itemAt(i)->widget())
                    widgets += h->itemAt(i)->widget()->minimumSizeHint().width() + h->spacing();
            }
            ASSERT_TRUE(column);
            const int space = stage ? 80 : 60;
            const int spacing = stage && !pending ? 10 : 8;
            EXPECT_EQ(h->spacing(), spacing);
            EXPECT_EQ(h->minimumSize().width(), widgets + column->minimumSize().width() + space + spacing);
        }
    }
}

// A long preview on the stage: the title takes at most three lines and is
// as tall as those lines (its third cut with "…"), never a box three lines
// high over a longer text cut at its top and bottom; the diagnostics
// card's request the same. Window bubbles are as wide as their row allows
// (the other side keeping its 60), not held to a fixed width.
TEST_F(ComposeSend, LongTextsAreCutWithAnEllipsisAndBubblesTakeTheirRowsWidth)
{
    ORVConversation c = problemReport(QStringLiteral("conv-long"));
    const QString longBody = QStringLiteral("The odometer stops counting after the laptop wakes from sleep and picks up "
                                            "again only after a restart, which I do twice a day at least, and every "
                                            "time the morning's distance is gone from the history and the heat map.");
    withMessages(c, { messageIn(c, 1, ORVConversationMessage::Author::user, longBody, 60),
                        messageIn(c, 2, ORVConversationMessage::Author::team, longBody, 120) });
    c.diagnosticsRequested = true;
    feedback->showFixtures({ c });
    ASSERT_TRUE(feedback->conversation(QStringLiteral("conv-long")).has_value());

    struct Row {
        const char* what;
        bool stage;
        int width;
        const char* label;
    };
    for (const Row& row : { Row { "title", true, 520, "conversationTitle" },
             Row { "request (window)", false, 380, "diagnosticsRequest" },
             Row { "request (stage)", true, 380, "diagnosticsRequest" } }) {
        SCOPED_TRACE(row.what);
        QWidget host;
        if (row.stage)
            ORVKitEnvironment::setFeedbackStagePlacement(&host, ORVFeedbackStagePlacement::page);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ORVConversationView(feedback.get(), QStringLiteral("conv-long")));
        host.resize(row.width, 900);
        host.show();
        QCoreApplication::processEvents();
        auto* label = host.findChild<QLabel*>(QString::fromLatin1(row.label));
        ASSERT_NE(label, nullptr);
        const int lineSpacing = QFontMetrics(label->font()).lineSpacing();
        EXPECT_LE(label->height(), 3 * lineSpacing + 2) << "at most three lines";
        EXPECT_GE(label->height(), 2 * lineSpacing) << "the text runs over several lines here";
        // As tall as its lines: nothing of a line is cut at its edges.
        EXPECT_EQ(label->height(), label->heightForWidth(label->width()));
        EXPECT_FALSE(label->accessibleName().isEmpty());
    }

    QWidget window;
    auto* holder = new QVBoxLayout(&window);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(new ORVConversationView(feedback.get(), QStringLiteral("conv-long")));
    window.resize(1100, 700);
    window.show();
    QCoreApplication::processEvents();
    int checked = 0;
    for (QWidget* bubble : window.findChildren<QWidget*>(QStringLiteral("bubble"))) {
        QWidget* row = bubble->parentWidget();
        const int left = bubble->mapTo(row, QPoint()).x();
        const int right = row->width() - (left + bubble->width());
        EXPECT_GT(bubble->width(), 440 + 24) << "wider than a fixed 440 of text";
        EXPECT_GE(std::max(left, right), 60) << "the other side keeps its space";
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

// How many bubbles a thread draws in each arrangement for a message with a
// body, one with nothing at all and one with only an attachment: the window
// keeps a (padded, empty) bubble for every message; the stage draws one for
// a body only, the attachment label under the author line.
TEST_F(ComposeSend, BubblesFollowTheBodyInTheStageAndEveryMessageInTheWindow)
{
    ORVConversation c = problemReport(QStringLiteral("conv-b"));
    const auto message = [&](qint64 seq, QString body, QList<ORVConversationMessage::AttachmentInfo> attachments) {
        ORVConversationMessage m = messageIn(c, seq, seq == 1 ? ORVConversationMessage::Author::user : ORVConversationMessage::Author::team,
            std::move(body), 60.0 * double(seq));
        m.attachments = std::move(attachments);
        return m;
    };
    withMessages(c, { message(1, QStringLiteral("It stops after wake."), {}), message(2, QString(), {}),
        message(3, QString(), { ORVConversationMessage::AttachmentInfo { QStringLiteral("log.txt"), QStringLiteral("text/plain"), 120, {} } }) });
    feedback->showFixtures({ c });
    ASSERT_TRUE(feedback->conversation(QStringLiteral("conv-b")).has_value());

    const auto bubbles = [](QWidget& root) {
        int count = 0;
        for (QWidget* w : root.findChildren<QWidget*>(QStringLiteral("bubble")))
            count += w->isVisibleTo(&root) ? 1 : 0;
        return count;
    };
    const auto attachmentLabels = [](QWidget& root) {
        int count = 0;
        for (QLabel* l : root.findChildren<QLabel*>())
            count += l->text().startsWith(QStringLiteral("log.txt")) && l->isVisibleTo(&root) ? 1 : 0;
        return count;
    };
    QWidget window;
    ORVConversationView inWindow(feedback.get(), QStringLiteral("conv-b"), &window);
    window.show();
    EXPECT_EQ(bubbles(window), 3);
    EXPECT_EQ(attachmentLabels(window), 1);

    QWidget stage;
    ORVKitEnvironment::setFeedbackStagePlacement(&stage, ORVFeedbackStagePlacement::page);
    ORVConversationView onStage(feedback.get(), QStringLiteral("conv-b"), &stage);
    stage.show();
    EXPECT_EQ(bubbles(stage), 1);
    EXPECT_EQ(attachmentLabels(stage), 1);
}

// The stage composer's tool row is 14 apart with a space of at least 8
// before the counter: the counter stays 36 points from the drop hint (the
// row's spacing on both sides of the space) however narrow the page.
TEST_F(ComposeSend, TheCounterKeepsBothSpacingsFromTheDropHint)
{
    for (const int width : { 200, 900 }) {
        SCOPED_TRACE(width);
        QWidget stage;
        ORVKitEnvironment::setFeedbackStagePlacement(&stage, ORVFeedbackStagePlacement::page);
        auto* layout = new QVBoxLayout(&stage);
        auto* compose = new ORVFeedbackComposeView(feedback.get(), std::nullopt, {}, &stage);
        layout->addWidget(compose);
        stage.resize(width, 900);
        stage.show();
        QCoreApplication::processEvents();
        const QLabel* counter = compose->counterLabel();
        ASSERT_NE(counter, nullptr);
        const QLabel* hint = nullptr;
        for (const QLabel* l : compose->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Drop or paste")) && l->isVisibleTo(&stage))
                hint = l;
        ASSERT_NE(hint, nullptr);
        const int gap = counter->mapTo(&stage, QPoint()).x() - (hint->mapTo(&stage, QPoint()).x() + hint->width());
        EXPECT_GE(gap, 36);
    }
}

namespace end_space_test {

// What a row keeps for its spaces at its least width: the width the row asks
// for beyond its margins, its items' least widths and the spacing between
// them.
int leastSpaces(QBoxLayout* row)
{
    int items = 0;
    int widths = 0;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* item = row->itemAt(i);
        if (item->isEmpty())
            continue;
        ++items;
        widths += item->minimumSize().width();
    }
    const QMargins margins = row->contentsMargins();
    return row->minimumSize().width() - margins.left() - margins.right() - widths - std::max(0, items - 1) * row->spacing();
}

struct EndSpaceCase {
    const char* name;
    enum class View { thread, compose } view;
    bool stage;
    bool attachments;
    bool privacyLink;
    // The space's own least length and the spacing that falls beside it
    // towards the widget that follows (the other spacing, when something
    // comes before the space, falls between the items).
    int least;
    // The row is the one that holds the label beginning so (else the send
    // button's or the counter's).
    const char* label = nullptr;
};
void PrintTo(const EndSpaceCase& c, std::ostream* os) { *os << c.name; }

class EndSpace : public ComposeSend, public ::testing::WithParamInterface<EndSpaceCase> { };

// A row whose flexible space comes first (nothing before it in this
// configuration) still keeps the row's spacing between the space and what
// follows it, as a row with something before the space does.
TEST_P(EndSpace, KeepsTheSpacingTowardsItsNeighbour)
{
    const EndSpaceCase& c = GetParam();
    ORVFeedbackOptions options;
    options.allowsAttachments = c.attachments;
    feedback = std::make_unique<ORVFeedback>(*context, options, nullptr);
    QWidget window;
    ORVTheme theme = ORVTheme::current();
    theme.brand.privacyPolicyURL = c.privacyLink ? std::optional<QUrl>(QUrl(QStringLiteral("https://example.com/privacy"))) : std::nullopt;
    ORVKitEnvironment::setTheme(&window, theme);
    if (c.stage)
        ORVKitEnvironment::setFeedbackStagePlacement(&window, ORVFeedbackStagePlacement::page);
    auto* layout = new QVBoxLayout(&window);
    const QWidget* after = nullptr;
    if (c.view == EndSpaceCase::View::thread) {
        ORVConversation conversation = problemReport(QStringLiteral("conv-e"));
        withMessages(conversation,
            { messageIn(conversation, 1, ORVConversationMessage::Author::team, QStringLiteral("Thanks, we are looking into it.")) });
        feedback->showFixtures({ conversation });
        auto* thread = new ORVConversationView(feedback.get(), QStringLiteral("conv-e"), &window);
        layout->addWidget(thread);
        window.resize(700, 600);
        window.show();
        ASSERT_TRUE(eventually([&] { return thread->sendButton() != nullptr; }));
        after = thread->sendButton();
    } else {
        auto* compose = new ORVFeedbackComposeView(feedback.get(), std::nullopt, {}, &window);
        layout->addWidget(compose);
        window.resize(700, 900);
        window.show();
        QCoreApplication::processEvents();
        after = c.stage && c.attachments == false && !c.privacyLink ? static_cast<const QWidget*>(compose->counterLabel())
                                                                     : compose->sendButton();
        if (c.label)
            for (const QLabel* l : compose->findChildren<QLabel*>())
                if (l->text().startsWith(QLatin1String(c.label)))
                    after = l;
    }
    ASSERT_NE(after, nullptr);
    QBoxLayout* row = boxHolding(after->parentWidget()->layout(), after);
    ASSERT_NE(row, nullptr) << "no row holds the widget";
    EXPECT_EQ(leastSpaces(row), c.least);
}

INSTANTIATE_TEST_SUITE_P(Rows, EndSpace,
    ::testing::Values(
        // The stage reply row: 8 and the row's 14 before the send button.
        EndSpaceCase { "StageReplyWithoutAttachments", EndSpaceCase::View::thread, true, false, true, 8 + 14 },
        EndSpaceCase { "StageReplyWithAttachments", EndSpaceCase::View::thread, true, true, true, 8 + 14 },
        // The stage form's tool row: 8 and the row's 14 before the counter.
        EndSpaceCase { "StageFormToolsWithoutAttachments", EndSpaceCase::View::compose, true, false, false, 8 + 14 },
        // The window form's actions: a flexible space and the default 8
        // before Send, with or without the privacy link before the space.
        EndSpaceCase { "FormActionsWithoutPrivacyLink", EndSpaceCase::View::compose, false, true, false, 8 },
        EndSpaceCase { "FormActionsWithPrivacyLink", EndSpaceCase::View::compose, false, true, true, 8 },
        // The window form's attachment buttons end in a flexible space: the
        // row's 10 after the drop hint.
        EndSpaceCase { "FormAttachmentButtons", EndSpaceCase::View::compose, false, true, true, 10, "or drag files here" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace end_space_test

// A user who picked German in a program on an English system: the compose
// counter and a thread's dates follow the kit's locale the host names, not
// the process's.
TEST_F(ComposeSend, ThreadDatesFollowTheKitsLocaleNotTheProcesssAndTheCounterIsPlain)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    ORVStrings german;
    german.localeName = QStringLiteral("de_DE");

    QWidget composeRoot;
    ORVKitEnvironment::setStrings(&composeRoot, german);
    auto* compose = new ORVFeedbackComposeView(feedback.get(), std::nullopt, {}, &composeRoot);
    composeRoot.show();
    compose->setMessage(QStringLiteral("Hallo"));
    ASSERT_NE(compose->counterLabel(), nullptr);
    EXPECT_EQ(compose->counterLabel()->text(), QStringLiteral("5 / 5000")); // plain integers in German too

    ORVConversation c = problemReport(QStringLiteral("conv-d"));
    withMessages(c, { messageIn(c, 1, ORVConversationMessage::Author::user, QStringLiteral("Es zählt nach dem Aufwachen nicht mehr.")) });
    feedback->showFixtures({ c });
    QWidget threadRoot;
    ORVKitEnvironment::setStrings(&threadRoot, german);
    ORVConversationView thread(feedback.get(), QStringLiteral("conv-d"), &threadRoot);
    threadRoot.show();
    QStringList dates;
    for (QLabel* label : threadRoot.findChildren<QLabel*>())
        if (label->isVisibleTo(&threadRoot) && label->text().contains(QStringLiteral("20")))
            dates << label->text();
    QLocale::setDefault(before);
    ASSERT_FALSE(dates.isEmpty());
    EXPECT_TRUE(dates.join(u'|').contains(QStringLiteral("Dez."))) << dates.join(u'|').toStdString();
    EXPECT_FALSE(dates.join(u'|').contains(QStringLiteral("Dec"))) << dates.join(u'|').toStdString();
}

// On the stage, screen readers move through a thread by its headings: the
// title and each day heading are announced as headings, the day by its text.
TEST_F(ComposeSend, TheStageThreadsTitleAndDayHeadingsAreHeadings)
{
    service.enqueue(Answer::json(200, R"({"id":"conv-9","conversation":true})"));
    orv::test::wait(feedback->sendFeedback(QStringLiteral("problem"), QStringLiteral("Stops after wake."),
        std::nullopt, false, {}));
    ASSERT_TRUE(feedback->conversation(QStringLiteral("conv-9")).has_value());
    ORVConversationView thread(feedback.get(), QStringLiteral("conv-9"));
    ORVKitEnvironment::setFeedbackStagePlacement(&thread, ORVFeedbackStagePlacement::page);
    thread.resize(700, 600);
    thread.show();
    QWidget* title = thread.findChild<QWidget*>(QStringLiteral("conversationTitle"));
    ASSERT_NE(title, nullptr);
    QAccessibleInterface* spokenTitle = QAccessible::queryAccessibleInterface(title);
    ASSERT_NE(spokenTitle, nullptr);
    EXPECT_EQ(spokenTitle->role(), QAccessible::Heading);
    EXPECT_EQ(spokenTitle->text(QAccessible::Name), feedback->conversation(QStringLiteral("conv-9"))->preview());
    const QList<QWidget*> days = thread.findChildren<QWidget*>(QStringLiteral("conversationDayHeading"));
    ASSERT_FALSE(days.isEmpty());
    for (QWidget* day : days) {
        QAccessibleInterface* spokenDay = QAccessible::queryAccessibleInterface(day);
        ASSERT_NE(spokenDay, nullptr);
        EXPECT_EQ(spokenDay->role(), QAccessible::Heading);
        EXPECT_FALSE(spokenDay->text(QAccessible::Name).isEmpty());
    }
}

// The reply's attach controls close at five attachments in both composers
// (the snapshot button stays, its snapshot refused with the alert), the
// window's menu is named by its action, and while a reply with attachments
// is on its way no chip can be removed.
// A file dragged over the form or the thread shows the accent overlay until
// it leaves; the overlay takes no clicks.
TEST_F(ComposeSend, DraggingAFileShowsTheDropHighlightUntilItLeaves)
{
    service.enqueue(Answer::json(200, R"({"id":"conv-7","conversation":true})"));
    orv::test::wait(feedback->sendFeedback(QStringLiteral("problem"), QStringLiteral("Stops after wake."), std::nullopt, false, {}));
    TempDir files;
    const QString path = files.file(QStringLiteral("log.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("wake\n");
    }
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path) });
    QWidget host;
    host.resize(700, 600);
    auto* compose = new ORVFeedbackComposeView(feedback.get(), std::nullopt, {}, &host);
    compose->resize(700, 600);
    auto* thread = new ORVConversationView(feedback.get(), QStringLiteral("conv-7"), &host);
    thread->resize(700, 600);
    host.show();
    for (QWidget* view : { static_cast<QWidget*>(compose), static_cast<QWidget*>(thread) }) {
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        ASSERT_TRUE(enter.isAccepted());
        auto* highlight = view->findChild<QWidget*>(QStringLiteral("dropHighlight"));
        ASSERT_TRUE(highlight);
        EXPECT_TRUE(highlight->isVisible());
        EXPECT_EQ(highlight->geometry(), view->rect());
        EXPECT_TRUE(highlight->testAttribute(Qt::WA_TransparentForMouseEvents));
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(view, &leave);
        EXPECT_FALSE(highlight->isVisible());
    }
    // The standard form's "Include diagnostics" texts are its checkbox's label.
    QWidget* diagnosticsLabel = compose->findChild<QWidget*>(QStringLiteral("includeDiagnosticsLabel"));
    ASSERT_TRUE(diagnosticsLabel);
    const bool included = compose->includeDiagnostics();
    QTest::mouseClick(diagnosticsLabel, Qt::LeftButton, {}, QPoint(10, diagnosticsLabel->height() - 4));
    EXPECT_NE(compose->includeDiagnostics(), included);
}

TEST_F(ComposeSend, AttachControlsCloseAtTheLimitAndChipsHoldWhileSending)
{
    service.enqueue(Answer::json(200, R"({"id":"conv-9","conversation":true})"));
    orv::test::wait(feedback->sendFeedback(QStringLiteral("problem"), QStringLiteral("Stops after wake."), std::nullopt, false, {}));
    ASSERT_TRUE(feedback->conversation(QStringLiteral("conv-9")).has_value());
    TempDir files;
    QStringList five;
    for (int i = 0; i < 5; ++i) {
        five << files.file(QStringLiteral("note-%1.txt").arg(i));
        QFile f(five.back());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("wake\n");
    }
    for (const bool stage : { false, true }) {
        SCOPED_TRACE(stage ? "stage" : "window");
        QWidget host;
        if (stage)
            ORVKitEnvironment::setFeedbackStagePlacement(&host, ORVFeedbackStagePlacement::detail);
        ORVConversationView thread(feedback.get(), QStringLiteral("conv-9"), &host);
        host.resize(700, 600);
        thread.resize(700, 600);
        host.show();
        const char* control = stage ? "attachButton" : "attachMenu";
        // A rebuilt composer's widgets are shown once the queued show has run;
        // the old ones are hidden and wait to be deleted.
        auto attachControl = [&]() -> QWidget* {
            QCoreApplication::processEvents();
            for (QWidget* w : thread.findChildren<QWidget*>(QString::fromLatin1(control)))
                if (w->isVisibleTo(&host))
                    return w;
            return nullptr;
        };
        ASSERT_NE(attachControl(), nullptr);
        EXPECT_TRUE(attachControl()->isEnabled());
        if (!stage) {
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(attachControl());
            ASSERT_NE(spoken, nullptr);
            EXPECT_EQ(spoken->text(QAccessible::Name),
                ORVKitEnvironment::strings(&thread).string(ORVStringKey::feedbackAttach, ORVKitEnvironment::theme(&thread).brand));
        }
        seams.chosen = QStringList(five.mid(0, 4));
        thread.attachFiles();
        ASSERT_EQ(thread.attachments().size(), 4);
        ASSERT_NE(attachControl(), nullptr);
        EXPECT_TRUE(attachControl()->isEnabled());
        seams.chosen = QStringList { five[4] };
        thread.attachFiles();
        ASSERT_EQ(thread.attachments().size(), 5);
        ASSERT_NE(attachControl(), nullptr);
        EXPECT_FALSE(attachControl()->isEnabled());

        service.enqueue(Answer::json(500, R"({})").after(150));
        thread.setReply(QStringLiteral("Logs attached."));
        thread.sendReply();
        ASSERT_TRUE(thread.isSendingReply());
        const auto shownChips = [&] {
            QCoreApplication::processEvents();
            QList<ORVAttachmentChip*> shown;
            // The chip has no meta-object of its own: find it by its type.
            for (QWidget* w : thread.findChildren<QWidget*>())
                if (auto* chip = dynamic_cast<ORVAttachmentChip*>(w); chip && chip->isVisibleTo(&host))
                    shown << chip;
            return shown;
        };
        ASSERT_EQ(shownChips().size(), 5);
        for (ORVAttachmentChip* chip : shownChips())
            EXPECT_FALSE(chip->removeButton()->isEnabled());
        ASSERT_TRUE(eventually([&] { return !thread.isSendingReply(); }));
        EXPECT_EQ(thread.attachments().size(), 5);
        ASSERT_EQ(shownChips().size(), 5);
        for (ORVAttachmentChip* chip : shownChips())
            EXPECT_TRUE(chip->removeButton()->isEnabled());
    }
}

// While a reply with attachments is on its way the send button stays where
// it is, disabled, and shows a small turning indicator in the frame its
// arrow takes (24 square on the stage, 26 in the window), so the row does
// not lose height; a screen reader finds the indicator as a busy progress
// bar inside the "Send" button.
TEST_F(ComposeSend, TheSendButtonTurnsAnIndicatorInTheArrowsFrame)
{
    service.enqueue(Answer::json(200, R"({"id":"conv-9","conversation":true})"));
    orv::test::wait(feedback->sendFeedback(QStringLiteral("problem"), QStringLiteral("Stops after wake."), std::nullopt, false, {}));
    ASSERT_TRUE(feedback->conversation(QStringLiteral("conv-9")).has_value());
    TempDir files;
    const QString note = files.file(QStringLiteral("note.txt"));
    {
        QFile f(note);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("wake\n");
    }
    for (const bool stage : { false, true }) {
        SCOPED_TRACE(stage ? "stage" : "window");
        QWidget host;
        if (stage)
            ORVKitEnvironment::setFeedbackStagePlacement(&host, ORVFeedbackStagePlacement::page);
        auto* thread = showThreadIn(host, feedback.get(), QStringLiteral("conv-9"));
        seams.chosen = QStringList { note };
        thread->attachFiles();
        ASSERT_EQ(thread->attachments().size(), 1);
        thread->setReply(QStringLiteral("Logs attached."));
        QCoreApplication::processEvents();
        ASSERT_NE(thread->sendButton(), nullptr);
        QWidget* composer = thread->sendButton()->parentWidget();
        const int idleHeight = composer->height();
        const QSize idleButton = thread->sendButton()->size();

        // Long enough that the answer is still out while the composer is looked at.
        service.enqueue(Answer::json(500, R"({})").after(3000));
        thread->sendReply();
        ASSERT_TRUE(thread->isSendingReply());
        QCoreApplication::processEvents();
        QAbstractButton* send = thread->sendButton();
        ASSERT_NE(send, nullptr);
        EXPECT_TRUE(send->isVisibleTo(&host));
        EXPECT_FALSE(send->isEnabled());
        EXPECT_EQ(send->size(), idleButton);
        EXPECT_EQ(send->parentWidget()->height(), idleHeight);
        auto* indicator = send->findChild<ORVActivityIndicator*>(QStringLiteral("sendProgress"));
        EXPECT_NE(indicator, nullptr);
        if (indicator) {
            EXPECT_TRUE(indicator->isVisibleTo(&host));
            const int side = stage ? 24 : 26;
            EXPECT_EQ(indicator->size(), QSize(side, side));
            EXPECT_EQ(indicator->geometry().center(), send->rect().center());

            QAccessibleInterface* button = QAccessible::queryAccessibleInterface(send);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Send"));
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(indicator);
            ASSERT_NE(spoken, nullptr);
            EXPECT_EQ(spoken->role(), QAccessible::ProgressBar);
            EXPECT_TRUE(spoken->state().busy);
            EXPECT_GE(button->indexOfChild(spoken), 0) << "the indicator is inside the button";
        }

        ASSERT_TRUE(eventually([&] { return !thread->isSendingReply(); }));
        QCoreApplication::processEvents();
        ASSERT_NE(thread->sendButton(), nullptr);
        EXPECT_EQ(thread->sendButton()->findChild<ORVActivityIndicator*>(QStringLiteral("sendProgress")), nullptr);
    }
}

// The stage composer's card holds its contents 8 in from every edge: the
// text area at its top and sides, the tool row's send button at its bottom.
TEST_F(ComposeSend, TheStageComposerIsPaddedEightOnEverySide)
{
    service.enqueue(Answer::json(200, R"({"id":"conv-9","conversation":true})"));
    orv::test::wait(feedback->sendFeedback(QStringLiteral("problem"), QStringLiteral("Stops after wake."), std::nullopt, false, {}));
    ASSERT_TRUE(feedback->conversation(QStringLiteral("conv-9")).has_value());
    QWidget host;
    ORVKitEnvironment::setFeedbackStagePlacement(&host, ORVFeedbackStagePlacement::detail);
    auto* thread = showThreadIn(host, feedback.get(), QStringLiteral("conv-9"));
    QCoreApplication::processEvents();
    ASSERT_NE(thread->replyArea(), nullptr);
    ASSERT_NE(thread->sendButton(), nullptr);
    QWidget* card = thread->replyArea()->parentWidget();
    ASSERT_EQ(thread->sendButton()->parentWidget(), card);
    const QRect area = thread->replyArea()->geometry();
    const QRect send = thread->sendButton()->geometry();
    EXPECT_EQ(area.left(), 8);
    EXPECT_EQ(area.top(), 8);
    EXPECT_EQ(card->width() - (area.left() + area.width()), 8);
    EXPECT_EQ(card->height() - (send.top() + send.height()), 8);
}

// The e-mail field tells a screen reader what the text under it says: the
// hint, or the error once the address is not one; on the stage the row's
// label names the field.
TEST_F(ComposeSend, TheEmailFieldCarriesItsHintOrErrorForScreenReaders)
{
    for (const bool stage : { false, true }) {
        SCOPED_TRACE(stage ? "stage" : "window");
        QWidget host;
        if (stage)
            ORVKitEnvironment::setFeedbackStagePlacement(&host, ORVFeedbackStagePlacement::page);
        ORVFeedbackComposeView compose(feedback.get(), std::nullopt, {}, &host);
        host.resize(800, 900);
        compose.resize(800, 900);
        host.show();
        const ORVStrings strings = ORVKitEnvironment::strings(&compose);
        const ORVBrand brand = ORVKitEnvironment::theme(&compose).brand;
        ASSERT_NE(compose.emailField(), nullptr);
        QLineEdit* edit = compose.emailField()->lineEdit();
        EXPECT_EQ(edit->accessibleDescription(), strings.string(ORVStringKey::feedbackEmailHint, brand));
        compose.setEmail(QStringLiteral("ada@example"));
        EXPECT_EQ(compose.emailField()->lineEdit()->accessibleDescription(), strings.string(ORVStringKey::emailInvalid, brand));
        compose.setEmail(QStringLiteral("ada@example.com"));
        EXPECT_EQ(compose.emailField()->lineEdit()->accessibleDescription(), strings.string(ORVStringKey::feedbackEmailHint, brand));
        if (stage) {
            EXPECT_EQ(compose.emailField()->lineEdit()->accessibleName(), strings.string(ORVStringKey::feedbackEmailLabel, brand));
        }
    }
}

// A screen reader reaches a conversation entry by the keyboard and hears its
// row (preview, status, unread count), not an unnamed button; the list's
// section header and the compose form's title are headings, in both the
// window list and the stage column.
TEST_F(ComposeSend, ListEntriesSpeakForTheirRowsAndTitlesAreHeadings)
{
    ORVConversation c = problemReport(QStringLiteral("conv-a"));
    withMessages(c,
        { messageIn(c, 1, ORVConversationMessage::Author::user, QStringLiteral("Counts stop after wake.\nSecond line")),
            messageIn(c, 2, ORVConversationMessage::Author::team, QStringLiteral("Thanks, looking.")) });
    c.userReadSeq = 1;
    c.status = ORVConversation::Status::answered;
    feedback->showFixtures({ c });

    for (const auto layout : { ORVFeedbackView::Layout::splitView, ORVFeedbackView::Layout::stage }) {
        SCOPED_TRACE(layout == ORVFeedbackView::Layout::stage ? "stage" : "splitView");
        QWidget host;
        ORVFeedbackView view(feedback.get(), std::nullopt, layout, &host);
        host.resize(900, 640);
        view.resize(900, 640);
        host.show();
        const ORVStrings strings = ORVKitEnvironment::strings(&view);
        const ORVBrand brand = ORVKitEnvironment::theme(&view).brand;

        auto* entry = view.findChild<QWidget*>(QStringLiteral("conversation:conv-a"));
        ASSERT_NE(entry, nullptr);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(entry);
        ASSERT_NE(spoken, nullptr);
        const QString name = spoken->text(QAccessible::Name);
        EXPECT_TRUE(name.startsWith(QStringLiteral("Counts stop after wake., "))) << name.toStdString();
        EXPECT_TRUE(name.contains(strings.string(ORVStringKey::feedbackStatusAnswered, brand))) << name.toStdString();
        EXPECT_TRUE(name.endsWith(QStringLiteral(", 1"))) << name.toStdString();

        QStringList headings;
        for (QLabel* l : view.findChildren<QLabel*>()) {
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(l);
            if (i && i->role() == QAccessible::Heading && l->isVisibleTo(&view))
                headings << i->text(QAccessible::Name);
        }
        EXPECT_TRUE(headings.contains(strings.string(ORVStringKey::feedbackConversations, brand))) << headings.join(u'|').toStdString();
        // The window's sidebar starts 260 wide and can be dragged, never
        // below 220; the stage's column is a fixed 270.
        if (layout == ORVFeedbackView::Layout::splitView) {
            QCoreApplication::processEvents(); // the laid-out frame, not one retired by a rebuild
            QSplitter* split = nullptr;
            for (QSplitter* candidate : view.findChildren<QSplitter*>())
                if (candidate->isVisibleTo(&view))
                    split = candidate;
            ASSERT_NE(split, nullptr);
            EXPECT_EQ(split->sizes().value(0), 260);
            EXPECT_EQ(split->widget(0)->minimumWidth(), 220);
            // A width the user chose outlives the list's next change.
            split->setSizes({ 300, 600 });
            Q_EMIT split->splitterMoved(300, 1);
            ORVConversation read = c;
            read.userReadSeq = 2;
            feedback->showFixtures({ read });
            QCoreApplication::processEvents();
            QSplitter* rebuilt = nullptr;
            for (QSplitter* candidate : view.findChildren<QSplitter*>())
                if (candidate->isVisibleTo(&view))
                    rebuilt = candidate;
            ASSERT_NE(rebuilt, nullptr);
            EXPECT_NE(rebuilt, split);
            EXPECT_EQ(rebuilt->sizes().value(0), 300);
            feedback->showFixtures({ c });
        }
        // The stage's compose form has the painted stage heading instead.
        if (layout == ORVFeedbackView::Layout::splitView) {
            EXPECT_TRUE(headings.contains(strings.string(ORVStringKey::feedbackTitle, brand))) << headings.join(u'|').toStdString();
        }
    }
}

// The team's request for diagnostic logs, from the service's summary of the
// thread, as the card in the thread view shows it: sending greys the button
// and keeps an earlier error until a send succeeds; a failure stays under
// the card with the transport's text; a success takes the card away with the
// request and puts "Diagnostics attached." in the thread; a conversation that
// is gone shows no card even with the request still set.
class DiagnosticsCard : public ComposeSend {
protected:
    static QByteArray threads(const char* body) { return QByteArray("{\"threads\":[") + body + "]}"; }

    // A conversation "conv-9" whose summary asks for diagnostics.
    void requested()
    {
        service.enqueue(Answer::json(200, R"({"id":"conv-9","conversation":true})"));
        orv::test::wait(feedback->sendFeedback(QStringLiteral("problem"), QStringLiteral("Stops after wake."),
            std::nullopt, false, {}));
        const auto c = feedback->conversation(QStringLiteral("conv-9"));
        ASSERT_TRUE(c.has_value());
        service.enqueue(Answer::json(200,
            threads(QStringLiteral(R"({"id":"conv-9","latest_seq":%1,"latest_team_seq":0,"user_read_seq":0,"status":"%2","last_activity_at":"2025-12-16T16:00:00Z","diagnostics_requested":true})")
                        .arg(c->latestSeq)
                        .arg(ORVConversation::statusText(c->status))
                        .toUtf8()
                        .constData())));
        const size_t before = service.requests().size();
        orv::test::wait(feedback->refresh());
        ASSERT_EQ(service.requests().size(), before + 1) << "the summary alone, no thread fetched";
        ASSERT_TRUE(feedback->conversation(QStringLiteral("conv-9"))->diagnosticsRequested);
    }

    static QPushButton* sendButton(QWidget& view)
    {
        for (QPushButton* button : view.findChildren<QPushButton*>(QStringLiteral("sendDiagnostics")))
            if (button->isVisibleTo(&view))
                return button;
        return nullptr;
    }
    static bool shows(QWidget& view, const QString& text)
    {
        for (QLabel* label : view.findChildren<QLabel*>())
            if (label->text() == text && label->isVisibleTo(&view))
                return true;
        return false;
    }
};

// The failure lies over the card, not in the layout: 12 in from its sides,
// its lower edge 14 points below the card's, in both layouts; the stage
// card is padded 24 at the sides and 8 below, nothing above.
TEST_F(DiagnosticsCard, TheFailureHangsFourteenPointsBelowTheCardAndTakesNoRoom)
{
    requested();
    for (const bool stage : { false, true }) {
        SCOPED_TRACE(stage ? "stage" : "window");
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        if (stage)
            ORVKitEnvironment::setFeedbackStagePlacement(&host, ORVFeedbackStagePlacement::page);
        auto* thread = new ORVConversationView(feedback.get(), QStringLiteral("conv-9"), &host);
        layout->addWidget(thread);
        host.resize(700, 600);
        host.show();
        ASSERT_TRUE(eventually([&] { return sendButton(*thread) != nullptr; }));
        const auto cardOf = [&]() -> QWidget* {
            for (QWidget* card : thread->findChildren<QWidget*>(QStringLiteral("diagnosticsCard")))
                if (card->isVisibleTo(thread))
                    return card;
            return nullptr;
        };
        ASSERT_TRUE(eventually([&] { return cardOf() && cardOf()->height() > 0; }));
        const int heightBefore = cardOf()->parentWidget()->height();
        const QRect holderBefore(cardOf()->parentWidget()->mapTo(thread, QPoint()), cardOf()->parentWidget()->size());
        const QRect cardBefore(cardOf()->mapTo(thread, QPoint()), cardOf()->size());
        if (stage) {
            EXPECT_EQ(cardBefore.top(), holderBefore.top()) << "no padding above the stage card";
            EXPECT_EQ(cardBefore.left() - holderBefore.left(), 24);
            EXPECT_EQ(holderBefore.bottom() - cardBefore.bottom(), 8);
        }

        service.enqueue(Answer::json(500, R"({})"));
        sendButton(*thread)->click();
        ASSERT_TRUE(eventually([&] { return !thread->isSendingDiagnostics() && thread->diagnosticsError(); }));
        QLabel* error = nullptr;
        ASSERT_TRUE(eventually([&] {
            error = nullptr;
            for (QLabel* label : thread->findChildren<QLabel*>(QStringLiteral("diagnosticsError")))
                if (label->isVisibleTo(thread))
                    error = label;
            return error && cardOf() && error->width() > 0;
        }));
        QWidget* card = cardOf();
        const QRect cardRect(card->mapTo(thread, QPoint()), card->size());
        const QRect errorRect(error->mapTo(thread, QPoint()), error->size());
        EXPECT_EQ(errorRect.left(), cardRect.left() + 12);
        EXPECT_EQ(errorRect.right(), cardRect.right() - 12);
        EXPECT_EQ(errorRect.bottom(), cardRect.bottom() + 14);
        EXPECT_EQ(card->parentWidget()->height(), heightBefore) << "the error takes no room";
        EXPECT_EQ(error->text(), *thread->diagnosticsError());
    }
}

TEST_F(DiagnosticsCard, AFailureStaysUnderTheCardUntilASendSucceeds)
{
    requested();
    ORVConversationView thread(feedback.get(), QStringLiteral("conv-9"));
    thread.resize(700, 600);
    thread.show();
    ASSERT_NE(sendButton(thread), nullptr);
    EXPECT_EQ(sendButton(thread)->text(), QStringLiteral("Send Diagnostics"));

    service.enqueue(Answer::json(500, R"({})"));
    sendButton(thread)->click();
    ASSERT_TRUE(eventually([&] { return !thread.isSendingDiagnostics(); }));
    ASSERT_TRUE(thread.diagnosticsError().has_value());
    EXPECT_FALSE(thread.diagnosticsError()->isEmpty());
    // The rebuilt card shows once its layout has run.
    EXPECT_TRUE(eventually([&] { return shows(thread, *thread.diagnosticsError()); })) << "the error shows under the card";
    ASSERT_TRUE(eventually([&] { return sendButton(thread) != nullptr; })) << "the card stays";
    EXPECT_TRUE(sendButton(thread)->isEnabled());
    const QString earlier = *thread.diagnosticsError();

    service.enqueue(Answer::json(200, R"({"seq":1,"created_at":"2025-12-16T16:05:00Z"})").after(1500));
    sendButton(thread)->click();
    EXPECT_TRUE(thread.isSendingDiagnostics());
    ASSERT_TRUE(eventually([&] { return sendButton(thread) != nullptr; })) << "the card shows while sending";
    EXPECT_FALSE(sendButton(thread)->isEnabled()) << "no second send while one is on its way";
    EXPECT_TRUE(sendButton(thread)->text().isEmpty()) << "an activity indicator stands in for the title";
    EXPECT_TRUE(buttonActivity(sendButton(thread)));
    EXPECT_TRUE(eventually([&] { return shows(thread, earlier); })) << "a new send keeps the earlier error";
    EXPECT_TRUE(thread.isSendingDiagnostics());
    ASSERT_TRUE(eventually([&] { return !thread.isSendingDiagnostics(); }));
    EXPECT_FALSE(thread.diagnosticsError().has_value());
    EXPECT_EQ(sendButton(thread), nullptr) << "the card leaves with the request";
    EXPECT_FALSE(shows(thread, earlier));
    const auto c = feedback->conversation(QStringLiteral("conv-9"));
    EXPECT_FALSE(c->diagnosticsRequested);
    EXPECT_EQ(c->messages.last().body, QStringLiteral("Diagnostics attached."));
}

TEST_F(DiagnosticsCard, AGoneConversationShowsNoCard)
{
    requested();
    // The service no longer lists the thread: it is gone, its request kept.
    service.enqueue(Answer::json(200, threads("")));
    orv::test::wait(feedback->refresh());
    const auto c = feedback->conversation(QStringLiteral("conv-9"));
    ASSERT_TRUE(c->gone);
    ASSERT_TRUE(c->diagnosticsRequested);
    ORVConversationView thread(feedback.get(), QStringLiteral("conv-9"));
    thread.resize(700, 600);
    thread.show();
    EXPECT_EQ(sendButton(thread), nullptr);
}


namespace {

struct ActivityCase {
    const char* name;
    const char* locale;
    int daysAgo;
    const char* expected; // empty: the time of day
};

class ConversationActivityDate : public ::testing::TestWithParam<ActivityCase> { };

// Today the time, yesterday "Yesterday", earlier the abbreviated month and
// day in the locale's own order and marks, never a year.
TEST_P(ConversationActivityDate, FollowsTheLocale)
{
    const ActivityCase& c = GetParam();
    const QDateTime now(QDate(2026, 12, 20), QTime(15, 30));
    const QDateTime when = now.addDays(-c.daysAgo).addSecs(-3600);
    const QString text = ORVConversationText::activityDate(when, now, ORVStrings(), ORVBrand(QStringLiteral("Stridelog")),
        QLocale(QString::fromLatin1(c.locale)));
    if (*c.expected)
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
    else
        EXPECT_TRUE(text.contains(QLatin1Char(':'))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Days, ConversationActivityDate,
    ::testing::Values(ActivityCase { "today", "en_US", 0, "" }, ActivityCase { "yesterday", "en_US", 1, "Yesterday" },
        ActivityCase { "englishTwoDaysAgo", "en_US", 2, "Dec 18" }, ActivityCase { "germanTwoDaysAgo", "de_DE", 2, "18. Dez." },
        ActivityCase { "frenchTwoDaysAgo", "fr_FR", 2, "18 déc." }, ActivityCase { "japaneseAYearAgo", "ja_JP", 365, "12月20日" }),
    [](const auto& info) { return std::string(info.param.name); });

struct ThreadDateCase {
    const char* locale;
    const char* started;
    const char* footer; // U+202F and U+00A0 written as plain spaces
    const char* olderHeading;
};

class ConversationThreadDates : public ::testing::TestWithParam<ThreadDateCase> {
protected:
    static QString plain(QString text) { return text.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' ')); }
    stridelog::Locale locale() const { return stridelog::Locale(QString::fromLatin1(GetParam().locale)); }
    // 26 December 2026, 09:12 in Berlin.
    const stridelog::TimeZone berlin = *stridelog::TimeZone::fromIdentifier(QStringLiteral("Europe/Berlin"));
    const Instant created = *Instant::fromIso8601(u"2026-12-26T08:12:00Z");
};

// The subline's day in the locale's own order and marks, never a fixed
// "MMM d" pattern that reads "Dez. 26" in German.
TEST_P(ConversationThreadDates, StartedDayFollowsTheLocale)
{
    EXPECT_EQ(plain(ORVConversationText::startedDate(created, berlin, locale())), QString::fromUtf8(GetParam().started));
}

// Under a window bubble: the abbreviated date with the time, the month a word.
TEST_P(ConversationThreadDates, FooterIsTheAbbreviatedDateWithTheTime)
{
    EXPECT_EQ(plain(ORVConversationText::messageFooterDate(created, berlin, locale())), QString::fromUtf8(GetParam().footer));
}

// Today and Yesterday by the zone's calendar days, else the abbreviated date.
TEST_P(ConversationThreadDates, DayHeadingsNameTodayYesterdayElseTheDate)
{
    const ORVStrings strings;
    const ORVBrand brand(QStringLiteral("Stridelog"));
    const auto heading = [&](Instant day, Instant now) {
        return plain(ORVConversationText::dayHeading(day, now, berlin, locale(), strings, brand));
    };
    const QString today = strings.string(ORVStringKey::feedbackToday, brand);
    const QString yesterday = strings.string(ORVStringKey::feedbackYesterday, brand);
    // 23:30 in Berlin the same evening is still today; 00:30 the next
    // morning makes the message yesterday's.
    EXPECT_EQ(heading(created, *Instant::fromIso8601(u"2026-12-26T22:30:00Z")), today);
    EXPECT_EQ(heading(created, *Instant::fromIso8601(u"2026-12-26T23:30:00Z")), yesterday);
    EXPECT_EQ(heading(created, *Instant::fromIso8601(u"2026-12-27T22:59:00Z")), yesterday);
    EXPECT_EQ(heading(created, *Instant::fromIso8601(u"2026-12-27T23:00:00Z")), QString::fromUtf8(GetParam().olderHeading));
}

INSTANTIATE_TEST_SUITE_P(Locales, ConversationThreadDates,
    ::testing::Values(ThreadDateCase { "en_US", "Dec 26", "Dec 26, 2026, 9:12 AM", "Dec 26, 2026" },
        ThreadDateCase { "de_DE", "26. Dez.", "26. Dez. 2026, 09:12", "26. Dez. 2026" },
        ThreadDateCase { "fr_FR", "26 déc.", "26 déc. 2026, 09:12", "26 déc. 2026" },
        ThreadDateCase { "ja_JP", "12月26日", "2026年12月26日 9:12", "2026年12月26日" }),
    [](const auto& info) { return std::string(info.param.locale); });

// The painted stage heading's pieces are elements of their own: the eyebrow
// as written, the headline without its asterisks and alone a heading, the
// subline when it shows; the backdrop behind it is left out.
TEST(StageAccessibility, EyebrowHeadlineAndSublineAreElementsAndOnlyTheHeadlineIsAHeading)
{
    struct Case {
        const char* name;
        std::optional<QString> eyebrow;
        std::optional<QString> headline;
        std::optional<QString> subline;
        std::vector<std::pair<QAccessible::Role, QString>> pieces;
    };
    const Case cases[] = {
        { "allThree", QStringLiteral("Feedback"), QStringLiteral("Write to *us.*"), QStringLiteral("We read every message."),
            { { QAccessible::StaticText, QStringLiteral("Feedback") }, { QAccessible::Heading, QStringLiteral("Write to us.") },
                { QAccessible::StaticText, QStringLiteral("We read every message.") } } },
        { "headlineOnly", std::nullopt, QStringLiteral("Plain"), QString(), { { QAccessible::Heading, QStringLiteral("Plain") } } },
        { "emptyEyebrowAndHeadline", QString(), QString(), std::nullopt,
            { { QAccessible::StaticText, QString() }, { QAccessible::Heading, QString() } } },
        { "eyebrowAndSubline", QStringLiteral("News"), std::nullopt, QStringLiteral("Below."),
            { { QAccessible::StaticText, QStringLiteral("News") }, { QAccessible::StaticText, QStringLiteral("Below.") } } },
        { "none", std::nullopt, std::nullopt, std::nullopt, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        auto* heading = new ORVStageHeadingView(ORVStageHeading(c.eyebrow, c.headline, c.subline, ORVStageHeading::Alignment::centre));
        layout->addWidget(heading);
        QAccessibleInterface* h = QAccessible::queryAccessibleInterface(heading);
        ASSERT_NE(h, nullptr);
        EXPECT_NE(h->role(), QAccessible::Heading);
        EXPECT_TRUE(h->text(QAccessible::Name).isEmpty());
        EXPECT_TRUE(h->text(QAccessible::Description).isEmpty());
        std::vector<std::pair<QAccessible::Role, QString>> pieces;
        for (int i = 0; i < h->childCount(); ++i) {
            QAccessibleInterface* piece = h->child(i);
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->parent(), h);
            EXPECT_EQ(h->indexOfChild(piece), i);
            pieces.emplace_back(piece->role(), piece->text(QAccessible::Name));
        }
        EXPECT_EQ(pieces, c.pieces);
    }
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* backdrop = new ORVStageBackdrop;
    layout->addWidget(backdrop);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(backdrop)->state().invisible);
}

} // namespace


namespace {

// The attachment chip is 8 apart with a flexible space before its remove
// button: the button stays two spacings from the size however narrow the
// chip.
TEST(AttachmentChip, TheRemoveButtonKeepsBothSpacingsFromTheSize)
{
    const Attachment attachment = Attachment::text(QStringLiteral("A rather long file name for a chip.txt"),
        Attachment::Kind::file, QStringLiteral("x"), QStringLiteral("text/plain"));
    for (const bool squeezed : { true, false }) {
        SCOPED_TRACE(squeezed ? "squeezed" : "wide");
        ORVAttachmentChip chip(attachment, [] { });
        chip.resize(squeezed ? chip.minimumSizeHint().width() : 600, chip.sizeHint().height());
        chip.show();
        QCoreApplication::processEvents();
        const QList<QLabel*> labels = chip.findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 3) << "symbol, name and size";
        const QLabel* size = labels.last();
        const QWidget* remove = chip.findChild<QAbstractButton*>();
        ASSERT_TRUE(remove);
        EXPECT_GE(remove->x() - (size->x() + size->width()), 16);
    }
}

} // namespace

namespace {

// Only the kit's link buttons show the pointing hand; the feedback screens'
// other controls (conversation rows, category tiles and capsules, symbol
// buttons) keep the pointer as it is.
TEST(FeedbackCursors, OnlyLinksPointWithAHand)
{
    QWidget root;
    std::vector<std::pair<const char*, QWidget*>> controls {
        { "conversationRow", new ORVStageConversationRow(problemReport(QStringLiteral("conv-c")), false, &root) },
        { "categoryTile", new ORVCategoryButton(ORVCategoryButton::Form::tile, QStringLiteral("ladybug"), QStringLiteral("Problem"), false, &root) },
        { "categoryCapsule", new ORVCategoryButton(ORVCategoryButton::Form::capsule, QStringLiteral("ladybug"), QStringLiteral("Problem"), true, &root) },
        { "symbolButton", new ORVSymbolButton(QStringLiteral("xmark.circle.fill"), Qt::gray, 14, &root) },
    };
    for (const auto& [name, control] : controls) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(control->testAttribute(Qt::WA_SetCursor));
        EXPECT_EQ(control->cursor().shape(), Qt::ArrowCursor);
    }
}

} // namespace
