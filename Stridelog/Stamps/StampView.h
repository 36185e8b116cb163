#pragma once
// A month's collectable stamp: what it shows (StampArt, from the built-in
// challenge catalogue), how far the month got (StampLook) and its drawing at
// any width on the perforated outline (StampShape, built once per process).
// The year's stamp row and sheet show the stamps; the rules they share (look
// from a badge state, the collected rule, the spoken label) live here too.
//
// Drawing is a pure function of art, look, width and environment; the
// outline may be asked for on any thread, the rest on the main thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Catalogs/ChallengeCatalog.h"
#include "Stridelog/Challenges/ChallengeFormat.h"
#include "StridelogFeatures/Badges/BadgeState.h"
#include "StridelogFeatures/Badges/StampModels.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>

#include <array>
#include <cstdint>
#include <vector>

namespace stridelog {

namespace StampShape {
inline constexpr double designWidth = 200;
inline constexpr double designHeight = 250;
inline constexpr double holeRadius = 4.6;
// The 72 perforation centres: top and bottom edges first (corners
// included), then the left and right edges.
const std::vector<QPointF>& centres();
// The design outline, built once.
const QPainterPath& designOutline();
// The same built afresh (what the first use costs).
QPainterPath buildDesignOutline();
// The outline placed at the rectangle's top-left corner, scaled uniformly
// to fit (spare room stays right or below).
QPainterPath path(const QRectF& rect);
} // namespace StampShape

struct StampArt {
    MonthKey month;
    QString sceneID;
    QString glyph;
    QString nameID;
    ChallengeMetric metric = ChallengeMetric::pointer;

    // The catalogue's definition of that id, else the month's resolution
    // (keyboard counting off when the id holds "-alt").
    StampArt(const MonthKey& month, const QString& challengeID);
    bool operator==(const StampArt&) const = default;
};

struct StampLook {
    enum class Case { filling, missed, collected, toCome, notCounted };
    Case kind = Case::toCome;
    double fraction = 0;

    static StampLook filling(double f) { return { Case::filling, f }; }
    static StampLook missed(double f) { return { Case::missed, f }; }
    static StampLook collected() { return { Case::collected, 0 }; }
    static StampLook toCome() { return { Case::toCome, 0 }; }
    static StampLook notCounted() { return { Case::notCounted, 0 }; }
    // The look of a month's badge state.
    static StampLook of(const BadgeState& state);
    bool isCollected() const { return kind == Case::collected; }
    bool operator==(const StampLook&) const = default;
};

namespace StampPainter {
inline constexpr std::array<std::uint32_t, 12> monthTints { 0x3E6CC4, 0x7C4FC4, 0x2A8052, 0xB2487E, 0x4A8223, 0x9C6200,
    0xC14C27, 0xA0661C, 0x9C3A6C, 0x1C7896, 0x5557BC, 0xB03646 };
inline constexpr std::uint32_t paper = 0xFBF8F1;
// The tint of a month number, clamped to 1...12.
std::uint32_t tint(int64_t month);
// Each channel moved toward `to` by `fraction`.
QColor mix(std::uint32_t from, std::uint32_t to, double fraction);
// Where the level line's top lies in design units, when one is drawn
// (strictly between 0 and 1).
std::optional<double> levelY(double fraction);
// The coloured part's clamp of a filling fraction.
double fillLevel(double fraction);
// The stamp at (origin, width × 1.25 width).
void paint(QPainter& painter, QPointF origin, const StampArt& art, const StampLook& look, double width, bool shadow,
    const ViewEnvironment& environment);
// The spoken label of a stamp in a row or sheet.
QString spokenLabel(const StampSheetModel::Stamp& stamp, const ChallengeFormat& format);
} // namespace StampPainter

class StampView final : public EnvironmentWidget {
public:
    // A drop shadow a host gives the stamp's drawing (its own shadow off):
    // black at `opacity`, blurred by `radius`, moved `down`.
    struct CastShadow {
        double opacity = 0;
        double radius = 0;
        double down = 0;
        bool operator==(const CastShadow&) const = default;
    };

    StampView(StampArt art, StampLook look, double width, bool shadow, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    const StampLook& look() const { return look_; }

    // The shadow falls outside the view's own bounds, so the host paints it
    // behind the view (paintCastShadow) from its own paint event. A stamp
    // made with its own shadow casts that one (black 0.28, blurred 6 and
    // moved 5 design units, faded with the look) until a host sets another.
    void setCastShadow(CastShadow shadow);
    const CastShadow& castShadow() const { return cast_; }
    // Paints the cast shadow into `host`'s painter, where the view lies
    // within `host`; nothing while the view is hidden or the opacity is 0.
    void paintCastShadow(QPainter& painter, const QWidget* host) const;
    // The cast shadows of every stamp inside `host`.
    static void paintCastShadows(QPainter& painter, const QWidget* host);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StampArt art_;
    StampLook look_;
    double width_;
    bool shadow_;
    CastShadow cast_;
};

// A plain container of stamps that paints the shadows they cast (a gallery).
class StampShadowHost : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace stridelog
