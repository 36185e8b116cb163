/*
 * Holds the values the challenge views draw from and announces each replacement by signal. A
 * setter stores the whole new value first, then emits its own signal and then changed(), so a slot
 * run directly from either already reads the new value. openBadge() and openStamps() are built on
 * these setters, so each makes two separate writes rather than one. shareMonths() and shareModel()
 * work out their answers on request and store nothing.
 */
#include "Stridelog/Challenges/ChallengesScreenState.h"

#include "StridelogFeatures/Badges/BadgeSheetModel.h"

#include <algorithm>

namespace stridelog {

// Emits nothing: the locale, calendar and localizer are in place before a slot can be connected,
// and the other fields start from the defaults in the class.
ChallengesScreenState::ChallengesScreenState(Locale locale, Calendar calendar, Localizer localizer, QObject* parent)
    : QObject(parent)
    , locale_(std::move(locale))
    , calendar_(std::move(calendar))
    , localizer_(std::move(localizer))
{
}

void ChallengesScreenState::setIsEnabled(bool value)
{
    if (isEnabled_ == value)
        return;
    isEnabled_ = value;
    Q_EMIT isEnabledChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setNotifyOn(bool value)
{
    if (notifyOn_ == value)
        return;
    notifyOn_ = value;
    Q_EMIT notifyOnChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setAuthorization(ChallengeNotificationAuthorization value)
{
    if (authorization_ == value)
        return;
    authorization_ = value;
    Q_EMIT authorizationChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setUnits(Units value)
{
    if (units_ == value)
        return;
    units_ = value;
    Q_EMIT unitsChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setLocale(Locale value)
{
    if (locale_ == value)
        return;
    locale_ = std::move(value);
    Q_EMIT localeChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setCalendar(Calendar value)
{
    if (calendar_ == value)
        return;
    calendar_ = std::move(value);
    Q_EMIT calendarChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setNow(Instant value)
{
    if (now_ == value)
        return;
    now_ = value;
    Q_EMIT nowChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setPopover(std::optional<PopoverChallengeModel> value)
{
    if (popover_ == value)
        return;
    popover_ = std::move(value);
    Q_EMIT popoverChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setPage(std::optional<ChallengesPageModel> value)
{
    if (page_ == value)
        return;
    page_ = std::move(value);
    Q_EMIT pageChanged();
    Q_EMIT changed();
}

// Replaces the whole map, so a month left out of value no longer gets a model from shareModel().
// The comparison reaches down to each month's dailyValues, and one changed figure is enough to
// notify.
void ChallengesScreenState::setShareInputs(ShareInputs value)
{
    if (shareInputs_ == value)
        return;
    shareInputs_ = std::move(value);
    Q_EMIT shareInputsChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setStandings(Standings value)
{
    if (standings_ == value)
        return;
    standings_ = std::move(value);
    Q_EMIT standingsChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setTab(ChallengesTab value)
{
    if (tab_ == value)
        return;
    tab_ = value;
    Q_EMIT tabChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setBadges(std::optional<BadgesPageModel> value)
{
    if (badges_ == value)
        return;
    badges_ = std::move(value);
    Q_EMIT badgesChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setBadgeProgress(std::vector<BadgeProgress> value)
{
    if (badgeProgress_ == value)
        return;
    badgeProgress_ = std::move(value);
    Q_EMIT badgeProgressChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setKeyboardOn(bool value)
{
    if (keyboardOn_ == value)
        return;
    keyboardOn_ = value;
    Q_EMIT keyboardOnChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setSheetBadge(std::optional<QString> value)
{
    if (sheetBadge_ == value)
        return;
    sheetBadge_ = std::move(value);
    Q_EMIT sheetBadgeChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setToast(std::optional<BadgeToastModel> value)
{
    if (toast_ == value)
        return;
    toast_ = std::move(value);
    Q_EMIT toastChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setShowsMonthDone(bool value)
{
    if (showsMonthDone_ == value)
        return;
    showsMonthDone_ = value;
    Q_EMIT showsMonthDoneChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setStampSheetYear(std::optional<int64_t> value)
{
    if (stampSheetYear_ == value)
        return;
    stampSheetYear_ = std::move(value);
    Q_EMIT stampSheetYearChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setLocalizer(Localizer localizer)
{
    localizer_ = std::move(localizer);
    Q_EMIT localizerChanged();
    Q_EMIT changed();
}

void ChallengesScreenState::setActions(ChallengeScreenActions actions)
{
    actions_ = std::move(actions);
    Q_EMIT actionsChanged();
    Q_EMIT changed();
}

// The tab changes even when the id is absent or has no sheet. Slots on tabChanged run while
// sheetBadge_ still holds its previous value; sheetBadgeChanged follows only if the id differs.
void ChallengesScreenState::openBadge(const std::optional<QString>& id)
{
    setTab(ChallengesTab::badges);
    // The model made here serves only as a test and is dropped. The id is checked first because an
    // empty optional may not be dereferenced.
    if (id && BadgeSheetModel::make(*id, badgeProgress_))
        setSheetBadge(*id);
}

// The year is stored unchecked. A second call for the year already set, with the month tab
// showing, emits nothing because both setters see equal values.
void ChallengesScreenState::openStamps(int64_t year)
{
    setTab(ChallengesTab::month);
    setStampSheetYear(year);
}

std::vector<MonthKey> ChallengesScreenState::shareMonths() const
{
    std::vector<MonthKey> months;
    for (const auto& [month, input] : shareInputs_)
        if (input.result.level != ChallengeLevel::none)
            months.push_back(month);
    // The map yields its months in ascending order and the swapped operands reverse it: with March
    // and May reached and April at level none, the result is May, March.
    std::sort(months.begin(), months.end(), [](const MonthKey& a, const MonthKey& b) { return b < a; });
    return months;
}

std::optional<ChallengeShareModel> ChallengesScreenState::shareModel(
    const MonthKey& month, ShareCardFormat format, const ChallengeShareModel::Options& options) const
{
    const auto found = shareInputs_.find(month);
    // The same level test as in shareMonths(), so a month listed there also gets a model here as
    // long as shareInputs_ has not been replaced in between.
    if (found == shareInputs_.end() || found->second.result.level == ChallengeLevel::none)
        return std::nullopt;
    // A missing standing does not stop the card: the model is then built with an empty optional in
    // its place.
    std::optional<ChallengeShareModel::Standing> standing;
    if (const auto entry = standings_.find(month); entry != standings_.end())
        standing = entry->second;
    const ChallengeShareInput& input = found->second;
    return ChallengeShareModel(input.result, input.challenge, input.dailyValues, input.year, format, options,
        standing, calendar_);
}

} // namespace stridelog
