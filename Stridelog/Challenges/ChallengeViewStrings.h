#pragma once
// The texts of the monthly challenge views: the popover strip and its
// new-badge line, the month card with its facts and rows, the kicker and the
// preview hero, and the personal goal sheet. English texts that would name
// another desktop's places say what is true here; they are listed in
// StridelogUI/Foundation/LINUX-WORDING.md.
#include "StridelogUI/Foundation/UIString.h"
#include "StridelogUI/Foundation/UIStrings.h"

namespace stridelog::ChallengeViewStrings {

// Popover strip.
inline constexpr UIString stripDoneOn { u"challenge.strip.aside.doneOn", u"Done %@" };
inline constexpr UIString stripDone { u"challenge.strip.aside.done", u"Done today" };
inline constexpr UIString stripGoal { u"challenge.strip.goal", u"/ %@" };
inline constexpr UIString stripA11y { u"challenge.strip.a11y", u"%1$@ challenge, %2$@: %3$@ of %4$@, %5$@" };
inline constexpr UIString stripA11yDone { u"challenge.strip.a11y.done", u"done" };
inline constexpr UIString stripA11yHint { u"challenge.strip.a11y.hint", u"Opens Challenges." };

// New-badge line.
inline constexpr UIString badgeKicker { u"badges.popover.kicker", u"New badge" };
inline constexpr UIString badgeKickerMany { u"badges.popover.kicker.many", u"%lld new badges",
    UIString::Singular { u"%lld new badge" } };
inline constexpr UIString badgeA11y { u"badges.popover.a11y", u"New badge: %@. Opens Badges." };

// Month card.
inline constexpr UIString foot = UIStrings::Challenges::foot;
inline constexpr UIString drumDone { u"badges.month.drum.done", u"%@ badge earned" };
inline constexpr UIString drumPending { u"badges.month.drum.pending", u"%@ badge" };
inline constexpr UIString drumDoneDetail { u"badges.month.drum.doneDetail", u"%1$@, %2$@" };
inline constexpr UIString drumPercent { u"badges.month.drum.percent", u"%lld%% of the way" };
inline constexpr UIString heroKicker { u"challenge.hero.kicker", u"%1$@ challenge: %2$@" };
inline constexpr UIString heroA11y { u"challenge.hero.a11y", u"%1$@: %2$@ of %3$@" };
inline constexpr UIString evenSplit { u"challenge.facts.evenSplit", u"Even split by now" };
inline constexpr UIString ruleMixed { u"challenge.rule.mixed", u"All three goals count, in any order." };
inline constexpr UIString ruleDays { u"challenge.rule.days", u"A day counts from %@ of pointer." };
inline constexpr UIString partialNote { u"challenge.partial.note",
    u"You started on %@, so this month’s goal is scaled to the days left." };
inline constexpr UIString encoreNote { u"challenge.encore.note",
    u"This is last year’s challenge for this month. Update Stridelog for this year’s list." };
inline constexpr UIString encoreLabel { u"challenge.encore.label", u"Encore" };
inline constexpr UIString previewFirstStarts { u"challenge.preview.firstStarts", u"Your first challenge starts on %@." };

// Facts and rows.
inline constexpr UIString factDoneOn { u"challenge.facts.doneOn", u"Done on" };
inline constexpr UIString factSpare { u"challenge.facts.spare", u"To spare" };
inline constexpr UIString factStretch { u"challenge.facts.stretch", u"Stretch goal" };
inline constexpr UIString factDaysLeft { u"challenge.facts.daysLeft", u"Days left" };
inline constexpr UIString factToGo { u"challenge.facts.toGo", u"To go" };
inline constexpr UIString factAhead { u"challenge.facts.ahead", u"Ahead of an even split" };
inline constexpr UIString factUnder { u"challenge.facts.under", u"Under an even split" };
inline constexpr UIString notify { u"challenge.facts.notify", u"Notify me when it’s done" };
inline constexpr UIString notifyHelp = UIStrings::Challenges::notifyHelp;

// Personal goal.
inline constexpr UIString goalTitle { u"challenge.goal.title", u"Personal goal" };
inline constexpr UIString goalSet { u"challenge.goal.set", u"Set Goal…" };
inline constexpr UIString goalChange { u"challenge.goal.change", u"Change…" };
inline constexpr UIString goalReached { u"challenge.goal.reached", u"Personal goal reached" };
inline constexpr UIString goalFieldA11y { u"challenge.goal.field.a11y", u"Personal goal in %@" };
inline constexpr UIString goalDetail { u"challenge.goal.detail",
    u"Your own target for this month’s measure. It doesn’t change the challenge or its badge." };
inline constexpr UIString goalRemove { u"challenge.goal.remove", u"Remove Goal" };

} // namespace stridelog::ChallengeViewStrings
