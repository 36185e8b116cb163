/*
 * Declares the leaderboard's wording as compile-time constants, each pairing a dotted lookup key
 * with its English default; some add a singular form for a count of one. Nothing here runs or
 * holds state: a caller picks the constant that fits the situation, fills its placeholders and
 * shows the result. Numbered placeholders such as %1$@ let a translation reorder the values, but
 * their number and meaning have to stay the same. Several constants form sets of alternatives for
 * one spot on screen, and some repeat a button's words, so one change of wording can touch several
 * entries.
 */
#pragma once
// The leaderboard's catalogue texts (dotted keys, English defaults).
#include "StridelogUI/Foundation/UIString.h"

namespace stridelog::LeaderboardText {

// moveStep1, haveCodeStep1 and keyOnce direct the user to a place called Leaderboard in their own
// literal words, so renaming it here alone leaves those directions pointing at a name that is no
// longer shown.
inline constexpr UIString segmentTitle { u"leaderboard.segment.title", u"Leaderboard" };
inline constexpr UIString joinTitle { u"leaderboard.join.title", u"See how your month compares" };
// The promise that nothing is sent before joining is repeated in settingsOffFoot and
// sheetJoinFoot. A change to when sending starts has to reach all three.
inline constexpr UIString joinLede { u"leaderboard.join.lede",
    u"Join the leaderboard to compare your monthly pointer, scroll and clicks with other Stridelog players. There’s no account and no e-mail. Until you join, nothing leaves this computer." };
inline constexpr UIString joinButton { u"leaderboard.join.button", u"Join the Leaderboard…" };
// moveStep2 quotes these words between asterisks as the button to click, so the two texts have to
// change together, in each translation too.
inline constexpr UIString joinHave { u"leaderboard.join.have", u"I Already Have a Name…" };
inline constexpr UIString boardLoading { u"leaderboard.board.loading", u"Loading the board" };
inline constexpr UIString boardError { u"leaderboard.board.error",
    u"The board isn’t available right now. Your scores are kept on this computer and sent when it’s back." };
// The count picks the form: 368 gives "368 players", 1 gives "1 player". English takes the plural
// for zero as well.
inline constexpr UIString boardPlayers { u"leaderboard.board.players", u"%lld players", UIString::Singular { u"%lld player" } };
// The 50 is part of the wording here and in rowMoreHint, not a value passed in. A different length
// of the top list means editing both texts and their translations.
inline constexpr UIString sectionTop { u"leaderboard.section.top", u"Top 50" };
inline constexpr UIString sectionAround { u"leaderboard.section.around", u"Around you" };
inline constexpr UIString rowHidden { u"leaderboard.row.hidden", u"A Stridelog player" };
inline constexpr UIString rowYou { u"leaderboard.row.you", u"You" };
// Both ends of the range are passed in, so the text does not fix where the list is cut: with 6 and
// 50 it reads "Ranks 6 to 50".
inline constexpr UIString rowMore { u"leaderboard.row.more", u"Ranks %1$@ to %2$@" };
inline constexpr UIString rowReport { u"leaderboard.row.report", u"Report Name…" };
inline constexpr UIString rowReportHint { u"leaderboard.row.report.hint", u"Opens a form to report this name to Orvo Works." };
inline constexpr UIString rowMoreHint { u"leaderboard.row.more.hint", u"Shows the rest of the top 50." };
// Says the word "tag" where visible texts such as joinFactNameDetail put a # before the number, so
// that a screen reader speaks a word and not a symbol.
inline constexpr UIString playerA11y { u"leaderboard.player.a11y", u"%1$@, tag %2$@" };
inline constexpr UIString rowActionsA11y { u"leaderboard.row.actions.a11y", u"Actions for %@" };
// The whole row as one spoken phrase, with the rank first. rowReportedA11y and rowYouA11y are the
// variants for a reported name and for the player's own row; all three take three values, so a
// caller can switch between them without changing its arguments.
inline constexpr UIString rowA11y { u"leaderboard.row.a11y", u"Rank %1$@, %2$@, %3$@" };
inline constexpr UIString rowReportedA11y { u"leaderboard.row.reported.a11y", u"Rank %1$@, %2$@, name reported, %3$@" };
// The fixed word "you" stands between the rank and the second value. With rank 368 and "Teal
// Otter, tag 4821" from playerA11y, it begins "Rank 368, you, Teal Otter, tag 4821".
inline constexpr UIString rowYouA11y { u"leaderboard.row.a11y.you", u"Rank %1$@, you, %2$@, %3$@" };
inline constexpr UIString boardTitle { u"leaderboard.board.title", u"%1$@, %2$@" };
inline constexpr UIString reportDone { u"leaderboard.report.done", u"Reported. The name is hidden while Orvo Works reviews it." };
// The threshold is passed in and not written into the text, so it can change without a new
// translation: 100 gives "Ranking opens when 100 people have joined this month".
inline constexpr UIString waitTitle { u"leaderboard.wait.title", u"Ranking opens when %lld people have joined this month",
    UIString::Singular { u"Ranking opens when %lld person has joined this month" } };
inline constexpr UIString waitJoined { u"leaderboard.wait.joined", u"%lld players have joined this month",
    UIString::Singular { u"%lld player has joined this month" } };
// The hourly rhythm is also stated in youSentNever, keyLede and leaveFoot as fixed words. A
// different sending interval would make all four untrue until they are reworded.
inline constexpr UIString waitDetail { u"leaderboard.wait.detail", u"Your scores already count and keep updating every hour." };
// Speaks the progress bar as two numbers, the joined count first: 37 and 100 give "37 of 100
// players have joined". Swapping the arguments still yields a grammatical sentence, so the mistake
// is easy to miss.
inline constexpr UIString waitBarA11y { u"leaderboard.wait.bar.a11y", u"%1$@ of %2$@ players have joined" };
// Because each metric's board opens separately, the waiting texts can apply to one metric while
// another already shows ranks.
inline constexpr UIString waitFoot { u"leaderboard.wait.foot",
    u"Below that number a rank says little, so Stridelog shows none. The board for each metric opens on its own." };
// The hour and the zone are fixed words, so %2$@ has to be the date in UTC. A board closing on 1
// December at 00:00 UTC closes on the evening of 30 November in New York, and a locally formatted
// date would name the wrong day.
inline constexpr UIString footCloses { u"leaderboard.foot.closes", u"The board for %1$@ closes on %2$@ at 00:00 UTC." };
inline constexpr UIString monthFinal { u"leaderboard.month.final", u"Final" };
inline constexpr UIString monthA11y { u"leaderboard.month.a11y", u"Month" };
inline constexpr UIString youCaption { u"leaderboard.you.caption", u"Your player name" };
inline constexpr UIString youHiddenCaption { u"leaderboard.you.hiddenCaption", u"Your name is hidden on boards" };
inline constexpr UIString youUnderReview { u"leaderboard.you.underReview", u"Your name is under review" };
inline constexpr UIString youPending { u"leaderboard.you.pending", u"Your rank appears when the board opens" };
// The # belongs to the text, so the value is the bare number: 368 becomes "#368". Passing a value
// that already has the sign would double it.
inline constexpr UIString youRank { u"leaderboard.you.rank", u"#%@" };
// Unlike the other texts with a singular form, this one takes %@ and not %lld: the number arrives
// as ready text, and the choice between "player" and "players" needs the count itself as well.
inline constexpr UIString youOf { u"leaderboard.you.of", u"of %@ players", UIString::Singular { u"of %@ player" } };
inline constexpr UIString youScore { u"leaderboard.you.score", u"Leaderboard score" };
// The doubled percent sign is the format's escape for a literal one, so 12 gives "Top 12%". A
// translation that writes a single sign breaks the format.
inline constexpr UIString topPercent { u"leaderboard.top.percent", u"Top %lld%%" };
// Stands in for youSent before the first send, when there is no time or computer to fill in.
inline constexpr UIString youSentNever { u"leaderboard.you.sent.never",
    u"Nothing sent yet. Your first scores go out within the hour." };
// The middle value is a phrase and not a bare name: macThis or macOther supplies it, as in "Last
// sent at 16:05 from this computer. Next at 17:05."
inline constexpr UIString youSent { u"leaderboard.you.sent", u"Last sent at %1$@ from %2$@. Next at %3$@." };
// A computer that sent scores, named in the sent line: this one, or another
// in the same name.
inline constexpr UIString macThis { u"leaderboard.mac.this", u"this %@" };
// Used inside a sentence, so it starts in lower case. Filled with macFamilyGeneric it gives "your
// computer".
inline constexpr UIString macOther { u"leaderboard.mac.other", u"your %@" };
inline constexpr UIString youRetrying { u"leaderboard.you.retrying", u"Last send didn’t go through. Trying again soon." };
// The two causes named here mirror the rules in footScores: an hour needs at least one click or
// scroll, and it counts only up to a limit. youAllCounted is the counterpart when nothing was left
// out.
inline constexpr UIString youNotCounted { u"leaderboard.you.notCounted",
    u"%@ not counted: hours without a click or scroll, or over the hourly limit." };
inline constexpr UIString youAllCounted { u"leaderboard.you.allCounted", u"Every hour counted." };
// The phrase stops before its ending and has no placeholder, so whatever completes it is placed by
// the caller and a translation cannot move it ahead of these words.
inline constexpr UIString youFinal { u"leaderboard.you.final", u"Final on" };
inline constexpr UIString youSettings { u"leaderboard.you.settings", u"Leaderboard Settings…" };

inline constexpr UIString sheetJoinTitle { u"leaderboard.sheet.join.title", u"Join the leaderboard?" };
inline constexpr UIString sheetJoinLede { u"leaderboard.sheet.join.lede",
    u"Compare your month with other Stridelog players. There’s no account: you get a player name, and Orvo Works gets three monthly totals." };
inline constexpr UIString sheetJoinNameCaption { u"leaderboard.sheet.join.name.caption", u"Your player name" };
inline constexpr UIString sheetJoinNameHelp { u"leaderboard.sheet.join.name.help", u"You can change the name later. The tag stays the same." };
inline constexpr UIString sheetJoinSentTitle { u"leaderboard.sheet.join.sent.title", u"Sent to Orvo Works" };
inline constexpr UIString sheetJoinSentName { u"leaderboard.sheet.join.sent.name", u"Your player name" };
// Part of the list the user reads before agreeing to join. joinFactTotalsDetail and leaveFoot
// describe the same monthly totals, so a change to what is posted has to be carried into each of
// them.
inline constexpr UIString sheetJoinSentTotals { u"leaderboard.sheet.join.sent.totals",
    u"Monthly totals for pointer, scroll and clicks, from hours with a click or scroll" };
inline constexpr UIString sheetJoinSentID { u"leaderboard.sheet.join.sent.id",
    u"An anonymous player id and a general kind of computer, never its make or model" };
inline constexpr UIString sheetJoinNeverTitle { u"leaderboard.sheet.join.never.title", u"Never leaves this computer" };
inline constexpr UIString sheetJoinNeverHours { u"leaderboard.sheet.join.never.hours", u"Hours, days, apps, displays and heat maps" };
inline constexpr UIString sheetJoinNeverIdentity { u"leaderboard.sheet.join.never.identity",
    u"Your real name, e-mail, online accounts and anything else" };
inline constexpr UIString sheetJoinAge { u"leaderboard.sheet.join.age",
    u"The leaderboard is not intended for children under 13, or under 16 where the law of your country sets a higher age." };
// The lookup key starts with "keyboard." and not "leaderboard.", as it does for
// joinFactTotalsDetail, leaveFoot and footKeys, the other texts that speak of key presses. Making
// the prefix uniform would separate them from translations stored under the present keys.
inline constexpr UIString sheetJoinNeverKeys { u"keyboard.leaderboard.sheet.join.never.keys", u"Key presses, ever" };
// Names the button by its label, so it has to follow sheetJoinConfirm if that text changes.
inline constexpr UIString sheetJoinFoot { u"leaderboard.sheet.join.foot",
    u"Nothing about you is sent until you click Join. Other players see your player name and your monthly scores. Leaving erases your player and every score on the server." };
inline constexpr UIString sheetJoinConfirm { u"leaderboard.sheet.join.confirm", u"Join" };
inline constexpr UIString sheetJoinAnother { u"leaderboard.sheet.join.another", u"Another Name" };
// This key and the one for done sit under "common.", outside the leaderboard's own keys, so their
// wording has to stay general and not mention the leaderboard.
inline constexpr UIString cancel { u"common.button.cancel", u"Cancel" };
inline constexpr UIString done { u"common.button.done", u"Done" };

inline constexpr UIString keyTitle { u"leaderboard.sheet.key.title", u"You’re on the leaderboard as %@" };
inline constexpr UIString keyLede { u"leaderboard.sheet.key.lede", u"Your first scores go out within the hour." };
inline constexpr UIString keyHeading { u"leaderboard.sheet.key.heading", u"Your recovery key" };
inline constexpr UIString keyKeep { u"leaderboard.sheet.key.keep",
    u"If this computer is ever gone, this key brings %@ to a new one. Keep it in a password manager or somewhere safe." };
// The directions repeat the label of keyShow without its ellipsis. Renaming that button means
// changing this sentence as well.
inline constexpr UIString keyOnce { u"leaderboard.sheet.key.once",
    u"It’s shown here once. Later, find it in Settings › Leaderboard › Show Recovery Key. Anyone with the key can use your name." };
// States the shape of the key, six groups of four or 24 characters, as fixed words. haveKeyStep2
// says the same, so both depend on the key's format.
inline constexpr UIString keyA11y { u"leaderboard.sheet.key.a11y", u"Recovery key, six groups of four characters: %@" };
inline constexpr UIString keyCopy { u"leaderboard.sheet.key.copy", u"Copy" };
inline constexpr UIString keyCopied { u"leaderboard.sheet.key.copied", u"Copied" };
inline constexpr UIString storedTitle { u"leaderboard.sheet.stored.title", u"Recovery key for %@" };
inline constexpr UIString storedFoot { u"leaderboard.sheet.stored.foot", u"Saved on this computer. Anyone with the key can use your name." };
inline constexpr UIString reissueTitle { u"leaderboard.sheet.reissue.title", u"Your new recovery key" };
// Title for joining with a recovery key. Using the key replaces it, so the texts from here to
// newKeyKeep present the replacement and ask the user to discard the kept copy.
inline constexpr UIString newKeyTitle { u"leaderboard.sheet.newKey.title", u"This computer joined as %@" };
inline constexpr UIString newKeyLede { u"leaderboard.sheet.newKey.lede",
    u"You used your recovery key, so it has been replaced. The old key no longer works." };
inline constexpr UIString newKeyHeading { u"leaderboard.sheet.newKey.heading", u"Your new recovery key" };
inline constexpr UIString newKeyKeep { u"leaderboard.sheet.newKey.keep", u"Replace the key you kept in your password manager with this one." };

inline constexpr UIString haveTitle { u"leaderboard.sheet.have.title", u"Use your player name on this computer" };
inline constexpr UIString haveSegmentCode { u"leaderboard.sheet.have.segment.code", u"Link Code" };
inline constexpr UIString haveSegmentKey { u"leaderboard.sheet.have.segment.key", u"Recovery Key" };
// The asterisks set off names the user will see on screen. The second one repeats moveButton
// exactly, ellipsis included, and has to follow it.
inline constexpr UIString haveCodeStep1 { u"leaderboard.sheet.have.code.step1",
    u"On your other computer, open *Settings › Leaderboard* and click *Move to Another Computer…*" };
// The length of validity is passed in, here and in moveRowSub. Both should get the same value, or
// the two computers would show different limits for one code.
inline constexpr UIString haveCodeStep2 { u"leaderboard.sheet.have.code.step2", u"Type the code it shows. It works once, for %@." };
inline constexpr UIString haveKeyStep1 { u"leaderboard.sheet.have.key.step1",
    u"Find the recovery key you kept in a password manager or somewhere safe." };
inline constexpr UIString haveKeyStep2 { u"leaderboard.sheet.have.key.step2", u"Type or paste its six groups of four characters." };
inline constexpr UIString haveLink { u"leaderboard.sheet.have.link", u"Link This Computer" };
// Tells otherwise identical entry boxes apart when spoken: the third group of a recovery key is
// "Part 3 of 6".
inline constexpr UIString haveBoxA11y { u"leaderboard.sheet.have.box.a11y", u"Part %1$@ of %2$@" };
// This text and haveKeyAlt are a pair, each offering the other way in, so that a user who lacks
// one means of proof is led to the other.
inline constexpr UIString haveCodeAlt { u"leaderboard.sheet.have.code.alt", u"No other computer? Use your recovery key instead." };
inline constexpr UIString haveKeyAlt { u"leaderboard.sheet.have.key.alt", u"Still have your other computer? Use a link code instead." };

inline constexpr UIString moveTitle { u"leaderboard.sheet.move.title", u"Move %@ to another computer" };
inline constexpr UIString moveStep1 { u"leaderboard.sheet.move.step1", u"On the new computer, open Stridelog › Challenges › Leaderboard." };
inline constexpr UIString moveStep2 { u"leaderboard.sheet.move.step2", u"Click *I Already Have a Name…*" };
inline constexpr UIString moveStep3 { u"leaderboard.sheet.move.step3", u"Type this code. It works once." };
inline constexpr UIString moveValid { u"leaderboard.sheet.move.valid", u"Valid for %@" };
inline constexpr UIString moveExpired { u"leaderboard.sheet.move.expired", u"This code has expired." };
inline constexpr UIString moveNew { u"leaderboard.sheet.move.new", u"New Code" };
inline constexpr UIString moveCodeA11y { u"leaderboard.sheet.move.code.a11y", u"Link code: %@" };
// The second value follows "your", so it has to be a word that fits inside a sentence, such as
// macFamilyGeneric: "Teal Otter is now on your computer too".
inline constexpr UIString movedTitle { u"leaderboard.sheet.moved.title", u"%1$@ is now on your %2$@ too" };
inline constexpr UIString movedLede { u"leaderboard.sheet.moved.lede", u"Your computers add to the same scores." };
inline constexpr UIString movedRemove { u"leaderboard.sheet.moved.remove", u"Remove this computer from the leaderboard" };
inline constexpr UIString movedRemoveSub { u"leaderboard.sheet.moved.remove.sub",
    u"This %@ stops posting. Its days this month stay in your score." };

inline constexpr UIString reportTitle { u"leaderboard.sheet.report.title", u"Report this name?" };
// Hiding is described as immediate and lasting until the review ends. reportDone repeats this
// after the report is sent, so the two have to agree.
inline constexpr UIString reportLede { u"leaderboard.sheet.report.lede",
    u"Choose a reason. The name is hidden on every board until Orvo Works has reviewed it." };
inline constexpr UIString reportCaption { u"leaderboard.sheet.report.caption", u"Name being reported" };
inline constexpr UIString reportOffensive { u"leaderboard.sheet.report.reason.offensive", u"Offensive" };
inline constexpr UIString reportImpersonation { u"leaderboard.sheet.report.reason.impersonation", u"Impersonation" };
inline constexpr UIString reportOther { u"leaderboard.sheet.report.reason.other", u"Other" };
inline constexpr UIString reportReasonsA11y { u"leaderboard.sheet.report.reasons.a11y", u"Reason for the report" };
inline constexpr UIString reportConfirm { u"leaderboard.sheet.report.confirm", u"Report" };

inline constexpr UIString leaveTitle { u"leaderboard.alert.leave.title", u"Leave the leaderboard and erase %@?" };
// The placeholder needs a phrase that brings its own noun, as macsCount does: two computers give
// "its 2 computers", one gives "its 1 computer". A bare number would leave the sentence
// incomplete.
inline constexpr UIString leaveMessage { u"leaderboard.alert.leave.message",
    u"This erases your player, its %@ and every score on Orvo Works’ server. It can’t be undone." };
inline constexpr UIString leaveKeep { u"leaderboard.alert.leave.keep", u"Your challenges and badges on this computer stay." };
inline constexpr UIString leaveConfirm { u"leaderboard.alert.leave.confirm", u"Leave and Erase" };
inline constexpr UIString macsCount { u"leaderboard.macs.count", u"%lld computers", UIString::Singular { u"%lld computer" } };
inline constexpr UIString newKeyAlertTitle { u"leaderboard.alert.newKey.title", u"Make a new recovery key?" };
// Warns that copies on other linked computers stop working too. keyRowSubStale is the text that
// explains this state on such a computer afterwards.
inline constexpr UIString newKeyAlertMessage { u"leaderboard.alert.newKey.message",
    u"The old key stops working at once, copies on your other computers included. Update the one you kept in your password manager." };
inline constexpr UIString newKeyAlertConfirm { u"leaderboard.alert.newKey.confirm", u"Make a New Key" };
// Needs a name that can stand alone in the title. The generic family word would give "Remove
// computer from the leaderboard?", which is why this computer has a title of its own below.
inline constexpr UIString removeAlertTitle { u"leaderboard.alert.remove.title", u"Remove %@ from the leaderboard?" };
// This computer when the service knows it only by the general family.
inline constexpr UIString removeAlertTitleThis { u"leaderboard.alert.remove.title.this",
    u"Remove this computer from the leaderboard?" };
inline constexpr UIString removeAlertMessage { u"leaderboard.alert.remove.message",
    u"It stops posting. The days it already counted stay in your scores." };
inline constexpr UIString removeAlertConfirm { u"leaderboard.alert.remove.confirm", u"Remove Computer" };

inline constexpr UIString settingsPlayerHeader { u"leaderboard.settings.player.header", u"Player" };
// The # precedes the placeholder, so the tag is passed as digits only: 4821 gives "The tag #4821
// never changes".
inline constexpr UIString settingsNameCaption { u"leaderboard.settings.name.caption",
    u"Your player name. The tag #%@ never changes, so nobody can pose as you." };
inline constexpr UIString settingsNameEdit { u"leaderboard.settings.name.edit", u"Edit…" };
inline constexpr UIString settingsShowName { u"leaderboard.settings.showName", u"Show my name on boards" };
inline constexpr UIString settingsPost { u"leaderboard.settings.post", u"Post from this computer" };
// Needs a time of last sending; settingsPostSubNever replaces it when there is none, and keeps the
// same second sentence.
inline constexpr UIString settingsPostSub { u"leaderboard.settings.post.sub", u"Last sent at %@. Turning it off removes only this computer." };
inline constexpr UIString settingsPostSubNever { u"leaderboard.settings.post.sub.never",
    u"Nothing sent yet. Turning it off removes only this computer." };
inline constexpr UIString settingsOffRow { u"leaderboard.settings.off.row", u"Join the leaderboard" };
inline constexpr UIString settingsOffRowSub { u"leaderboard.settings.off.row.sub",
    u"Compare your monthly pointer, scroll and clicks. No account, no e-mail." };
inline constexpr UIString settingsOffJoin { u"leaderboard.settings.off.join", u"Join…" };
inline constexpr UIString settingsOffFoot { u"leaderboard.settings.off.foot", u"Nothing leaves this computer until you join." };
inline constexpr UIString keyRow { u"leaderboard.key.row", u"Recovery key" };
// One of three alternatives under the recovery key row: no copy here, a copy that was replaced
// elsewhere (keyRowSubStale), or a copy to keep safe (keyRowSub).
inline constexpr UIString keyRowSubNone { u"leaderboard.key.row.sub.none",
    u"This computer has no copy of the key. Make a new key to keep one here." };
inline constexpr UIString keyRowSubStale { u"leaderboard.key.row.sub.stale",
    u"The key was replaced on another computer, so this computer’s copy no longer works." };
inline constexpr UIString keyRowSub { u"leaderboard.key.row.sub", u"For when this computer is gone, wiped or broken. Keep it in a password manager." };
inline constexpr UIString keyShow { u"leaderboard.key.show", u"Show Recovery Key…" };
inline constexpr UIString keyNew { u"leaderboard.key.new", u"Make a New Key…" };
inline constexpr UIString moveHeader { u"leaderboard.move.header", u"Moving to a new computer" };
inline constexpr UIString moveRow { u"leaderboard.move.row", u"Move to another computer" };
inline constexpr UIString moveButton { u"leaderboard.move.button", u"Move to Another Computer…" };
inline constexpr UIString macsHeader { u"leaderboard.macs.header", u"Computers in this name" };
// Same English as newKeyTitle but under its own key, since the situation differs: here the
// computer joined through copied files, not a typed key. The two can be translated apart.
inline constexpr UIString migratedTitle { u"leaderboard.migrated.title", u"This computer joined as %@" };
inline constexpr UIString migratedDetail { u"leaderboard.migrated.detail",
    u"It came over with a copy of your files and now posts as a second computer in your name. Nothing else changed." };
inline constexpr UIString migratedDismiss { u"leaderboard.migrated.dismiss", u"Dismiss note" };
inline constexpr UIString goneTitle { u"leaderboard.gone.title", u"You’re no longer on the leaderboard" };
inline constexpr UIString goneMessage { u"leaderboard.gone.message",
    u"Your player was erased. Your challenges and badges on this computer are unchanged. You can join again any time." };
inline constexpr UIString noteReset { u"leaderboard.note.reset",
    u"Orvo Works gave you a new player name. You can rename it again after %@." };
inline constexpr UIString settingsTerms { u"leaderboard.settings.terms", u"Terms of Use" };
inline constexpr UIString settingsTermsSub { u"leaderboard.settings.terms.sub", u"Rules for player names and scores." };
// A label that stands alone, hence the capitals. Inside a sentence macThis is the form to use.
inline constexpr UIString macThisMac { u"leaderboard.mac.thisMac", u"This Computer" };
// A computer the service knows only by the general family ("Mac"), as a
// word inside a sentence.
inline constexpr UIString macFamilyGeneric { u"leaderboard.mac.family.generic", u"computer" };
inline constexpr UIString macRemove { u"leaderboard.mac.remove", u"Remove…" };
inline constexpr UIString leaveHeader { u"leaderboard.leave.header", u"Leave" };
inline constexpr UIString leaveRow { u"leaderboard.leave.row", u"Leave the leaderboard" };
inline constexpr UIString leaveButton { u"leaderboard.leave.button", u"Leave…" };
// The shown substitute is passed in, so the quotation can use the text of rowHidden and stay in
// step with what the board displays.
inline constexpr UIString settingsShowNameSub { u"leaderboard.settings.showName.sub",
    u"When off, other players see “%@”. Your rank still counts." };
inline constexpr UIString macsFooter { u"leaderboard.macs.footer",
    u"Removing a computer stops it posting. The days it already counted stay in your scores." };
// The first of four texts chosen by two facts, whether a link day is known and whether the
// computer has posted. Both known uses this one; no post uses macRowNever; no link day uses
// macRowUndated; neither uses macRowUndatedNever.
inline constexpr UIString macRow { u"leaderboard.mac.row", u"Linked %1$@, last posted %2$@" };
inline constexpr UIString macRowNever { u"leaderboard.mac.row.never", u"Linked %@, not posted yet" };
// A computer the service gave no link day for.
inline constexpr UIString macRowUndated { u"leaderboard.mac.row.undated", u"Last posted %@" };
inline constexpr UIString macRowUndatedNever { u"leaderboard.mac.row.undated.never", u"Not posted yet" };
inline constexpr UIString moveRowSub { u"leaderboard.move.row.sub",
    u"Shows a code to type on the new computer. It works once, for %@." };
// As in leaveMessage, the second value has to carry its noun: "Erases Teal Otter #4821, 2
// computers and every score".
inline constexpr UIString leaveRowSub { u"leaderboard.leave.row.sub",
    u"Erases %1$@, %2$@ and every score on Orvo Works’ server." };
inline constexpr UIString leaveFoot { u"keyboard.leaderboard.leave.foot",
    u"Sent to Orvo Works: your player name, an anonymous player id, the computer’s model family and each month’s totals for pointer, scroll and clicks, at most once an hour. Never keys, hours, apps or anything else." };
inline constexpr UIString renameField { u"leaderboard.rename.field.a11y", u"Player name" };
inline constexpr UIString renameSave { u"leaderboard.rename.save", u"Save" };
inline constexpr UIString renameGenerate { u"leaderboard.rename.generate", u"Generate a New One" };
// The length limits are passed in, lower one first, while the permitted kinds of characters are
// fixed words. A change to those kinds needs new wording here and a look at refusalSymbols.
inline constexpr UIString renameRules { u"leaderboard.rename.rules",
    u"%1$@ to %2$@ characters: letters in any language, digits, spaces and hyphens." };
// Only the count varies; the 30 days are written into both forms. One left gives "1 change left in
// 30 days.", and none left takes the plural, "0 changes left in 30 days."
inline constexpr UIString renameChangesLeft { u"leaderboard.rename.changesLeft", u"%lld changes left in 30 days.",
    UIString::Singular { u"%lld change left in 30 days." } };
inline constexpr UIString refusalSymbols { u"leaderboard.refusal.symbols", u"Names can’t include emoji, @, / or addresses." };

// The join prompt's three facts.
inline constexpr UIString joinFactNameTitle { u"leaderboard.join.fact.name.title", u"A player name" };
// The name and tag are a sample inside the text, not the name the user will get, so nothing is
// filled in.
inline constexpr UIString joinFactNameDetail { u"leaderboard.join.fact.name.detail",
    u"Generated for you, like Teal Otter #4821. Change it any time; the tag stays." };
inline constexpr UIString joinFactTotalsTitle { u"leaderboard.join.fact.totals.title", u"Three monthly totals" };
inline constexpr UIString joinFactTotalsDetail { u"keyboard.leaderboard.join.fact.totals.detail",
    u"Pointer, scroll and clicks for the month. Never keys, hours or apps." };
inline constexpr UIString joinFactLeaveTitle { u"leaderboard.join.fact.leave.title", u"Leave and erase" };
inline constexpr UIString joinFactLeaveDetail { u"leaderboard.join.fact.leave.detail",
    u"Leaving erases your player and every score on Orvo Works’ server." };

// The board's foot.
inline constexpr UIString footScores { u"leaderboard.foot.scores",
    u"Scores are the sum of every computer in your name, from hours with at least one click or scroll; each hour counts up to %1$@ of pointer, %2$@ of scroll and %3$@ clicks." };
inline constexpr UIString footKeys { u"keyboard.leaderboard.foot.keys", u"Keys are never on a board." };

} // namespace stridelog::LeaderboardText
