/*
 * Answers the fixed texts and fallback symbols behind the provider interfaces. The default text()
 * methods of the providers forward to the copyText functions here, so a provider that does not
 * override them gets these texts in every state. Each switch names all its cases and has no
 * default; the last case breaks to the return after the switch, which gives every path a result.
 */
#include "StridelogUI/Providers/InterfaceProviders.h"

#include "StridelogUI/Foundation/UIString.h"
#include "StridelogUI/Foundation/UIStrings.h"

namespace stridelog {

namespace {

// The texts the providers answer; the same in every state.
namespace Texts {
// The sidebar and the toolbar use the same words under separate keys, so one can change without
// the other.
inline constexpr UIString challengesSidebar { u"challenge.sidebar.title", u"Challenges" };
inline constexpr UIString challengesToolbar { u"challenge.toolbar.title", u"Challenges" };
inline constexpr UIString challengeCard { u"challenge.share.card", u"Challenge" };
inline constexpr UIString badgeCard { u"badges.share.card", u"Badge" };

inline constexpr UIString leaderboardPill { u"leaderboard.settings.pill", u"Leaderboard" };
// The asterisks belong to the text and are handed on as they are; nothing here strips them.
inline constexpr UIString leaderboardHeadline { u"leaderboard.settings.headline", u"Your month, *side by side.*" };
inline constexpr UIString leaderboardSubline { u"leaderboard.settings.subline",
    u"An anonymous player: a name you choose and three monthly totals. No account." };
} // namespace Texts

} // namespace

CopyText copyText(ChallengesString text)
{
    switch (text) {
    case ChallengesString::sidebarTab:
        return Texts::challengesSidebar.copyText();
    case ChallengesString::tabTitle:
        return Texts::challengesToolbar.copyText();
    case ChallengesString::shareCard:
        return Texts::challengeCard.copyText();
    // Leaves the switch for the final return, which also answers a value outside the enumeration.
    // A new case needs its own branch, or it would silently get the badge text.
    case ChallengesString::badgeCard:
        break;
    }
    return Texts::badgeCard.copyText();
}

CopyText copyText(LeaderboardString text)
{
    switch (text) {
    case LeaderboardString::settingsTab:
        return Texts::leaderboardPill.copyText();
    case LeaderboardString::settingsHeadline:
        return Texts::leaderboardHeadline.copyText();
    // Shares the return below in the same way, so an unlisted value would read as the subline.
    case LeaderboardString::settingsSubline:
        break;
    }
    return Texts::leaderboardSubline.copyText();
}

// Picks one of three call forms by case: with the stored text, with the stored count, or with
// neither. The payload must come from the matching factory; a value made with of() carries an
// empty text and a count of 0, so of(Case::unit) would be worded for 0 whatever the real count is.
CopyText KeyboardString::copyText() const
{
    switch (kind_) {
    case Case::menuBarSpoken:
        return UIStrings::Keyboard::menuBarSpoken.copyText({ text_ });
    case Case::keyPressesSpoken:
        // The count is a separate argument after the list of texts, so the list is passed empty to
        // reach it.
        return UIStrings::Keyboard::keyPressesSpoken.copyText({}, count_);
    case Case::typedPagesApprox:
        return UIStrings::Keyboard::typedPagesApprox.copyText({}, count_);
    case Case::typedPagesSpoken:
        return UIStrings::Keyboard::typedPagesSpoken.copyText({}, count_);
    case Case::unit:
        return UIStrings::Keyboard::keysNoun.copyText({}, count_);
    case Case::historySince:
        return UIStrings::Keyboard::historySince.copyText({ text_ });
    case Case::lifetimeSince:
        return UIStrings::Keyboard::lifetimeSince.copyText({ text_ });
    case Case::sidebarTab:
        return UIStrings::Keyboard::sidebarTab.copyText();
    case Case::tabTitle:
        return UIStrings::Keyboard::tabTitle.copyText();
    case Case::settingsTab:
        return UIStrings::Keyboard::settingsTab.copyText();
    case Case::settingsHeadline:
        return UIStrings::Keyboard::settingsHeadline.copyText();
    case Case::settingsSubline:
        return UIStrings::Keyboard::settingsSubline.copyText();
    case Case::menuBarChoice:
        return UIStrings::Keyboard::menuBarChoice.copyText();
    case Case::inputName:
        // Some cases and their texts differ in name: this one uses inputKeys, recordName uses
        // recordMostKeys and unit uses keysNoun. Search for both names when changing a text.
        return UIStrings::Keyboard::inputKeys.copyText();
    case Case::historyOffTitle:
        return UIStrings::Keyboard::historyOffTitle.copyText();
    case Case::historyOffBody:
        return UIStrings::Keyboard::historyOffBody.copyText();
    case Case::recordName:
        return UIStrings::Keyboard::recordMostKeys.copyText();
    case Case::recordOff:
        return UIStrings::Keyboard::recordKeysOff.copyText();
    case Case::chartAxis:
        return UIStrings::Keyboard::chartAxisKeys.copyText();
    case Case::lifetimeOff:
        return UIStrings::Keyboard::lifetimeOff.copyText();
    case Case::revokedNotice:
        return UIStrings::Keyboard::revokedNotice.copyText();
    case Case::secureInputNotice:
        return UIStrings::Keyboard::secureInputNotice.copyText();
    case Case::widgetsMediumDetail:
        break;
    }
    return UIStrings::Keyboard::widgetsMediumDetail.copyText();
}

// Takes a pointer because the provider may be absent. With one present the virtual call lets the
// provider's own override decide, so the fallback shows only for null.
QString paneSymbol(const KeyboardUIProvider* provider)
{
    return provider ? provider->sidebarSymbol() : QStringLiteral("questionmark");
}

// A separate overload because the two provider classes share no base; keep both fallbacks equal.
QString paneSymbol(const LeaderboardUIProvider* provider)
{
    return provider ? provider->sidebarSymbol() : QStringLiteral("questionmark");
}

} // namespace stridelog
