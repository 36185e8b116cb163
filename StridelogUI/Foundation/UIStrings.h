/*
 * Declares the interface's texts as UIString objects grouped in nested namespaces, with two
 * lookups from a HeatArea to its entry and a list of the entries. A caller names an entry and
 * calls copyText() with the arguments in the order of their position numbers, plus a count for a
 * counted phrase. The result carries the key and a filled English default. Being inline, each
 * entry is one object with one address in the whole program, so references from areaOf and
 * areaThen and pointers from all() stay comparable and valid. The constructors check neither keys
 * nor placeholders.
 */
#pragma once
// The catalogue of the interface's shared texts: every entry is a dotted key,
// its English text and, for counted phrases, the English singular. Screens,
// menus, alerts and accessibility labels take their texts from here and
// resolve them through a Localizer; the translation tables use the same keys.
// Entries are compile-time constants: naming one costs nothing.
//
// Placeholders: "%@" a text, "%lld" a whole number shown as plain digits,
// positional forms ("%1$@", "%2$lld") as soon as a text takes two or more
// arguments, "%%" a percent sign. A run between asterisks marks words shown
// emphasised; the asterisks are markup, not text.
//
// English texts follow the product's reference wording, except where it names
// a place this desktop does not have: those keys are listed, with their
// reason, in LINUX-WORDING.md beside this file.
#include "StridelogUI/Foundation/UIString.h"

#include <span>

namespace stridelog {
// An opaque declaration: a scoped enum with no stated underlying type uses int, so areaOf and
// areaThen can take a HeatArea by value without knowing its enumerators. The full definition has
// to keep int, or the two declarations conflict. It must also stand in stridelog itself, since
// inside UIStrings it would declare a second, unrelated enum.
enum class HeatArea; // StridelogFeatures/HeatMap/HeatArea.h
}

namespace stridelog::UIStrings {


namespace Common {
// The C++ name and the key have separate lives. Renaming buttonCancel touches its callers and
// nothing else, while changing "common.button.cancel" also cuts the link to the translation
// tables. Key and text are u"" literals, so the views count UTF-16 units without the closing null,
// and key() and format() can wrap them without a copy.
inline constexpr UIString buttonCancel { u"common.button.cancel", u"Cancel" };
inline constexpr UIString buttonDone { u"common.button.done", u"Done" };
inline constexpr UIString buttonContinue { u"common.button.continue", u"Continue" };
inline constexpr UIString buttonBack { u"common.button.back", u"Back" };
// Keyboard::consentFootnote quotes this label inside its own sentence, "Not Now keeps keyboard
// counting off". The two are separate texts and nothing ties them together, so a new wording here
// needs the same words there, in each language.
inline constexpr UIString buttonNotNow { u"common.button.notNow", u"Not Now" };
inline constexpr UIString buttonOk { u"common.button.ok", u"OK" };
inline constexpr UIString buttonResume { u"common.button.resume", u"Resume" };
// This desktop has no system pane for key input: the button leads to
// Settings › Keyboard, which explains it.
inline constexpr UIString buttonOpenSystemSettings { u"common.button.openSystemSettings", u"Open Keyboard Settings" };
inline constexpr UIString inputDistance { u"common.input.distance", u"Distance" };
inline constexpr UIString inputClicks { u"common.input.clicks", u"Clicks" };
inline constexpr UIString inputScroll { u"common.input.scroll", u"Scroll" };
inline constexpr UIString clickLeft { u"common.click.left", u"Left" };
inline constexpr UIString clickRight { u"common.click.right", u"Right" };
inline constexpr UIString clickOther { u"common.click.other", u"Other" };
inline constexpr UIString valueOff { u"common.value.off", u"Off" };
inline constexpr UIString labelToday { u"common.label.today", u"Today" };
inline constexpr UIString labelLast7Days { u"common.label.last7Days", u"Last 7 days" };
// The multiple comes as text, not as %lld, so it can have decimals: "2.5" and "the Channel" give
// "about 2.5 times the Channel". The position numbers bind the arguments, not the reading order. A
// translation may therefore put %2$@ first while callers go on passing the multiple first.
inline constexpr UIString comparisonSpoken { u"common.comparison.spoken", u"about %1$@ times %2$@" };
inline constexpr UIString progressNext { u"common.progress.next", u"Next: %@" };
inline constexpr UIString progressToGo { u"common.progress.toGo", u"%@ to go" };
// The percent is a word here, so no "%%" is needed: 38 and "the Channel" give "38 percent of the
// way to the Channel". %lld takes a whole number, so a share such as 0.384 has to be scaled and
// rounded before it is passed.
inline constexpr UIString progressA11y { u"common.progress.a11y", u"%1$lld percent of the way to %2$@" };
// A counted phrase: the number has to be given as copyText's count for the singular to be
// considered. With it, 1 gives "about 1 page", while 0 and 2 give "about 0 pages" and "about 2
// pages". With the count left out, copyText keeps to the general form even if the argument is "1".
inline constexpr UIString pagesSpoken { u"common.pages.spoken", u"about %lld pages", UIString::Singular { u"about %lld page" } };
inline constexpr UIString clicksSpoken { u"common.clicks.spoken", u"%lld clicks", UIString::Singular { u"%lld click" } };
// There is no placeholder, as the number is not part of this text. The count just picks the form:
// 1 gives "click", 0 or 12 gives "clicks". The argument list can stay empty, but the count is
// still needed, or 1 gets the plural too.
inline constexpr UIString clicksNoun { u"common.clicks.noun", u"clicks", UIString::Singular { u"click" } };
inline constexpr UIString sessions { u"common.sessions", u"%lld sessions", UIString::Singular { u"%lld session" } };
inline constexpr UIString since { u"common.since", u"Since %@" };
// A text of its own, not since filled with labelToday: that would give "Since Today", with a
// capital in the middle of the phrase. It also leaves other languages free to use a word order
// that suits "today" but not a date.
inline constexpr UIString sinceToday { u"common.since.today", u"Since today" };
// Beside an address the desktop could not open (CouldNotOpenRow).
inline constexpr UIString buttonCopyAddress { u"common.button.copyAddress", u"Copy" };
// What a reader says of an empty text field that shows a placeholder, in
// place of the placeholder, which it would otherwise read like a value.
inline constexpr UIString fieldEmptyA11y { u"common.field.empty.a11y", u"Empty" };
} // namespace Common

namespace Trips {
// Begins in lower case, so it reads well after other words, for example after a total and a comma:
// "40 km, further than the Channel". The argument needs its own article, because the phrase adds
// none.
inline constexpr UIString furtherSpoken { u"trip.further.spoken", u"further than %@" };
inline constexpr UIString percentSpoken { u"trip.percent.spoken", u"%1$lld percent of %2$@" };
} // namespace Trips

namespace MenuBar {
// The keyboard's counterpart to these choices is Keyboard::menuBarChoice. Its key shares the
// prefix "menubar.text.", but it is declared with the keyboard texts, so a change to the "...
// today" wording has to reach both namespaces.
inline constexpr UIString textDistance { u"menubar.text.distance", u"Distance today" };
inline constexpr UIString textClicks { u"menubar.text.clicks", u"Clicks today" };
inline constexpr UIString textScroll { u"menubar.text.scroll", u"Scroll today" };
inline constexpr UIString textNone { u"menubar.text.none", u"None (icon only)" };
inline constexpr UIString a11yDistance { u"menubar.a11y.distance", u"Stridelog, %@ today" };
// The same English as a11yDistance and Keyboard::menuBarSpoken, under three keys. Nothing in the
// sentence says what was measured, so the argument has to bring its own unit or noun: "340 clicks"
// is clear, a bare "340" is not.
inline constexpr UIString a11yClicks { u"menubar.a11y.clicks", u"Stridelog, %@ today" };
// The word "scrolled" is what sets this apart from a11yDistance, since both can take a length.
// "1.2 km today" is pointer travel, "scrolled 1.2 km today" is not. Using one entry for both would
// make two different figures sound alike.
inline constexpr UIString a11yScroll { u"menubar.a11y.scroll", u"Stridelog, scrolled %@ today" };
inline constexpr UIString a11yPaused { u"menubar.a11y.paused", u"Stridelog, paused" };
inline constexpr UIString help { u"menubar.help", u"Stridelog" };
} // namespace MenuBar

namespace Popover {
inline constexpr UIString header { u"popover.header", u"Today" };
inline constexpr UIString firstRun { u"popover.firstRun", u"Counting on every display. No permission needed." };
inline constexpr UIString open { u"popover.open", u"Open Stridelog" };
inline constexpr UIString pauseHelp { u"popover.pause.help", u"Pause counting" };
inline constexpr UIString pauseButton { u"popover.pause.button", u"Pause" };
inline constexpr UIString moreHelp { u"popover.more.help", u"More" };
// The dots are the single character U+2026, not three full stops. It takes one UTF-16 unit, and a
// search of the sources or tables for "Share..." typed with three stops finds nothing.
inline constexpr UIString shareMenu { u"popover.share.menu", u"Share…" };
inline constexpr UIString settingsMenu { u"popover.settings.menu", u"Settings…" };
inline constexpr UIString pauseA11yHint { u"popover.pause.a11y.hint", u"Choose how long to pause." };
inline constexpr UIString quitHelp { u"popover.quit.help", u"Quit Stridelog" };
inline constexpr UIString helpMenu { u"popover.help.menu", u"Stridelog Help" };
// The 1 is part of the words, not a placeholder. A pause of another length needs an entry of its
// own, as passing an argument or a count to this one changes nothing in the English.
inline constexpr UIString pauseHour { u"popover.pause.hour", u"Pause for 1 Hour" };
inline constexpr UIString pauseTomorrow { u"popover.pause.tomorrow", u"Pause Until Tomorrow" };
inline constexpr UIString pauseResume { u"popover.pause.resume", u"Pause Until I Resume" };
// Takes a time that is already formatted, such as "15:40", so the clock style is settled before
// the text is filled. Pauses until tomorrow or without an end have their own entries with no
// placeholder, and need no time at all.
inline constexpr UIString pausedUntilTime { u"popover.paused.untilTime", u"Paused until %@" };
inline constexpr UIString pausedUntilTomorrow { u"popover.paused.untilTomorrow", u"Paused until tomorrow" };
inline constexpr UIString pausedIndefinite { u"popover.paused.indefinite", u"Paused until you resume" };
inline constexpr UIString pausedDetail { u"popover.paused.detail", u"Nothing is counted while paused." };
// The order is total, left, right, other: "1,204", "1,100", "96" and "8" give "Clicks, 1,204. Left
// 1,100, right 96, other 8." The arguments travel as one list of strings, so the compiler can't
// notice two of them swapped. They are %@, which leaves room for grouped digits.
inline constexpr UIString tileClicksA11y { u"popover.tile.clicks.a11y", u"Clicks, %1$@. Left %2$@, right %3$@, other %4$@." };
inline constexpr UIString tileScrollA11y { u"popover.tile.scroll.a11y", u"Scroll, %1$@, %2$@" };
inline constexpr UIString weekTotalA11y { u"popover.week.total.a11y", u"Last 7 days, %@" };
// The last two places read together as "300 m to the bridge". So %2$@ needs a length with its unit
// and %3$@ a name with its article, for the sentence supplies neither.
inline constexpr UIString tapeA11y { u"popover.tape.a11y", u"Landmark tape: %1$@, %2$@ to %3$@" };
inline constexpr UIString rowA11y { u"popover.row.a11y", u"%1$@. Busiest hour: %2$@." };
// This notice and the next two describe different states. Here saving fails for now and is tried
// again; in readOnly nothing is counted; in inMemory counting works but the counts end with the
// program. Showing one in place of another would tell the user something untrue about what is
// kept.
inline constexpr UIString storageWarning { u"popover.storage.warning", u"Counts can’t be saved right now. Stridelog keeps them in memory and keeps trying." };
inline constexpr UIString readOnly { u"popover.readOnly", u"Saved by a newer version. Read-only, nothing is counted." };
inline constexpr UIString inMemory { u"popover.inMemory", u"Your data can’t be saved. Counts are lost when you quit." };
inline constexpr UIString loginHint { u"popover.loginHint", u"Stridelog counts only while it’s open. Open it at login to keep counting after a restart." };
inline constexpr UIString loginHintButton { u"popover.loginHint.button", u"Open at Login" };
} // namespace Popover

namespace Window {
// A namespace here is not a key prefix: Window holds keys that begin with window, sidebar, toolbar
// and feedback. Search for an entry by its full key rather than by namespace. Keys share one space
// across the catalogue, so two entries with the same key would end up with the same translation.
inline constexpr UIString windowTitle { u"window.title", u"Stridelog" };
inline constexpr UIString sidebarA11y { u"sidebar.a11y", u"Sections" };
// The sidebar's labels are not all in this group. The Keyboard section's is Keyboard::sidebarTab,
// with the key "sidebar.keyboard", so a change to the sidebar's wording has to look there as well.
inline constexpr UIString sidebarToday { u"sidebar.today", u"Today" };
inline constexpr UIString sidebarHistory { u"sidebar.history", u"History" };
inline constexpr UIString sidebarHeatMap { u"sidebar.heatMap", u"Heat Map" };
inline constexpr UIString sidebarScroll { u"sidebar.scroll", u"Scroll" };
inline constexpr UIString sidebarLifetime { u"sidebar.lifetime", u"Lifetime" };
// Written in sentence case, while Commands::goPreviousDay has "Previous Day" in title case. The
// two differ by one capital in English and can't share an entry. History::navPreviousDay has the
// same words as this one but its own key.
inline constexpr UIString toolbarPreviousDay { u"toolbar.previousDay", u"Previous day" };
inline constexpr UIString toolbarNextDay { u"toolbar.nextDay", u"Next day" };
inline constexpr UIString toolbarToday { u"toolbar.today", u"Today" };
inline constexpr UIString toolbarThisWeek { u"toolbar.thisWeek", u"This Week" };
inline constexpr UIString toolbarThisMonth { u"toolbar.thisMonth", u"This Month" };
inline constexpr UIString toolbarThisYear { u"toolbar.thisYear", u"This Year" };
inline constexpr UIString toolbarShare { u"toolbar.share", u"Share" };
inline constexpr UIString sidebarWidgets { u"sidebar.widgets", u"Widgets" };
inline constexpr UIString sidebarSettings { u"sidebar.settings", u"Settings" };
inline constexpr UIString sidebarFeedback { u"sidebar.feedback", u"Feedback" };
// Nothing but two places and a comma, yet still an entry, so a language can change the separator
// or the order. "Today" and "1.2 km" give "Today, 1.2 km". An empty second text would leave the
// comma hanging, so a section without a value needs its plain label instead.
inline constexpr UIString sidebarValueA11y { u"sidebar.value.a11y", u"%1$@, %2$@" };
// The singular changes the word's ending, "reply" against "replies", so it can't be made by
// cutting off an "s". A count of 1 gives "1 new reply", 3 gives "3 new replies", and 0 takes the
// plural as well: "0 new replies".
inline constexpr UIString sidebarFeedbackUnread { u"sidebar.feedback.unread", u"%lld new replies", UIString::Singular { u"%lld new reply" } };
inline constexpr UIString toolbarSubtitleHeatmap { u"toolbar.subtitle.heatmap", u"%1$@, %2$@" };
// The marks enclose the closing full stop, so "hear from you." is emphasised as a whole and the
// words before it are plain. format() returns the asterisks like any other characters. A place
// that shows or speaks plain text has to drop them first, and a translation has to keep them in
// pairs.
inline constexpr UIString feedbackUnavailableHeadline { u"feedback.unavailable.headline", u"We’d love to *hear from you.*" };
inline constexpr UIString feedbackUnavailableSubline { u"feedback.unavailable.subline", u"Conversations inside Stridelog arrive in a future update. Until then, Stridelog sends nothing from this computer." };
inline constexpr UIString feedbackUnavailableWrite { u"feedback.unavailable.write", u"Write to Us" };
// The address is an argument, not part of the words, so changing it touches no translation. A
// language may place it anywhere in the sentence, and code that draws it differently has to find
// it there rather than count on the English position.
inline constexpr UIString feedbackUnavailableNote { u"feedback.unavailable.note", u"Opens a new email to %@ in your mail app." };
inline constexpr UIString feedbackUnavailableSupport { u"feedback.unavailable.support", u"Visit the Support Page" };
inline constexpr UIString feedbackUnavailableGuide { u"feedback.unavailable.guide", u"Read the User Guide" };
inline constexpr UIString feedbackMailSubject { u"feedback.mail.subject", u"Stridelog feedback" };
inline constexpr UIString feedbackMailFooter { u"feedback.mail.footer", u"Stridelog %1$@ (%2$@) · %3$@" };
// Each category is a label and a prompt, the prompt's key being the label's key plus ".prompt". A
// new category needs both. sidebarFeedback has the same English as this label, but names the
// section, not a kind of message.
inline constexpr UIString feedbackCategoryFeedback { u"feedback.category.feedback", u"Feedback" };
inline constexpr UIString feedbackCategoryFeedbackPrompt { u"feedback.category.feedback.prompt", u"What do you like, and what would you change?" };
inline constexpr UIString feedbackCategoryProblem { u"feedback.category.problem", u"Problem" };
inline constexpr UIString feedbackCategoryProblemPrompt { u"feedback.category.problem.prompt", u"What happened, and what did you expect?" };
inline constexpr UIString feedbackCategoryIdea { u"feedback.category.idea", u"Idea" };
inline constexpr UIString feedbackCategoryIdeaPrompt { u"feedback.category.idea.prompt", u"What would make Stridelog better for you?" };
} // namespace Window

namespace Today {
inline constexpr UIString heroA11y { u"today.hero.a11y", u"Today, %1$@, %2$@" };
inline constexpr UIString heroA11yEmpty { u"today.hero.a11y.empty", u"Today, not moved yet" };
// For a day with a distance and no second fact. Filling heroA11y with "1.2 km" and an empty text
// would give "Today, 1.2 km, " with a stray comma at the end, so the shorter sentence has its own
// entry. heroA11yDayDistance does the same for heroA11yDay.
inline constexpr UIString heroA11yDistance { u"today.hero.a11y.distance", u"Today, %@" };
// The day's name comes as the first argument here, where heroA11y has the word "Today" built in.
// The other arguments therefore move up by one: the distance is %1$@ there and %2$@ here, and an
// argument list made for one doesn't fit the other.
inline constexpr UIString heroA11yDay { u"today.hero.a11y.day", u"%1$@, %2$@, %3$@" };
inline constexpr UIString heroA11yDayDistance { u"today.hero.a11y.day.distance", u"%1$@, %2$@" };
inline constexpr UIString displayA11y { u"today.display.a11y", u"Distance by display" };
inline constexpr UIString displayRowA11y { u"today.display.row.a11y", u"%1$@, %2$@" };
inline constexpr UIString hourlyTitle { u"today.hourly.title", u"Distance by hour" };
inline constexpr UIString hourlyMostActive { u"today.hourly.mostActive", u"Most active: %1$@, %2$@" };
inline constexpr UIString chartEmpty { u"today.chart.empty", u"Counting started. Each hour fills in as you go." };
inline constexpr UIString scrollLink { u"today.scroll.link", u"Scroll details" };
inline constexpr UIString scrollSummary { u"today.scroll.summary", u"%1$@, %2$@" };
// The first argument opens the sentence, so it has to be capitalised: "Clicks", "14:00" and "210
// clicks" give "Clicks by hour. Busiest hour 14:00, 210 clicks." With no counts there is no
// busiest hour to name, and this sentence has no form for that case.
inline constexpr UIString miniA11y { u"today.mini.a11y", u"%1$@ by hour. Busiest hour %2$@, %3$@." };
inline constexpr UIString rulerStart { u"today.ruler.start", u"Start" };
inline constexpr UIString displaysTitle { u"today.displays.title", u"Displays" };
// Both forms are the same, as "connected" doesn't change in English: 1 gives "1 connected", 3
// gives "3 connected". The singular still matters to the object: it sets hasSingular(), which
// takes part in operator== and qHash, so dropping it makes a different value.
inline constexpr UIString displaysConnected { u"today.displays.connected", u"%lld connected", UIString::Singular { u"%lld connected" } };
} // namespace Today

namespace History {
inline constexpr UIString periodA11y { u"history.period.a11y", u"Period" };
inline constexpr UIString periodDay { u"history.period.day", u"Day" };
inline constexpr UIString periodWeek { u"history.period.week", u"Week" };
inline constexpr UIString periodMonth { u"history.period.month", u"Month" };
inline constexpr UIString periodYear { u"history.period.year", u"Year" };
inline constexpr UIString metricA11y { u"history.metric.a11y", u"Metric" };
// Previous and next are spelled out for each period instead of filling "Previous %@" with
// periodDay. That would give "Previous Day" with a wrong capital. It would also fail in languages
// where the adjective follows the noun's gender, as in French "jour précédent" and "semaine
// précédente".
inline constexpr UIString navPreviousDay { u"history.nav.previous.day", u"Previous day" };
inline constexpr UIString navPreviousWeek { u"history.nav.previous.week", u"Previous week" };
inline constexpr UIString navPreviousMonth { u"history.nav.previous.month", u"Previous month" };
inline constexpr UIString navPreviousYear { u"history.nav.previous.year", u"Previous year" };
inline constexpr UIString navNextDay { u"history.nav.next.day", u"Next day" };
inline constexpr UIString navNextWeek { u"history.nav.next.week", u"Next week" };
inline constexpr UIString navNextMonth { u"history.nav.next.month", u"Next month" };
inline constexpr UIString navNextYear { u"history.nav.next.year", u"Next year" };
inline constexpr UIString totalA11y { u"history.total.a11y", u"Total, %@" };
inline constexpr UIString avgDaily { u"history.avg.daily", u"Daily average %@" };
inline constexpr UIString avgMonthly { u"history.avg.monthly", u"Monthly average %@" };
inline constexpr UIString busiestHour { u"history.busiestHour", u"Busiest hour %@" };
inline constexpr UIString recordsTitle { u"history.records.title", u"Records" };
inline constexpr UIString recordsLongestDay { u"history.records.longestDay", u"Longest day" };
inline constexpr UIString recordsMostClicks { u"history.records.mostClicks", u"Most clicks" };
inline constexpr UIString recordsMostScroll { u"history.records.mostScroll", u"Most scroll" };
inline constexpr UIString recordsLongestScrollSession { u"history.records.longestScrollSession", u"Longest scroll session" };
inline constexpr UIString recordsBestWeek { u"history.records.bestWeek", u"Best week" };
inline constexpr UIString recordsWeekOf { u"history.records.weekOf", u"Week of %@" };
inline constexpr UIString recordsNone { u"history.records.none", u"No record yet" };
inline constexpr UIString recordA11y { u"history.record.a11y", u"%1$@, %2$@, %3$@" };
// The argument opens the line and so has to begin with a capital: "Twice the Channel" gives "Twice
// the Channel, in one week". There are forms for week, month and year but none for a day, so code
// that goes through the four periods has to treat the day separately.
inline constexpr UIString comparisonWeek { u"history.comparison.week", u"%@, in one week" };
inline constexpr UIString comparisonMonth { u"history.comparison.month", u"%@, in one month" };
inline constexpr UIString comparisonYear { u"history.comparison.year", u"%@, in one year" };
// The bare label, for a layout that sets the value apart from it. avgDaily is the same idea as one
// phrase with the value inside, "Daily average 1.2 km". Joining this label and a value in code
// would fix the English order for each language.
inline constexpr UIString statDailyAverage { u"history.stat.dailyAverage", u"Daily average" };
inline constexpr UIString statMonthlyAverage { u"history.stat.monthlyAverage", u"Monthly average" };
inline constexpr UIString statBusiestHour { u"history.stat.busiestHour", u"Busiest hour" };
inline constexpr UIString statLongestDay { u"history.stat.longestDay", u"Longest day" };
inline constexpr UIString statBusiestDay { u"history.stat.busiestDay", u"Busiest day" };
inline constexpr UIString statBusiestMonth { u"history.stat.busiestMonth", u"Busiest month" };
// The period before, named for each of the four periods. These are short labels and not the
// navigation texts: navPreviousDay says where a button leads, this one says what a compared figure
// belongs to.
inline constexpr UIString statPreviousDay { u"history.stat.previous.day", u"Day before" };
inline constexpr UIString statPreviousWeek { u"history.stat.previous.week", u"Week before" };
inline constexpr UIString statPreviousMonth { u"history.stat.previous.month", u"Month before" };
inline constexpr UIString statPreviousYear { u"history.stat.previous.year", u"Year before" };
// The direction is in the choice of entry, so the argument is a size without a sign. A fall from
// 10 km to 8 km is "20% less" or "2 km less"; passing "-20%" would say it twice. statChangeSame
// takes no argument, so no "0% more" has to be shown.
inline constexpr UIString statChangeLess { u"history.stat.change.less", u"%@ less" };
inline constexpr UIString statChangeMore { u"history.stat.change.more", u"%@ more" };
inline constexpr UIString statChangeSame { u"history.stat.change.same", u"About the same" };
// Hour, day and month here are what one bar stands for, not the period on show: a week drawn as
// seven bars is "Clicks by day". The measure opens the title, so its text needs a capital.
inline constexpr UIString chartHour { u"history.chart.hour", u"%@ by hour" };
inline constexpr UIString chartDay { u"history.chart.day", u"%@ by day" };
inline constexpr UIString chartMonth { u"history.chart.month", u"%@ by month" };
inline constexpr UIString chartAverage { u"history.chart.average", u"Average %@" };
} // namespace History

namespace HeatMap {
inline constexpr UIString displayA11y { u"heatmap.display.a11y", u"Display" };
// Wraps the display's name whole, so a language can put its words before or after it: "Built-in
// Display" gives "Built-in Display, not connected". Adding the ending to the name in code would
// allow one order only.
inline constexpr UIString displayDisconnected { u"heatmap.display.disconnected", u"%@, not connected" };
inline constexpr UIString layerA11y { u"heatmap.layer.a11y", u"Layer" };
inline constexpr UIString layerMovement { u"heatmap.layer.movement", u"Movement" };
inline constexpr UIString layerClicks { u"heatmap.layer.clicks", u"Clicks" };
inline constexpr UIString periodA11y { u"heatmap.period.a11y", u"Period" };
inline constexpr UIString periodToday { u"heatmap.period.today", u"Today" };
inline constexpr UIString periodChooseDay { u"heatmap.period.chooseDay", u"Choose Day…" };
// The 7 is part of the words and has no link to the code that adds up the days. A different span
// needs a change in both. Common::labelLast7Days says the same in sentence case, and the 30 in the
// next entry is fixed in the same way.
inline constexpr UIString periodLast7 { u"heatmap.period.last7", u"Last 7 Days" };
inline constexpr UIString periodLast30 { u"heatmap.period.last30", u"Last 30 Days" };
// The sign between the two sizes is the multiplication sign U+00D7, not the letter x, with a space
// on each side: "Built-in Display", "2560" and "1600" give "Built-in Display, 2560 × 1600". The
// sizes are texts, so how their digits are grouped is decided before filling.
inline constexpr UIString frameLabel { u"heatmap.frame.label", u"%1$@, %2$@ × %3$@" };
inline constexpr UIString legendLess { u"heatmap.legend.less", u"Less" };
inline constexpr UIString legendMore { u"heatmap.legend.more", u"More" };
// The first area comes from areaOf and what follows "Then" from areaThen: "upper left", "Built-in
// Display" and "the center" give "Busiest area: upper left of Built-in Display. Then the center."
// There is one place after "Then", so two further areas have to be joined into one text first.
inline constexpr UIString summaryMovement { u"heatmap.summary.movement", u"Busiest area: %1$@ of %2$@. Then %3$@." };
inline constexpr UIString summaryClicks { u"heatmap.summary.clicks", u"Most clicks: %1$@ of %2$@. Then %3$@." };
// For a map with just one area to name. summaryMovement with an empty third text would end in
// "Then ." The first two arguments are the same in both, so a caller can choose the entry by
// whether anything is left for the third place.
inline constexpr UIString summaryMovementOne { u"heatmap.summary.movement.one", u"Busiest area: %1$@ of %2$@." };
inline constexpr UIString summaryClicksOne { u"heatmap.summary.clicks.one", u"Most clicks: %1$@ of %2$@." };
inline constexpr UIString summaryLeadMovement { u"heatmap.summary.lead.movement", u"Where the pointer went" };
inline constexpr UIString summaryLeadClicks { u"heatmap.summary.lead.clicks", u"Where you clicked" };
// The empty text depends on the layer. A display can have pointer movement and no clicks, so an
// empty click map says nothing about the movement map, and the two sentences must not stand in for
// each other.
inline constexpr UIString summaryEmptyMovement { u"heatmap.summary.empty.movement", u"Nothing counted on this display yet. The map fills in as you move the pointer." };
inline constexpr UIString summaryEmptyClicks { u"heatmap.summary.empty.clicks", u"No clicks counted on this display yet." };
// Says that the map as a whole can't be shown. summaryPartlyUnreadable is for a map that is still
// drawn from the days that could be read, so it belongs beside a map and this one in place of it.
inline constexpr UIString summaryUnreadable { u"heatmap.summary.unreadable", u"This heat map can’t be shown: its saved data is damaged. Counting goes on as usual." };
inline constexpr UIString summaryPartlyUnreadable { u"heatmap.summary.partlyUnreadable", u"Some days are left out: their saved heat maps are damaged." };
inline constexpr UIString topTitle { u"heatmap.top.title", u"Top three areas" };
// A rank and an area: 1 and "upper left" give "1, upper left". The rank is counted for people, so
// a list index that starts at 0 needs 1 added before it is passed.
inline constexpr UIString topItem { u"heatmap.top.item", u"%1$lld, %2$@" };
inline constexpr UIString mapA11y { u"heatmap.map.a11y", u"Heat map of %1$@, %2$@ layer" };
// No article here, since the sentence goes on with "of" and the display's name. Each of the eleven
// areaOf entries has a partner with the same ending among the areaThen entries. A new area needs
// one in both sets, or one of the two lookups has nothing to return for it.
inline constexpr UIString areaOfUpperLeft { u"heatmap.areaOf.upperLeft", u"upper left" };
// Names and keys spell "Centre" while the English text says "center". A key guessed from the word
// on screen therefore finds nothing; copy the key from the entry.
inline constexpr UIString areaOfUpperCentre { u"heatmap.areaOf.upperCentre", u"upper center" };
inline constexpr UIString areaOfUpperRight { u"heatmap.areaOf.upperRight", u"upper right" };
inline constexpr UIString areaOfLeft { u"heatmap.areaOf.left", u"left" };
inline constexpr UIString areaOfCentre { u"heatmap.areaOf.centre", u"center" };
inline constexpr UIString areaOfRight { u"heatmap.areaOf.right", u"right" };
inline constexpr UIString areaOfLowerLeft { u"heatmap.areaOf.lowerLeft", u"lower left" };
inline constexpr UIString areaOfLowerCentre { u"heatmap.areaOf.lowerCentre", u"lower center" };
inline constexpr UIString areaOfLowerRight { u"heatmap.areaOf.lowerRight", u"lower right" };
// The key says dock and the English says panel; the key is what the tables go by and stays as it
// is. Unlike the nine positions above, this text and areaOfMenuBar's bring their own article:
// "Busiest area: the panel of Built-in Display."
inline constexpr UIString areaOfDock { u"heatmap.areaOf.dock", u"the panel" };
inline constexpr UIString areaOfMenuBar { u"heatmap.areaOf.menuBar", u"the top edge" };
// Includes the article, because it stands after "Then" with no "of" to lean on: "Then the upper
// left." Using the areaOf text there would give "Then upper left."
inline constexpr UIString areaThenUpperLeft { u"heatmap.areaThen.upperLeft", u"the upper left" };
inline constexpr UIString areaThenUpperCentre { u"heatmap.areaThen.upperCentre", u"the upper center" };
inline constexpr UIString areaThenUpperRight { u"heatmap.areaThen.upperRight", u"the upper right" };
inline constexpr UIString areaThenLeft { u"heatmap.areaThen.left", u"the left" };
inline constexpr UIString areaThenCentre { u"heatmap.areaThen.centre", u"the center" };
inline constexpr UIString areaThenRight { u"heatmap.areaThen.right", u"the right" };
inline constexpr UIString areaThenLowerLeft { u"heatmap.areaThen.lowerLeft", u"the lower left" };
inline constexpr UIString areaThenLowerCentre { u"heatmap.areaThen.lowerCentre", u"the lower center" };
inline constexpr UIString areaThenLowerRight { u"heatmap.areaThen.lowerRight", u"the lower right" };
// The same words as areaOfDock, but its own key. English needs no difference, while a language
// with cases may need one form before "of" and another after "then", so the two are not to be
// merged.
inline constexpr UIString areaThenDock { u"heatmap.areaThen.dock", u"the panel" };
inline constexpr UIString areaThenMenuBar { u"heatmap.areaThen.menuBar", u"the top edge" };
// The entry naming an area as the summary's lead ("upper left of …") and as
// one of the areas after it ("the upper left").
const UIString& areaOf(HeatArea area);
// Like areaOf, returns a reference to a catalogue entry, not a copy. The entries have static
// storage, so the reference stays good for as long as the program's code runs. A caller that wants
// to name an area needs the enum's own header, because here just the type is declared.
const UIString& areaThen(HeatArea area);
inline constexpr UIString notePrivate { u"heatmap.note.private", u"Only where the pointer was. Never what was on screen." };
inline constexpr UIString statCovered { u"heatmap.stat.covered", u"Covered" };
// The note contains the word "today", so it is right for the current day's map alone. A figure for
// the last 7 or 30 days needs other words beside it.
inline constexpr UIString statCoveredNote { u"heatmap.stat.covered.note", u"on this display today" };
inline constexpr UIString statHottest { u"heatmap.stat.hottest", u"Hottest area" };
// Label, value and note make one statement: "Reached", "64%", "of the screen, by the pointer". The
// value stands between two entries that are translated apart from each other, so a language has to
// find wording that works in this order. The note changes with the layer.
inline constexpr UIString statReach { u"heatmap.stat.reach", u"Reached" };
inline constexpr UIString statReachNoteMovement { u"heatmap.stat.reach.note.movement", u"of the screen, by the pointer" };
inline constexpr UIString statReachNoteClicks { u"heatmap.stat.reach.note.clicks", u"of the screen, by your clicks" };
inline constexpr UIString statPeriods { u"heatmap.stat.periods", u"Periods" };
} // namespace HeatMap

namespace Scroll {
inline constexpr UIString title { u"scroll.title", u"Scroll" };
inline constexpr UIString heroA11y { u"scroll.hero.a11y", u"Scrolled today, %1$@, %2$@" };
// Two finished texts and a comma. The arguments are put together before this entry is filled, so
// each has to be in the user's language already; the entry translates nothing but the way they are
// joined.
inline constexpr UIString comparison { u"scroll.comparison", u"%1$@, %2$@" };
inline constexpr UIString factSessions { u"scroll.fact.sessions", u"Sessions" };
inline constexpr UIString factLongest { u"scroll.fact.longest", u"Longest session" };
inline constexpr UIString hourlyTitle { u"scroll.hourly.title", u"Scroll by hour" };
// The hour follows "at", so %1$@ is a time and %2$@ the amount: "14:00" and "120 m" give "Most at
// 14:00, 120 m". Today::hourlyMostActive has the same two places but no "at", so a time written as
// a phrase may fit there and not here.
inline constexpr UIString hourlyMostAt { u"scroll.hourly.mostAt", u"Most at %1$@, %2$@" };
// The height named here has to be the one the page count is divided by. At 29.7 cm, 2.97 m of
// scrolling is 10 pages; at the 11 in (27.94 cm) of pagesHelpImperial the same scrolling is about
// 10.6. The text and the figure must follow the same choice of units.
inline constexpr UIString pagesHelpMetric { u"scroll.pages.help.metric", u"A page is an A4 sheet, 29.7 cm tall." };
inline constexpr UIString pagesHelpImperial { u"scroll.pages.help.imperial", u"A page is a US Letter sheet, 11 in tall." };
inline constexpr UIString fallbackNote { u"scroll.fallback.note", u"Scroll distance isn’t available on this desktop, so Stridelog counts scroll events instead." };
// A noun without a number, like Common::clicksNoun: the amount is shown apart from it, and the
// count still has to be passed so that 1 gets "scroll event". It replaces a unit of length where
// scrolling can't be measured, so no distance or page texts fit beside it.
inline constexpr UIString fallbackUnit { u"scroll.fallback.unit", u"scroll events", UIString::Singular { u"scroll event" } };
// Two amounts in one sentence, while copyText picks a form by one count. So each place takes a
// finished text that has already chosen its own form, for example from Common::sessions: "1
// session" and "14 sessions" give "1 session today, 14 sessions this week".
inline constexpr UIString weekSessions { u"scroll.week.sessions", u"%1$@ today, %2$@ this week" };
} // namespace Scroll

namespace Lifetime {
inline constexpr UIString title { u"lifetime.title", u"Lifetime" };
inline constexpr UIString heroA11y { u"lifetime.hero.a11y", u"Lifetime, %1$@, %2$@" };
inline constexpr UIString tripTitle { u"lifetime.trip.title", u"Next trip: %@" };
// The same English as Common::progressToGo under another key, so the two can be translated
// differently. The argument has to carry its unit, as in "21 km to go".
inline constexpr UIString tripToGo { u"lifetime.trip.toGo", u"%@ to go" };
// One sentence that says what the picture of the trip shows: 38, "the Channel" and "21 km" give
// "Trip progress: 38 percent of the Channel, 21 km to go". The share and the rest are passed
// separately and must come from the same total, or they contradict each other.
inline constexpr UIString tripA11y { u"lifetime.trip.a11y", u"Trip progress: %1$lld percent of %2$@, %3$@ to go" };
inline constexpr UIString rulerYou { u"lifetime.ruler.you", u"You, %@" };
inline constexpr UIString factsTitle { u"lifetime.facts.title", u"Facts" };
// There is no total here, so left is %1$@, right %2$@ and other %3$@. In Popover::tileClicksA11y
// the total comes first and each of them is one place later. An argument list made for one puts
// the numbers beside the wrong words in the other.
inline constexpr UIString factClicksDetail { u"lifetime.fact.clicks.detail", u"Left %1$@, right %2$@, other %3$@" };
// In English this passes its argument through unchanged. As an entry it still gives other
// languages a place to add words around the value, so it is not to be replaced by the bare
// argument.
inline constexpr UIString factScrollDetail { u"lifetime.fact.scroll.detail", u"%@" };
inline constexpr UIString factDaysTitle { u"lifetime.fact.days.title", u"Days tracked" };
inline constexpr UIString factAverageTitle { u"lifetime.fact.average.title", u"Daily average" };
// The multiplication sign touches the number, where HeatMap::frameLabel has spaces around it:
// "2.5" and "the Channel" give "≈ 2.5× the Channel a day". It is made for the eye;
// Common::comparisonSpoken says "about" and "times" in words.
inline constexpr UIString factAverageDetail { u"lifetime.fact.average.detail", u"≈ %1$@× %2$@ a day" };
inline constexpr UIString factLongestDayTitle { u"lifetime.fact.longestDay.title", u"Longest day" };
inline constexpr UIString tripThen { u"lifetime.trip.then", u"Then %1$@, %2$@" };
inline constexpr UIString monthsTitle { u"lifetime.months.title", u"Distance by month" };
inline constexpr UIString monthsSince { u"lifetime.months.since", u"Counting since %@" };
} // namespace Lifetime

namespace Onboarding {
inline constexpr UIString welcomeSkip { u"welcome.skip", u"Skip" };
inline constexpr UIString welcomeSoundOn { u"welcome.sound.on", u"Sound On" };
inline constexpr UIString welcomeSoundOff { u"welcome.sound.off", u"Sound Off" };
inline constexpr UIString welcomeSoundA11y { u"welcome.sound.a11y", u"Sound" };
inline constexpr UIString welcomeSoundHelp { u"welcome.sound.help", u"Sound for the welcome" };
inline constexpr UIString welcome2Title { u"welcome.2.title", u"Every move adds up" };
inline constexpr UIString welcome2Lede { u"welcome.2.lede", u"Your pointer’s path becomes distance, on every display." };
inline constexpr UIString welcome3Title { u"welcome.3.title", u"Clicks leave a heat map" };
inline constexpr UIString welcome3Lede { u"welcome.3.lede", u"See where you click most, never what is on your screen." };
// welcome3A11y ends with the same words, "Most clicks:", and an area. The picture and its spoken
// description name the same example, so the area passed to both should be one value, not two texts
// kept apart.
inline constexpr UIString welcome3Busiest { u"welcome.3.busiest", u"Most clicks: %@" };
inline constexpr UIString welcome4Title { u"welcome.4.title", u"Scrolling, in pages" };
inline constexpr UIString welcome4Lede { u"welcome.4.lede", u"Every scroll adds up to distance and sheets of paper." };
inline constexpr UIString welcomeStart { u"welcome.start", u"Start Counting" };
// The figures on the welcome screens are samples, and the word "Example" is what tells a listener
// so. The four descriptions after this one begin with it too. A translation that drops it would
// make the samples sound like the user's own counts.
inline constexpr UIString welcome1A11y { u"welcome.1.a11y", u"Example odometer: %@." };
inline constexpr UIString welcome2A11y { u"welcome.2.a11y", u"Example: the pointer traveled %1$@, %2$@." };
inline constexpr UIString welcome3A11y { u"welcome.3.a11y", u"Example: %1$@. Most clicks: %2$@." };
inline constexpr UIString welcome4A11y { u"welcome.4.a11y", u"Example: %1$@ of scrolling, %2$@." };
inline constexpr UIString welcome5Title { u"welcome.5.title", u"Key presses, only if you say so" };
inline constexpr UIString welcome5Lede { u"welcome.5.lede", u"Stridelog can count how many keys you press. Never which ones." };
// States a default: keyboard counting is off until the user turns it on. Keyboard::consentFootnote
// and Keyboard::offFootnote rest on the same rule, so a change to that default makes three texts
// untrue, not one.
inline constexpr UIString welcome5A11y { u"welcome.5.a11y", u"Example: %1$@, %2$@. Keyboard counting stays off unless you turn it on." };
inline constexpr UIString onboardingWindowA11y { u"onboarding.window.a11y", u"Welcome to Stridelog" };
// Both numbers are arguments: 2 and 3 give "Step 2 of 3". Take the total from the steps shown, not
// from the keys. The digits in the keys are labels and have gaps: the onboarding keys go from 2 to
// 4, and the welcome keys have no title for 1.
inline constexpr UIString onboardingStepA11y { u"onboarding.step.a11y", u"Step %1$lld of %2$lld" };
inline constexpr UIString onboarding1IconA11y { u"onboarding.1.icon.a11y", u"Stridelog icon" };
inline constexpr UIString onboarding1Title { u"onboarding.1.title", u"Your computer’s odometer." };
inline constexpr UIString onboarding1Lede { u"onboarding.1.lede", u"Your statistics stay on this computer." };
inline constexpr UIString onboarding2Title { u"onboarding.2.title", u"Already *counting.*" };
inline constexpr UIString onboarding2Lede { u"onboarding.2.lede", u"Stridelog works out real distances from the size of each display." };
inline constexpr UIString onboarding2CounterA11y { u"onboarding.2.counter.a11y", u"Counting now, %@" };
// The size alone, for a place where the display's name stands beside it. onboarding2DisplayA11y
// has the name inside the sentence, since a listener has no neighbouring text to look at:
// "Built-in Display, 14 in detected".
inline constexpr UIString onboarding2DisplayDetected { u"onboarding.2.display.detected", u"%@ detected" };
inline constexpr UIString onboarding2DisplayA11y { u"onboarding.2.display.a11y", u"%1$@, %2$@ detected" };
inline constexpr UIString onboarding2Hint { u"onboarding.2.hint", u"Move the pointer and watch the odometer." };
inline constexpr UIString onboarding4Title { u"onboarding.4.title", u"Your choices" };
inline constexpr UIString onboarding4Lede { u"onboarding.4.lede", u"You can change these any time in Settings." };
inline constexpr UIString onboarding4UnitsA11y { u"onboarding.4.units.a11y", u"Units" };
} // namespace Onboarding

namespace Settings {
// The tab labels are spread over the catalogue. Updates has its label further down as tabUpdates,
// and Keyboard has it in another namespace as Keyboard::settingsTab, though both keys begin with
// "settings.tab.".
inline constexpr UIString tabGeneral { u"settings.tab.general", u"General" };
inline constexpr UIString tabDisplays { u"settings.tab.displays", u"Displays" };
// Holds one plain ampersand. Qt reads a single "&" in tab, button and menu texts as the mark for a
// shortcut letter, so there it has to be doubled to "&&" to be seen. Double it where the text is
// set, not here, because a label in plain text would show both.
inline constexpr UIString tabPrivacy { u"settings.tab.privacy", u"Privacy & Data" };
inline constexpr UIString tabAbout { u"settings.tab.about", u"About" };
inline constexpr UIString generalOpenAtLogin { u"settings.general.openAtLogin", u"Open at login" };
inline constexpr UIString generalOpenAtLoginSub { u"settings.general.openAtLogin.sub", u"Stridelog counts only while it’s open." };
// The name and key speak of a dock, the English of a task bar; likewise "menuBar" keys go with the
// word "panel". The key is an identifier shared with the tables, so the words may change freely
// while the key stays.
inline constexpr UIString generalShowInDock { u"settings.general.showInDock", u"Show in task bar" };
inline constexpr UIString generalShowInDockSub { u"settings.general.showInDock.sub", u"When off, Stridelog lives in the panel only." };
inline constexpr UIString generalMenuBarText { u"settings.general.menuBarText", u"Panel text" };
inline constexpr UIString generalUnits { u"settings.general.units", u"Units" };
inline constexpr UIString generalUnitsMetric { u"settings.general.units.metric", u"Metric" };
inline constexpr UIString generalUnitsImperial { u"settings.general.units.imperial", u"Imperial" };
// Promises that a switch of units leaves stored data alone. Distances therefore have to be
// converted when they are shown, not rewritten in the store, for this line to hold.
inline constexpr UIString generalUnitsFootnote { u"settings.general.units.footnote", u"Units follow your region until you change them. Stored data doesn’t change." };
// The first place takes a size with its unit, the second a whole number. A 27 in display of 2560 ×
// 1440 has a diagonal of about 2937 pixels; 2937 / 27 is 108.8, passed as 109. The density is
// worded per inch even when the size is given in centimetres.
inline constexpr UIString displaysDetected { u"settings.displays.detected", u"Detected %1$@, %2$lld pixels per inch." };
// Like the neighbouring display texts this is a full sentence with its own full stop, so several
// can follow one another with a space between: "Detected 27 in, 109 pixels per inch. 2560 × 1440
// pixels. Main display." Adding punctuation in code would double it.
inline constexpr UIString displaysPixels { u"settings.displays.pixels", u"%1$@ × %2$@ pixels." };
inline constexpr UIString displaysMain { u"settings.displays.main", u"Main display." };
// A laptop's panel that gives no name of its own, wherever displays are named.
inline constexpr UIString displaysBuiltIn { u"settings.displays.builtIn", u"Built-in Display" };
// The user's size comes first and the detected one second: "24 in" and "27 in" give "Corrected to
// 24 in. Detected 27 in." Both are texts of the same kind, so swapping them still reads well and
// says the opposite.
inline constexpr UIString displaysCorrected { u"settings.displays.corrected", u"Corrected to %1$@. Detected %2$@." };
inline constexpr UIString displaysLastSeen { u"settings.displays.lastSeen", u"Last seen %@." };
inline constexpr UIString displaysDiagonalA11y { u"settings.displays.diagonal.a11y", u"Diagonal of %@" };
inline constexpr UIString displaysUnitInches { u"settings.displays.unit.inches", u"in" };
inline constexpr UIString displaysUnitCentimetres { u"settings.displays.unit.centimetres", u"cm" };
inline constexpr UIString displaysUseDetected { u"settings.displays.useDetected", u"Use Detected Size" };
// States a rule of the counts: a corrected diagonal affects movement from then on, and distance
// already stored stays. Recalculating old totals after a correction would make this line untrue.
inline constexpr UIString displaysFootnote { u"settings.displays.footnote", u"Enter the diagonal if a display’s size looks wrong. Changes apply from now on; past distance stays as measured." };
// Zero has to be refused, not just negative sizes: pixels per inch is the pixel diagonal divided
// by this number, and 2937 / 0 has no usable result.
inline constexpr UIString displaysInvalid { u"settings.displays.invalid", u"Enter a size greater than zero." };
inline constexpr UIString displaysEmpty { u"settings.displays.empty", u"No displays seen yet." };
inline constexpr UIString privacyPauseTitle { u"settings.privacy.pause.title", u"Pause counting" };
// The key ends in "none" and the text says "Counting": it is the state shown when no pause is in
// force, not a missing value. An empty text here would leave the row without an answer.
inline constexpr UIString privacyPauseNone { u"settings.privacy.pause.none", u"Counting" };
inline constexpr UIString privacyExportTitle { u"settings.privacy.export.title", u"Export" };
inline constexpr UIString privacyExportSub { u"settings.privacy.export.sub", u"One row per hour as CSV." };
inline constexpr UIString privacyExportButton { u"settings.privacy.export.button", u"Export CSV…" };
inline constexpr UIString privacyEraseTitle { u"settings.privacy.erase.title", u"Erase all data" };
inline constexpr UIString privacyEraseSub { u"settings.privacy.erase.sub", u"Removes every count and restarts Lifetime. This can’t be undone." };
inline constexpr UIString privacyEraseButton { u"settings.privacy.erase.button", u"Erase All Data…" };
inline constexpr UIString privacyFootnote { u"settings.privacy.footnote", u"Your statistics are stored on this computer, in Stridelog’s own folder, and never leave it." };
inline constexpr UIString privacyHelpTitle { u"settings.privacy.help.title", u"Help and feedback" };
inline constexpr UIString privacyFeedbackTitle { u"settings.privacy.feedback.title", u"Send feedback" };
inline constexpr UIString privacyFeedbackButton { u"settings.privacy.feedback.button", u"Send Feedback…" };
inline constexpr UIString privacyCrashTitle { u"settings.privacy.crash.title", u"Auto-send crash reports" };
// Off does not mean that no report is sent; it means that the user is asked each time. Code that
// reads the switch has to treat off as "ask", with the question in Alerts::crashMessage, and on as
// consent given in advance.
inline constexpr UIString privacyCrashSub { u"settings.privacy.crash.sub", u"Off asks after each crash. On sends without asking." };
inline constexpr UIString privacyUsageTitle { u"settings.privacy.usage.title", u"Share anonymous usage" };
inline constexpr UIString privacyUsageSub { u"settings.privacy.usage.sub", u"Which features are used. Never distances, counts or heat maps." };
inline constexpr UIString privacyHelpFootnote { u"settings.privacy.help.footnote", u"Usage is shared until you turn it off. Crash reports ask first." };
inline constexpr UIString privacyOptionsTitle { u"settings.privacy.options.title", u"Data shared with Orvo Works" };
inline constexpr UIString privacyOptionsSub { u"settings.privacy.options.sub", u"Reset its identifier, export it or delete it." };
inline constexpr UIString privacyOptionsButton { u"settings.privacy.options.button", u"Privacy Options…" };
inline constexpr UIString privacyOptionsWindow { u"settings.privacy.options.window", u"Privacy Options" };
inline constexpr UIString aboutVersion { u"settings.about.version", u"Version %1$@ (%2$@)" };
inline constexpr UIString aboutCopyright { u"settings.about.copyright", u"© 2026 Orvo Works. All rights reserved." };
inline constexpr UIString aboutDataTitle { u"settings.about.data.title", u"Where your data lives" };
inline constexpr UIString aboutDataSub { u"settings.about.data.sub", u"On this computer only, in Stridelog’s own folder." };
inline constexpr UIString aboutDataButton { u"settings.about.data.button", u"Show Folder" };
inline constexpr UIString aboutPrivacyTitle { u"settings.about.privacy.title", u"Privacy Policy" };
inline constexpr UIString aboutPrivacyButton { u"settings.about.privacy.button", u"Read Policy" };
inline constexpr UIString aboutAcknowledgementsTitle { u"settings.about.acknowledgements.title", u"Acknowledgments" };
inline constexpr UIString aboutAcknowledgementsButton { u"settings.about.acknowledgements.button", u"Open" };
// Said in place of the acknowledgements when they cannot be opened, above
// the file's place.
inline constexpr UIString aboutAcknowledgementsMissing { u"settings.about.acknowledgements.missing",
    u"The acknowledgments file is missing. Reinstalling Stridelog puts it back here:" };
// Differs from aboutAcknowledgementsMissing in what is wrong: here the file is there and no
// program took it, so its place is useful for opening it by hand. There the file is gone, and the
// place tells where a reinstallation puts it. Both end in a colon and need the place shown after
// them.
inline constexpr UIString aboutAcknowledgementsNotOpened { u"settings.about.acknowledgements.notOpened",
    u"No program opened the acknowledgments. Open this file in a web browser:" };
inline constexpr UIString aboutOnboardingTitle { u"settings.about.onboarding.title", u"Welcome screens" };
inline constexpr UIString aboutOnboardingButton { u"settings.about.onboarding.button", u"Show Again" };
// The settings stages come as a headline with emphasis and a plain subline. The keys are not
// uniform: About has "settings.about.stage.headline" and Keyboard
// "settings.keyboard.stage.headline", while General, Displays, Privacy and Updates put "stage"
// before the tab's name. So a key can't be built from the tab's name.
inline constexpr UIString stageGeneralHeadline { u"settings.stage.general.headline", u"Your counts, *your way.*" };
inline constexpr UIString stageGeneralSubline { u"settings.stage.general.subline", u"Startup, language, the panel icon, and the units every number uses." };
inline constexpr UIString stageDisplaysHeadline { u"settings.stage.displays.headline", u"Every screen, *measured true.*" };
inline constexpr UIString stageDisplaysSubline { u"settings.stage.displays.subline", u"Distance comes from each display’s size. Correct one here if it looks off." };
inline constexpr UIString stagePrivacyHeadline { u"settings.stage.privacy.headline", u"Your data, *on your computer.*" };
inline constexpr UIString stagePrivacySubline { u"settings.stage.privacy.subline", u"Pause counting, export or erase your data, and choose what Orvo Works gets." };
// The second wording of the same subline, with the claim that nothing leaves the computer. It is
// true just where neither usage nor crash reports are sent, and goes with
// privacySharingUnavailableSub, which says the same. Choose both by one condition, or the page
// contradicts itself.
inline constexpr UIString stagePrivacySublineLocal { u"settings.stage.privacy.subline.local", u"Pause counting, export or erase your data. Nothing leaves this computer." };
inline constexpr UIString generalSectionStartup { u"settings.general.section.startup", u"Startup" };
inline constexpr UIString generalSectionMenuBar { u"settings.general.section.menuBar", u"Panel" };
inline constexpr UIString generalSectionUnits { u"settings.general.section.units", u"Units" };
inline constexpr UIString generalMenuBarTextSub { u"settings.general.menuBarText.sub", u"Shown next to the icon if your panel shows text, and in its tooltip." };
inline constexpr UIString generalMenuBarPreviewA11y { u"settings.general.menuBarPreview.a11y", u"Panel preview: %@" };
inline constexpr UIString generalShortNumbers { u"settings.general.shortNumbers", u"Short numbers" };
// The two sample numbers come from the caller, so they can follow the user's units: "1.4 mi" and
// "1.44 mi" give "1.4 mi instead of 1.44 mi". generalShortNumbersSub has 2.3 km and 2.31 km
// written into the text and reads wrong to someone who uses miles.
inline constexpr UIString generalShortNumbersSubExample { u"settings.general.shortNumbers.sub.example", u"%1$@ instead of %2$@, so the item stays narrow on the panel." };
inline constexpr UIString generalShortNumbersSub { u"settings.general.shortNumbers.sub", u"2.3 km instead of 2.31 km, so the item stays narrow on the panel." };
inline constexpr UIString generalDistance { u"settings.general.distance", u"Distance" };
inline constexpr UIString generalWeekStart { u"settings.general.weekStart", u"Week starts on" };
// The day comes first, "Monday (System)", while generalLanguageSystem puts the word first, "System
// (Deutsch)". The order belongs to each text, so code must not add the bracketed part itself.
inline constexpr UIString generalWeekStartSystem { u"settings.general.weekStart.system", u"%@ (System)" };
inline constexpr UIString generalSectionLanguage { u"settings.general.section.language", u"Language" };
inline constexpr UIString generalLanguage { u"settings.general.language", u"App language" };
inline constexpr UIString generalLanguageSystem { u"settings.general.language.system", u"System (%@)" };
inline constexpr UIString generalLanguageFootnote { u"settings.general.language.footnote", u"The app, its menus, its widgets and the panel icon switch at once. Feedback follows the next time Stridelog opens." };
inline constexpr UIString generalQuit { u"settings.general.quit", u"Quit Stridelog" };
inline constexpr UIString generalQuitSub { u"settings.general.quit.sub", u"Nothing is counted until you open Stridelog again." };
inline constexpr UIString generalQuitButton { u"settings.general.quit.button", u"Quit" };
// Sentence case for a row's title; displaysUseDetected is the same idea as a button, "Use Detected
// Size", in title case. The line under the title comes from the next two entries, one for each
// position of the switch.
inline constexpr UIString displaysUseDetectedTitle { u"settings.displays.useDetected.title", u"Use detected size" };
inline constexpr UIString displaysUseDetectedOn { u"settings.displays.useDetected.on", u"Read from the display itself." };
// Says "below", so it depends on the layout: the diagonal's row has to come after the switch.
// Moving that row above it, or hiding it while the switch is off, would leave the sentence
// pointing at nothing.
inline constexpr UIString displaysUseDetectedOff { u"settings.displays.useDetected.off", u"Using the diagonal below." };
inline constexpr UIString displaysDiagonal { u"settings.displays.diagonal", u"Diagonal" };
inline constexpr UIString displaysDiagonalSub { u"settings.displays.diagonal.sub", u"Measured corner to corner, without the bezel." };
inline constexpr UIString privacySectionCounting { u"settings.privacy.section.counting", u"Counting" };
inline constexpr UIString privacySectionData { u"settings.privacy.section.data", u"Your data" };
inline constexpr UIString privacySectionSharing { u"settings.privacy.section.sharing", u"Sharing with Orvo Works" };
inline constexpr UIString privacySharingUnavailableTitle { u"settings.privacy.sharing.unavailable.title", u"Not available in this version" };
inline constexpr UIString privacySharingUnavailableSub { u"settings.privacy.sharing.unavailable.sub", u"Nothing is shared with Orvo Works or sent from this computer." };
inline constexpr UIString privacySectionSent { u"settings.privacy.section.sent", u"Sent from this computer" };
// Word for word the same as Popover::pausedDetail, under its own key. Since nothing ties them
// together, a new wording for one leaves the other as it was.
inline constexpr UIString privacyPauseSub { u"settings.privacy.pause.sub", u"Nothing is counted while paused." };
inline constexpr UIString privacyPauseButton { u"settings.privacy.pause.button", u"Pause…" };
inline constexpr UIString aboutStageHeadline { u"settings.about.stage.headline", u"Stridelog, *by Orvo Works.*" };
inline constexpr UIString aboutOnboardingSub { u"settings.about.onboarding.sub", u"The tour from the first launch." };
inline constexpr UIString aboutWebsiteSub { u"settings.about.website.sub", u"News, help and the story behind Stridelog." };
inline constexpr UIString aboutJourney { u"settings.about.journey", u"Counting since %1$@, %2$@ so far." };
inline constexpr UIString aboutWebsiteButton { u"settings.about.website.button", u"Visit Website" };
inline constexpr UIString aboutHelpTitle { u"settings.about.help.title", u"Help" };
inline constexpr UIString aboutHelpSub { u"settings.about.help.sub", u"Guides and answers to common questions." };
inline constexpr UIString aboutHelpButton { u"settings.about.help.button", u"Open Help" };
// The maker's name is an argument. English puts it at the end, but another language may not, so
// code that styles the name or makes it a link has to find where it landed in the filled text.
inline constexpr UIString aboutMadeBy { u"settings.about.madeBy", u"A private odometer for your pointer, made by %@" };
inline constexpr UIString aboutPillWebsite { u"settings.about.pill.website", u"Website" };
inline constexpr UIString aboutPillSupport { u"settings.about.pill.support", u"Support" };
inline constexpr UIString aboutPillTerms { u"settings.about.pill.terms", u"Terms" };
inline constexpr UIString aboutAppsTitle { u"settings.about.apps.title", u"Also from Orvo Works" };
inline constexpr UIString aboutAppsLearnMore { u"settings.about.apps.learnMore", u"Learn More" };
inline constexpr UIString tabUpdates { u"settings.tab.updates", u"Updates" };
inline constexpr UIString stageUpdatesHeadline { u"settings.stage.updates.headline", u"New versions, *quietly.*" };
inline constexpr UIString stageUpdatesSubline { u"settings.stage.updates.subline", u"How Stridelog updates, and what changed in each version." };
inline constexpr UIString updatesTitle { u"settings.updates.title", u"Updates" };
inline constexpr UIString updatesVersion { u"settings.updates.version", u"Version %@" };
inline constexpr UIString updatesAppStore { u"settings.updates.appStore", u"Updates come through your software center." };
inline constexpr UIString updatesWhatsNewTitle { u"settings.updates.whatsNew.title", u"What’s New" };
inline constexpr UIString updatesWhatsNewSub { u"settings.updates.whatsNew.sub", u"The highlights of this version." };
inline constexpr UIString updatesWhatsNewButton { u"settings.updates.whatsNew.button", u"Show…" };
inline constexpr UIString updatesHistoryTitle { u"settings.updates.history.title", u"Release History" };
inline constexpr UIString updatesHistoryInstalled { u"settings.updates.history.installed", u"Installed" };
// Says what a press does, not the state the row is in: a closed row takes this text and an open
// one updatesHistoryHideA11y. Choosing them the other way round would announce the opposite
// action.
inline constexpr UIString updatesHistoryShowA11y { u"settings.updates.history.show.a11y", u"Shows the notes for this version" };
inline constexpr UIString updatesHistoryHideA11y { u"settings.updates.history.hide.a11y", u"Hides the notes for this version" };
inline constexpr UIString whatsnewWindowTitle { u"whatsnew.window.title", u"What’s New in Stridelog" };
inline constexpr UIString whatsnewClose { u"whatsnew.window.close", u"Close" };
inline constexpr UIString whatsnewSubline { u"whatsnew.subline", u"Version %1$@, released %2$@" };
inline constexpr UIString whatsnewContinue { u"whatsnew.continue", u"Continue" };
} // namespace Settings

namespace Widgets {
inline constexpr UIString widgetGalleryName { u"widget.gallery.name", u"Today" };
inline constexpr UIString widgetGalleryDescription { u"widget.gallery.description", u"Today’s distance and your next landmark." };
inline constexpr UIString widgetSmallA11y { u"widget.small.a11y", u"Today %1$@, %2$@, %3$@ to %4$@" };
inline constexpr UIString widgetMediumA11y { u"widget.medium.a11y", u"Today %1$@. Last 7 days %2$@. %3$@. %4$@." };
// Seven finished texts. %4$@ follows "busiest" and needs an area, and %7$@ closes the sentence
// after the lifetime total, where a lower-case phrase such as Trips::percentSpoken fits: "Lifetime
// 13 km, 38 percent of the Channel." An empty argument would leave a gap, as the words around it
// stay.
inline constexpr UIString widgetLargeA11y { u"widget.large.a11y", u"Today %1$@, %2$@. Pointer heat map of %3$@, busiest %4$@. Last 7 days %5$@. Lifetime %6$@, %7$@." };
inline constexpr UIString widgetFactClicksSpoken { u"widget.fact.clicks.spoken", u"Clicks %@" };
inline constexpr UIString widgetFactScrollSpoken { u"widget.fact.scroll.spoken", u"Scroll %@" };
inline constexpr UIString widgetWeek { u"widget.week", u"7 days" };
inline constexpr UIString widgetLargeTripFurther { u"widget.large.trip.further", u"%1$@ lifetime, further than %2$@" };
// Shows position numbers and a percent sign together: "%2$lld%%" is the second argument followed
// by a literal "%". With "13 km", 38 and "the Channel" it reads "13 km lifetime, 38% of the
// Channel". A single "%" before " of" would be read as the start of a placeholder.
inline constexpr UIString widgetLargeTripPercent { u"widget.large.trip.percent", u"%1$@ lifetime, %2$lld%% of %3$@" };
// "min" has no plural in English, so both forms are equal and 1 and 20 differ just in the number.
// widgetStaleMinutesSpoken writes the word out and does need the two: "1 minute ago", "20 minutes
// ago".
inline constexpr UIString widgetStaleMinutes { u"widget.stale.minutes", u"Updated %lld min ago", UIString::Singular { u"Updated %lld min ago" } };
// The largest unit there is for a widget's age. An age of two days has no entry of its own and
// reads "Updated 48 hr ago". The hours are a whole number, so 90 minutes has to be rounded to 1 or
// 2 before it is passed.
inline constexpr UIString widgetStaleHours { u"widget.stale.hours", u"Updated %lld hr ago", UIString::Singular { u"Updated %lld hr ago" } };
inline constexpr UIString widgetStaleMinutesSpoken { u"widget.stale.minutes.spoken", u"Updated %lld minutes ago", UIString::Singular { u"Updated %lld minute ago" } };
inline constexpr UIString widgetStaleHoursSpoken { u"widget.stale.hours.spoken", u"Updated %lld hours ago", UIString::Singular { u"Updated %lld hour ago" } };
inline constexpr UIString widgetEmptyNoData { u"widget.empty.noData", u"Open Stridelog to start counting." };
inline constexpr UIString widgetEmptyA11y { u"widget.empty.a11y", u"Today, not moved yet" };
inline constexpr UIString widgetPaused { u"widget.paused", u"Paused" };
// The same word as widgetPaused with its own key, so a language can speak something longer than
// what fits on the widget. Use this one for the reader's text and the other for drawing.
inline constexpr UIString widgetPausedSpoken { u"widget.paused.spoken", u"Paused" };
inline constexpr UIString widgetsStageHeadline { u"widgets.stage.headline", u"Today, *on your desktop.*" };
inline constexpr UIString widgetsStageSubline { u"widgets.stage.subline", u"Your numbers in three sizes, on the desktop or beside your panel." };
inline constexpr UIString widgetsSizeSmall { u"widgets.size.small", u"Small" };
inline constexpr UIString widgetsSizeMedium { u"widgets.size.medium", u"Medium" };
inline constexpr UIString widgetsSizeLarge { u"widgets.size.large", u"Large" };
inline constexpr UIString widgetsSizeSmallDetail { u"widgets.size.small.detail", u"Today’s distance, how it compares, and the next landmark." };
inline constexpr UIString widgetsSizeMediumDetail { u"widgets.size.medium.detail", u"Adds the last 7 days, clicks and scroll." };
inline constexpr UIString widgetsSizeLargeDetail { u"widgets.size.large.detail", u"Adds today’s heat map of your main display and your lifetime trip." };
inline constexpr UIString widgetsPreviewA11y { u"widgets.preview.a11y", u"%1$@ widget: %2$@" };
inline constexpr UIString widgetsAddHeader { u"widgets.add.header", u"Add a widget" };
inline constexpr UIString widgetsAddDesktopTitle { u"widgets.add.desktop.title", u"On the desktop" };
inline constexpr UIString widgetsAddDesktopStep1 { u"widgets.add.desktop.step1", u"Start the Stridelog widgets from your applications." };
// Has three emphasised runs, so the marks have to be read in pairs, the first with the second, the
// third with the fourth and so on. The words repeat widgetsSizeSmall, widgetsSizeMedium and
// widgetsSizeLarge but are typed out here, so a translation has to use the same words in both
// places.
inline constexpr UIString widgetsAddDesktopStep2 { u"widgets.add.desktop.step2", u"Choose *Small*, *Medium* or *Large* from the widget’s right-click menu." };
inline constexpr UIString widgetsAddDesktopStep3 { u"widgets.add.desktop.step3", u"Drag the widget where you want it." };
inline constexpr UIString widgetsAddDesktopStep4 { u"widgets.add.desktop.step4", u"It stays there and follows your counts." };
inline constexpr UIString widgetsAddNcTitle { u"widgets.add.nc.title", u"In your panel" };
inline constexpr UIString widgetsAddNcStep1 { u"widgets.add.nc.step1", u"Open your desktop’s panel settings." };
inline constexpr UIString widgetsAddNcStep2 { u"widgets.add.nc.step2", u"Add a launcher for the Stridelog widgets." };
inline constexpr UIString widgetsAddNcStep3 { u"widgets.add.nc.step3", u"Click it to show the widgets." };
inline constexpr UIString widgetsAddNcStep4 { u"widgets.add.nc.step4", u"Click again to hide them." };
// The 15 minutes are written into the text and have to agree with the age at which
// widgetStaleMinutes appears. The 20 in the quoted line is a sample above that limit; with a limit
// of 30 minutes both numbers would have to change, or the sample could not occur.
inline constexpr UIString widgetsRefreshNote { u"widgets.refresh.note", u"Widgets refresh every few minutes, not continuously. When a widget’s numbers are more than 15 minutes old, it says so: “Updated 20 min ago”. Widgets follow Stridelog’s light or dark appearance and stay where you drag them." };
} // namespace Widgets

namespace Share {
inline constexpr UIString sheetA11y { u"share.sheet.a11y", u"Share card" };
inline constexpr UIString title { u"share.title", u"Share a card" };
inline constexpr UIString previewA11y { u"share.preview.a11y", u"Preview of your card" };
inline constexpr UIString cardLabel { u"share.card.label", u"Card" };
inline constexpr UIString cardToday { u"share.card.today", u"Today" };
inline constexpr UIString cardWeek { u"share.card.week", u"This Week" };
inline constexpr UIString cardLifetime { u"share.card.lifetime", u"Lifetime" };
inline constexpr UIString formatLabel { u"share.format.label", u"Format" };
inline constexpr UIString formatSquare { u"share.format.square", u"Square" };
inline constexpr UIString formatStory { u"share.format.story", u"Story" };
inline constexpr UIString appearanceLabel { u"share.appearance.label", u"Appearance" };
inline constexpr UIString appearanceLight { u"share.appearance.light", u"Light" };
inline constexpr UIString appearanceDark { u"share.appearance.dark", u"Dark" };
inline constexpr UIString includeLabel { u"share.include.label", u"Include" };
inline constexpr UIString includeDistanceNote { u"share.include.distance.note", u"always" };
// The distance can't be left off the card. On screen the short includeDistanceNote, "always",
// stands beside the row, while a listener gets the whole statement here. If distance ever became a
// choice, both would have to go.
inline constexpr UIString includeDistanceA11y { u"share.include.distance.a11y", u"Distance, always included" };
// Describes what the card's picture contains, so it binds whatever draws the card: no names, no
// display names, no times. A new item on the card has to be checked against this line and against
// Challenges::shareNote.
inline constexpr UIString note { u"share.note", u"The card shows no names, display names or times. It’s made on this computer; Stridelog uploads nothing." };
inline constexpr UIString buttonSave { u"share.button.save", u"Save Image…" };
inline constexpr UIString buttonShare { u"share.button.share", u"Share…" };
inline constexpr UIString cardTitleToday { u"share.card.title.today", u"Today" };
// The title printed on the card, in sentence case; cardWeek is the choice in the sheet and has
// "This Week". For today and lifetime the two sets are equal in English, which makes it easy to
// pass the wrong one unnoticed.
inline constexpr UIString cardTitleWeek { u"share.card.title.week", u"This week" };
inline constexpr UIString cardTitleLifetime { u"share.card.title.lifetime", u"Lifetime" };
inline constexpr UIString cardFooter { u"share.card.footer", u"for Linux" };
inline constexpr UIString cardA11y { u"share.card.a11y", u"%1$@: %2$@, %3$@" };
inline constexpr UIString savePanelTitle { u"share.save.panel.title", u"Save Card Image" };
// The filled text serves as a file name. Linux takes "/" as the separator between folders, so the
// argument must not contain one, as a date written with slashes would. There is no file extension
// in the text; it has to be added after filling.
inline constexpr UIString savePanelFilename { u"share.save.panel.filename", u"Stridelog %@" };
inline constexpr UIString menuCopy { u"share.menu.copy", u"Copy Image" };
inline constexpr UIString menuSaveAs { u"share.menu.saveAs", u"Save As…" };
inline constexpr UIString menuOpen { u"share.menu.open", u"Open in Default Viewer" };
} // namespace Share

// The challenge texts whose English says what is true on this desktop (the
// rest of the challenge texts live with the challenge screens).
namespace Challenges {
inline constexpr UIString settingsEnabledSub { u"challenge.settings.enabled.sub", u"One goal a month, worked out on this computer." };
// No notification service answered: this desktop shows none of ours.
inline constexpr UIString settingsNotifyDenied { u"challenge.settings.notify.denied", u"This desktop shows no notifications from Stridelog: no notification service answered." };
// Refers to the Month menu by its name, so the menu has to be called that wherever this note
// appears. The sentence about names and times makes the same promise as Share::note, minus the
// display names.
inline constexpr UIString shareNote { u"challenge.share.note", u"The Month menu lists the challenges you finished. The card shows no names or times. It’s made on this computer; Stridelog uploads nothing." };
inline constexpr UIString foot { u"challenge.foot", u"Challenges are worked out on this computer from your hourly totals. Nothing about them leaves it." };
inline constexpr UIString notifyHelp { u"challenge.facts.notify.help", u"Stridelog asks the desktop for permission the first time you turn this on." };
} // namespace Challenges

// The monthly challenge views' texts: the popover strip and new-badge line,
// the month card and its sheets, the stamps, their row, sheet and card, the
// year grid.
namespace MonthViews {
// The argument opens the line, so it needs the form a sentence starts with: "April" gives "April
// badge earned". monthDrumPending is the same phrase without "earned", for the time before the
// goal is reached.
inline constexpr UIString monthDrumDone { u"badges.month.drum.done", u"%@ badge earned" };
inline constexpr UIString monthDrumDoneDetail { u"badges.month.drum.doneDetail", u"%1$@, %2$@" };
inline constexpr UIString monthDrumPending { u"badges.month.drum.pending", u"%@ badge" };
// "%lld%%" prints the number and one percent sign: 62 gives "62% of the way". The value is a whole
// number from 0 to 100, not a fraction; 0.62 would have to be multiplied by 100 first.
inline constexpr UIString monthDrumPercent { u"badges.month.drum.percent", u"%lld%% of the way" };
inline constexpr UIString monthStampDone { u"badges.month.stamp.done", u"The %@ stamp is in your collection" };
inline constexpr UIString monthStampDoneDetail { u"badges.month.stamp.done.detail", u"Share it as a card, square or story." };
inline constexpr UIString monthStampPending { u"badges.month.stamp.pending", u"Finish to collect the %@ stamp" };
inline constexpr UIString monthStampPendingDetail { u"badges.month.stamp.pending.detail", u"Each month has its own stamp. Yours so far: %@." };
// For a collection with no stamps. monthStampPendingDetail with an empty list would end in "Yours
// so far: ." so the first month needs a sentence without a placeholder.
inline constexpr UIString monthStampPendingNone { u"badges.month.stamp.pending.none", u"Each month has its own stamp. Your first is waiting." };
inline constexpr UIString monthDoneA11y { u"badges.monthDone.a11y", u"%@ challenge done. The stamp is in your collection." };
inline constexpr UIString monthDoneBody { u"badges.monthDone.body", u"%1$@: %2$@, %3$@." };
// For a goal reached on the last day, when there are no days to spare. monthDoneBody has a third
// place where a text such as notifyReachedSpare's "with 3 days to spare" fits; with 0 that would
// read "with 0 days to spare", so this form leaves the place out.
inline constexpr UIString monthDoneBodyLastDay { u"badges.monthDone.bodyLastDay", u"%1$@: %2$@." };
inline constexpr UIString monthDoneStamp { u"badges.monthDone.stamp", u"The %@ stamp is now in your collection." };
inline constexpr UIString monthDoneStretch { u"badges.monthDone.stretch", u"You also reached the stretch goal." };
inline constexpr UIString monthDoneTitle { u"badges.monthDone.title", u"%@ challenge done" };
inline constexpr UIString popoverA11y { u"badges.popover.a11y", u"New badge: %@. Opens Badges." };
inline constexpr UIString popoverKicker { u"badges.popover.kicker", u"New badge" };
// popoverKicker is the line without a number. This entry still has a singular, so a count of 1
// gives the correct "1 new badge" and a caller that doesn't treat one badge specially gets no
// wrong plural.
inline constexpr UIString popoverKickerMany { u"badges.popover.kicker.many", u"%lld new badges", UIString::Singular { u"%lld new badge" } };
// The second of the five places is a number, the rest are texts: "April", 4, "Pointer", "52 km"
// and "50 km" give "April stamp, number 4: Pointer, 52 km of 50 km." The amount may be greater
// than the goal, and the sentence still holds.
inline constexpr UIString stampA11y { u"badges.stamp.a11y", u"%1$@ stamp, number %2$lld: %3$@, %4$@ of %5$@." };
inline constexpr UIString stampA11yCollected { u"badges.stamp.a11y.collected", u"%@ stamp, collected" };
inline constexpr UIString stampA11yPending { u"badges.stamp.a11y.pending", u"%@ stamp, not collected yet" };
inline constexpr UIString stampArtNo { u"badges.stamp.art.no", u"No. %lld" };
inline constexpr UIString stampEyebrow { u"badges.stamp.eyebrow", u"Monthly challenge" };
// Two different numbers: the first is the stamp's own, the second an ordinal for the user's
// collection, passed as text because its form depends on the language. "No. 7 · your 3rd stamp"
// means the stamp numbered 7 is the third one collected. stampNoGender settles the ordinal's
// ending.
inline constexpr UIString stampNo { u"badges.stamp.no", u"No. %1$lld · your %2$@ stamp of %3$@" };
// Not shown: the grammatical gender ("masculine" or "feminine") of the word
// for "stamp" in this catalogue's language, which the ordinal of
// "badges.stamp.no" agrees with (Romanian "ștampilă" is feminine).
inline constexpr UIString stampNoGender { u"badges.stamp.no.gender", u"masculine" };
inline constexpr UIString stampYearCount { u"badges.stamp.year.count", u"%lld stamps", UIString::Singular { u"%lld stamp" } };
inline constexpr UIString stampYearTitle { u"badges.stamp.year.title", u"Your %@" };
inline constexpr UIString stampsEmpty { u"badges.stamps.empty", u"Finished months leave a stamp here." };
// No singular is needed, as "stamps" belongs to the total and not to the number collected: "1 of
// 12 stamps" is right. The two numbers have to be passed as arguments in this order.
inline constexpr UIString yearSheetCount { u"badges.year.sheet.count", u"%1$lld of %2$lld stamps" };
inline constexpr UIString yearSheetFull { u"badges.year.sheet.full", u"The sheet is full." };
inline constexpr UIString yearSheetNote { u"badges.year.sheet.note", u"Each finished month adds one stamp." };
inline constexpr UIString yearSheetTitle { u"badges.year.sheet.title", u"Your %@ stamp sheet" };
inline constexpr UIString cardStatsDone { u"challenge.card.stats.done", u"Done" };
inline constexpr UIString cardStatsGoal { u"challenge.card.stats.goal", u"Goal" };
inline constexpr UIString cardStatsSpare { u"challenge.card.stats.spare", u"To spare" };
inline constexpr UIString cellNext { u"challenge.cell.next", u"Next" };
inline constexpr UIString comingIn { u"challenge.coming.in", u"Coming in %@" };
inline constexpr UIString encoreLabel { u"challenge.encore.label", u"Encore" };
inline constexpr UIString encoreNote { u"challenge.encore.note", u"This is last year’s challenge for this month. Update Stridelog for this year’s list." };
inline constexpr UIString factsAhead { u"challenge.facts.ahead", u"Ahead of an even split" };
inline constexpr UIString factsDaysLeft { u"challenge.facts.daysLeft", u"Days left" };
inline constexpr UIString factsDoneOn { u"challenge.facts.doneOn", u"Done on" };
// An even split is the goal spread over the days of the month: for 60 km in 30 days it is 20 km by
// day 10. With 23 km done factsAhead shows 3 km, with 17 km factsUnder shows 3 km. The label gives
// the direction, so the value takes no minus sign.
inline constexpr UIString factsEvenSplit { u"challenge.facts.evenSplit", u"Even split by now" };
inline constexpr UIString factsNotify { u"challenge.facts.notify", u"Notify me when it’s done" };
inline constexpr UIString factsSpare { u"challenge.facts.spare", u"To spare" };
inline constexpr UIString factsStretch { u"challenge.facts.stretch", u"Stretch goal" };
inline constexpr UIString factsToGo { u"challenge.facts.toGo", u"To go" };
inline constexpr UIString factsUnder { u"challenge.facts.under", u"Under an even split" };
inline constexpr UIString goalChange { u"challenge.goal.change", u"Change…" };
inline constexpr UIString goalDetail { u"challenge.goal.detail", u"Your own target for this month’s measure. It doesn’t change the challenge or its badge." };
// The argument is the unit the field expects, such as "kilometers". A listener doesn't see the
// unit beside the field, so it has to follow the user's units, or a number would be entered on the
// wrong scale.
inline constexpr UIString goalFieldA11y { u"challenge.goal.field.a11y", u"Personal goal in %@" };
inline constexpr UIString goalReached { u"challenge.goal.reached", u"Personal goal reached" };
inline constexpr UIString goalRemove { u"challenge.goal.remove", u"Remove Goal" };
inline constexpr UIString goalSet { u"challenge.goal.set", u"Set Goal…" };
inline constexpr UIString goalTitle { u"challenge.goal.title", u"Personal goal" };
inline constexpr UIString heroA11y { u"challenge.hero.a11y", u"%1$@: %2$@ of %3$@" };
inline constexpr UIString heroKicker { u"challenge.hero.kicker", u"%1$@ challenge: %2$@" };
inline constexpr UIString notifyActionShare { u"challenge.notify.action.share", u"Share Card…" };
inline constexpr UIString partialNote { u"challenge.partial.note", u"You started on %@, so this month’s goal is scaled to the days left." };
// Takes the number as text, so it can be grouped for the language: "12,000" gives "12,000 clicks".
// With %lld the same number would come out as plain digits, 12000. phraseDays can use %lld, since
// its numbers stay small.
inline constexpr UIString phraseClicks { u"challenge.phrase.clicks", u"%@ clicks" };
inline constexpr UIString phraseDays { u"challenge.phrase.days", u"%lld days at the pointer", UIString::Singular { u"%lld day at the pointer" } };
// The first two arguments carry their units, the third is a bare number because the word "clicks"
// is in the sentence: "20 km", "500 m" and "3,000" give "20 km of pointer, 500 m of scroll and
// 3,000 clicks". Passing phraseClicks' result as the third would say "clicks clicks".
inline constexpr UIString phraseMixed { u"challenge.phrase.mixed", u"%1$@ of pointer, %2$@ of scroll and %3$@ clicks" };
inline constexpr UIString phrasePointer { u"challenge.phrase.pointer", u"%@ of pointer" };
inline constexpr UIString phraseScroll { u"challenge.phrase.scroll", u"%@ of scroll" };
inline constexpr UIString previewFirstStarts { u"challenge.preview.firstStarts", u"Your first challenge starts on %@." };
inline constexpr UIString ruleDays { u"challenge.rule.days", u"A day counts from %@ of pointer." };
inline constexpr UIString ruleMixed { u"challenge.rule.mixed", u"All three goals count, in any order." };
inline constexpr UIString spareDays { u"challenge.spare.days", u"%lld days", UIString::Singular { u"%lld day" } };
// The days a medal prints, its unit drawn small beside the number (French
// "730 j": the short unit after a no-break space).
inline constexpr UIString medalDays { u"badges.art.days", u"%lld days", UIString::Singular { u"%lld day" } };
// One of six states a month can be in. Not counted, before the start and upcoming are not failures
// and have words of their own; showing any of them as stateMissed would claim that the user tried
// and fell short.
inline constexpr UIString stateCurrent { u"challenge.state.current", u"This month" };
inline constexpr UIString stateEarned { u"challenge.state.earned", u"Earned" };
inline constexpr UIString stateMissed { u"challenge.state.missed", u"Missed" };
inline constexpr UIString stateNotCounted { u"challenge.state.notCounted", u"Not counted" };
inline constexpr UIString stateUntracked { u"challenge.state.untracked", u"Before you started" };
inline constexpr UIString stateUpcoming { u"challenge.state.upcoming", u"Upcoming" };
inline constexpr UIString stripA11y { u"challenge.strip.a11y", u"%1$@ challenge, %2$@: %3$@ of %4$@, %5$@" };
// Lower case, because it is made to stand inside a sentence: as the last argument of stripA11y it
// gives "..., 50 km of 50 km, done". stateEarned and cardStatsDone are labels by themselves and
// begin with a capital.
inline constexpr UIString stripA11yDone { u"challenge.strip.a11y.done", u"done" };
inline constexpr UIString stripA11yHint { u"challenge.strip.a11y.hint", u"Opens Challenges." };
// A count of 1 gives "1 day left", 12 gives "12 days left", and 0 would take the plural, "0 days
// left". stripAsideLastDay says the same in words for the end of the month, so the caller has to
// decide which day gets which.
inline constexpr UIString stripAsideDaysLeft { u"challenge.strip.aside.daysLeft", u"%lld days left", UIString::Singular { u"%lld day left" } };
inline constexpr UIString stripAsideDone { u"challenge.strip.aside.done", u"Done today" };
inline constexpr UIString stripAsideDoneOn { u"challenge.strip.aside.doneOn", u"Done %@" };
inline constexpr UIString stripAsideLastDay { u"challenge.strip.aside.lastDay", u"Last day" };
// A fragment that begins with a slash, for the second half of a pair whose first half is the
// amount reached: "23 km" and "/ 60 km". By itself it has no meaning, so a reader should get
// stripA11y instead, which says "of".
inline constexpr UIString stripGoal { u"challenge.strip.goal", u"/ %@" };
inline constexpr UIString yearCellA11y { u"challenge.year.cell.a11y", u"%1$@: %2$@, %3$@" };
inline constexpr UIString yearEarned { u"challenge.year.earned", u"%lld earned", UIString::Singular { u"%lld earned" } };
inline constexpr UIString yearMissed { u"challenge.year.missed", u"%lld missed", UIString::Singular { u"%lld missed" } };
// Joins three finished counts: 3, 1 and 8 first fill yearEarned, yearMissed and yearToCome, which
// gives "3 earned, 1 missed, 8 to come". Each part has to be filled with its own count before this
// entry, since one count can't serve three phrases.
inline constexpr UIString yearSummary { u"challenge.year.summary", u"%1$@, %2$@, %3$@" };
inline constexpr UIString yearToCome { u"challenge.year.toCome", u"%lld to come", UIString::Singular { u"%lld to come" } };
inline constexpr UIString keyboardChallengePhraseKeys { u"keyboard.challenge.phrase.keys", u"%@ key presses" };
inline constexpr UIString notifyReachedSpare { u"challenge.notify.reached.spare", u"with %lld days to spare", UIString::Singular { u"with %lld day to spare" } };
} // namespace MonthViews

namespace Alerts {
// Errors has an eraseTitle and an eraseMessage as well: these ask before erasing, those report a
// failure. Code that pulls in both namespaces with using directives finds the name ambiguous, so
// keep the qualifier.
inline constexpr UIString eraseTitle { u"alert.erase.title", u"Erase all data?" };
inline constexpr UIString eraseMessage { u"alert.erase.message", u"This removes every count and every heat map, deletes Stridelog’s backups, and restarts Lifetime from zero. This can’t be undone." };
// No ellipsis, because pressing it erases at once. Settings::privacyEraseButton has the same words
// with "…", as it leads to this question first. Swapping the two would hide from the user which
// press is the final one.
inline constexpr UIString eraseConfirm { u"alert.erase.confirm", u"Erase All Data" };
inline constexpr UIString eraseDone { u"alert.erase.done", u"All data erased. Counting continues from zero." };
inline constexpr UIString usageTitle { u"alert.usage.title", u"Share anonymous usage?" };
inline constexpr UIString usageMessage { u"alert.usage.message", u"Stridelog would send which features you use, plus app and system versions, under a random ID that isn’t linked to you and that you can reset. Never distances, counts, heat maps or display names. Stop any time." };
inline constexpr UIString usageShare { u"alert.usage.share", u"Share" };
inline constexpr UIString usageDontShare { u"alert.usage.dontShare", u"Don’t Share" };
inline constexpr UIString crashTitle { u"alert.crash.title", u"Stridelog quit unexpectedly" };
inline constexpr UIString crashMessage { u"alert.crash.message", u"Send a crash report? It holds technical details only, never your statistics." };
inline constexpr UIString crashSend { u"alert.crash.send", u"Send Report" };
inline constexpr UIString crashDontSend { u"alert.crash.dontSend", u"Don’t Send" };
} // namespace Alerts

namespace Errors {
// The key is under "common.button." although the entry is declared with the errors. So Common does
// not hold each key with that prefix; check the whole catalogue before adding another.
inline constexpr UIString commonButtonTryAgain { u"common.button.tryAgain", u"Try Again" };
inline constexpr UIString storeRestoredTitle { u"error.store.restored.title", u"Your data was repaired" };
inline constexpr UIString storeRestoredMessage { u"error.store.restored.message", u"Stridelog found a damaged data file and restored yesterday’s backup. Counts from up to one day may be missing." };
inline constexpr UIString storeFreshTitle { u"error.store.fresh.title", u"Your data file was damaged" };
inline constexpr UIString storeFreshMessage { u"error.store.fresh.message", u"Stridelog couldn’t restore it, so it started a new one. The damaged file is kept in Stridelog’s data folder." };
// The same title as storeRestoredTitle, but a different loss: there a backup took the place of the
// file and up to a day may be missing, here what could be read was kept. storeFresh is the case
// where neither worked. The message, not the title, tells the user which it was.
inline constexpr UIString storeSalvagedTitle { u"error.store.salvaged.title", u"Your data was repaired" };
inline constexpr UIString storeSalvagedMessage { u"error.store.salvaged.message", u"Stridelog found a damaged data file and kept everything it could still read from it. The damaged file is kept in Stridelog’s data folder." };
inline constexpr UIString storeNotFileTitle { u"error.store.notFile.title", u"Stridelog can’t save your counts" };
inline constexpr UIString storeNotFileMessage { u"error.store.notFile.message", u"Something other than a file, such as a folder or a link, stands where Stridelog keeps its data file in its data folder. Stridelog keeps counting and saves everything as soon as a file can be made there again." };
// The store's problems differ in what still works. With storeNotFile counting goes on and is saved
// later, here the data is shown but nothing new is counted, and with storeContainer the program
// has to quit. Whatever picks the text has to match it to what the program does next.
inline constexpr UIString storeNewerTitle { u"error.store.newer.title", u"Your data was saved by a newer version" };
inline constexpr UIString storeNewerMessage { u"error.store.newer.message", u"Stridelog is showing it read-only and won’t change it. Update Stridelog to keep counting." };
inline constexpr UIString storeContainerTitle { u"error.store.container.title", u"Stridelog can’t open its data folder" };
inline constexpr UIString storeContainerMessage { u"error.store.container.message", u"Stridelog needs to quit. Reinstall it, then open it again." };
inline constexpr UIString otherSessionTitle { u"error.launch.otherSession.title", u"Stridelog is already counting in another session of yours." };
inline constexpr UIString otherSessionMessage { u"error.launch.otherSession.message", u"One session at a time can count, as your counts are kept in one place. Quit Stridelog in the other session, then open it here." };
inline constexpr UIString exportTitle { u"error.export.title", u"Couldn’t export your data" };
inline constexpr UIString exportMessage { u"error.export.message", u"Stridelog couldn’t write the file. Nothing was changed. Choose another location and try again." };
inline constexpr UIString eraseTitle { u"error.erase.title", u"Couldn’t erase your data" };
// Claims that nothing was changed, so it fits a failure that left the data whole. An erase that
// had already removed a part must not end in this message.
inline constexpr UIString eraseMessage { u"error.erase.message", u"Stridelog couldn’t remove the data file. Nothing was changed." };
inline constexpr UIString shareTitle { u"error.share.title", u"Couldn’t save the image" };
inline constexpr UIString shareMessage { u"error.share.message", u"Stridelog couldn’t write the file. Choose another location and try again." };
// When no program on the desktop takes a page or the shared image; the
// address follows on a line of its own, for the user to copy.
inline constexpr UIString openPageTitle { u"error.openPage.title", u"Couldn’t open the page" };
// The \n is a C++ escape, so the stored text holds a real line feed before the argument. A
// translation needs the line break too; a table with a backslash and an "n" as two characters
// would show them to the user.
inline constexpr UIString openPageMessage { u"error.openPage.message", u"No program on this computer opened this address. Copy it and open it in a web browser:\n%@" };
inline constexpr UIString openImageTitle { u"error.openImage.title", u"Couldn’t open the image" };
inline constexpr UIString openImageMessage { u"error.openImage.message", u"No program on this computer opened the image. Copy its place and open it in an image viewer:\n%@" };
// When no mail program takes a mail address: the address alone follows,
// never the encoded mail link.
inline constexpr UIString openMailTitle { u"error.openMail.title", u"Couldn’t open a mail program" };
inline constexpr UIString openMailMessage { u"error.openMail.message", u"No mail program on this computer opened a new message. Copy the address and write to it from the mail program or web mail you use:\n%@" };
// When neither the file manager nor any other program shows the data folder.
inline constexpr UIString showFolderTitle { u"error.showFolder.title", u"Couldn’t show the folder" };
// Takes the folder's path, not a web address, and sends the user to a file manager. The four
// messages of this kind differ in the program they name, so each failed opening needs its own
// entry.
inline constexpr UIString showFolderMessage { u"error.showFolder.message", u"No file manager on this computer showed Stridelog’s data folder. Copy its place and open it in a file manager:\n%@" };
inline constexpr UIString loginTitle { u"error.login.title", u"Open at login isn’t on yet" };
inline constexpr UIString loginMessage { u"error.login.message", u"Your desktop didn’t take Stridelog’s autostart entry. Check that ~/.config/autostart can be written, then try again." };
inline constexpr UIString hintIconTitle { u"error.hint.icon.title", u"Can’t see the Stridelog icon?" };
inline constexpr UIString hintIconMessage { u"error.hint.icon.message", u"Nothing on this desktop shows status icons, or Stridelog’s is among the hidden ones. Add a system tray or status notifier area to a panel, or look in its list of hidden icons. Until then, start Stridelog again to open its window." };
inline constexpr UIString hintIconShowIconOnly { u"error.hint.icon.showIconOnly", u"Show Icon Only" };
// Without a tray nothing in the panel leads to Stridelog: its window listed
// in the task bar, and opened, does.
inline constexpr UIString hintIconShowInTaskBar { u"error.hint.icon.showInTaskBar", u"Show in Task Bar" };
} // namespace Errors

namespace Charts {
// The first two arguments are the measure and the period, the same as in summaryHourEmpty, so a
// caller can prepare them and then choose by the total. With nothing counted there is no busiest
// hour, and the three places after them could not be filled.
inline constexpr UIString summaryHour { u"chart.summary.hour", u"%1$@ by hour, %2$@. Total %3$@. Busiest hour %4$@, %5$@." };
inline constexpr UIString summaryHourEmpty { u"chart.summary.hour.empty", u"%1$@ by hour, %2$@. Nothing counted yet." };
inline constexpr UIString summaryDay { u"chart.summary.day", u"%1$@ by day, %2$@. Total %3$@. Busiest day %4$@, %5$@." };
inline constexpr UIString summaryDayEmpty { u"chart.summary.day.empty", u"%1$@ by day, %2$@. Nothing counted yet." };
inline constexpr UIString summaryMonth { u"chart.summary.month", u"%1$@ by month, %2$@. Total %3$@. Busiest month %4$@, %5$@." };
inline constexpr UIString summaryMonthEmpty { u"chart.summary.month.empty", u"%1$@ by month, %2$@. Nothing counted yet." };
// The period is in the words here, so the numbering shifts: the total is %2$@, where summaryDay
// has it as %3$@, and %3$@ is today's amount. An argument list made for summaryDay would put the
// period where the total belongs.
inline constexpr UIString summaryWeek7 { u"chart.summary.week7", u"%1$@, last 7 days. Total %2$@. Today %3$@. Busiest day %4$@, %5$@." };
inline constexpr UIString summaryWeek7Empty { u"chart.summary.week7.empty", u"%1$@, last 7 days. Nothing counted yet." };
inline constexpr UIString descriptorTitle { u"chart.descriptor.title", u"%1$@, %2$@" };
inline constexpr UIString axisHour { u"chart.axis.hour", u"Hour" };
inline constexpr UIString axisDay { u"chart.axis.day", u"Day" };
inline constexpr UIString axisMonth { u"chart.axis.month", u"Month" };
// The unit comes as an argument, because a distance axis may be in metres, kilometres or miles.
// axisYClicks needs none and has no placeholder, so code that handles the axes alike must not
// expect one in each.
inline constexpr UIString axisYDistance { u"chart.axis.y.distance", u"Distance in %@" };
inline constexpr UIString axisYScroll { u"chart.axis.y.scroll", u"Scroll in %@" };
inline constexpr UIString axisYClicks { u"chart.axis.y.clicks", u"Clicks" };
inline constexpr UIString barA11y { u"chart.bar.a11y", u"%1$@, %2$@" };
inline constexpr UIString barA11yEmpty { u"chart.bar.a11y.empty", u"%@, nothing counted" };
// For a bar whose time has not come. It has no height, just like one with zero counts, and the
// text alone tells them apart: barA11yEmpty reports an hour or day that passed without counts.
// Compare the bar's time with now before choosing.
inline constexpr UIString barA11yFuture { u"chart.bar.a11y.future", u"%@, not yet" };
inline constexpr UIString asideBusiestHour { u"chart.aside.busiestHour", u"Busiest hour: %1$@, %2$@" };
} // namespace Charts

namespace Commands {
inline constexpr UIString appAbout { u"cmd.app.about", u"About Stridelog" };
// The same English as Popover::settingsMenu, and helpApp repeats Popover::helpMenu. The entries
// are separate values, as keys take part in equality: comparing two of them with == gives false
// even though the words agree.
inline constexpr UIString appSettings { u"cmd.app.settings", u"Settings…" };
inline constexpr UIString appQuit { u"cmd.app.quit", u"Quit Stridelog" };
inline constexpr UIString menuGo { u"cmd.menu.go", u"Go" };
inline constexpr UIString goPreviousDay { u"cmd.go.previousDay", u"Previous Day" };
inline constexpr UIString goNextDay { u"cmd.go.nextDay", u"Next Day" };
inline constexpr UIString menuCounting { u"cmd.menu.counting", u"Counting" };
inline constexpr UIString countingResume { u"cmd.counting.resume", u"Resume Counting" };
inline constexpr UIString fileShare { u"cmd.file.share", u"Share…" };
inline constexpr UIString windowMain { u"cmd.window.main", u"Stridelog Window" };
inline constexpr UIString helpApp { u"cmd.help.app", u"Stridelog Help" };
inline constexpr UIString helpFeedback { u"cmd.help.feedback", u"Send Feedback…" };
// The menu bar of the main window has File and Help menus as Linux users expect.
inline constexpr UIString menuFile { u"cmd.menu.file", u"File" };
inline constexpr UIString menuHelp { u"cmd.menu.help", u"Help" };
} // namespace Commands

// Keyboard counting: its page, pane, consent, tile, box and the texts other
// screens ask the keyboard provider for.
namespace Keyboard {
inline constexpr UIString menuBarSpoken { u"menubar.a11y.keys", u"Stridelog, %@ today" };
inline constexpr UIString keyPressesSpoken { u"common.keyPresses.spoken", u"%lld key presses", UIString::Singular { u"%lld key press" } };
// The sign "≈" is for the eye; typedPagesSpoken says "about" in words for a reader. Both are
// counted phrases and need the same count, so that 1 gives "≈ 1 typed page" on screen and "about 1
// typed page" aloud.
inline constexpr UIString typedPagesApprox { u"common.typedPages.approx", u"≈ %lld typed pages", UIString::Singular { u"≈ %lld typed page" } };
inline constexpr UIString typedPagesSpoken { u"common.typedPages.spoken", u"about %lld typed pages", UIString::Singular { u"about %lld typed page" } };
// The short noun beside a number, "key" for 1 and "keys" for the rest. keyPressesSpoken says "key
// presses" with the number inside, which is clearer to a listener, since "12 keys" could also mean
// twelve different keys.
inline constexpr UIString keysNoun { u"common.keys.noun", u"keys", UIString::Singular { u"key" } };
inline constexpr UIString historySince { u"history.keys.since", u"Keyboard counting since %@" };
inline constexpr UIString lifetimeSince { u"lifetime.fact.keys.detail", u"Since %@" };
inline constexpr UIString sidebarTab { u"sidebar.keyboard", u"Keyboard" };
inline constexpr UIString tabTitle { u"keyboard.title", u"Keyboard" };
inline constexpr UIString settingsTab { u"settings.tab.keyboard", u"Keyboard" };
inline constexpr UIString settingsHeadline { u"settings.keyboard.stage.headline", u"Key counts, *never keys.*" };
inline constexpr UIString settingsSubline { u"settings.keyboard.stage.subline", u"Only how many keys you press each hour. Never which keys or what you type." };
inline constexpr UIString menuBarChoice { u"menubar.text.keys", u"Keys today" };
inline constexpr UIString inputKeys { u"common.input.keys", u"Keys" };
inline constexpr UIString historyOffTitle { u"history.keys.off.title", u"Keyboard counting is off" };
inline constexpr UIString historyOffBody { u"history.keys.off.body", u"Turn it on to see key presses here." };
inline constexpr UIString recordMostKeys { u"history.records.mostKeys", u"Most keys" };
inline constexpr UIString recordKeysOff { u"history.records.keysOff", u"Off" };
inline constexpr UIString chartAxisKeys { u"chart.axis.y.keys", u"Key presses" };
inline constexpr UIString lifetimeOff { u"lifetime.fact.keys.off", u"Keyboard counting is off" };
inline constexpr UIString revokedNotice { u"popover.keys.revoked.notice", u"Keyboard counting is paused: key input can’t be read on this desktop" };
inline constexpr UIString secureInputNotice { u"popover.keys.secure.notice", u"Secure keyboard input is on, keys aren’t counted right now" };
inline constexpr UIString widgetsMediumDetail { u"keyboard.widgets.medium.detail", u"Adds the last 7 days, clicks and keys." };
inline constexpr UIString consentA11y { u"consent.window.a11y", u"Count your key presses?" };
inline constexpr UIString consentTitle { u"consent.title", u"Count your key presses?" };
inline constexpr UIString consentLede { u"consent.lede", u"This is optional. Everything else in Stridelog works without it." };
inline constexpr UIString consentLedeAgain { u"consent.lede.again", u"Keyboard counting stopped because key input could no longer be read. Your earlier counts are kept." };
// Emphasis is marked with double asterisks here, in consentNever and in consentNext, while the
// headlines use single ones. Code that shows these texts has to take "**" as one mark; reading it
// as two single marks would find an empty run at each end.
inline constexpr UIString consentCounted { u"consent.counted", u"**Counted:** how many keys you press, per hour." };
// A list of promises that binds the counting code. An hour is the finest step named, so storing
// counts by the minute, by program or by key would make the sentence untrue.
inline constexpr UIString consentNever { u"consent.never", u"**Never counted or stored:** which keys, what you type, passwords, the order of keys, the apps you type in, or anything finer than an hour." };
inline constexpr UIString consentLocal { u"consent.local", u"Your key counts never leave this computer." };
// The key ends in "macos" while the text speaks of an X11 session; the key is just the link to the
// tables. The explanation holds for X11, where programs can watch the keyboard's events without
// asking. A Wayland session is the case deniedBody describes.
inline constexpr UIString consentNext { u"consent.macos", u"Next, Stridelog starts counting. This desktop asks for **no separate permission**: in an X11 session every app can see key presses, so it is up to Stridelog to count them only, and it does." };
inline constexpr UIString consentWhere { u"consent.where", u"You can turn counting off at any time in %@, where you can also delete the counts." };
// Made to fill the %@ of consentWhere and requestingBody, which gives "at any time in Settings ›
// Keyboard, where ...". guideStepPassword and tileOffHelp have the same path typed into them.
// Renaming the tab therefore means changing this entry, those two and settingsTab.
inline constexpr UIString consentPath { u"consent.path", u"Settings › Keyboard" };
inline constexpr UIString consentTurnOn { u"consent.turnOn", u"Turn On Keyboard Counting" };
inline constexpr UIString consentTurnOnHelp { u"consent.turnOn.help", u"Starts counting key presses per hour." };
inline constexpr UIString consentNotNowHelp { u"consent.notNow.help", u"Keeps keyboard counting off." };
inline constexpr UIString consentFootnote { u"consent.footnote", u"Not Now keeps keyboard counting off. Stridelog won’t ask again." };
inline constexpr UIString guidePermission { u"keyboard.guide.permission", u"Key input" };
inline constexpr UIString guideTitle { u"keyboard.guide.title", u"Let Stridelog see key presses" };
inline constexpr UIString guideReason { u"keyboard.guide.reason", u"So Stridelog can count how many keys you press. Never which keys." };
inline constexpr UIString guideStepFind { u"keyboard.guide.step.find", u"Sign in to an X11 session (not Wayland)." };
inline constexpr UIString guideStepSwitch { u"keyboard.guide.step.switch", u"Open Stridelog again." };
// The third of the three guide steps, after guideStepFind and guideStepSwitch. The ends of their
// keys don't describe the texts: "password" here is about turning counting on. Go by the order of
// the sentences, since each relies on the one before.
inline constexpr UIString guideStepPassword { u"keyboard.guide.step.password", u"Turn on keyboard counting in Settings › Keyboard." };
// Wraps a step's finished text: 3, 3 and guideStepPassword give "Step 3 of 3: Turn on keyboard
// counting in Settings › Keyboard." The step brings its own full stop, so none is added here.
inline constexpr UIString guideStepA11y { u"keyboard.guide.step.a11y", u"Step %1$lld of %2$lld: %3$@" };
inline constexpr UIString guideDragCaption { u"keyboard.guide.drag.caption", u"Not sure which session you use? The login screen names it." };
inline constexpr UIString guideDragA11y { u"keyboard.guide.drag.a11y", u"Stridelog icon" };
inline constexpr UIString guideDragHint { u"keyboard.guide.drag.hint", u"Stridelog reads key presses only in an X11 session." };
inline constexpr UIString guidePlus { u"keyboard.guide.plus", u"Or choose an X11 session from the login screen’s session menu." };
inline constexpr UIString guideShowInFinder { u"keyboard.guide.showInFinder", u"Show in Files" };
inline constexpr UIString guideOpenPane { u"keyboard.guide.openPane", u"Open Keyboard Settings" };
inline constexpr UIString guideChecking { u"keyboard.guide.status.checking", u"Checking" };
inline constexpr UIString guideDoneTitle { u"keyboard.guide.done.title", u"You’re all set" };
inline constexpr UIString guideDoneBody { u"keyboard.guide.done.body", u"Stridelog is counting key presses now." };
inline constexpr UIString guideClose { u"keyboard.guide.close", u"Close the guide" };
inline constexpr UIString guideA11y { u"keyboard.guide.a11y", u"Key input guide" };
inline constexpr UIString keepTitle { u"alert.keyboardOff.title", u"Keep your keyboard counts or delete them?" };
// Says that counting is already off, so the question has to come after the switch has taken
// effect. Both answers leave it off; they differ just in what happens to the counts already
// stored.
inline constexpr UIString keepMessage { u"alert.keyboardOff.message", u"Keyboard counting is now off. Deleting can’t be undone, and your pointer, click and scroll data stay." };
inline constexpr UIString keepKeep { u"alert.keyboardOff.keep", u"Keep Counts" };
inline constexpr UIString keepDelete { u"alert.keyboardOff.delete", u"Delete Counts" };
inline constexpr UIString deleteTitle { u"alert.deleteKeys.title", u"Delete all keyboard counts?" };
inline constexpr UIString deleteMessage { u"alert.deleteKeys.message", u"This removes all saved key counts. Your pointer, click and scroll data stay. This can’t be undone." };
inline constexpr UIString deleteConfirm { u"alert.deleteKeys.confirm", u"Delete Keyboard Counts" };
inline constexpr UIString deleteFailedTitle { u"alert.deleteKeys.failed.title", u"The keyboard counts couldn’t be deleted" };
// As with the general erase failure, the text promises that nothing was removed. It fits a
// deletion that works as a whole or not at all; a half-finished one would need other words.
inline constexpr UIString deleteFailedMessage { u"alert.deleteKeys.failed.message", u"Nothing was removed: your key counts are still saved. Try again, and if it keeps failing, send feedback." };
inline constexpr UIString deniedTitle { u"keyboard.denied.title", u"Key input can’t be read" };
inline constexpr UIString deniedBody { u"keyboard.denied.body", u"This desktop doesn’t let Stridelog see key presses, as in a Wayland session. Everything else keeps working." };
inline constexpr UIString deniedHint { u"keyboard.denied.hint", u"If you just switched to an X11 session and nothing changes, quit and reopen Stridelog." };
inline constexpr UIString deniedTurnOff { u"keyboard.denied.turnOff", u"Turn Off Keyboard Counting" };
// For counting that worked earlier and then lost its input, which is why the body speaks of counts
// that are kept and of resuming. deniedTitle is for a desktop that doesn't let key presses be
// seen, and says nothing of a pause. The two are easily confused, as both say that input can't be
// read.
inline constexpr UIString revokedTitle { u"keyboard.revoked.title", u"Keyboard counting is paused: key input can’t be read" };
inline constexpr UIString revokedBody { u"keyboard.revoked.body", u"Stridelog can no longer see key presses in this session. Counting resumes when it can; if it doesn’t, quit and reopen Stridelog. Your earlier counts are kept." };
inline constexpr UIString rowTitle { u"keyboard.row.title", u"Keyboard counting" };
inline constexpr UIString offFootnote { u"settings.keyboard.off.footnote", u"Turning this on explains what is counted first. Counting starts only after you agree." };
inline constexpr UIString requestingBody { u"keyboard.requesting.body", u"Stridelog is checking whether this desktop lets it see key presses. Counting starts as soon as it can; you can stop it in %@." };
inline constexpr UIString settingsRowTitle { u"settings.keyboard.row.title", u"Count key presses" };
inline constexpr UIString rowSub { u"keyboard.row.sub", u"Counts key presses per hour. Never which keys." };
inline constexpr UIString inputMonitoring { u"settings.keyboard.inputMonitoring", u"Key input" };
// One of five states of the same row. The keys speak of requests and permission, the English of
// whether input can be read, so pick the entry by its key and don't judge the state from the
// wording: "off" in the key is "Not readable" on screen.
inline constexpr UIString statusNotRequested { u"settings.keyboard.status.notRequested", u"Not read" };
inline constexpr UIString statusWaiting { u"settings.keyboard.status.waiting", u"Checking" };
inline constexpr UIString statusOff { u"settings.keyboard.status.off", u"Not readable" };
inline constexpr UIString statusSecure { u"settings.keyboard.status.secure", u"Secure input is on" };
inline constexpr UIString statusAllowed { u"settings.keyboard.status.allowed", u"Readable" };
inline constexpr UIString removeHint { u"settings.keyboard.removeHint", u"Stridelog holds no system permission for key input here, so nothing else needs removing." };
inline constexpr UIString sectionCounted { u"settings.keyboard.section.counted", u"What’s counted" };
inline constexpr UIString sectionCounts { u"settings.keyboard.section.counts", u"Your key counts" };
inline constexpr UIString secureFields { u"keyboard.footnote.secureFields", u"Key presses in password fields are counted like any other, as a number: never which key." };
inline constexpr UIString deleteRowTitle { u"settings.keyboard.delete.title", u"Delete keyboard counts" };
inline constexpr UIString countsEmpty { u"settings.keyboard.counts.empty", u"None yet." };
// The first argument needs its noun, for the sentence has just "since" to add: "1,204 key presses"
// and "Monday" give "1,204 key presses since Monday." With no counts there is no first day to
// name, and countsEmpty is used instead.
inline constexpr UIString countsSub { u"settings.keyboard.counts.sub", u"%1$@ since %2$@." };
inline constexpr UIString deleteButton { u"settings.keyboard.delete", u"Delete Keyboard Counts…" };
inline constexpr UIString heroA11y { u"keyboard.hero.a11y", u"Today, %1$@, %2$@" };
// The size of a page is passed in, not written into the text. If it comes from the same constant
// that turns key presses into pages, the explanation can't drift from the figure: with 1,800 to a
// page, 9,000 key presses are 5 pages.
inline constexpr UIString typedPagesHelp { u"keyboard.typedPages.help", u"An estimate: one page is %@ key presses." };
inline constexpr UIString switchA11y { u"keyboard.switch.a11y", u"Keyboard counting" };
inline constexpr UIString statusAllowedLine { u"keyboard.status.allowed", u"Key input readable" };
// Word for word the same as secureInputNotice, with its own key. The notice stands alone, while
// this title is followed by secureBody, so a language may want a shorter one here.
inline constexpr UIString secureTitle { u"keyboard.secure.title", u"Secure keyboard input is on, keys aren’t counted right now" };
inline constexpr UIString secureBody { u"keyboard.secure.body", u"Another program holds the keyboard for itself, such as a password prompt. Counting resumes on its own." };
inline constexpr UIString offTitle { u"keyboard.off.title", u"Keyboard counting is off" };
inline constexpr UIString offBody { u"keyboard.off.body", u"Count how many keys you press each hour. Never which keys, never what you type." };
// Ends in "…" because the explanation comes first, as offFootnote says. consentTurnOn has no
// ellipsis: pressing that one is the agreement, after which counting may start.
inline constexpr UIString offButton { u"keyboard.off.button", u"Turn On Keyboard Counting…" };
inline constexpr UIString requestingTitle { u"keyboard.requesting.title", u"Waiting for key input" };
inline constexpr UIString requestingA11y { u"keyboard.requesting.a11y", u"Waiting for this desktop to let Stridelog see key presses." };
inline constexpr UIString chartTitle { u"keyboard.chart.hourly.title", u"Keys by hour" };
inline constexpr UIString firstCountsHint { u"keyboard.firstCounts.hint", u"Counting started. Your first keys appear within a few seconds." };
inline constexpr UIString tileA11y { u"popover.tile.keys.a11y", u"Keys, %1$@, %2$@" };
inline constexpr UIString tilePausedValue { u"popover.tile.keys.paused.value", u"Paused" };
inline constexpr UIString tilePausedA11y { u"popover.tile.keys.paused.a11y", u"Keys, paused. Key input can’t be read." };
// Off, paused and denied each have a whole sentence, since a listener gets no hint from how the
// tile looks. This is the one that tells the user how to turn counting on; the other two name the
// input as the reason, where that advice would not help.
inline constexpr UIString tileOffA11y { u"popover.tile.keys.off.a11y", u"Keys, off. Open Settings to turn on keyboard counting." };
inline constexpr UIString tileOffSub { u"popover.tile.keys.off.sub", u"Open Settings" };
inline constexpr UIString tileOffHelp { u"popover.tile.keys.off.help", u"Open Settings › Keyboard" };
inline constexpr UIString tileDeniedA11y { u"popover.tile.keys.denied.a11y", u"Keys, off. Key input can’t be read." };
inline constexpr UIString boxPaused { u"today.keys.paused.title", u"Paused" };
inline constexpr UIString boxOffBody { u"today.keys.off.body", u"Count how many keys you press per hour. Never which keys." };
inline constexpr UIString boxOffButton { u"today.keys.off.button", u"Turn On…" };
} // namespace Keyboard

// Badges: the badges tab, collection, first-run banner, detail sheet, toast
// and share card, and the badge texts they share.
namespace Badges {
inline constexpr UIString progress { u"badges.progress", u"%1$@ of %2$@" };
// Two amounts as texts and the share as a whole number: "20 km", "50 km" and 40 give "20 km of 50
// km, 40 percent". The share has to be worked out from the same two amounts, before they are
// rounded for display.
inline constexpr UIString progressA11y { u"badges.progress.a11y", u"%1$@ of %2$@, %3$lld percent" };
inline constexpr UIString catDistance { u"badges.cat.distance", u"Distance" };
inline constexpr UIString catClicks { u"badges.cat.clicks", u"Clicks" };
inline constexpr UIString catScroll { u"badges.cat.scroll", u"Scroll" };
// Its key begins with "keyboard.", unlike the other categories' "badges.cat.". A key put together
// from the category's name would miss this one.
inline constexpr UIString catKeys { u"keyboard.badges.cat.keys", u"Keys" };
inline constexpr UIString catDays { u"badges.cat.days", u"Days" };
inline constexpr UIString catExplorer { u"badges.cat.explorer", u"Explorer" };
inline constexpr UIString catMilestones { u"badges.cat.milestones", u"Milestones" };
inline constexpr UIString catStamps { u"badges.cat.stamps", u"Stamps" };
inline constexpr UIString collectionTitle { u"badges.collection.title", u"Collection" };
inline constexpr UIString collectionAside { u"badges.collection.aside", u"Earned badges in color; the gray ones show how far you are." };
inline constexpr UIString catCount { u"badges.cat.count", u"%1$lld of %2$lld" };
inline constexpr UIString catA11y { u"badges.cat.a11y", u"%1$@, %2$lld of %3$lld earned" };
inline constexpr UIString cellNew { u"badges.cell.new", u"New" };
inline constexpr UIString cellToday { u"badges.cell.today", u"Today" };
inline constexpr UIString cellHint { u"badges.cell.a11y.hint", u"Opens the badge." };
// The full stops are in the entry, so the arguments must come without their own, or the text reads
// "..". The name goes before a comma, the other two are short sentences: "Long Walk, not earned
// yet. 50 km of pointer. 20 km of 50 km."
inline constexpr UIString cellLocked { u"badges.cell.a11y.locked", u"%1$@, not earned yet. %2$@. %3$@." };
inline constexpr UIString cellEarned { u"badges.cell.a11y.earned", u"%1$@, earned %2$@. %3$@." };
inline constexpr UIString cellEarnedHistory { u"badges.cell.a11y.earnedHistory", u"%1$@, earned %2$@, from your earlier totals. %3$@." };
// The number is in the middle of the sentence and the noun changes with it: 1 gives "You already
// have 1 badge", 7 gives "You already have 7 badges". A count of 0 would read "0 badges", which
// contradicts "already", so it needs the empty text instead.
inline constexpr UIString firstTitle { u"badges.first.title", u"You already have %lld badges", UIString::Singular { u"You already have %lld badge" } };
inline constexpr UIString firstDetail { u"badges.first.detail", u"Worked out from the totals Stridelog already had. Each one shows the day you reached it." };
inline constexpr UIString countA11y { u"badges.count.a11y", u"%1$lld of %2$lld badges earned" };
inline constexpr UIString summaryOf { u"badges.summary.of", u"of %lld badges" };
// "%2$lld%%" is the number with a percent sign: "Long Walk" and 92 give "The closest: Long Walk,
// 92% there". How the share is rounded shows here: 99.6 becomes 100 when rounded to the nearest,
// which reads like an earned badge, and 99 when cut off.
inline constexpr UIString summaryClosest { u"badges.summary.closest", u"The closest: %1$@, %2$lld%% there" };
inline constexpr UIString empty { u"badges.empty", u"No badges yet. The first one is a click away." };
inline constexpr UIString yearTitle { u"badges.year.title", u"Monthly challenges, %@" };
inline constexpr UIString foot { u"badges.foot", u"Badges are worked out on this computer from your totals. Nothing about them leaves it." };
// Takes the name of a finish, such as finishGlazed: "Glazed finish". The name opens the phrase and
// so keeps its capital. cardMeta has the same words inside a longer line, so a translation of one
// has to suit the other.
inline constexpr UIString sheetFinish { u"badges.sheet.finish", u"%@ finish" };
inline constexpr UIString sheetCatCount { u"badges.sheet.catCount", u"%1$lld of %2$lld in %3$@" };
inline constexpr UIString sheetSecret { u"badges.sheet.secret", u"Secret badge" };
inline constexpr UIString sheetShare { u"badges.sheet.share", u"Share Badge…" };
inline constexpr UIString sheetEarned { u"badges.sheet.earned", u"%1$@. Earned on %2$@." };
// For a badge worked out from totals that were there before badges were counted. The date is still
// the day it was reached, and the added words keep it from looking like something earned while the
// user watched. cellEarnedHistory does the same in the grid.
inline constexpr UIString sheetEarnedHistory { u"badges.sheet.earnedHistory", u"%1$@. Earned on %2$@, from your earlier totals." };
inline constexpr UIString sheetLocked { u"badges.sheet.locked", u"%1$@. %2$@, %3$lld%% of the way." };
inline constexpr UIString finishPlain { u"badges.finish.plain", u"Plain" };
inline constexpr UIString finishGlazed { u"badges.finish.glazed", u"Glazed" };
inline constexpr UIString finishEngraved { u"badges.finish.engraved", u"Engraved" };
inline constexpr UIString finishPrism { u"badges.finish.prism", u"Prism" };
inline constexpr UIString ruleLongest { u"badges.rule.longest", u"Counts once Stridelog has %@ of history." };
inline constexpr UIString ruleWeekend { u"badges.rule.weekend", u"A weekend day without counting doesn’t break a row." };
inline constexpr UIString ruleMap { u"badges.rule.map", u"Measured on the Heat Map, one display at a time." };
inline constexpr UIString ruleMonths { u"badges.rule.months", u"The months don’t have to follow each other." };
inline constexpr UIString toastTitle { u"badges.toast.title", u"Badge earned" };
inline constexpr UIString toastManyTitle { u"badges.toast.many.title", u"%lld badges earned", UIString::Singular { u"%lld badge earned" } };
// Just a space parts the first argument from the numbers, so that text has to be a sentence with
// its own full stop: "50 km of pointer.", 12 and 60 give "50 km of pointer. 12 of 60 badges."
inline constexpr UIString toastDetail { u"badges.toast.detail", u"%1$@ %2$lld of %3$lld badges." };
// The count is the number in "more", not the number earned. For three badges at once this takes
// the first badge's name and 2, "Long Walk and 2 more.", while toastManyTitle in the same toast
// takes 3. "more" has one form in English, so both texts are equal.
inline constexpr UIString toastManyDetail { u"badges.toast.many.detail", u"%1$@ and %2$lld more.", UIString::Singular { u"%1$@ and %2$lld more." } };
inline constexpr UIString toastView { u"badges.toast.view", u"View" };
inline constexpr UIString toastDismissA11y { u"badges.toast.dismiss.a11y", u"Dismiss" };
inline constexpr UIString toastA11y { u"badges.toast.a11y", u"Badge earned: %@." };
inline constexpr UIString toastManyA11y { u"badges.toast.many.a11y", u"%lld badges earned.", UIString::Singular { u"%lld badge earned." } };
inline constexpr UIString cardEyebrow { u"badges.card.eyebrow", u"Badge earned" };
// The two numbers are the badges earned and the badges there are: "Glazed", 12 and 60 give "Glazed
// finish · 12 of 60 badges". The noun goes with the total, so 1 needs no other form as long as the
// total is above 1.
inline constexpr UIString cardMeta { u"badges.card.meta", u"%1$@ finish · %2$lld of %3$lld badges" };
inline constexpr UIString cardA11y { u"badges.card.a11y", u"%1$@, badge earned on %2$@. %3$@" };
inline constexpr UIString nextTitle { u"badges.next.title", u"Next up" };
inline constexpr UIString nextAside { u"badges.next.aside", u"Closest to done" };
inline constexpr UIString nextEmpty { u"badges.next.empty", u"Every badge you can earn right now is yours." };
// A number and the escaped sign: 40 gives "40%". It is an entry because languages differ here;
// French, for one, puts a space before the sign. Adding "%" to a number in code would lose that.
inline constexpr UIString percent { u"badges.percent", u"%lld%%" };
} // namespace Badges


namespace Updates {
inline constexpr UIString title { u"direct.updates.title", u"Updates" };
// One of three reasons why updates can't be had. This one has a remedy, moving the copy to one of
// the two places named; a packaged copy is looked after by the system, and unavailableOther offers
// no remedy. The two paths have to match the places the updater accepts.
inline constexpr UIString unavailableNotInstalled { u"direct.updates.unavailable.notInstalled", u"Unpack Stridelog into /opt or ~/Applications to get updates." };
inline constexpr UIString unavailableOther { u"direct.updates.unavailable.other", u"Updates aren’t available in this copy of Stridelog." };
// A copy the system's package manager installed: it updates with the system.
inline constexpr UIString unavailablePackaged { u"direct.updates.unavailable.packaged", u"Your package manager keeps this copy of Stridelog up to date." };
inline constexpr UIString automatic { u"direct.updates.auto", u"Check for updates automatically" };
// Names what is sent and how often: the version, once a day. A shorter interval or another field
// in the request would make this line untrue, and welcomeFootnote repeats the "once a day".
inline constexpr UIString automaticSub { u"direct.updates.auto.sub", u"Once a day, Stridelog asks our website if a newer version exists, sending its version. Nothing installs without your say." };
inline constexpr UIString install { u"direct.updates.install", u"Install updates automatically" };
// Ties the automatic installation to quitting. installRelaunch is the other way in: it acts at
// once and starts the program again, so the two labels must not be used for one action.
inline constexpr UIString installSub { u"direct.updates.install.sub", u"Installs a new version when you quit Stridelog." };
inline constexpr UIString ready { u"direct.updates.ready", u"Stridelog %@ is ready to install." };
inline constexpr UIString installRelaunch { u"direct.button.installRelaunch", u"Install and Relaunch" };
inline constexpr UIString updatedTo { u"direct.updates.updatedTo", u"Updated to %1$@ (%2$@)." };
inline constexpr UIString welcomeFootnote { u"direct.welcome.updates", u"Once a day, Stridelog checks for a new version. Turn this off in Settings › Updates." };
inline constexpr UIString welcomeFootnotePackaged { u"direct.welcome.updates.packaged", u"Your package manager keeps Stridelog up to date." };
// A copy the updater leaves alone for another reason than where it is
// (where it is: the pane's own line, unavailableNotInstalled).
inline constexpr UIString welcomeFootnoteOther { u"direct.welcome.updates.other", u"This copy of Stridelog doesn’t check for new versions." };
inline constexpr UIString statusNever { u"direct.updates.status.never", u"Not checked yet" };
inline constexpr UIString statusIdle { u"direct.updates.status.idle", u"Last checked %@." };
inline constexpr UIString statusUpToDate { u"direct.updates.status.upToDate", u"Stridelog is up to date." };
// The form with the time of the check, for when one is known; statusUpToDate is the same statement
// without it. An empty time here would leave "Checked ." on screen. In the same way statusNever
// stands in for statusIdle before the first check.
inline constexpr UIString statusUpToDateAt { u"direct.updates.status.upToDate.at", u"Stridelog is up to date. Checked %@." };
inline constexpr UIString statusAvailable { u"direct.updates.status.available", u"Version %@ is available." };
inline constexpr UIString statusFailed { u"direct.updates.status.failed", u"Couldn’t check for updates." };
inline constexpr UIString statusChecking { u"direct.updates.status.checking", u"Checking for updates…" };
inline constexpr UIString statusDownloading { u"direct.updates.status.downloading", u"Downloading the update…" };
inline constexpr UIString statusReady { u"direct.updates.status.ready", u"The update is ready to install." };
inline constexpr UIString failedDetail { u"direct.updates.failed.detail", u"Check your internet connection and try again. Stridelog keeps working as it is." };
// The code is passed as text, so it may hold letters as well as digits and is shown without
// grouping, which would make 1005 look like "1,005" and harder to search for. It adds to
// failedDetail, which holds the advice, and doesn't replace it.
inline constexpr UIString failedCode { u"direct.updates.failed.code", u"Error code %@." };
// Wraps one of the status texts for a listener: "Updates, Not checked yet". The status may bring
// its own full stop, as statusIdle does, so none is added after the place.
inline constexpr UIString statusA11y { u"direct.a11y.updatesStatus", u"Updates, %@" };
// The same words as statusChecking without the ellipsis, which is a sign for the eye. checkNowA11y
// differs by one word, "now", and is an action to take, not a state, so the two are easily mixed
// up.
inline constexpr UIString checkingA11y { u"direct.a11y.checkingUpdates", u"Checking for updates" };
inline constexpr UIString viewUpdate { u"direct.button.viewUpdate", u"View Update…" };
inline constexpr UIString checkNow { u"direct.button.checkNow", u"Check Now" };
inline constexpr UIString checkNowA11y { u"direct.a11y.checkNowUpdates", u"Check for updates now" };
} // namespace Updates


// Every entry, in declaration order (741).
std::span<const UIString* const> all();

} // namespace stridelog::UIStrings
