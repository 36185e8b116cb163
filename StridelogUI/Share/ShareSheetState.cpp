/*
 * Holds one sheet's choices and tells listeners when they change. The setters share one helper,
 * which stores the new value and, if it differs from the old one, emits the field's own signal and
 * then the general one. The const methods work the other way: they derive the file name, usage
 * payload and card model from the stored choices at each call, so nothing derived has to be kept
 * in step.
 */
#include "StridelogUI/Share/ShareSheetState.h"

#include "StridelogFeatures/SupportKit/FeatureUsageEvents.h"
#include "StridelogUI/Foundation/UIStrings.h"

namespace stridelog {

ShareSheetState::ShareSheetState(ShareCardType type, ShareCardFormat format, CardAppearance appearance,
    ShareCardOptions options, ChallengeShareModel::Options challengeOptions, std::optional<ShareFailure> failure,
    QObject* parent)
    : QObject(parent)
    , type_(std::move(type))
    , format_(format)
    , appearance_(appearance)
    , options_(options)
    , challengeOptions_(challengeOptions)
    , failure_(failure)
{
}

ShareSheetState* ShareSheetState::fresh(const ShareCardType& type, QObject* parent)
{
    // Makes a new object at each call; with a null parent the caller has to delete it.
    return new ShareSheetState(type, ShareCardFormat::square, CardAppearance::dark, ShareCardOptions { true, true, true },
        defaultChallengeOptions(), std::nullopt, parent);
}

namespace {

// Stores before emitting, so a slot that reads the state back finds the new value. Setting square
// on a fresh sheet emits nothing, while another format emits formatChanged and then changed. A
// slot of the first signal must not delete the state, because the second is emitted on the same
// object.
template <typename T, typename Signal>
void assign(ShareSheetState* state, T& slot, const T& value, Signal signal)
{
    // Taken before the store; afterwards the two would compare equal.
    const bool differs = !(slot == value);
    slot = value;
    if (!differs)
        return;
    Q_EMIT(state->*signal)();
    Q_EMIT state->changed();
}

} // namespace

void ShareSheetState::setType(const ShareCardType& type)
{
    assign(this, type_, type, &ShareSheetState::typeChanged);
}

void ShareSheetState::setFormat(ShareCardFormat format)
{
    assign(this, format_, format, &ShareSheetState::formatChanged);
}

void ShareSheetState::setAppearance(CardAppearance appearance)
{
    assign(this, appearance_, appearance, &ShareSheetState::appearanceChanged);
}

void ShareSheetState::setOptions(const ShareCardOptions& options)
{
    assign(this, options_, options, &ShareSheetState::optionsChanged);
}

void ShareSheetState::setChallengeOptions(const ChallengeShareModel::Options& options)
{
    assign(this, challengeOptions_, options, &ShareSheetState::challengeOptionsChanged);
}

void ShareSheetState::setFailure(std::optional<ShareFailure> failure)
{
    assign(this, failure_, failure, &ShareSheetState::failureChanged);
}

void ShareSheetState::setAfterClose(std::optional<Route> route)
{
    assign(this, afterClose_, route, &ShareSheetState::afterCloseChanged);
}

void ShareSheetState::selectFormat(ShareCardFormat format)
{
    setFormat(format);
    // Runs after the format is set, so slots of formatChanged still see the old failure. When both
    // values change, changed is emitted twice.
    if (failure_)
        setFailure(std::nullopt);
}

CopyText ShareSheetState::cardTitle(const ShareCardType& type)
{
    // The default covers the challenge and badge kinds as well as today, so callers that need
    // those cards' own titles must handle them first, as suggestedFileName does.
    switch (type.kind()) {
    case ShareCardType::Case::week:
        return UIStrings::Share::cardWeek.copyText();
    case ShareCardType::Case::lifetime:
        return UIStrings::Share::cardLifetime.copyText();
    default:
        return UIStrings::Share::cardToday.copyText();
    }
}

QString ShareSheetState::suggestedFileName(const Lookup& lookup, const std::optional<CopyText>& title) const
{
    QString titleText;
    switch (type_.kind()) {
    case ShareCardType::Case::today:
    case ShareCardType::Case::week:
    case ShareCardType::Case::lifetime:
        titleText = lookup(cardTitle(type_));
        break;
    case ShareCardType::Case::challenge:
    case ShareCardType::Case::badge:
        titleText = title ? lookup(*title) : QString();
        break;
    }
    // Without a title the format's space stays: "Stridelog .png".
    return lookup(UIStrings::Share::savePanelFilename.copyText({ titleText }));
}

std::optional<UsagePayload> ShareSheetState::usageEvent() const
{
    return UsageEvents::shareCardSaved(type_, format_);
}

ShareCardModel ShareSheetState::model(const ShareCardData& data, KeyboardPermissionState keyboard, bool keysAvailable,
    Units units, const Calendar& calendar, const Locale& locale) const
{
    // Works on a copy, so unavailable keys are left out of this model while the stored choice
    // stays. With keys chosen but not available the model gets false, and a later call with keys
    // available gets true again.
    ShareCardOptions chosen = options_;
    chosen.keys = chosen.keys && keysAvailable;
    return ShareCardModel(type_, format_, chosen, data, keyboard, units, calendar, locale);
}

} // namespace stridelog
