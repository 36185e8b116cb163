/*
 * Keeps a decoded document of flags in memory, backed by a cache file, and answers flag lookups
 * from it. The constructor loads the cache, start() sets up the periodic loop, and each refresh()
 * asks the service, decodes the answer completely and only then swaps document and tag under the
 * lock, writes the cache and announces a change. Lookups copy what they need under the same lock
 * and match rules after releasing it. The typed getters all build on value(), so overrides and
 * rules apply to them alike.
 */
#include "ORVCoreKit/RemoteConfig/ORVRemoteConfig.h"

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

#include <QPointer>

#include <nlohmann/json.hpp>

namespace orv {

namespace {

using json = nlohmann::json;

const QString kConfigLog = QStringLiteral("config");

// The reference points into the object passed in and is valid only as long as that object. A
// member that is present but null is returned, not refused, so a flag may have null as its
// default.
const json& configMember(const json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end())
        throw ORVDecodingError(std::string("Missing key ") + key);
    return *it;
}

// The unsigned check comes first because a value such as 9223372036854775808 also counts as an
// integer and would wrap to a negative number in get(). A number written as 3.0 is refused, since
// the parser stores it as floating point.
qint64 configInteger(const json& value, const char* key)
{
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        throw ORVDecodingError(std::string("Out of range: ") + key);
    if (!value.is_number_integer())
        throw ORVDecodingError(std::string("Expected an integer at ") + key);
    return value.get<std::int64_t>();
}

// A missing key and an explicit null both mean "not given"; a value of another type is an error,
// which makes the whole document fail.
std::optional<std::string> optionalString(const json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw ORVDecodingError(std::string("Expected a string at ") + key);
    return it->get<std::string>();
}

} // namespace

// --- Values -----------------------------------------------------------------

nlohmann::json ORVMinimumVersion::toJSON() const
{
    // Unset members are left out rather than written as null. fromJSON() accepts either form, so
    // the value survives the trip through the cache.
    json out { { "build", build } };
    if (message)
        out["message"] = message->toStdString();
    if (url)
        out["url"] = url->toString().toStdString();
    if (blocking)
        out["blocking"] = *blocking;
    return out;
}

// For example, {"build":120,"blocking":true} gives build 120 with message and url unset. One bad
// optional member throws, and as the document's decoder does not catch it, that rejects the flags
// too.
ORVMinimumVersion ORVMinimumVersion::fromJSON(const nlohmann::json& value)
{
    if (!value.is_object())
        throw ORVDecodingError("The minimum is not an object.");
    ORVMinimumVersion m;
    m.build = configInteger(configMember(value, "build"), "build");
    if (auto text = optionalString(value, "message"))
        m.message = QString::fromStdString(*text);
    if (auto text = optionalString(value, "url")) {
        const QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
        if (text->empty() || !url.isValid())
            throw ORVDecodingError("The minimum's url is not an address.");
        m.url = url;
    }
    if (auto it = value.find("blocking"); it != value.end() && !it->is_null()) {
        if (!it->is_boolean())
            throw ORVDecodingError("Expected a Boolean at blocking");
        m.blocking = it->get<bool>();
    }
    return m;
}

nlohmann::json ORVRemoteConfigDocument::toJSON() const
{
    // Explicitly an object, and the rules below explicitly an array: left as null when empty, they
    // would be refused by fromJSON() at the next launch and the cache would be lost.
    json flagsJSON = json::object();
    for (auto it = flags.constBegin(); it != flags.constEnd(); ++it) {
        json rules = json::array();
        for (const auto& rule : it->rules)
            rules.push_back(ORVJSONValue::object(rule).toJSON());
        flagsJSON[it.key().toStdString()] = json { { "type", it->type.toStdString() }, { "default", it->defaultValue.toJSON() }, { "rules", rules } };
    }
    json out { { "version", version }, { "flags", flagsJSON } };
    if (minimum)
        out["minimum"] = minimum->toJSON();
    return out;
}

// Decoding is all or nothing: the first missing key or wrong type throws, and the caller never
// sees a partly filled document. Keys not named here are ignored, and the flag's type is stored as
// text without being compared with its default.
ORVRemoteConfigDocument ORVRemoteConfigDocument::fromJSON(const nlohmann::json& value)
{
    if (!value.is_object())
        throw ORVDecodingError("The configuration is not an object.");
    ORVRemoteConfigDocument d;
    d.version = configInteger(configMember(value, "version"), "version");
    const json& flags = configMember(value, "flags");
    if (!flags.is_object())
        throw ORVDecodingError("Expected an object at flags");
    for (auto it = flags.begin(); it != flags.end(); ++it) {
        const json& f = it.value();
        if (!f.is_object())
            throw ORVDecodingError("A flag is not an object.");
        Flag flag;
        const json& type = configMember(f, "type");
        if (!type.is_string())
            throw ORVDecodingError("Expected a string at type");
        flag.type = QString::fromStdString(type.get<std::string>());
        flag.defaultValue = ORVJSONValue::fromJSON(configMember(f, "default"));
        const json& rules = configMember(f, "rules");
        if (!rules.is_array())
            throw ORVDecodingError("Expected an array at rules");
        for (const json& rule : rules) {
            if (!rule.is_object())
                throw ORVDecodingError("A rule is not an object.");
            // The dereference relies on the object check just above; without it a rule of another
            // type would have no object value.
            flag.rules.push_back(*ORVJSONValue::fromJSON(rule).objectValue());
        }
        d.flags.insert(QString::fromStdString(it.key()), std::move(flag));
    }
    if (auto it = value.find("minimum"); it != value.end() && !it->is_null())
        d.minimum = ORVMinimumVersion::fromJSON(*it);
    return d;
}

// --- Component --------------------------------------------------------------

ORVRemoteConfig::ORVRemoteConfig(ORVCoreContext& context, ORVRemoteConfigOptions options)
    : context_(context)
    , options_(options)
{
    // No lock is needed, as no other thread can know the object yet. A missing or undecodable
    // cache is no error: lookups then find no document, and the first fetch goes out without a
    // tag.
    if (auto document = context_.storage()->readJSON(QString::fromLatin1(kCacheFile))) {
        try {
            ORVRemoteConfigDocument cached = ORVRemoteConfigDocument::fromJSON(configMember(*document, "document"));
            // Only the presence of the time is checked; its value is not used here.
            if (!document->contains("fetchedAt"))
                throw ORVDecodingError("Missing key fetchedAt");
            // Set before the tag is read, so a tag of the wrong type costs only the tag: the
            // document stays and the next fetch is unconditional.
            document_ = std::move(cached);
            if (auto tag = optionalString(*document, "etag"))
                etag_ = QString::fromStdString(*tag);
        } catch (const std::exception&) {
        }
    }
}

std::unique_ptr<ORVRemoteConfig> ORVRemoteConfig::create(ORVCoreContext& context, ORVRemoteConfigOptions options)
{
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<ORVRemoteConfig>(new ORVRemoteConfig(context, options));
}

std::function<std::unique_ptr<ORVRemoteConfigComponent>(ORVCoreContext&)> ORVRemoteConfig::factory()
{
    return [](ORVCoreContext& context) -> std::unique_ptr<ORVRemoteConfigComponent> {
        return create(context, context.configuration().remoteConfig);
    };
}

// Defined here because the header only forward-declares ORVRefreshLoop, and unique_ptr needs the
// complete type to destroy it. As the last member declared, loop_ goes first, while the lock and
// the document still exist.
ORVRemoteConfig::~ORVRemoteConfig() = default;

// With the option off nothing is fetched, yet lookups still work from the cached document and the
// overrides.
void ORVRemoteConfig::start()
{
    if (!options_.enabled)
        return;
    // The lambda is no coroutine itself: it returns the task of refresh(), whose frame holds the
    // object pointer, so nothing depends on the lambda's own captures while a fetch is suspended.
    auto loop = ORVTransport::refreshLoop(QStringLiteral("com.orvoworks.core.config"), kFirstFetchDelay,
        options_.refreshInterval, kTimerSlack, [this]() -> QCoro::Task<> { return refresh(); });
    std::lock_guard guard(lock_);
    loop_ = std::move(loop);
}

QCoro::Task<> ORVRemoteConfig::refresh()
{
    const std::optional<ORVTransport> transport = context_.transport();
    if (!transport)
        co_return;
    // Copied out because the lock must not be held across the wait below.
    std::optional<QString> etag;
    {
        std::lock_guard guard(lock_);
        etag = etag_;
    }
    // The component may be destroyed while the request is under way, so this is tested after the
    // wait and before any member is touched, in the error paths too.
    QPointer<ORVRemoteConfig> self(this);
    ORVRemoteConfigDocument fetched;
    std::optional<QString> answerTag;
    try {
        QCoro::Task<ORVResponse> request = transport->send(QStringLiteral("GET"), QStringLiteral("/v1/config"), std::nullopt, kFetchTimeout, false,
            std::nullopt, etag);
        const ORVResponse response = co_await request;
        if (!self || response.status == 304)
            co_return;
        // The decoder's own words (which key, which value) are what tells a
        // broken server answer apart in the log.
        const std::optional<json> parsed = ORVJSON::parse(response.data);
        if (!parsed)
            throw ORVDecodingError("The answer is not JSON.");
        // Decoded into a local, so an exception here leaves the current document and tag in place.
        fetched = ORVRemoteConfigDocument::fromJSON(*parsed);
        // An answer without a tag leaves answerTag empty, which clears the stored tag below;
        // keeping the old one would pair it with a document it does not belong to.
        if (response.headers.contains(QStringLiteral("etag")))
            answerTag = response.headers.value(QStringLiteral("etag"));
    } catch (const ORVTransportError& error) {
        if (self)
            context_.log()->write(kConfigLog, QStringLiteral("not fetched: ") + error.plainDescription(), ORVLogLevel::debug);
        co_return;
    } catch (const ORVDecodingError& error) {
        if (self)
            context_.log()->write(kConfigLog, QStringLiteral("not fetched: ") + QString::fromStdString(error.what()), ORVLogLevel::debug);
        co_return;
    }
    bool changed = false;
    {
        // Document and tag change under one lock, so they always describe the same answer. The
        // whole document is compared, so a new version number alone counts as a change.
        std::lock_guard guard(lock_);
        changed = !document_ || !(*document_ == fetched);
        document_ = fetched;
        etag_ = answerTag;
    }
    // Written even when nothing changed, which keeps the time and the tag current. It uses the
    // local copies and therefore needs no lock.
    json cached { { "document", fetched.toJSON() }, { "fetchedAt", ORVJSON::string(context_.clock()()).toStdString() } };
    if (answerTag)
        cached["etag"] = answerTag->toStdString();
    context_.storage()->write(cached, QString::fromLatin1(kCacheFile));
    if (changed)
        postChange();
}

void ORVRemoteConfig::postChange()
{
    QPointer<ORVRemoteConfig> self(this);
    // The signal is emitted later on the main thread, with lock_ already released by both callers,
    // so a handler may call value() without a deadlock. If the component is gone by then, nothing
    // is emitted.
    stridelog::async::postToMainThread([self] {
        if (self)
            Q_EMIT self->didChange(self.data());
    });
}

// An override wins even for a flag the document does not know, or when there is no document. No
// value at all means the flag is unknown, which differs from a flag whose value is JSON null.
std::optional<ORVJSONValue> ORVRemoteConfig::value(const QString& flag) const
{
    std::optional<ORVRemoteConfigDocument::Flag> entry;
    {
        std::lock_guard guard(lock_);
        if (auto it = overrides_.constFind(flag); it != overrides_.constEnd())
            return *it;
        if (!document_)
            return std::nullopt;
        auto f = document_->flags.constFind(flag);
        if (f == document_->flags.constEnd())
            return std::nullopt;
        // The flag is copied so that the targeting below runs without the lock and a refresh() may
        // replace the document meanwhile.
        entry = *f;
    }
    const ORVTargetingContext targeting = context_.targetingContext();
    // Each rule is copied because its "value" is taken out before matching; what remains are the
    // conditions. A rule {"value":5,"channel":"beta"} is matched as {"channel":"beta"} and
    // supplies 5. A rule without "value" is skipped, even if its conditions would hold.
    for (ORVJSONValue::Object rule : entry->rules) {
        std::optional<ORVJSONValue> supplied;
        if (auto it = rule.find(QStringLiteral("value")); it != rule.end()) {
            supplied = it->second;
            rule.erase(it);
        }
        if (supplied && ORVTargeting::matches(targeting, rule, flag))
            return supplied;
    }
    return entry->defaultValue;
}

// The fallback, here and in the next three getters, applies when the flag is unknown or its value
// cannot be read as the wanted type. It does not replace the document's default: a default of
// false gives false even if the fallback is true.
bool ORVRemoteConfig::boolValue(const QString& flag, bool fallback) const
{
    auto v = value(flag);
    return v && v->boolValue() ? *v->boolValue() : fallback;
}

qint64 ORVRemoteConfig::intValue(const QString& flag, qint64 fallback) const
{
    auto v = value(flag);
    return v && v->intValue() ? *v->intValue() : fallback;
}

double ORVRemoteConfig::doubleValue(const QString& flag, double fallback) const
{
    auto v = value(flag);
    return v && v->doubleValue() ? *v->doubleValue() : fallback;
}

QString ORVRemoteConfig::stringValue(const QString& flag, const QString& fallback) const
{
    auto v = value(flag);
    return v && v->stringValue() ? *v->stringValue() : fallback;
}

std::optional<nlohmann::json> ORVRemoteConfig::jsonValue(const QString& flag) const
{
    auto v = value(flag);
    if (!v)
        return std::nullopt;
    return v->toJSON();
}

// Names come from the document in sorted order; a flag that exists only as an override is not
// listed.
QStringList ORVRemoteConfig::flagNames() const
{
    std::lock_guard guard(lock_);
    return document_ ? document_->flags.keys() : QStringList();
}

// Gives 0 without a document, which looks the same as a document whose version is 0.
qint64 ORVRemoteConfig::version() const
{
    std::lock_guard guard(lock_);
    return document_ ? document_->version : 0;
}

std::optional<ORVMinimumVersion> ORVRemoteConfig::minimum() const
{
    std::lock_guard guard(lock_);
    return document_ ? document_->minimum : std::nullopt;
}

// Every case that cannot be decided gives false: no minimum, no build, or a build that is no plain
// number. With a minimum of 120, build 119 is below it and 120 is not.
bool ORVRemoteConfig::isBelowMinimum() const
{
    const std::optional<ORVMinimumVersion> floor = minimum();
    if (!floor)
        return false;
    const QString build
        = ORVClientInfo::current(context_.hostBundle(), context_.configuration().process, context_.configuration().channel).build;
    if (build.isEmpty())
        return false;
    // Digits with an optional sign only: "1.0.3" is no build number.
    const QStringView digits = build.startsWith(QLatin1Char('+')) || build.startsWith(QLatin1Char('-')) ? QStringView(build).mid(1) : QStringView(build);
    // Needed before the conversion because toLongLong() ignores surrounding spaces. A sign with no
    // digits after it is refused here as well.
    if (digits.isEmpty() || std::any_of(digits.begin(), digits.end(), [](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); }))
        return false;
    bool ok = false;
    const qint64 number = build.toLongLong(&ok, 10);
    // A run of digits too long for 64 bits passes the check above but fails the conversion, so ok
    // turns it into "not below".
    return ok && number < floor->build;
}

// No value removes the override. The change is announced in either case, even if the resolved
// value stays the same.
void ORVRemoteConfig::setOverride(const std::optional<ORVJSONValue>& value, const QString& flag)
{
    {
        std::lock_guard guard(lock_);
        if (value)
            overrides_.insert(flag, *value);
        else
            overrides_.remove(flag);
    }
    postChange();
}

} // namespace orv
