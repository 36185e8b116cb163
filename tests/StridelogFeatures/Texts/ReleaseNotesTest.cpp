/*
 * Pins the release notes from file to screen: decoding the JSON, ordering and finding entries by
 * version, turning their dates into instants, and deciding whether to show them at launch. Version
 * comparison underlies the rest, as sorting, lookup and the launch decision treat 1.3 and 1.3.0 as
 * the same version. Loading is forgiving where it fails: a missing path, a missing file or
 * malformed content gives the empty notes. The bad-file rows are made by editing the one valid
 * JSON text, so its layout matters to them.
 */
#include "StridelogFeatures/Texts/ReleaseNotes.h"

#include "Platform/Calendar.h"
#include "Platform/TimeZone.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// The expected ordering is that of a relative to b.
struct VersionRow {
    const char* a;
    const char* b;
    std::strong_ordering expected;
};

TEST(ReleaseNotes, ComparesVersionsNumericallyPieceByPiece)
{
    // Pieces compare as numbers, so 10 beats 9. Missing trailing pieces count as 0, and so does a
    // piece that is no number, such as beta. An empty piece is dropped and not read as 0:
    // otherwise "1..2" would be 1.0.2 and less than 1.2.
    const VersionRow rows[] = {
        { "1.10", "1.9", std::strong_ordering::greater },
        { "1.2", "1.2.0", std::strong_ordering::equal },
        { "1.2.beta", "1.2", std::strong_ordering::equal },
        { "2", "1.99.99", std::strong_ordering::greater },
        { "1..2", "1.2", std::strong_ordering::equal },
        { "", "0", std::strong_ordering::equal },
        { "1.02", "1.2", std::strong_ordering::equal },
        { "1.99999999999999999999", "1.0", std::strong_ordering::equal }, // too big counts as 0
        { "1.9", "1.10", std::strong_ordering::less },
    };
    for (const VersionRow& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        EXPECT_EQ(ReleaseNotes::compare(QString::fromLatin1(row.a), QString::fromLatin1(row.b)), row.expected);
    }
}

ReleaseNotes::Entry entry(const char* version, const char* date = "2025-01-01")
{
    ReleaseNotes::Entry e;
    e.version = QString::fromLatin1(version);
    e.date = QString::fromLatin1(date);
    return e;
}

TEST(ReleaseNotes, NewestFirstIsStableAndEntryLookupComparesVersions)
{
    ReleaseNotes notes;
    // 1.2 and 1.2.0 compare equal, so the sort must leave them in file order. Their spelling and
    // dates differ to make a swap visible in the joined strings below.
    notes.entries = { entry("1.2"), entry("1.10"), entry("1.9"), entry("1.2.0", "2024-12-31") };
    QStringList order;
    for (const auto& e : notes.newestFirst())
        order.append(e.version + QLatin1Char('@') + e.date);
    EXPECT_EQ(order,
        (QStringList { QStringLiteral("1.10@2025-01-01"), QStringLiteral("1.9@2025-01-01"),
            QStringLiteral("1.2@2025-01-01"), QStringLiteral("1.2.0@2024-12-31") }));
    // Lookup uses the version comparison, not the spelling: asking for 1.2.0 reaches the entry
    // written 1.2.
    ASSERT_TRUE(notes.entry(QStringLiteral("1.2.0")));
    EXPECT_EQ(notes.entry(QStringLiteral("1.2.0"))->version, QStringLiteral("1.2")) << "first in file order";
    EXPECT_FALSE(notes.entry(QStringLiteral("1.3")));
}

TEST(ReleaseNotes, ReleaseDateIsNoonUtcOfAnExistingDay)
{
    // Builds the expected instant through QDateTime, independently of the calendar code under
    // test.
    const auto noon = [](int y, int m, int d) {
        return Instant::fromUnix(double(QDateTime(QDate(y, m, d), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch()));
    };
    EXPECT_EQ(entry("1", "2025-3-7").releaseDate(), noon(2025, 3, 7));
    EXPECT_EQ(entry("1", "2024-02-29").releaseDate(), noon(2024, 2, 29));
    // A day that doesn't exist gives no date and doesn't roll over: 29 February 2025 must not turn
    // into 1 March.
    EXPECT_EQ(entry("1", "2025-02-29").releaseDate(), std::nullopt);
    EXPECT_EQ(entry("1", "2025-04-31").releaseDate(), std::nullopt);
    // The date needs three numeric parts; two, four, or one with a letter in it give none.
    EXPECT_EQ(entry("1", "2025-03").releaseDate(), std::nullopt);
    EXPECT_EQ(entry("1", "2025-03-07-01").releaseDate(), std::nullopt);
    EXPECT_EQ(entry("1", "2025-03-x7").releaseDate(), std::nullopt);
    EXPECT_EQ(entry("1", "2025-13-01").releaseDate(), std::nullopt);
}

// Only what the calendar cannot form is no date: no year range of its own.
TEST(ReleaseNotes, ReleaseDateTakesEveryYearTheCalendarForms)
{
    const auto noon = [](int y, int m, int d) {
        return Instant::fromUnix(double(QDateTime(QDate(y, m, d), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch()));
    };
    // 10000 is divisible by 400 and so a leap year, while 10001 is not. The two huge numbers guard
    // against narrowing to 32 bits: 4294967303 would become day 7, and 4294967296 would become
    // year 0, which the check below shows to be valid.
    const struct {
        const char* date;
        std::optional<Instant> expected;
    } rows[] = {
        { "10000-01-01", noon(10000, 1, 1) },
        { "12026-03-07", noon(12026, 3, 7) },
        { "99999-12-31", noon(99999, 12, 31) },
        { "10000-02-29", noon(10000, 2, 29) },
        { "10001-02-29", std::nullopt },
        { "2025-00-10", std::nullopt },
        { "2025-03-00", std::nullopt },
        { "2025-03-32", std::nullopt },
        { "2025-3-4294967303", std::nullopt }, // 2^32 + 7 is no 7th
        { "4294967296-01-01", std::nullopt },
    };
    for (const auto& row : rows)
        EXPECT_EQ(entry("1", row.date).releaseDate(), row.expected) << row.date;

    // The year before year 1 is one the calendar forms too (1 BC), on the
    // month and day given.
    const std::optional<Instant> yearZero = entry("1", "0000-03-07").releaseDate();
    ASSERT_TRUE(yearZero.has_value());
    const DateComponents formed = Calendar::gregorian(TimeZone::utc()).components(*yearZero);
    // Era 0 is BC, where years count backwards from 1, so the written year 0000 comes back as year
    // 1 of era 0.
    EXPECT_EQ(formed.era, 0);
    EXPECT_EQ(formed.year, 1);
    EXPECT_EQ(formed.month, 3);
    EXPECT_EQ(formed.day, 7);
    EXPECT_EQ(formed.hour, 12);
}

TEST(WhatsNewPolicy, DueOnlyAfterAnUpdateWithNotes)
{
    ReleaseNotes notes;
    notes.entries = { entry("1.3.0"), entry("1.2") };
    // An empty lastSeen stands for a first launch. The running version is matched by comparison,
    // so "1.3" finds the entry 1.3.0.
    const auto shows = [&](const char* current, std::optional<QString> lastSeen) {
        return WhatsNewPolicy::showsAtLaunch(QString::fromLatin1(current), lastSeen, notes);
    };
    EXPECT_FALSE(shows("1.3", std::nullopt)) << "never on a first launch";
    EXPECT_TRUE(shows("1.3", QStringLiteral("1.2")));
    EXPECT_FALSE(shows("1.3", QStringLiteral("1.3")));
    EXPECT_FALSE(shows("1.2", QStringLiteral("1.3"))) << "a downgrade";
    EXPECT_FALSE(shows("1.4", QStringLiteral("1.3"))) << "no entry for the running version";
}

// The line layout is part of the test data: without() removes text up to the end of a line, so
// "notes" must stay on one line together with its trailing comma. The replace() calls below match
// the version and title text exactly, spaces included.
const char* const validFile = R"({
  "entries": [
    {
      "version": "1.1", "date": "2025-3-7", "title": "Weeks your way", "intro": "Pick the first day.",
      "builds": [ { "build": "42", "channel": "direct", "date": "2025-03-07", "note": "hotfix" },
                  { "build": "41", "channel": "direct", "date": "2025-03-06" } ],
      "features": [ { "symbol": "calendar", "title": "Week start", "body": "Monday or Sunday." } ],
      "notes": [ "Faster start." ],
      "future": { "ignored": true }
    }
  ],
  "schema": 2
})";

TEST(ReleaseNotes, DecodesTheFileAndIgnoresUnknownMembers)
{
    const ReleaseNotes notes = ReleaseNotes::decode(QByteArray(validFile));
    // Ends the test before first() is called on an empty list.
    ASSERT_EQ(notes.entries.size(), 1);
    const ReleaseNotes::Entry& e = notes.entries.first();
    EXPECT_EQ(e.version, QStringLiteral("1.1"));
    EXPECT_EQ(e.title, QStringLiteral("Weeks your way"));
    ASSERT_EQ(e.builds.size(), 2);
    EXPECT_EQ(e.builds[0].note, QStringLiteral("hotfix"));
    // The second build has no note member, which reads as nullopt and not as an empty string.
    EXPECT_EQ(e.builds[1].note, std::nullopt);
    EXPECT_EQ(e.features, (QList<ReleaseNotes::Feature> { { QStringLiteral("calendar"), QStringLiteral("Week start"),
                              QStringLiteral("Monday or Sunday.") } }));
    EXPECT_EQ(e.notes, QStringList { QStringLiteral("Faster start.") });
}

struct BadFile {
    const char* name;
    QByteArray json;
};
// Prints the row's name, so a failure doesn't spill the whole JSON text.
void PrintTo(const BadFile& row, std::ostream* os) { *os << row.name; }

class ReleaseNotesBadFiles : public ::testing::TestWithParam<BadFile> { };

TEST_P(ReleaseNotesBadFiles, LoadAsEmpty)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("whats-new.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().json);
    // Closing flushes the buffered bytes to disk, so load() below reads the full content.
    file.close();
    // Malformed content shows up as the empty notes, not as an error or a partly filled list.
    EXPECT_EQ(ReleaseNotes::load(path), ReleaseNotes::empty());
}

// Cuts from the first occurrence of the member to the end of its line. The member has to occur in
// validFile, and its quotes belong in the argument: they keep "notes" from matching elsewhere.
QByteArray without(const char* member)
{
    QByteArray json(validFile);
    const qsizetype at = json.indexOf(member);
    const qsizetype end = json.indexOf('\n', at);
    json.remove(at, end - at);
    return json;
}

// One bad entry empties the whole result. A number where a string belongs, a null title or a
// missing notes list is enough. The edited rows depend on their search text being found, since an
// unmatched replace would leave a valid file that doesn't load as empty.
INSTANTIATE_TEST_SUITE_P(Rows, ReleaseNotesBadFiles,
    ::testing::Values(BadFile { "noEntriesKey", "{\"schema\":1}" },
        BadFile { "entryWithoutNotes", without("\"notes\"") },
        BadFile { "wrongType", QByteArray(validFile).replace("\"version\": \"1.1\"", "\"version\": 1.1") },
        BadFile { "nullTitle", QByteArray(validFile).replace("\"Weeks your way\"", "null") },
        BadFile { "notJson", "{\"entries\": [" }, BadFile { "emptyFile", "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReleaseNotes, LoadWithoutPathOrFileIsEmpty)
{
    // No path at all and a path without a file end the same way, so a caller needs no separate
    // check.
    EXPECT_EQ(ReleaseNotes::load(std::nullopt), ReleaseNotes::empty());
    EXPECT_EQ(ReleaseNotes::load(QStringLiteral("/nonexistent/whats-new.json")), ReleaseNotes::empty());
    EXPECT_TRUE(ReleaseNotes::empty().entries.isEmpty());
}

} // namespace
