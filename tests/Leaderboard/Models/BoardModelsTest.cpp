/*
 * Checks how the leaderboard's JSON answers are read, filled with defaults, rejected and written
 * back. The tests give literal JSON to a type's fromJson and compare the result with a value built
 * by hand, and several send toJson through fromJson again to show that nothing is lost. An
 * optional field that is absent or null takes a default in the cases here, while a value of the
 * wrong JSON type fails the whole answer. The larger tables drive parameterised tests, one per
 * row. The tests share only constants, so their order does not matter.
 */
#include "ActivityModel/Coding/JsonError.h"
#include "Leaderboard/Models/BoardModels.h"
#include "Leaderboard/Client/DecodeAnswer.h"
#include "Leaderboard/Client/WireDate.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/DayKeys.h"

#include <QSet>

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;

namespace {

using stridelog::test::month;

// Starts from an empty policy, not from the standard one, so a board left out of the list is
// expected to be absent from the decoded answer. If a name is listed twice, the later caps replace
// the earlier ones.
ScorePolicy policyOf(std::initializer_list<std::pair<const char*, BoardCaps>> boards)
{
    ScorePolicy policy;
    for (const auto& [name, caps] : boards)
        policy.boards.insert(LeaderboardBoard(QString::fromLatin1(name)), caps);
    return policy;
}

// What pointer and scroll are expected to have when an answer names them without caps: metres, at
// most 1500 an hour, 16 hours a day. It has to stay equal to the standard entries for both boards,
// which the ScorePolicy test further down spells out.
const BoardCaps kMetres1500 { QStringLiteral("m"), 1500.0, 16 };

} // namespace

// ---- Status answers -------------------------------------------------------------

struct StatusCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    const char* json;
    // The policy after decoding, when defaults are filled in and boards that cannot count are
    // gone, so it can differ from what the JSON literally says.
    ScorePolicy policy;
};

class StatusAnswerPolicy : public ::testing::TestWithParam<StatusCase> { };

TEST_P(StatusAnswerPolicy, WorksOutTheCapsInForce)
{
    const StatusAnswer answer = StatusAnswer::fromJson(QByteArray(GetParam().json));
    // A failure prints the whole decoded answer as JSON, which shows which board or cap went
    // wrong.
    EXPECT_EQ(answer.policy, GetParam().policy) << answer.toJson().toStdString();
}

// Missing or null boards mean the standard policy, but an empty object means no boards at all. A
// known board starts from its standard caps and each field given replaces just that one: hourly
// 2000 for pointer keeps "m" and 16 hours. A cap of 0, or -2 hours, drops that board and leaves
// its neighbours alone. An unknown board has no standard caps to fall back on, so a unit alone is
// not enough to keep it, while both caps without a unit keep it with an empty unit.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusAnswerPolicy,
    ::testing::Values(
        StatusCase { "MissingBoardsIsStandard", R"({"period":{"current":"2025-06"}})", ScorePolicy::standard() },
        StatusCase { "NullBoardsIsStandard", R"({"period":{"current":"2025-06"},"boards":null})", ScorePolicy::standard() },
        StatusCase { "EmptyBoardsIsNoBoards", R"({"period":{"current":"2025-06"},"boards":{}})", ScorePolicy() },
        StatusCase { "NamedBoardOnly", R"({"period":{"current":"2025-06"},"boards":{"pointer":{}}})",
                     policyOf({ { "pointer", kMetres1500 } }) },
        StatusCase { "HourlyOnly", R"({"period":{"current":"2025-06"},"boards":{"pointer":{"caps":{"hourly":2000}}}})",
                     policyOf({ { "pointer", BoardCaps { "m", 2000.0, 16 } } }) },
        StatusCase { "ZeroHourlyDropped", R"({"period":{"current":"2025-06"},"boards":{"pointer":{"caps":{"hourly":0}},"scroll":{}}})",
                     policyOf({ { "scroll", kMetres1500 } }) },
        StatusCase { "NegativeHoursDropped", R"({"period":{"current":"2025-06"},"boards":{"pointer":{"caps":{"hours_per_day":-2}}}})",
                     ScorePolicy() },
        StatusCase { "ZeroHoursDropped", R"({"period":{"current":"2025-06"},"boards":{"clicks":{"caps":{"hours_per_day":0}}}})",
                     ScorePolicy() },
        StatusCase { "UnknownBoardWithEverything",
                     R"({"period":{"current":"2025-06"},"boards":{"keys":{"unit":"count","caps":{"hourly":900,"hours_per_day":10}}}})",
                     policyOf({ { "keys", BoardCaps { "count", 900.0, 10 } } }) },
        StatusCase { "UnknownBoardUnitOnly", R"({"period":{"current":"2025-06"},"boards":{"keys":{"unit":"count"}}})",
                     ScorePolicy() },
        StatusCase { "UnknownBoardWithoutUnit",
                     R"({"period":{"current":"2025-06"},"boards":{"keys":{"caps":{"hourly":1.5,"hours_per_day":2}}}})",
                     policyOf({ { "keys", BoardCaps { "", 1.5, 2 } } }) },
        StatusCase { "UnitReplacesStandard", R"({"period":{"current":"2025-06"},"boards":{"scroll":{"unit":"px"}}})",
                     policyOf({ { "scroll", BoardCaps { "px", 1500.0, 16 } } }) }),
    [](const auto& info) { return std::string(info.param.name); });

// The period is the one field an answer must carry. Everything else has a default, and an absent
// closing time or set of name rules stays nullopt instead of turning into an empty value.
TEST(StatusAnswer, MinimalAnswerTakesEveryDefault)
{
    const StatusAnswer answer = StatusAnswer::fromJson(R"({"period":{"current":"2025-06"}})");
    EXPECT_EQ(answer.visibility, Visibility::closed);
    EXPECT_EQ(answer.period, month("2025-06"));
    EXPECT_EQ(answer.closesAt, std::nullopt);
    EXPECT_EQ(answer.minPlayers, 0);
    EXPECT_EQ(answer.policy, ScorePolicy::standard());
    EXPECT_EQ(answer.nameRules, std::nullopt);
}

TEST(StatusAnswer, ReadsEveryField)
{
    // The "unknown" key holds an array on purpose: keys the decoder does not know are skipped
    // whatever their type, so an answer may gain fields without breaking the reader.
    const StatusAnswer answer = StatusAnswer::fromJson(R"({
        "visibility": "team", "min_players": 25, "unknown": [1, 2],
        "period": {"current": "2025-06", "closes_at": "2025-06-30T22:00:00.500Z"},
        "names": {"min_length": 4, "max_length": 16, "max_changes_per_30_days": 2, "reserved": ["root"]}})");
    EXPECT_EQ(answer.visibility, Visibility::team);
    EXPECT_EQ(answer.minPlayers, 25);
    ASSERT_TRUE(answer.closesAt.has_value());
    // Compares the written text, so the half second must survive both parsing and formatting.
    EXPECT_EQ(WireDate::format(*answer.closesAt), QStringLiteral("2025-06-30T22:00:00.500Z"));
    EXPECT_EQ(answer.nameRules, (NameRulesAnswer { 4, 16, 2, QStringList { QStringLiteral("root") } }));
    EXPECT_EQ(StatusAnswer::fromJson(answer.toJson()), answer);
}

// An unfamiliar text falls back to closed, so a new visibility word does not make the answer
// unreadable. A value that is not text is still an error, and null counts as absent.
TEST(StatusAnswer, VisibilityIsLenientAboutTextOnly)
{
    // Splices the value into the JSON as it stands, so a caller passes text with its own quotes,
    // and can also pass null or a bare number.
    auto visibility = [](const char* value) {
        return StatusAnswer::fromJson(QByteArray(QByteArray(R"({"period":{"current":"2025-06"},"visibility":)") + value + "}")).visibility;
    };
    EXPECT_EQ(visibility("\"all\""), Visibility::all);
    EXPECT_EQ(visibility("\"team\""), Visibility::team);
    EXPECT_EQ(visibility("\"everyone\""), Visibility::closed);
    // Matching is case-sensitive, so "ALL" is just another unknown word.
    EXPECT_EQ(visibility("\"ALL\""), Visibility::closed);
    EXPECT_EQ(visibility("null"), Visibility::closed);
    EXPECT_THROW(visibility("1"), JsonDecodingError);
    // The raw lookup reports an unknown word as nullopt. Falling back to closed belongs to
    // decoding the answer, so code calling the lookup directly must handle nullopt itself.
    EXPECT_EQ(visibilityFromRawValue(u"everyone"), std::nullopt);
    EXPECT_EQ(allVisibilities(), (QList<Visibility> { Visibility::closed, Visibility::team, Visibility::all }));
    EXPECT_EQ(visibilityFromJson("\"team\""), Visibility::team);
    EXPECT_EQ(toJson(Visibility::all), QByteArray("\"all\""));
}

TEST(StatusAnswer, EncodingDropsBoardsThatCannotCountAndRoundTrips)
{
    StatusAnswer answer;
    answer.period = month("2025-06");
    answer.policy = ScorePolicy::standard();
    // Zero hours a day means no hour can ever count on this board, which makes it the one entry
    // that will not come back from the round trip.
    answer.policy.boards.insert(LeaderboardBoard(QStringLiteral("keys")), BoardCaps { QStringLiteral("count"), 800.0, 0 });
    const QByteArray json = answer.toJson();
    EXPECT_FALSE(json.contains("closes_at"));
    // The board is still written, zero included. It goes when the text is read again, because
    // reading drops boards whose caps are not positive. The check also fixes the key order and
    // that 800.0 is written as 800.
    EXPECT_TRUE(json.contains(R"("keys":{"unit":"count","caps":{"hourly":800,"hours_per_day":0}})")) << json.toStdString();
    StatusAnswer expected = answer;
    expected.policy = ScorePolicy::standard();
    EXPECT_EQ(StatusAnswer::fromJson(json), expected);

    StatusAnswer empty = expected;
    empty.policy = ScorePolicy();
    // An empty policy has to be written as an empty object. If the key were left out, reading it
    // back would give the standard policy and the round trip would change the caps.
    EXPECT_TRUE(empty.toJson().contains(R"("boards":{})"));
    EXPECT_EQ(StatusAnswer::fromJson(empty.toJson()), empty);
}

struct BadAnswerCase {
    const char* name;
    const char* json;
};

class UnreadableStatus : public ::testing::TestWithParam<BadAnswerCase> { };

// Checks the same body at two levels: fromJson throws the detailed JSON error, and decodeAnswer
// turns that into the single unreadableAnswer case that its callers handle.
TEST_P(UnreadableStatus, FailsAsAWhole)
{
    const QByteArray body(GetParam().json);
    EXPECT_THROW(StatusAnswer::fromJson(body), JsonDecodingError);
    try {
        decodeAnswer<StatusAnswer>(body);
        // Reached only when nothing was thrown. Without it, a body that decoded without error
        // would let the test pass.
        ADD_FAILURE() << "decoded";
    } catch (const LeaderboardError& error) {
        EXPECT_EQ(error, LeaderboardError(LeaderboardError::Case::unreadableAnswer));
    }
}

// One bad field anywhere, even deep inside a board, fails the entire answer; compare a cap of 0,
// which only drops its board. The number rows probe the edges: 2.5 is not whole, 1e30 is whole but
// far too large, 9223372036854775808 is one above the largest 64-bit integer, -9223372036854775809
// is one below the smallest, and 1e400 does not fit a double. A closing time without a zone is
// refused because it names no definite instant.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableStatus,
    ::testing::Values(BadAnswerCase { "NotJson", "<html>busy</html>" },
                      BadAnswerCase { "Array", "[]" },
                      BadAnswerCase { "NoPeriod", R"({"visibility":"all"})" },
                      BadAnswerCase { "NullPeriod", R"({"period":null})" },
                      BadAnswerCase { "NoCurrent", R"({"period":{}})" },
                      BadAnswerCase { "NotAMonth", R"({"period":{"current":"2025-13"}})" },
                      BadAnswerCase { "MonthAsNumber", R"({"period":{"current":202506}})" },
                      BadAnswerCase { "BadClosesAt", R"({"period":{"current":"2025-06","closes_at":"tomorrow"}})" },
                      BadAnswerCase { "ClosesAtWithoutZone", R"({"period":{"current":"2025-06","closes_at":"2025-06-30T22:00:00"}})" },
                      BadAnswerCase { "MinPlayersAsText", R"({"period":{"current":"2025-06"},"min_players":"25"})" },
                      BadAnswerCase { "MinPlayersFraction", R"({"period":{"current":"2025-06"},"min_players":2.5})" },
                      BadAnswerCase { "MinPlayersHuge", R"({"period":{"current":"2025-06"},"min_players":1e30})" },
                      BadAnswerCase { "MinPlayersBeyondInt", R"({"period":{"current":"2025-06"},"min_players":9223372036854775808})" },
                      BadAnswerCase { "MinPlayersBelowInt", R"({"period":{"current":"2025-06"},"min_players":-9223372036854775809})" },
                      BadAnswerCase { "HugeDouble", R"({"period":{"current":"2025-06"},"boards":{"pointer":{"caps":{"hourly":1e400}}}})" },
                      BadAnswerCase { "BoardsAsList", R"({"period":{"current":"2025-06"},"boards":[]})" },
                      BadAnswerCase { "BoardNull", R"({"period":{"current":"2025-06"},"boards":{"pointer":null}})" },
                      BadAnswerCase { "CapsAsText", R"({"period":{"current":"2025-06"},"boards":{"pointer":{"caps":"high"}}})" },
                      BadAnswerCase { "HourlyAsText", R"({"period":{"current":"2025-06"},"boards":{"pointer":{"caps":{"hourly":"9"}}}})" },
                      BadAnswerCase { "UnitAsNumber", R"({"period":{"current":"2025-06"},"boards":{"pointer":{"unit":1}}})" },
                      BadAnswerCase { "ReservedNotStrings", R"({"period":{"current":"2025-06"},"names":{"reserved":[1]}})" }),
    [](const auto& info) { return std::string(info.param.name); });

// Decoding checks type and range but not sense: a negative player count and an hourly cap of 1e308
// both pass. Code that uses these numbers must therefore cope with extreme values.
TEST(StatusAnswer, AbsurdNumbersDecodeAsNumbers)
{
    const StatusAnswer answer = StatusAnswer::fromJson(
        R"({"period":{"current":"2025-06"},"min_players":-9223372036854775808,"boards":{"pointer":{"caps":{"hourly":1e308,"hours_per_day":9223372036854775807}}}})");
    EXPECT_EQ(answer.minPlayers, std::numeric_limits<int64_t>::min());
    // The largest 64-bit integer must arrive exactly. Read by way of a double it would be rounded
    // to 9223372036854775808, which no longer fits.
    EXPECT_EQ(answer.policy.boards.value(LeaderboardBoard::pointer()).hoursPerDay, std::numeric_limits<int64_t>::max());
}

// ---- Boards, pages and standings ----------------------------------------------

TEST(LeaderboardBoard, IsAnyTextOrderedByItsText)
{
    EXPECT_EQ(LeaderboardBoard::all(),
              (QList<LeaderboardBoard> { LeaderboardBoard::pointer(), LeaderboardBoard::scroll(), LeaderboardBoard::clicks() }));
    // Sorting follows the text, clicks before pointer before scroll, while all() lists pointer,
    // scroll, clicks. Maps keyed by board iterate in the text order, so the two must not be mixed
    // up.
    EXPECT_LT(LeaderboardBoard::clicks(), LeaderboardBoard::pointer());
    EXPECT_LT(LeaderboardBoard::pointer(), LeaderboardBoard::scroll());
    // The capital and the trailing space are kept. Names are neither trimmed nor folded, so "Keys
    // " and "keys" are different boards.
    EXPECT_EQ(LeaderboardBoard::fromJson("\"Keys \""), LeaderboardBoard(QStringLiteral("Keys ")));
    EXPECT_EQ(LeaderboardBoard::scroll().toJson(), QByteArray("\"scroll\""));
    EXPECT_THROW(LeaderboardBoard::fromJson("7"), JsonDecodingError);
    EXPECT_EQ(qHash(LeaderboardBoard::pointer()), qHash(QStringLiteral("pointer")));
}

// When hidden is absent or null it is derived from the name: no name gives true, a name gives
// false. An explicit value wins over this rule, so an entry can be shown and still have no name.
TEST(BoardEntry, HiddenDefaultsFromTheName)
{
    EXPECT_TRUE(BoardEntry::fromJson(R"({"rank":1,"value":2})").hidden);
    EXPECT_FALSE(BoardEntry::fromJson(R"({"rank":1,"value":2,"name":"Teal Otter"})").hidden);
    EXPECT_TRUE(BoardEntry::fromJson(R"({"rank":1,"value":2,"name":null,"hidden":null})").hidden);
    const BoardEntry shown = BoardEntry::fromJson(R"({"rank":1,"value":2,"hidden":false})");
    EXPECT_FALSE(shown.hidden);
    EXPECT_EQ(shown.name, std::nullopt);
    EXPECT_THROW(BoardEntry::fromJson(R"({"value":2})"), JsonDecodingError);
    EXPECT_THROW(BoardEntry::fromJson(R"({"rank":1})"), JsonDecodingError);
    EXPECT_THROW(BoardEntry::fromJson(R"({"rank":1,"value":2,"hidden":"no"})"), JsonDecodingError);

    const BoardEntry full { 3, QStringLiteral("Teal Otter"), QStringLiteral("4821"), false, 1234.5, QStringLiteral("e9") };
    EXPECT_EQ(BoardEntry::fromJson(full.toJson()), full);
    const BoardEntry bare { 4, std::nullopt, std::nullopt, true, 0.0, std::nullopt };
    // Unset optionals are left out instead of being written as null, whereas hidden is written
    // even where the default would give the same result.
    EXPECT_EQ(bare.toJson(), QByteArray(R"({"rank":4,"hidden":true,"value":0})"));
}

// Period and board are required, and the rest falls back to zero, false or empty. The decoder is
// strict inside the lists as well: one entry whose rank is the text "1" fails the whole page.
TEST(BoardPage, DefaultsAndRoundTrip)
{
    const BoardPage minimal = BoardPage::fromJson(R"({"period":"2025-06","board":"clicks"})");
    EXPECT_EQ(minimal.players, 0);
    EXPECT_EQ(minimal.minPlayers, 0);
    EXPECT_FALSE(minimal.open);
    EXPECT_FALSE(minimal.frozen);
    EXPECT_TRUE(minimal.top.isEmpty());
    EXPECT_TRUE(minimal.around.isEmpty());
    EXPECT_EQ(minimal.you, std::nullopt);
    EXPECT_EQ(minimal.board, LeaderboardBoard::clicks());

    const BoardPosition empty = BoardPosition::fromJson("{}");
    EXPECT_EQ(empty, (BoardPosition { std::nullopt, std::nullopt, 0.0, std::nullopt }));

    const BoardPage page = BoardPage::fromJson(R"({"period":"2025-06","board":"pointer","players":40,"min_players":10,
        "open":true,"frozen":false,"top":[{"rank":1,"value":9000.25,"name":"A","entry_id":"x1"}],
        "around":[{"rank":7,"value":1.5}],"you":{"rank":7,"percentile":18,"value":1.5,"entry_id":"me"}})");
    EXPECT_EQ(page.top.size(), 1);
    EXPECT_EQ(page.you->percentile, 18);
    EXPECT_EQ(BoardPage::fromJson(page.toJson()), page);

    EXPECT_THROW(BoardPage::fromJson(R"({"board":"clicks"})"), JsonDecodingError);
    EXPECT_THROW(BoardPage::fromJson(R"({"period":"2025-06"})"), JsonDecodingError);
    EXPECT_THROW(BoardPage::fromJson(R"({"period":"June","board":"clicks"})"), JsonDecodingError);
    EXPECT_THROW(BoardPage::fromJson(R"({"period":"2025-06","board":"clicks","top":{}})"), JsonDecodingError);
    EXPECT_THROW(BoardPage::fromJson(R"({"period":"2025-06","board":"clicks","around":[{"rank":"1","value":1}]})"),
                 JsonDecodingError);
}

// The text has the shape of a month, but there is no month 13. The error is therefore of the
// corrupted-data kind, not a type mismatch, and its description quotes the offending text so that
// it can be found in a log.
TEST(BoardPage, MonthErrorNamesTheText)
{
    try {
        BoardPage::fromJson(R"({"period":"2025-13","board":"clicks"})");
        ADD_FAILURE();
    } catch (const JsonDecodingError& error) {
        EXPECT_EQ(error.kind(), JsonDecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.description(), QStringLiteral("Not a month key: 2025-13"));
    }
}

TEST(Standing, DefaultsAndEncoding)
{
    EXPECT_EQ(Standing::fromJson("{}"), (Standing { std::nullopt, 0, std::nullopt, std::nullopt, false }));
    const Standing unranked { std::nullopt, 12, std::nullopt, 3.25, true };
    EXPECT_FALSE(unranked.toJson().contains("rank"));
    EXPECT_EQ(Standing::fromJson(unranked.toJson()), unranked);
    // A NaN compares unequal even to itself, so a standing that holds one is not equal to its own
    // copy. JSON has no way to write NaN, so encoding throws instead of producing text that could
    // not be read back.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Standing notANumber { 1, 2, std::nullopt, nan, true };
    EXPECT_FALSE(notANumber == notANumber);
    EXPECT_THROW(notANumber.toJson(), JsonEncodingError);
}

struct TopPercentCase {
    const char* name;
    Standing standing;
    std::optional<int64_t> expected;
};

class StandingTopPercent : public ::testing::TestWithParam<TopPercentCase> { };

// The percentage comes from the percentile when there is one, otherwise from rank over players. It
// is rounded up to a multiple of five and kept between 5 and 100.
TEST_P(StandingTopPercent, RoundsUpToFivesWithinFiveToHundred)
{
    EXPECT_EQ(GetParam().standing.topPercent(), GetParam().expected);
}

// The extreme values show that the calculation does not overflow: a plain rank times 100, or a
// percentile plus 4 for rounding up, would leave the 64-bit range.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Rank 1 of 3 is 33.3 percent and rounds up to 35. Rank 1 of 10 would give 10, yet percentile 0
// gives 5, which shows that the percentile takes precedence. Percentile 101 is cut to 100. There
// is no result unless the standing is open and both rank and players are above zero, and a valid
// percentile does not make up for that. Half of the largest integer over the largest integer is
// just under 50 percent, so it gives 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandingTopPercent,
    ::testing::Values(TopPercentCase { "FirstOfThree", { 1, 3, std::nullopt, std::nullopt, true }, 35 },
                      TopPercentCase { "LastOfThree", { 3, 3, std::nullopt, std::nullopt, true }, 100 },
                      TopPercentCase { "FirstOfThousand", { 1, 1000, std::nullopt, std::nullopt, true }, 5 },
                      TopPercentCase { "Percentile6", { 1, 10, 6, std::nullopt, true }, 10 },
                      TopPercentCase { "Percentile0", { 1, 10, 0, std::nullopt, true }, 5 },
                      TopPercentCase { "PercentileNegative", { 1, 10, -40, std::nullopt, true }, 5 },
                      TopPercentCase { "Percentile101", { 1, 10, 101, std::nullopt, true }, 100 },
                      TopPercentCase { "NotOpen", { 1, 10, 6, std::nullopt, false }, std::nullopt },
                      TopPercentCase { "NoRank", { std::nullopt, 10, 6, std::nullopt, true }, std::nullopt },
                      TopPercentCase { "RankZero", { 0, 10, 6, std::nullopt, true }, std::nullopt },
                      TopPercentCase { "RankNegative", { -3, 10, std::nullopt, std::nullopt, true }, std::nullopt },
                      TopPercentCase { "NoPlayers", { 1, 0, 6, std::nullopt, true }, std::nullopt },
                      TopPercentCase { "NegativePlayers", { 1, -5, std::nullopt, std::nullopt, true }, std::nullopt },
                      TopPercentCase { "HugeRankHugePlayers", { kMax / 2, kMax, std::nullopt, std::nullopt, true }, 50 },
                      TopPercentCase { "HugeRankFewPlayers", { kMax, 3, std::nullopt, std::nullopt, true }, 100 },
                      TopPercentCase { "HugePercentile", { 1, 3, kMax, std::nullopt, true }, 100 },
                      TopPercentCase { "LowestPercentile", { 1, 3, kMin, std::nullopt, true }, 5 }),
    [](const auto& info) { return std::string(info.param.name); });

// Both maps are keyed by board text and keep boards that are not in LeaderboardBoard::all(). Empty
// maps are written as empty objects, not left out.
TEST(ScoresAnswer, BoardKeyedObjects)
{
    EXPECT_EQ(ScoresAnswer::fromJson("{}"), ScoresAnswer());
    const ScoresAnswer answer = ScoresAnswer::fromJson(
        R"({"accepted":{"pointer":1500.5,"clicks":40,"keys":3},"standings":{"pointer":{"rank":2,"players":9,"open":true}}})");
    EXPECT_EQ(answer.accepted.size(), 3) << "a board the application does not know stays";
    EXPECT_EQ(answer.accepted.value(LeaderboardBoard::pointer()), 1500.5);
    EXPECT_EQ(answer.standings.value(LeaderboardBoard::pointer()).rank, 2);
    EXPECT_EQ(ScoresAnswer::fromJson(answer.toJson()), answer);
    EXPECT_EQ(ScoresAnswer().toJson(), QByteArray(R"({"accepted":{},"standings":{}})"));
    EXPECT_THROW(ScoresAnswer::fromJson(R"({"accepted":{"pointer":"1"}})"), JsonDecodingError);
    EXPECT_THROW(ScoresAnswer::fromJson(R"({"accepted":[]})"), JsonDecodingError);
}

// Stricter than visibility: an unknown reason throws, with no fallback value.
TEST(ReportReason, StrictRawTexts)
{
    EXPECT_EQ(reportReasonFromJson("\"impersonation\""), ReportReason::impersonation);
    EXPECT_THROW(reportReasonFromJson("\"spam\""), JsonDecodingError);
    EXPECT_THROW(reportReasonFromJson("3"), JsonDecodingError);
    EXPECT_EQ(reportReasonFromRawValue(u"Other"), std::nullopt);
    EXPECT_EQ(allReportReasons(), (QList<ReportReason> { ReportReason::offensive, ReportReason::impersonation, ReportReason::other }));
    EXPECT_EQ(toJson(ReportReason::offensive), QByteArray("\"offensive\""));
}

// Equality and hash must cover both the entry and the month, so reporting e1 in May does not mark
// e1 as reported in June.
TEST(ReportedName, SetsHoldExactPairs)
{
    QSet<ReportedName> reported { { QStringLiteral("e1"), month("2025-05") } };
    EXPECT_TRUE(reported.contains({ QStringLiteral("e1"), month("2025-05") }));
    EXPECT_FALSE(reported.contains({ QStringLiteral("e1"), month("2025-06") }));
}

TEST(ScorePolicy, StandardCapsAndLocalForm)
{
    const ScorePolicy& standard = ScorePolicy::standard();
    EXPECT_EQ(standard.boards.value(LeaderboardBoard::pointer()), (BoardCaps { "m", 1500.0, 16 }));
    EXPECT_EQ(standard.boards.value(LeaderboardBoard::scroll()), (BoardCaps { "m", 1500.0, 16 }));
    EXPECT_EQ(standard.boards.value(LeaderboardBoard::clicks()), (BoardCaps { "count", 5000.0, 16 }));
    // The same object is returned on each call, so a reference to it stays usable and no copy is
    // made.
    EXPECT_EQ(&standard, &ScorePolicy::standard());
    EXPECT_EQ(ScorePolicy::fromJson(standard.toJson()), standard);
    // This form is flat and uses hoursPerDay, while the status answer nests its caps and uses
    // hours_per_day. The two are not interchangeable, and this one has no defaults: a missing
    // field throws.
    EXPECT_TRUE(standard.toJson().contains(R"("clicks":{"unit":"count","hourly":5000,"hoursPerDay":16})"));
    EXPECT_THROW(ScorePolicy::fromJson("{}"), JsonDecodingError);
    EXPECT_THROW(BoardCaps::fromJson(R"({"unit":"m","hourly":1})"), JsonDecodingError);
}

TEST(WireDate, WritesUtcWithMillisecondsThatReadBack)
{
    // This is 22:00 UTC on 30 June 2025. A quarter second is exact in binary, so the instant read
    // back can be compared for strict equality.
    const Instant base = Instant::fromUnix(1751320800.0);
    EXPECT_EQ(WireDate::format(base + 0.25), QStringLiteral("2025-06-30T22:00:00.250Z"));
    EXPECT_EQ(Instant::fromIso8601(WireDate::format(base + 0.25)), base + 0.25);
}
