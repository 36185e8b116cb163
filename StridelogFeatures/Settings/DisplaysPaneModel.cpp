#include "StridelogFeatures/Settings/DisplaysPaneModel.h"

#include <QStringList>

namespace stridelog::DisplaysPaneModel {

bool looksBuiltIn(const QString& name, double diagonalInches)
{
    static const QStringList marks { QStringLiteral("built-in"), QStringLiteral("integriert"),
        QStringLiteral("intégré"), QStringLiteral("integrad"), QStringLiteral("integrat"),
        QStringLiteral("内蔵"), QStringLiteral("încorporat") };
    for (const QString& mark : marks) {
        if (name.contains(mark, Qt::CaseInsensitive))
            return true;
    }
    return diagonalInches > 0 && diagonalInches < 17;
}

} // namespace stridelog::DisplaysPaneModel
