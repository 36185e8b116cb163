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
#include "StridelogUI/Foundation/UIString.h"

#include <QPointer>

#include <optional>
#include <utility>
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

    // The states a legend names, each with its name: earned, this month,
    // missed, upcoming, before counting started (the year grid's legend and
    // the cell sheet's).
    static std::vector<std::pair<BadgeState, UIString>> legend();
};

// The cell as a widget: it claims its frame in the layout, and its medal,
// larger than the frame (and its shadow and glow larger still), is painted
// by a layer in `host`, an ancestor with room around the frame, behind the
// host's other children and over its background, so nothing of it ends at
// the frame's edges. Without a host the medal is painted within the frame.
class BadgeCellView final : public EnvironmentWidget {
public:
    explicit BadgeCellView(BadgeCell cell, QWidget* host = nullptr, QWidget* parent = nullptr);
    ~BadgeCellView() override;
    const BadgeCell& cell() const { return cell_; }
    void setCell(BadgeCell cell);
    QSize sizeHint() const override;
    // The layer that paints the medal beyond the frame, when there is a host.
    QWidget* medalLayer() const;
    // The medal's painting, shadows and glow included, around the frame's
    // centre, in this view's coordinates.
    QRectF medalBounds() const;
    // Paints the medal with the frame's top-left corner at `frameOrigin`.
    void paintMedal(QPainter& painter, QPointF frameOrigin) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void environmentChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeLayer();

    BadgeCell cell_;
    QPointer<QWidget> host_;
    QPointer<QWidget> layer_;
    std::vector<QPointer<QWidget>> watched_;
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
