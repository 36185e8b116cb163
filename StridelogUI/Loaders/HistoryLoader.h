#pragma once
// The History screen's loader: the rows of the period, metric and anchor the
// window state names (records from the shared cache when there is one), the
// screen model built from them, the total of the period before for the
// comparison line, and the live snapshot of the rows' today merged in memory.
// Only the newest load commits, and not after its caller cancelled it (looked
// at only at the commit); a failed load commits nothing and says nothing.
// The overlay formats with the units, locale and calendar of the commit it
// lies over, is built once per snapshot and commit, and never reads the store.
// Main thread only (see LoaderFrame.h).
#include "ActivityModel/App/KeyboardPermission.h"
#include "StridelogFeatures/History/HistoryRows.h"
#include "StridelogFeatures/History/HistoryScreenModel.h"
#include "StridelogUI/Loaders/LoaderFrame.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stop_token>

namespace stridelog {

class MainWindowState;
class RecordsCache;

class HistoryLoader final : public QObject {
    Q_OBJECT
public:
    explicit HistoryLoader(LoaderContext context, QObject* parent = nullptr);

    // The model of the last commit without the snapshot; empty() before.
    const HistoryScreenModel& model() const { return model_; }
    // The total of the period before the committed one, in the metric's
    // unit; none without an earlier period.
    const std::optional<double>& previousTotal() const { return previousTotal_; }
    int64_t read() const { return read_; }

    // Inputs of the next load, set by the window before it loads.
    Units units() const { return units_; }
    void setUnits(Units units);
    const Locale& locale() const { return locale_; }
    void setLocale(const Locale& locale);
    KeyboardAvailability keyboard() const { return keyboard_; }
    void setKeyboard(KeyboardAvailability keyboard);
    const std::shared_ptr<RecordsCache>& recordsCache() const { return recordsCache_; }
    // Every set notifies.
    void setRecordsCache(std::shared_ptr<RecordsCache> cache);

    QCoro::Task<void> load(const MainWindowState& state, std::stop_token cancel = {});
    HistoryScreenModel model(const std::optional<LiveSnapshot>& live);

    int64_t liveBuilds() const { return memo_.computations; }

Q_SIGNALS:
    void modelChanged();
    void previousTotalChanged();
    void unitsChanged();
    void localeChanged();
    void keyboardChanged();
    void recordsCacheChanged();

private:
    struct Committed {
        HistoryRows rows;
        LiveFormat format;
        Calendar calendar;
    };

    const LoaderContext context_;
    HistoryScreenModel model_;
    std::optional<double> previousTotal_;
    Units units_ = Units::metric;
    Locale locale_;
    KeyboardAvailability keyboard_ = KeyboardAvailability::off;
    std::shared_ptr<RecordsCache> recordsCache_;
    int64_t generation_ = 0;
    std::optional<Committed> committed_;
    LiveMemo<LiveKey, HistoryScreenModel> memo_;
    int64_t read_ = 0;
};

} // namespace stridelog
