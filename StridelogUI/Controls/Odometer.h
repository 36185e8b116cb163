#pragma once
// The large figure of a distance or a count: the number split at the
// decimal separator so that the whole part and the decimals are styled
// apart (the decimals in the pointer colour, the scroll colour on the Scroll
// page), then a smaller unit. The placement chooses the size and how many
// decimals are shown; decimals are cut, never rounded. Read by its label
// alone, never digit by digit.
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <optional>
#include <variant>

namespace stridelog {

class Odometer final : public EnvironmentWidget {
public:
    struct Split {
        QString integer;
        // None: no decimals (and no separator) are shown.
        std::optional<QString> fraction;

        // Splits at the last occurrence of `separator`; keeps at most
        // max(0, maxFractionDigits) user-visible characters of the fraction
        // when a maximum is given. Nothing is parsed or rounded.
        static Split of(const QString& text, const QString& decimalSeparator,
            std::optional<int> maxFractionDigits = std::nullopt);
        bool operator==(const Split&) const = default;
    };

    // The decimals a placement shows for a unit ("km" adds 1, "mi" 2).
    static int maxFractionDigits(OdometerPlacement placement, const QString& unit);
    // The leading padding of the unit: 0.22 × (0.4 × size).
    static double unitPadding(OdometerPlacement placement);

    // Already split by the caller; no cut (decimals dropped on the keys and
    // small-widget placements).
    Odometer(QString integer, std::optional<QString> decimal, QString unit, OdometerPlacement placement,
        const QString& a11yLabel, QWidget* parent = nullptr);
    // Split here at the locale's separator with the placement's maximum.
    Odometer(DistanceFormat::Parts parts, OdometerPlacement placement, const QString& a11yLabel,
        QWidget* parent = nullptr);

    // What is drawn, for the environment's locale.
    Split shown() const;
    // The locale's decimal separator, or "." when it has none.
    QString separator() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double draw(QPainter* painter) const;

    std::variant<Split, DistanceFormat::Parts> source_;
    QString unit_;
    OdometerPlacement placement_;
};

} // namespace stridelog
