/*
 * Keeps the in-app message list in memory and on disk and decides from it what may be shown. The
 * constructor loads the cached list, its entity tag and the seen and answered sets; refresh()
 * later replaces list and tag together and rewrites the cache. eligibleMessages() filters a
 * snapshot of the list against the seen set, while markShown() and submitSurvey() add to the sets
 * and persist them through saveState(). Shared data is copied under lock_, which is released
 * before files, network or telemetry are used. Both coroutines check a QPointer after their await,
 * as the object may be gone by then.
 */
#include "ORVCoreKit/Messages/ORVMessages.h"

#include "ORVCoreKit/Concurrency/ORVPollTimer.h"
#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"
#include "ORVCoreKit/Core/ORVClientInfo.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVStorage.h"
#include "ORVCoreKit/Targeting/ORVTargeting.h"
#include "Platform/Async.h"
#include "Platform/Places.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QSettings>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace orv {

namespace {

using json = nlohmann::json;
const QString kMessagesLog = QStringLiteral("messages");

// All or nothing: one message that fromJSON() rejects discards the whole list. Callers assign the
// result only on return, so a failed fetch leaves the current list as it was.
QList<ORVMessage> decodeList(const json& value)
{
    if (!value.is_array())
        throw ORVDecodingError("Expected an array of messages.");
    QList<ORVMessage> list;
    for (const json& m : value)
        list.push_back(ORVMessage::fromJSON(m));
    return list;
}

// Strict on purpose of the caller: a missing key, a non-array or one non-string element throws, so
// the constructor takes both saved sets or neither.
QSet<QString> stringSet(const json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        throw ORVDecodingError(std::string("Expected an array at ") + key);
    QSet<QString> out;
    for (const json& s : *it) {
        if (!s.is_string())
            throw ORVDecodingError("Expected strings.");
        out.insert(QString::fromStdString(s.get<std::string>()));
    }
    return out;
}

json toJSON(const QSet<QString>& set)
{
    // QSet has no fixed order; sorting makes equal sets give the same file content.
    QStringList sorted(set.begin(), set.end());
    sorted.sort();
    // Starting from an array writes an empty set as [] and not null, which stringSet() would
    // reject.
    json out = json::array();
    for (const QString& s : sorted)
        out.push_back(s.toStdString());
    return out;
}

} // namespace

QString ORVHash::sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

ORVMessages::ORVMessages(ORVCoreContext& context, ORVMessagesOptions options)
    : context_(context)
    , options_(std::move(options))
    , storedTestKey_([]() -> std::optional<QString> {
        // The application's own settings file.
        const QSettings settings(stridelog::Places::current().settingsFile, QSettings::IniFormat);
        // A missing entry gives nullopt. The settings are opened anew on each call, so a key
        // stored while the application runs is picked up by the next testKey().
        const QVariant value = settings.value(QString::fromLatin1(kStoredTestKey));
        return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    })
{
    const ORVStorage& storage = *context_.storage();
    if (auto cached = storage.readJSON(QString::fromLatin1(kCacheFile))) {
        try {
            auto it = cached->find("messages");
            if (it == cached->end())
                throw ORVDecodingError("Missing key messages");
            messages_ = decodeList(*it);
            if (auto tag = cached->find("etag"); tag != cached->end() && tag->is_string())
                etag_ = QString::fromStdString(tag->get<std::string>());
        } catch (const std::exception&) {
            // List and tag are only valid as a pair. A tag kept without its list could bring a 304
            // on the next refresh and leave the list empty.
            messages_.clear();
            etag_.reset();
        }
    }
    if (auto saved = storage.readJSON(QString::fromLatin1(kStateFile))) {
        try {
            // Both sets are decoded before state_ is assigned, so a throw leaves it empty and
            // earlier messages count as unseen again.
            state_ = State { stringSet(*saved, "seen"), stringSet(*saved, "answered") };
        } catch (const std::exception&) {
        }
    }
}

std::unique_ptr<ORVMessages> ORVMessages::create(ORVCoreContext& context, ORVMessagesOptions options)
{
    // The constructor is private, so std::make_unique cannot be used here.
    return std::unique_ptr<ORVMessages>(new ORVMessages(context, std::move(options)));
}

std::function<std::unique_ptr<ORVMessagesComponent>(ORVCoreContext&)> ORVMessages::factory()
{
    return [](ORVCoreContext& context) -> std::unique_ptr<ORVMessagesComponent> {
        return create(context, context.configuration().messages);
    };
}

// Defined here because the header only forward-declares ORVRefreshLoop, and unique_ptr needs the
// complete type to delete it.
ORVMessages::~ORVMessages() = default;

void ORVMessages::start()
{
    // Disabling stops only the periodic fetch; the cached list, the state and a direct refresh()
    // still work.
    if (!options_.enabled)
        return;
    auto loop = ORVTransport::refreshLoop(QStringLiteral("com.orvoworks.core.messages"), kFirstFetchDelay,
        options_.refreshInterval, kTimerSlack, [this]() -> QCoro::Task<> { return refresh(); });
    std::lock_guard guard(lock_);
    loop_ = std::move(loop);
}

std::optional<QString> ORVMessages::testKey() const
{
    const QString channel = ORVClientInfo::current(context_.hostBundle(), context_.configuration().process, context_.configuration().channel).channel;
    const bool stable = channel == QLatin1String("stable");
    std::optional<QString> key;
    // An allowed configured key wins, and the stored one is then not consulted, even if the
    // configured key fails the prefix check below. On the stable channel without
    // allowTestKeyInStableBuilds the configured key is passed over and the stored key is read.
    if (options_.testKey && (!stable || options_.allowTestKeyInStableBuilds))
        key = options_.testKey;
    // A key a tester stored counts in every build, stable ones included.
    else
        key = storedTestKey_ ? storedTestKey_() : std::nullopt;
    if (!key)
        return std::nullopt;
    // Surrounding white space is dropped before the check, so " orv_tk_x " yields "orv_tk_x"; a
    // key without the prefix counts as none.
    const QString trimmed = key->trimmed();
    if (!trimmed.startsWith(QLatin1String(kTestKeyPrefix)))
        return std::nullopt;
    return trimmed;
}

QCoro::Task<> ORVMessages::refresh()
{
    const std::optional<ORVTransport> transport = context_.transport();
    // No transport ends the refresh quietly, whereas submitSurvey() throws in the same case.
    if (!transport)
        co_return;
    std::optional<QString> etag;
    {
        std::lock_guard guard(lock_);
        etag = etag_;
    }
    QList<std::pair<QString, QString>> headers;
    if (auto key = testKey())
        headers.push_back({ QStringLiteral("X-ORV-Test-Key"), *key });
    // Every refresh makes sure the installation has its support identifier,
    // whether or not this component sends it.
    const QString supportId = context_.storage()->identifier(QStringLiteral("support-id"));
    // An identifier that does not parse as a UUID gives a null one and is not sent.
    if (options_.sendsSupportID && !QUuid::fromString(supportId).isNull())
        headers.push_back({ QStringLiteral("X-ORV-Support"), supportId.toLower() });
    QPointer<ORVMessages> self(this);
    QList<ORVMessage> fetched;
    std::optional<QString> answerTag;
    try {
        QCoro::Task<ORVResponse> request
            = transport->send(QStringLiteral("GET"), QStringLiteral("/v1/messages"), std::nullopt, kFetchTimeout, false, std::nullopt, etag, headers);
        const ORVResponse response = co_await request;
        // 304 confirms the list that belongs to the sent tag, so list, tag and cache file all stay
        // untouched.
        if (!self || response.status == 304)
            co_return;
        // The decoder's own words (which key, which value) are what tells a
        // broken server answer apart in the log.
        const std::optional<json> parsed = ORVJSON::parse(response.data);
        if (!parsed)
            throw ORVDecodingError("The answer is not JSON.");
        if (!parsed->is_object())
            throw ORVDecodingError("Expected an object.");
        if (!parsed->contains("messages"))
            throw ORVDecodingError("Missing key messages");
        fetched = decodeList(parsed->at("messages"));
        if (response.headers.contains(QStringLiteral("etag")))
            answerTag = response.headers.value(QStringLiteral("etag"));
    } catch (const ORVTransportError& error) {
        if (self)
            context_.log()->write(kMessagesLog, QStringLiteral("not fetched: ") + error.plainDescription(), ORVLogLevel::debug);
        co_return;
    } catch (const ORVDecodingError& error) {
        if (self)
            context_.log()->write(kMessagesLog, QStringLiteral("not fetched: ") + QString::fromStdString(error.what()), ORVLogLevel::debug);
        co_return;
    }
    bool changed = false;
    {
        std::lock_guard guard(lock_);
        changed = messages_ != fetched;
        messages_ = fetched;
        // Overwritten even when the answer had no tag; otherwise the old tag would be paired with
        // the new list.
        etag_ = answerTag;
    }
    json list = json::array();
    for (const ORVMessage& m : fetched)
        list.push_back(m.toJSON());
    json cached { { "messages", list } };
    if (answerTag)
        cached["etag"] = answerTag->toStdString();
    // Written even when the list is equal, since the tag may have changed. didChange() is emitted
    // only for a different list.
    context_.storage()->write(cached, QString::fromLatin1(kCacheFile));
    if (changed) {
        QPointer<ORVMessages> self(this);
        stridelog::async::postToMainThread([self] {
            if (self)
                Q_EMIT self->didChange(self.data());
        });
    }
}

QList<ORVMessage> ORVMessages::messages() const
{
    std::lock_guard guard(lock_);
    return messages_;
}

ORVMessages::State ORVMessages::state() const
{
    std::lock_guard guard(lock_);
    return state_;
}

QList<ORVMessage> ORVMessages::eligible(const QList<ORVMessage>& list, const QSet<QString>& seen, Instant now, const ORVTargetingContext& context)
{
    QList<ORVMessage> kept;
    for (const ORVMessage& m : list) {
        // Checked before the test shortcut, so a test message also disappears once shown. Its key
        // carries the revision: with "a@1" seen, "a@2" still shows.
        if (seen.contains(m.seenKey()))
            continue;
        if (m.isTest()) {
            kept.push_back(m);
            continue;
        }
        // The window includes its start and excludes its end: for 10 to 20, a message shows at 10
        // and no longer at 20. An absent bound does not limit.
        if (m.startsAt && *m.startsAt > now)
            continue;
        if (m.endsAt && !(*m.endsAt > now))
            continue;
        if (!ORVTargeting::matches(context, m.targeting, m.id))
            continue;
        kept.push_back(m);
    }
    // Test messages lead, then higher priority; the stable sort keeps the list's order for ties.
    // Priorities 1, 5, 5 and a test message with 0 come out as test, first 5, second 5, 1.
    std::stable_sort(kept.begin(), kept.end(), [](const ORVMessage& a, const ORVMessage& b) {
        if (a.isTest() != b.isTest())
            return a.isTest();
        return a.priority > b.priority;
    });
    return kept;
}

QList<ORVMessage> ORVMessages::eligibleMessages() const
{
    QList<ORVMessage> list;
    QSet<QString> seen;
    {
        // One lock for both copies, so the seen set matches the list at the same moment. The clock
        // and targeting are asked after it is released.
        std::lock_guard guard(lock_);
        list = messages_;
        seen = state_.seen;
    }
    return eligible(list, seen, context_.clock()(), context_.targetingContext());
}

std::optional<ORVMessage> ORVMessages::nextEligible() const
{
    const QList<ORVMessage> list = eligibleMessages();
    return list.isEmpty() ? std::nullopt : std::optional<ORVMessage>(list.first());
}

// Takes lock_ itself, so callers must have released it: std::mutex is not recursive.
void ORVMessages::saveState()
{
    State copy;
    {
        std::lock_guard guard(lock_);
        copy = state_;
    }
    context_.storage()->write(json { { "seen", toJSON(copy.seen) }, { "answered", toJSON(copy.answered) } }, QString::fromLatin1(kStateFile));
}

void ORVMessages::count(const QString& event, const QMap<QString, QString>& properties) const
{
    if (auto telemetry = context_.telemetry()) {
        ORVEventProperties typed;
        for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
            typed.insert(it.key(), it.value());
        telemetry->track(event, typed);
    }
}

void ORVMessages::markShown(const ORVMessage& message)
{
    {
        std::lock_guard guard(lock_);
        // Test messages are recorded as seen too; only their usage events are left out.
        state_.seen.insert(message.seenKey());
    }
    saveState();
    if (message.isTest())
        return;
    if (message.kind == ORVMessage::Kind::survey)
        count(QStringLiteral("orv_survey_shown"), { { QStringLiteral("survey"), message.id } });
    else
        count(QStringLiteral("orv_message_shown"), { { QStringLiteral("message"), message.id } });
}

void ORVMessages::trackAction(const QString& action, const ORVMessage& message)
{
    static const QStringList known { QStringLiteral("primary"), QStringLiteral("dismiss"), QStringLiteral("link") };
    // An unknown action is ignored without an error, which limits the event to these three values.
    if (!known.contains(action) || message.isTest())
        return;
    count(QStringLiteral("orv_message_action"), { { QStringLiteral("message"), message.id }, { QStringLiteral("action"), action } });
}

bool ORVMessages::isAnswered(const ORVMessage& message) const
{
    // A test survey never counts as answered and can be filled in repeatedly. The overload by id
    // knows nothing of test messages and only looks in the set.
    return !message.isTest() && isAnswered(message.id);
}

bool ORVMessages::isAnswered(const QString& id) const
{
    std::lock_guard guard(lock_);
    return state_.answered.contains(id);
}

void ORVMessages::resetState()
{
    {
        std::lock_guard guard(lock_);
        // The list and tag stay, so messages already seen can become eligible again without a
        // fetch.
        state_ = {};
    }
    saveState();
}

void ORVMessages::forgetLocalState()
{
    // The files are already gone; only what memory holds is dropped, so
    // that the next save does not bring the old sets back.
    std::lock_guard guard(lock_);
    state_ = {};
    messages_.clear();
    etag_.reset();
}

QCoro::Task<> ORVMessages::submitSurvey(ORVMessage message, ORVSurveyAnswers answers)
{
    const std::optional<ORVTransport> transport = context_.transport();
    if (!transport)
        throw ORVTransportError::notAllowed();
    // Answers the survey's rules do not count are removed before anything is sent.
    if (message.survey)
        answers = message.survey->relevantAnswers(answers);
    const QString installId = context_.storage()->identifier(QStringLiteral("install-id"));
    const ORVClientInfo client = ORVClientInfo::current(context_.hostBundle(), context_.configuration().process, context_.configuration().channel);
    // Starts as an object so that no answers are sent as {} and not null.
    json answersJSON = json::object();
    for (auto it = answers.constBegin(); it != answers.constEnd(); ++it)
        answersJSON[it.key().toStdString()] = it.value().toJSON();
    // The respondent value is the same each time this installation answers this survey, and
    // differs between surveys because the message id is hashed in.
    const json body { { "schema", 1 }, { "survey_id", message.id.toStdString() },
        { "respondent", ORVHash::sha256Hex(installId + QLatin1Char('|') + message.id).toStdString() },
        { "client", client.toJSON(ORVKeyStyle::wire) }, { "answers", answersJSON } };
    QList<std::pair<QString, QString>> headers;
    // Unlike in refresh(), the key goes along only when the message itself is a test.
    if (message.isTest()) {
        if (auto key = testKey())
            headers.push_back({ QStringLiteral("X-ORV-Test-Key"), *key });
    }
    QPointer<ORVMessages> self(this);
    QCoro::Task<ORVResponse> request = transport->send(QStringLiteral("POST"), QStringLiteral("/v1/surveys/responses"), ORVJSON::encode(body),
        kSurveyTimeout, false, QUuid::createUuid(), std::nullopt, headers);
    // A failed request throws out of the coroutine here, so the survey is neither recorded nor
    // counted and can be sent again.
    co_await request;
    if (!self || message.isTest())
        co_return;
    {
        std::lock_guard guard(lock_);
        // The plain id suffices, as test messages have returned above; isAnswered() looks up the
        // same id.
        state_.answered.insert(message.id);
    }
    saveState();
    count(QStringLiteral("orv_survey_answered"), { { QStringLiteral("survey"), message.id } });
}

} // namespace orv
