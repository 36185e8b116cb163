#pragma once
// The user's decision to stop counting: not paused, paused until an instant,
// or paused until the user resumes. A plain value; the settings keep it as
// JSON under "pause", the engine's gate and the live state read it.
#include "ActivityModel/Coding/RawValue.h"
#include "Platform/Instant.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace stridelog {

// The timed choices a pause can come from; the interface words the pause by it.
enum class PauseIntent {
    oneHour,
    untilTomorrow,
};

template <>
struct RawValues<PauseIntent> {
    static constexpr std::array<std::pair<PauseIntent, const char*>, 2> table { {
        { PauseIntent::oneHour, "oneHour" },
        { PauseIntent::untilTomorrow, "untilTomorrow" },
    } };
};

class PauseState {
public:
    enum class Case {
        none,
        until,
        untilResumed,
    };

    constexpr PauseState() = default;
    static constexpr PauseState none() { return PauseState(); }
    static constexpr PauseState until(Instant end, PauseIntent intent) { return PauseState(Case::until, end, intent); }
    static constexpr PauseState untilResumed() { return PauseState(Case::untilResumed, Instant(), PauseIntent::oneHour); }

    constexpr Case kind() const { return case_; }
    // The end instant of `until`; nothing for the other cases.
    constexpr std::optional<Instant> endDate() const
    {
        return case_ == Case::until ? std::optional<Instant>(end_) : std::nullopt;
    }
    constexpr std::optional<PauseIntent> intent() const
    {
        return case_ == Case::until ? std::optional<PauseIntent>(intent_) : std::nullopt;
    }

    // Whether counting is paused at `at`. A timed pause is over at its end
    // instant itself.
    constexpr bool isActive(Instant at) const
    {
        switch (case_) {
        case Case::none:
            return false;
        case Case::untilResumed:
            return true;
        case Case::until:
            return at < end_;
        }
        return false;
    }

    // {"none":{}}, {"untilResumed":{}} or {"until":{"_0":<seconds since
    // 2001-01-01Z>,"intent":"oneHour"}}. Throws JsonEncodingError for an end
    // instant that is not finite.
    QByteArray toJson() const;
    // Reads the form above; members with other keys are ignored. Throws
    // JsonDecodingError (the settings treat that as no stored value).
    static PauseState fromJson(QByteArrayView json);

    constexpr bool operator==(const PauseState&) const = default;

private:
    constexpr PauseState(Case c, Instant end, PauseIntent intent)
        : case_(c)
        , end_(end)
        , intent_(intent)
    {
    }

    // Cases without an end keep the defaults so that equality is by case.
    Case case_ = Case::none;
    Instant end_;
    PauseIntent intent_ = PauseIntent::oneHour;
};

} // namespace stridelog
