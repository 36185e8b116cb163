/*
 * Decoding, seen keys, show-if conditions and survey visibility are checked here as plain
 * functions of JSON text and hand-built questions, with no service or storage involved. One long
 * survey, kMessage, is decoded as it stands in the first test and with a field changed in each
 * round of the second, so an edit to it touches both. The later tests put surveys together from
 * question() and condition(), the latter going through the message decoder. Single conditions run
 * as a table, one test per row; the last test chains several in one survey.
 */
#include "ORVCoreKit/Messages/ORVMessage.h"
#include "ORVCoreKit/Storage/ORVJSON.h"

#include "TestSupport/QtPrinters.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The parse result is dereferenced without a check, so the text must be valid JSON. Broken JSON is
// not a case these tests can cover.
nlohmann::json parseJson(const char* text) { return *ORVJSON::parse(QByteArray(text)); }
ORVJSONValue value(const char* text) { return ORVJSONValue::fromJSON(parseJson(text)); }

// Two of the five questions are there to be dropped: "bad" has an unknown type and "noRequired"
// lacks the required key. The condition of q5 has an operator but no value, and the quarter second
// in starts_at is there to get lost in the round trip.
const char* kMessage = R"({"id":"m1","kind":"survey","style":"sheet","priority":5,"title":"T","body":"B",
    "action":{"title":"Open","url":"https://example.com/x"},"dismiss_title":"Later","starts_at":"2024-03-01T00:00:00.250Z",
    "targeting":{"channels":["stable"]},"test":true,"revision":"3",
    "survey":{"questions":[
        {"id":"q1","type":"nps","prompt":"How likely?","required":true,"scale":10},
        {"id":"bad","type":"matrix","prompt":"?","required":true},
        {"id":"q3","type":"text","prompt":"Why?","required":false,"show_if":{"question":"q1","op":"lte","value":6}},
        {"id":"noRequired","type":"text","prompt":"?"},
        {"id":"q5","type":"choice","prompt":"Which?","required":true,"options":[{"id":"a","title":"A"}],"show_if":{"question":"q1","op":"eq"}}]}})";

TEST(ORVMessage, DecodesStrictlyButKeepsReadableQuestions)
{
    const ORVMessage m = ORVMessage::fromJSON(parseJson(kMessage));
    EXPECT_EQ(m.kind, ORVMessage::Kind::survey);
    EXPECT_EQ(m.style, ORVMessage::Style::sheet);
    ASSERT_TRUE(m.survey);
    // Dropping two of five moves q3 to index 1 and q5 to index 2. The size is asserted because the
    // lines below index into the list.
    ASSERT_EQ(m.survey->questions.size(), 3);
    EXPECT_EQ(m.survey->questions[0].id, QStringLiteral("q1"));
    EXPECT_EQ(m.survey->questions[1].id, QStringLiteral("q3"));
    // A condition without a value is kept but ignored, even with a known operator.
    EXPECT_EQ(m.survey->questions[2].showIf->op, ORVMessage::Condition::Op::unknown);
    EXPECT_EQ(m.seenKey(), QStringLiteral("m1@3"));

    // Written and read again: equal, but for the fraction of a second.
    const ORVMessage again = ORVMessage::fromJSON(*ORVJSON::parse(ORVJSON::encode(m.toJSON())));
    ORVMessage expected = m;
    expected.startsAt = Instant::fromIso8601(u"2024-03-01T00:00:00Z");
    EXPECT_EQ(again, expected);
}

TEST(ORVMessage, OneBadFieldRejectsTheMessage)
{
    // Each entry is a patch for kMessage: a null removes the key, anything else replaces the whole
    // value. So the targeting entry tests a missing key, not a null one. Unlike an unreadable
    // question, which is dropped alone, each of these must reject the whole message.
    for (const char* change : { R"({"style":"popup"})", R"({"kind":"promo"})", R"({"targeting":null})", R"({"priority":"1"})",
             R"({"starts_at":"yesterday"})", R"({"action":{"title":"x","url":"http://exa mple.com"}})", R"({"action":{"url":"https://e.com"}})",
             R"({"survey":{}})" }) {
        // Parsed anew in each round, so the changes do not pile up and the one under test is the
        // only reason to throw.
        nlohmann::json m = parseJson(kMessage);
        const nlohmann::json replacements = parseJson(change);
        for (const auto& [key, replacement] : replacements.items()) {
            if (replacement.is_null())
                m.erase(key);
            else
                m[key] = replacement;
        }
        EXPECT_THROW(ORVMessage::fromJSON(m), ORVDecodingError) << change;
    }
}

// The revision counts only for a test message. With revision 3 and test off the key stays m1; with
// test on and no revision it ends in a bare @.
TEST(ORVMessage, SeenKeys)
{
    ORVMessage m;
    m.id = QStringLiteral("m1");
    EXPECT_EQ(m.seenKey(), QStringLiteral("m1"));
    m.test = false;
    m.revision = QStringLiteral("3");
    EXPECT_EQ(m.seenKey(), QStringLiteral("m1"));
    m.test = true;
    m.revision.reset();
    EXPECT_EQ(m.seenKey(), QStringLiteral("m1@"));
}

// Questions are required unless told otherwise, which the isComplete() checks below rely on.
ORVMessage::Question question(const char* id, ORVMessage::Question::Kind type, std::optional<ORVMessage::Condition> showIf = std::nullopt, bool required = true)
{
    ORVMessage::Question q;
    q.id = QString::fromLatin1(id);
    q.type = type;
    q.required = required;
    q.showIf = showIf;
    return q;
}

ORVMessage::Condition condition(const char* json) { return ORVMessage::Condition::fromJSON(parseJson(json)); }

// The condition and the answer are JSON text. An answer of nullptr means no answer at all, while
// "null" is an answer whose value is null. The name becomes part of the test name, so it must be
// unique and alphanumeric.
struct ConditionCase {
    const char* name;
    ORVMessage::Question::Kind type;
    const char* condition;
    const char* answer; // nullptr: no answer
    bool satisfied;
};

class ORVMessageCondition : public ::testing::TestWithParam<ConditionCase> { };

TEST_P(ORVMessageCondition, IsSatisfied)
{
    const ConditionCase& c = GetParam();
    std::optional<ORVJSONValue> answer;
    if (c.answer)
        answer = value(c.answer);
    EXPECT_EQ(isSatisfied(condition(c.condition), answer, question("q", c.type)), c.satisfied);
}

using K = ORVMessage::Question::Kind;
// The question type picks the comparison. Numbers are equal within a small tolerance: 3 and
// 3.0000000001 satisfy eq and fail neq. A missing, null or empty answer satisfies nothing, not
// even neq, yet a choice answered with the number 5 does satisfy neq "a". Text knows no "in", so
// even a matching word fails there.
INSTANTIATE_TEST_SUITE_P(Cases, ORVMessageCondition,
    ::testing::Values(ConditionCase { "noAnswer", K::nps, R"({"question":"q","op":"neq","value":1})", nullptr, false },
        ConditionCase { "nullAnswer", K::choice, R"({"question":"q","op":"neq","value":"a"})", "null", false },
        ConditionCase { "emptyArray", K::choice, R"({"question":"q","op":"neq","value":"a"})", "[]", false },
        ConditionCase { "eqWithinTolerance", K::scale, R"({"question":"q","op":"eq","value":3.0000000001})", "3", true },
        ConditionCase { "neqWithinTolerance", K::scale, R"({"question":"q","op":"neq","value":3.0000000001})", "3", false },
        ConditionCase { "lteWithinTolerance", K::slider, R"({"question":"q","op":"lte","value":3})", "3.0000000005", true },
        ConditionCase { "gte", K::rating, R"({"question":"q","op":"gte","value":4})", "3", false },
        ConditionCase { "numericIn", K::nps, R"({"question":"q","op":"in","value":[1,"9",9]})", "9", true },
        ConditionCase { "numericNeedsNumber", K::nps, R"({"question":"q","op":"eq","value":9})", "\"9\"", false },
        ConditionCase { "numericWrongOperand", K::nps, R"({"question":"q","op":"lte","value":"9"})", "1", false },
        ConditionCase { "choiceInIntersect", K::choice, R"({"question":"q","op":"in","value":["b","c"]})", R"(["a","b"])", true },
        ConditionCase { "choiceInString", K::choice, R"({"question":"q","op":"in","value":"b"})", R"(["a","b"])", false },
        ConditionCase { "choiceEqString", K::choice, R"({"question":"q","op":"eq","value":"a"})", "\"a\"", true },
        ConditionCase { "choiceNeqNonString", K::choice, R"({"question":"q","op":"neq","value":"a"})", "5", true },
        ConditionCase { "choiceLte", K::choice, R"({"question":"q","op":"lte","value":"a"})", "\"a\"", false },
        ConditionCase { "textTrimmedCaseless", K::text, R"({"question":"q","op":"eq","value":"yes"})", "\"  Yes\\n\"", true },
        ConditionCase { "textNeq", K::text, R"({"question":"q","op":"neq","value":"yes"})", "\"no\"", true },
        ConditionCase { "textIn", K::text, R"({"question":"q","op":"in","value":["yes"]})", "\"yes\"", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVMessageSurvey, VisibilityCascadesAndOnlyLooksBack)
{
    ORVMessage::Survey s;
    s.questions = { question("q1", K::nps), question("q2", K::text, condition(R"({"question":"q1","op":"lte","value":6})")),
        question("q3", K::text, condition(R"({"question":"q2","op":"eq","value":"x"})")),
        question("q4", K::text, condition(R"({"question":"q5","op":"eq","value":"x"})")), question("q5", K::text),
        question("q6", K::text, condition(R"({"question":"q1","op":"EQ","value":1})")) };
    // The answer to q2 would satisfy q3 by itself. But q1 is 9, so q2 (at most 6) is hidden, and a
    // hidden question's answer must not count for those after it.
    ORVSurveyAnswers answers { { QStringLiteral("q1"), ORVJSONValue::number(9) }, { QStringLiteral("q2"), ORVJSONValue::string(QStringLiteral("x")) } };
    const auto visible = s.visibility(answers);
    EXPECT_TRUE(visible.value(QStringLiteral("q1")));
    EXPECT_FALSE(visible.value(QStringLiteral("q2")));
    EXPECT_FALSE(visible.value(QStringLiteral("q3"))); // its question is hidden
    EXPECT_FALSE(visible.value(QStringLiteral("q4"))); // refers to a later question
    EXPECT_TRUE(visible.value(QStringLiteral("q6")));  // unknown operator
    EXPECT_EQ(s.relevantAnswers(answers).keys(), QStringList { QStringLiteral("q1") });
    EXPECT_FALSE(s.isComplete(answers)); // q5 is required and visible
    // An entry holding null is enough for a required question to count as answered here, whereas a
    // condition treats null as no answer.
    answers.insert(QStringLiteral("q5"), ORVJSONValue::null());
    answers.insert(QStringLiteral("q6"), ORVJSONValue::null());
    EXPECT_TRUE(s.isComplete(answers)); // hidden required q2, q3, q4 do not count
    // The visible ones are q1, q5 and q6.
    EXPECT_EQ(s.visibleQuestions(answers).size(), 3);
}

} // namespace
