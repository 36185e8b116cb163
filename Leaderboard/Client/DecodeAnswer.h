#pragma once
// Decoding a successful answer of the leaderboard service: a body that does
// not decode into the expected type is reported as unreadableAnswer, the
// decoding error itself being dropped (it would only name the service's
// mistake, and a partly decoded answer is never used).
#include "ActivityModel/Coding/JsonError.h"
#include "Leaderboard/Client/LeaderboardError.h"

#include <QByteArrayView>

namespace stridelog {

template <typename T>
T decodeAnswer(QByteArrayView body)
{
    try {
        return T::fromJson(body);
    } catch (const JsonDecodingError&) {
        throw LeaderboardError(LeaderboardError::Case::unreadableAnswer);
    }
}

} // namespace stridelog
