// Every day's totals held in memory, so that the personal records and ranges
// of days need no scan of years of hour rows. They are always exactly what
// the per-day read over the rows gives: read that way over all days once per
// connection, and after each committed write the days it touched are read
// again through the same statement (the same index order, so the same sums
// to the last bit). Whatever may change rows without saying which days (a
// failed write, an erase, another connection) drops them, and the next read
// builds them again.
#include "OdometerStore/OdometerStore.h"

#include <algorithm>
#include <set>

namespace stridelog {

namespace {

const QString kOneDayClause = QStringLiteral("WHERE local_day BETWEEN ?1 AND ?2");

bool heldBefore(const DayTotal& total, const DayKey& day) { return total.day < day; }

} // namespace

const std::vector<DayTotal>& OdometerStore::allDayTotals()
{
    if (dayTotalsOf_ == 0 || dayTotalsOf_ != db_->serial()) {
        dayTotalsOf_ = 0;
        dayTotals_ = dayTotals(QString(), {});
        dayTotalsOf_ = db_->serial();
    }
    return dayTotals_;
}

void OdometerStore::refreshDayTotals(const StoreDelta& delta)
{
    if (dayTotalsOf_ == 0 || dayTotalsOf_ != db_->serial())
        return; // read in full on the next need
    std::set<DayKey> days;
    for (const HourBucket& bucket : delta.buckets)
        days.insert(bucket.hour.day);
    for (const KeyHour& keyHour : delta.keyHours)
        days.insert(keyHour.hour.day);
    try {
        for (const DayKey& day : days) {
            const SQLiteValue values[] = { day.string(), day.string() };
            const std::vector<DayTotal> read = dayTotals(kOneDayClause, values);
            const auto at = std::lower_bound(dayTotals_.begin(), dayTotals_.end(), day, heldBefore);
            const bool held = at != dayTotals_.end() && at->day == day;
            if (read.empty()) {
                if (held)
                    dayTotals_.erase(at);
            } else if (held) {
                *at = read.front();
            } else {
                dayTotals_.insert(at, read.front());
            }
        }
    } catch (...) {
        forgetDayTotals(); // the write stands; the totals are read again on need
    }
}

void OdometerStore::forgetDayTotals()
{
    dayTotalsOf_ = 0;
    dayTotals_.clear();
}

} // namespace stridelog
