#include "StridelogUI/Providers/InterfaceProviders.h"

#include "StridelogUI/Foundation/UIString.h"

namespace stridelog {

namespace {

// The texts the providers answer; the same in every state.
namespace Texts {
inline constexpr UIString challengesSidebar { u"challenge.sidebar.title", u"Challenges" };
inline constexpr UIString challengesToolbar { u"challenge.toolbar.title", u"Challenges" };
inline constexpr UIString challengeCard { u"challenge.share.card", u"Challenge" };
inline constexpr UIString badgeCard { u"badges.share.card", u"Badge" };

inline constexpr UIString menuBarSpoken { u"menubar.a11y.keys", u"Stridelog, %@ today" };
inline constexpr UIString keyPressesSpoken { u"common.keyPresses.spoken", u"%lld key press", u"%lld key presses" };
inline constexpr UIString typedPagesApprox { u"common.typedPages.approx", u"≈ %lld typed page", u"≈ %lld typed pages" };
inline constexpr UIString typedPagesSpoken { u"common.typedPages.spoken", u"about %lld typed page",
    u"about %lld typed pages" };
inline constexpr UIString keysUnit { u"common.keys.noun", u"key", u"keys" };
inline constexpr UIString historySince { u"history.keys.since", u"Keyboard counting since %@" };
inline constexpr UIString lifetimeSince { u"lifetime.fact.keys.detail", u"Since %@" };
inline constexpr UIString sidebarKeyboard { u"sidebar.keyboard", u"Keyboard" };
inline constexpr UIString keyboardTitle { u"keyboard.title", u"Keyboard" };
inline constexpr UIString settingsTabKeyboard { u"settings.tab.keyboard", u"Keyboard" };
inline constexpr UIString keyboardHeadline { u"settings.keyboard.stage.headline", u"Key counts, *never keys.*" };
inline constexpr UIString keyboardSubline { u"settings.keyboard.stage.subline",
    u"Only how many keys you press each hour. Never which keys or what you type." };
inline constexpr UIString menuBarKeys { u"menubar.text.keys", u"Keys today" };
inline constexpr UIString inputKeys { u"common.input.keys", u"Keys" };
inline constexpr UIString historyKeysOffTitle { u"history.keys.off.title", u"Keyboard counting is off" };
inline constexpr UIString historyKeysOffBody { u"history.keys.off.body", u"Turn it on to see key presses here." };
inline constexpr UIString recordMostKeys { u"history.records.mostKeys", u"Most keys" };
inline constexpr UIString recordKeysOff { u"history.records.keysOff", u"Off" };
inline constexpr UIString chartAxisKeys { u"chart.axis.y.keys", u"Key presses" };
inline constexpr UIString lifetimeKeysOff { u"lifetime.fact.keys.off", u"Keyboard counting is off" };
inline constexpr UIString revokedNotice { u"popover.keys.revoked.notice",
    u"Keyboard counting is paused: key input can’t be read on this desktop" };
inline constexpr UIString secureInputNotice { u"popover.keys.secure.notice",
    u"Secure Input is on, keys aren’t counted right now" };
inline constexpr UIString widgetsMediumDetail { u"keyboard.widgets.medium.detail",
    u"Adds the last 7 days, clicks and keys." };

inline constexpr UIString leaderboardPill { u"leaderboard.settings.pill", u"Leaderboard" };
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
    case LeaderboardString::settingsSubline:
        break;
    }
    return Texts::leaderboardSubline.copyText();
}

CopyText KeyboardString::copyText() const
{
    switch (kind_) {
    case Case::menuBarSpoken:
        return Texts::menuBarSpoken.copyText({ text_ });
    case Case::keyPressesSpoken:
        return Texts::keyPressesSpoken.copyText({}, count_);
    case Case::typedPagesApprox:
        return Texts::typedPagesApprox.copyText({}, count_);
    case Case::typedPagesSpoken:
        return Texts::typedPagesSpoken.copyText({}, count_);
    case Case::unit:
        return Texts::keysUnit.copyText({}, count_);
    case Case::historySince:
        return Texts::historySince.copyText({ text_ });
    case Case::lifetimeSince:
        return Texts::lifetimeSince.copyText({ text_ });
    case Case::sidebarTab:
        return Texts::sidebarKeyboard.copyText();
    case Case::tabTitle:
        return Texts::keyboardTitle.copyText();
    case Case::settingsTab:
        return Texts::settingsTabKeyboard.copyText();
    case Case::settingsHeadline:
        return Texts::keyboardHeadline.copyText();
    case Case::settingsSubline:
        return Texts::keyboardSubline.copyText();
    case Case::menuBarChoice:
        return Texts::menuBarKeys.copyText();
    case Case::inputName:
        return Texts::inputKeys.copyText();
    case Case::historyOffTitle:
        return Texts::historyKeysOffTitle.copyText();
    case Case::historyOffBody:
        return Texts::historyKeysOffBody.copyText();
    case Case::recordName:
        return Texts::recordMostKeys.copyText();
    case Case::recordOff:
        return Texts::recordKeysOff.copyText();
    case Case::chartAxis:
        return Texts::chartAxisKeys.copyText();
    case Case::lifetimeOff:
        return Texts::lifetimeKeysOff.copyText();
    case Case::revokedNotice:
        return Texts::revokedNotice.copyText();
    case Case::secureInputNotice:
        return Texts::secureInputNotice.copyText();
    case Case::widgetsMediumDetail:
        break;
    }
    return Texts::widgetsMediumDetail.copyText();
}

QString paneSymbol(const KeyboardUIProvider* provider)
{
    return provider ? provider->sidebarSymbol() : QStringLiteral("questionmark");
}

QString paneSymbol(const LeaderboardUIProvider* provider)
{
    return provider ? provider->sidebarSymbol() : QStringLiteral("questionmark");
}

} // namespace stridelog
