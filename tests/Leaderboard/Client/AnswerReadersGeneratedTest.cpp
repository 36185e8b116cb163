// Generated hostile answers for every reader of the leaderboard service's
// answers and of the stored player record: cut, changed bytes, values of the
// wrong type, out of range, not a number, deeply nested. Each must be read or
// refused with the reader's own error, never crash or hang, and never be taken
// for something else: what is read is written back the same, and a value no
// reader may take is refused or ignored.
#include "Leaderboard/Client/DecodeAnswer.h"
#include "Leaderboard/Client/LeaderboardAPI.h"
#include "Leaderboard/Models/AccountModels.h"
#include "Leaderboard/Models/BoardModels.h"
#include "Leaderboard/Models/NameRulesAnswer.h"
#include "Leaderboard/Models/PlayerRecord.h"
#include "Leaderboard/Models/PostingPolicy.h"

#include "TestSupport/JsonMutations.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using Reading = JsonReading;

// Gives readers of different result types one common shape, so a single parameterised test can run
// them all. The name is kept as a pointer and must outlive the reader; here they are string
// literals.
struct AnswerReader {
    const char* name;
    // The body the mutants are made from, and the measure for telling an unchanged reading from a
    // changed one.
    QByteArray valid;
    // Reads a body; fails the test for a reading that is not written back
    // the same. Any error but the reader's own escapes.
    std::function<Reading(const QByteArray& body)> read;
};

// Wraps decodeAnswer for one answer type and sorts each body into refused, same or changed. T
// needs a static fromJson and an equality operator; toJson is optional.
template <class T>
AnswerReader answer(const char* name, const char* valid)
{
    // The lambda keeps a QByteArray of its own, which hides the pointer parameter of the same
    // name, so the body stays available for as long as the reader does.
    return AnswerReader { name, valid, [valid = QByteArray(valid)](const QByteArray& body) {
                             std::optional<T> value;
                             try {
                                 value = decodeAnswer<T>(body);
                             } catch (const LeaderboardError& error) {
                                 // The error's type is not enough: a body that cannot be decoded
                                 // has to be reported as unreadable and not as some other case.
                                 EXPECT_EQ(error.errorCase(), LeaderboardError::Case::unreadableAnswer);
                                 return Reading::refused;
                             }
                             // Decided at compile time for each T, so an answer type that can only
                             // be read still compiles and simply skips the write-back check.
                             if constexpr (requires { value->toJson(); }) {
                                 // Compares values and not text, so key order and number
                                 // formatting in the written JSON do not matter.
                                 EXPECT_EQ(T::fromJson(value->toJson()), *value)
                                     << "read as: " << value->toJson().toStdString();
                             }
                             // Compares decoded values too: a mutation that the reader ignores
                             // still counts as the same. The valid body is decoded anew on each
                             // call and must not throw here.
                             return *value == T::fromJson(valid) ? Reading::same : Reading::changed;
                         } };
}

// The player record as the keychain holds it: unreadable gives nothing.
AnswerReader storedPlayer()
{
    // A fixed salt keeps the hardware hash, and with it the whole record, equal from run to run.
    const QByteArray salt(16, 's');
    // Produced by the record's own writer, so the starting bytes follow the stored format when it
    // changes. The half and quarter seconds are exact in binary, which keeps rounding out of the
    // comparison.
    const QByteArray valid = PlayerRecord(QStringLiteral("p_1"), QStringLiteral("d_1"), QStringLiteral("tok"),
        QStringLiteral("Teal Otter"), QStringLiteral("4821"), false, QStringLiteral("KEY1-KEY1-KEY1-KEY1-KEY1-KEY1"),
        Instant::fromUnix(1717000050.5), std::nullopt, salt, PlayerRecord::hardwareHash(salt, QStringLiteral("serial")),
        LeaderboardEnvironment::live, Instant::fromUnix(1717000000.25))
                                 .keychainData();
    return AnswerReader { "StoredPlayerRecord", valid, [valid](const QByteArray& body) {
                             // This reader refuses by returning an empty optional, so there is no
                             // catch: anything thrown escapes and fails the test.
                             const std::optional<PlayerRecord> record = PlayerRecord::fromKeychainData(body);
                             if (!record)
                                 return Reading::refused;
                             // The record is known to be filled here, so a second reading that
                             // gives nothing fails as well.
                             EXPECT_EQ(PlayerRecord::fromKeychainData(record->keychainData()), record);
                             return record == PlayerRecord::fromKeychainData(valid) ? Reading::same : Reading::changed;
                         } };
}

// A refusing answer's body: always some error, whatever the body.
AnswerReader refusal()
{
    return AnswerReader { "RefusingAnswer", R"({"error":"name_refused","message":"taken","retry_after":3})",
        [](const QByteArray& body) {
            // With status 409 the service has given its answer, so a damaged body must not turn
            // the refusal into an error that invites another try.
            const LeaderboardError error = LeaderboardAPI::error(LeaderboardResponse(409, body, {}));
            EXPECT_NE(error.errorCase(), LeaderboardError::Case::retryable);
            return Reading::refused;
        } };
}

// Filled during static initialisation, before main, so an exception while building an entry ends
// the program before a test runs. Some bodies leave fields out on purpose of coverage: the second
// device in "Me" has just an id, and its "clicks" standing is empty.
const AnswerReader kReaders[] = {
    answer<StatusAnswer>("Status",
        R"({"visibility":"team","min_players":25,"period":{"current":"2025-06","closes_at":"2025-06-30T22:00:00.500Z"},)"
        R"("names":{"min_length":4,"max_length":16,"max_changes_per_30_days":2,"reserved":["root"]},)"
        R"("boards":{"keys":{"unit":"count","caps":{"hourly":900.5,"hours_per_day":10}},"pointer":{}}})"),
    answer<JoinAnswer>("Join",
        R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821","hidden":false},"device":{"id":"d-1","token":"tok-1"},)"
        R"("recovery_key":"ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2","name_source":"proposed"})"),
    answer<LinkAnswer>("Link",
        R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821","hidden":true},"device":{"id":"d-5","token":"tok-5"},)"
        R"("recovery_key":"KEY2-KEY2-KEY2-KEY2-KEY2-KEY2"})"),
    answer<AddDeviceAnswer>("AddDevice", R"({"device":{"id":"d1","token":"dtok_55e1"}})"),
    answer<LinkCode>("LinkCode", R"({"code":"ABC123XY","expires_at":"2025-06-01T12:00:00.750Z"})"),
    answer<MeAnswer>("Me",
        R"({"player":{"id":"p","name":"n","tag":"t"},"devices":[{"id":"a","this":true,"model_family":"MacBook",)"
        R"("linked_at":"2025-04-01T10:00:00Z"},{"id":"b"}],"recovery_key_rotated_at":"2025-05-01T10:00:00Z",)"
        R"("name_changes_left":2,"name_locked_until":"2025-07-01T00:00:00Z","name_under_review":true,)"
        R"("standings":{"2025-02":{"pointer":{"rank":3,"players":10,"open":true},"clicks":{}}}})"),
    answer<RenameAnswer>("Rename", R"({"player":{"id":"p","name":"New","tag":"t"},"name_changes_left":0})"),
    answer<LeaveAnswer>("Leave", R"({"deleted":{"devices":2,"scores":14,"results":3}})"),
    answer<ScoresAnswer>("Scores",
        R"({"accepted":{"pointer":12.5,"keys":400.25},"standings":{"pointer":{"rank":3,"players":40,"open":true}}})"),
    answer<BoardPage>("Board",
        R"({"period":"2025-06","board":"pointer","players":40,"min_players":10,"open":true,"frozen":false,)"
        R"("top":[{"rank":1,"value":9000.25,"name":"A","tag":"0001","entry_id":"x1"}],"around":[{"rank":7,"value":1.5,)"
        R"("hidden":true}],"you":{"rank":7,"percentile":18,"value":1.5,"entry_id":"me"}})"),
    answer<PostedScores>("PostedScores",
        R"({"period":"2025-06","scores":{"pointer":10.5,"keys":3.25},"closed_period":"2025-05","final_pending":"2025-05"})"),
    storedPlayer(),
    refusal(),
};

class AnswerReaders : public ::testing::TestWithParam<AnswerReader> { };

TEST_P(AnswerReaders, HostileAnswersAreReadFaithfullyOrRefused)
{
    const AnswerReader& reader = GetParam();
    // Tried on the intact body first, because the mutants mean nothing if that already reads as
    // something else. It asks for "not changed" instead of "same" since the refusing answer's
    // reader returns refused for its valid body too.
    ASSERT_NE(reader.read(reader.valid), Reading::changed);
    // The expectations inside read run for each mutant it is given, so a failure can come from
    // there as well as from the returned reading.
    expectMutantsReadFaithfullyOrRefused(reader.valid, 22, reader.read);
}

// The reader's name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Generated, AnswerReaders, ::testing::ValuesIn(kReaders),
    [](const ::testing::TestParamInfo<AnswerReader>& info) { return std::string(info.param.name); });

} // namespace
