#pragma once
// Internal to the data model's .cpp files: JSON tree codecs of values that
// other values embed (a definition inside a resolved challenge, ...).
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Catalogs/ChallengeCatalog.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Displays/DisplayScale.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Coding/JsonCoding.h"
#include "ActivityModel/Coding/JsonDateForm.h"
#include "ActivityModel/Calendar/LocalHour.h"
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Widget/WidgetChallenge.h"

namespace stridelog::jsoncoding {

// The coding path of a member below `path`, for errors while encoding.
inline QStringList childPath(const QStringList& path, const char* key)
{
    return path + QStringList { QLatin1StringView(key) };
}

OrderedJson encodeTree(const ChallengeDefinition& definition, const QStringList& path);
ChallengeDefinition decodeChallengeDefinition(const Json& value, const QStringList& path);

// Members holding calendar keys (see decodeDayKey/decodeMonthKey below).
MonthKey requireMonthKey(const ObjectReader& object, std::string_view key);
std::optional<DayKey> optionalDayKey(const ObjectReader& object, std::string_view key);

OrderedJson encodeTree(const WidgetChallenge& block, const QStringList& path);
WidgetChallenge decodeWidgetChallenge(const Json& value, const QStringList& path);

// Whether a snapshot document's "version" is a whole number above the
// current format version (the document is an object).
bool declaresNewerSnapshotVersion(const Json& root);

ChallengeMetric requireChallengeMetric(const ObjectReader& object, std::string_view key);
ChallengeLevel requireChallengeLevel(const ObjectReader& object, std::string_view key);

// A display key is a bare string; any text is accepted.
OrderedJson encodeTree(const DisplayKey& key);
DisplayKey decodeDisplayKey(const Json& value, const QStringList& path);
OrderedJson encodeTree(const DisplayScale& scale, const QStringList& path);
DisplayScale decodeDisplayScale(const Json& value, const QStringList& path);
// A size is the two-element array [width, height].
OrderedJson encodeSize(QSizeF size, const QStringList& path);
QSizeF decodeSize(const Json& value, const QStringList& path);
OrderedJson encodeTree(const DisplayRecord& record, const QStringList& path);
DisplayRecord decodeDisplayRecord(const Json& value, const QStringList& path);
OrderedJson encodeTree(const DisplaySighting& sighting, const QStringList& path);
DisplaySighting decodeDisplaySighting(const Json& value, const QStringList& path);

// Calendar keys as their text; a malformed key is a dataCorrupted error
// "Not a day key: <text>" / "Not a month key: <text>".
OrderedJson encodeTree(const DayKey& day);
DayKey decodeDayKey(const Json& value, const QStringList& path);
OrderedJson encodeTree(const MonthKey& month);
MonthKey decodeMonthKey(const Json& value, const QStringList& path);
// {"hourStart":<date>,"utcOffset":…,"day":"…","hour":…}, every member
// required; the start in the document's date form.
OrderedJson encodeTree(const LocalHour& hour, const QStringList& path, JsonDateForm form = JsonDateForm::secondsSinceReference);
LocalHour decodeLocalHour(const Json& value, const QStringList& path, JsonDateForm form = JsonDateForm::secondsSinceReference);

// An instant in the given form; JsonEncodingError for one that is not finite.
// Decoding: typeMismatch for the wrong JSON type, dataCorrupted for a text that
// is not an ISO 8601 date with a zone.
OrderedJson encodeDate(Instant instant, JsonDateForm form, const QStringList& path);
Instant decodeDate(const Json& value, JsonDateForm form, const QStringList& path);

// Totals and click totals decode forgivingly (see Totals.h); a day total
// requires both members.
OrderedJson encodeTree(const ClickTotals& clicks);
ClickTotals decodeClickTotals(const Json& value, const QStringList& path);
OrderedJson encodeTree(const Totals& totals, const QStringList& path);
Totals decodeTotals(const Json& value, const QStringList& path);
OrderedJson encodeTree(const DayTotal& dayTotal, const QStringList& path);
DayTotal decodeDayTotal(const Json& value, const QStringList& path);

// Hourly rows: every member required.
InputDevice decodeInputDevice(const Json& value, const QStringList& path);
OrderedJson encodeTree(const HourBucket& bucket, const QStringList& path);
HourBucket decodeHourBucket(const Json& value, const QStringList& path);
OrderedJson encodeTree(const KeyHour& keyHour, const QStringList& path);
KeyHour decodeKeyHour(const Json& value, const QStringList& path);
OrderedJson encodeTree(const DayStat& stat, const QStringList& path);
DayStat decodeDayStat(const Json& value, const QStringList& path);
OrderedJson encodeTree(const DisplayDay& displayDay);
DisplayDay decodeDisplayDay(const Json& value, const QStringList& path);

} // namespace stridelog::jsoncoding
