// What the host makes of the widget file, and how it keeps placements.
#include "StridelogWidgets/Host/WidgetHost.h"
#include "StridelogWidgets/Placement/WidgetPlacements.h"
#include "StridelogWidgets/Timeline/WidgetTimelines.h"

#include "Platform/Calendar.h"
#include "Platform/TimeZone.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

using Outcome = WidgetSnapshotReader::Outcome;

// A fixed instant that the tests below pass in place of the clock, so expected entries and dates
// don't depend on when they run.
const Instant now = *Instant::fromIso8601(u"2027-03-14T14:30:00Z");
// Zone and locale are pinned, so the settings of the machine running the tests can't shift a day
// boundary.
const Calendar utc(TimeZone::utc(), Locale(QStringLiteral("en_US")));

// The sample with a capture time just before `now`, so its figures count as usable. `nullopt`
// stands for a file that names no language.
WidgetSnapshot snapshotWith(std::optional<QString> language)
{
    WidgetSnapshot s = WidgetSnapshot::sample();
    s.capturedAt = now - 60;
    s.language = std::move(language);
    return s;
}

// A file whose capture time lies before 2001 holds no figures of the user's.
WidgetSnapshot capturedIn1999()
{
    // Only the capture time differs from the sample, so nothing else in the snapshot can be blamed
    // when it is turned down.
    WidgetSnapshot s = WidgetSnapshot::sample();
    s.capturedAt = *Instant::fromIso8601(u"1999-06-01T12:00:00Z");
    return s;
}

struct OutcomeRow {
    const char* name;
    Outcome outcome;
    WidgetEntry::State::Case state;
    // `nullopt` is itself an expectation: the entries must carry no notice.
    std::optional<WidgetString> notice;
};

class HostTimelineTest : public testing::TestWithParam<OutcomeRow> { };

// A file that cannot be used never shows the sample as the user's figures.
TEST_P(HostTimelineTest, EveryOutcomeHasATimeline)
{
    const HostTimeline t = WidgetTimelines::timeline(GetParam().outcome, now, utc, WidgetFamilyKind::large);
    // Without this stop an empty timeline would pass, as the loop below would check nothing.
    ASSERT_FALSE(t.entries.empty());
    EXPECT_GT(t.reloadAfter, now);
    for (const StridelogEntry& e : t.entries) {
        // The date is held twice, on the outer entry and on the one it wraps, and the two must
        // agree.
        EXPECT_EQ(e.date, e.entry.date);
        EXPECT_EQ(e.entry.state.kind(), GetParam().state);
        EXPECT_EQ(e.notice, GetParam().notice);
    }
}

// A missing file and an unreadable one both give the empty state; only the notice tells them
// apart. The last row decodes without error, yet its 1999 capture time earns it the unreadable
// notice.
INSTANTIATE_TEST_SUITE_P(Rules, HostTimelineTest,
    testing::Values(OutcomeRow { "missing", Outcome::missing(), WidgetEntry::State::Case::empty, std::nullopt },
        OutcomeRow { "unreadable", Outcome::unreadable(), WidgetEntry::State::Case::empty, WidgetStrings::noticeUnreadable },
        OutcomeRow { "newer", Outcome::newerVersion(), WidgetEntry::State::Case::empty, WidgetStrings::noticeNewerVersion },
        OutcomeRow { "snapshot", Outcome::decoded(snapshotWith(std::nullopt)), WidgetEntry::State::Case::data, std::nullopt },
        OutcomeRow { "before2001", Outcome::decoded(capturedIn1999()), WidgetEntry::State::Case::empty,
            WidgetStrings::noticeUnreadable }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostTimelineTest, LanguageOnlyAsAValidTag)
{
    const HostTimeline german
        = WidgetTimelines::timeline(Outcome::decoded(snapshotWith(QStringLiteral("de"))), now, utc, WidgetFamilyKind::small);
    for (const StridelogEntry& e : german.entries)
        EXPECT_EQ(e.language, QStringLiteral("de"));
    // The language comes from the file, so text shaped like a path must be dropped. The entries
    // remain, just without a language.
    const HostTimeline path = WidgetTimelines::timeline(
        Outcome::decoded(snapshotWith(QStringLiteral("../../../tmp/x"))), now, utc, WidgetFamilyKind::small);
    EXPECT_EQ(path.entries.front().language, std::nullopt);
}

TEST(HostTimelineTest, ChallengePlaceholderCarriesTheSample)
{
    const StridelogEntry medium = WidgetTimelines::placeholder(WidgetKind::challenge, WidgetFamilyKind::medium, now, utc);
    EXPECT_EQ(medium.entry.family, WidgetFamilyKind::medium);
    // Stops the test here if there is no challenge, since the next line dereferences it.
    ASSERT_TRUE(medium.entry.challenge);
    EXPECT_EQ(medium.entry.challenge->nameID, QStringLiteral("lakeAnnecy"));
    EXPECT_FALSE(WidgetTimelines::placeholder(WidgetKind::small, WidgetFamilyKind::small, now, utc).language);
}

TEST(HostTimelineTest, CurrentIndex)
{
    HostTimeline t;
    // Entries start at `now`, `now + 300` and `now + 600`. A time before the first gives index 0,
    // a time equal to an entry's start already selects that entry (300 gives 1), and a time past
    // the last stays on index 2.
    for (int i = 0; i < 3; ++i)
        t.entries.push_back(StridelogEntry { now + 300.0 * i, {}, std::nullopt, std::nullopt });
    EXPECT_EQ(WidgetTimelines::currentIndex(t, now - 10), 0u);
    EXPECT_EQ(WidgetTimelines::currentIndex(t, now + 300), 1u);
    EXPECT_EQ(WidgetTimelines::currentIndex(t, now + 5000), 2u);
}

TEST(WidgetKindsTest, KindsAndTheirSizes)
{
    // Must hold before `all()[3]` is read below.
    ASSERT_EQ(WidgetKinds::all().size(), 4u);
    EXPECT_EQ(WidgetKinds::all()[3].identifier, QStringLiteral("Stridelog.challenge"));
    EXPECT_FALSE(WidgetKinds::supports(WidgetKind::small, WidgetFamilyKind::medium));
    EXPECT_TRUE(WidgetKinds::supports(WidgetKind::challenge, WidgetFamilyKind::medium));
    EXPECT_FALSE(WidgetKinds::supports(WidgetKind::challenge, WidgetFamilyKind::large));
    // Identifiers match by case: a lower-case first letter makes this one unknown.
    EXPECT_EQ(WidgetKinds::fromIdentifier(u"stridelog.small"), std::nullopt);
}

TEST(WidgetPlacementsTest, RoundTripAndForgivingReading)
{
    QTemporaryDir folder;
    // The `nested` folder doesn't exist yet, so `save` has to create it.
    const QString path = folder.path() + QStringLiteral("/nested/placements.json");
    const std::vector<WidgetPlacement> placed { { WidgetKind::large, WidgetFamilyKind::large, QPoint(10, 20) },
        { WidgetKind::challenge, WidgetFamilyKind::medium, QPoint(-5, 700) } };
    ASSERT_TRUE(WidgetPlacements::save(path, placed));
    EXPECT_EQ(WidgetPlacements::load(path), placed);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // Only the first element survives. The others fail in turn on a size its kind lacks, an
    // unknown kind, a string for `x`, a number too large for an int, and a value that is no
    // object. One bad element doesn't discard the good one.
    const QByteArray mixed = R"([{"kind":"Stridelog.small","family":"small","x":1,"y":2},
        {"kind":"Stridelog.small","family":"large","x":1,"y":2},
        {"kind":"Other","family":"small","x":1,"y":2},
        {"kind":"Stridelog.medium","family":"medium","x":"1","y":2},
        {"kind":"Stridelog.medium","family":"medium","x":1e300,"y":2}, 7])";
    EXPECT_EQ(WidgetPlacements::decode(mixed),
        (std::vector<WidgetPlacement> { { WidgetKind::small, WidgetFamilyKind::small, QPoint(1, 2) } }));
    EXPECT_TRUE(WidgetPlacements::decode("not json").empty());
    EXPECT_TRUE(WidgetPlacements::load(folder.path() + QStringLiteral("/none.json")).empty());
    // The closing 7 follows the last comma to keep the array valid JSON. Of the 100 good
    // placements, `decode` must keep exactly `maximumCount`.
    QByteArray many = "[";
    for (int i = 0; i < 100; ++i)
        many += R"({"kind":"Stridelog.small","family":"small","x":1,"y":2},)";
    many += "7]";
    EXPECT_EQ(WidgetPlacements::decode(many).size(), WidgetPlacements::maximumCount);
}

} // namespace
} // namespace stridelog

namespace stridelog {
namespace {

struct RequestRow {
    const char* name;
    const char* text;
    // `nullopt` means the request is refused as a whole.
    std::optional<WidgetPlacement> placement;
};

class PlacementRequestTest : public testing::TestWithParam<RequestRow> { };

TEST_P(PlacementRequestTest, OnlyKnownKindsInTheirSizes)
{
    EXPECT_EQ(WidgetHost::placementRequest(QString::fromUtf8(GetParam().text)), GetParam().placement);
}

// A kind alone gets a size: `Stridelog.large` becomes large. The position stays at its default, as
// the text carries none. `extra` begins with a valid kind and size, but its third part still
// refuses it.
INSTANTIATE_TEST_SUITE_P(Rules, PlacementRequestTest,
    testing::Values(RequestRow { "kindAlone", "Stridelog.large", WidgetPlacement { WidgetKind::large, WidgetFamilyKind::large, {} } },
        RequestRow { "withSize", "Stridelog.challenge:medium", WidgetPlacement { WidgetKind::challenge, WidgetFamilyKind::medium, {} } },
        RequestRow { "sizeNotOffered", "Stridelog.challenge:large", std::nullopt },
        RequestRow { "unknown", "Stridelog.huge", std::nullopt }, RequestRow { "extra", "Stridelog.small:small:x", std::nullopt },
        RequestRow { "empty", "", std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog
