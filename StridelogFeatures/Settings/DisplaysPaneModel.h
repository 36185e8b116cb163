#pragma once
// The rows of the Displays settings pane: for every display connected now
// (the main display first, then in the snapshot's order) and every stored
// display not connected (latest seen first, then by name), its name, the
// diagonal the odometer uses, where that size comes from, its pixels, whether
// it is the main display or when it was last seen, its proportions for the
// drawing and whether it looks like a laptop's own panel. A diagonal the user
// typed and the settings refused shows as the row's one line.
//
// Pure and rebuilt from its inputs each time; any thread. Every line is a
// CopyText whose English default is filled in the POSIX English locale.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Displays/OdometerDisplay.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Texts/CopyText.h"

#include <QSizeF>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace stridelog {

class DisplaysPaneModel {
public:
    struct Row {
        DisplayKey key;
        QString name; // may be empty
        std::vector<CopyText> detail;
        double diagonalInches = 0; // shown in the pane's field
        bool isCorrected = false;
        bool isConnected = false;
        bool isInvalid = false;
        double aspect = 1.6;
        bool isBuiltIn = false;
        bool operator==(const Row&) const = default;
    };

    static constexpr double millimetresPerInch = 25.4;
    static constexpr double metresPerInch = 0.0254;
    // The diagonals the pane's arrow keys and stepper offer; a size typed
    // outside them is asked about before it is stored.
    static constexpr double minimumDiagonal = 5.0;
    static constexpr double maximumDiagonal = 120.0;
    static constexpr double minimumAspect = 1.0;
    static constexpr double maximumAspect = 2.4;
    static constexpr double defaultAspect = 1.6;
    static constexpr double builtInBelowInches = 17.0;

    // A display that is not connected says the day it was last seen as day
    // and month ("Last seen September 12."), never the year.
    DisplaysPaneModel(const std::vector<DisplayRecord>& records, const std::vector<OdometerDisplay>& connected,
        const std::map<DisplayKey, double>& invalidDiagonals, const Calendar& calendar, const Locale& locale);

    const std::vector<Row>& rows() const { return rows_; }
    bool isEmpty() const { return rows_.empty(); }

    // The diagonal the odometer derives from the display itself, in inches.
    static double detectedDiagonalInches(QSizeF pointSize, QSizeF reportedSizeMM, QSizeF pixelSize);
    // Whole points per inch of that scale; 0 without a usable scale.
    static int64_t pointsPerInch(QSizeF pointSize, QSizeF reportedSizeMM, QSizeF pixelSize);
    // "27″" (0 to 1 fraction digits) or "27.0″" (exactly one) in the locale.
    static QString inchesText(double inches, bool oneDecimal, const Locale& locale);
    // True when the name says the panel is built in ("built-in",
    // "integriert", "intégré", ... compared without regard to case), else
    // when the diagonal is above 0 and under 17 inches.
    static bool looksBuiltIn(const QString& name, double diagonalInches);
    // Width over height of the point size, kept within 1.0 to 2.4; 1.6 without
    // a usable height or width.
    static double aspect(QSizeF pointSize);
    // The line of a refused diagonal: "Enter a size greater than zero."
    static CopyText invalidLine();

    bool operator==(const DisplaysPaneModel&) const = default;

private:
    std::vector<Row> rows_;
};

} // namespace stridelog
