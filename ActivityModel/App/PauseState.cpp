/*
 * Writes a pause as a JSON object whose single key names the case, and reads it back. Reading
 * first checks that one known key is present, then looks inside it, so a malformed value raises an
 * error instead of giving a half-filled state.
 */
#include "ActivityModel/App/PauseState.h"

#include "ActivityModel/Coding/JsonCoding.h"

namespace stridelog {

using namespace jsoncoding;

QByteArray PauseState::toJson() const
{
    Json root = Json::object();
    switch (case_) {
    case Case::none:
        root["none"] = Json::object();
        break;
    case Case::untilResumed:
        root["untilResumed"] = Json::object();
        break;
    case Case::until:
        root["until"] = Json {
            { "_0", finiteNumber(end_.secondsSinceReference, { QStringLiteral("until"), QStringLiteral("_0") }) },
            { "intent", rawText(intent_).data() },
        };
        break;
    }
    return dump(root);
}

PauseState PauseState::fromJson(QByteArrayView json)
{
    const Json root = parse(json);
    const ObjectReader object(root, {});
    int count = 0;
    // Only these keys count: {"none":{},"x":1} gives 1 and passes, while {} gives 0 and
    // {"none":{},"until":{}} gives 2, and both fail.
    for (const char* key : { "none", "until", "untilResumed" })
        count += object.find(key) ? 1 : 0;
    if (count != 1)
        fail(JsonDecodingError::Kind::typeMismatch, {}, QStringLiteral("Invalid number of keys found, expected one."));

    if (object.find("none")) {
        object.requireObject("none");
        return none();
    }
    if (object.find("untilResumed")) {
        object.requireObject("untilResumed");
        return untilResumed();
    }
    // With the count at one and the other two keys ruled out, until must be present.
    const ObjectReader until = object.requireObject("until");
    const double end = until.requireDouble("_0");
    const QString intentText = until.requireString("intent");
    const auto intent = fromRawValue<PauseIntent>(intentText);
    if (!intent) {
        // The dereference of intent below relies on fail not returning.
        fail(JsonDecodingError::Kind::dataCorrupted, until.pathTo("intent"),
            QStringLiteral("Cannot initialize PauseIntent from invalid String value ") + intentText);
    }
    return PauseState::until(Instant(end), *intent);
}

} // namespace stridelog
