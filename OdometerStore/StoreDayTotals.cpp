// Every day's totals held in memory, so that the personal records and ranges
// of days need no scan of years of hour rows. They are always exactly what
// the per-day read over the rows gives: read that way over all days once per
// connection, and after each committed write the days it touched are read
// again through the same statement (the same index order, so the same sums
// to the last bit). Whatever may change rows without saying which days (a
// failed write, an erase, another connection) drops them, and the next read
// builds them again. Until they are held, a short range of days (the
// engine's week as counting starts, a month) is read by itself with that
// same statement: reading every day of ten years first would hold up the
// start of counting for a week's figures.
#include "OdometerStore/OdometerStore.h"

#include "ActivityModel/Calendar/DayRange.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace stridelog {

namespace {

const QString kOneDayClause = QStringLiteral("WHERE local_day BETWEEN ?1 AND ?2");

bool heldBefore(const DayTotal& total, const DayKey& day) { return total.day < day; }

// The longest range read by itself while the totals are not held: a longer
// one (a year, the whole history) costs about what reading every day does,
// and the totals it builds serve every read after it.
constexpr int64_t kDaysReadByThemselves = 62;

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

std::vector<DayTotal> OdometerStore::dayTotalsIn(const DayRange& range)
{
    const bool held = dayTotalsOf_ != 0 && dayTotalsOf_ == db_->serial();
    if (!held) {
        const std::optional<DayKey> last = range.lower.adding(kDaysReadByThemselves - 1, calendar_);
        if (last && range.upper <= *last) {
            const SQLiteValue values[] = { range.lower.string(), range.upper.string() };
            return dayTotals(kOneDayClause, values);
        }
    }
    const std::vector<DayTotal>& all = allDayTotals();
    const auto first = std::lower_bound(all.begin(), all.end(), range.lower, heldBefore);
    std::vector<DayTotal> result;
    for (auto it = first; it != all.end() && it->day <= range.upper; ++it)
        result.push_back(*it);
    return result;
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
