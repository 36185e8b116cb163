#pragma once
// A leaderboard JSON body that does not decode into the type asked for. The
// client never shows it: it reports such an answer as
// LeaderboardError::unreadableAnswer (see decodeAnswer) and drops the detail,
// which only tests and debugging read.
#include "Leaderboard/LeaderboardError.h"

#include <QByteArray>

#include <stdexcept>

namespace stridelog {

class WireDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes an answer body with T::fromJson, turning any decoding failure into
// LeaderboardError::unreadableAnswer; a partly decoded answer is discarded.
template<typename T>
T decodeAnswer(const QByteArray& body)
{
    try {
        return T::fromJson(body);
    } catch (const WireDecodeError&) {
        throw LeaderboardError(LeaderboardError::Case::unreadableAnswer);
    }
}

} // namespace stridelog
