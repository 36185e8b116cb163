#pragma once
// The Lifetime screen's loader: the lifetime totals, the records (from the
// shared cache when there is one) and the day totals of the months shown,
// kept as rows; the page model and month bars built from them; and the live
// snapshot of the rows' day laid over them (today's live figures replace the
// stored day in the lifetime, the records and the month bars). Main thread
// (see LoaderFrame.h).
#include "ActivityModel/App/KeyboardPermission.h"
#include "StridelogFeatures/Screens/LifetimeModel.h"
#include "StridelogUI/Loaders/LoaderFrame.h"
#include "StridelogUI/MainWindow/LifetimeMonths.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <utility>
#include <vector>

namespace stridelog {

class RecordsCache;

class LifetimeLoader final : public ScreenLoader {
    Q_OBJECT
public:
    // The Lifetime screen shows today's month and the seven before it.
    static constexpr int64_t monthCount = 8;

    struct Shown {
        std::optional<LifetimeModel> model;
        LifetimeMonths months;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    LifetimeLoader(LoaderContext context, std::shared_ptr<RecordsCache> recordsCache, QObject* parent = nullptr);

    const std::optional<LifetimeModel>& model() const { return model_; }
    const LifetimeMonths& months() const { return months_; }

    QCoro::Task<void> load(KeyboardAvailability keyboard, std::optional<Instant> keysSince, LiveFormat format);
    Shown model(const std::optional<LiveSnapshot>& live);

    int64_t liveBuilds() const { return memo_.computations; }

    // The days the month bars need: from the first of the month seven months
    // before today's (or of a later tracking-since month) through today; today
    // alone when that first day forms no key or lies after today.
    static DayRange monthWindow(const DayKey& today, const std::optional<DayKey>& trackingSince);

Q_SIGNALS:
    void monthsChanged();

private:
    struct Rows {
        LifetimeTotals lifetime;
        Records records;
        std::vector<DayTotal> days;
        DayKey today;
        KeyboardAvailability keyboard;
        std::optional<DayKey> keysSince;
        LiveFormat format;
        Calendar calendar;
    };

    Shown overlay(const LiveSnapshot& live) const;

    const std::shared_ptr<RecordsCache> recordsCache_;
    std::optional<LifetimeModel> model_;
    LifetimeMonths months_;
    std::optional<Rows> rows_;
    LiveMemo<LiveKey, Shown> memo_;
};

} // namespace stridelog
