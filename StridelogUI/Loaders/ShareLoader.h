#pragma once
// The figures of the today, week and lifetime share cards: today's totals and
// hour bars, the bars of today's week, the lifetime totals and the month bars
// of today's year, read in four reads (one day-total read covers the week and
// the year together, a week across New Year included). The share sheet holds
// one for its life and loads it once; data(live) lays the engine's figures of
// today over the loaded ones.
//
// No ticket: of two loads in flight, each that finishes uncancelled applies
// its results, the last to finish winning. A cancelled load changes nothing,
// success or failure; a failed one sets `failed` and keeps the last data.
// Main thread only; reads resume on the calling thread.
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "Platform/Calendar.h"
#include "StridelogFeatures/Share/ShareCardModel.h"
#include "StridelogUI/Loaders/LoaderFrame.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stop_token>

namespace stridelog {

struct ScreenSources;

class ShareLoader final : public QObject {
    Q_OBJECT
public:
    // Each load reads today in the context's calendar in force.
    explicit ShareLoader(LoaderContext context, QObject* parent = nullptr);
    // Keeps the sources' store and clock only.
    ShareLoader(const ScreenSources& sources, LoaderContext::CalendarSource calendar, QObject* parent = nullptr);

    const std::optional<ShareCardData>& data() const { return data_; }
    bool failed() const { return failed_; }

    // Never throws; reports through data() and failed(). `cancel` is looked
    // at once the reads are over.
    QCoro::Task<void> load(std::stop_token cancel = {});

    // The loaded figures with the snapshot's of the same day laid over them;
    // unchanged without a snapshot or when it is of another day.
    static ShareCardData data(const ShareCardData& loaded, const std::optional<LiveSnapshot>& live,
        const Calendar& calendar);

    // The day-total range of one load: today's week and year together.
    static DayRange daysRange(const DayKey& today, const Calendar& calendar);

Q_SIGNALS:
    void dataChanged();
    void failedChanged();

private:
    void setFailed(bool failed);

    const LoaderContext context_;
    std::optional<ShareCardData> data_;
    bool failed_ = false;
};

} // namespace stridelog
