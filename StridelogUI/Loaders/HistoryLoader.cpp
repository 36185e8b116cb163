/*
 * Loads the history rows, builds the screen model from them and fetches the total of the period
 * before. load takes its inputs into locals, waits on the store up to twice, and commits
 * everything together only if it is still the newest load. The rows stay with the format and
 * calendar they were built with, so that model(live) can build the screen model again with a
 * snapshot merged in, without another read of the store.
 */
#include "StridelogUI/Loaders/HistoryLoader.h"

#include "ActivityModel/Calendar/LocalHour.h"
#include "OdometerStore/StoreReading.h"
#include "StridelogFeatures/History/HistoryModel.h"
#include "StridelogFeatures/History/RecordsCache.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include <QPointer>

namespace stridelog {

HistoryLoader::HistoryLoader(LoaderContext context, QObject* parent)
    : QObject(parent)
    , context_(std::move(context))
    , model_(HistoryScreenModel::empty())
    , locale_(CopyFormat::englishPOSIX())
{
}

void HistoryLoader::setUnits(Units units)
{
    // Setting the value already held sends no signal; the locale and keyboard setters follow the
    // same rule.
    if (units_ == units)
        return;
    units_ = units;
    Q_EMIT unitsChanged();
}

void HistoryLoader::setLocale(const Locale& locale)
{
    if (locale_ == locale)
        return;
    locale_ = locale;
    Q_EMIT localeChanged();
}

void HistoryLoader::setKeyboard(KeyboardAvailability keyboard)
{
    if (keyboard_ == keyboard)
        return;
    keyboard_ = keyboard;
    Q_EMIT keyboardChanged();
}

void HistoryLoader::setRecordsCache(std::shared_ptr<RecordsCache> cache)
{
    recordsCache_ = std::move(cache);
    Q_EMIT recordsCacheChanged();
}

QCoro::Task<void> HistoryLoader::load(const MainWindowState& state, std::stop_token cancel)
{
    const HistoryPeriod period = state.historyPeriod();
    const HistoryMetric metric = state.historyMetric();
    const std::optional<DayKey> anchorAsked = state.historyAnchor();
    // Guards the members after the waits: the loader may be destroyed while the store is being
    // read.
    const QPointer<HistoryLoader> self(this);
    const int64_t ticket = ++generation_;
    const Calendar calendar = context_.calendarNow();
    // The clock is read once, so the day and the hour come from the same moment even when midnight
    // passes during the call.
    const Instant now = context_.time->now();
    const DayKey today(now, calendar);
    const int64_t currentHour = LocalHour::containing(now, calendar).hour;
    const LiveFormat format { units_, locale_ };
    // Only a raw pointer goes to the rows' load, so this copy keeps the cache alive if
    // setRecordsCache replaces it during the wait.
    const std::shared_ptr<RecordsCache> cache = recordsCache_;
    const KeyboardAvailability keyboard = keyboard_;
    const std::shared_ptr<StoreReading> store = context_.store;
    const DayKey anchor = LoaderContext::dayOf(anchorAsked, today);

    std::optional<HistoryRows> rows;
    std::optional<HistoryScreenModel> built;
    std::optional<double> previous;
    try {
        rows.emplace(co_await HistoryRows::load(*store, cache.get(), period, metric, anchor, today, keyboard, calendar));
        // No snapshot is passed, so the committed model holds only what was loaded.
        built.emplace(rows->screenModel(std::nullopt, currentHour, format.units, calendar, format.locale));
        // The second read depends on the first, as only the built model knows the earlier anchor.
        // It sits in the same try block: if it fails, the rows already read are dropped too, so a
        // new model is not shown beside an old comparison.
        if (const std::optional<DayKey> before = built->history.previousAnchor()) {
            const HistoryModel earlier
                = co_await HistoryModel::load(*store, period, metric, *before, today, keyboard, calendar);
            previous = earlier.total();
        }
    } catch (...) {
        co_return;
    }
    if (!self || generation_ != ticket || cancel.stop_requested())
        co_return;
    if (model_ != *built) {
        model_ = std::move(*built);
        Q_EMIT modelChanged();
    }
    // The rows are moved only now, after the model has been built from them.
    committed_.emplace(Committed { std::move(*rows), format, calendar });
    ++read_;
    // Two absent totals compare equal, so moving between periods with nothing before them sends no
    // signal.
    if (previousTotal_ != previous) {
        previousTotal_ = previous;
        Q_EMIT previousTotalChanged();
    }
}

HistoryScreenModel HistoryLoader::model(const std::optional<LiveSnapshot>& live)
{
    // A snapshot of another day is not merged. After midnight, one of the new day leaves the
    // committed model as it is until a load commits rows for that day.
    if (!live || !committed_ || !live->todayHours || live->todayHours->day() != committed_->rows.today())
        return model_;
    return memo_.valueFor(LiveKey { LiveStamp::of(*live), read_ }, [this, &live] {
        const Committed& c = *committed_;
        // The hour comes from the moment of capture rather than the clock now, so it matches the
        // counts in the snapshot.
        const int64_t hour = LocalHour::containing(live->capturedAt, c.calendar).hour;
        return c.rows.screenModel(live, hour, c.format.units, c.calendar, c.format.locale);
    });
}

} // namespace stridelog
