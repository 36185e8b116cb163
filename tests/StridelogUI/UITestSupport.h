#pragma once
// Readable failure messages for the interface tests' own values.
#include "ActivityModel/CalendarKeys.h"

#include <QColor>

#include <ostream>

namespace stridelog {

inline void PrintTo(const DayKey& key, std::ostream* os)
{
    *os << key.string().toStdString();
}

} // namespace stridelog

QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor& color, std::ostream* os)
{
    *os << color.name(QColor::HexArgb).toStdString();
}
QT_END_NAMESPACE
