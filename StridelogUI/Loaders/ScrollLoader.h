#pragma once
// The Scroll screen's loader: the day's hour rows, the day totals of the seven
// days ending on it and its longest scroll session; the live model of the
// snapshot's day takes the kept seven days. Main thread (see LoaderFrame.h).
#include "StridelogFeatures/Screens/ScrollTabModel.h"
#include "StridelogUI/Loaders/LoaderFrame.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace stridelog {

class ScrollLoader final : public ScreenLoader {
    Q_OBJECT
public:
    explicit ScrollLoader(LoaderContext context, QObject* parent = nullptr);

    const std::optional<ScrollTabModel>& model() const { return model_; }
    // The stored totals of the seven days ending on the loaded day.
    const std::vector<DayTotal>& days() const { return days_; }
    // The loaded day's longest scroll session as the store holds it: none
    // without a statistic row, 0 for a row of 0 m. The model drops a 0, so
    // only this tells the two apart.
    const std::optional<double>& storedLongestSessionM() const { return storedLongest_; }

    QCoro::Task<void> load(std::optional<DayKey> anchor, Units units, Locale locale);
    std::optional<ScrollTabModel> model(const std::optional<DayKey>& anchor, const std::optional<LiveSnapshot>& live);

    int64_t liveBuilds() const { return memo_.computations; }

private:
    std::optional<ScrollTabModel> model_;
    std::vector<DayTotal> days_;
    std::optional<double> storedLongest_;
    std::optional<LiveFormat> format_;
    Calendar calendar_;
    LiveMemo<LiveKey, std::optional<ScrollTabModel>> memo_;
};

} // namespace stridelog
