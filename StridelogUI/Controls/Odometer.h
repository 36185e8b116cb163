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

#include <QPointer>

#include <optional>
#include <variant>

#include <QVariantAnimation>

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

    // New figures. With `animated`, live and with full motion, the digits
    // that changed roll to their new value over 0.15 s (upward when the
    // number grows, downward when it shrinks); else they change at once.
    void setSplit(QString integer, std::optional<QString> decimal, bool animated);
    void setParts(DistanceFormat::Parts parts, bool animated);

    // The number a part's digits spell, for the direction of the roll: the
    // integer part's characters that are numbers (grouping and sign
    // ignored), the fraction as it reads; 0 for a text that reads as none.
    static double transitionValue(const QString& text);
    // The roll in progress (0…1), none when nothing rolls.
    std::optional<double> rollProgress() const;
    QVariantAnimation* animation() const { return animation_; }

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
    void changeTo(std::variant<Split, DistanceFormat::Parts> source, bool animated);

    std::variant<Split, DistanceFormat::Parts> source_;
    // What showed before the roll, and how far it has gone.
    std::optional<Split> from_;
    double progress_ = 1;
    QPointer<QVariantAnimation> animation_;
    QString unit_;
    OdometerPlacement placement_;
};

} // namespace stridelog
