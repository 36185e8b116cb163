/*
 * Turns the account-side answers and their parts into C++ values and most of them back into JSON.
 * The public fromJson functions pass a decoder to decodeBody, which calls it with the parsed value
 * and a path; a nested object goes through the same decodePlayer or decodeDevice with the path
 * extended by its key. The toJson functions build an OrderedJson tree and dump it, leaving unset
 * optionals out. Required keys fail the whole answer, while absent optional ones take a default or
 * stay empty. The debug stream operators print description(), so a change to what may be shown
 * belongs there. No mutable state is shared between calls.
 */
#include "Leaderboard/Models/AccountModels.h"

#include "ActivityModel/Coding/RawValue.h"
#include "Leaderboard/Client/WireCoding.h"

#include <QDebug>

namespace stridelog {

// Pairs each case with its wire text for the generic raw-value helpers. The array length is fixed
// by hand: if it were larger than the number of rows, the extra rows would hold null text
// pointers.
template <>
struct RawValues<NameSource> {
    static constexpr std::array<std::pair<NameSource, const char*>, 2> table { {
        { NameSource::proposed, "proposed" },
        { NameSource::generated, "generated" },
    } };
};

using namespace wire;

namespace {

// Shared by every answer that carries a player. The first three fields are all QString, so the
// initializers must keep the order of the struct's members; swapping two would still compile and
// quietly exchange, say, name and tag.
Player decodePlayer(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    return Player { object.requireString("id"), object.requireString("name"), object.requireString("tag"),
                    optionalBool(object, "hidden").value_or(false) };
}

OrderedJson encodePlayer(const Player& player)
{
    OrderedJson object = OrderedJson::object();
    object["id"] = orderedText(player.id);
    object["name"] = orderedText(player.name);
    object["tag"] = orderedText(player.tag);
    // Written even when false, although the decoder would supply false for a missing key.
    object["hidden"] = player.hidden;
    return object;
}

Device decodeDevice(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    return Device { object.requireString("id"), object.requireString("token") };
}

OrderedJson encodeDevice(const Device& device)
{
    OrderedJson object = OrderedJson::object();
    object["id"] = orderedText(device.id);
    object["token"] = orderedText(device.token);
    return object;
}

LinkedDevice decodeLinkedDevice(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    LinkedDevice device;
    device.id = object.requireString("id");
    // The fallback repeats the member's default in the header. The assignment overwrites that
    // default, so the two have to be changed together.
    device.modelFamily = object.optionalString("model_family").value_or(QStringLiteral("Mac"));
    device.linkedAt = optionalDate(object, "linked_at");
    device.lastPostAt = optionalDate(object, "last_post_at");
    device.isThisMac = optionalBool(object, "this").value_or(false);
    return device;
}

OrderedJson encodeLinkedDevice(const LinkedDevice& device)
{
    OrderedJson object = OrderedJson::object();
    object["id"] = orderedText(device.id);
    object["model_family"] = orderedText(device.modelFamily);
    // An unset date leaves its key out instead of writing a null.
    if (device.linkedAt)
        object["linked_at"] = orderedDate(*device.linkedAt);
    if (device.lastPostAt)
        object["last_post_at"] = orderedDate(*device.lastPostAt);
    object["this"] = device.isThisMac;
    return object;
}

NameSource decodeNameSource(const Json& value, const QStringList& path)
{
    // Lenient about the text but not about the type: an unknown word gives generated, while
    // readString still has to accept the value as a string. The match is exact, so "Proposed" also
    // gives generated.
    return jsoncoding::readString(value, path) == u"proposed" ? NameSource::proposed : NameSource::generated;
}

// Month texts of a list: each must be a string; those that are no month key
// are dropped.
QList<MonthKey> decodeMonthList(const ObjectReader& object, std::string_view key)
{
    QList<MonthKey> months;
    // An absent list and an empty one both give an empty result, so callers cannot tell them
    // apart. Order and duplicates are kept.
    if (const auto texts = optionalStringList(object, key)) {
        for (const QString& text : *texts) {
            if (const auto month = MonthKey::fromString(text))
                months.append(*month);
        }
    }
    return months;
}

// Name "Runner" with tag "0042" gives "Runner #0042".
QString playerText(const Player& player)
{
    return player.name + QStringLiteral(" #") + player.tag;
}

} // namespace

// ---- Player and devices -----------------------------------------------------------

Player Player::fromJson(QByteArrayView json)
{
    // The decoder is the one used for a player nested in an answer, so a lone player and a nested
    // one follow the same rules.
    return decodeBody(json, decodePlayer);
}

QByteArray Player::toJson() const
{
    return jsoncoding::dump(encodePlayer(*this));
}

QString Device::description() const
{
    return QStringLiteral("Device(") + id + QLatin1Char(')');
}

// The list is written by hand and leaves the token out. A field added to Device does not appear
// here by itself, and a credential must not be added.
ReflectionChildren Device::reflection() const
{
    return { { QStringLiteral("id"), id } };
}

Device Device::fromJson(QByteArrayView json)
{
    return decodeBody(json, decodeDevice);
}

QByteArray Device::toJson() const
{
    return jsoncoding::dump(encodeDevice(*this));
}

LinkedDevice LinkedDevice::fromJson(QByteArrayView json)
{
    return decodeBody(json, decodeLinkedDevice);
}

QByteArray LinkedDevice::toJson() const
{
    return jsoncoding::dump(encodeLinkedDevice(*this));
}

// ---- Name source ------------------------------------------------------------------

QString rawValue(NameSource source)
{
    // The explicit template argument selects the table-driven template. A plain rawValue(source)
    // would prefer this non-template overload and recurse without end.
    return stridelog::rawValue<NameSource>(source);
}

std::optional<NameSource> nameSourceFromRawValue(QStringView raw)
{
    // Looks the text up through the table and can report no match, unlike nameSourceFromJson,
    // which turns an unknown text into generated.
    return fromRawValue<NameSource>(raw);
}

QList<NameSource> allNameSources()
{
    // Spelled out by hand, so a new case has to be added here as well as to the RawValues table.
    return { NameSource::proposed, NameSource::generated };
}

NameSource nameSourceFromJson(QByteArrayView json)
{
    return decodeBody(json, decodeNameSource);
}

QByteArray toJson(NameSource source)
{
    // The result is a bare JSON string such as "proposed" in its quotes, not an object.
    return jsoncoding::dump(orderedText(rawValue(source)));
}

// ---- Join, link and add-device answers ---------------------------------------------

QString JoinAnswer::description() const
{
    // For player "Runner", tag "0042", device id "d1" and a proposed name this gives
    // "JoinAnswer(Runner #0042, Device(d1), proposed)". The device part comes from
    // Device::description(), so what that omits is omitted here too.
    return QStringLiteral("JoinAnswer(") + playerText(player) + QStringLiteral(", ") + device.description()
        + QStringLiteral(", ") + rawValue(nameSource) + QLatin1Char(')');
}

JoinAnswer JoinAnswer::fromJson(QByteArrayView json)
{
    return decodeBody(json, [](const Json& value, const QStringList& path) {
        const ObjectReader object(value, path);
        JoinAnswer answer;
        // The extended path makes an error inside the player point below "player" instead of at
        // the top of the answer.
        answer.player = decodePlayer(object.require("player"), object.pathTo("player"));
        answer.device = decodeDevice(object.require("device"), object.pathTo("device"));
        answer.recoveryKey = object.requireString("recovery_key");
        // When the key is absent, nameSource keeps its member default, generated.
        if (object.has("name_source"))
            answer.nameSource = decodeNameSource(object.require("name_source"), object.pathTo("name_source"));
        // An unknown reason still sets nameRefused, so the caller learns that the name was refused
        // even when the cause is new to this code.
        if (const auto refused = object.optionalString("name_refused"))
            answer.nameRefused = NameRefusal::reasonFromRawValue(*refused).value_or(NameRefusal::Reason::format);
        return answer;
    });
}

// Unlike description(), the result holds the device token and the recovery key in full. A refusal
// that was decoded from an unknown reason is written as the text for format, since the received
// text is not kept.
QByteArray JoinAnswer::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object["player"] = encodePlayer(player);
    object["device"] = encodeDevice(device);
    object["recovery_key"] = orderedText(recoveryKey);
    object["name_source"] = orderedText(rawValue(nameSource));
    if (nameRefused)
        object["name_refused"] = orderedText(NameRefusal::rawValue(*nameRefused));
    return jsoncoding::dump(object);
}

QString LinkAnswer::description() const
{
    return QStringLiteral("LinkAnswer(") + playerText(player) + QStringLiteral(", ") + device.description() + QLatin1Char(')');
}

LinkAnswer LinkAnswer::fromJson(QByteArrayView json)
{
    return decodeBody(json, [](const Json& value, const QStringList& path) {
        const ObjectReader object(value, path);
        // Braced initializers run from left to right, so a bad player is reported before a bad
        // device. The recovery key is optional here, whereas JoinAnswer requires it.
        return LinkAnswer { decodePlayer(object.require("player"), object.pathTo("player")),
                            decodeDevice(object.require("device"), object.pathTo("device")),
                            object.optionalString("recovery_key") };
    });
}

QByteArray LinkAnswer::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object["player"] = encodePlayer(player);
    object["device"] = encodeDevice(device);
    if (recoveryKey)
        object["recovery_key"] = orderedText(*recoveryKey);
    return jsoncoding::dump(object);
}

QString AddDeviceAnswer::description() const
{
    return QStringLiteral("AddDeviceAnswer(") + device.description() + QLatin1Char(')');
}

AddDeviceAnswer AddDeviceAnswer::fromJson(QByteArrayView json)
{
    return decodeBody(json, [](const Json& value, const QStringList& path) {
        const ObjectReader object(value, path);
        AddDeviceAnswer answer;
        answer.device = decodeDevice(object.require("device"), object.pathTo("device"));
        // Without "replaced" the device id stays unset and the period list empty. With it the id
        // is required, while "periods" may be missing.
        if (object.has("replaced")) {
            const ObjectReader replaced = object.requireObject("replaced");
            answer.replacedDeviceID = replaced.requireString("id");
            answer.clearedPeriods = decodeMonthList(replaced, "periods");
        }
        return answer;
    });
}

// ---- Move code, account, rename and leave ------------------------------------------

LinkCode LinkCode::fromJson(QByteArrayView json)
{
    return decodeBody(json, [](const Json& value, const QStringList& path) {
        const ObjectReader object(value, path);
        // Neither key has a fallback: a code whose expiry is missing or unreadable fails instead
        // of being taken as open-ended.
        return LinkCode { object.requireString("code"), requireDate(object, "expires_at") };
    });
}

QByteArray LinkCode::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object["code"] = orderedText(code);
    object["expires_at"] = orderedDate(expiresAt);
    return jsoncoding::dump(object);
}

MeAnswer MeAnswer::fromJson(QByteArrayView json)
{
    return decodeBody(json, [](const Json& value, const QStringList& path) {
        const ObjectReader object(value, path);
        MeAnswer answer;
        answer.player = decodePlayer(object.require("player"), object.pathTo("player"));
        if (object.has("devices")) {
            const Json& list = object.require("devices");
            const QStringList listPath = object.pathTo("devices");
            // Checked before the loop because iterating a JSON object would walk its values as if
            // they were list items. The code below relies on failType not returning.
            if (!list.is_array())
                jsoncoding::failType(listPath, "an array", list);
            // The index becomes the last path element, so a fault in the third device is reported
            // under "devices", "2". One bad device fails the whole answer.
            int index = 0;
            for (const Json& item : list)
                answer.devices.append(decodeLinkedDevice(item, listPath + QStringList { QString::number(index++) }));
        }
        answer.recoveryKeyRotatedAt = optionalDate(object, "recovery_key_rotated_at");
        // Kept optional so that zero changes left stays distinct from a service that gave no
        // number.
        answer.nameChangesLeft = optionalInt(object, "name_changes_left");
        answer.nameLockedUntil = optionalDate(object, "name_locked_until");
        answer.nameUnderReview = optionalBool(object, "name_under_review").value_or(false);
        if (object.has("standings")) {
            const Json& months = object.require("standings");
            // The loop uses it.key(), which is valid only for an object's iterators, so the reader
            // is put over the value first. It also builds each month's path.
            const ObjectReader checked(months, object.pathTo("standings"));
            for (auto it = months.begin(); it != months.end(); ++it) {
                const QString text = QString::fromStdString(it.key());
                const QStringList monthPath = checked.pathTo(it.key());
                // The boards are read even for a month that is dropped: a
                // malformed board object still fails the answer.
                auto boards = decodeBoardMap<Standing>(it.value(), monthPath, decodeStanding);
                // QMap::insert replaces an existing entry, so if two texts parsed to the same
                // month, the one visited last would win. The boards are moved from here and must
                // not be used afterwards.
                if (const auto month = MonthKey::fromString(text))
                    answer.standings.insert(*month, std::move(boards));
            }
        }
        return answer;
    });
}

QByteArray MeAnswer::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object["player"] = encodePlayer(player);
    OrderedJson list = OrderedJson::array();
    for (const LinkedDevice& device : devices)
        list.push_back(encodeLinkedDevice(device));
    // Written even when empty, as is "standings" below, so an empty account still shows both
    // containers.
    object["devices"] = list;
    if (recoveryKeyRotatedAt)
        object["recovery_key_rotated_at"] = orderedDate(*recoveryKeyRotatedAt);
    if (nameChangesLeft)
        object["name_changes_left"] = *nameChangesLeft;
    if (nameLockedUntil)
        object["name_locked_until"] = orderedDate(*nameLockedUntil);
    object["name_under_review"] = nameUnderReview;
    OrderedJson months = OrderedJson::object();
    for (auto it = standings.cbegin(); it != standings.cend(); ++it) {
        // Months dropped while decoding are not in the map, so they do not come back in the
        // output. The unused string parameter of the lambda is the board key that encodeBoardMap
        // passes.
        months[it.key().string().toStdString()]
            = encodeBoardMap(it.value(), [](const Standing& standing, const std::string&) { return encodeStanding(standing); });
    }
    object["standings"] = months;
    return jsoncoding::dump(object);
}

RenameAnswer RenameAnswer::fromJson(QByteArrayView json)
{
    return decodeBody(json, [](const Json& value, const QStringList& path) {
        const ObjectReader object(value, path);
        return RenameAnswer { decodePlayer(object.require("player"), object.pathTo("player")),
                              optionalInt(object, "name_changes_left") };
    });
}

QByteArray RenameAnswer::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object["player"] = encodePlayer(player);
    // A count of zero is written, since the test is on the optional and not on the number.
    if (nameChangesLeft)
        object["name_changes_left"] = *nameChangesLeft;
    return jsoncoding::dump(object);
}

LeaveAnswer LeaveAnswer::fromJson(QByteArrayView json)
{
    return decodeBody(json, [](const Json& value, const QStringList& path) {
        const ObjectReader object(value, path);
        // The wrapper object is required but each count inside it is not:
        // {"deleted":{"devices":2}} gives devices 2, scores 0 and results 0.
        const ObjectReader deleted = object.requireObject("deleted");
        return LeaveAnswer { optionalInt(deleted, "devices").value_or(0), optionalInt(deleted, "scores").value_or(0),
                             optionalInt(deleted, "results").value_or(0) };
    });
}

QByteArray LeaveAnswer::toJson() const
{
    OrderedJson deleted = OrderedJson::object();
    deleted["devices"] = devices;
    deleted["scores"] = scores;
    deleted["results"] = results;
    // The counts are wrapped again under "deleted", the level that fromJson requires.
    OrderedJson object = OrderedJson::object();
    object["deleted"] = deleted;
    return jsoncoding::dump(object);
}

// ---- Text forms ------------------------------------------------------------------

namespace {

QDebug print(QDebug debug, const QString& text)
{
    // Copies of a QDebug share one stream, so without the saver the noquote and nospace settings
    // would stay on for whatever the caller prints next.
    QDebugStateSaver saver(debug);
    // Without noquote, QDebug would put the QString in quotes and escape characters in it.
    debug.noquote().nospace() << text;
    return debug;
}

} // namespace

QDebug operator<<(QDebug debug, const Device& device)
{
    return print(debug, device.description());
}

QDebug operator<<(QDebug debug, const JoinAnswer& answer)
{
    return print(debug, answer.description());
}

QDebug operator<<(QDebug debug, const LinkAnswer& answer)
{
    return print(debug, answer.description());
}

QDebug operator<<(QDebug debug, const AddDeviceAnswer& answer)
{
    return print(debug, answer.description());
}

} // namespace stridelog
