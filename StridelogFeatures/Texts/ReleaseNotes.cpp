/*
 * Reads release notes from JSON, orders them by version and decides whether to show them at
 * launch. Decoding runs from the root object down through entries to their builds, features and
 * notes, and any mismatch is thrown out of decode(); load() is the layer that turns such failures
 * into empty notes. Sorting, lookup and the launch rule share compare(), so they agree on which
 * versions count as the same.
 */
#include "StridelogFeatures/Texts/ReleaseNotes.h"

#include "ActivityModel/Coding/JsonCoding.h"
#include "Platform/Calendar.h"
#include "Platform/TimeZone.h"
#include "StridelogFeatures/Texts/DecimalInteger.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace stridelog {
namespace {

using namespace jsoncoding;

// Each element is read with its index added to the path, so a decoding error can name the exact
// element that failed.
QStringList stringList(const Json& value, const QStringList& path)
{
    if (!value.is_array())
        failType(path, "Array<String>", value);
    QStringList list;
    int index = 0;
    for (const Json& element : value)
        list.append(readString(element, path + QStringList { QStringLiteral("Index %1").arg(index++) }));
    return list;
}

// The list is built in file order, which entry() and the stable sort in newestFirst() rely on for
// entries with equal versions. The first element that readOne rejects ends the whole read.
template <typename T, typename F>
QList<T> objectList(const ObjectReader& parent, std::string_view key, F readOne)
{
    const Json& value = parent.require(key);
    const QStringList path = parent.pathTo(key);
    if (!value.is_array())
        failType(path, "Array", value);
    QList<T> list;
    int index = 0;
    for (const Json& element : value)
        list.append(readOne(ObjectReader(element, path + QStringList { QStringLiteral("Index %1").arg(index++) })));
    return list;
}

ReleaseNotes::Build readBuild(const ObjectReader& o)
{
    return ReleaseNotes::Build { o.requireString("build"), o.requireString("channel"), o.requireString("date"),
        o.optionalString("note") };
}

ReleaseNotes::Feature readFeature(const ObjectReader& o)
{
    return ReleaseNotes::Feature { o.requireString("symbol"), o.requireString("title"), o.requireString("body") };
}

ReleaseNotes::Entry readEntry(const ObjectReader& o)
{
    ReleaseNotes::Entry entry;
    entry.version = o.requireString("version");
    entry.date = o.requireString("date");
    entry.title = o.requireString("title");
    entry.intro = o.requireString("intro");
    entry.builds = objectList<ReleaseNotes::Build>(o, "builds", readBuild);
    entry.features = objectList<ReleaseNotes::Feature>(o, "features", readFeature);
    entry.notes = stringList(o.require("notes"), o.pathTo("notes"));
    return entry;
}

QList<int64_t> versionNumbers(const QString& version)
{
    QList<int64_t> numbers;
    // A piece that is no number still takes its place as 0, so "1.x.3" gives 1, 0, 3. Empty pieces
    // are dropped instead, so "1..3" gives 1, 3, and an empty string gives no numbers.
    for (const QStringView piece : QStringView(version).split(u'.', Qt::SkipEmptyParts))
        numbers.append(parseDecimalInteger(piece).value_or(0));
    return numbers;
}

} // namespace

const ReleaseNotes& ReleaseNotes::empty()
{
    // Built once on first use and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const ReleaseNotes notes;
    return notes;
}

std::optional<Instant> ReleaseNotes::Entry::releaseDate() const
{
    const QList<QStringView> pieces = QStringView(date).split(u'-', Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return std::nullopt;
    const std::optional<int64_t> year = parseDecimalInteger(pieces[0]);
    const std::optional<int64_t> month = parseDecimalInteger(pieces[1]);
    const std::optional<int64_t> day = parseDecimalInteger(pieces[2]);
    if (!year || !month || !day)
        return std::nullopt;
    // Any day the calendar can form, of any year; the calendar carries a
    // month or day beyond its range over, which the check below refuses (the
    // 31st of April, month 13).
    const Calendar calendar = Calendar::gregorian(TimeZone::utc());
    DateComponents wanted;
    wanted.year = year;
    wanted.month = month;
    wanted.day = day;
    wanted.hour = 12;
    const std::optional<Instant> noon = calendar.date(wanted);
    if (!noon)
        return std::nullopt;
    const DateComponents formed = calendar.components(*noon);
    // Reading the fields back exposes a carry: "2025-04-31" forms 1 May, and month 5 is not the
    // wanted 4. Both conversions use the same UTC calendar, so the zone cannot shift the day.
    if (formed.month != month || formed.day != day)
        return std::nullopt;
    return noon;
}

ReleaseNotes ReleaseNotes::decode(QByteArrayView json)
{
    const Json root = parse(json);
    const ObjectReader object(root, {});
    ReleaseNotes notes;
    notes.entries = objectList<Entry>(object, "entries", readEntry);
    return notes;
}

ReleaseNotes ReleaseNotes::load(const std::optional<QString>& path)
{
    if (!path)
        return empty();
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return empty();
    try {
        return decode(file.readAll());
    } catch (const std::exception&) {
        // One malformed entry therefore leaves no notes at all, not a shortened list.
        return empty();
    }
}

std::strong_ordering ReleaseNotes::compare(const QString& a, const QString& b)
{
    const QList<int64_t> left = versionNumbers(a);
    const QList<int64_t> right = versionNumbers(b);
    const qsizetype length = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < length; ++i) {
        // The shorter version is padded with zeros, so "1.2" against "1.2.1" is decided by 0 < 1
        // at the third piece. Equal therefore means equal numbers, not identical strings.
        const int64_t l = i < left.size() ? left[i] : 0;
        const int64_t r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l <=> r;
    }
    return std::strong_ordering::equal;
}

QList<ReleaseNotes::Entry> ReleaseNotes::newestFirst() const
{
    QList<Entry> sorted = entries;
    // The comparison must stay strict: with >= two equal versions would each sort before the
    // other, which std::stable_sort does not allow. The sort works on a copy, so the file order in
    // entries remains.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const Entry& x, const Entry& y) { return compare(x.version, y.version) > 0; });
    return sorted;
}

std::optional<ReleaseNotes::Entry> ReleaseNotes::entry(const QString& version) const
{
    for (const Entry& candidate : entries) {
        // Matching by number lets "1.2" find an entry written as "1.2.0".
        if (compare(candidate.version, version) == 0)
            return candidate;
    }
    return std::nullopt;
}

namespace WhatsNewPolicy {

bool showsAtLaunch(const QString& current, const std::optional<QString>& lastSeen, const ReleaseNotes& notes)
{
    if (!lastSeen)
        return false;
    if (!notes.entry(current))
        return false;
    // With 1.9 last seen, 1.10 shows the window; running 1.9 again or going back to 1.8 does not.
    return ReleaseNotes::compare(current, *lastSeen) > 0;
}

} // namespace WhatsNewPolicy

} // namespace stridelog
