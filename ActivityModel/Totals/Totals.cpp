/*
 * Adds up activity counts and converts them to and from JSON. Each toJson builds an ordered tree
 * with encodeTree and dumps it, while each fromJson parses the text and hands it to a decode
 * function with an empty path, the root. Day decoding calls totals decoding, which calls click
 * decoding, and each step passes on the path of the nested member. Numbers are read forgivingly,
 * but a day must have both its members.
 */
#include "ActivityModel/Totals/Totals.h"

#include "ActivityModel/Totals/CountMath.h"
#include "ActivityModel/Coding/ModelJson.h"

#include <cmath>

namespace stridelog {

using namespace jsoncoding;

namespace {

// A distance read forgivingly: anything but a finite number above 0 is 0.
double forgivingMetres(const ObjectReader& object, std::string_view key)
{
    // The finiteness test is there for infinity, which would pass the comparison with 0; NaN
    // already fails that comparison.
    const std::optional<double> value = object.tryDouble(key);
    return value && std::isfinite(*value) && *value > 0 ? *value : 0.0;
}

// A count read forgivingly: anything but a whole number of at least 0 is 0.
int64_t forgivingCount(const ObjectReader& object, std::string_view key)
{
    const std::optional<int64_t> value = object.tryInt(key);
    return value && *value >= 0 ? *value : 0;
}

} // namespace

int64_t ClickTotals::total() const
{
    return addCounts(addCounts(left, right), other);
}

// Adding an object to itself works and doubles it, because each field is read from more before
// that same field is overwritten.
ClickTotals& ClickTotals::operator+=(const ClickTotals& more)
{
    left = addCounts(left, more.left);
    right = addCounts(right, more.right);
    other = addCounts(other, more.other);
    return *this;
}

QByteArray ClickTotals::toJson() const
{
    return dump(encodeTree(*this));
}

ClickTotals ClickTotals::fromJson(QByteArrayView json)
{
    return decodeClickTotals(parse(json), {});
}

Totals& Totals::operator+=(const Totals& more)
{
    distanceM += more.distanceM;
    clicks += more.clicks;
    scrollM += more.scrollM;
    scrollSessions = addCounts(scrollSessions, more.scrollSessions);
    // Absent plus 5 gives 5, 7 plus absent stays 7, and absent plus absent stays absent.
    if (more.keyPresses)
        keyPresses = addCounts(keyPresses.value_or(0), *more.keyPresses);
    return *this;
}

QByteArray Totals::toJson() const
{
    return dump(encodeTree(*this, {}));
}

Totals Totals::fromJson(QByteArrayView json)
{
    return decodeTotals(parse(json), {});
}

QByteArray DayTotal::toJson() const
{
    return dump(encodeTree(*this, {}));
}

DayTotal DayTotal::fromJson(QByteArrayView json)
{
    return decodeDayTotal(parse(json), {});
}

bool Records::isEmpty() const
{
    // Compares presence, not size: a record that exists with 0 metres still makes this false.
    return *this == Records::empty();
}

namespace jsoncoding {

OrderedJson encodeTree(const ClickTotals& clicks)
{
    OrderedJson object = OrderedJson::object();
    object["left"] = clicks.left;
    object["right"] = clicks.right;
    object["other"] = clicks.other;
    return object;
}

ClickTotals decodeClickTotals(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    return ClickTotals { forgivingCount(object, "left"), forgivingCount(object, "right"),
        forgivingCount(object, "other") };
}

OrderedJson encodeTree(const Totals& totals, const QStringList& path)
{
    OrderedJson object = OrderedJson::object();
    object["distanceM"] = finiteNumber(totals.distanceM, childPath(path, "distanceM"));
    object["clicks"] = encodeTree(totals.clicks);
    object["scrollM"] = finiteNumber(totals.scrollM, childPath(path, "scrollM"));
    object["scrollSessions"] = totals.scrollSessions;
    // Null keeps "not counted" apart from a counted 0 in the text.
    object["keyPresses"] = totals.keyPresses ? OrderedJson(*totals.keyPresses) : OrderedJson(nullptr);
    return object;
}

Totals decodeTotals(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    Totals totals;
    totals.distanceM = forgivingMetres(object, "distanceM");
    // decodeClickTotals fails on a value that is not an object, so it is called only for one;
    // otherwise the three counts keep their zeros.
    const Json* clicks = object.find("clicks");
    if (clicks && clicks->is_object())
        totals.clicks = decodeClickTotals(*clicks, object.pathTo("clicks"));
    totals.scrollM = forgivingMetres(object, "scrollM");
    totals.scrollSessions = forgivingCount(object, "scrollSessions");
    // Not read with forgivingCount, which would turn an absent count into 0. Here 0 stays 0 and -3
    // leaves the field absent.
    const std::optional<int64_t> keyPresses = object.tryInt("keyPresses");
    if (keyPresses && *keyPresses >= 0)
        totals.keyPresses = keyPresses;
    return totals;
}

OrderedJson encodeTree(const DayTotal& dayTotal, const QStringList& path)
{
    OrderedJson object = OrderedJson::object();
    object["day"] = encodeTree(dayTotal.day);
    object["totals"] = encodeTree(dayTotal.totals, childPath(path, "totals"));
    return object;
}

DayTotal decodeDayTotal(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    // A failure here is meant to reach the caller: the snapshot's week reader catches it and drops
    // that one day.
    DayKey day = decodeDayKey(object.require("day"), object.pathTo("day"));
    Totals totals = decodeTotals(object.require("totals"), object.pathTo("totals"));
    return DayTotal { std::move(day), totals };
}

} // namespace jsoncoding

} // namespace stridelog
