#pragma once
// The month's challenge in the menu-bar popover: a clickable band with the
// challenge's glyph, name and a short aside, and under it the month's road
// (one piece per day, filled by what the day contributed, with the even-split
// tick) beside the amount and the target. Above the band, while badges wait
// unseen, the new-badge line. A click on the band opens Challenges; one on
// the line opens the newest badge. The road is also drawn on the month card.
//
// The rules (pieces, tick, texts) are pure functions; the views only draw
// them. Main thread.
#include "ActivityModel/Formatting/Units.h"
#include "StridelogFeatures/Challenges/PopoverChallengeModel.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QAbstractButton>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace stridelog {

class ChallengesScreenState;

namespace MonthRoadRules {

inline constexpr double trackHeight = 8;
inline constexpr double tickWidth = 1.5;
inline constexpr double tickHeight = 14;
inline constexpr int animationMs = 600;

struct Piece {
    size_t index = 0;
    double x = 0;
    double width = 0;
    bool operator==(const Piece&) const = default;
};

// One piece per segment whose share is above 0 (0, negative and non-numbers
// skipped; shares capped at 1), each one point narrower than its share of
// `width` (at least one point wide).
std::vector<Piece> pieces(const std::vector<PopoverChallengeModel::Segment>& segments, double width);
// The tick's left edge: centred on the fraction, kept on the road.
double tickX(double tick, double width);
// Between two piece lists at `t` (0…1): matching indexes slide, new ones grow
// from nothing at their end place, gone ones shrink away.
std::vector<Piece> between(const std::vector<Piece>& from, const std::vector<Piece>& to, double t);

// The road in `rect` (height the offered one). `pieces` are the ones drawn
// (usually pieces(model.segments, rect.width())).
void paint(QPainter& painter, const QRectF& rect, const PopoverChallengeModel& model,
    const std::vector<Piece>& pieces, const ViewEnvironment& environment);

} // namespace MonthRoadRules

namespace ChallengeStripText {
// The aside's text; empty for notCounted.
QString aside(const PopoverChallengeModel& model, Units units, const ViewEnvironment& environment);
bool asideHasCheck(const PopoverChallengeModel::Aside& aside);
// The amount: for mixed number and unit joined, else the number alone.
QString amount(const PopoverChallengeModel& model, Units units, const ViewEnvironment& environment);
QString target(const PopoverChallengeModel& model, Units units, const ViewEnvironment& environment);
QString name(const PopoverChallengeModel& model, const ViewEnvironment& environment);
QString spoken(const PopoverChallengeModel& model, Units units, const ViewEnvironment& environment);
// The new-badge line's kicker (upper-cased in the locale), name and label.
QString badgeKicker(const PopoverChallengeModel::NewBadge& badge, const ViewEnvironment& environment);
QString badgeName(const PopoverChallengeModel::NewBadge& badge, Units units, const ViewEnvironment& environment);
QString badgeSpoken(const PopoverChallengeModel::NewBadge& badge, Units units, const ViewEnvironment& environment);
} // namespace ChallengeStripText

// The road as a view of its own (the month card's). A new value animates
// the pieces (ease-out, 0.6 s) only while live, visible and motion allowed.
class MonthRoad final : public EnvironmentWidget {
public:
    explicit MonthRoad(PopoverChallengeModel model, QWidget* parent = nullptr);
    void setModel(PopoverChallengeModel model);
    const PopoverChallengeModel& model() const { return model_; }
    // The pieces drawn now (the end state unless animating).
    std::vector<MonthRoadRules::Piece> shownPieces() const;
    bool isAnimating() const;
    QSize sizeHint() const override { return { 190, 14 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PopoverChallengeModel model_;
    std::vector<MonthRoadRules::Piece> from_;
    double from_width_ = 0;
    QPointer<QVariantAnimation> animation_;
    double t_ = 1;
};

class PopoverNewBadgeLine final : public QAbstractButton {
public:
    PopoverNewBadgeLine(PopoverChallengeModel::NewBadge model, Units units, QWidget* parent = nullptr);
    const PopoverChallengeModel::NewBadge& model() const { return model_; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshAccessibility();
    PopoverChallengeModel::NewBadge model_;
    Units units_;
};

class PopoverChallengeBand final : public QAbstractButton {
public:
    PopoverChallengeBand(PopoverChallengeModel model, Units units, QWidget* parent = nullptr);
    void setModel(PopoverChallengeModel model, Units units);
    const PopoverChallengeModel& model() const { return road_->model(); }
    MonthRoad* road() const { return road_; }
    QSize sizeHint() const override;

    // The second line of a band `width` wide, laid out from its measured
    // texts: the figures take their width first (at least 84), the road
    // what is left (120 to 190), and the figures shrink to 80 % and then
    // cut the goal's text rather than run under the road.
    struct SecondLine {
        QRectF road;
        double scale = 1; // of both figures' fonts
        QRectF amount; // the amount's advance box on the line
        QRectF target;
        QString targetText; // as drawn (cut when it had to be)
    };
    static SecondLine secondLine(double width, const QString& amount, const QString& target);
    SecondLine secondLine() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshAccessibility();
    void placeRoad();
    Units units_;
    MonthRoad* road_;
};

// The strip of one model (render scenes, the month card's previews).
class PopoverChallengeStrip final : public EnvironmentWidget {
public:
    PopoverChallengeStrip(PopoverChallengeModel model, Units units, QWidget* parent = nullptr);
    // Follows the screen state: rebuilt on each new model or units, hidden
    // while there is none or challenges are off.
    explicit PopoverChallengeStrip(std::shared_ptr<ChallengesScreenState> state, QWidget* parent = nullptr);

    PopoverChallengeBand* band() const { return band_; }
    PopoverNewBadgeLine* newBadgeLine() const { return line_; }

private:
    void present(const std::optional<PopoverChallengeModel>& model, Units units);
    std::shared_ptr<ChallengesScreenState> state_;
    PopoverChallengeBand* band_ = nullptr;
    PopoverNewBadgeLine* line_ = nullptr;
};

} // namespace stridelog
