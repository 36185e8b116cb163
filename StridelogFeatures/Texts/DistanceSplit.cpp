/*
 * Searches from the end, so a number grouped with spaces stays whole: "1 234 km" gives "1 234" and
 * "km".
 */
#include "StridelogFeatures/Texts/DistanceSplit.h"

namespace stridelog::DistanceSplit {

DistanceFormat::Parts parts(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (qsizetype i = trimmed.size() - 1; i >= 0; --i) {
        if (trimmed.at(i).isSpace())
            return { trimmed.left(i).trimmed(), trimmed.mid(i + 1) };
    }
    return { trimmed, QString() };
}

} // namespace stridelog::DistanceSplit
