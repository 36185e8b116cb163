/*
 * Names the texts that the challenge screens, notifications, settings rows and share options use,
 * so that callers refer to a constant rather than to a key or a sentence. Some entries are defined
 * here as a key with its English text, and the rest borrow an entry of UIStrings under a local
 * name. Nothing is formatted here: the placeholders stay in the text, and the code that shows it
 * must supply arguments of matching number, order and kind.
 */
#pragma once
// The texts of the challenge screens, notifications, settings rows and share
// options (keys under "challenge.", "badges." and "leaderboard."). English
// texts that would name another desktop's places say what is true here; they
// are listed in StridelogUI/Foundation/LINUX-WORDING.md.
#include "StridelogUI/Foundation/UIString.h"
#include "StridelogUI/Foundation/UIStrings.h"

namespace stridelog::ChallengeStrings {

// Amounts and phrases.
inline constexpr const UIString& spareDays = UIStrings::MonthViews::spareDays;
inline constexpr const UIString& phrasePointer = UIStrings::MonthViews::phrasePointer;
inline constexpr const UIString& phraseScroll = UIStrings::MonthViews::phraseScroll;
inline constexpr const UIString& phraseClicks = UIStrings::MonthViews::phraseClicks;
// An alias declared as a reference is the UIStrings entry itself, so an edit to the key or text
// there also shows under the local name, which may differ from the shared one, as it does here.
inline constexpr const UIString& phraseKeys = UIStrings::MonthViews::keyboardChallengePhraseKeys;
inline constexpr const UIString& phraseDays = UIStrings::MonthViews::phraseDays;
inline constexpr const UIString& phraseMixed = UIStrings::MonthViews::phraseMixed;

// The provider's texts.
inline constexpr UIString sidebarTitle { u"challenge.sidebar.title", u"Challenges" };
inline constexpr UIString toolbarTitle { u"challenge.toolbar.title", u"Challenges" };
inline constexpr UIString shareCard { u"challenge.share.card", u"Challenge" };
inline constexpr UIString badgeCard { u"badges.share.card", u"Badge" };
// The percent sign is spelled out as a word here, so the number goes in alone: 40 gives “40
// percent of this month’s goal”.
inline constexpr UIString sidebarValueA11y { u"challenge.sidebar.value.a11y", u"%lld percent of this month’s goal" };
inline constexpr UIString sidebarDotA11y { u"badges.sidebar.dot.a11y", u"New badges" };
// The numbered placeholders let a translation swap the two counts without a change to the caller,
// which passes the earned count first: 3 and 20 give “3 of 20 badges”.
inline constexpr UIString badgesCount { u"badges.count", u"%1$lld of %2$lld badges" };
inline constexpr UIString leaderboardSubtitle { u"leaderboard.toolbar.subtitle", u"Leaderboard, %@" };

// The page's segment picker.
inline constexpr UIString tabsA11y { u"badges.tab.a11y", u"Challenges sections" };
inline constexpr UIString tabBadges { u"badges.tab.badges", u"Badges" };
inline constexpr UIString tabMonth { u"badges.tab.month", u"This Month" };
inline constexpr UIString tabLeaderboard { u"badges.tab.leaderboard", u"Leaderboard" };

// Notifications.
inline constexpr const UIString& notifyShareAction = UIStrings::MonthViews::notifyActionShare;
inline constexpr UIString notifyStartTitle { u"challenge.notify.start.title", u"%@ challenge" };
inline constexpr UIString notifyStartBody { u"challenge.notify.start.body", u"%1$@: %2$@ this month." };
inline constexpr UIString notifyReachedTitle { u"challenge.notify.reached.title", u"%@ challenge done" };
inline constexpr UIString notifyReachedBody { u"challenge.notify.reached.body",
    u"%1$@: %2$@, %3$@. Your %4$@ stamp is in Challenges." };
// Has no third phrase after the result, so the stamp is argument 3 here and argument 4 in
// notifyReachedBody. Text and argument list must be chosen together; a list made for one text puts
// the wrong words in the other.
inline constexpr UIString notifyReachedBodyLastDay { u"challenge.notify.reached.bodyLastDay",
    u"%1$@: %2$@. Your %3$@ stamp is in Challenges." };
inline constexpr const UIString& notifyReachedSpare = UIStrings::MonthViews::notifyReachedSpare;
inline constexpr UIString notifyStretchTitle { u"challenge.notify.stretch.title", u"%@ stretch goal reached" };
// The English equals notifyReachedBodyLastDay, with the same three arguments in the same order,
// but the key is its own, so a translation can word the two cases differently.
inline constexpr UIString notifyStretchBody { u"challenge.notify.stretch.body",
    u"%1$@: %2$@. Your %3$@ stamp is in Challenges." };
inline constexpr UIString notifyAlmostTitle { u"challenge.notify.almost.title", u"%@ challenge, nearly there" };
inline constexpr UIString notifyAlmostBody { u"challenge.notify.almost.body", u"%1$@: %2$@ done, %3$@." };
inline constexpr const UIString& stripDaysLeft = UIStrings::MonthViews::stripAsideDaysLeft;
inline constexpr const UIString& stripLastDay = UIStrings::MonthViews::stripAsideLastDay;

// Settings rows.
inline constexpr UIString settingsEnabled { u"challenge.settings.enabled", u"Monthly challenges" };
// Declared without a reference, so this is a compile-time copy of the shared entry. Key and text
// are equal to the source, but the object is another one, so compare by key and not by address.
inline constexpr UIString settingsEnabledSub = UIStrings::Challenges::settingsEnabledSub;
inline constexpr UIString settingsNotify { u"challenge.settings.notify", u"Challenge notifications" };
inline constexpr UIString settingsNotifySub { u"challenge.settings.notify.sub",
    u"A new challenge, a goal reached and one near the end. Never more than three a month." };
inline constexpr UIString settingsNotifyDenied = UIStrings::Challenges::settingsNotifyDenied;
// The button beside the note opens Stridelog's own settings.
inline constexpr UIString settingsNotifyDeniedButton { u"challenge.settings.notify.denied.button", u"Open Settings" };

// Share options.
inline constexpr UIString shareMonth { u"challenge.share.month", u"Month" };
inline constexpr UIString shareMonthEmpty { u"challenge.share.month.empty", u"No finished challenges yet" };
inline constexpr UIString shareIncludeGoal { u"challenge.share.include.goal", u"Result and goal" };
inline constexpr UIString shareIncludeGoalA11y { u"challenge.share.include.goal.a11y",
    u"Result and goal, always included" };
inline constexpr UIString shareIncludeYear { u"challenge.share.include.year", u"The year’s challenges" };
inline constexpr UIString shareIncludeStoryNote { u"challenge.share.include.story.note", u"story" };
inline constexpr UIString shareIncludePercentile { u"leaderboard.share.include.percentile", u"My percentile" };
// The doubled sign is the escape for a single percent sign, so this text has to pass through
// formatting even where the number is known: 12 gives “Top 12%”.
inline constexpr UIString leaderboardTopPercent { u"leaderboard.top.percent", u"Top %lld%%" };
// The placeholder takes finished text and not a number: filled with “Top 12%” it reads “Top 12%,
// from the leaderboard”.
inline constexpr UIString shareIncludePercentileNote { u"leaderboard.share.include.percentile.note",
    u"%@, from the leaderboard" };
inline constexpr UIString shareNote = UIStrings::Challenges::shareNote;
// The player count is a text argument, unlike the %lld counts above, so the number must be turned
// into a string before it is filled in.
inline constexpr UIString leaderboardShareNote { u"leaderboard.share.note",
    u"My percentile appears only if you’re on the leaderboard and the month’s board has %@ players." };

} // namespace stridelog::ChallengeStrings
