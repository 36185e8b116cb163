// The language menu names each shipped language in itself, and in Latin
// letters where no installed font could draw that name.
#include "StridelogUI/Settings/LanguageNames.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

struct LanguageNameRow {
    const char* identifier;
    // Whether the fonts have CJK glyphs.
    bool cjkFonts;
    const char* shown;
};

void PrintTo(const LanguageNameRow& row, std::ostream* os) { *os << row.identifier << (row.cjkFonts ? " cjk" : ""); }

class LanguageNames : public ::testing::TestWithParam<LanguageNameRow> { };

TEST_P(LanguageNames, NamesEachLanguageInGlyphsThatShow)
{
    const LanguageNameRow& row = GetParam();
    const QString identifier = QString::fromLatin1(row.identifier);
    const AppLanguage language { identifier, AppLanguages::endonym(identifier) };
    const FontCoverage coverage = [&](QFontDatabase::WritingSystem system) {
        return system != QFontDatabase::Japanese || row.cjkFonts;
    };
    EXPECT_EQ(shownLanguageName(language, coverage), QString::fromUtf8(row.shown));
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageNames,
    ::testing::Values(LanguageNameRow { "ja", true, "日本語" }, LanguageNameRow { "ja", false, "Japanese" },
        LanguageNameRow { "fr", false, "Français" }, LanguageNameRow { "ro", false, "Română" },
        LanguageNameRow { "en-GB", false, "English (UK)" }, LanguageNameRow { "de", true, "Deutsch" }));

// The program's own package and set-up bring a font with Japanese glyphs.
TEST(LanguageNamesOnThisMachine, JapaneseIsNamedInItsOwnScript)
{
    EXPECT_TRUE(installedFontsCover(QFontDatabase::Japanese));
    EXPECT_EQ(shownLanguageName(AppLanguage { QStringLiteral("ja"), AppLanguages::endonym(QStringLiteral("ja")) }),
        QString::fromUtf8("日本語"));
}

} // namespace
} // namespace stridelog
