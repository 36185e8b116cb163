/*
 * Checks the rules for player names and the generator that proposes them.
 * PlayerNameRules::validate() takes raw input and gives either a cleaned name or a refusal with a
 * reason, and the parameterized suites feed it names grouped by shape, reserved words and mixed
 * scripts. PlayerNameGenerator builds an adjective and an animal into a name, passes it through
 * the same rules and tries again when it is refused. Its tests supply their own index pickers, so
 * the outcome and the number of picks can be predicted.
 */
#include "Leaderboard/Models/NameRulesAnswer.h"
#include "Leaderboard/Models/PlayerNames.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;
using Reason = NameRefusal::Reason;

namespace {

// Builds a string from code points so the test source stays plain ASCII.
QString u(std::initializer_list<char32_t> scalars)
{
    // A code point above U+FFFF, such as 0x1F9A6 in the Emoji case, becomes a surrogate pair, so
    // the result may have more UTF-16 units than scalars were given.
    const std::u32string text(scalars);
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// Turns an accepted check into nullopt, so one comparison with NameCase::refusal covers both
// acceptance and the exact reason for a refusal.
std::optional<Reason> refusalOf(const PlayerNameCheck& check)
{
    return check.refusal ? std::optional<Reason>(check.refusal->reason()) : std::nullopt;
}

} // namespace

struct NameCase {
    const char* name;
    QString input;
    std::optional<Reason> refusal; // none: accepted
    std::optional<QString> cleaned = std::nullopt; // expected cleaned name when accepted (defaults to input)
};

class PlayerNameValidation : public ::testing::TestWithParam<NameCase> { };

TEST_P(PlayerNameValidation, FollowsTheStandardRules)
{
    const NameCase& c = GetParam();
    const PlayerNameCheck check = PlayerNameRules::standard().validate(c.input);
    EXPECT_EQ(refusalOf(check), c.refusal) << c.input.toStdString();
    if (!c.refusal) {
        // QString compares code unit by code unit, so a case without its own cleaned text demands
        // that the input comes back unchanged, including its composed or decomposed form.
        EXPECT_EQ(check.cleanedName, c.cleaned.value_or(c.input));
    } else {
        EXPECT_FALSE(check.cleanedName.has_value());
        // Refusals made by these local rules carry no retry time, because waiting would not make
        // the same name acceptable.
        EXPECT_FALSE(check.refusal->retryAt().has_value());
    }
}

// Twenty letters e, each followed by a combining acute accent: 40 code units that a reader sees as
// 20 characters. Counting units or code points would break the limit of 20.
const QString twentyAccented = [] {
    QString text;
    for (int i = 0; i < 20; ++i)
        text += u({ U'e', 0x0301 });
    return text;
}();

// Cleaning comes first: white space collapses to single spaces, and invisible characters such as
// the zero width joiner and the soft hyphen are dropped. The result then needs 3 to 20 visible
// characters, so Elk passes and Ox does not. Hyphens are allowed inside but not at the ends.
// Decimal digits of other scripts are accepted, while a superscript two is not. The text http is
// refused wherever it occurs, also inside a word.
INSTANTIATE_TEST_SUITE_P(
    Shape, PlayerNameValidation,
    ::testing::Values(
        NameCase { "CollapsesWhiteSpace", QStringLiteral("  teal   otter "), std::nullopt, QStringLiteral("teal otter") },
        NameCase { "TabsAndLineBreaks", QStringLiteral("Teal\t\nOtter"), std::nullopt, QStringLiteral("Teal Otter") },
        NameCase { "OnlySpaces", QStringLiteral("    "), Reason::format },
        NameCase { "ThreeLetters", QStringLiteral("Elk"), std::nullopt },
        NameCase { "TwoLetters", QStringLiteral("Ox"), Reason::format },
        NameCase { "TwentyLetters", QStringLiteral("Abcdefghijklmnopqrst"), std::nullopt },
        NameCase { "TwentyOneLetters", QStringLiteral("Abcdefghijklmnopqrstu"), Reason::format },
        NameCase { "CombiningMarksCountOnce", twentyAccented, std::nullopt },
        NameCase { "LeadingHyphen", QStringLiteral("-Otter"), Reason::format },
        NameCase { "TrailingHyphen", QStringLiteral("Otter-"), Reason::format },
        NameCase { "InnerHyphen", QStringLiteral("Teal-Otter"), std::nullopt },
        NameCase { "DoubleHyphen", QStringLiteral("Teal--Otter"), std::nullopt },
        NameCase { "Underscore", QStringLiteral("Teal_Otter"), Reason::format },
        NameCase { "Period", QStringLiteral("Teal.Otter"), Reason::format },
        NameCase { "Exclamation", QStringLiteral("Otter!"), Reason::format },
        NameCase { "Apostrophe", QStringLiteral("O'Otter"), Reason::format },
        NameCase { "Emoji", u({ U'O', U't', U't', U'e', U'r', 0x1F9A6 }), Reason::format },
        NameCase { "ZeroWidthJoinerDropped", u({ U'T', U'e', 0x200D, U'a', U'l' }), std::nullopt, QStringLiteral("Teal") },
        NameCase { "SoftHyphenDropped", u({ U'O', U't', 0x00AD, U't', U'e', U'r' }), std::nullopt, QStringLiteral("Otter") },
        NameCase { "DigitsAllowed", QStringLiteral("Otter 42"), std::nullopt },
        NameCase { "ArabicIndicDigits", u({ U'O', U't', U't', U'e', U'r', 0x0664, 0x0662 }), std::nullopt },
        NameCase { "SuperscriptDigitRefused", u({ U'O', U't', U't', U'e', U'r', 0x00B2 }), Reason::format },
        NameCase { "EnclosingMarkRefused", u({ U'O', U't', U't', U'e', U'r', 0x20DD }), Reason::format },
        NameCase { "DevanagariConjuncts", u({ 0x0915, 0x094D, 0x0937, 0x0924, 0x094D, 0x0930, 0x093F, 0x092F }), std::nullopt },
        NameCase { "LinkLike", QStringLiteral("Http Fan"), Reason::format },
        NameCase { "LinkLikeInside", QStringLiteral("myhttpsite"), Reason::format },
        NameCase { "GreekTauHttp", u({ U'H', 0x03C4, 0x03C4, U'p', U' ', U'F', U'a', U'n' }), Reason::format }),
    [](const auto& info) { return std::string(info.param.name); });

// There are three strengths of match. A reserved word counts as a whole word, so Admin Fox is
// refused and Adminfox passes. A phrase such as App Store has to be the whole name, with a hyphen
// equal to a space. Texts on the inside list are refused anywhere. Look-alikes are folded first: 1
// has to work as i in adm1n and as l in App1e. The CyrillicA case mixes scripts too, yet is
// reported as reserved, so that reason takes precedence.
INSTANTIATE_TEST_SUITE_P(
    Reserved, PlayerNameValidation,
    ::testing::Values(
        NameCase { "Admin", QStringLiteral("admin"), Reason::reserved },
        NameCase { "AdminCapitals", QStringLiteral("ADMIN"), Reason::reserved },
        NameCase { "AdminWord", QStringLiteral("Admin Fox"), Reason::reserved },
        NameCase { "DigitLookAlike", QStringLiteral("4dmin"), Reason::reserved },
        NameCase { "OneAsI", QStringLiteral("adm1n"), Reason::reserved },
        NameCase { "OneAsIInPhrase", QStringLiteral("Offic1al Fox"), Reason::reserved },
        NameCase { "OneAsLInWord", QStringLiteral("App1e"), Reason::reserved },
        NameCase { "ShortReservedWord", QStringLiteral("ORV Fan"), Reason::reserved },
        NameCase { "AdminInsideAWord", QStringLiteral("Adminfox"), std::nullopt },
        NameCase { "OrvInsideAWord", QStringLiteral("Orvfan"), std::nullopt },
        NameCase { "PhraseIsWholeName", QStringLiteral("App Store"), Reason::reserved },
        NameCase { "PhraseHyphenated", QStringLiteral("app-store"), Reason::reserved },
        NameCase { "PhraseWithMore", QStringLiteral("App Store Fan"), std::nullopt },
        NameCase { "ReservedPhrase", QStringLiteral("Orvo Works"), Reason::reserved },
        NameCase { "InsideListPhrase", QStringLiteral("Orvo Works Fan"), Reason::reserved },
        NameCase { "InsideListSolid", QStringLiteral("OrvoWorks Fan"), Reason::reserved },
        NameCase { "InsideListInWord", QStringLiteral("xStridelogx"), Reason::reserved },
        NameCase { "CyrillicA", u({ 0x0430, U'd', U'm', U'i', U'n' }), Reason::reserved },
        NameCase { "Fullwidth", u({ 0xFF41, 0xFF44, 0xFF4D, 0xFF49, 0xFF4E }), Reason::reserved }),
    [](const auto& info) { return std::string(info.param.name); });

// Latin may not share a word with Cyrillic or Greek letters, since these can look the same.
// Separate words may use different scripts, and so may a word that mixes Greek with Cyrillic or
// Latin with Han.
INSTANTIATE_TEST_SUITE_P(
    Scripts, PlayerNameValidation,
    ::testing::Values(
        NameCase { "LatinWithCyrillicE", u({ U'T', 0x0435, U'a', U'l' }), Reason::format },
        NameCase { "LatinWithGreekInHyphenatedWord", u({ U'T', U'e', U'a', U'l', U'-', U'O', 0x03C4, U't' }),
                   Reason::format },
        NameCase { "WhollyCyrillic", u({ 0x0412, 0x044B, 0x0434, 0x0440, 0x0430 }), std::nullopt },
        NameCase { "WhollyGreek", u({ 0x03BB, 0x03CD, 0x03BA, 0x03BF, 0x03C2 }), std::nullopt },
        NameCase { "LatinWordAndCyrillicWord", u({ U'T', U'e', U'a', U'l', U' ', 0x0432, 0x044B, 0x0434, 0x0440, 0x0430 }),
                   std::nullopt },
        NameCase { "GreekWithCyrillic", u({ 0x03BB, 0x03CD, 0x0434, 0x0440 }), std::nullopt },
        NameCase { "LatinWithHan", u({ U'T', U'e', U'a', U'l', 0x732B }), std::nullopt },
        NameCase { "Accented", QStringLiteral("Ren\u00e9e Lynx"), std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerNameRules, ServiceRulesReplaceReservedWordsButKeepTheInsideList)
{
    // An empty list is an answer and replaces the standard reserved words, so admin becomes
    // acceptable. A nullopt list, as in the partial answer below, keeps them.
    const PlayerNameRules rules = PlayerNameRules::fromAnswer(NameRulesAnswer { 4, 12, 3, QStringList() });
    EXPECT_EQ(rules.minLength, 4);
    EXPECT_EQ(rules.maxLength, 12);
    EXPECT_TRUE(rules.reserved.isEmpty());
    EXPECT_EQ(rules.reservedInside, PlayerNameRules::standard().reservedInside);
    EXPECT_TRUE(rules.validate(QStringLiteral("admin")).isAccepted());
    // The inside list is not part of the service's answer and still applies when the reserved
    // words are empty.
    EXPECT_EQ(refusalOf(rules.validate(QStringLiteral("MyStridelog"))), Reason::reserved);
    EXPECT_EQ(refusalOf(rules.validate(QStringLiteral("Elk"))), Reason::format) << "the service's minimum applies";

    const PlayerNameRules partial = PlayerNameRules::fromAnswer(NameRulesAnswer { std::nullopt, 30, std::nullopt, std::nullopt });
    // Fields are merged one at a time: only the maximum was given, so the minimum stays at the
    // standard 3.
    EXPECT_EQ(partial.minLength, 3);
    EXPECT_EQ(partial.maxLength, 30);
    EXPECT_EQ(partial.reserved, PlayerNameRules::standard().reserved);
    EXPECT_EQ(PlayerNameRules::fromAnswer(std::nullopt), PlayerNameRules::standard());
    EXPECT_EQ(PlayerNameRules::standard().reserved.size(), 13);
}

// With a minimum of the largest int64 and a maximum of the smallest, no length can satisfy both.
// The name has to be refused in the ordinary way, without overflow in the length check.
TEST(PlayerNameRules, AbsurdServiceLimitsRefuseWithoutFailing)
{
    const PlayerNameRules upsideDown = PlayerNameRules::fromAnswer(
        NameRulesAnswer { std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), std::nullopt, std::nullopt });
    EXPECT_EQ(refusalOf(upsideDown.validate(QStringLiteral("Teal Otter"))), Reason::format);
}

TEST(PlayerNameGenerator, EveryStandardCombinationIsAValidName)
{
    const PlayerNameGenerator& generator = PlayerNameGenerator::standard();
    ASSERT_EQ(generator.adjectives().size(), 120);
    ASSERT_EQ(generator.animals().size(), 120);
    EXPECT_EQ(generator.adjectives().front(), QStringLiteral("Agile"));
    EXPECT_EQ(generator.animals().back(), QStringLiteral("Zebra"));
    // Tries all 120 times 120, that is 14,400, pairs, so a new word that is too long or forms a
    // reserved name with any partner is caught. The assertions stop at the first bad pair, which
    // keeps the output short.
    for (const QString& adjective : generator.adjectives()) {
        for (const QString& animal : generator.animals()) {
            const QString name = adjective + QLatin1Char(' ') + animal;
            ASSERT_GE(name.size(), 8) << name.toStdString();
            ASSERT_LE(name.size(), 19) << name.toStdString();
            const PlayerNameCheck check = PlayerNameRules::standard().validate(name);
            ASSERT_TRUE(check.isAccepted()) << name.toStdString();
            // A generated name must already be in its cleaned form, or the player would be given
            // something other than what was proposed.
            ASSERT_EQ(*check.cleanedName, name);
        }
    }
}

TEST(PlayerNameGenerator, PickerDecidesAndIsClamped)
{
    const PlayerNameGenerator generator({ QStringLiteral("Teal"), QStringLiteral("Brave") },
                                        { QStringLiteral("Otter"), QStringLiteral("Lynx") });
    // The inner lambda copies index because it is called after the outer one has returned.
    auto fixed = [](int64_t index) { return [index](int64_t) { return index; }; };
    // An index outside the list is clamped to its nearest end: -5 becomes 0 and picks Teal Otter,
    // 1000 becomes 1 and picks Brave Lynx.
    EXPECT_EQ(generator.makeName(PlayerNameRules::standard(), std::nullopt, 1, fixed(-5)), QStringLiteral("Teal Otter"));
    EXPECT_EQ(generator.makeName(PlayerNameRules::standard(), std::nullopt, 1, fixed(1000)), QStringLiteral("Brave Lynx"));

    QList<int64_t> bounds;
    generator.makeName(PlayerNameRules::standard(), std::nullopt, 3, [&bounds](int64_t bound) {
        bounds.append(bound);
        return int64_t(0);
    });
    // The picker receives the size of the list it picks from. Two calls in total also show that an
    // accepted name ends the loop, although three attempts were allowed.
    EXPECT_EQ(bounds, (QList<int64_t> { 2, 2 })) << "one adjective pick, then one animal pick";
}

TEST(PlayerNameGenerator, AvoidsTheGivenNameUnlessItIsTheOnlyOne)
{
    const PlayerNameGenerator single({ QStringLiteral("Teal") }, { QStringLiteral("Otter") });
    // When the lists can form just one name, avoiding it would leave nothing to offer, so it is
    // returned anyway.
    EXPECT_EQ(single.makeName(PlayerNameRules::standard(), QStringLiteral("Teal Otter"), 16), QStringLiteral("Teal Otter"));

    const PlayerNameGenerator two({ QStringLiteral("Teal") }, { QStringLiteral("Otter"), QStringLiteral("Lynx") });
    auto zero = [](int64_t) { return int64_t(0); };
    // Another name exists here, but this picker lands on Teal Otter in all 16 attempts, so the
    // generator gives up with nullopt instead of returning the avoided name.
    EXPECT_EQ(two.makeName(PlayerNameRules::standard(), QStringLiteral("Teal Otter"), 16, zero), std::nullopt);
    int calls = 0;
    // Call 0 picks adjective 0 and call 1 picks animal 1, so the first attempt already gives Teal
    // Lynx.
    auto alternate = [&calls](int64_t) { return int64_t(calls++ % 2 == 0 ? 0 : 1); };
    EXPECT_EQ(two.makeName(PlayerNameRules::standard(), QStringLiteral("Teal Otter"), 16, alternate),
              QStringLiteral("Teal Lynx"));
}

TEST(PlayerNameGenerator, AttemptsAndEmptyLists)
{
    // Empty words are dropped on construction; otherwise a pair could become a name with a leading
    // space.
    const PlayerNameGenerator generator({ QString(), QStringLiteral("Teal") }, { QStringLiteral("Otter") });
    EXPECT_EQ(generator.adjectives(), QStringList { QStringLiteral("Teal") });

    int calls = 0;
    auto counting = [&calls](int64_t) {
        ++calls;
        return int64_t(0);
    };
    // Admin is reserved as a whole word, so both pairs are refused and every attempt is used up.
    const PlayerNameGenerator refused({ QStringLiteral("Admin") }, { QStringLiteral("Fox"), QStringLiteral("Elk") });
    EXPECT_EQ(refused.makeName(PlayerNameRules::standard(), std::nullopt, 0, counting), std::nullopt);
    EXPECT_EQ(calls, 2) << "attempts 0 still makes one attempt";
    calls = 0;
    EXPECT_EQ(refused.makeName(PlayerNameRules::standard(), std::nullopt, 5, counting), std::nullopt);
    // Five attempts at two picks each.
    EXPECT_EQ(calls, 10);

    // With one list empty there is no pair to form, so the result is nullopt whatever the number
    // of attempts.
    const PlayerNameGenerator empty({}, { QStringLiteral("Otter") });
    EXPECT_EQ(empty.makeName(PlayerNameRules::standard(), std::nullopt, 16), std::nullopt);
}

TEST(PlayerNameGenerator, SeededPickerIsDeterministic)
{
    const PlayerNameGenerator& generator = PlayerNameGenerator::standard();
    auto names = [&generator](uint64_t seed) {
        // A new picker is made for each call, so equal seeds start from the same point and the
        // eight names can be compared as a sequence.
        const IndexPicker pick = PlayerNameGenerator::seededPicker(seed);
        QStringList list;
        for (int i = 0; i < 8; ++i)
            list.append(generator.makeName(PlayerNameRules::standard(), std::nullopt, 16, pick).value_or(QString()));
        return list;
    };
    const QStringList first = names(42);
    EXPECT_EQ(first, names(42));
    EXPECT_NE(first, names(43));
    EXPECT_EQ(first.size(), 8);
    for (const QString& name : first)
        EXPECT_FALSE(name.isEmpty());
}

// A bound of zero or less has no valid index and gives 0. For a positive bound the result lies
// from 0 to bound - 1, so 7 gives 0 to 6. The largest int64 checks that the draw does not wrap
// into a negative number.
TEST(RandomIndex, StaysWithinTheBound)
{
    EXPECT_EQ(randomIndex(0), 0);
    EXPECT_EQ(randomIndex(-3), 0);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(randomIndex(1), 0);
        const int64_t index = randomIndex(7);
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 7);
    }
    const int64_t large = randomIndex(std::numeric_limits<int64_t>::max());
    EXPECT_GE(large, 0);
}
