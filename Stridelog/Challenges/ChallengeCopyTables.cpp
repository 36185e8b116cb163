/*
 * Looks up the wording of challenges and badges by identifier in compile-time tables and hands
 * back the matching entry's text, or an empty optional when no table holds it. Badge lookups first
 * turn the badge id into a table key, then try the general table and after it the keyboard one,
 * while a challenge lookup picks its one table by metric. The first lookup in a table builds a
 * hash index for it, kept for the rest of the run and guarded by a mutex, so lookups may come from
 * several threads. A separate listing walks the tables directly and needs no index.
 */
#include "Stridelog/Challenges/ChallengeCopyTables.h"

#include <QHash>

#include <mutex>

#include <map>

#include <array>

namespace stridelog::ChallengeCopyTables {

namespace {

// One table row. Only lookup is compared when searching, and only text is returned. In these
// tables lookup repeats the last part of the text's dotted key, but nothing in the code ties the
// two together, so a renamed row needs both changed.
struct Entry {
    // A view that owns nothing, so it has to refer to storage that outlives the table. The string
    // literals used here last for the whole run.
    std::u16string_view lookup;
    // Pairs the dotted string key with its English text. Markers such as %@ are still in that text
    // when it is returned, because nothing here fills them in.
    UIString text;
};

// Names for every metric except keys. The stated count has to grow with the rows, since a
// nineteenth row under a count of 18 doesn't compile. Row order doesn't matter to a lookup, which
// goes through a hash, but it does set the order in which allEntries lists the texts.
constexpr std::array<Entry, 18> challengeNames { {
    { u"bosphorus", UIString { u"challenge.name.bosphorus", u"The Bosphorus, end to end" } },
    { u"dover", UIString { u"challenge.name.dover", u"Across the Strait of Dover" } },
    { u"fifteenDays", UIString { u"challenge.name.fifteenDays", u"Fifteen days at the pointer" } },
    { u"fifteenThousandClicks", UIString { u"challenge.name.fifteenThousandClicks", u"Fifteen thousand clicks" } },
    { u"fourteenDays", UIString { u"challenge.name.fourteenDays", u"Fourteen days at the pointer" } },
    { u"gibraltar", UIString { u"challenge.name.gibraltar", u"Across the Strait of Gibraltar" } },
    { u"grandCanyon", UIString { u"challenge.name.grandCanyon", u"The depth of the Grand Canyon" } },
    { u"kilimanjaro", UIString { u"challenge.name.kilimanjaro", u"The height of Kilimanjaro" } },
    // The widget's copy names an identifier missing from its table by the
    // identifier itself, and an example of that ("lakeAnnecy") reads to the
    // wording tool like this entry's English default; the comment keeps the
    // tool from pairing them.
    { u"lakeAnnecy", UIString { u"challenge.name.lakeAnnecy", /* English */ u"Lake Annecy, end to end" } },
    { u"lochNess", UIString { u"challenge.name.lochNess", u"Loch Ness, end to end" } },
    { u"mountFuji", UIString { u"challenge.name.mountFuji", u"The height of Mount Fuji" } },
    { u"mountOlympus", UIString { u"challenge.name.mountOlympus", u"The height of Mount Olympus" } },
    { u"mountTeide", UIString { u"challenge.name.mountTeide", u"The height of Mount Teide" } },
    { u"seine", UIString { u"challenge.name.seine", u"The Seine through Paris" } },
    { u"threeOfAKind", UIString { u"challenge.name.threeOfAKind", u"Three of a kind" } },
    { u"twentyThousandClicks", UIString { u"challenge.name.twentyThousandClicks", u"Twenty thousand clicks" } },
    { u"twentyTwoThousandClicks", UIString { u"challenge.name.twentyTwoThousandClicks", u"Twenty-two thousand clicks" } },
    { u"twoBurjKhalifas", UIString { u"challenge.name.twoBurjKhalifas", u"Two Burj Khalifas, stacked" } },
} };

// Searched only for the keys metric. The lookup keys100k also appears in the keyboard badge tables
// with different wording, so merging this table with one of those would make the two rows collide.
constexpr std::array<Entry, 1> keyboardChallengeNames { {
    { u"keys100k", UIString { u"keyboard.challenge.name.keys100k", u"One hundred thousand key presses" } },
} };

// Badge titles, with no markers to fill. This table, badgeGoals and badgeEarned hold the same 58
// lookups, so a new badge needs a row in all three. A row left out of one makes just that one
// lookup come back empty, with no error at build time.
constexpr std::array<Entry, 58> badgeNames { {
    { u"dist1000km", UIString { u"badges.name.dist1000km", u"Rollover" } },
    { u"dist100km", UIString { u"badges.name.dist100km", u"Hundredfold" } },
    { u"dist100m", UIString { u"badges.name.dist100m", u"Down the block" } },
    { u"dist10km", UIString { u"badges.name.dist10km", u"Tenfold" } },
    { u"dist10m", UIString { u"badges.name.dist10m", u"Getting going" } },
    { u"dist1km", UIString { u"badges.name.dist1km", u"First stone" } },
    { u"dist21km", UIString { u"badges.name.dist21km", u"Half a marathon" } },
    { u"dist330m", UIString { u"badges.name.dist330m", u"Tower height" } },
    { u"dist344km", UIString { u"badges.name.dist344km", u"London to Paris" } },
    { u"dist384km", UIString { u"badges.name.dist384km", u"A sliver of Moon" } },
    { u"dist42km", UIString { u"badges.name.dist42km", u"Marathon length" } },
    { u"dist50m", UIString { u"badges.name.dist50m", u"Pool length" } },
    { u"dist5km", UIString { u"badges.name.dist5km", u"Across town" } },
    { u"distDay1km", UIString { u"badges.name.distDay1km", u"Stone in a day" } },
    { u"click1", UIString { u"badges.name.click1", u"First click" } },
    { u"click100", UIString { u"badges.name.click100", u"Clickety" } },
    { u"click100k", UIString { u"badges.name.click100k", u"100,000 clicks" } },
    { u"click10k", UIString { u"badges.name.click10k", u"10,000 clicks" } },
    { u"click1k", UIString { u"badges.name.click1k", u"1,000 clicks" } },
    { u"click1m", UIString { u"badges.name.click1m", u"A million clicks" } },
    { u"click5k", UIString { u"badges.name.click5k", u"5,000 clicks" } },
    { u"clickDay3k", UIString { u"badges.name.clickDay3k", u"Busy fingers" } },
    { u"clickOther1", UIString { u"badges.name.clickOther1", u"The third button" } },
    { u"clickRight100", UIString { u"badges.name.clickRight100", u"Second opinion" } },
    { u"scroll100km", UIString { u"badges.name.scroll100km", u"Bottomless page" } },
    { u"scroll100m", UIString { u"badges.name.scroll100m", u"Page after page" } },
    { u"scroll10m", UIString { u"badges.name.scroll10m", u"Scroll on" } },
    { u"scroll3776m", UIString { u"badges.name.scroll3776m", u"Volcano top" } },
    { u"scroll42km", UIString { u"badges.name.scroll42km", u"Long way down" } },
    { u"scroll828m", UIString { u"badges.name.scroll828m", u"Skyscraper" } },
    { u"scroll8849m", UIString { u"badges.name.scroll8849m", u"Top of the world" } },
    { u"scrollSession25m", UIString { u"badges.name.scrollSession25m", u"The long read" } },
    { u"exploreCorners", UIString { u"badges.name.exploreCorners", u"Four corners" } },
    { u"exploreCover25", UIString { u"badges.name.exploreCover25", u"Getting around" } },
    { u"exploreCover50", UIString { u"badges.name.exploreCover50", u"Half the map" } },
    { u"exploreCover90", UIString { u"badges.name.exploreCover90", u"Nearly everywhere" } },
    { u"exploreCoverAll", UIString { u"badges.name.exploreCoverAll", u"Every inch" } },
    { u"exploreDisplays5", UIString { u"badges.name.exploreDisplays5", u"Screen collector" } },
    { u"exploreTwoDisplays", UIString { u"badges.name.exploreTwoDisplays", u"Two screens" } },
    { u"habitActive100", UIString { u"badges.name.habitActive100", u"Hundred days" } },
    { u"habitActive250", UIString { u"badges.name.habitActive250", u"A quarter thousand" } },
    { u"habitActive30", UIString { u"badges.name.habitActive30", u"Regular" } },
    { u"habitActive7", UIString { u"badges.name.habitActive7", u"A week’s worth" } },
    { u"habitFirstDay", UIString { u"badges.name.habitFirstDay", u"Day one" } },
    { u"habitRow20", UIString { u"badges.name.habitRow20", u"Twenty in a row" } },
    { u"habitRow3", UIString { u"badges.name.habitRow3", u"Three in a row" } },
    { u"habitRow5", UIString { u"badges.name.habitRow5", u"Five in a row" } },
    { u"habitRow71km", UIString { u"badges.name.habitRow71km", u"Seven stones" } },
    { u"life2y", UIString { u"badges.name.life2y", u"Two years in" } },
    { u"lifeAllRound", UIString { u"badges.name.lifeAllRound", u"The full set" } },
    { u"lifeBestDay", UIString { u"badges.name.lifeBestDay", u"Longest day yet" } },
    { u"lifeMonth", UIString { u"badges.name.lifeMonth", u"One month in" } },
    { u"lifeYear", UIString { u"badges.name.lifeYear", u"One year in" } },
    { u"month12", UIString { u"badges.name.month12", u"A full sheet" } },
    { u"month3", UIString { u"badges.name.month3", u"Three stamps" } },
    { u"month6", UIString { u"badges.name.month6", u"Half a sheet" } },
    { u"monthFirst", UIString { u"badges.name.monthFirst", u"First stamp" } },
    { u"monthStretch", UIString { u"badges.name.monthStretch", u"Beyond the goal" } },
} };

// What to do to earn each badge. A row with %@ expects one value from whoever formats it, and a
// row such as click1 expects none. lifeAllRound is the exception with three numbered markers,
// %1$@, %2$@ and %3$@, whose numbers let a translation change their order without changing the
// order of the values passed.
constexpr std::array<Entry, 58> badgeGoals { {
    { u"dist1000km", UIString { u"badges.goal.dist1000km", u"Move the pointer %@ in total" } },
    { u"dist100km", UIString { u"badges.goal.dist100km", u"Move the pointer %@ in total" } },
    { u"dist100m", UIString { u"badges.goal.dist100m", u"Move the pointer %@" } },
    { u"dist10km", UIString { u"badges.goal.dist10km", u"Move the pointer %@ in total" } },
    { u"dist10m", UIString { u"badges.goal.dist10m", u"Move the pointer %@" } },
    { u"dist1km", UIString { u"badges.goal.dist1km", u"Move the pointer %@ in total" } },
    { u"dist21km", UIString { u"badges.goal.dist21km", u"Move the pointer %@ in total" } },
    { u"dist330m", UIString { u"badges.goal.dist330m", u"Move the pointer %@, a tower’s height" } },
    { u"dist344km", UIString { u"badges.goal.dist344km", u"Move the pointer %@ in total" } },
    { u"dist384km", UIString { u"badges.goal.dist384km", u"Move the pointer %@ in total" } },
    { u"dist42km", UIString { u"badges.goal.dist42km", u"Move the pointer %@ in total" } },
    { u"dist50m", UIString { u"badges.goal.dist50m", u"Move the pointer %@, a pool’s length" } },
    { u"dist5km", UIString { u"badges.goal.dist5km", u"Move the pointer %@ in total" } },
    { u"distDay1km", UIString { u"badges.goal.distDay1km", u"Move the pointer %@ in one day" } },
    { u"click1", UIString { u"badges.goal.click1", u"Click once" } },
    { u"click100", UIString { u"badges.goal.click100", u"Click %@ times" } },
    { u"click100k", UIString { u"badges.goal.click100k", u"Click %@ times" } },
    { u"click10k", UIString { u"badges.goal.click10k", u"Click %@ times" } },
    { u"click1k", UIString { u"badges.goal.click1k", u"Click %@ times" } },
    { u"click1m", UIString { u"badges.goal.click1m", u"Click %@ times" } },
    { u"click5k", UIString { u"badges.goal.click5k", u"Click %@ times" } },
    { u"clickDay3k", UIString { u"badges.goal.clickDay3k", u"Click %@ times in one day" } },
    { u"clickOther1", UIString { u"badges.goal.clickOther1", u"Click a third mouse button" } },
    { u"clickRight100", UIString { u"badges.goal.clickRight100", u"Right-click %@ times" } },
    { u"scroll100km", UIString { u"badges.goal.scroll100km", u"Scroll %@ in total" } },
    { u"scroll100m", UIString { u"badges.goal.scroll100m", u"Scroll %@" } },
    { u"scroll10m", UIString { u"badges.goal.scroll10m", u"Scroll %@" } },
    { u"scroll3776m", UIString { u"badges.goal.scroll3776m", u"Scroll %@, the height of Mount Fuji" } },
    { u"scroll42km", UIString { u"badges.goal.scroll42km", u"Scroll %@ in total" } },
    { u"scroll828m", UIString { u"badges.goal.scroll828m", u"Scroll %@, the Burj Khalifa’s height" } },
    { u"scroll8849m", UIString { u"badges.goal.scroll8849m", u"Scroll %@, the height of Everest" } },
    { u"scrollSession25m", UIString { u"badges.goal.scrollSession25m", u"Scroll %@ in one go" } },
    { u"exploreCorners", UIString { u"badges.goal.exploreCorners", u"Click in all four corners within a week" } },
    { u"exploreCover25", UIString { u"badges.goal.exploreCover25", u"Cover %@ of a display in one day" } },
    { u"exploreCover50", UIString { u"badges.goal.exploreCover50", u"Cover %@ of a display in one day" } },
    { u"exploreCover90", UIString { u"badges.goal.exploreCover90", u"Cover %@ of a display in one day" } },
    { u"exploreCoverAll", UIString { u"badges.goal.exploreCoverAll", u"Cover all of a display in thirty days" } },
    { u"exploreDisplays5", UIString { u"badges.goal.exploreDisplays5", u"Use five different displays" } },
    { u"exploreTwoDisplays", UIString { u"badges.goal.exploreTwoDisplays", u"Count on two displays in one day" } },
    { u"habitActive100", UIString { u"badges.goal.habitActive100", u"A hundred days at the pointer" } },
    { u"habitActive250", UIString { u"badges.goal.habitActive250", u"Two hundred fifty days at the pointer" } },
    { u"habitActive30", UIString { u"badges.goal.habitActive30", u"Thirty days at the pointer" } },
    { u"habitActive7", UIString { u"badges.goal.habitActive7", u"Seven days at the pointer" } },
    { u"habitFirstDay", UIString { u"badges.goal.habitFirstDay", u"Finish your first counted day" } },
    { u"habitRow20", UIString { u"badges.goal.habitRow20", u"Twenty days in a row at the pointer" } },
    { u"habitRow3", UIString { u"badges.goal.habitRow3", u"Three days in a row at the pointer" } },
    { u"habitRow5", UIString { u"badges.goal.habitRow5", u"Five days in a row at the pointer" } },
    { u"habitRow71km", UIString { u"badges.goal.habitRow71km", u"Seven days in a row, %@ or more each" } },
    { u"life2y", UIString { u"badges.goal.life2y", u"Keep counting for two years" } },
    { u"lifeAllRound", UIString { u"badges.goal.lifeAllRound", u"%1$@, %2$@ clicks, %3$@ of scroll in a day" } },
    { u"lifeBestDay", UIString { u"badges.goal.lifeBestDay", u"Go further in one day than ever before" } },
    { u"lifeMonth", UIString { u"badges.goal.lifeMonth", u"Keep counting for thirty days" } },
    { u"lifeYear", UIString { u"badges.goal.lifeYear", u"Keep counting for a year" } },
    { u"month12", UIString { u"badges.goal.month12", u"Finish twelve challenges, in any months" } },
    { u"month3", UIString { u"badges.goal.month3", u"Finish three challenges, in any months" } },
    { u"month6", UIString { u"badges.goal.month6", u"Finish six challenges, in any months" } },
    { u"monthFirst", UIString { u"badges.goal.monthFirst", u"Finish one monthly challenge" } },
    { u"monthStretch", UIString { u"badges.goal.monthStretch", u"Reach a monthly stretch goal" } },
} };

// The line for a badge already earned. Its markers can't be assumed to match the goal's:
// lifeAllRound takes three values in badgeGoals and none here. In the other rows the two tables
// agree on whether a single value is needed.
constexpr std::array<Entry, 58> badgeEarned { {
    { u"dist1000km", UIString { u"badges.earned.dist1000km", u"%@ of pointer. The odometer rolls over." } },
    { u"dist100km", UIString { u"badges.earned.dist100km", u"%@: a hundred times the first stone." } },
    { u"dist100m", UIString { u"badges.earned.dist100m", u"The first %@ are on the odometer." } },
    { u"dist10km", UIString { u"badges.earned.dist10km", u"%@ of pointer, ten times the first stone." } },
    { u"dist10m", UIString { u"badges.earned.dist10m", u"%@ of pointer, and the odometer is moving." } },
    { u"dist1km", UIString { u"badges.earned.dist1km", u"%@ of pointer. The first stone is passed." } },
    { u"dist21km", UIString { u"badges.earned.dist21km", u"%@: the distance of a half marathon." } },
    { u"dist330m", UIString { u"badges.earned.dist330m", u"%@: as tall as the Eiffel Tower." } },
    { u"dist344km", UIString { u"badges.earned.dist344km", u"%@: London to Paris, by pointer." } },
    { u"dist384km", UIString { u"badges.earned.dist384km", u"%@: a thousandth of the way to the Moon." } },
    { u"dist42km", UIString { u"badges.earned.dist42km", u"%@: the full distance of a marathon." } },
    { u"dist50m", UIString { u"badges.earned.dist50m", u"%@ of pointer: one length of the pool." } },
    { u"dist5km", UIString { u"badges.earned.dist5km", u"%@ of pointer: enough to cross a small town." } },
    { u"distDay1km", UIString { u"badges.earned.distDay1km", u"A whole %@ in a single day." } },
    { u"click1", UIString { u"badges.earned.click1", u"Your first click is counted." } },
    { u"click100", UIString { u"badges.earned.click100", u"%@ clicks, and counting." } },
    { u"click100k", UIString { u"badges.earned.click100k", u"%@ clicks. That’s six digits." } },
    { u"click10k", UIString { u"badges.earned.click10k", u"%@ clicks. That’s five digits." } },
    { u"click1k", UIString { u"badges.earned.click1k", u"%@ clicks. The button held up." } },
    { u"click1m", UIString { u"badges.earned.click1m", u"%@ clicks. That’s seven digits." } },
    { u"click5k", UIString { u"badges.earned.click5k", u"%@ clicks, counted one by one." } },
    { u"clickDay3k", UIString { u"badges.earned.clickDay3k", u"%@ clicks in one day. A busy one." } },
    { u"clickOther1", UIString { u"badges.earned.clickOther1", u"You found the third button. It counts too." } },
    { u"clickRight100", UIString { u"badges.earned.clickRight100", u"%@ right-clicks, a second opinion each time." } },
    { u"scroll100km", UIString { u"badges.earned.scroll100km", u"%@ of scroll, and the page still goes on." } },
    { u"scroll100m", UIString { u"badges.earned.scroll100m", u"%@ of scroll, page after page." } },
    { u"scroll10m", UIString { u"badges.earned.scroll10m", u"%@ of scroll, and the page keeps going." } },
    { u"scroll3776m", UIString { u"badges.earned.scroll3776m", u"%@ of scroll, up to the top of Mount Fuji." } },
    { u"scroll42km", UIString { u"badges.earned.scroll42km", u"%@ of scroll, the length of a marathon." } },
    { u"scroll828m", UIString { u"badges.earned.scroll828m", u"%@ of scroll: the Burj Khalifa, end to end." } },
    { u"scroll8849m", UIString { u"badges.earned.scroll8849m", u"%@ of scroll, up to the top of Everest." } },
    { u"scrollSession25m", UIString { u"badges.earned.scrollSession25m", u"%@ in one go. That’s a long read." } },
    { u"exploreCorners", UIString { u"badges.earned.exploreCorners", u"All four corners clicked, within a week." } },
    { u"exploreCover25", UIString { u"badges.earned.exploreCover25", u"%@ of the display, covered in a day." } },
    { u"exploreCover50", UIString { u"badges.earned.exploreCover50", u"%@ of the display, covered in a day." } },
    { u"exploreCover90", UIString { u"badges.earned.exploreCover90", u"%@ of the display, covered in a day." } },
    { u"exploreCoverAll", UIString { u"badges.earned.exploreCoverAll", u"Every inch of the display, in thirty days." } },
    { u"exploreDisplays5", UIString { u"badges.earned.exploreDisplays5", u"Five different displays, counted." } },
    { u"exploreTwoDisplays", UIString { u"badges.earned.exploreTwoDisplays", u"Counting on a second display." } },
    { u"habitActive100", UIString { u"badges.earned.habitActive100", u"A hundred days at the pointer. Three digits." } },
    { u"habitActive250", UIString { u"badges.earned.habitActive250", u"Two hundred fifty days: a quarter of a thousand." } },
    { u"habitActive30", UIString { u"badges.earned.habitActive30", u"Thirty days at the pointer. You’re a regular." } },
    { u"habitActive7", UIString { u"badges.earned.habitActive7", u"Seven days at the pointer, in any order." } },
    { u"habitFirstDay", UIString { u"badges.earned.habitFirstDay", u"Your first day is counted." } },
    { u"habitRow20", UIString { u"badges.earned.habitRow20", u"Twenty days in a row, weekends aside." } },
    { u"habitRow3", UIString { u"badges.earned.habitRow3", u"Three days in a row. Weekends are skipped." } },
    { u"habitRow5", UIString { u"badges.earned.habitRow5", u"Five in a row, and counting." } },
    { u"habitRow71km", UIString { u"badges.earned.habitRow71km", u"Seven days, seven stones: %@ each day." } },
    { u"life2y", UIString { u"badges.earned.life2y", u"Two years of counting on this computer." } },
    { u"lifeAllRound", UIString { u"badges.earned.lifeAllRound", u"Pointer, clicks and scroll, all on one day." } },
    { u"lifeBestDay", UIString { u"badges.earned.lifeBestDay", u"Your pointer’s longest day yet." } },
    { u"lifeMonth", UIString { u"badges.earned.lifeMonth", u"One month in. The totals are adding up." } },
    { u"lifeYear", UIString { u"badges.earned.lifeYear", u"One year of counting on this computer." } },
    { u"month12", UIString { u"badges.earned.month12", u"Twelve stamps: a full sheet." } },
    { u"month3", UIString { u"badges.earned.month3", u"Three monthly challenges done, in any months." } },
    { u"month6", UIString { u"badges.earned.month6", u"Six stamps: half a sheet." } },
    { u"monthFirst", UIString { u"badges.earned.monthFirst", u"Your first monthly challenge is done." } },
    { u"monthStretch", UIString { u"badges.earned.monthStretch", u"A stretch goal, reached." } },
} };

// Keyboard badges live in tables of their own, with string keys that start with keyboard. Their
// lookups all begin with keys, which no lookup in the general badge tables does, so trying both
// tables in turn can't find the wrong badge.
constexpr std::array<Entry, 7> keyboardBadgeNames { {
    { u"keys100k", UIString { u"keyboard.badges.name.keys100k", u"100,000 presses" } },
    { u"keys1m", UIString { u"keyboard.badges.name.keys1m", u"A million presses" } },
    { u"keys400", UIString { u"keyboard.badges.name.keys400", u"Click-clack" } },
    { u"keys50k", UIString { u"keyboard.badges.name.keys50k", u"50,000 presses" } },
    { u"keys5k", UIString { u"keyboard.badges.name.keys5k", u"Key by key" } },
    { u"keys5m", UIString { u"keyboard.badges.name.keys5m", u"Five million" } },
    { u"keysDay10k", UIString { u"keyboard.badges.name.keysDay10k", u"Big key day" } },
} };

// Covers the same seven lookups as the keyboard names and the keyboard earned lines. Each row
// takes one value for the number of presses.
constexpr std::array<Entry, 7> keyboardBadgeGoals { {
    { u"keys100k", UIString { u"keyboard.badges.goal.keys100k", u"Press %@ keys" } },
    { u"keys1m", UIString { u"keyboard.badges.goal.keys1m", u"Press %@ keys" } },
    { u"keys400", UIString { u"keyboard.badges.goal.keys400", u"Press %@ keys" } },
    { u"keys50k", UIString { u"keyboard.badges.goal.keys50k", u"Press %@ keys" } },
    { u"keys5k", UIString { u"keyboard.badges.goal.keys5k", u"Press %@ keys" } },
    { u"keys5m", UIString { u"keyboard.badges.goal.keys5m", u"Press %@ keys" } },
    { u"keysDay10k", UIString { u"keyboard.badges.goal.keysDay10k", u"Press %@ keys in one day" } },
} };

// Each row again takes one value, so a keyboard badge's goal and earned line can be formatted with
// the same argument.
constexpr std::array<Entry, 7> keyboardBadgeEarned { {
    { u"keys100k", UIString { u"keyboard.badges.earned.keys100k", u"%@ key presses. That’s six digits." } },
    { u"keys1m", UIString { u"keyboard.badges.earned.keys1m", u"%@ key presses. That’s seven digits." } },
    { u"keys400", UIString { u"keyboard.badges.earned.keys400", u"%@ key presses. The click-clack begins." } },
    { u"keys50k", UIString { u"keyboard.badges.earned.keys50k", u"%@ key presses, counted." } },
    { u"keys5k", UIString { u"keyboard.badges.earned.keys5k", u"%@ key presses, one at a time." } },
    { u"keys5m", UIString { u"keyboard.badges.earned.keys5m", u"%@ key presses. Only the count is kept." } },
    { u"keysDay10k", UIString { u"keyboard.badges.earned.keysDay10k", u"%@ key presses in a single day." } },
} };

// Returns the hash index of one table, filling it the first time that table is asked for. The
// parameter is a reference to the array itself, not a copy, because the array's address serves as
// the table's identity. Passing a temporary or a copied array would create another index under an
// address that doesn't last.
template <size_t N>
const QHash<QString, UIString>& indexed(const std::array<Entry, N>& entries)
{
    // One index per table, built on first use. Keyed by the table itself:
    // several tables have the same size, so a static per size would answer
    // one table's lookups from another's index.
    static std::mutex mutex;
    // Each array size gets its own map and its own mutex, as these statics belong to one
    // instantiation of the template. The instantiation for 58 rows therefore holds up to three
    // indexes, one each for badge names, goals and earned lines. A std::map keeps its elements in
    // place as others are added, which matters because references to them leave this function.
    static std::map<const void*, QHash<QString, UIString>> indexes;
    // Held through both the search and the filling, so a second thread asking for the same table
    // waits until the index is complete. It is released on return, and reading on without it works
    // because a filled index is never changed or erased.
    const std::lock_guard guard(mutex);
    // Adds an empty index if this address is new and otherwise leaves the present one alone;
    // inserted tells the two apart. For example, the first goal lookup fills 58 rows of its own
    // even when the badge names are already indexed in the same map.
    auto [it, inserted] = indexes.try_emplace(static_cast<const void*>(&entries));
    if (inserted) {
        // The final size is known, so reserving it avoids rehashing while the rows go in.
        it->second.reserve(qsizetype(N));
        // The key is built from pointer and length, since a view doesn't promise a terminating
        // zero. Inserting a lookup twice would keep the later row only, so lookups have to be
        // unique within a table.
        for (const Entry& entry : entries)
            it->second.insert(QString::fromUtf16(entry.lookup.data(), qsizetype(entry.lookup.size())), entry.text);
    }
    // A reference into the static map, valid after the lock is gone, so callers don't copy the
    // whole hash.
    return it->second;
}

// Exact, case-sensitive search of a single table. An unknown key gives an empty optional rather
// than a default text, which leaves the choice of fallback to the caller.
template <size_t N>
std::optional<UIString> find(const std::array<Entry, N>& entries, const QString& key)
{
    // Bound as a const reference so that searching only reads the shared index, which other
    // threads may be reading at the same moment.
    const QHash<QString, UIString>& index = indexed(entries);
    const auto found = index.constFind(key);
    // Tested before reading the entry, because the end iterator must not be dereferenced.
    if (found == index.constEnd())
        return std::nullopt;
    // Copies the entry into the optional, so the result doesn't depend on the index.
    return *found;
}

// Lists a table's texts in row order without the lookups. It reads the array directly, so it takes
// no lock and builds no index, and a lookup entered twice would show up twice here although the
// index would keep one.
template <size_t N>
std::vector<UIString> all(const std::array<Entry, N>& entries)
{
    std::vector<UIString> list;
    list.reserve(N);
    for (const Entry& entry : entries)
        list.push_back(entry.text);
    return list;
}

} // namespace

// The name id is used as it stands, without the conversion badge ids go through: lochNess is found
// and loch-ness is not.
std::optional<UIString> challengeName(const QString& nameID, ChallengeMetric metric)
{
    // The metric alone decides the table and there is no second try in the other. Asking for
    // keys100k with a metric other than keys gives an empty result, as does dover with keys.
    if (metric == ChallengeMetric::keys)
        return find(keyboardChallengeNames, nameID);
    return find(challengeNames, nameID);
}

// Turns a hyphenated badge id into the camel-case form the tables use, so dist-day-1km becomes
// distDay1km. An id without hyphens comes back unchanged, so a finished key can be passed again.
// The hyphens' positions are lost: habit-row-7-1km and habit-row-71km both give habitRow71km, so
// ids must differ in more than where they are split.
QString badgeCopyKey(const QString& badgeID)
{
    // Empty parts are dropped, so a doubled, leading or trailing hyphen has no effect on the key.
    // It also means each piece below has at least one character.
    const QStringList pieces = badgeID.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    // An empty id, or one made only of hyphens, leaves no pieces, and front() on an empty list is
    // undefined. Returning the id itself lets the table search fail in the ordinary way.
    if (pieces.isEmpty())
        return badgeID;
    // The first piece keeps its case, since the lookups start in lower case.
    QString key = pieces.front();
    // Starts at 1 because the first piece is already in the key.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        // Only the first character is raised and the rest is kept, so units stay as written. A
        // digit has no upper case: for dist-day-1km the pieces day and 1km add Day and 1km.
        key += piece.left(1).toUpper() + piece.mid(1);
    }
    return key;
}

// Finds a badge's title. The general table comes first, and the keyboard table is tried only when
// that has no such key; an id in neither gives an empty optional.
std::optional<UIString> badgeCopy(const QString& badgeID)
{
    const QString key = badgeCopyKey(badgeID);
    if (std::optional<UIString> found = find(badgeNames, key))
        return found;
    return find(keyboardBadgeNames, key);
}

// Finds the text saying how to earn a badge, by the same two steps as badgeCopy but in the goal
// tables. The result may hold one marker, three or none, so the values have to be chosen per
// badge.
std::optional<UIString> badgeGoal(const QString& badgeID)
{
    const QString key = badgeCopyKey(badgeID);
    if (std::optional<UIString> found = find(badgeGoals, key))
        return found;
    return find(keyboardBadgeGoals, key);
}

// Finds the line shown for an earned badge, not another form of the title, since it reads the two
// earned tables. Its markers can differ from those badgeGoal returns for the same id.
std::optional<UIString> badgeCopyAlternate(const QString& badgeID)
{
    const QString key = badgeCopyKey(badgeID);
    if (std::optional<UIString> found = find(badgeEarned, key))
        return found;
    return find(keyboardBadgeEarned, key);
}

// Gathers the texts of all eight tables into a new vector, 214 with the present counts: 18 and 1
// challenge names, three times 58 general badge texts and three times 7 keyboard ones. Every call
// builds the list afresh.
std::vector<UIString> allEntries()
{
    std::vector<UIString> list;
    // The tables are named by hand, so a new one has to be added here too, or its texts would be
    // found by lookups yet absent from the list. The order of the names is the order of the
    // result. The temporary vectors last until the loop ends, so part stays valid while it is
    // copied.
    for (const auto& part : { all(challengeNames), all(keyboardChallengeNames), all(badgeNames), all(badgeGoals),
             all(badgeEarned), all(keyboardBadgeNames), all(keyboardBadgeGoals), all(keyboardBadgeEarned) })
        list.insert(list.end(), part.begin(), part.end());
    return list;
}

} // namespace stridelog::ChallengeCopyTables
