/*
 * Gives the views of the monthly challenge local names for texts that are all defined in
 * UIStrings. No key or sentence is written here, so a wording is changed at its source and a new
 * text has to exist there before it can be named here. Most entries are references to the shared
 * object, and a few are constant copies with the same key and text. Placeholders in the shared
 * texts remain the business of the view that fills them.
 */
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
inline constexpr const UIString& stripDoneOn = UIStrings::MonthViews::stripAsideDoneOn;
// Kept apart from stripDoneOn because the two refer to different entries; a view has to pick one
// of them, and the arguments that go with it, by what it knows about the finish.
inline constexpr const UIString& stripDone = UIStrings::MonthViews::stripAsideDone;
inline constexpr const UIString& stripGoal = UIStrings::MonthViews::stripGoal;
inline constexpr const UIString& stripA11y = UIStrings::MonthViews::stripA11y;
inline constexpr const UIString& stripA11yDone = UIStrings::MonthViews::stripA11yDone;
inline constexpr const UIString& stripA11yHint = UIStrings::MonthViews::stripA11yHint;

// New-badge line.
inline constexpr const UIString& badgeKicker = UIStrings::MonthViews::popoverKicker;
// One badge and several badges have separate entries, so the choice by count is made in the
// calling code and not inside the text.
inline constexpr const UIString& badgeKickerMany = UIStrings::MonthViews::popoverKickerMany;
inline constexpr const UIString& badgeA11y = UIStrings::MonthViews::popoverA11y;

// Month card.
inline constexpr UIString foot = UIStrings::Challenges::foot;
// The shared entries carry a prefix for the place they belong to (monthDrum, facts, stripAside),
// which the local names shorten or drop. Search UIStrings for the name on the right when a wording
// has to change.
inline constexpr const UIString& drumDone = UIStrings::MonthViews::monthDrumDone;
inline constexpr const UIString& drumPending = UIStrings::MonthViews::monthDrumPending;
inline constexpr const UIString& drumDoneDetail = UIStrings::MonthViews::monthDrumDoneDetail;
inline constexpr const UIString& drumPercent = UIStrings::MonthViews::monthDrumPercent;
inline constexpr const UIString& heroKicker = UIStrings::MonthViews::heroKicker;
inline constexpr const UIString& heroA11y = UIStrings::MonthViews::heroA11y;
inline constexpr const UIString& evenSplit = UIStrings::MonthViews::factsEvenSplit;
inline constexpr const UIString& ruleMixed = UIStrings::MonthViews::ruleMixed;
inline constexpr const UIString& ruleDays = UIStrings::MonthViews::ruleDays;
inline constexpr const UIString& partialNote = UIStrings::MonthViews::partialNote;
inline constexpr const UIString& encoreNote = UIStrings::MonthViews::encoreNote;
inline constexpr const UIString& encoreLabel = UIStrings::MonthViews::encoreLabel;
inline constexpr const UIString& previewFirstStarts = UIStrings::MonthViews::previewFirstStarts;

// Facts and rows.
inline constexpr const UIString& factDoneOn = UIStrings::MonthViews::factsDoneOn;
inline constexpr const UIString& factSpare = UIStrings::MonthViews::factsSpare;
inline constexpr const UIString& factStretch = UIStrings::MonthViews::factsStretch;
inline constexpr const UIString& factDaysLeft = UIStrings::MonthViews::factsDaysLeft;
inline constexpr const UIString& factToGo = UIStrings::MonthViews::factsToGo;
inline constexpr const UIString& factAhead = UIStrings::MonthViews::factsAhead;
inline constexpr const UIString& factUnder = UIStrings::MonthViews::factsUnder;
inline constexpr const UIString& notify = UIStrings::MonthViews::factsNotify;
// A copy, like foot above, and not a reference; it still follows its source, because the copy is
// made anew whenever this header is compiled.
inline constexpr UIString notifyHelp = UIStrings::Challenges::notifyHelp;

// Personal goal.
inline constexpr const UIString& goalTitle = UIStrings::MonthViews::goalTitle;
inline constexpr const UIString& goalSet = UIStrings::MonthViews::goalSet;
inline constexpr const UIString& goalChange = UIStrings::MonthViews::goalChange;
inline constexpr const UIString& goalReached = UIStrings::MonthViews::goalReached;
inline constexpr const UIString& goalFieldA11y = UIStrings::MonthViews::goalFieldA11y;
inline constexpr const UIString& goalDetail = UIStrings::MonthViews::goalDetail;
inline constexpr const UIString& goalRemove = UIStrings::MonthViews::goalRemove;

} // namespace stridelog::ChallengeViewStrings
