// The board card and its rows as a user meets them: which rows are the
// player's own, which names are masked, which rows offer "Report Name…";
// the hover button, the context menu and the accessibility action all open
// the report sheet, and only on rows that offer it; the top five collapse
// behind the expander until it is pressed.
#include "Stridelog/Leaderboard/BoardRows.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "Stridelog/Leaderboard/LeaderboardPieces.h"
#include "Stridelog/Leaderboard/LeaderboardTexts.h"
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "StridelogUI/Banners/Banners.h"
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StagePillMenu.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "TestSupport/Eventually.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace stridelog;
using Sample = LeaderboardFixtures::Sample;

namespace {

// The name-and-tag line is one text cut in its middle: a name too long for
// its place keeps its beginning and the tag's end, the ellipsis about
// halfway along the line (in the name while the tag is short beside the
// room, in the tag when there is hardly room for more than it).
TEST(PlayerNameText, TooLongALineIsCutInItsMiddle)
{
    // The checks below lean on these literals: a kept name end shows as "r", the last letter here,
    // and a kept tag end as "1", the last digit of 4821. Changing either literal means changing
    // those checks too.
    const QString name = QStringLiteral("Bartholomew the Unhurried Cartographer");
    const QString tag = QStringLiteral("4821");
    // The tag as fit returns it when it is whole: two spaces and a number sign before the digits.
    // The separator belongs to the tag's piece, so name and tag joined give the full line without
    // anything put between them.
    const QString tagRun = QStringLiteral("  #4821");
    // Measured with the same size and weight that fit and paint get below, so the widths of the
    // cases are shares of the real line in whatever font the machine has.
    const double whole = PlayerNameText::width(name, tag, 13, QFont::DemiBold);
    struct Case {
        const char* name;
        double width;
        bool cut;
        // The end half of the room holds the whole tag and some of the name.
        bool nameEndShows;
    };
    // One unit above the measured width is room enough, so nothing may be cut. At half the width
    // the end side has about a quarter of the line, enough for the tag and the last letters of the
    // name. At a third and at 40 the flag is false, which means only that the name's end is not
    // asked for.
    for (const Case& row : { Case { "fits", whole + 1, false, false }, Case { "halfTheRoom", whole / 2, true, true },
             Case { "aThird", whole / 3, true, false }, Case { "hardlyAnyRoom", 40, true, false } }) {
        SCOPED_TRACE(row.name);
        const PlayerNameText::Shown shown = PlayerNameText::fit(name, tag, 13, QFont::DemiBold, row.width);
        const QString line = shown.name + shown.tag;
        // An uncut line has no ellipsis to look for, so it is compared piece by piece and the loop
        // moves on to the next width.
        if (!row.cut) {
            EXPECT_EQ(shown.name, name);
            EXPECT_EQ(shown.tag, tagRun);
            continue;
        }
        // Searched in the joined line because the ellipsis may fall in either piece: in the name
        // at half the room, in the tag when the room is very small. A result of -1 ends the test
        // here, before the position is used to split the line.
        const qsizetype at = line.indexOf(QChar(0x2026));
        ASSERT_GE(at, 0) << line.toStdString();
        EXPECT_EQ(line.count(QChar(0x2026)), 1);
        // What stands before the ellipsis must be a prefix of the uncut line and what stands after
        // it a suffix, so the cut may only drop characters from the middle and never change or
        // reorder them.
        EXPECT_TRUE(name.startsWith(line.left(at))) << "keeps the beginning: " << line.toStdString();
        EXPECT_TRUE(QString(name + tagRun).endsWith(line.mid(at + 1))) << "keeps the end: " << line.toStdString();
        // Every string ends with the empty string, so the suffix check alone would accept a line
        // that stops at its ellipsis. Asking for the tag's last digit rules that out.
        EXPECT_TRUE(line.endsWith(u'1')) << line.toStdString();
        if (row.nameEndShows) {
            EXPECT_EQ(shown.tag, tagRun) << line.toStdString();
            EXPECT_TRUE(shown.name.endsWith(u'r')) << "the name's end shows too: " << line.toStdString();
        }
        // Drawn within the room, the two sides about as wide.
        QImage image(QSize(int(row.width) + 40, 24), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is filled before painting. It is 40 wider
        // than the room, so the image's edge is not what keeps the text within its width.
        image.fill(Qt::white);
        QPainter painter(&image);
        // paint returns the width it used, and the two limits below judge that number rather than
        // the pixels.
        const double drawn
            = PlayerNameText::paint(painter, QRectF(0, 0, row.width, 24), name, tag, 13, QFont::DemiBold, Qt::black, Qt::gray);
        painter.end();
        EXPECT_LE(drawn, row.width + 0.5);
        // Whole characters are dropped, so the line may come out a little narrower than its room.
        // Up to 16 is accepted: in the 40 wide case it must draw more than 24 and at most 40.5.
        EXPECT_GT(drawn, row.width - 16) << "the line takes its room";
    }
}


// Pins the locale to en_US so that the expected strings do not follow the machine's language. The
// units come from the state, while the calendar and the localizer keep the format's defaults; a
// test that depends on those sets them itself.
LeaderboardFormat englishFormat(const LeaderboardScreenState& state)
{
    LeaderboardFormat f;
    f.units = state.units();
    f.locale = Locale(QStringLiteral("en_US"));
    return f;
}

// Looks through the top ranks first and then the rows around the player, and returns a copy of the
// first match, which the caller may change without touching the page. An entry without an id never
// matches.
BoardEntry entryWithID(const BoardPage& page, const QString& id)
{
    for (const QList<BoardEntry>* list : { &page.top, &page.around })
        for (const BoardEntry& e : *list)
            if (e.entryID == id)
                return e;
    // ADD_FAILURE marks the test failed without leaving it. The ASSERT macros return nothing and
    // so cannot be used in a function that has a value to return; the caller goes on with a
    // default entry.
    ADD_FAILURE() << "no entry " << id.toStdString();
    return {};
}

struct RowCase {
    // Also becomes the test's name at the end of the instantiation, so it must be unique there and
    // hold nothing but letters, digits and spaces.
    const char* what;
    Sample sample;
    // The entry by id; an empty id: the first top entry without its id.
    const char* entryID;
    // The three flags are set one by one because none follows from the others: the own name under
    // review is own and masked at once, and an entry without an id is neither of the two and still
    // offers no report.
    bool own;
    bool masked;
    bool reportable;
    const char* label;
};

class RowRules : public ::testing::TestWithParam<RowCase> {};

// Checks the computed look first and then a real row made from the same state, page and entry, so
// that the rule and the widget that applies it cannot drift apart.
TEST_P(RowRules, OwnMaskedReportableAndWhatIsRead)
{
    const RowCase c = GetParam();
    QObject owner;
    // The state is never deleted here. It is handed the owner, which is declared before it and
    // lives until the test body ends, past the last use of the pointer.
    LeaderboardScreenState* state = LeaderboardFixtures::screenState(c.sample, UIFixtures::standard(), &owner);
    ASSERT_TRUE(state->page());
    const BoardPage& page = *state->page();
    BoardEntry entry;
    // The id is compared by content, as a const char* would otherwise be compared by address.
    // Resetting it on the copy leaves an entry that differs from the case "another player" in its
    // missing id alone, so the lost report button can have no other cause.
    if (QByteArray(c.entryID).isEmpty()) {
        entry = page.top.first();
        entry.entryID.reset();
    } else {
        entry = entryWithID(page, QString::fromLatin1(c.entryID));
    }
    const LeaderboardFormat f = englishFormat(*state);
    const BoardRowLook look = BoardRowLook::make(*state, page, entry, BoardRowLook::reference(page), f, true);
    EXPECT_EQ(look.own, c.own);
    EXPECT_EQ(look.masked, c.masked);
    EXPECT_EQ(look.reportable, c.reportable);
    EXPECT_EQ(look.pill, c.own ? QStringLiteral("You") : QString()) << "the pill is the own row's";
    EXPECT_EQ(look.monogramName.has_value(), !c.masked) << "a masked row's monogram has no name";
    // A masked row was already shown to have no monogram name, so there is a name to compare only
    // for the others.
    if (!c.masked) {
        EXPECT_EQ(look.monogramName, entry.name);
    }
    EXPECT_EQ(look.accessibleLabel, QString::fromUtf8(c.label));

    // The live row: an actions button only where the report is offered.
    BoardRow row(state, page, entry, BoardRowLook::reference(page), f, true, false);
    EXPECT_EQ(row.actionsButton() != nullptr, c.reportable);
}

// The cases come in contrasting pairs: the first entry with and without its id, and the own row
// a368 with its name shown and under review. A masked row is read without name and tag, but keeps
// its rank and value. The first entry's value of 178400 is read as "178.4 kilometers".
INSTANTIATE_TEST_SUITE_P(BoardRows, RowRules,
    ::testing::Values(
        RowCase { "another player", Sample::board, "t1", false, false, true,
            "Rank 1, Quiet Heron, tag 0193, 178.4 kilometers" },
        RowCase { "the own row", Sample::board, "a368", true, false, false,
            "Rank 368, you, Teal Otter, tag 4821, 59.6 kilometers" },
        RowCase { "the own name under review", Sample::underReview, "a368", true, true, false,
            "Rank 368, you, A Stridelog player, 59.6 kilometers" },
        RowCase { "a hidden player", Sample::board, "a365", false, true, false,
            "Rank 365, A Stridelog player, 60.1 kilometers" },
        RowCase { "reported this month", Sample::reported, "a364", false, true, false,
            "Rank 364, A Stridelog player, name reported, 60.3 kilometers" },
        RowCase { "no entry id", Sample::board, "", false, false, false,
            "Rank 1, Quiet Heron, tag 0193, 178.4 kilometers" }),
    [](const ::testing::TestParamInfo<RowCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
        // "another player" becomes "another_player".
        QString name = QString::fromLatin1(info.param.what);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

TEST(BoardRows, ANamelessEntryIsMaskedAndClicksShowNoUnit)
{
    QObject owner;
    LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, UIFixtures::standard(), &owner);
    // A copy, because the board and an entry are changed below while the state keeps its own page.
    BoardPage page = *state->page();
    // The unit follows the page's board, so changing the board is enough to turn the same value
    // into a count of clicks.
    page.board = LeaderboardBoard::clicks();
    BoardEntry nameless = page.top[1];
    nameless.name.reset();
    // The hidden flag is cleared as well, which leaves the missing name as the one reason for the
    // mask. The entry keeps its id, so its report is refused because of the mask and not for want
    // of an id.
    nameless.hidden = false;
    const LeaderboardFormat f = englishFormat(*state);
    const BoardRowLook look = BoardRowLook::make(*state, page, nameless, 0, f, false);
    EXPECT_TRUE(look.masked);
    EXPECT_FALSE(look.reportable);
    EXPECT_FALSE(look.monogramName);
    EXPECT_TRUE(look.unit.isEmpty()) << "clicks are a bare count";
    // The spoken label still names what is counted although the drawn unit is empty, and it reads
    // the number without a thousands separator.
    EXPECT_EQ(look.accessibleLabel, QStringLiteral("Rank 2, A Stridelog player, 171900 clicks"));
}

// A card's values line up in one column whatever their digits: the actions
// button beside each value stays at one place from row to row.
TEST(BoardRows, TheValuesLineUpWhateverTheirDigits)
{
    // Only the fields that matter for the place of the button are filled in; the static
    // actionsRect works it out from the look and the row's width, with no widget involved.
    BoardRowLook ones;
    ones.reportable = true;
    ones.number = QStringLiteral("11.1");
    ones.unit = QStringLiteral("km");
    BoardRowLook eights = ones;
    eights.number = QStringLiteral("88.8");
    // In many fonts a 1 is narrower than an 8, so a place taken from the measured text would shift
    // between "11.1" and "88.8". Both have the same number of characters, and that has to give the
    // same rectangle.
    EXPECT_EQ(BoardRowPainter::actionsRect(ones, 480), BoardRowPainter::actionsRect(eights, 480));
    // The same demand without a unit, where the number alone stands at the row's end and carries a
    // thousands separator.
    BoardRowLook count = ones;
    count.unit.clear();
    count.number = QStringLiteral("1,111");
    BoardRowLook wider = count;
    wider.number = QStringLiteral("4,808");
    EXPECT_EQ(BoardRowPainter::actionsRect(count, 480), BoardRowPainter::actionsRect(wider, 480));
}

// The three ways to the one action, on a row that offers it and on one that
// does not.
TEST(BoardRows, MenuContextMenuAndAccessibilityActionOpenTheReportSheet)
{
    QObject owner;
    LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, UIFixtures::standard(), &owner);
    const BoardPage page = *state->page();
    const LeaderboardFormat f = englishFormat(*state);
    // Two neighbours from the rows around the player: a367 belongs to someone else and can be
    // reported, a368 is the player's own.
    const BoardEntry other = entryWithID(page, QStringLiteral("a367"));
    const BoardEntry own = entryWithID(page, QStringLiteral("a368"));
    const double reference = BoardRowLook::reference(page);

    // Checks that the report sheet is open and aimed at the right entry, board and month with no
    // reason chosen yet, then clears the sheet and the report. Without the clearing, the second
    // and third way would pass on what the first one left behind. A failed ASSERT leaves only this
    // lambda, and the test goes on.
    const auto expectReport = [&](const char* how) {
        ASSERT_TRUE(state->sheet()) << how;
        EXPECT_EQ(*state->sheet(), LeaderboardSheet::report) << how;
        ASSERT_TRUE(state->report()) << how;
        EXPECT_EQ(state->report()->entry, other) << how;
        EXPECT_EQ(state->report()->board, page.board) << how;
        EXPECT_EQ(state->report()->period, page.period) << how;
        EXPECT_FALSE(state->report()->reason) << how;
        state->setSheet(std::nullopt);
        state->setReport(std::nullopt);
    };

    // The rows are children of the window, which deletes them when the test ends. No layout places
    // them, so each gets its own strip by hand, at 0 and at 40, and they do not overlap.
    QWidget window;
    window.resize(520, 80);
    auto* row = new BoardRow(state, page, other, reference, f, false, false, &window);
    auto* ownRow = new BoardRow(state, page, own, reference, f, true, false, &window);
    row->setGeometry(0, 0, 520, 32);
    ownRow->setGeometry(0, 40, 520, 32);
    window.show();
    // Focus, visibility and grabbed pixels mean something only once the window is really on the
    // screen, so the test stops here if that does not happen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The hover button: hidden but in place until the pointer is over the row.
    MenuButton* actions = row->actionsButton();
    ASSERT_TRUE(actions);
    // Focus shows the button too (a keyboard user tabbed to it); the window
    // gave it the first focus.
    actions->clearFocus();
    QCoreApplication::processEvents();
    // The real pointer may rest where the window appeared and have set the hover already, so a
    // leave event puts the row in a known state. sendEvent delivers it before returning, and the
    // checks can follow at once.
    QEvent leaveFirst(QEvent::Leave);
    QApplication::sendEvent(row, &leaveFirst);
    EXPECT_FALSE(actions->hasFocus());
    EXPECT_FALSE(row->actionsVisible());
    // Qt gives no keyboard focus to a hidden widget. Drawing the button at opacity 0 keeps it
    // reachable with the Tab key while it cannot be seen.
    EXPECT_TRUE(actions->isVisible()) << "present, drawn at opacity 0";
    // The face's lower edge: the circle's rim, not the dots.
    const QPoint face = actions->geometry().center() + QPoint(0, actions->height() / 2 - 2);
    // grab returns device pixels while the point is in logical ones, so at a ratio of 2 the point
    // (490, 26) is read at (980, 52). The colour is kept to be compared with the same pixel after
    // the pointer has entered.
    const QColor hidden = row->grab().toImage().pixelColor(face * int(row->devicePixelRatio()));
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), row->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->actionsVisible());
    EXPECT_NE(row->grab().toImage().pixelColor(face * int(row->devicePixelRatio())), hidden) << "drawn once hovered";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_FALSE(row->actionsVisible());
    // showMenu has to return while the menu is still open, since the next line asks for that menu.
    // The action is triggered directly, so no mouse position is involved.
    actions->showMenu();
    QMenu* menu = actions->openMenu();
    ASSERT_TRUE(menu);
    // Ends the test unless there is exactly one action, because the next lines index the list.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Report Name…"));
    menu->actions()[0]->trigger();
    menu->close();
    expectReport("menu button");

    // The context menu.
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(100, 16), row->mapToGlobal(QPoint(100, 16)));
    QApplication::sendEvent(row, &context);
    auto* contextMenu = row->findChild<QMenu*>(QStringLiteral("rowContextMenu"));
    ASSERT_TRUE(contextMenu);
    ASSERT_EQ(contextMenu->actions().size(), 1);
    // The row got a leave event before this and the pointer has not come back, so the open menu
    // alone keeps the button shown.
    EXPECT_TRUE(row->actionsVisible()) << "while its menu is open";
    contextMenu->actions()[0]->trigger();
    contextMenu->close();
    expectReport("context menu");
    // processEvents does not reliably deliver deferred deletions outside a running event loop, so
    // they are sent by hand. The closed menu must be gone after that, or one more would stay on
    // the row after each right click.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(row->findChild<QMenu*>(QStringLiteral("rowContextMenu")));
    // (The closing popup hands the hover back to what is under the pointer.)
    QEvent away(QEvent::Leave);
    QApplication::sendEvent(row, &away);
    EXPECT_FALSE(row->actionsVisible()) << "the menu closed and the pointer is elsewhere";

    // The named accessibility action.
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(row);
    ASSERT_TRUE(a11y && a11y->actionInterface());
    EXPECT_EQ(a11y->text(QAccessible::Name), row->look().accessibleLabel);
    EXPECT_EQ(a11y->actionInterface()->actionNames(), QStringList { QStringLiteral("Report Name…") });
    // The action is addressed by its visible text, the same string that actionNames returns, so a
    // change to the menu's wording reaches this call too.
    a11y->actionInterface()->doAction(QStringLiteral("Report Name…"));
    expectReport("accessibility action");

    // The own row: no button, no context menu, the action does nothing.
    EXPECT_FALSE(ownRow->actionsButton());
    QContextMenuEvent ownContext(QContextMenuEvent::Mouse, QPoint(100, 16), ownRow->mapToGlobal(QPoint(100, 16)));
    QApplication::sendEvent(ownRow, &ownContext);
    // Searched without an object name, so a menu of whatever name under the own row would fail the
    // check.
    EXPECT_FALSE(ownRow->findChild<QMenu*>());
    QAccessibleInterface* ownA11y = QAccessible::queryAccessibleInterface(ownRow);
    ASSERT_TRUE(ownA11y && ownA11y->actionInterface());
    // The row is asked for an action it does not offer and must ignore it. The sheet and the
    // report were cleared by the last expectReport, so a value found below could only come from
    // the own row.
    ownA11y->actionInterface()->doAction(QStringLiteral("Report Name…"));
    EXPECT_FALSE(state->sheet());
    EXPECT_FALSE(state->report());
}

TEST(BoardRows, AKeptVisibleButtonShowsWithoutHover)
{
    QObject owner;
    LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, UIFixtures::standard(), &owner);
    const BoardPage page = *state->page();
    // The last argument is what keeps the button shown; the rows in the test before pass false
    // there. This row is never put on the screen and gets no event, so neither hover nor focus can
    // explain the result.
    BoardRow row(state, page, entryWithID(page, QStringLiteral("a367")), 0, englishFormat(*state), false, true);
    EXPECT_TRUE(row.actionsVisible());
}

struct TopCase {
    int count;
    bool expanded;
    // How many of the top entries get a row while the card is in this state.
    qsizetype shown;
    bool expander;
    // The last rank differs from the count when ranks tie.
    int lastRank;
    // Compared only in the cases that have an expander; elsewhere it stays empty.
    const char* text;
};

class TopRanks : public ::testing::TestWithParam<TopCase> {};

// Works on a page made of bare ranks and asks the card's static functions, so no widget is built.
// The number of rows and the expander must agree: the expander is there just when entries are held
// back.
TEST_P(TopRanks, FiveThenTheExpanderToTheLastTopRank)
{
    const TopCase c = GetParam();
    BoardPage page;
    for (int i = 0; i < c.count; ++i) {
        BoardEntry e;
        // Ranks run from 1 upwards and the last entry takes the case's own rank. With a count of
        // 50 and a last rank of 48 the ranks are 1 to 49 and then 48, so the text can end in 48
        // only if it is read from the last entry and not from the count.
        e.rank = i + 1 == c.count ? c.lastRank : i + 1;
        page.top.append(e);
    }
    LeaderboardFormat f;
    f.locale = Locale(QStringLiteral("en_US"));
    EXPECT_EQ(BoardCard::shownTop(page, c.expanded), c.shown);
    EXPECT_EQ(BoardCard::hasExpander(page, c.expanded), c.expander);
    if (c.expander) {
        EXPECT_EQ(BoardCard::expanderText(page, f), QString::fromLatin1(c.text));
    }
}

// Five entries still fit without an expander and six are the first to need one, which then stands
// for a single rank and reads "Ranks 6 to 6". An expanded card shows its whole top and has no
// expander, and an empty page shows neither.
INSTANTIATE_TEST_SUITE_P(BoardCard, TopRanks,
    ::testing::Values(TopCase { 0, false, 0, false, 0, "" }, TopCase { 5, false, 5, false, 5, "" },
        TopCase { 6, false, 5, true, 6, "Ranks 6 to 6" }, TopCase { 6, true, 6, false, 6, "" },
        TopCase { 50, false, 5, true, 48, "Ranks 6 to 48" }, TopCase { 50, true, 50, false, 50, "" }));

TEST(BoardCard, TheExpanderShowsTheRestAndTheReferenceIsShared)
{
    QObject owner;
    LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, UIFixtures::standard(), &owner);
    ASSERT_FALSE(state->topExpanded());
    const BoardPage page = *state->page();
    // With five top entries or fewer there would be no expander to press, and the rest of the test
    // would prove nothing.
    ASSERT_GT(page.top.size(), 5);
    {
        BoardCard card(state, englishFormat(*state));
        // Rows of both lists share one object name, so they are counted together: with 50 top
        // entries and 11 around the player that makes 16 rows while collapsed and 61 once
        // expanded.
        EXPECT_EQ(card.findChildren<QWidget*>(QStringLiteral("boardRow")).size(), 5 + page.around.size());
        // Found by name as a plain widget and then cast, which works whether or not the class has
        // Qt's meta object; findChild for the class itself would need it.
        auto* more = dynamic_cast<MoreRanksRow*>(card.findChild<QWidget*>(QStringLiteral("moreRanks")));
        ASSERT_TRUE(more);
        EXPECT_EQ(more->text(), QStringLiteral("Ranks 6 to %1").arg(page.top.last().rank));
        EXPECT_EQ(more->accessibleDescription(), QStringLiteral("Shows the rest of the top 50."));
        // The press is checked on the state and not on this card. The next card is made from the
        // same state and must come out expanded from the start.
        more->click();
        EXPECT_TRUE(state->topExpanded());
    }
    BoardCard expanded(state, englishFormat(*state));
    EXPECT_EQ(expanded.findChildren<QWidget*>(QStringLiteral("boardRow")).size(), page.top.size() + page.around.size());
    EXPECT_FALSE(expanded.findChild<QWidget*>(QStringLiteral("moreRanks"))) << "no way to collapse again";

    // The reference: the larger of the first top value and the own value.
    BoardPage small = page;
    // Takes the two sources away one after the other: without top entries the own value is left,
    // and without the own position as well the reference is 0.
    small.top.clear();
    EXPECT_DOUBLE_EQ(BoardRowLook::reference(small), page.you->value);
    small.you.reset();
    EXPECT_DOUBLE_EQ(BoardRowLook::reference(small), 0);
    EXPECT_DOUBLE_EQ(BoardRowLook::reference(page), std::max(page.top.first().value, page.you->value));
}

} // namespace

namespace {

TEST(BoardCard, AFailedLoadOffersTryAgainWhichShowsLoadingAtOnce)
{
    QObject owner;
    LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, UIFixtures::standard(), &owner);
    // The state keeps the page it had, so rows could still be drawn. The failed phase has to win
    // over a page that is present.
    state->setPhase(BoardPhase::failed);
    LeaderboardFormat f;
    {
        BoardCard card(state, f);
        auto* notice = dynamic_cast<Notice*>(card.findChild<QWidget*>(QStringLiteral("boardError")));
        ASSERT_TRUE(notice && notice->button());
        EXPECT_FALSE(card.findChild<QWidget*>(QStringLiteral("boardRow"))) << "no stale rows under the notice";
        // The press changes the phase before click returns, as no event loop runs between it and
        // the check below. The user sees the loading line at once instead of the old notice.
        notice->button()->click();
    }
    EXPECT_EQ(state->phase(), BoardPhase::loading);
    // A new card from the same state must show the loading line in place of the notice, never
    // both.
    BoardCard loading(state, f);
    EXPECT_TRUE(loading.findChild<QWidget*>(QStringLiteral("boardLoading")));
    EXPECT_FALSE(loading.findChild<QWidget*>(QStringLiteral("boardError")));

    // Loaded without a page: the loading line, never an empty card.
    state->setPage(std::nullopt);
    state->setPhase(BoardPhase::loaded);
    BoardCard empty(state, f);
    EXPECT_TRUE(empty.findChild<QWidget*>(QStringLiteral("boardLoading")));
}

} // namespace

// ---- Board controls

struct MonthListCase {
    // Year and month as MonthKey::fromString reads them. The test dereferences the result without
    // checking it, so the text has to be a valid month.
    const char* newest;
    // The titles in menu order, the newest month first.
    std::vector<const char*> titles;
};

class MonthList : public ::testing::TestWithParam<MonthListCase> {};

TEST_P(MonthList, TheNewestAndTwoClosedMonthsBeforeIt)
{
    const MonthListCase c = GetParam();
    LeaderboardFormat f;
    f.locale = Locale(QStringLiteral("en_US"));
    // A set time zone keeps the start of a month, and with it the month's name, from depending on
    // where the tests run.
    f.calendar = Calendar(TimeZone::utc());
    const MonthKey newest = *MonthKey::fromString(QString::fromLatin1(c.newest));
    const std::vector<StageOption<MonthKey>> options = BoardControls::monthOptions(newest, f);
    // The sizes are compared first, since the loop indexes the expected titles by the position of
    // the option.
    ASSERT_EQ(options.size(), c.titles.size());
    for (size_t i = 0; i < options.size(); ++i) {
        EXPECT_EQ(options[i].title, QString::fromUtf8(c.titles[i])) << i;
        EXPECT_FALSE(options[i].symbol) << "months have no symbols";
        EXPECT_FALSE(options[i].separatorAfter);
    }
    EXPECT_EQ(options.front().value, newest) << "nothing after the newest month";
}

// The newest month carries no suffix because it is still running; the two before it read "final".
// January steps into the old year at once and February only at its second step, so both ways
// across the turn of the year are covered.
INSTANTIATE_TEST_SUITE_P(BoardControls, MonthList,
    ::testing::Values(MonthListCase { "2026-03", { "March 2026", "February 2026, final", "January 2026, final" } },
        MonthListCase { "2026-01", { "January 2026", "December 2025, final", "November 2025, final" } },
        MonthListCase { "2026-02", { "February 2026", "January 2026, final", "December 2025, final" } }));

TEST(BoardControls, TheSuffixIsLowercasedByTheFormatsLocale)
{
    // A catalogue whose "Final" starts with a capital I: Turkish lowercases
    // it to a dotless ı, every other language to i.
    const Localizer turkish([](const CopyText& text) {
        return text.key == u"leaderboard.month.final" ? QStringLiteral("IPTAL") : text.defaultValue;
    });
    LeaderboardFormat f;
    f.calendar = Calendar(TimeZone::utc());
    f.localizer = turkish;
    const MonthKey newest = *MonthKey::fromString(u"2026-03");
    f.locale = Locale(QStringLiteral("tr_TR"));
    // Entry 1 is the first closed month and so the first with the suffix. Only the end of the
    // title is compared, because the month's name changes with the locale too. The same format
    // with nothing but its locale changed must turn "IPTAL" into "ıptal" and then into "iptal".
    EXPECT_TRUE(BoardControls::monthOptions(newest, f)[1].title.endsWith(QStringLiteral(", ıptal")));
    f.locale = Locale(QStringLiteral("en_US"));
    EXPECT_TRUE(BoardControls::monthOptions(newest, f)[1].title.endsWith(QStringLiteral(", iptal")));
}

TEST(BoardControls, TheNewestMonthFollowsTheStandingsElseTheClock)
{
    QObject owner;
    LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, UIFixtures::standard(), &owner);
    const Calendar calendar(TimeZone::utc());
    // No standings period is known yet, so the month comes from the clock.
    EXPECT_EQ(BoardControls::newestMonth(*state, calendar).string(), QStringLiteral("2027-11")) << "the fixture's clock";
    LeaderboardSnapshot snapshot;
    // One month behind the clock on purpose: the standings have to win even when the clock is
    // already in a later month.
    snapshot.standingsPeriod = MonthKey::fromString(u"2027-10");
    state->model()->apply(snapshot);
    ASSERT_TRUE(state->model()->standingsPeriod());
    EXPECT_EQ(BoardControls::newestMonth(*state, calendar).string(), QStringLiteral("2027-10"));
}

struct MonthPickCase {
    const char* what;
    // Empty means that no month is stored, which the screen treats as the newest one.
    std::optional<const char*> periodBefore;
    bool expandedBefore;
    const char* picked;
    std::optional<const char*> periodAfter;
};

class MonthPick : public ::testing::TestWithParam<MonthPickCase> {};

TEST_P(MonthPick, StoresOnlyAnOlderMonthAndCollapsesTheTop)
{
    const MonthPickCase c = GetParam();
    QObject owner;
    LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, UIFixtures::standard(), &owner);
    const MonthKey newest = *MonthKey::fromString(u"2027-11");
    // An empty case value clears the stored month, so the test does not depend on what the sample
    // brought along.
    state->setPeriod(c.periodBefore ? MonthKey::fromString(QString::fromLatin1(*c.periodBefore)) : std::nullopt);
    // Set after the period, so that the top ranks are in the state the case names at the moment
    // the month is picked.
    state->setTopExpanded(c.expandedBefore);
    BoardControls::pickMonth(*state, *MonthKey::fromString(QString::fromLatin1(c.picked)), newest);
    // Presence is compared before the value, and a mismatch ends the test before an empty optional
    // is read.
    ASSERT_EQ(state->period().has_value(), c.periodAfter.has_value()) << c.what;
    if (c.periodAfter) {
        EXPECT_EQ(state->period()->string(), QString::fromLatin1(*c.periodAfter)) << c.what;
    }
    EXPECT_FALSE(state->topExpanded()) << c.what;
}

// Picking the newest month clears the stored 2027-10 instead of storing 2027-11. Picking the
// stored month again changes no period and still collapses the top, so the collapse must not hang
// on a change of month.
INSTANTIATE_TEST_SUITE_P(BoardControls, MonthPick,
    ::testing::Values(MonthPickCase { "the newest is never stored", "2027-10", false, "2027-11", std::nullopt },
        MonthPickCase { "an older month is stored", std::nullopt, true, "2027-09", "2027-09" },
        MonthPickCase { "the same month still collapses", "2027-10", true, "2027-10", "2027-10" }));

TEST(BoardControls, TheMenusPickABoardAndAMonth)
{
    QObject owner;
    LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, UIFixtures::standard(), &owner);
    // Expanded beforehand, or the collapse after choosing another board could not be told from the
    // starting state.
    state->setTopExpanded(true);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* controls = new BoardControls(state);
    // The layout belongs to the window, so adding the controls makes them its child and the window
    // deletes them.
    layout->addWidget(controls);
    window.resize(600, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The menus may be built only after the controls are shown, so the test polls for the first
    // one instead of expecting it at once.
    ASSERT_TRUE(test::eventually([&] { return controls->findChild<StagePillMenuBase*>(QStringLiteral("boardMenu")) != nullptr; }));

    auto* boards = controls->findChild<StagePillMenuBase*>(QStringLiteral("boardMenu"));
    EXPECT_EQ(boards->accessibleName(), QStringLiteral("Leaderboard"));
    ASSERT_EQ(boards->options().size(), 3u);
    EXPECT_EQ(boards->options()[1].title, QStringLiteral("Scroll"));
    EXPECT_EQ(boards->options()[1].symbol, QStringLiteral("arrow.up.arrow.down"));
    EXPECT_EQ(boards->shownTitle(), QStringLiteral("Pointer"));
    boards->showMenu();
    ASSERT_TRUE(boards->openMenu());
    // Triggers the third option, clicks. The metric and the collapsed top are checked straight
    // away, before the controls have a chance to build again.
    boards->openMenu()->actions()[2]->trigger();
    EXPECT_EQ(state->metric(), LeaderboardBoard::clicks());
    EXPECT_FALSE(state->topExpanded()) << "another board collapses the top ranks";
    // Closed before events are processed again, because the menu button behind this pointer may
    // not outlive the rebuild.
    boards->openMenu()->close();

    // The controls build again for the new board; the month menu then.
    ASSERT_TRUE(test::eventually([&] {
        // Looked up afresh on each poll, as the rebuild may replace the widget. Its title is
        // waited for too, since a menu of the same name may still be the one from before.
        return controls->findChild<StagePillMenuBase*>(QStringLiteral("boardMenu"))
            && controls->findChild<StagePillMenuBase*>(QStringLiteral("boardMenu"))->shownTitle() == QStringLiteral("Clicks");
    }));
    auto* months = controls->findChild<StagePillMenuBase*>(QStringLiteral("monthMenu"));
    ASSERT_TRUE(months);
    EXPECT_EQ(months->accessibleName(), QStringLiteral("Month"));
    ASSERT_EQ(months->options().size(), 3u);
    // The sample has no chosen month, so the pill shows the newest one, and without the "final"
    // suffix.
    EXPECT_EQ(months->shownTitle(), QStringLiteral("November 2027"));
    months->showMenu();
    ASSERT_TRUE(months->openMenu());
    // The option at 1 is the month before the newest. Being older, it is stored in the period, and
    // the pill's new title carries the suffix.
    months->openMenu()->actions()[1]->trigger();
    ASSERT_TRUE(state->period());
    EXPECT_EQ(state->period()->string(), QStringLiteral("2027-10"));
    months->openMenu()->close();
    EXPECT_TRUE(test::eventually([&] {
        return controls->findChild<StagePillMenuBase*>(QStringLiteral("monthMenu"))
            && controls->findChild<StagePillMenuBase*>(QStringLiteral("monthMenu"))->shownTitle()
            == QStringLiteral("October 2027, final");
    }));
}

// ---- Your-place card

TEST(YourPlaceCard, APageOfAnotherBoardReadsAsNone)
{
    QObject owner;
    LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, UIFixtures::standard(), &owner);
    ASSERT_TRUE(YourPlaceCard::shownPage(*state));
    // select changes the chosen board while the state still holds the page loaded before. The card
    // has to compare the two, or it would show the pointer rank under the scroll board.
    state->select(LeaderboardBoard::scroll());
    EXPECT_FALSE(YourPlaceCard::shownPage(*state)) << "the pointer page while the scroll board loads";
}

TEST(YourPlaceCard, TheCardIsAsHighAsItsTextsAndTheLinkOpensTheSettings)
{
    QObject owner;
    LeaderboardScreenState* ranked = LeaderboardFixtures::screenState(Sample::board, UIFixtures::standard(), &owner);
    LeaderboardScreenState* waiting = LeaderboardFixtures::screenState(Sample::under100, UIFixtures::standard(), &owner);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* card = new YourPlaceCard(ranked, englishFormat(*ranked));
    auto* pending = new YourPlaceCard(waiting, englishFormat(*waiting));
    // Aligned to the top, each card keeps its own height. Without that the layout would stretch
    // the shorter card to the row, and the height could not be compared with the size hint.
    layout->addWidget(card, 0, Qt::AlignTop);
    layout->addWidget(pending, 0, Qt::AlignTop);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(card->width(), 252);
    EXPECT_GT(card->sizeHint().height(), pending->sizeHint().height()) << "the rank, players and band need more room";
    EXPECT_EQ(card->height(), card->sizeHint().height()) << "nothing clipped at the bottom";

    const QRectF link = card->settingsLinkRect();
    ASSERT_FALSE(link.isEmpty());
    EXPECT_LT(link.bottom(), card->height());
    // The link is the leaderboard's link, drawn in the accent ink.
    LeaderboardLink* settings = card->settingsLink();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    // The painted rectangle has fractional edges and a widget's geometry has none, so the link
    // covers the smallest whole rectangle around it.
    EXPECT_EQ(settings->geometry(), link.toAlignedRect());
    EXPECT_EQ(settings->pointSize(), 12);
    const QImage drawn = card->grab().toImage();
    // The grabbed image is in device pixels. Every logical coordinate below is multiplied by this
    // ratio before it is used as a pixel index.
    const double ratio = drawn.devicePixelRatio();
    const QColor accent = settings->ink();
    int accentPixels = 0;
    int planePixels = 0;
    const QColor secondary = ViewEnvironment::of(card).theme().ink(InkLevel::label2);
    // Compares channel by channel with a tolerance, because smoothed text blends the ink with its
    // ground and few pixels have the exact colour.
    const auto near = [](const QColor& a, const QColor& b, int tolerance) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
            && std::abs(a.blue() - b.blue()) <= tolerance;
    };
    // Counts over the link's rectangle alone, so accent ink elsewhere on the card cannot help the
    // check pass.
    for (int y = int(link.top() * ratio); y < int(link.bottom() * ratio); ++y)
        for (int x = int(link.left() * ratio); x < int(link.right() * ratio); ++x)
            accentPixels += near(drawn.pixelColor(x, y), accent, 40);
    EXPECT_GT(accentPixels, 20) << "the link's text in the accent ink";
    // The paper plane sits at the card's inset on the sent line, above the
    // link: inked pixels there, on the card's ground beside it.
    Q_UNUSED(secondary);
    // Scans the 80 units above the link, in a strip from 18 to 28.5 across. Each line of pixels is
    // compared with its own ground, taken at 8, left of the strip, so a ground that changes down
    // the card is not counted as ink.
    for (int y = int((link.top() - 80) * ratio); y < int(link.top() * ratio); ++y) {
        const QColor ground = drawn.pixelColor(int(8 * ratio), y);
        for (int x = int(18 * ratio); x < int((18 + 10.5) * ratio); ++x)
            planePixels += !near(drawn.pixelColor(x, y), ground, 30);
    }
    EXPECT_GT(planePixels, 4) << "the paper plane of the sent line";
    // The recording router is shared by the whole process. Without the reset, a route left by an
    // earlier test would be counted with this one.
    RecordingRouter::shared()->reset();
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    ASSERT_EQ(RecordingRouter::shared()->routes().size(), 1u);
    EXPECT_EQ(RecordingRouter::shared()->routes().front(), Route::openSettings(SettingsPane::leaderboard));
}

// A screen reader reads the painted card element by element, in the order
// it is drawn, each over what it names, and ends on the settings link.
TEST(YourPlaceCard, AScreenReaderReadsEveryElementInOrder)
{
    QObject owner;
    LeaderboardScreenState* ranked = LeaderboardFixtures::screenState(Sample::board, UIFixtures::standard(), &owner);
    LeaderboardScreenState* waiting = LeaderboardFixtures::screenState(Sample::under100, UIFixtures::standard(), &owner);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* card = new YourPlaceCard(ranked, englishFormat(*ranked));
    auto* pending = new YourPlaceCard(waiting, englishFormat(*waiting));
    layout->addWidget(card, 0, Qt::AlignTop);
    layout->addWidget(pending, 0, Qt::AlignTop);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Collects the names a screen reader would come upon, in child order, leaving out invisible
    // children. Without an interface the list stays empty, and the check of its length then fails.
    const auto read = [](YourPlaceCard* view) {
        QStringList names;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
        if (!face)
            return names;
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface* child = face->child(i);
            if (!child || child->state().invisible)
                continue;
            names << child->text(QAccessible::Name);
            // Accessible rectangles are in screen coordinates, so the card's own global origin is
            // subtracted before asking whether the element lies within the card.
            EXPECT_TRUE(view->rect().contains(child->rect().translated(-view->mapToGlobal(QPoint(0, 0)))))
                << child->text(QAccessible::Name).toStdString();
        }
        return names;
    };
    const QStringList shown = read(card);
    const QString text = shown.join(QLatin1Char('|'));
    // Nine is the least that the checks below need: the indexes 0 to 7 and a last element after
    // them. A shorter list ends the test here, before it is indexed.
    ASSERT_GE(shown.size(), 9) << text.toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("Teal Otter, tag 4821, Your player name")) << "the header is one element";
    EXPECT_EQ(shown[1], QStringLiteral("#368"));
    EXPECT_EQ(shown[2], QStringLiteral("of 1,842 players"));
    // Place 368 of 1,842 is 19.98 percent of the way down, which agrees with the 20 shown.
    EXPECT_EQ(shown[3], QStringLiteral("Top 20%"));
    EXPECT_TRUE(shown[4].startsWith(QStringLiteral("Leaderboard score, "))) << "label and value read together";
    EXPECT_TRUE(shown[5].contains(QStringLiteral("not counted"))) << text.toStdString();
    EXPECT_TRUE(shown[6].startsWith(QStringLiteral("Final on, "))) << text.toStdString();
    // Only the beginning is compared, so the check does not depend on how the time after it is
    // written.
    EXPECT_TRUE(shown[7].startsWith(QStringLiteral("Last sent at "))) << text.toStdString();
    EXPECT_EQ(shown.last(), QStringLiteral("Leaderboard Settings\u2026")) << "the link comes last";

    const QStringList waits = read(pending);
    EXPECT_TRUE(waits.contains(QStringLiteral("Your rank appears when the board opens"))) << waits.join('|').toStdString();
    EXPECT_FALSE(waits.join(QLatin1Char('|')).contains(QStringLiteral("Top "))) << "no band without a rank";
}

// What the card shows follows from the shown page and the state: the rank
// only on an open page of the chosen board with a ranked position, the band
// from the state before the page, the score whenever a position exists,
// and the uncounted line only with a breakdown.
TEST(YourPlaceCard, ThePlaceFollowsThePageAndTheState)
{
    // Builds the state's side of a case. Without a percentile it has no standing at all, and a
    // breakdown can be missing, hold the pointer board, or hold the clicks board alone.
    const auto snapshot = [](std::optional<int64_t> percentile, bool breakdown, bool pointerInBreakdown) {
        LeaderboardSnapshot s;
        s.player = PlayerSummary { QStringLiteral("Teal Otter"), QStringLiteral("4821"), false, true };
        s.visibility = Visibility::all;
        if (percentile)
            s.standings.insert(LeaderboardBoard::pointer(), Standing { 368, 1842, *percentile, 59600, true });
        if (breakdown) {
            ScoreBreakdown b;
            if (pointerInBreakdown)
                b.boards.insert(LeaderboardBoard::pointer(), BoardScore { 59600, 214, 59600 });
            else
                b.boards.insert(LeaderboardBoard::clicks(), BoardScore { 10, 3, 50 });
            s.breakdown = b;
        }
        return s;
    };
    enum class Page { fixture, otherBoard, unranked, noPlayers, ownPercentile7 };
    // The state's 42 reads "Top 45%" and the page's 7 reads "Top 10%", so the band shown tells
    // which source was used. The third case has a breakdown without the pointer board and still
    // expects the counted line: that line needs a breakdown, not an entry for the board shown.
    const struct {
        const char* what;
        Page page;
        std::optional<int64_t> statePercentile;
        bool breakdown;
        bool pointerInBreakdown;
        bool ranked;
        const char* band; // none: no pill
        bool scored;
        const char* counted; // none: no line
    } cases[] = {
        { "the state's band wins over the page's", Page::ownPercentile7, 42, true, true, true, "Top 45%", true,
            "Every hour counted." },
        { "no band in the state: the page's", Page::ownPercentile7, std::nullopt, false, false, true, "Top 10%", true, nullptr },
        { "neither gives a band: no pill", Page::noPlayers, std::nullopt, true, false, true, nullptr, true,
            "Every hour counted." },
        { "open page without a rank", Page::unranked, 20, true, true, false, nullptr, true, "Every hour counted." },
        { "the page of the board picked before", Page::otherBoard, 20, false, false, false, nullptr, false, nullptr },
    };
    // Each case gets a state, a window and a card of its own, so nothing set for one case reaches
    // the next.
    for (const auto& c : cases) {
        QObject owner;
        LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, UIFixtures::standard(), &owner);
        state->model()->apply(snapshot(c.statePercentile, c.breakdown, c.pointerInBreakdown));
        // A copy is changed and handed back below with setPage, before the card is made.
        BoardPage page = *state->page();
        switch (c.page) {
        case Page::fixture:
            break;
        case Page::otherBoard:
            // The chosen board is still pointer, so the whole page must be ignored: no rank, no
            // score, and no band although the state holds a percentile of 20.
            page.board = LeaderboardBoard::scroll();
            break;
        case Page::unranked:
            // Only the rank goes and the position stays. The score is therefore still shown, while
            // the state's 20 must not bring up a band without a rank beside it.
            page.you->rank.reset();
            break;
        case Page::noPlayers:
            // Both are taken away so that the page gives no band either. The rank is untouched and
            // must still be shown.
            page.players = 0;
            page.you->percentile.reset();
            break;
        case Page::ownPercentile7:
            page.you->percentile = 7;
            break;
        }
        state->setPage(page);
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* card = new YourPlaceCard(state, englishFormat(*state));
        layout->addWidget(card, 0, Qt::AlignTop);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QStringList read;
        // The card keeps one named widget for each piece it paints, and their accessible names are
        // the readable form of what is drawn.
        for (const QWidget* part : card->findChildren<QWidget*>(QStringLiteral("spokenPart")))
            read << part->accessibleName();
        const QString all = read.join(QLatin1Char('|'));
        SCOPED_TRACE(std::string(c.what) + ": " + all.toStdString());
        EXPECT_EQ(read.contains(QStringLiteral("#368")), c.ranked);
        // The waiting line stands in for the rank, so exactly one of the two may be present.
        EXPECT_EQ(read.contains(QStringLiteral("Your rank appears when the board opens")), !c.ranked);
        if (c.band)
            EXPECT_TRUE(read.contains(QString::fromLatin1(c.band)));
        else
            EXPECT_FALSE(all.contains(QStringLiteral("Top ")));
        const QString score = read.filter(QStringLiteral("Leaderboard score, ")).value(0);
        // A lone en dash after the label is how the card says that there is no score.
        EXPECT_EQ(score == QStringLiteral("Leaderboard score, \u2013"), !c.scored) << score.toStdString();
        if (c.counted)
            EXPECT_TRUE(read.contains(QString::fromLatin1(c.counted)));
        else
            EXPECT_FALSE(all.contains(QStringLiteral("counted")));
    }
}

// The card follows the leaderboard state by itself: a send that failed
// after the last one went, and a new breakdown, show without the card
// being made again.
TEST(YourPlaceCard, FollowsTheStateWithoutBeingMadeAgain)
{
    QObject owner;
    LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, UIFixtures::standard(), &owner);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* card = new YourPlaceCard(state, englishFormat(*state));
    layout->addWidget(card, 0, Qt::AlignTop);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Finds the parts anew on each call, since a change of the state may replace them.
    const auto read = [card]() {
        QStringList names;
        for (const QWidget* part : card->findChildren<QWidget*>(QStringLiteral("spokenPart")))
            names << part->accessibleName();
        return names;
    };
    // The line has to be there at the start, or its absence later would prove nothing.
    ASSERT_FALSE(read().filter(QStringLiteral("Last sent at ")).isEmpty()) << read().join('|').toStdString();

    LeaderboardSnapshot failed;
    failed.player = PlayerSummary { QStringLiteral("Teal Otter"), QStringLiteral("4821"), false, true };
    failed.visibility = Visibility::all;
    // The time of the last send is kept, so the line "Last sent at" cannot vanish merely for want
    // of a time. It must give way to the pending send and its error.
    failed.lastPostAt = state->model()->lastPostAt();
    failed.isPostPending = true;
    failed.lastError = LeaderboardError::network();
    ScoreBreakdown breakdown;
    breakdown.boards.insert(LeaderboardBoard::pointer(), BoardScore { 59600, 214, 59600 });
    failed.breakdown = breakdown;
    state->model()->apply(failed);
    // Read directly after apply, with no events processed in between: the card has to update
    // within that call.
    const QStringList shown = read();
    EXPECT_TRUE(shown.filter(QStringLiteral("Last sent at ")).isEmpty()) << shown.join('|').toStdString();
    // Taken through the localizer with the card's own text, so a change of wording does not break
    // the check.
    EXPECT_TRUE(shown.contains(englishFormat(*state).localizer(LeaderboardText::youRetrying))) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Every hour counted."))) << shown.join('|').toStdString();
}

// ---- Fixtures

TEST(LeaderboardFixtures, TheBoardPageAndItsGeneratedRanks)
{
    const BoardPage open = LeaderboardFixtures::boardPage(true, 1842);
    ASSERT_EQ(open.top.size(), 50);
    // Eleven rows from 363 to 373 put the player's 368 in the middle with five on either side.
    ASSERT_EQ(open.around.size(), 11);
    EXPECT_EQ(open.around.first().rank, 363);
    EXPECT_EQ(open.around.last().rank, 373);
    // Picks from different places in the list, with the id one above the index, as in index 5 and
    // "t6". A change to how the fixture makes its ranks shows up here before it shifts the scenes
    // that draw them.
    const struct {
        int index;
        const char* id;
        const char* name;
        const char* tag;
        double value;
    } cases[] = { { 0, "t1", "Quiet Heron", "0193", 178400 }, { 5, "t6", "Brisk Tern", "7514", 152770 },
        { 6, "t7", "Velvet Moose", "5464", 151340 }, { 18, "t19", "Jade Egret", "0864", 134180 },
        { 49, "t50", "Kofi", "7314", 89850 } };
    for (const auto& c : cases) {
        const BoardEntry& e = open.top[c.index];
        EXPECT_EQ(e.entryID, QString::fromLatin1(c.id)) << c.id;
        EXPECT_EQ(e.name, QString::fromUtf8(c.name)) << c.id;
        // Tags are text and not numbers: "0193" and "0864" would lose their leading zero
        // otherwise.
        EXPECT_EQ(e.tag, QString::fromLatin1(c.tag)) << c.id << ": four digits, leading zeros";
        EXPECT_DOUBLE_EQ(e.value, c.value) << c.id;
    }
    const BoardEntry hidden = entryWithID(open, QStringLiteral("a365"));
    EXPECT_TRUE(hidden.hidden);
    EXPECT_FALSE(hidden.name);
    ASSERT_TRUE(open.you && open.you->rank);
    EXPECT_EQ(*open.you->rank, 368);
    EXPECT_EQ(open.you->entryID, QStringLiteral("a368"));

    const BoardPage waiting = LeaderboardFixtures::boardPage(false, 64);
    EXPECT_TRUE(waiting.top.isEmpty());
    EXPECT_TRUE(waiting.around.isEmpty());
    ASSERT_TRUE(waiting.you);
    EXPECT_FALSE(waiting.you->rank) << "no rank before the board opens";
    // The player's value is known even though there is no rank yet, so a card can show the score
    // while it waits.
    EXPECT_DOUBLE_EQ(waiting.you->value, 59600);
}

TEST(LeaderboardFixtures, SamplesAreNamedByTheirCaseNamesAndNothingElse)
{
    // In the same order as allSamples, since the loop pairs the two by position. A new sample
    // needs its name here at the same place.
    const char* names[] = { "notJoined", "board", "expanded", "under100", "hiddenName", "migrated", "reported",
        "underReview", "offline", "staleKey" };
    ASSERT_EQ(LeaderboardFixtures::allSamples().size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        const Sample sample = LeaderboardFixtures::allSamples()[i];
        EXPECT_EQ(LeaderboardFixtures::rawValue(sample), QString::fromLatin1(names[i]));
        // The way back from the name has to give the same sample, so two samples can never share a
        // name.
        EXPECT_EQ(LeaderboardFixtures::sampleFromRawValue(QString::fromLatin1(names[i])), std::optional<Sample>(sample));
    }
    // Names that miss by a capital, a trailing space or most of their letters, and the empty one.
    // The match has to be exact, without trimming or ignoring case.
    for (const char* other : { "", "Board", "notjoined", "board ", "a" })
        EXPECT_FALSE(LeaderboardFixtures::sampleFromRawValue(QString::fromLatin1(other))) << other;
}

TEST(LeaderboardFixtures, SamplesCarryWhatTheirScenesShow)
{
    QObject owner;
    const UIFixtures fixtures = UIFixtures::standard();
    // Someone who has not joined has no player and no page, and the phase stays at loading. The
    // model still carries its standings and breakdown, so a scene must not take those for a sign
    // of having joined.
    LeaderboardScreenState* notJoined = LeaderboardFixtures::screenState(Sample::notJoined, fixtures, &owner);
    EXPECT_FALSE(notJoined->model()->player());
    EXPECT_FALSE(notJoined->page());
    EXPECT_EQ(notJoined->phase(), BoardPhase::loading);
    EXPECT_FALSE(notJoined->me());
    EXPECT_FALSE(notJoined->model()->standings().isEmpty()) << "standings and breakdown stay";
    EXPECT_TRUE(notJoined->model()->breakdown());

    LeaderboardScreenState* under100 = LeaderboardFixtures::screenState(Sample::under100, fixtures, &owner);
    EXPECT_TRUE(under100->model()->standings().isEmpty());
    ASSERT_TRUE(under100->page());
    // The page exists but is not open, which is different from having no page at all: the number
    // of players can already be shown.
    EXPECT_FALSE(under100->page()->open);
    EXPECT_EQ(under100->page()->players, 64);

    LeaderboardScreenState* offline = LeaderboardFixtures::screenState(Sample::offline, fixtures, &owner);
    // Nothing was ever sent and a send is pending, so this scene has no earlier time to show.
    EXPECT_FALSE(offline->model()->lastPostAt());
    EXPECT_TRUE(offline->model()->isPostPending());
    EXPECT_EQ(offline->model()->recoveryKeyStatus(), RecoveryKeyStatus::notStored);

    // The report sheet's target is the name the reported sample reported.
    LeaderboardScreenState* reported = LeaderboardFixtures::screenState(Sample::reported, fixtures, &owner);
    // A second state, made with the report sheet open. Its target has to be the same entry, a364,
    // that the reported sample lists, so the two scenes tell one story.
    LeaderboardScreenState* report = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::report, QString(), fixtures, &owner);
    ASSERT_TRUE(report->report());
    EXPECT_EQ(report->report()->entry.entryID, QStringLiteral("a364"));
    // A reported name is kept as id and month together, so a report of the same entry in another
    // month would not match.
    EXPECT_TRUE(reported->model()->reported().contains(ReportedName { QStringLiteral("a364"), LeaderboardFixtures::month() }));
    EXPECT_TRUE(reported->reportedNotice());

    ASSERT_TRUE(report->me());
    // The size is checked before the devices are indexed. The order matters too: this computer
    // comes first and the other one second.
    ASSERT_EQ(report->me()->devices.size(), 2);
    EXPECT_TRUE(report->me()->devices[0].isThisMac);
    EXPECT_EQ(report->me()->devices[0].modelFamily, QStringLiteral("MacBook Pro"));
    EXPECT_EQ(report->me()->devices[1].modelFamily, QStringLiteral("iMac"));

    // The moved sheet names the family the other computer has.
    LeaderboardScreenState* moved = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::moved, QString(), fixtures, &owner);
    // The same family as the second device above, so the sheet and the device list speak of one
    // computer.
    EXPECT_EQ(moved->movedFamily(), std::optional<QString>(QStringLiteral("iMac")));
    EXPECT_TRUE(moved->removeAfterMove());
}
