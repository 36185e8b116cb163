// Filling printf-style formats, pseudo-localisation, and the catalogue that
// resolves texts through real table files on disk.
#include "StridelogFeatures/Texts/CopyCatalog.h"
#include "StridelogFeatures/Texts/CopyText.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// One format with its inputs and the expected text. The arguments fill slots by position; count is
// the optional number behind integer slots and plural forms.
struct FillRow {
    const char* name;
    QString format;
    QStringList arguments;
    std::optional<int64_t> count;
    QString expected;
};
// Lets GoogleTest print a row by its name rather than by its bytes.
void PrintTo(const FillRow& row, std::ostream* os) { *os << row.name; }

class CopyFill : public ::testing::TestWithParam<FillRow> { };

TEST_P(CopyFill, FillsSlots)
{
    // The row is filled twice, so a locale that altered digits or separators would show up in the
    // second check.
    const FillRow& row = GetParam();
    EXPECT_EQ(CopyFormat::fill(row.format, row.arguments, row.count, CopyFormat::englishPOSIX()), row.expected);
    // The locale only chooses plural forms: a German fill reads the same.
    EXPECT_EQ(CopyFormat::fill(row.format, row.arguments, row.count, Locale(QStringLiteral("de_DE"))), row.expected);
}

// Turns a UTF-16 literal into a QString, reading up to the terminating zero. It keeps the rows
// short and leaves signs such as ° independent of the narrow string encoding.
QString s(const char16_t* text) { return QString::fromUtf16(text); }

// An integer slot takes its argument if that is a whole number, else the count, else 0: "seven"
// with count 4 gives 4, and " 5" without a count gives 0. A missing text argument becomes empty.
// Anything that is no slot, such as %.1f, %10d or a lone percent sign, stays as written and uses
// up no argument, so in the %10d row the %@ still gets x.
INSTANTIATE_TEST_SUITE_P(Rows, CopyFill,
    ::testing::Values(FillRow { "countFillsInteger", s(u"%lld badges"), {}, 3, s(u"3 badges") },
        FillRow { "argumentBeatsCount", s(u"%lld badges"), { s(u"7") }, 3, s(u"7 badges") },
        FillRow { "noCountIsZero", s(u"%lld badges"), {}, std::nullopt, s(u"0 badges") },
        FillRow { "nonNumberFallsBackToCount", s(u"%lld badges"), { s(u"seven") }, 4, s(u"4 badges") },
        FillRow { "signedArgument", s(u"%d°"), { s(u"-12") }, std::nullopt, s(u"-12°") },
        FillRow { "spaceIsNotANumber", s(u"%ld"), { s(u" 5") }, std::nullopt, s(u"0") },
        FillRow { "positional", s(u"%1$@ of %2$@"), { s(u"A"), s(u"B") }, std::nullopt, s(u"A of B") },
        FillRow { "reordered", s(u"%2$@ %1$@"), { s(u"A"), s(u"B") }, std::nullopt, s(u"B A") },
        FillRow { "missingArgumentIsEmpty", s(u"%@ and %@"), { s(u"x") }, std::nullopt, s(u"x and ") },
        FillRow { "percent", s(u"100%%"), {}, std::nullopt, s(u"100%") },
        FillRow { "noPercentIsUnchanged", s(u"Plain"), { s(u"ignored") }, 2, s(u"Plain") },
        FillRow { "mixedPositions", s(u"%@ %3$d %@"), { s(u"a"), s(u"b"), s(u"9") }, std::nullopt, s(u"a 9 b") },
        FillRow { "unknownConversionStays", s(u"%.1f km"), { s(u"2") }, std::nullopt, s(u"%.1f km") },
        FillRow { "widthIsNotASlot", s(u"%10d|%@"), { s(u"x") }, std::nullopt, s(u"%10d|x") },
        FillRow { "trailingPercent", s(u"50%"), {}, std::nullopt, s(u"50%") },
        FillRow { "pluralVariableWithoutForms", s(u"%#@items@ left"), {}, 2, s(u"2 left") },
        FillRow { "percentAfterSlot", s(u"%1$@ lifetime, %2$lld%% of %3$@"), { s(u"812 km"), s(u"42"), s(u"Rome") },
            std::nullopt, s(u"812 km lifetime, 42% of Rome") },
        FillRow { "absurdPositionIsText", s(u"%99999999$@ x %@"), { s(u"a") }, std::nullopt, s(u"%99999999$@ x a") },
        FillRow { "positionZeroTakesNothing", s(u"[%0$@]"), { s(u"a") }, std::nullopt, s(u"[]") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyFormat, FindsSlotsAndValues)
{
    using Slot = CopyFormat::Slot;
    // A plural variable counts as an integer slot and, without a number of its own, takes the next
    // position.
    EXPECT_EQ(CopyFormat::slots(s(u"%#@items@")), (QMap<int64_t, Slot> { { 1, Slot::integer } }));
    // An explicit position leaves the running count alone: the two plain slots are 1 and 2
    // although %3$d stands between them.
    EXPECT_EQ(CopyFormat::slots(s(u"%@ %3$d %@")),
        (QMap<int64_t, Slot> { { 1, Slot::object }, { 2, Slot::object }, { 3, Slot::integer } }));
    EXPECT_EQ(CopyFormat::slots(s(u"%1$@ %1$lld")), (QMap<int64_t, Slot> { { 1, Slot::integer } }))
        << "a later slot at the same position replaces the earlier";
    EXPECT_EQ(CopyFormat::slots(s(u"%#@open")), (QMap<int64_t, Slot> {})) << "no closing @";
    // The format ends before any conversion letter, so there is no slot.
    EXPECT_EQ(CopyFormat::slots(s(u"%12")), (QMap<int64_t, Slot> {}));
    // No slot is recognised, so neither the argument nor the count gives a value.
    EXPECT_TRUE(CopyFormat::values(s(u"%.1f km"), { s(u"1") }, 2).isEmpty());
    // The list runs up to the highest position. Position 2 is named by no slot and holds an empty
    // string as filler; position 3 has no argument and takes the count, 5.
    EXPECT_EQ(CopyFormat::values(s(u"%@ %3$d"), { s(u"a") }, 5),
        (QList<CopyFormat::Value> { s(u"a"), QString(), int64_t(5) }));
}

// Sentences of one paragraph: English and German ones take a space between
// them, Japanese ones after "。", "！" or "？" run on.
TEST(CopyFormat, JoinsSentencesAsTheirLanguageWritesThem)
{
    // No sentences give an empty text, and a single one gains no separator.
    EXPECT_EQ(CopyFormat::sentences({}), QString());
    EXPECT_EQ(CopyFormat::sentences({ s(u"One.") }), s(u"One."));
    EXPECT_EQ(CopyFormat::sentences({ s(u"Main display."), s(u"Detected 27″.") }), s(u"Main display. Detected 27″."));
    EXPECT_EQ(CopyFormat::sentences({ s(u"メインディスプレイ。"), s(u"検出値 27″。"), s(u"次回 17:00。") }),
        s(u"メインディスプレイ。検出値 27″。次回 17:00。"));
    // The end of the earlier sentence decides, not the start of the next: OK follows ！ directly
    // although it is Latin text.
    EXPECT_EQ(CopyFormat::sentences({ s(u"本当？"), s(u"はい！"), s(u"OK") }), s(u"本当？はい！OK"));
    EXPECT_EQ(CopyFormat::sentences({ s(u"読み取れません"), s(u"Done.") }), s(u"読み取れません Done."))
        << "no full stop: a space as before";
}

TEST(CopyPseudo, AccentsAndPads)
{
    // The padding is three tenths of the length, rounded up, to mimic longer translations: 5
    // characters give 1.5 and so 2 dots. An empty text gets no brackets either.
    EXPECT_EQ(CopyPseudo::transform(s(u"Hello")), s(u"[Ħéłłő··]"));
    EXPECT_EQ(CopyPseudo::transform(QString()), QString());
    EXPECT_EQ(CopyPseudo::transform(s(u"x")), s(u"[x·]"));
    // Letters without an accented partner here, such as V, and also digits and spaces pass
    // through. The 11 characters give 3.3 and so 4 dots.
    EXPECT_EQ(CopyPseudo::transform(s(u"Quiet VQ 42")), s(u"[Qüíéţ VQ 42····]"));
    // Ten characters get exactly three dots; a letter with a combining mark is
    // one character and keeps its mark.
    EXPECT_EQ(CopyPseudo::transform(s(u"abcdefghij")), s(u"[áƀçđéƒğħíĵ···]"));
    EXPECT_EQ(CopyPseudo::transform(s(u"e\u0301")), s(u"[e\u0301·]"));
}

// A bundle on disk with three localisations and two tables.
class CopyCatalogTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the tables are written afresh and no test
    // sees another's changes. The tables differ on purpose: a result shows by its wording which
    // folder and table it came from.
    void SetUp() override
    {
        write(QStringLiteral("en/Localizable.json"),
            R"({"greeting": "Hello", "only.dev": "From English", "empty": "",
                "clicks": {"one": "%lld click", "other": "%lld clicks"}})");
        // Holds one key only, so other texts have to come from the plain English folder.
        write(QStringLiteral("en-GB/Localizable.json"), R"({"greeting": "Hello, mate"})");
        write(QStringLiteral("de/Localizable.json"),
            R"({"greeting": "Hallo", "of": "%2$@ von %1$@",
                "clicks": {"one": "%lld Klick", "other": "%lld Klicks"},
                "left": {"format": "Noch %#@days@ für %@", "days": {"one": "ein Tag", "other": "%lld Tage"}}})");
        // Repeats greeting with another text: if the tables were searched in the wrong order,
        // "unused" would appear.
        write(QStringLiteral("de/Keyboard.json"), R"({"greeting": "unused", "keys": "Tasten"})");
        write(QStringLiteral("ro/Localizable.json"),
            R"({"clicks": {"one": "%lld clic", "few": "%lld clicuri", "other": "%lld de clicuri"}})");
        // Base is no language; its text must never turn up in a result.
        write(QStringLiteral("Base/Localizable.json"), R"({"greeting": "Base"})");
        // Malformed on purpose, to show that a broken table does not stop the search.
        write(QStringLiteral("fr/Localizable.json"), "{ not json");
        bundle.path = dir.path();
    }

    // Writes one table below the temporary folder and creates its language folder first, since
    // QFile does not create folders. The function returns void because ASSERT needs that, and a
    // failed ASSERT leaves only this helper, not SetUp. The local QFile closes on return, so the
    // contents are on disk by then.
    void write(const QString& relative, const QByteArray& contents)
    {
        const QString path = dir.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Builds a catalogue over the shared bundle. The table names are given in search order, so
    // Localizable is asked before Keyboard.
    CopyCatalog catalog(const char* locale) const
    {
        return CopyCatalog(bundle, Locale(QString::fromLatin1(locale)),
            { QStringLiteral("Localizable"), QStringLiteral("Keyboard") });
    }

    // The same default goes into each text, so "English default" in a result means that no table
    // had the key.
    static CopyText text(const char* key, QStringList arguments = {}, std::optional<int64_t> count = {})
    {
        return CopyText { QString::fromLatin1(key), arguments, count, QStringLiteral("English default") };
    }

    test::TempDir dir;
    LocalizationBundle bundle;
};

TEST_F(CopyCatalogTest, ListsLocalizationsWithoutBase)
{
    // The list comes out sorted, without Base. The French folder is listed although its table
    // cannot be read, as folders and not contents count here.
    EXPECT_EQ(bundle.localizations(),
        (QStringList { QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("en-GB"), QStringLiteral("fr"),
            QStringLiteral("ro") }));
}

TEST_F(CopyCatalogTest, SearchesThePreferredLocalizationThenTheDevelopmentOne)
{
    const CopyCatalog german = catalog("de_AT");
    // There is no folder for Austrian German, so plain de serves it, followed by the development
    // language.
    EXPECT_EQ(german.localizationPaths(), (QStringList { dir.file(QStringLiteral("de")), dir.file(QStringLiteral("en")) }));
    EXPECT_EQ(german.string(text("greeting")), QStringLiteral("Hallo"));
    EXPECT_EQ(german.string(text("keys")), QStringLiteral("Tasten")) << "second table";
    EXPECT_EQ(german.string(text("only.dev")), QStringLiteral("From English"));
    // The default stands in for a key found nowhere. It has no slot, so the argument leaves no
    // trace.
    EXPECT_EQ(german.string(text("nowhere", { QStringLiteral("x") })), QStringLiteral("English default"));
    EXPECT_EQ(german.string(text("empty")), QString()) << "an empty translation is a hit";
    // The German format swaps the arguments by position. The percent sign inside the second
    // argument comes through as plain text and is not taken for a slot.
    EXPECT_EQ(german.string(text("of", { QStringLiteral("Paris"), QStringLiteral("40 %") })),
        QStringLiteral("40 % von Paris"));

    const CopyCatalog british = catalog("en_GB");
    EXPECT_EQ(british.localizationPaths(),
        (QStringList { dir.file(QStringLiteral("en-GB")), dir.file(QStringLiteral("en")) }));
    EXPECT_EQ(british.string(text("greeting")), QStringLiteral("Hello, mate"));
    EXPECT_EQ(british.string(text("only.dev")), QStringLiteral("From English"));

    // The two checks reach English by different ways: Japanese has no folder at all, while the
    // French folder is there but yields nothing.
    EXPECT_EQ(catalog("ja_JP").string(text("greeting")), QStringLiteral("Hello")) << "not shipped: English";
    EXPECT_EQ(catalog("fr_FR").string(text("greeting")), QStringLiteral("Hello")) << "broken table is empty";
}

TEST_F(CopyCatalogTest, PluralFormsFollowTheLanguagesRules)
{
    struct Row {
        const char* locale;
        int64_t count;
        const char* expected;
    };
    // Romanian has three forms: one for 1, few for 0 and for numbers whose last two digits are 01
    // to 19, and other for the rest. So 19 takes few and 20 takes other, but 101 takes few again,
    // because 101 mod 100 is 1. German and English use one for 1 only, so 21 and 0 take other.
    const Row rows[] = {
        { "en_US", 1, "1 click" },
        { "en_US", 0, "0 clicks" },
        { "de_DE", 1, "1 Klick" },
        { "de_DE", 21, "21 Klicks" },
        { "ro_RO", 1, "1 clic" },
        { "ro_RO", 2, "2 clicuri" },
        { "ro_RO", 19, "19 clicuri" },
        { "ro_RO", 20, "20 de clicuri" },
        { "ro_RO", 101, "101 clicuri" },
    };
    for (const Row& row : rows) {
        // Names the locale and count in a failure, as the check itself is the same for all rows.
        SCOPED_TRACE(std::string(row.locale) + " " + std::to_string(row.count));
        EXPECT_EQ(catalog(row.locale).string(text("clicks", {}, row.count)), QString::fromUtf8(row.expected));
    }
    const CopyCatalog german = catalog("de_DE");
    // The plural variable holds position 1 and the city position 2. The empty first argument is no
    // number, so the count 1 picks the form "one", which has no slot and shows no digit.
    EXPECT_EQ(german.string(text("left", { QString(), QStringLiteral("Rom") }, 1)), QStringLiteral("Noch ein Tag für Rom"));
    // Without a count the first argument both picks the form and fills it: 3 selects "other" and
    // gives 3 Tage.
    EXPECT_EQ(german.string(text("left", { QStringLiteral("3"), QStringLiteral("Rom") })),
        QStringLiteral("Noch 3 Tage für Rom"));
}

TEST_F(CopyCatalogTest, BundleWithoutLocalizationFoldersSearchesItself)
{
    test::TempDir flat;
    QFile file(flat.file(QStringLiteral("Localizable.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"greeting": "Flat"})");
    file.close();
    // The folder has no language subfolders and the bundle's second field is empty, so the root
    // itself is the one search path, whatever the locale.
    const CopyCatalog catalog(LocalizationBundle { flat.path(), std::nullopt }, Locale(QStringLiteral("de_DE")),
        { QStringLiteral("Localizable") });
    EXPECT_EQ(catalog.localizationPaths(), QStringList { flat.path() });
    EXPECT_EQ(catalog.string(text("greeting")), QStringLiteral("Flat"));
}

TEST(LocalizationMatching, PicksTheFirstMatchingPreference)
{
    const QStringList available { QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("en-GB"),
        QStringLiteral("pt-BR") };
    const auto pick = [&](QStringList preferences) {
        return LocalizationMatching::preferredLocalizations(available, preferences);
    };
    // Case and the separator do not matter in a preference. The regional match brings its plain
    // language along as the next place to look.
    EXPECT_EQ(pick({ QStringLiteral("en_gb") }), (QStringList { QStringLiteral("en-GB"), QStringLiteral("en") }));
    // The first preference with a match ends the search: de-CH settles on de, and the later en is
    // not added.
    EXPECT_EQ(pick({ QStringLiteral("de-CH"), QStringLiteral("en") }), QStringList { QStringLiteral("de") });
    // With neither pt-PT nor pt at hand, another region of the same language is taken.
    EXPECT_EQ(pick({ QStringLiteral("pt-PT") }), QStringList { QStringLiteral("pt-BR") });
    // Spanish has no match and is skipped; en-US then falls back to en, not to en-GB.
    EXPECT_EQ(pick({ QStringLiteral("es"), QStringLiteral("en-US") }), QStringList { QStringLiteral("en") });
    // No match gives an empty list here. Falling back to the development language is left to the
    // catalogue.
    EXPECT_EQ(pick({ QStringLiteral("ja") }), QStringList {});
    EXPECT_EQ(LocalizationMatching::languageTag(Locale(QStringLiteral("pt_BR"))), QStringLiteral("pt-BR"));
}

TEST(CopyText, EqualityAndHashCoverEveryField)
{
    const CopyText a { QStringLiteral("k"), { QStringLiteral("1") }, 1, QStringLiteral("One") };
    CopyText b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Changes the count alone, from 1 to none, so both comparison and hash have to take that field
    // in.
    b.count = std::nullopt;
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
}

} // namespace
