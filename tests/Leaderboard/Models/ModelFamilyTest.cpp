/*
 * Checks how a hardware model identifier is turned into a ModelFamily, and how a family is written
 * to and read from text and JSON. The identifier comes from a product name file through
 * readModelIdentifier(), and fromModelIdentifier() then maps it, falling back to the plain mac
 * family when nothing fits. The parameterized cases cover the mapping rules one by one, and a loop
 * over identifierTable() covers its rows.
 */
#include "ActivityModel/Coding/JsonError.h"
#include "Leaderboard/Models/ModelFamily.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace stridelog;

// A missing identifier is nullopt, which is kept apart from an empty one, although both map to
// mac.
struct FamilyCase {
    const char* name;
    std::optional<QString> identifier;
    ModelFamily::Value expected;
};

class ModelFamilyFromIdentifier : public ::testing::TestWithParam<FamilyCase> { };

// Compares the raw texts, so a failure prints family names.
TEST_P(ModelFamilyFromIdentifier, MapsToTheFamily)
{
    EXPECT_EQ(ModelFamily::fromModelIdentifier(GetParam().identifier).rawValue(),
              ModelFamily(GetParam().expected).rawValue());
}

// An identifier found in the table gives its family. Otherwise the letters before the first digit
// decide, case-sensitively: MacBookPro18,3 gives MacBookPro, while macbookpro16,1 and 1MacPro give
// no known prefix and end at mac. Spaces, tabs and Unicode spaces around the text are trimmed but
// a line break is not, so "Mac14,2\n" misses its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelFamilyFromIdentifier,
    ::testing::Values(
        FamilyCase { "Missing", std::nullopt, ModelFamily::mac },
        FamilyCase { "Empty", QString(), ModelFamily::mac },
        FamilyCase { "Blank", QStringLiteral(" \t \u00A0"), ModelFamily::mac },
        FamilyCase { "TableAir", QStringLiteral("Mac14,2"), ModelFamily::macBookAir },
        FamilyCase { "TablePro", QStringLiteral("Mac14,8"), ModelFamily::macPro },
        FamilyCase { "TableStudio", QStringLiteral("Mac13,1"), ModelFamily::macStudio },
        FamilyCase { "TableMini", QStringLiteral("Mac16,10"), ModelFamily::macMini },
        FamilyCase { "TableIMac", QStringLiteral("Mac15,4"), ModelFamily::iMac },
        FamilyCase { "TableMacBookPro", QStringLiteral("Mac16,8"), ModelFamily::macBookPro },
        FamilyCase { "TrimmedSpacesAndTabs", QStringLiteral(" \tMac14,2\t "), ModelFamily::macBookAir },
        FamilyCase { "NoBreakSpaceTrimmed", QStringLiteral("\u2003Mac13,1"), ModelFamily::macStudio },
        FamilyCase { "LineBreakStays", QStringLiteral("Mac14,2\n"), ModelFamily::mac },
        FamilyCase { "NewerUnknown", QStringLiteral("Mac17,1"), ModelFamily::mac },
        FamilyCase { "OldMacBookPro", QStringLiteral("MacBookPro18,3"), ModelFamily::macBookPro },
        FamilyCase { "OldMacBookAir", QStringLiteral("MacBookAir10,1"), ModelFamily::macBookAir },
        FamilyCase { "OldIMac", QStringLiteral("iMac21,1"), ModelFamily::iMac },
        FamilyCase { "OldIMacPro", QStringLiteral("iMacPro1,1"), ModelFamily::iMac },
        FamilyCase { "OldMini", QStringLiteral("Macmini9,1"), ModelFamily::macMini },
        FamilyCase { "OldPro", QStringLiteral("MacPro7,1"), ModelFamily::macPro },
        FamilyCase { "LettersOnly", QStringLiteral("MacPro"), ModelFamily::macPro },
        FamilyCase { "PlainMacBook", QStringLiteral("MacBook10,1"), ModelFamily::mac },
        FamilyCase { "LowerCase", QStringLiteral("macbookpro16,1"), ModelFamily::mac },
        FamilyCase { "LeadingDigit", QStringLiteral("1MacPro"), ModelFamily::mac },
        // What the DMI product name of ordinary PCs gives.
        FamilyCase { "PcThinkPad", QStringLiteral("20XW0026GE"), ModelFamily::mac },
        FamilyCase { "PcVirtualMachine", QStringLiteral("Standard PC (Q35 + ICH9, 2009)"), ModelFamily::mac },
        FamilyCase { "PcNamed", QStringLiteral("XPS 13 9310"), ModelFamily::mac }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModelFamily, RawValuesAreExact)
{
    EXPECT_EQ(ModelFamily::fromRawValue(u"Mac mini"), ModelFamily(ModelFamily::macMini));
    // Neither a change of case nor a trailing space is forgiven, unlike the trimming of
    // identifiers.
    EXPECT_EQ(ModelFamily::fromRawValue(u"Mac Mini"), std::nullopt);
    EXPECT_EQ(ModelFamily::fromRawValue(u"Mac mini "), std::nullopt);
    QStringList raws;
    for (ModelFamily family : ModelFamily::allCases()) {
        raws.append(family.rawValue());
        EXPECT_EQ(ModelFamily::fromRawValue(family.rawValue()), family);
    }
    // Fixes both the texts and the order of allCases(), so a renamed, added or moved family shows
    // up here.
    EXPECT_EQ(raws,
              (QStringList { "MacBook Pro", "MacBook Air", "iMac", "Mac mini", "Mac Studio", "Mac Pro", "Mac" }));
    // The hash of a family equals the hash of its raw text, so it does not depend on the enum's
    // numeric values.
    EXPECT_EQ(qHash(ModelFamily(ModelFamily::iMac)), qHash(QStringLiteral("iMac")));
}

TEST(ModelFamily, ReadsTheDmiProductName)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("product_name"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("MacBookPro15,1\n");
    // Closing flushes the buffered bytes to disk; without it the read below could find an empty
    // file.
    file.close();
    const std::optional<QString> identifier = ModelFamily::readModelIdentifier(path);
    EXPECT_EQ(identifier, QStringLiteral("MacBookPro15,1")) << "the file's own line break is not part of the name";
    EXPECT_EQ(ModelFamily::fromModelIdentifier(identifier), ModelFamily(ModelFamily::macBookPro));
    EXPECT_EQ(ModelFamily::readModelIdentifier(dir.file(QStringLiteral("missing"))), std::nullopt);
}

TEST(ModelFamily, IdentifierTableAndJson)
{
    const auto& table = ModelFamily::identifierTable();
    // The exact size makes a row that was added or dropped by accident visible, so a deliberate
    // change to the table has to update it.
    EXPECT_EQ(table.size(), 38);
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        EXPECT_TRUE(it.key().startsWith(QStringLiteral("Mac"))) << it.key().toStdString();
        // Goes through the public lookup instead of trusting the row, which also shows that
        // trimming does not disturb a key.
        EXPECT_EQ(ModelFamily::fromModelIdentifier(it.key()), ModelFamily(it.value()));
    }
    EXPECT_EQ(ModelFamily(ModelFamily::macStudio).toJson(), QByteArray("\"Mac Studio\""));
    EXPECT_EQ(ModelFamily::fromJson("\"Mac mini\""), ModelFamily(ModelFamily::macMini));
    // fromRawValue() answers nullopt for an unknown text, but JSON decoding throws, both for an
    // unknown family and for a value that is not a string.
    EXPECT_THROW(ModelFamily::fromJson("\"Mac Mini\""), JsonDecodingError);
    EXPECT_THROW(ModelFamily::fromJson("7"), JsonDecodingError);
}
