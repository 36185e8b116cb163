// A serif line of Japanese takes its kana from a font other than the serif
// design (which has none); its Latin letters and figures must come from
// that same font, or "≈ 1.3× ブルックリン橋" reads as two typefaces.
#include "ORVCoreKitUI/ORVFonts.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The families the glyphs of `text` are drawn from in `font`.
QSet<QString> drawnFamilies(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QSet<QString> families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families.insert(run.rawFont().familyName());
    return families;
}

TEST(ORVFonts, AJapaneseSerifLineIsDrawnInOneFamily)
{
    if (ORVFonts::japaneseSerifFamily().isEmpty())
        GTEST_SKIP() << "no Japanese font installed";
    for (const char* line : { "≈ 1.3× ブルックリン橋", "≈ 0.4× 東京スカイツリー", "約 12.5 km の散歩" }) {
        const QString text = QString::fromUtf8(line);
        const QFont font = ORVFonts::italicFor(ORVFonts::serifFor(ORVFonts::serif(15), text), text);
        const QSet<QString> families = drawnFamilies(text, font);
        EXPECT_EQ(families.size(), 1) << line << ": " << QStringList(families.values()).join(u", ").toStdString();
        EXPECT_FALSE(font.italic()) << line;
    }
}

TEST(ORVFonts, OtherLinesAndFontsKeepTheirFamily)
{
    const QString latin = QStringLiteral("≈ 1.3× Brooklyn Bridge");
    EXPECT_EQ(ORVFonts::serifFor(ORVFonts::serif(15), latin).family(), ORVFonts::serifFamily());
    const QString japanese = QString::fromUtf8("≈ 1.3× ブルックリン橋");
    // The interface's sans serif is the Japanese interface's own mix.
    EXPECT_EQ(ORVFonts::serifFor(ORVFonts::system(15), japanese).family(), ORVFonts::sansFamily());
}

} // namespace
