#pragma once
// The pieces of the monthly challenge views the badges tab stands on: the
// thin badge bar, the card of the badges closest to done, and the year of
// monthly challenge cells with the year's tally, captions, tooltips, spoken
// labels and, on request, the legend of the states.
//
// Main thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/Units.h"
#include "StridelogFeatures/Badges/BadgeProgress.h"
#include "StridelogFeatures/Challenges/ChallengeHistory.h"
#include "StridelogUI/PageKit/StageKit.h"

#include "Stridelog/Badges/BadgeViewKit.h"
#include "Stridelog/Challenges/ChallengeFormat.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

class ChallengesScreenState;

// A capsule track in the palette's track colour and a fill in `ink`: 0 wide
// for a fraction not above 0 (or not a number), else max(height,
// min(fraction, 1) × width).
class BadgeBar final : public EnvironmentWidget {
public:
    BadgeBar(double fraction, QColor ink, double height, QWidget* parent = nullptr);
    static double fillWidth(double fraction, double width, double height);
    static void paint(QPainter& painter, const QRectF& rect, double fraction, const QColor& ink, const StridelogTheme& theme);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_;
    QColor ink_;
    double height_;
};

// The badges closest to done, side by side; a click opens a badge's sheet.
// With no items, one line says everything within reach is earned.
class NextUpCard final : public StageCard {
public:
    NextUpCard(std::vector<BadgeProgress> items, ChallengesScreenState* state, QWidget* parent = nullptr);

protected:
    void environmentChanged() override;

private:
    void rebuild();
    std::optional<BadgeViewKit::EnvironmentKey> builtFor_;
    std::vector<BadgeProgress> items_;
    QPointer<ChallengesScreenState> state_;
};

// One year of monthly challenges as a row of twelve drum cells.
// The year's rules: a cell's caption (a missed month never reads 100 %), its
// spoken state and label, the upcoming tooltip, the header's summary (the
// translation's text around its three markers kept, ", " without them). The
// legend's states are the cell's own (BadgeCell::legend).
namespace YearGridRules {
QString caption(const ChallengeHistory::Month& cell, const ChallengeFormat& format);
QString spokenState(const ChallengeHistory::Month& cell, const ChallengeFormat& format);
QString spokenLabel(const ChallengeHistory::Month& cell, const ChallengeFormat& format);
QString tooltip(const ChallengeHistory::Month& cell, const ChallengeFormat& format);
QString summary(int64_t earned, int64_t missed, int64_t toCome, const Localizer& localizer);
} // namespace YearGridRules

class YearGrid final : public StageCard {
public:
    YearGrid(ChallengeHistory::Year year, MonthKey currentMonth, Units units, std::optional<QString> title,
        QWidget* parent = nullptr, bool showsLegend = false);

protected:
    void environmentChanged() override;

private:
    void rebuild();
    std::optional<BadgeViewKit::EnvironmentKey> builtFor_;
    ChallengeHistory::Year year_;
    MonthKey currentMonth_;
    Units units_;
    std::optional<QString> title_;
    bool showsLegend_ = false;
};

} // namespace stridelog
