#pragma once
// Badge amounts as the short number and unit a medal prints, chosen by the
// raw string of the badge's unit: metres switch to kilometres at 1000 m (feet
// to miles at 1609.344 m) with half-even rounding; counts of 10,000 and more
// in the locale's compact names ("10K", "5M"); days through the challenge
// format's medal days ("730 days", French "730 j"); fractions as a whole
// percent, halves away from zero; anything else as a whole number. An
// amount that is not finite or does not fit a 64-bit integer reads as 0
// wherever it would be made whole.
//
// Pure value code, safe from any thread.
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "Stridelog/Badges/BadgeArtModel.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <cstdint>

namespace stridelog {

struct BadgeArtFormat {
    Units units = Units::metric;
    Locale locale = Locale(QStringLiteral("en_US"));
    Calendar calendar;
    Localizer localizer = Localizer::defaults();

    BadgeArtValue value(double amount, const QString& unit) const;
    BadgeArtValue metres(double metres) const;
    QString count(double amount) const;
    // 0 up to `maxFractionDigits` fraction digits, grouped, half to even.
    QString decimal(double amount, int maxFractionDigits) const;

    // The amount made whole toward zero; 0 when it is not finite or lies
    // outside the 64-bit range.
    static int64_t wholeOrZero(double amount);
};

} // namespace stridelog
