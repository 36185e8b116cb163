// Qt's own texts (the key names menus show, the standard buttons of its
// dialogs) follow the interface's language through Qt's installed
// catalogues, and go back to English with it.
#include "Stridelog/App/QtTranslations.h"

#include "Platform/Locale.h"
#include "TestSupport/TempDir.h"

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// NativeText is the form Qt translates; PortableText would read Ctrl+S in any language and prove
// nothing.
QString shortcutText()
{
    return QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText);
}

// Makes a new box on each call, so the text comes from the catalogue installed at that moment.
QString saveButtonText()
{
    QDialogButtonBox box(QDialogButtonBox::Save);
    return box.button(QDialogButtonBox::Save)->text();
}

// One language and what Qt should show in it. installs is checked twice: as the answer of follow()
// and as the presence of installedFile().
struct LanguageRow {
    const char* name;
    const char* locale;
    bool installs;
    const char* shortcut;
    const char* save;
};
// GoogleTest finds this by argument lookup and prints the row's name in failures instead of its
// raw bytes.
void PrintTo(const LanguageRow& row, std::ostream* os) { *os << row.name; }

class QtsOwnTexts : public testing::TestWithParam<LanguageRow> { };

TEST_P(QtsOwnTexts, FollowTheInterfaceLanguage)
{
    const LanguageRow& row = GetParam();
    {
        QtTranslations translations;
        EXPECT_EQ(translations.follow(Locale(QString::fromLatin1(row.locale))), row.installs);
        EXPECT_EQ(translations.installedFile().has_value(), row.installs);
        EXPECT_EQ(shortcutText(), QString::fromUtf8(row.shortcut));
        EXPECT_EQ(saveButtonText(), QString::fromUtf8(row.save));
        // Back to English: the catalogue goes.
        translations.follow(Locale(QStringLiteral("en_US")));
        EXPECT_EQ(shortcutText(), QStringLiteral("Ctrl+S"));
        // Installs the catalogue again before the scope ends. Without this the check after the
        // scope would pass even if the destructor removed nothing, because English is already
        // back.
        translations.follow(Locale(QString::fromLatin1(row.locale)));
    }
    // Gone with its owner.
    EXPECT_EQ(shortcutText(), QStringLiteral("Ctrl+S"));
}

// de_AT must give the same texts as de_DE, and en_GB must install nothing.
INSTANTIATE_TEST_SUITE_P(Languages, QtsOwnTexts,
    testing::Values(LanguageRow { "german", "de_DE", true, "Strg+S", "Speichern" },
        LanguageRow { "austrian", "de_AT", true, "Strg+S", "Speichern" },
        LanguageRow { "english", "en_GB", false, "Ctrl+S", "Save" }),
    [](const testing::TestParamInfo<LanguageRow>& info) { return std::string(info.param.name); });

TEST(QtsOwnTexts, WithoutCataloguesQtStaysEnglish)
{
    // Declared before translations, so the empty folder outlives the object that looks for
    // catalogues in it.
    const test::TempDir empty;
    QtTranslations translations(empty.path());
    EXPECT_FALSE(translations.follow(Locale(QStringLiteral("de_DE"))));
    EXPECT_EQ(shortcutText(), QStringLiteral("Ctrl+S"));
}

} // namespace
