#pragma once
// A short most-recently-used list for values that cost far more to build
// than to compare against, such as ICU formatters keyed by locale and
// options: a handful are in use at any time, so a linear search does. Not
// locked: the owner holds its own lock, often also while using the entry.
#include <cstddef>
#include <list>
#include <utility>

namespace stridelog {

template <typename T>
class RecentList {
public:
    explicit RecentList(std::size_t capacity)
        : capacity_(capacity)
    {
    }

    // The first entry `matches` accepts, moved to the front; null when none.
    template <typename Match>
    T* find(Match&& matches)
    {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (matches(*it)) {
                entries_.splice(entries_.begin(), entries_, it);
                return &entries_.front();
            }
        }
        return nullptr;
    }

    // Puts `value` in front, dropping the least recently used beyond the
    // capacity.
    T& add(T value)
    {
        entries_.push_front(std::move(value));
        if (entries_.size() > capacity_)
            entries_.pop_back();
        return entries_.front();
    }

private:
    std::size_t capacity_;
    std::list<T> entries_;
};

} // namespace stridelog
