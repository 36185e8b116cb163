#pragma once
// The share card of one month's challenge: the switches the share sheet sets
// for which of the card's optional parts it shows. Plain values; any thread.
namespace stridelog {

struct ChallengeShareModel {
    // A bar per day, the year strip of month cells, the leaderboard
    // percentile pill.
    struct Options {
        bool byDay = false;
        bool year = false;
        bool percentile = false;

        bool operator==(const Options&) const = default;
    };
};

} // namespace stridelog
