#pragma once
// The month's stamp as a picture for its notification: a perforated stamp
// with the challenge's glyph, its name and the month, drawn at twice its
// 200-point width. Main thread (it paints text).
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Stridelog/Challenges/ChallengeFormat.h"

#include <QImage>

namespace stridelog::StampPicture {

QImage render(const MonthKey& month, const QString& challengeID, const ChallengeFormat& format);

} // namespace stridelog::StampPicture
