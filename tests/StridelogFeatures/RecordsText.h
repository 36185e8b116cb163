#pragma once
// Personal records as text for test failures: compare with
// EXPECT_TRUE(a == b) << describe(a) (a PrintTo of our own would not reach the
// other test files, which also compare records, and gtest's printers must be
// the same in every file).
#include "ActivityModel/Totals/Totals.h"

#include <optional>
#include <sstream>
#include <string>

namespace stridelog::test {

inline void describe(const Totals& t, std::ostream* out)
{
    *out << "{" << t.distanceM << " m, clicks " << t.clicks.left << "/" << t.clicks.right << "/" << t.clicks.other
         << ", scroll " << t.scrollM << " m in " << t.scrollSessions << ", keys ";
    if (t.keyPresses)
        *out << *t.keyPresses;
    else
        *out << "absent";
    *out << "}";
}

inline void describe(const DayTotal& day, std::ostream* out)
{
    *out << "'" << day.day.string().toStdString() << "' ";
    describe(day.totals, out);
}

inline std::string describe(const Records& r)
{
    std::ostringstream text;
    text.precision(17);
    std::ostream* out = &text;
    const auto dayRecord = [out](const char* name, const std::optional<DayTotal>& day) {
        *out << "\n  " << name << ": ";
        if (day)
            describe(*day, out);
        else
            *out << "absent";
    };
    dayRecord("longestDay", r.longestDay);
    dayRecord("mostClicks", r.mostClicks);
    dayRecord("mostScroll", r.mostScroll);
    dayRecord("mostKeys", r.mostKeys);
    *out << "\n  longestScrollSession: ";
    if (r.longestScrollSession)
        *out << "'" << r.longestScrollSession->day.string().toStdString() << "' " << r.longestScrollSession->metres;
    else
        *out << "absent";
    *out << "\n  bestWeek: ";
    if (r.bestWeek)
        *out << "'" << r.bestWeek->weekStart.string().toStdString() << "' " << r.bestWeek->metres;
    else
        *out << "absent";
    return text.str();
}

} // namespace stridelog::test
