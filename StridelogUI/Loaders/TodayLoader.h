#pragma once
// The Today screen's loader: the day's hour rows, key hours and the displays
// seen in the 90 days up to it, and the live model of the snapshot's day built
// with the kept display records. Main thread (see LoaderFrame.h).
#include "ActivityModel/Displays/DisplayRecord.h"
#include "StridelogFeatures/Screens/TodayModel.h"
#include "StridelogUI/Loaders/LoaderFrame.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace stridelog {

class TodayLoader final : public ScreenLoader {
    Q_OBJECT
public:
    static constexpr int64_t displayHistoryDays = 90;

    explicit TodayLoader(LoaderContext context, QObject* parent = nullptr);

    const std::optional<TodayModel>& model() const { return model_; }
    // The displays last seen on or after 90 days before the loaded day,
    // latest first; replaced only by a committed load.
    const std::vector<DisplayRecord>& displays() const { return displays_; }

    QCoro::Task<void> load(std::optional<DayKey> anchor, KeyboardPermissionState keyboard, Units units, Locale locale);
    std::optional<TodayModel> model(const std::optional<DayKey>& anchor, const std::optional<LiveSnapshot>& live);

    int64_t liveBuilds() const { return memo_.computations; }

Q_SIGNALS:
    void displaysChanged();

private:
    std::optional<TodayModel> model_;
    std::vector<DisplayRecord> displays_;
    std::optional<LiveFormat> format_;
    Calendar calendar_; // of the last commit
    LiveMemo<LiveKey, std::optional<TodayModel>> memo_;
};

} // namespace stridelog
