#pragma once
// One month of the monthly challenge as a small drum: the monthly medal in
// its month's ink, with the month's glyph and abbreviated name, in the look
// of the month's state. The cell decides only the medal's arguments and its
// frame (width × width · 72 / 56); the medal's side is width · 120 / 86, so
// the drum itself is exactly `width` wide. BadgeCellSheet shows the cell in
// every state at two widths ("challenges/badge-cells").
//
// Main thread (widgets); BadgeCell::art is pure.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Stridelog/Badges/BadgeArt.h"
#include "StridelogFeatures/Badges/BadgeState.h"

#include <optional>
#include <vector>

namespace stridelog {

struct BadgeCell {
    BadgeState state = BadgeState::upcoming();
    QString glyph; // a symbol name; empty for none
    double width = 56;
    std::optional<MonthKey> month;

    double height() const { return width * 72 / 56; }
    double medalSize() const { return width * 120 / 86; }
    // The month text printed on the drum: none without a month; empty when
    // the month does not parse again; else the short month name, dots
    // removed, upper-cased in the locale.
    std::optional<QString> monthLabel(const Locale& locale, const Calendar& calendar, const Localizer& localizer) const;
    BadgeArt art(const Locale& locale, const Calendar& calendar, const Localizer& localizer) const;

    // Within (origin, width × height), medal centred.
    void paint(QPainter& painter, QPointF origin, const ViewEnvironment& environment) const;
};

class BadgeCellView final : public EnvironmentWidget {
public:
    explicit BadgeCellView(BadgeCell cell, QWidget* parent = nullptr);
    const BadgeCell& cell() const { return cell_; }
    void setCell(BadgeCell cell);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BadgeCell cell_;
};

class BadgeCellSheet final : public EnvironmentWidget {
public:
    explicit BadgeCellSheet(QWidget* parent = nullptr);
    static const std::vector<BadgeCell>& samples();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace stridelog
