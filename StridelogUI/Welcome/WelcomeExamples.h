#pragma once
// The tour's fixed example figures (2310.4 m of pointer travel, 38.6 m of
// scrolling, 1284 clicks, 9420 key presses, 5 typed pages) in the user's
// units and written for the user's locale, with the odometer layouts the
// stages animate, the landmark comparison and the scroll distance as pages.
// Never live data. A plain value; main thread.
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogUI/Welcome/WelcomeOdometer.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace stridelog {

struct WelcomeExamples {
    Units units = Units::metric;
    double distance = 0;
    QString distanceUnit;
    WelcomeOdometerFormat distanceFormat;
    QString landmarkLine;
    CopyText landmarkSpoken;
    double landmarkRatio = 1;
    double scroll = 0;
    QString scrollUnit;
    WelcomeOdometerFormat scrollFormat;
    QString pagesLine;
    int64_t pages = 0;
    int64_t clicks = 0;
    int64_t keyPresses = 0;
    int64_t typedPages = 0;

    WelcomeExamples(Units units, const Locale& locale);

    // The figure with the format's fraction digits, a space and the unit.
    QString distanceText(const Locale& locale) const;
    QString scrollText(const Locale& locale) const;
    // The same as a screen reader says them: the unit in words ("2,310.4
    // meters").
    QString spokenDistanceText(const Locale& locale) const;
    QString spokenScrollText(const Locale& locale) const;
    // The digit each drum of the distance format shows.
    std::vector<int> distanceDigits() const;

    bool operator==(const WelcomeExamples&) const = default;
};

} // namespace stridelog
