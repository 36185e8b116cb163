#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Messages/ORVMessages.h"
#include "ORVCoreKit/Privacy/ORVPrivacy.h"
#include "ORVCoreKit/RemoteConfig/ORVRemoteConfig.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKitUI/ORVKitEnvironment.h"
#include "ORVCoreKitUI/ORVComponents.h"
#include "ORVCoreKitUI/ORVWindowHost.h"
#include "ORVFeedbackUI/ORVMessageViews.h"
#include "ORVFeedbackUI/ORVPrivacySettingsView.h"

#include "KitTestSupport.h"
#include "LoopbackService.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;
using orv::test::LoopbackService;
using Answer = LoopbackService::Answer;
using stridelog::Instant;
using stridelog::test::eventually;
using stridelog::test::TempDir;

namespace {

const Instant kNow = Instant::fromUnix(1709812800); // 2024-03-07T12:00:00Z

struct Recording : ORVTelemetryComponent {
    void start() override { }
    void countSession() override { }
    void countHang() override { }
    void countCrash(Instant) override { }
    void track(const QString& event, const ORVEventProperties& properties) override
    {
        QStringList parts { event };
        for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
            parts << it.key() + QLatin1Char('=') + std::get<QString>(it.value());
        events << parts.join(QLatin1Char(' '));
    }
    void recordSpan(const QString&, double) override { }
    void discardUsage() override { }
    QStringList events;
};

// Opened addresses, by the kit's https-with-host rule.
struct Opened {
    Opened() { ORVCoreKitUI::setURLOpener([this](const QUrl& url) { urls << url; }); }
    ~Opened() { ORVCoreKitUI::setURLOpener({}); }
    QList<QUrl> urls;
};

ORVMessage surveyMessage(const char* questions)
{
    return ORVMessage::fromJSON(nlohmann::json::parse(std::string(R"({"id":"s1","kind":"survey","style":"sheet","priority":1,"title":"Q","body":"","targeting":{},"survey":{"questions":)") + questions + "}}"));
}

class KitFixture : public ::testing::Test {
protected:
    void SetUp() override { ORVTransport::setAllowsLoopbackHTTPForTesting(true); }
    void TearDown() override
    {
        messages.reset();
        config.reset();
        privacy.reset();
        ORVTransport::setAllowsLoopbackHTTPForTesting(false);
    }
    ORVCoreContext& makeContext(const QString& build = QStringLiteral("120"))
    {
        ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
        c.channel = ORVChannel::beta;
        ORVBundle bundle;
        bundle.shortVersion = QStringLiteral("2.0");
        bundle.build = build;
        context = orv::test::makeContext(c, root, clock.clock(), service.baseURL(), bundle);
        context->setTelemetry(telemetry);
        return *context;
    }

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
    const auto buttonTexts = [](QWidget& view) {
        QStringList texts;
        QCoreApplication::processEvents();
        for (QPushButton* b : view.findChildren<QPushButton*>())
            if (b->isVisibleTo(&view))
                texts << b->text();
        return texts;
    };
    ORVSurveyView::Submit accept = [](ORVMessage, ORVSurveyAnswers) -> QCoro::Task<> { co_return; };
    {
        ORVMessage message = surveyMessage(R"([{"id":"c","type":"text","prompt":"Anything else?","required":false}])");
        ORVSurveyView view(message, {}, [](const QString&) {}, accept);
        view.show();
        EXPECT_TRUE(buttonTexts(view).contains(ORVKitEnvironment::strings(&view).string(ORVStringKey::notNow, ORVKitEnvironment::theme(&view).brand)));
    }
    ORVMessage message = surveyMessage(R"([{"id":"c","type":"text","prompt":"Anything else?","required":false}])");
    message.dismissTitle = QStringLiteral("Maybe Later");
    ORVSurveyView view(message, {}, [](const QString&) {}, accept);
    view.show();
    EXPECT_TRUE(buttonTexts(view).contains(QStringLiteral("Maybe Later"))) << buttonTexts(view).join(u'|').toStdString();
    view.submit();
    ASSERT_TRUE(eventually([&] { return view.isSent(); }));
    QCoreApplication::processEvents();
    QWidget* thanks = nullptr;
    for (QWidget* w : view.findChildren<QWidget*>(QStringLiteral("surveyThanks")))
        if (w->isVisibleTo(&view))
            thanks = w;
    ASSERT_NE(thanks, nullptr);
    EXPECT_EQ(buttonTexts(view), QStringList { ORVKitEnvironment::strings(&view).string(ORVStringKey::done, ORVKitEnvironment::theme(&view).brand) });
}

TEST(SurveyView, LeavingUnansweredDismissesAndOnlyDoneAfterAcceptedAnswersIsPrimary)
{
    const ORVMessage message = surveyMessage(R"([{"id":"n","type":"nps","prompt":"Recommend?","required":true}])");
    QStringList done;
    int submitted = 0;
    bool fail = true;
    ORVSurveyView::Submit submit = [&](ORVMessage, ORVSurveyAnswers) -> QCoro::Task<> {
        ++submitted;
        if (fail)
            throw ORVTransportError::notAllowed();
        co_return;
    };
    {
        ORVSurveyView view(message, {}, [&](const QString& action) { done << action; }, submit);
        EXPECT_FALSE(view.canSubmit());
        view.leave();
        view.leave(); // once only
    }
    EXPECT_EQ(done, QStringList { QStringLiteral("dismiss") });
    done.clear();
    ORVSurveyView view(message, {}, [&](const QString& action) { done << action; }, submit);
    view.setAnswer(QStringLiteral("n"), ORVJSONValue::number(9));
    ASSERT_TRUE(view.canSubmit());
    view.submit();
    ASSERT_TRUE(eventually([&] { return !view.isSending(); }));
    EXPECT_EQ(view.error(), ORVTransportError::notAllowed().description());
    EXPECT_FALSE(view.isSent());
    fail = false;
    view.submit();
    ASSERT_TRUE(eventually([&] { return view.isSent(); }));
    EXPECT_FALSE(view.error().has_value());
    view.leave();
    EXPECT_EQ(done, QStringList { QStringLiteral("primary") });
    EXPECT_EQ(submitted, 2);
}

TEST(SurveyView, AHostileSurveyDrawsInBoundedTime)
{
    const ORVMessage message = surveyMessage(R"([
        {"id":"a","type":"scale","prompt":"Huge","required":false,"min":-1e300,"max":1e300},
        {"id":"b","type":"rating","prompt":"Zero","required":false,"scale":0},
        {"id":"c","type":"text","prompt":"Negative","required":false,"max_length":-5},
        {"id":"d","type":"slider","prompt":"Wide","required":false,"min":0,"max":1e18,"step":0.000001}])");
    QElapsedTimer timer;
    timer.start();
    ORVSurveyView view(message, {}, {});
    view.resize(480, 600);
    QImage image(480, 600, QImage::Format_ARGB32);
    view.render(&image);
    EXPECT_LT(timer.elapsed(), 5000);
    const auto& q = message.survey->questions;
    EXPECT_LE(ORVSurveyLimits::scaleCells(q[0]).size(), ORVSurveyLimits::kMaxCells);
    EXPECT_EQ(ORVSurveyLimits::ratingStars(q[1]), 1);
    EXPECT_EQ(ORVSurveyLimits::textLimit(q[2]), ORVSurveyLimits::kDefaultTextLength);
    const auto slider = ORVSurveyLimits::slider(q[3]);
    EXPECT_LE((slider.max - slider.min) / slider.step, 1000.5);
}

// MARK: - Presenter

TEST_F(KitFixture, PresenterShowsBannerAndSurveySheetAndReportsTheirActions)
{
    makeContext();
    messages = ORVMessages::create(*context, {});
    const QByteArray list = R"({"messages":[
        {"id":"news","kind":"announcement","style":"banner","priority":5,"title":"News","body":"Body","targeting":{},
         "action":{"title":"Open","url":"https://example.com/news"}},
        {"id":"poll","kind":"survey","style":"banner","priority":1,"title":"Poll","body":"","targeting":{},
         "survey":{"questions":[{"id":"n","type":"nps","prompt":"?","required":true}]}}]})";
    service.enqueue(Answer::json(200, list));
    orv::test::wait(messages->refresh());
    ASSERT_EQ(messages->eligibleMessages().size(), 2);

    Opened opened;
    QWidget window;
    auto* content = new QLabel(QStringLiteral("content"));
    auto* presenter = new ORVMessagePresenter(content, [this] { return messages.get(); }, &window);
    window.resize(600, 400);
    presenter->resize(600, 400);
    window.show();
    ASSERT_NE(presenter->banner(), nullptr);
    EXPECT_EQ(presenter->banner()->message().id, QStringLiteral("news"));
    presenter->banner()->actionButton()->click();
    EXPECT_EQ(presenter->banner(), nullptr);
    EXPECT_EQ(opened.urls, QList<QUrl> { QUrl(QStringLiteral("https://example.com/news")) });

    // The survey comes on the next change: always as a sheet.
    presenter->presentNext();
    ASSERT_NE(presenter->sheet(), nullptr);
    ASSERT_NE(presenter->sheetView()->surveyView(), nullptr);
    presenter->sheetView()->cancel(); // Escape / Not Now
    ASSERT_TRUE(eventually([&] { return presenter->sheet() == nullptr; }));
    EXPECT_EQ(opened.urls.size(), 1);
    EXPECT_TRUE(telemetry->events.contains(QStringLiteral("orv_message_action action=primary message=news")));
    EXPECT_TRUE(telemetry->events.contains(QStringLiteral("orv_message_action action=dismiss message=poll")));
    EXPECT_TRUE(telemetry->events.contains(QStringLiteral("orv_survey_shown survey=poll")));
}

TEST_F(KitFixture, AnAnsweredSurveyIsRetiredWithoutCountingItShown)
{
    makeContext();
    messages = ORVMessages::create(*context, {});
    service.enqueue(Answer::json(200, R"({"messages":[{"id":"poll","kind":"survey","style":"sheet","priority":1,"title":"Poll","body":"","targeting":{},
         "survey":{"questions":[{"id":"n","type":"nps","prompt":"?","required":true}]}}]})"));
    orv::test::wait(messages->refresh());
    service.enqueue(Answer::json(200, R"({})"));
    ORVSurveyAnswers answers;
    answers.insert(QStringLiteral("n"), ORVJSONValue::number(8));
    orv::test::wait(messages->submitSurvey(messages->eligibleMessages().first(), answers));
    ASSERT_TRUE(messages->isAnswered(QStringLiteral("poll")));
    telemetry->events.clear();
    ORVMessagePresenter presenter(new QLabel, [this] { return messages.get(); });
    presenter.presentNext();
    EXPECT_EQ(presenter.sheet(), nullptr);
    EXPECT_TRUE(messages->eligibleMessages().isEmpty());
    EXPECT_TRUE(telemetry->events.isEmpty()) << telemetry->events.join(QLatin1Char('|')).toStdString();
}

// MARK: - Gate

TEST_F(KitFixture, GateWarnsBlocksOnlyOnExplicitTrueAndFollowsChanges)
{
    makeContext(QStringLiteral("100"));
    config = ORVRemoteConfig::create(*context, {});
    QStringList counted;
    Opened opened;
    auto* content = new QLabel(QStringLiteral("content"));
    ORVMinimumVersionGate gate(content, [this] { return config.get(); },
        [&](const QString& event, const ORVEventProperties& p) { counted << event + QLatin1Char(' ') + std::get<QString>(p.value(QStringLiteral("action"))); });
    gate.resize(600, 400);
    gate.show();
    EXPECT_EQ(gate.warningBanner(), nullptr);

    int version = 0;
    auto serve = [&](const char* minimum) {
        service.enqueue(Answer::json(200, QByteArray(R"({"version":)") + QByteArray::number(++version) + R"(,"flags":{},"minimum":)" + minimum + "}"));
        orv::test::wait(config->refresh());
    };
    serve(R"({"build":100})"); // equal: nothing
    QCoreApplication::processEvents();
    EXPECT_FALSE(gate.minimum().has_value());
    serve(R"({"build":101,"url":"https://example.com/get"})");
    ASSERT_TRUE(eventually([&] { return gate.warningBanner() != nullptr; }));
    EXPECT_EQ(gate.updateRequiredView(), nullptr);
    gate.bannerUpdateButton()->click();
    EXPECT_EQ(opened.urls.size(), 1);
    gate.notNowButton()->click();
    EXPECT_EQ(gate.warningBanner(), nullptr);
    serve(R"({"build":101,"url":"https://example.com/get","blocking":false})");
    QCoreApplication::processEvents();
    EXPECT_EQ(gate.warningBanner(), nullptr); // Not Now lasts
    serve(R"({"build":102,"url":"http://example.com/get","blocking":true})");
    ASSERT_TRUE(eventually([&] { return gate.updateRequiredView() != nullptr; }));
    EXPECT_FALSE(content->isEnabled()); // covered: out of the keyboard's reach as well
    gate.updateRequiredView()->updateButton()->click();
    EXPECT_EQ(opened.urls.size(), 1); // not https: never opened
    serve(R"({"build":50})");
    EXPECT_TRUE(eventually([&] { return gate.updateRequiredView() == nullptr; }));
    EXPECT_TRUE(content->isEnabled());
    EXPECT_EQ(counted, (QStringList { QStringLiteral("orv_update_prompt shown"), QStringLiteral("orv_update_prompt update"),
                           QStringLiteral("orv_update_prompt later"), QStringLiteral("orv_update_prompt update") }));
}

// MARK: - Privacy

TEST_F(KitFixture, PrivacyControlsWriteThroughAndTheExportIsSavedPrivately)
{
    makeContext();
    privacy = std::make_unique<ORVPrivacy>(*context, ORVPrivacy::Neighbours {});
    const ORVPrivacySettingsView::Seams saved = ORVPrivacySettingsView::seams();
    const QString target = temp.file(QStringLiteral("export.json"));
    ORVPrivacySettingsView::seams().savePath = [&](QWidget*, const QString&) { return std::optional(target); };
    ORVPrivacySettingsView::seams().confirm = [](QWidget*, const QString&, const QString&, const QString&) { return true; };
    {
        ORVPrivacySettingsView pane([this] { return privacy.get(); });
        pane.show();
        EXPECT_TRUE(pane.usageSwitch()->isChecked());
        pane.usageSwitch()->click();
        EXPECT_FALSE(privacy->consentState().usage);
        pane.errorsSwitch()->click();
        EXPECT_FALSE(privacy->consentState().errors);
        pane.setCrashReports(ORVCrashConsent::never);
        EXPECT_EQ(privacy->consentState().crashReports, ORVCrashConsent::never);
        EXPECT_EQ(pane.crashChoice()->currentData().toInt(), int(ORVCrashConsent::never));

        const QByteArray answer = "{\"reports\":[1,2,3],\n \"note\":\"kept as sent\"}";
        service.enqueue(Answer::json(200, answer));
        pane.requestExport();
        ASSERT_TRUE(eventually([&] { return !pane.isWorking(); }));
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), answer);
        EXPECT_EQ(orv::test::permissions(target) & 0777, 0600);

        service.enqueue(Answer::json(200, R"({"deleted":{}})"));
        pane.requestDeletion();
        ASSERT_TRUE(eventually([&] { return !pane.isWorking(); }));
        EXPECT_TRUE(pane.status().has_value());
    }
    ORVPrivacySettingsView::seams() = saved;
}

// Without a started kit the controls show their fallbacks and spring back,
// and the requests do nothing; with one, each request ends in the status
// line the user reads: the service's refusal, "Deleted.", nothing after a
// cancelled save, and a save that cannot be written in the kit's own words
// (so in the user's language), with the buttons usable again each time.
TEST_F(KitFixture, PrivacyRequestsEndInTheStatusLineAndDoNothingWithoutAKit)
{
    const ORVPrivacySettingsView::Seams saved = ORVPrivacySettingsView::seams();
    QStringList suggested;
    std::optional<QString> target;
    ORVPrivacySettingsView::seams().savePath = [&](QWidget*, const QString& name) {
        suggested << name;
        return target;
    };
    ORVPrivacySettingsView::seams().confirm = [](QWidget*, const QString&, const QString&, const QString&) { return true; };
    {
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
        for (QLabel* label : pane.findChildren<QLabel*>()) {
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(label);
            EXPECT_TRUE(!spoken || spoken->role() == QAccessible::NoRole || spoken->state().invisible)
                << label->text().toStdString();
        }
        pane.usageSwitch()->click();
        EXPECT_TRUE(pane.usageSwitch()->isChecked()); // springs back
        pane.requestExport();
        pane.requestDeletion();
        EXPECT_FALSE(pane.isWorking());
        EXPECT_FALSE(pane.status().has_value());
        EXPECT_TRUE(suggested.isEmpty());
    }

    makeContext();
    privacy = std::make_unique<ORVPrivacy>(*context, ORVPrivacy::Neighbours {});
    QWidget root;
    ORVStrings strings;
    strings.overrides.insert(ORVStringKey::privacyExportFailed, QStringLiteral("Datei nicht gesichert."));
    strings.overrides.insert(ORVStringKey::transportTooLarge, QStringLiteral("Zu groß zum Senden."));
    ORVKitEnvironment::setStrings(&root, strings);
    auto* pane = new ORVPrivacySettingsView([this] { return privacy.get(); }, &root);
    root.show();
    const auto finished = [&] { return eventually([&] { return !pane->isWorking(); }); };

    service.enqueue(Answer::json(400, R"({"error":"bad_request","message":"Not today."})"));
    pane->requestExport();
    ASSERT_TRUE(finished());
    EXPECT_EQ(pane->status(), std::optional(QStringLiteral("Not today.")));
    EXPECT_TRUE(suggested.isEmpty()); // no answer, no save panel

    // The transport's refusals read in the kit's texts of the pane, so in the user's language.
    service.enqueue(Answer::json(413, R"({})"));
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
    EXPECT_FALSE(pane->status().has_value());

    // A folder that is a file: nothing can be written there.
    const QString plain = temp.file(QStringLiteral("plain"));
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    target = plain + QStringLiteral("/export.json");
    service.enqueue(Answer::json(200, R"({"reports":[]})"));
    pane->requestExport();
    ASSERT_TRUE(finished());
    EXPECT_EQ(pane->status(), std::optional(QStringLiteral("Datei nicht gesichert.")));
    for (QPushButton* button : pane->findChildren<QPushButton*>())
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    EXPECT_EQ(suggested, QStringList(2, pane->theme().brand.appName + QStringLiteral("-data.json")));
    ORVPrivacySettingsView::seams() = saved;
}

// MARK: - Message actions

// A banner without an action offers only its close button, which reports
// "dismiss" once however often it is pressed; in a sheet Escape reports
// "dismiss" and Return "primary" when the message has an action.
TEST(MessageActions, BannerAndSheetReportTheirNamesOnce)
{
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
        banner.closeButton()->click();
        banner.closeButton()->click();
        EXPECT_EQ(reported, QStringList { QStringLiteral("dismiss") });
    }
    for (const auto& [key, expected] : { std::pair { Qt::Key_Escape, "dismiss" }, std::pair { Qt::Key_Return, "primary" } }) {
        reported.clear();
        ORVMessageSheet sheet(message(true), {}, record);
        sheet.show();
        ASSERT_NE(sheet.actionButton(), nullptr);
        QTest::keyClick(&sheet, key);
        EXPECT_EQ(reported, QStringList { QString::fromLatin1(expected) }) << expected;
    }
}

// The monospaced text inside a window (the class has no meta-object of its
// own, so it is found by its C++ type).
ORVMonospacedText* monospacedIn(QWidget* window)
{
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
    EXPECT_EQ(ORVWindowHost::shared().window(QStringLiteral("orv.usage")), first);
    EXPECT_EQ(first->size(), QSize(700, 520));
    ORVMonospacedText* text = monospacedIn(first);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("{}"));
    EXPECT_GE(text->minimumWidth(), 500);
    EXPECT_GE(text->minimumHeight(), 360);
    text->setText(QStringLiteral("kept"));
    EXPECT_EQ(pane.showUsageData(), first);
    EXPECT_EQ(text->text(), QStringLiteral("kept")); // brought forward, not refreshed

    ORVWindowHost::shared().close(QStringLiteral("orv.usage"));
    EXPECT_EQ(ORVWindowHost::shared().window(QStringLiteral("orv.usage")), nullptr);
    QWidget* second = pane.showUsageData();
    ASSERT_NE(second, nullptr);
    ORVMonospacedText* fresh = monospacedIn(second);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->text(), QStringLiteral("{}"));
    ORVWindowHost::shared().close(QStringLiteral("orv.usage"));
}
