#pragma once
// The last few answers a calendar gave for one kind of question, kept by the
// thread that asked. Live snapshots arrive four times a second and several
// readers ask the calendar the same few questions about the same few days
// each time (the day after today, the start of each day of the month, the
// days since tracking began); each of those costs an ICU calendar
// computation. An answer is taken only for the same question of an equal
// calendar (its zone, week rules and weekend), so a changed time zone or
// locale asks again. The oldest answer makes room for the newest.
//
// Declare one per kind of question as a `thread_local` inside the function
// that answers it: the calendars it holds are not shared between threads.
#include "Platform/Calendar.h"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace stridelog {

template <typename Question, typename Answer, std::size_t Count>
class RecentCalendarAnswers {
    static_assert(Count > 0);

public:
    // The answer given for `question` by a calendar equal to `calendar`, or
    // nothing when none of the kept answers is for it.
    const Answer* find(const Calendar& calendar, const Question& question) const
    {
        for (const Entry& entry : entries_) {
            if (entry.calendar && entry.question == question && *entry.calendar == calendar)
                return &entry.answer;
        }
        return nullptr;
    }

    // Keeps `answer` in place of the oldest kept one; returns it.
    const Answer& remember(const Calendar& calendar, Question question, Answer answer)
    {
        Entry& entry = entries_[next_];
        next_ = (next_ + 1) % Count;
        entry.calendar = calendar;
        entry.question = std::move(question);
        entry.answer = std::move(answer);
        return entry.answer;
    }

    // The kept answer, else `work()` asked now and kept.
    template <typename Work>
    Answer answer(const Calendar& calendar, const Question& question, Work&& work)
    {
        if (const Answer* known = find(calendar, question))
            return *known;
        return remember(calendar, question, std::forward<Work>(work)());
    }

private:
    struct Entry {
        std::optional<Calendar> calendar;
        Question question {};
        Answer answer {};
    };
    std::array<Entry, Count> entries_ {};
    std::size_t next_ = 0;
};

} // namespace stridelog
