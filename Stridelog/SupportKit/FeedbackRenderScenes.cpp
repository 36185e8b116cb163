/*
 * Supplies named scenes that show the kit's feedback, message, gate and privacy views with fixed
 * content. Each entry of scenes() holds a function that builds its widgets when it is called with
 * a render context, and dressed() puts theme, texts and background on the root. The compose, page
 * and window scenes draw from a feedback component kept per locale, whose list withConversations()
 * replaces just before the view is made. That list and the contrast set by sceneTheme() are shared
 * between scenes, so the order of building matters.
 */
#include "Stridelog/SupportKit/FeedbackRenderScenes.h"

#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Feedback/ORVFeedback.h"
#include "ORVFeedbackUI/ORVConversationViews.h"
#include "ORVFeedbackUI/ORVFeedbackComposeView.h"
#include "ORVFeedbackUI/ORVFeedbackWidgets.h"
#include "ORVFeedbackUI/ORVMessageViews.h"
#include "ORVFeedbackUI/ORVPrivacySettingsView.h"
#include "Stridelog/SupportKit/FeedbackTheme.h"
#include "Stridelog/SupportKit/StridelogCore.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

namespace stridelog::FeedbackRenderScenes {

namespace {

using orv::ORVConversation;
using orv::ORVConversationMessage;

// Besides returning a theme this changes the process-wide contrast, so a widget of an earlier
// scene that is repainted after this call draws with the new scene's contrast. The returned theme
// has its colour scheme set in either case, which dressed() relies on when it dereferences it.
orv::ORVTheme sceneTheme(const RenderContext& context)
{
    // The kit's colours take the scene's contrast as they are drawn.
    orv::ORVAppearance::setHighContrast(context.contrast == ContrastLevel::increased);
    orv::ORVTheme theme = FeedbackTheme::kitTheme(FeedbackTheme::productName());
    theme.colorScheme = context.colorScheme == ColorScheme::dark ? orv::ORVColorScheme::dark : orv::ORVColorScheme::light;
    theme.brand.privacyPolicyURL = QUrl(QStringLiteral("https://orvoworks.com/privacy"));
    return theme;
}

QWidget* dressed(QWidget* view, const RenderContext& context, bool stage = false)
{
    view->setAutoFillBackground(true);
    const orv::ORVTheme theme = sceneTheme(context);
    orv::ORVKitEnvironment::setTheme(view, theme);
    // Kit texts are chosen by the first two characters of the locale name: de_DE and de_AT both
    // give de.
    orv::ORVKitEnvironment::setStrings(view, StridelogCore::kitStrings(context.localeName.left(2)));
    QPalette palette = view->palette();
    // The palette needs a plain colour, so the dynamic one is resolved here for the scene's light
    // or dark scheme; the contrast was already set by sceneTheme() above.
    palette.setColor(QPalette::Window, (stage ? theme.colors.stage : theme.colors.background).resolve(*theme.colorScheme));
    view->setPalette(palette);
    return view;
}

// A context over a folder of its own that nothing is written to, and the
// feedback component without a backend that the scenes draw from. Both are
// made on first use and ended while the application still runs: the
// context's actors own threads, and a thread still waited for after main()
// returned keeps the render program from ever exiting.
struct FeedbackFixture {
    // Members are destroyed in reverse order, so the folder has to stay first: it is removed with
    // its content after the component and the context are gone. Qt replaces the six X with
    // characters that make the name unique.
    QTemporaryDir root { QDir::tempPath() + QStringLiteral("/stridelog-render-kit-XXXXXX") };
    std::unique_ptr<orv::ORVCoreContext> context;
    std::unique_ptr<orv::ORVFeedback> feedback;
};

// One per language a run draws: the component holds its categories' titles
// and prompts in the language it was made for, as the application's does.
using FeedbackFixtures = std::map<QString, std::unique_ptr<FeedbackFixture>>;

FeedbackFixtures*& feedbackFixtures()
{
    // A raw pointer has no destructor to run after main(), which leaves the deletion to the exit
    // routine. A static map held by value would be destroyed too late.
    static FeedbackFixtures* fixtures = nullptr;
    return fixtures;
}

// Returns the component for the scene's locale, making it on the first request and handing out the
// same one afterwards. The reference holds until the application object is destroyed.
orv::ORVFeedback& fixtureFeedback(const RenderContext& scene)
{
    FeedbackFixtures*& all = feedbackFixtures();
    if (!all) {
        all = new FeedbackFixtures;
        // Qt runs this routine when the application object is destroyed. It takes a plain function
        // pointer, so the lambda captures nothing and reaches the map through feedbackFixtures().
        // It is registered once, together with the map.
        qAddPostRoutine([] {
            // Each component before the context it uses, then the folder.
            delete std::exchange(feedbackFixtures(), nullptr);
        });
    }
    // For a new locale the lookup inserts an empty pointer, which the test below takes as the sign
    // to build. The key is the whole locale name, so de_DE and de_AT get a fixture each although
    // their kit texts are the same.
    std::unique_ptr<FeedbackFixture>& fixture = (*all)[scene.localeName];
    if (!fixture) {
        fixture = std::make_unique<FeedbackFixture>();
        orv::ORVConfiguration configuration(QStringLiteral("stridelog"), QStringLiteral("pk"));
        configuration.storage = orv::ORVStorageLocation::custom(fixture->root.path());
        fixture->context = std::make_unique<orv::ORVCoreContext>(std::move(configuration), orv::ORVBundle {});
        orv::ORVFeedbackOptions options;
        options.categories = StridelogCore::kitCategories(StridelogCoreConfiguration::shipped(), scene.localizer);
        fixture->feedback = std::make_unique<orv::ORVFeedback>(*fixture->context, options, nullptr);
    }
    return *fixture->feedback;
}

// Local time on a day counted back from today: at(1, 9, 12) is yesterday at 09:12. Dates therefore
// move with the day of the run, while hours and minutes stay fixed.
Instant at(qint64 daysAgo, int hour, int minute)
{
    const QDateTime day(QDate::currentDate().addDays(-daysAgo), QTime(hour, minute));
    return Instant::fromUnix(double(day.toSecsSinceEpoch()));
}

// Three conversations in different states, built anew on each call: one answered with messages
// still pending, one open with team messages not yet read, one closed. Scenes open a thread by its
// id, so c-answered must stay in step with scenes().
QList<ORVConversation> fixtures()
{
    ORVConversation answered;
    answered.id = QStringLiteral("c-answered");
    answered.category = QStringLiteral("problem");
    answered.createdAt = at(1, 9, 12);
    answered.status = ORVConversation::Status::answered;
    answered.messages = {
        { 1, ORVConversationMessage::Author::user,
            QStringLiteral("The odometer stops counting after the laptop wakes from sleep.\nIt picks up again after a restart."), at(1, 9, 12),
            { { QStringLiteral("window-1765962000.png"), QStringLiteral("image/png"), 184320, QStringLiteral("screenshot") } } },
        { 2, ORVConversationMessage::Author::team,
            QStringLiteral("Thanks for the picture! Could you send us the diagnostics so we can see what happens on wake?"), at(0, 8, 40), {} },
    };
    answered.latestSeq = 2;
    answered.latestTeamSeq = 2;
    answered.userReadSeq = 2;
    answered.lastActivityAt = at(0, 8, 40);
    answered.diagnosticsRequested = true;
    // Two of the user's own messages that are not in the list above, with opposite values of the
    // last flag so that both cases occur. Fixed identifiers keep them equal between calls.
    answered.pending = { { QUuid::fromString(QStringLiteral("{6f1c3b38-2c44-4c55-9a8e-1f1f6c1d2a01}")), QStringLiteral("Sure, sending them now."),
                             at(0, 9, 2), false },
        { QUuid::fromString(QStringLiteral("{6f1c3b38-2c44-4c55-9a8e-1f1f6c1d2a02}")), QStringLiteral("Also: it happens on battery only."),
            at(0, 9, 3), true } };

    ORVConversation waiting;
    waiting.id = QStringLiteral("c-waiting");
    waiting.category = QStringLiteral("idea");
    waiting.createdAt = at(9, 17, 30);
    waiting.status = ORVConversation::Status::open;
    waiting.messages = { { 1, ORVConversationMessage::Author::user, QStringLiteral("A weekly summary in the tray menu would be lovely."),
        at(9, 17, 30), {} } };
    // The sequence runs to 3 though the list holds just message 1: the team's latest is 3 and the
    // user has read up to 1, which leaves this conversation with unread replies.
    waiting.latestSeq = 3;
    waiting.latestTeamSeq = 3;
    waiting.userReadSeq = 1;
    waiting.lastActivityAt = at(1, 21, 5);

    ORVConversation closed;
    closed.id = QStringLiteral("c-closed");
    closed.category = QStringLiteral("feedback");
    closed.createdAt = at(40, 11, 0);
    closed.status = ORVConversation::Status::closed;
    closed.messages = { { 1, ORVConversationMessage::Author::user, QStringLiteral("Love the heat map."), at(40, 11, 0), {} } };
    closed.latestSeq = 1;
    closed.lastActivityAt = at(40, 11, 0);
    closed.gone = false;
    return { answered, waiting, closed };
}

// Puts the list in place and hands out the shared component. Scenes of one locale get the same
// component, so a view built earlier and still alive points at a list that the next call replaces;
// draw one scene before building the next.
orv::ORVFeedback& withConversations(const RenderContext& context, bool any)
{
    orv::ORVFeedback& feedback = fixtureFeedback(context);
    feedback.showFixtures(any ? fixtures() : QList<ORVConversation> {});
    return feedback;
}

// The views share one feedback component; each scene puts the list it
// draws in place when it is built.
QWidget* compose(const RenderContext& context, std::optional<orv::ORVFeedbackStagePlacement> placement, bool failed)
{
    auto* holder = new QWidget;
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    QWidget* backdrop = placement ? static_cast<QWidget*>(new orv::ORVStageBackdrop(holder)) : new QWidget(holder);
    auto* inner = new QVBoxLayout(backdrop);
    inner->setContentsMargins(0, 0, 0, 0);
    // The call in the argument runs before the constructor, so the view finds the empty list
    // already in place.
    auto* view = new orv::ORVFeedbackComposeView(&withConversations(context, false), std::nullopt, {}, backdrop);
    orv::ORVKitEnvironment::setFeedbackStagePlacement(backdrop, placement);
    view->setMessage(QStringLiteral("The odometer stops counting after the laptop wakes from sleep."));
    // The failed scene differs here in its address alone, which has no dot after the @.
    if (failed)
        view->setEmail(QStringLiteral("ada@lovelace"));
    inner->addWidget(view);
    v->addWidget(backdrop);
    dressed(holder, context, placement.has_value());
    return holder;
}

// The feedback view in the same stage layout as the application's page, here on the stage
// backdrop. The open argument is a conversation id from fixtures() or nothing. The backdrop has no
// parent, so the caller owns the tree.
QWidget* feedbackPage(const RenderContext& context, bool conversations, std::optional<QString> open)
{
    auto* backdrop = new orv::ORVStageBackdrop;
    auto* v = new QVBoxLayout(backdrop);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new orv::ORVFeedbackView(&withConversations(context, conversations), open, orv::ORVFeedbackView::Layout::stage, backdrop));
    return dressed(backdrop, context, true);
}

QWidget* feedbackWindow(const RenderContext& context, std::optional<QString> open)
{
    auto* view = new orv::ORVFeedbackView(&withConversations(context, true), open, orv::ORVFeedbackView::Layout::splitView);
    return dressed(view, context);
}

// Draws each fixture twice, as a compact row on the left and a stage row on the right. The rows
// take the conversations directly and leave the shared component alone.
QWidget* rows(const RenderContext& context)
{
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(16, 16, 16, 16);
    h->setSpacing(24);
    auto* compact = new QVBoxLayout;
    auto* stage = new QVBoxLayout;
    bool first = true;
    for (const ORVConversation& c : fixtures()) {
        compact->addWidget(new orv::ORVConversationRow(c, first, holder));
        auto* row = new orv::ORVStageConversationRow(c, first, holder);
        stage->addWidget(row);
        first = false;
    }
    compact->addStretch(1);
    stage->addStretch(1);
    h->addLayout(compact, 1);
    h->addLayout(stage, 1);
    return dressed(holder, context);
}

// Serves the banner and the announcement sheet; the survey has a builder of its own. Just the
// title depends on the kind, and any kind but whatsNew gets the maintenance title.
orv::ORVMessage message(orv::ORVMessage::Kind kind, orv::ORVMessage::Style style)
{
    orv::ORVMessage m;
    m.id = QStringLiteral("m-1");
    m.kind = kind;
    m.style = style;
    m.title = kind == orv::ORVMessage::Kind::whatsNew ? QStringLiteral("Weekly goals are here") : QStringLiteral("Scheduled maintenance on Sunday");
    m.body = QStringLiteral("Set a distance for the week and watch the ring fill. **Settings › Goals** has the details.");
    m.action = orv::ORVMessage::Action { QStringLiteral("Show Me"), QUrl(QStringLiteral("https://orvoworks.com/stridelog/goals")) };
    return m;
}

orv::ORVMessage survey()
{
    orv::ORVMessage m;
    m.id = QStringLiteral("s-1");
    m.kind = orv::ORVMessage::Kind::survey;
    m.style = orv::ORVMessage::Style::sheet;
    m.title = QStringLiteral("Two quick questions");
    m.body = QStringLiteral("It takes less than a minute.");
    // One question of each of four types, with the first alone marked required. parse() throws on
    // malformed text, so a slip in this literal ends the scene with an exception.
    m.survey = orv::ORVMessage::Survey::fromJSON(nlohmann::json::parse(R"({"questions":[
        {"id":"nps","type":"nps","prompt":"How likely are you to recommend Stridelog to a friend?","required":true},
        {"id":"stars","type":"rating","prompt":"How do you like the heat map?","required":false},
        {"id":"hours","type":"slider","prompt":"How many hours a day do you work at the computer?","min":0,"max":16,"unit":"h","required":false},
        {"id":"why","type":"text","prompt":"What should we improve first?","placeholder":"A sentence is plenty","required":false}]})"));
    return m;
}

QWidget* bannerScene(const RenderContext& context)
{
    auto* holder = new QWidget;
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    // The holder is dressed before the banner is made, so theme and texts are already on the
    // parent when the banner is constructed.
    dressed(holder, context);
    v->addWidget(new orv::ORVMessageBanner(message(orv::ORVMessage::Kind::whatsNew, orv::ORVMessage::Style::banner), {}, holder));
    v->addStretch(1);
    return holder;
}

QWidget* sheetScene(const RenderContext& context, bool withSurvey)
{
    auto* holder = new QWidget;
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    dressed(holder, context);
    // Keys must match the question ids in survey(): 9 for nps and 4 for stars, while hours and why
    // stay unanswered. The announcement sheet gets an empty set instead.
    orv::ORVSurveyAnswers answers;
    answers.insert(QStringLiteral("nps"), orv::ORVJSONValue::number(9));
    answers.insert(QStringLiteral("stars"), orv::ORVJSONValue::number(4));
    v->addWidget(new orv::ORVMessageSheet(withSurvey ? survey() : message(orv::ORVMessage::Kind::announcement, orv::ORVMessage::Style::sheet),
        withSurvey ? answers : orv::ORVSurveyAnswers {}, {}, {}, holder));
    return holder;
}

// The survey after its answers were accepted: the answers go to a stand-in
// that accepts them at once.
QWidget* surveyThanksScene(const RenderContext& context)
{
    auto* holder = new QWidget;
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    dressed(holder, context);
    orv::ORVSurveyAnswers answers;
    answers.insert(QStringLiteral("nps"), orv::ORVJSONValue::number(9));
    auto* sheet = new orv::ORVMessageSheet(survey(), answers, {},
        [](orv::ORVMessage, orv::ORVSurveyAnswers) -> QCoro::Task<> { co_return; }, holder);
    v->addWidget(sheet);
    // The survey view is reached through a pointer, so it is tested before use. The handler given
    // above finishes without suspending, so no reply has to be waited for.
    if (sheet->surveyView())
        sheet->surveyView()->submit();
    return holder;
}

// A remote configuration that is never asked: the gate's views are built
// from the minimum directly.
QWidget* gateScene(const RenderContext& context, bool blocking)
{
    auto* holder = new QWidget;
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    dressed(holder, context);
    orv::ORVMinimumVersion minimum;
    minimum.build = 500;
    minimum.url = QUrl(QStringLiteral("https://orvoworks.com/stridelog/download"));
    minimum.blocking = blocking;
    auto* content = new QLabel(QStringLiteral("Today"), holder);
    content->setAlignment(Qt::AlignCenter);
    content->setMinimumHeight(200);
    // The first function yields no remote configuration and the second drops the events, so the
    // minimum comes from showFixture() below.
    auto* gate = new orv::ORVMinimumVersionGate(content, [] { return nullptr; }, [](const QString&, const orv::ORVEventProperties&) { }, holder);
    v->addWidget(gate);
    gate->showFixture(minimum);
    return holder;
}

QWidget* privacyScene(const RenderContext& context)
{
    auto* view = new orv::ORVPrivacySettingsView([]() -> orv::ORVPrivacy* { return nullptr; });
    return dressed(view, context);
}

} // namespace

// No widget is built here; that happens when an entry's function is called. Those functions
// capture nothing and take what varies from the render context, so the list can outlive this call.
std::vector<RenderScene> scenes()
{
    const RenderSize page = RenderSize::fixed(940, 720);
    return {
        RenderScene(QStringLiteral("kit/compose-standard"), RenderSize::fixed(640, 760), {},
            [](const RenderContext& c) { return compose(c, std::nullopt, false); }),
        RenderScene(QStringLiteral("kit/compose-failed"), RenderSize::fixed(640, 820), {},
            [](const RenderContext& c) { return compose(c, std::nullopt, true); }),
        RenderScene(QStringLiteral("kit/compose-stage"), page, {}, [](const RenderContext& c) { return compose(c, orv::ORVFeedbackStagePlacement::page, false); }),
        RenderScene(QStringLiteral("kit/feedback-page-compose"), page, {}, [](const RenderContext& c) { return feedbackPage(c, true, std::nullopt); }),
        RenderScene(QStringLiteral("kit/feedback-page-thread"), page, {},
            [](const RenderContext& c) { return feedbackPage(c, true, QStringLiteral("c-answered")); }),
        RenderScene(QStringLiteral("kit/feedback-window-thread"), RenderSize::fixed(820, 600), {},
            [](const RenderContext& c) { return feedbackWindow(c, QStringLiteral("c-answered")); }),
        RenderScene(QStringLiteral("kit/conversation-rows"), RenderSize::fixed(620, 260), {}, rows),
        RenderScene(QStringLiteral("kit/message-banner"), RenderSize::fixed(720, 90), {}, bannerScene),
        // The same banner in a narrow window: the body past its two lines.
        RenderScene(QStringLiteral("kit/message-banner-narrow"), RenderSize::fixed(420, 110), {}, bannerScene),
        RenderScene(QStringLiteral("kit/message-sheet"), RenderSize::width(480, 200, 600), {}, [](const RenderContext& c) { return sheetScene(c, false); }),
        RenderScene(QStringLiteral("kit/survey-sheet"), RenderSize::width(480, 300, 900), {}, [](const RenderContext& c) { return sheetScene(c, true); }),
        RenderScene(QStringLiteral("kit/survey-thanks"), RenderSize::width(480, 200, 600), {}, [](const RenderContext& c) { return surveyThanksScene(c); }),
        RenderScene(QStringLiteral("kit/update-warning"), RenderSize::fixed(720, 260), {}, [](const RenderContext& c) { return gateScene(c, false); }),
        RenderScene(QStringLiteral("kit/update-required"), RenderSize::fixed(720, 480), {}, [](const RenderContext& c) { return gateScene(c, true); }),
        RenderScene(QStringLiteral("kit/privacy-pane"), RenderSize::fixed(460, 420), {}, privacyScene),
    };
}

} // namespace stridelog::FeedbackRenderScenes
