#pragma once
// The one observable state behind every challenge surface: the Challenges
// page with its badges, month and leaderboard segments, the popover's strip,
// the settings rows, the share options, the sidebar and toolbar entries and
// the badge and stamp cards. The challenge wiring writes the trackers'
// results into it; views read it and report the user's choices through its
// actions; the router opens a badge or a year's stamps through it.
//
// Main thread only. Every setter compares first: an equal value notifies
// nobody (the localizer and the actions, which cannot be compared, notify on
// every write). `changed()` follows every specific signal, for views that
// redraw on any change.
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Instant.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Badges/BadgesPageModel.h"
#include "StridelogFeatures/Badges/BadgeProgress.h"
#include "StridelogFeatures/Challenges/ChallengeNotificationPolicy.h"
#include "StridelogFeatures/Challenges/ChallengeShareModel.h"
#include "StridelogFeatures/Challenges/ChallengesPageModel.h"
#include "StridelogFeatures/Challenges/PopoverChallengeModel.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace stridelog {

enum class ChallengesTab { badges, month, leaderboard };

// What the views call; each does nothing until the wiring installs its own.
struct ChallengeScreenActions {
    std::function<void(bool)> setEnabled = [](bool) { };
    std::function<void(bool)> setNotify = [](bool) { };
    std::function<void()> openNotificationSettings = [] { };
    std::function<void(std::optional<double>)> setPersonalGoal = [](std::optional<double>) { };
    std::function<void()> pageAppeared = [] { };
    std::function<void()> badgesTabAppeared = [] { };
    std::function<void()> dismissReveal = [] { };
};

// The toast of newly earned badges.
struct BadgeToastModel {
    std::vector<BadgeProgress> badges;
    int64_t earned = 0;
    int64_t total = 0;
    bool operator==(const BadgeToastModel&) const = default;
};

// What a month's challenge share card is built from.
struct ChallengeShareInput {
    ChallengeResult result;
    ResolvedChallenge challenge;
    std::vector<double> dailyValues;
    std::optional<ChallengeHistory::Year> year;
    bool operator==(const ChallengeShareInput&) const = default;
};

class ChallengesScreenState final : public QObject {
    Q_OBJECT
public:
    using ShareInputs = std::map<MonthKey, ChallengeShareInput>;
    using Standings = std::map<MonthKey, ChallengeShareModel::Standing>;

    ChallengesScreenState(Locale locale, Calendar calendar, Localizer localizer, QObject* parent = nullptr);

    bool isEnabled() const { return isEnabled_; }
    void setIsEnabled(bool value);
    bool notifyOn() const { return notifyOn_; }
    void setNotifyOn(bool value);
    ChallengeNotificationAuthorization authorization() const { return authorization_; }
    void setAuthorization(ChallengeNotificationAuthorization value);
    Units units() const { return units_; }
    void setUnits(Units value);
    const Locale& locale() const { return locale_; }
    void setLocale(Locale value);
    const Calendar& calendar() const { return calendar_; }
    void setCalendar(Calendar value);
    Instant now() const { return now_; }
    void setNow(Instant value);
    const std::optional<PopoverChallengeModel>& popover() const { return popover_; }
    void setPopover(std::optional<PopoverChallengeModel> value);
    const std::optional<ChallengesPageModel>& page() const { return page_; }
    void setPage(std::optional<ChallengesPageModel> value);
    const ShareInputs& shareInputs() const { return shareInputs_; }
    void setShareInputs(ShareInputs value);
    const Standings& standings() const { return standings_; }
    void setStandings(Standings value);
    ChallengesTab tab() const { return tab_; }
    void setTab(ChallengesTab value);
    const std::optional<BadgesPageModel>& badges() const { return badges_; }
    void setBadges(std::optional<BadgesPageModel> value);
    const std::vector<BadgeProgress>& badgeProgress() const { return badgeProgress_; }
    void setBadgeProgress(std::vector<BadgeProgress> value);
    bool keyboardOn() const { return keyboardOn_; }
    void setKeyboardOn(bool value);
    const std::optional<QString>& sheetBadge() const { return sheetBadge_; }
    void setSheetBadge(std::optional<QString> value);
    const std::optional<BadgeToastModel>& toast() const { return toast_; }
    void setToast(std::optional<BadgeToastModel> value);
    bool showsMonthDone() const { return showsMonthDone_; }
    void setShowsMonthDone(bool value);
    const std::optional<int64_t>& stampSheetYear() const { return stampSheetYear_; }
    void setStampSheetYear(std::optional<int64_t> value);

    const Localizer& localizer() const { return localizer_; }
    void setLocalizer(Localizer localizer);
    const ChallengeScreenActions& actions() const { return actions_; }
    void setActions(ChallengeScreenActions actions);

    // Switches to the badges segment and, for an id with a detail sheet,
    // opens that badge's sheet (an unknown or hidden id keeps the sheet as
    // it is).
    void openBadge(const std::optional<QString>& id);
    // Switches to the month segment and opens the stamp sheet of the year.
    void openStamps(int64_t year);
    // Months whose share input reached at least the base level, newest first.
    std::vector<MonthKey> shareMonths() const;
    // The month's card model; nothing for a month without a shareable input.
    std::optional<ChallengeShareModel> shareModel(
        const MonthKey& month, ShareCardFormat format, const ChallengeShareModel::Options& options) const;

Q_SIGNALS:
    void isEnabledChanged();
    void notifyOnChanged();
    void authorizationChanged();
    void unitsChanged();
    void localeChanged();
    void calendarChanged();
    void nowChanged();
    void popoverChanged();
    void pageChanged();
    void shareInputsChanged();
    void standingsChanged();
    void tabChanged();
    void badgesChanged();
    void badgeProgressChanged();
    void keyboardOnChanged();
    void sheetBadgeChanged();
    void toastChanged();
    void showsMonthDoneChanged();
    void stampSheetYearChanged();
    void localizerChanged();
    void actionsChanged();
    void changed();

private:
    bool isEnabled_ = true;
    bool notifyOn_ = false;
    ChallengeNotificationAuthorization authorization_ = ChallengeNotificationAuthorization::notDetermined;
    Units units_ = Units::metric;
    Locale locale_;
    Calendar calendar_;
    Instant now_;
    std::optional<PopoverChallengeModel> popover_;
    std::optional<ChallengesPageModel> page_;
    ShareInputs shareInputs_;
    Standings standings_;
    ChallengesTab tab_ = ChallengesTab::badges;
    std::optional<BadgesPageModel> badges_;
    std::vector<BadgeProgress> badgeProgress_;
    bool keyboardOn_ = false;
    std::optional<QString> sheetBadge_;
    std::optional<BadgeToastModel> toast_;
    bool showsMonthDone_ = false;
    std::optional<int64_t> stampSheetYear_;
    Localizer localizer_;
    ChallengeScreenActions actions_;
};

} // namespace stridelog
