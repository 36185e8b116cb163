#include "StridelogUI/HistoryScreen/HistoryChartDescriptor.h"

#include "Platform/NumberFormat.h"

#include <QWidget>

namespace stridelog {

QString HistoryChartDescriptor::valueDescription(double value) const
{
    NumberFormatOptions options;
    options.minimumFractionDigits = 0;
    options.maximumFractionDigits = 1;
    return formatNumber(value, locale, options);
}

void HistoryChartDescriptor::attach(QWidget* chart) const
{
    chart->setAccessibleName(title);
    chart->setAccessibleDescription(summary);
}

} // namespace stridelog
