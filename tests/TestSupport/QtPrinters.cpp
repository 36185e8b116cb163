/*
 * Prints strings as UTF-8 in double quotes and byte arrays as b"...", without escaping.
 */
#include "TestSupport/QtPrinters.h"

QT_BEGIN_NAMESPACE
void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

void PrintTo(const QByteArray& value, std::ostream* os)
{
    *os << "b\"" << value.toStdString() << '"';
}
QT_END_NAMESPACE
