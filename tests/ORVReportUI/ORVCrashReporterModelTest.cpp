// The crash reporter model over a real records file and a loopback service:
// loading, the silent send under automatic consent, sending, dismissing and
// the recovery choice.
#include "ORVReportUI/ORVCrashReporterModel.h"

#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Storage/ORVStorage.h"
#include "ORVCoreKitUI/ORVStrings.h"

#include "ReporterFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orv;
using Kind = ORVCrashReporterModel::Phase::Kind;
using Answer = test::LoopbackService::Answer;
using Status = ORVCrashRecord::Status;

namespace {

// Builds an option from its id alone: the id "all" gives the title "all" and the detail line "all
// detail". An empty process list means the option is offered whichever process crashed; otherwise
// it is offered for the listed processes.
ORVCrashRecoveryOption option(const QString& id, QList<QString> processes)
{
    return { id, QStringLiteral("gearshape"), id, id + QStringLiteral(" detail"), std::move(processes) };
}

TEST(ORVCrashReporterModelTest, NothingPendingEndsInNothing)
{
    test::ReporterFixture f;
    ORVCrashReporterModel model(f.front.get());
    // load() works asynchronously, so the phase is read only once wait has returned.
    test::wait(model.load());
    EXPECT_EQ(model.phase().kind, Kind::nothing);
    EXPECT_TRUE(f.service->requests().empty());
}

TEST(ORVCrashReporterModelTest, AskingConsentShowsTheFormAndSendsNothing)
{
    test::ReporterFixture f;
    // The second argument is the crash's age in seconds, so this report is ten minutes old. It is
    // stored before load(), which is what reads the store.
    f.store({ f.record(QStringLiteral("r1"), 600) });
    ORVCrashReporterModel model(f.front.get());
    test::wait(model.load());
    EXPECT_EQ(model.phase().kind, Kind::ready);
    EXPECT_EQ(model.collection().records.size(), 1);
    EXPECT_TRUE(f.service->requests().empty());
}

// One run of load() under automatic consent, with the outcome expected of it. An empty answer
// leaves the route unscripted, which suits the held case because no request is expected there.
struct SilentCase {
    const char* name;
    bool held;
    std::optional<Answer> answer;
    Kind phase;
    bool sentSilently;
    int requests;
};

class ORVCrashReporterSilentTest : public ::testing::TestWithParam<SilentCase> { };

TEST_P(ORVCrashReporterSilentTest, AutomaticConsentSendsUnlessHeld)
{
    const SilentCase& c = GetParam();
    test::ReporterFixture f;
    // Consent, record, hold and answer are all in place before load(), since load() itself decides
    // between sending at once and showing the form.
    f.front->setSendsAutomatically(true);
    f.store({ f.record(QStringLiteral("r1"), 600) });
    if (c.held)
        f.hold(QStringLiteral("app"), 3);
    if (c.answer)
        f.service->on("POST", "/v1/reports", *c.answer);
    ORVCrashReporterModel model(f.front.get());
    test::wait(model.load());
    EXPECT_EQ(model.phase().kind, c.phase);
    EXPECT_EQ(model.sentSilently(), c.sentSilently);
    EXPECT_TRUE(model.phase().message.isEmpty()) << "a failed silent send is not reported";
    // A single request in the rejected case also shows that load() does not retry by itself.
    EXPECT_EQ(int(f.service->requests().size()), c.requests);
}

// The last argument turns the case's name into the test's name, so names must be unique in the
// suite and made of letters, digits and underscores. The 500 answer ends in ready, not failed: the
// user gets the ordinary form.
INSTANTIATE_TEST_SUITE_P(Cases, ORVCrashReporterSilentTest,
    ::testing::Values(SilentCase { "accepted", false, Answer::json(201, R"({"id":"R-1"})"), Kind::sent, true, 1 },
        SilentCase { "rejected", false, Answer::json(500, R"({"error":{"code":"x","message":"down"}})"), Kind::ready, false, 1 },
        SilentCase { "heldReachesTheUser", true, std::nullopt, Kind::ready, false, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVCrashReporterModelTest, AFailedSendKeepsEveryEditAndTheNextSendSucceeds)
{
    test::ReporterFixture f;
    f.store({ f.record(QStringLiteral("r1"), 600) });
    // Queued answers are used in order: the first send() gets the 400, the second the 201.
    f.service->enqueue(Answer::json(400, R"({"error":{"code":"bad","message":"The report was refused."}})"));
    f.service->enqueue(Answer::json(201, R"({"id":"R-2","issue":{"status":"fixed","resolved_in":"1.1"}})"));
    ORVCrashReporterModel model(f.front.get());
    test::wait(model.load());
    model.setNote(QStringLiteral("after waking the laptop"));
    model.setEmail(QStringLiteral("ada@example.com"));
    model.setIncludeLogs(false);
    test::wait(model.send());
    ASSERT_EQ(model.phase().kind, Kind::failed);
    EXPECT_FALSE(model.phase().message.isEmpty());
    EXPECT_EQ(model.note(), QStringLiteral("after waking the laptop"));
    EXPECT_EQ(model.email(), QStringLiteral("ada@example.com"));
    EXPECT_FALSE(model.includeLogs());
    // The refusal must leave the stored record pending; it turns to sent only with the accepted
    // second send() below.
    EXPECT_EQ(f.records().front().status, Status::pending);
    test::wait(model.send());
    // The test stops here on another phase, because the next line reads through the receipt.
    ASSERT_EQ(model.phase().kind, Kind::sent);
    EXPECT_EQ(model.phase().receipt->id, QStringLiteral("R-2"));
    EXPECT_EQ(f.records().front().status, Status::sent);
    // The count is asserted first, since back() on an empty list is undefined. The last body
    // belongs to the second attempt, so it shows that the note and the address survived the
    // failure and went out with the retry.
    ASSERT_EQ(f.service->requests().size(), 2u);
    EXPECT_TRUE(f.service->requests().back().body.contains("after waking the laptop"));
    EXPECT_TRUE(f.service->requests().back().body.contains("ada@example.com"));
}

// The failure notice reads in the kit's texts (the user's language), not in
// the transport's English description.
TEST(ORVCrashReporterModelTest, AFailedSendReadsInTheKitsTexts)
{
    // The current strings are shared by the whole process, so the old set is kept to be put back.
    const ORVStrings before = ORVStrings::current();
    ORVStrings strings = before;
    strings.overrides.insert(ORVStringKey::transportTooLarge, QStringLiteral("Zu groß zum Senden."));
    ORVStrings::setCurrent(strings);
    test::ReporterFixture f;
    f.store({ f.record(QStringLiteral("r1"), 600) });
    f.service->enqueue(Answer::json(413, R"({})"));
    ORVCrashReporterModel model(f.front.get());
    test::wait(model.load());
    test::wait(model.send());
    // Restored before the first assertion that can leave the test early, or later tests would run
    // with the German text. The message compared below still reads in German, so the model must
    // fix its wording when the send fails, not look it up on reading.
    ORVStrings::setCurrent(before);
    ASSERT_EQ(model.phase().kind, Kind::failed);
    EXPECT_EQ(model.phase().message, QStringLiteral("Zu groß zum Senden."));
}

TEST(ORVCrashReporterModelTest, SendRefusesAnInvalidAddressOrNoRecords)
{
    test::ReporterFixture f;
    f.store({ f.record(QStringLiteral("r1"), 600) });
    ORVCrashReporterModel model(f.front.get());
    test::wait(model.load());
    model.setEmail(QStringLiteral("ada@lovelace"));
    test::wait(model.send());
    EXPECT_EQ(model.phase().kind, Kind::ready);
    // A collection with a hold after two quits but no records, so send() has nothing to deliver.
    // Both models share the fixture's service, and the request check at the end covers both.
    ORVCrashReporterModel holdOnly(ORVCrashCollection { {}, qMakePair(QStringLiteral("app"), ORVCrashGuardState::Hold { f.clock.now(), {}, {}, 2, {} }), {} },
        f.front.get(), ORVCrashReporterModel::Phase::of(Kind::ready));
    test::wait(holdOnly.send());
    EXPECT_EQ(holdOnly.phase().kind, Kind::ready);
    EXPECT_TRUE(f.service->requests().empty());
}

TEST(ORVCrashReporterModelTest, EmailValidity)
{
    test::ReporterFixture f(QList<ORVCrashRecoveryOption> {}, false);
    ORVCrashReporterModel model(f.front.get());
    const std::pair<const char*, bool> cases[] = { { "", true }, { "   ", true }, { " \t ", true }, { "ada@example.com", true },
        { " ada@example.com ", true }, { "ada@lovelace", false }, { "ada@example.c", false }, { "no at sign", false } };
    for (const auto& [address, valid] : cases) {
        model.setEmail(QString::fromLatin1(address));
        EXPECT_EQ(model.emailIsValid(), valid) << address;
    }
}

TEST(ORVCrashReporterModelTest, DontSendMarksTheRecordsDismissed)
{
    test::ReporterFixture f;
    f.store({ f.record(QStringLiteral("r1"), 600), f.record(QStringLiteral("r2"), 300) });
    ORVCrashReporterModel model(f.front.get());
    test::wait(model.load());
    // dismiss() is not waited for, so the store must hold the new status by the time it returns.
    // The loop reads the records back from the fixture, not from the model.
    model.dismiss();
    for (const ORVCrashRecord& r : f.records())
        EXPECT_EQ(r.status, Status::dismissed) << r.id.toStdString();
}

TEST(ORVCrashReporterModelTest, ProcessAndRecoveryOptionsFollowTheCollection)
{
    test::ReporterFixture f({ option(QStringLiteral("all"), {}), option(QStringLiteral("helperOnly"), { QStringLiteral("helper") }),
        option(QStringLiteral("appOnly"), { QStringLiteral("app") }) });
    ORVCrashReporterModel model(f.front.get());
    // Setting the collection directly skips the store; the record's process alone decides the
    // display name and the options.
    model.setCollection(ORVCrashCollection { { f.record(QStringLiteral("h"), 10, QStringLiteral("helper")) }, std::nullopt, {} });
    EXPECT_EQ(model.process().displayName, QStringLiteral("Atlas Helper"));
    QStringList ids;
    for (const ORVCrashRecoveryOption& o : model.recoveryOptions())
        ids << o.id;
    // The options keep the order they were given in, and appOnly drops out for a helper crash. The
    // extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(ids, (QStringList { QStringLiteral("all"), QStringLiteral("helperOnly") }));
    // A process id that is not among the known ones falls back to the app, so the form still has a
    // name to show.
    model.setCollection(ORVCrashCollection { { f.record(QStringLiteral("x"), 10, QStringLiteral("unlisted")) }, std::nullopt, {} });
    EXPECT_EQ(model.process().id, QStringLiteral("app"));
}

// A choice made on the form and its two effects: whether the guard lets the process start again,
// and what the process finds in its recovery file, with nullopt for no text at all.
struct RecoveryCase {
    const char* name;
    ORVCrashRecovery recovery;
    bool released;
    std::optional<QString> saved;
};

class ORVCrashReporterRecoveryTest : public ::testing::TestWithParam<RecoveryCase> { };

TEST_P(ORVCrashReporterRecoveryTest, ClosingAppliesTheChoiceToTheHeldProcess)
{
    test::ReporterFixture f;
    f.hold(QStringLiteral("helper"), 4);
    ORVCrashReporterModel model(f.front.get());
    test::wait(model.load());
    ASSERT_TRUE(model.isOnHold());
    model.setRecovery(GetParam().recovery);
    // setRecovery() records the choice in the model; the checks on the guard and the file come
    // after applyRecovery(), which carries it out.
    model.applyRecovery();
    EXPECT_EQ(f.guard->hold(QStringLiteral("helper")).has_value(), !GetParam().released);
    EXPECT_EQ(f.guard->takeRecovery(), std::nullopt) << "the running process's own recovery file stays untouched";
    // A file that cannot be opened and an empty one both give an empty array, which the comparison
    // below turns into nullopt.
    const QByteArray saved = [&] {
        QFile file(f.context->storage()->path(QStringLiteral("CrashGuard/helper.recovery")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_EQ(saved.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromUtf8(saved)), GetParam().saved);
}

// Trying again releases the hold and saves nothing, staying stopped keeps the hold, and an option
// both releases it and leaves its id, "safe-mode", as the file's whole content.
INSTANTIATE_TEST_SUITE_P(Cases, ORVCrashReporterRecoveryTest,
    ::testing::Values(RecoveryCase { "tryAgain", ORVCrashRecovery::tryAgain(), true, std::nullopt },
        RecoveryCase { "stayStopped", ORVCrashRecovery::stayStopped(), false, std::nullopt },
        RecoveryCase { "unlistedOption", ORVCrashRecovery::withOption(QStringLiteral("safe-mode")), true, QStringLiteral("safe-mode") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVCrashReporterModelTest, AssigningTheSameValueNotifiesNobody)
{
    test::ReporterFixture f(QList<ORVCrashRecoveryOption> {}, false);
    ORVCrashReporterModel model(f.front.get());
    QSignalSpy changes(&model, &ORVCrashReporterModel::changed);
    model.setNote(QStringLiteral("a"));
    model.setNote(QStringLiteral("a"));
    // Trying again is already the initial choice, so this adds no signal. Of the three calls, the
    // first setNote() alone changes something, hence the count of one.
    model.setRecovery(ORVCrashRecovery::tryAgain());
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
