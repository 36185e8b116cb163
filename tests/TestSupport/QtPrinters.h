#pragma once
// Readable failure messages for Qt values in GoogleTest assertions.
#include <QByteArray>
#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE
void PrintTo(const QString& value, std::ostream* os);
void PrintTo(const QByteArray& value, std::ostream* os);
QT_END_NAMESPACE
