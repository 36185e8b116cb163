/*
 * Checks how an event schema is read from JSON, how it judges events, metrics, dimensions, lists
 * and spans, and how load() chooses between bundle files and a cached copy. The decision tests
 * share one strict schema from hostSchema() and set it against lenient ones, which let undeclared
 * names through when they are well formed. Names reserved for the kit follow the kit's own table
 * in both modes. The loading tests use real files in a temporary directory and compare inode
 * numbers to see whether the cached copy was written again.
 */
#include "ORVCoreKit/Telemetry/ORVEventSchema.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orv;
using stridelog::test::TempDir;
using Props = QMap<QString, QString>;
using Rule = ORVEventSchema::Rule;

namespace {

// Gives 0 when the file cannot be examined. The word struct is needed because a function named
// stat hides the type.
ino_t inode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Passes on the exception of fromData when the text is not a usable schema.
ORVEventSchema parse(const char* text) { return ORVEventSchema::fromData(QByteArray(text)); }

// Parsed at the first call and shared by reference afterwards, so tests may only read it. It
// includes irregular entries on purpose: an event given as true, a span with the value 0, a metric
// and a list without limits, and a kit event declared again without its properties.
const ORVEventSchema& hostSchema()
{
    static const ORVEventSchema schema = parse(R"({"schema":1,"strict":true,
        "events":{"export":{"props":{"format":{"values":["csv","json"]},"note":{"max_length":300}}},
                  "bare":true,
                  "orv_message_shown":{"props":{}}},
        "metrics":{"exports":{"max":10},"loose":{}},
        "dimensions":{"theme":{"pattern":"^(light|dark)$"}},
        "lists":{"devices":{"max_items":2,"fields":{"kind":{"values":["mouse","pad"]},"name":{"max_length":5}}},"plain":{}},
        "performance":{"launch":0}})");
    return schema;
}

TEST(ORVEventSchema, ReadsEveryPartWithItsDefaults)
{
    const ORVEventSchema& s = hostSchema();
    EXPECT_TRUE(s.strict());
    EXPECT_EQ(s.events().value(QStringLiteral("bare")).size(), 0);
    EXPECT_EQ(s.metrics().value(QStringLiteral("exports")), 10);
    // A metric without a max gets one million, and a list without max_items, checked next, gets
    // 64.
    EXPECT_EQ(s.metrics().value(QStringLiteral("loose")), 1'000'000);
    EXPECT_EQ(s.lists().value(QStringLiteral("plain")).maxItems, 64);
    EXPECT_TRUE(s.lists().value(QStringLiteral("plain")).fields.isEmpty());
    // Only the keys of the performance object count. The 0 beside launch does not switch the span
    // off.
    EXPECT_EQ(s.performance(), QSet<QString> { QStringLiteral("launch") });

    // A plain number in place of a metric's object is not taken as its max; the default applies.
    EXPECT_EQ(parse(R"({"schema":1,"metrics":{"n":5}})").metrics().value(QStringLiteral("n")), 1'000'000);
    // A performance part of the wrong kind is read as having no spans and does not make the file
    // fail.
    EXPECT_TRUE(parse(R"({"schema":1,"performance":["launch"]})").performance().isEmpty());
}

TEST(ORVEventSchema, RuleObjectsPickTheFirstReadableCase)
{
    // Wraps the text as the rule of a dimension d and reads it back, so text must be one JSON
    // value. The joined string lives until the whole expression ends, long enough for parse.
    auto rule = [](const char* text) { return parse((std::string(R"({"schema":1,"dimensions":{"d":)") + text + "}}").c_str()).dimensions().value(QStringLiteral("d")); };
    // With both keys present, the pattern wins and the length is ignored.
    EXPECT_EQ(rule(R"({"pattern":"^a$","max_length":3})"), Rule::pattern(QStringLiteral("^a$")));
    // A single entry that is not text spoils the whole values list; the remaining "a" is not kept.
    // With nothing else to read, the default rule applies, while in the next line max_length takes
    // over.
    EXPECT_EQ(rule(R"({"values":["a",1]})"), Rule::defaultRule());
    EXPECT_EQ(rule(R"({"values":["a",1],"max_length":4})"), Rule::maxLength(4));
    // An empty list is readable and therefore stands. It accepts no value, as the last check
    // shows, unlike the default rule.
    EXPECT_EQ(rule(R"({"values":[]})"), Rule::values({}));
    EXPECT_EQ(rule("null"), Rule::defaultRule());
    EXPECT_EQ(rule("\"x\""), Rule::defaultRule());
    EXPECT_FALSE(Rule::values({}).accepts(QStringLiteral("a")));
}

TEST(ORVEventSchema, RefusesFilesThatAreNotVersionOne)
{
    // The version has to be the number 1. Another number, a missing key, the text "1", a document
    // that is no object and broken JSON each throw, and the test does not fix the exception's
    // type.
    for (const char* text : { R"({"schema":2})", R"({"strict":true})", "[1]", "not json", R"({"schema":"1"})" })
        EXPECT_ANY_THROW(parse(text)) << text;
}

struct SchemaRuleCase {
    const char* name;
    Rule rule;
    QString value;
    bool accepted;
};

class ORVEventSchemaRule : public ::testing::TestWithParam<SchemaRuleCase> { };

TEST_P(ORVEventSchemaRule, Accepts)
{
    EXPECT_EQ(GetParam().rule.accepts(GetParam().value), GetParam().accepted);
}

// Some limits hold before the rule is asked: an empty value is refused even if listed. Line breaks
// are refused, the Unicode separator included. A pattern only has to be found somewhere, so b
// accepts abc, but it gets no text above 200 characters. A pattern that does not compile accepts
// nothing, not even its own text. The default rule takes up to 64 characters and no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ORVEventSchemaRule,
    ::testing::Values(SchemaRuleCase { "emptyRefusedEvenWhenListed", Rule::values({ QString() }), QString(), false },
        SchemaRuleCase { "listedValue", Rule::values({ QStringLiteral("a") }), QStringLiteral("a"), true },
        SchemaRuleCase { "valuesAreCaseSensitive", Rule::values({ QStringLiteral("a") }), QStringLiteral("A"), false },
        SchemaRuleCase { "crlfRefused", Rule::maxLength(50), QStringLiteral("a\r\nb"), false },
        SchemaRuleCase { "lineSeparatorRefused", Rule::maxLength(50), QStringLiteral("a\u2028b"), false },
        SchemaRuleCase { "pattern201Refused", Rule::pattern(QStringLiteral("^a+$")), QString(201, QLatin1Char('a')), false },
        SchemaRuleCase { "pattern200Accepted", Rule::pattern(QStringLiteral("^a+$")), QString(200, QLatin1Char('a')), true },
        SchemaRuleCase { "patternIsASearch", Rule::pattern(QStringLiteral("b")), QStringLiteral("abc"), true },
        SchemaRuleCase { "brokenPatternMatchesNothing", Rule::pattern(QStringLiteral("(")), QStringLiteral("("), false },
        SchemaRuleCase { "maxLength300", Rule::maxLength(300), QString(300, QLatin1Char('x')), true },
        SchemaRuleCase { "maxLength301", Rule::maxLength(300), QString(301, QLatin1Char('x')), false },
        // Two flags are two characters even though they are eight UTF-16 units.
        SchemaRuleCase { "maxLengthCountsCharacters", Rule::maxLength(2), QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"), true },
        SchemaRuleCase { "defaultRule64", Rule::defaultRule(), QString(64, QLatin1Char('a')), true },
        SchemaRuleCase { "defaultRule65", Rule::defaultRule(), QString(65, QLatin1Char('a')), false },
        SchemaRuleCase { "defaultRuleSpace", Rule::defaultRule(), QStringLiteral("a b"), false }),
    [](const auto& info) { return std::string(info.param.name); });

// One event with its properties and the verdict expected; strict chooses which of two schemas
// judges it.
struct EventCase {
    const char* name;
    bool strict;
    QString event;
    Props props;
    bool accepted;
};

// One property more than an undeclared event may carry. The case with eight removes p8 from it.
Props nineProps()
{
    Props p;
    for (int i = 0; i < 9; ++i)
        p.insert(QStringLiteral("p%1").arg(i), QStringLiteral("v"));
    return p;
}

class ORVEventSchemaValidate : public ::testing::TestWithParam<EventCase> { };

TEST_P(ORVEventSchemaValidate, DecidesLikeTheTable)
{
    const EventCase& c = GetParam();
    // Declares export alone, so each other name in a lenient case is tested as undeclared.
    const ORVEventSchema lenient = parse(R"({"schema":1,"events":{"export":{"props":{"format":{"values":["csv"]}}}}})");
    // Both choices are existing constant objects of the same type, so the reference binds to one
    // of them without a copy.
    const ORVEventSchema& schema = c.strict ? hostSchema() : lenient;
    const auto result = schema.validate(c.event, c.props);
    EXPECT_EQ(result.has_value(), c.accepted);
    if (result) {
        // An accepted event gives back its properties unchanged; nothing is trimmed or dropped to
        // make it fit.
        EXPECT_EQ(*result, c.props);
    }
}

const QString kAction = QStringLiteral("action");
const QString kMessage = QStringLiteral("message");

// A name starts with a lower-case letter and has at most 48 characters. The kit's events pass
// under both schemas, but only with exactly their own properties, and any other name starting with
// orv_ is refused even leniently. An undeclared lenient event may have up to eight properties,
// with names and values checked. Being lenient does not loosen a declared event: export without
// its format is refused.
INSTANTIATE_TEST_SUITE_P(Cases, ORVEventSchemaValidate,
    ::testing::Values(EventCase { "oneLetterName", false, QStringLiteral("a"), {}, true },
        EventCase { "name48", false, QString(48, QLatin1Char('a')), {}, true },
        EventCase { "name49", false, QString(49, QLatin1Char('a')), {}, false },
        EventCase { "capital", false, QStringLiteral("Export_x"), {}, false },
        EventCase { "hyphen", false, QStringLiteral("ex-port"), {}, false },
        EventCase { "leadingDigit", false, QStringLiteral("1export"), {}, false },
        EventCase { "leadingUnderscore", false, QStringLiteral("_export"), {}, false },
        EventCase { "kitEventAccepted", true, QStringLiteral("orv_message_action"), { { kMessage, QStringLiteral("m1") }, { kAction, QStringLiteral("primary") } }, true },
        EventCase { "kitEventLenientAccepted", false, QStringLiteral("orv_message_action"), { { kMessage, QStringLiteral("m1") }, { kAction, QStringLiteral("dismiss") } }, true },
        EventCase { "kitEventBadAction", true, QStringLiteral("orv_message_action"), { { kMessage, QStringLiteral("m1") }, { kAction, QStringLiteral("other") } }, false },
        EventCase { "kitEventMissing", false, QStringLiteral("orv_message_action"), { { kAction, QStringLiteral("primary") } }, false },
        EventCase { "kitEventExtra", false, QStringLiteral("orv_message_action"), { { kMessage, QStringLiteral("m1") }, { kAction, QStringLiteral("link") }, { QStringLiteral("x"), QStringLiteral("y") } }, false },
        // The host declares orv_message_shown without properties; the kit's table wins.
        EventCase { "hostCannotRedeclareKitEvent", true, QStringLiteral("orv_message_shown"), {}, false },
        EventCase { "feedbackCategory32", true, QStringLiteral("orv_feedback_sent"), { { QStringLiteral("category"), QString(32, QLatin1Char('b')) } }, true },
        EventCase { "feedbackCategory33", true, QStringLiteral("orv_feedback_sent"), { { QStringLiteral("category"), QString(33, QLatin1Char('b')) } }, false },
        EventCase { "feedbackCategoryCapital", true, QStringLiteral("orv_feedback_sent"), { { QStringLiteral("category"), QStringLiteral("Bug") } }, false },
        EventCase { "undeclaredOrvRefused", false, QStringLiteral("orv_custom"), {}, false },
        EventCase { "undeclaredStrictRefused", true, QStringLiteral("other"), {}, false },
        EventCase { "undeclaredEight", false, QStringLiteral("other"), [] { Props p = nineProps(); p.remove(QStringLiteral("p8")); return p; }(), true },
        EventCase { "undeclaredNine", false, QStringLiteral("other"), nineProps(), false },
        EventCase { "undeclaredLongValue", false, QStringLiteral("other"), { { QStringLiteral("p"), QString(65, QLatin1Char('v')) } }, false },
        EventCase { "undeclaredSpace", false, QStringLiteral("other"), { { QStringLiteral("p"), QStringLiteral("a b") } }, false },
        EventCase { "undeclaredBadPropertyName", false, QStringLiteral("other"), { { QStringLiteral("P"), QStringLiteral("v") } }, false },
        EventCase { "declaredWithRule", false, QStringLiteral("export"), { { QStringLiteral("format"), QStringLiteral("csv") } }, true },
        EventCase { "declaredMissingProperty", false, QStringLiteral("export"), {}, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVEventSchema, MetricsDimensionsAndSpans)
{
    const ORVEventSchema& strict = hostSchema();
    // A default schema declares nothing and is not strict, so it shows which checks remain for
    // undeclared names.
    const ORVEventSchema lenient;
    EXPECT_TRUE(strict.acceptsMetric(QStringLiteral("exports"), 10));
    // The max of 10 is itself allowed, 11 is not. Negative values are refused in both modes.
    EXPECT_FALSE(strict.acceptsMetric(QStringLiteral("exports"), 11));
    EXPECT_FALSE(strict.acceptsMetric(QStringLiteral("exports"), -1));
    EXPECT_FALSE(lenient.acceptsMetric(QStringLiteral("other"), -1));
    EXPECT_FALSE(strict.acceptsMetric(QStringLiteral("other"), 1));
    EXPECT_TRUE(lenient.acceptsMetric(QStringLiteral("other"), 1));

    EXPECT_TRUE(strict.acceptsDimension(QStringLiteral("theme"), QStringLiteral("dark")));
    EXPECT_FALSE(strict.acceptsDimension(QStringLiteral("theme"), QStringLiteral("blue")));
    EXPECT_FALSE(strict.acceptsDimension(QStringLiteral("other"), QStringLiteral("x")));
    EXPECT_TRUE(lenient.acceptsDimension(QStringLiteral("other"), QStringLiteral("x")));
    // An undeclared dimension still falls under the default rule, which refuses the space.
    EXPECT_FALSE(lenient.acceptsDimension(QStringLiteral("other"), QStringLiteral("x y")));

    EXPECT_TRUE(strict.acceptsSpan(QStringLiteral("launch")));
    EXPECT_FALSE(strict.acceptsSpan(QStringLiteral("open_window")));
    EXPECT_TRUE(lenient.acceptsSpan(QStringLiteral("open_window")));
    // Even a lenient schema checks the form of a span's name, so the capital is refused.
    EXPECT_FALSE(lenient.acceptsSpan(QStringLiteral("Launch")));
}

TEST(ORVEventSchema, ListRefusalsNameTheFirstFault)
{
    const ORVEventSchema& s = hostSchema();
    // Fits both field rules, so that each fault below comes only from the change made to it.
    const Props good { { QStringLiteral("kind"), QStringLiteral("pad") }, { QStringLiteral("name"), QStringLiteral("abc") } };
    EXPECT_EQ(s.checkList(QStringLiteral("devices"), { good, good }), std::nullopt);
    // No result means no fault. A declared list may be empty, while an undeclared one, checked
    // next, is refused even when empty.
    EXPECT_EQ(s.checkList(QStringLiteral("devices"), {}), std::nullopt);
    EXPECT_EQ(s.checkList(QStringLiteral("gone"), {}), QStringLiteral("list gone is not in the schema"));
    EXPECT_EQ(s.checkList(QStringLiteral("devices"), { good, good, good }), QStringLiteral("list devices has 3 items, at most 2"));
    Props extra = good;
    // zeta is inserted first, yet the message names alpha, because QMap is walked in key order.
    // The text is therefore the same whatever order the caller used.
    extra.insert(QStringLiteral("zeta"), QStringLiteral("1"));
    extra.insert(QStringLiteral("alpha"), QStringLiteral("1"));
    EXPECT_EQ(s.checkList(QStringLiteral("devices"), { extra }), QStringLiteral("list devices: field alpha is not in the schema"));
    // A missing field is judged as an empty value, which no rule accepts; hence the empty quotes
    // in the message.
    EXPECT_EQ(s.checkList(QStringLiteral("devices"), { { { QStringLiteral("name"), QStringLiteral("abc") } } }),
        QStringLiteral("list devices: kind \u201C\u201D is not accepted"));
    // The items are empty, so only their number can be at fault: 65 against the default of 64.
    std::vector<Props> many(65, Props {});
    EXPECT_EQ(s.checkList(QStringLiteral("plain"), QList<Props>(many.begin(), many.end())), QStringLiteral("list plain has 65 items, at most 64"));
}

// Neither bundle folder exists until put() makes it, and the folders above the cached copy do not
// exist either, so load() has to create them.
class ORVEventSchemaLoad : public ::testing::Test {
protected:
    TempDir temp;
    QString bundleA = temp.file(QStringLiteral("a"));
    QString bundleB = temp.file(QStringLiteral("b"));
    QString cached = temp.file(QStringLiteral("root/Telemetry/schema.json"));

    // The ASSERT leaves only this helper when the file cannot be opened. The bytes reach the disk
    // when f is destroyed at the end.
    void put(const QString& folder, const QByteArray& bytes)
    {
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/orv-schema.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray cachedBytes()
    {
        QFile f(cached);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Looks in bundleA before bundleB. The resource is named without its extension, and no value
    // stands for an application that names none.
    ORVEventSchema load(std::optional<QString> resource = QStringLiteral("orv-schema"))
    {
        return ORVEventSchema::load(resource, { bundleA, bundleB }, cached);
    }
};

TEST_F(ORVEventSchemaLoad, ABundleFileBecomesTheCachedCopy)
{
    const QByteArray strict = R"({"schema":1,"strict":true})";
    // Only the second bundle has the file, so a bundle without one must not end the search.
    put(bundleB, strict);
    EXPECT_TRUE(load().strict());
    EXPECT_EQ(cachedBytes(), strict);
    // An identical copy is not written again (an atomic write would replace the inode).
    const ino_t before = inode(cached);
    EXPECT_TRUE(load().strict());
    EXPECT_EQ(inode(cached), before);
    // Changed content must replace both the result and the cached copy, so an update can also turn
    // strict off.
    put(bundleB, R"({"schema":1})");
    EXPECT_FALSE(load().strict());
    EXPECT_EQ(cachedBytes(), QByteArray(R"({"schema":1})"));
}

TEST_F(ORVEventSchemaLoad, ABrokenBundleFileFallsBackToTheCachedCopy)
{
    put(bundleB, R"({"schema":1,"strict":true})");
    // This load is what fills the cached copy that the fallback below depends on.
    ASSERT_TRUE(load().strict());
    put(bundleA, R"({"schema":2})"); // the first bundle's file is broken: the search stops there
    EXPECT_TRUE(load().strict());
    // The broken file must not reach the cache, or the next start would have nothing left to fall
    // back on.
    EXPECT_EQ(cachedBytes(), QByteArray(R"({"schema":1,"strict":true})"));
}

TEST_F(ORVEventSchemaLoad, NothingUsableGivesTheEmptySchema)
{
    // With no bundle file and no cached copy, the result is the empty schema and not an exception.
    EXPECT_EQ(load(), ORVEventSchema::empty());
    put(bundleA, R"({"schema":1,"strict":true})");
    // Without a resource name the valid file in bundleA is not used, and nothing is written to the
    // cache.
    EXPECT_EQ(load(std::nullopt), ORVEventSchema::empty());
    EXPECT_TRUE(cachedBytes().isEmpty());
    // This form takes a single folder and no cached path, so a missing file leads straight to the
    // empty schema.
    EXPECT_EQ(ORVEventSchema::load(QStringLiteral("missing"), bundleA), ORVEventSchema::empty());
    EXPECT_TRUE(ORVEventSchema::load(QStringLiteral("orv-schema"), bundleA).strict());
}

} // namespace
