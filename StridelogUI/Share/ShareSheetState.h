#pragma once
// The choices of one share-sheet presentation: which card, format and
// appearance, which statistics, the include switches of a challenge card, the
// failure of the last render or save, and the route to perform once the
// sheet has gone. Nothing is stored beyond the presentation: every sheet
// starts from what its creator passes. Setters compare first and tell only
// on change. Main thread only.
#include "StridelogCards/ShareCardContent.h"
#include "StridelogFeatures/Challenges/ChallengeShareModel.h"
#include "StridelogFeatures/Share/ShareCardModel.h"
#include "StridelogUI/Navigation/Router.h"

#include <QObject>

#include <functional>
#include <optional>

namespace stridelog {

enum class ShareFailure { renderFailed, saveFailed };

class ShareSheetState final : public QObject {
    Q_OBJECT
public:
    using Lookup = std::function<QString(const CopyText&)>;

    ShareSheetState(ShareCardType type, ShareCardFormat format, CardAppearance appearance, ShareCardOptions options,
        ChallengeShareModel::Options challengeOptions, std::optional<ShareFailure> failure = std::nullopt,
        QObject* parent = nullptr);
    // What every fresh sheet starts from: square, dark, every statistic on,
    // by-day and year on (percentile off), no failure.
    static ShareSheetState* fresh(const ShareCardType& type, QObject* parent = nullptr);
    static ChallengeShareModel::Options defaultChallengeOptions() { return { true, true, false }; }

    const ShareCardType& type() const { return type_; }
    ShareCardFormat format() const { return format_; }
    CardAppearance appearance() const { return appearance_; }
    const ShareCardOptions& options() const { return options_; }
    const ChallengeShareModel::Options& challengeOptions() const { return challengeOptions_; }
    const std::optional<ShareFailure>& failure() const { return failure_; }
    const std::optional<Route>& afterClose() const { return afterClose_; }

    void setType(const ShareCardType& type);
    void setFormat(ShareCardFormat format);
    void setAppearance(CardAppearance appearance);
    void setOptions(const ShareCardOptions& options);
    void setChallengeOptions(const ChallengeShareModel::Options& options);
    void setFailure(std::optional<ShareFailure> failure);
    // A route the host performs once the sheet has closed.
    void setAfterClose(std::optional<Route> route);

    // Sets the format, then clears any failure (even when the format stays).
    void selectFormat(ShareCardFormat format);

    // The image's file name without extension: "Stridelog Today" in English.
    // `title` names a challenge or badge card; the activity cards name
    // themselves. Without any title the name is the product's alone.
    QString suggestedFileName(const Lookup& lookup, const std::optional<CopyText>& title = std::nullopt) const;
    // The usage payload of saving or sharing the chosen card.
    std::optional<UsagePayload> usageEvent() const;
    // The card model of the current choices; keys only while available.
    ShareCardModel model(const ShareCardData& data, KeyboardPermissionState keyboard, bool keysAvailable, Units units,
        const Calendar& calendar, const Locale& locale) const;

    // The title of an activity card ("share.card.today" …).
    static CopyText cardTitle(const ShareCardType& type);

Q_SIGNALS:
    void typeChanged();
    void formatChanged();
    void appearanceChanged();
    void optionsChanged();
    void challengeOptionsChanged();
    void failureChanged();
    void afterCloseChanged();
    // Any of the above.
    void changed();

private:
    ShareCardType type_;
    ShareCardFormat format_;
    CardAppearance appearance_;
    ShareCardOptions options_;
    ChallengeShareModel::Options challengeOptions_;
    std::optional<ShareFailure> failure_;
    std::optional<Route> afterClose_;
};

} // namespace stridelog
