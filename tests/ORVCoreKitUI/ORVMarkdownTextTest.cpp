// The small markdown dialect's block rules, as a table of sources and the
// blocks they give, and the inline reader's fallback.
#include "ORVCoreKitUI/ORVMarkdownText.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace orv;
using Block = ORVMarkdownText::Block;
using Item = ORVMarkdownText::Item;

namespace {

// One row of the block table. The name becomes the suffix of the test's name, so it must be unique
// among the rows and made of letters, digits or underscores, as GoogleTest requires.
struct BlocksCase {
    const char* name;
    QString source;
    QList<Block> expected;
};

class ORVMarkdownBlocksTest : public ::testing::TestWithParam<BlocksCase> { };

// Compares the parsed blocks with the expected ones field by field, so a failure names the field
// that differs instead of two unequal lists.
TEST_P(ORVMarkdownBlocksTest, ParsesLineByLine)
{
    const QList<Block> blocks = ORVMarkdownText::blocks(GetParam().source);
    // Asserted, not just expected: the loop reads both lists with one index, so a differing count
    // must end the test before it runs past the shorter list.
    ASSERT_EQ(blocks.size(), GetParam().expected.size());
    for (int i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].kind, GetParam().expected[i].kind) << i;
        EXPECT_EQ(blocks[i].text, GetParam().expected[i].text) << i;
        // The same guard for the inner loop, which reads both item lists with j.
        ASSERT_EQ(blocks[i].items.size(), GetParam().expected[i].items.size()) << i;
        for (int j = 0; j < blocks[i].items.size(); ++j) {
            EXPECT_EQ(blocks[i].items[j].marker, GetParam().expected[i].items[j].marker);
            EXPECT_EQ(blocks[i].items[j].text, GetParam().expected[i].items[j].text);
        }
    }
}

// Items written with -, *, + or • are all expected with this one marker: the sign used in the
// source is not kept.
const QString bullet = QStringLiteral("•");

// The rows pin the borders between kinds of line. One to three digits, then "." or ")", then a
// space make an item: "2) b" gives the marker "2.", while "1000. e" and "1.x" stay a paragraph.
// Two leading spaces join a line to the item above with one space ("one more"); a tab starts a
// paragraph instead. A lone line feed stays inside its paragraph, but "\r\n" splits as a blank
// line would. One space after the bullet is dropped, so "-  spaced" keeps its second.
INSTANTIATE_TEST_SUITE_P(Cases, ORVMarkdownBlocksTest,
    ::testing::Values(BlocksCase { "empty", QString(), {} },
        BlocksCase { "blanksOnly", QStringLiteral("  \n\t\n"), {} },
        BlocksCase { "lonelyHash", QStringLiteral("#"), { Block::heading({}) } },
        BlocksCase { "hashesAndSpaces", QStringLiteral("###   "), { Block::heading({}) } },
        BlocksCase { "noSpaceHeading", QStringLiteral("#Title"), { Block::heading(QStringLiteral("Title")) } },
        BlocksCase { "closingHashesStay", QStringLiteral("## Title ##"), { Block::heading(QStringLiteral("Title ##")) } },
        BlocksCase { "paragraphThenList", QStringLiteral("Intro\n- one"),
            { Block::paragraph(QStringLiteral("Intro")), Block::list({ Item { bullet, QStringLiteral("one") } }) } },
        BlocksCase { "continuation", QStringLiteral("- one\n  more\n- two"),
            { Block::list({ Item { bullet, QStringLiteral("one more") }, Item { bullet, QStringLiteral("two") } }) } },
        BlocksCase { "tabIsNoContinuation", QStringLiteral("- one\n\tmore"),
            { Block::list({ Item { bullet, QStringLiteral("one") } }), Block::paragraph(QStringLiteral("more")) } },
        BlocksCase { "noNesting", QStringLiteral("- one\n  - nested"),
            { Block::list({ Item { bullet, QStringLiteral("one") }, Item { bullet, QStringLiteral("nested") } }) } },
        BlocksCase { "blankSplitsLists", QStringLiteral("- one\n\n- two"),
            { Block::list({ Item { bullet, QStringLiteral("one") } }), Block::list({ Item { bullet, QStringLiteral("two") } }) } },
        BlocksCase { "paragraphLines", QStringLiteral("Line one\nLine two"), { Block::paragraph(QStringLiteral("Line one\nLine two")) } },
        BlocksCase { "crlfSplitsEveryLine", QStringLiteral("a\r\nb"), { Block::paragraph(QStringLiteral("a")), Block::paragraph(QStringLiteral("b")) } },
        BlocksCase { "numbers", QStringLiteral("1. a\n2) b\n10. c\n999. d"),
            { Block::list({ Item { QStringLiteral("1."), QStringLiteral("a") }, Item { QStringLiteral("2."), QStringLiteral("b") },
                Item { QStringLiteral("10."), QStringLiteral("c") }, Item { QStringLiteral("999."), QStringLiteral("d") } }) } },
        BlocksCase { "notNumbers", QStringLiteral("1000. e\n1.x"), { Block::paragraph(QStringLiteral("1000. e\n1.x")) } },
        BlocksCase { "extraSpaceKept", QStringLiteral("-  spaced"), { Block::list({ Item { bullet, QStringLiteral(" spaced") } }) } },
        BlocksCase { "otherBullets", QStringLiteral("* a\n+ b\n• c"),
            { Block::list({ Item { bullet, QStringLiteral("a") }, Item { bullet, QStringLiteral("b") }, Item { bullet, QStringLiteral("c") } }) } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVMarkdownInlineTest, FormatsAndFallsBack)
{
    EXPECT_EQ(ORVMarkdownText::inlineText(QStringLiteral("**a** and *b* `c`")),
        QStringLiteral("<b>a</b> and <i>b</i> <code>c</code>"));
    EXPECT_EQ(ORVMarkdownText::inlineText(QStringLiteral("[x](https://e.com)")),
        QStringLiteral("<a href=\"https://e.com\">x</a>"));
    // A code span left open gives no result for the whole text, not a half-formatted one, so a
    // caller has to handle the empty optional.
    EXPECT_EQ(ORVMarkdownText::inlineText(QStringLiteral("an `open code span")), std::nullopt);
    // Markup in the source is escaped, so it shows as typed characters and cannot reach the label
    // as HTML tags.
    EXPECT_EQ(ORVMarkdownText::inlineText(QStringLiteral("<b>")), QStringLiteral("&lt;b&gt;"));
}

// A link is drawn in the theme's accent, whatever the style sheets around the
// text do to the label's palette.
TEST(ORVMarkdownInlineTest, LinksTakeTheAccent)
{
    ORVMarkdownText text(QStringLiteral("Read [more](https://example.com)."));
    ORVTheme theme;
    // Both colours of the pair are the same, so the expected "#123456" holds whichever of the two
    // is picked.
    theme.colors.accent = ORVColor(QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56));
    // The theme arrives after the text was built, so the link's colour has to follow a later
    // change too.
    ORVKitEnvironment::setTheme(&text, theme);
    text.ensurePolished();
    const QList<QLabel*> labels = text.findChildren<QLabel*>();
    // One paragraph is expected to give one label; the assertion also guards the front() below.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels.front()->text().contains(QStringLiteral("color: #123456"))) << labels.front()->text().toStdString();
}

// Replaces the kit's opener with one that records addresses, so the return value and what was
// really passed on are checked together and no browser starts.
TEST(ORVServiceURLTest, OnlyHttpsWithAHostOpens)
{
    QList<QUrl> opened;
    ORVCoreKitUI::setURLOpener([&](const QUrl& url) { opened.append(url); });
    EXPECT_TRUE(ORVCoreKitUI::openServiceURL(QUrl(QStringLiteral("https://orvoworks.com/x"))));
    // Refused in turn: plain http, a local file, https with an empty host, a script, and an app's
    // own scheme.
    for (const char* refused : { "http://orvoworks.com", "file:///etc/passwd", "https:///nohost", "javascript:alert(1)", "stridelog://open" })
        EXPECT_FALSE(ORVCoreKitUI::openServiceURL(QUrl(QString::fromLatin1(refused)))) << refused;
    // Still one entry, from the accepted address: a refused one must not reach the opener even
    // though false was returned.
    EXPECT_EQ(opened.size(), 1);
    // The recorder holds a reference to the local list, so it must be taken out before the test
    // returns. The checks above are all EXPECT, which lets a failing run get here as well.
    ORVCoreKitUI::setURLOpener({});
}

} // namespace
