#pragma once
// How far the user has come from the landmark passed last towards the next
// one: the next landmark and the distance still to go, a capsule track filled
// to the position with a knob there, a scale of 41 ticks, and the starting
// point and the next landmark under it. Nothing animates; it draws the same
// live and offscreen. The knob, centred on the track's ends at 0 and 1, bleeds
// past the ruler's sides: it is drawn by a layer over the ruler, a little
// wider than it, in the nearest ancestor with room for it. Main thread; previousLandmark is pure.
#include "ActivityModel/Catalogs/Landmarks.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

#include <optional>
#include <vector>

namespace stridelog {

struct EmphasizedText;

class LandmarkRuler final : public EnvironmentWidget {
public:
    static constexpr double trackHeight = 6;
    static constexpr double trackTop = 9;
    static constexpr double knobSide = 14;
    static constexpr double scaleHeight = 7;
    static constexpr double scaleTop = 5;
    static constexpr double labelTop = 4;
    static constexpr int tickCount = 41;

    struct Values {
        QString next;
        QString remaining;
        QString from;
        double fraction = 0;
        ThemeToken tint = ThemeToken::pointer;
        QString a11yLabel;
        bool operator==(const Values&) const = default;
    };

    explicit LandmarkRuler(Values values, QWidget* parent = nullptr);
    ~LandmarkRuler() override;
    void setValues(Values values);
    const Values& values() const { return values_; }

    // 0 for a fraction that is not finite, else clamped to 0…1.
    static double clampFraction(double fraction);
    // The fill's width on a track `width` wide: at least 6 once the fraction
    // is above 0.
    static double fillWidth(double fraction, double width);
    // The left edge of tick i on a scale `width` wide: i × width / 40
    // rounded, at most width − 1.
    static double tickX(int i, double width);
    // 7, 5 or 3 points high: every tenth tall, every fifth middle.
    static double tickHeight(int i);
    // The width of the to-go sentence as drawn: 12.5 points, the distance
    // in bold, every digit on one advance.
    static double toGoTextWidth(const EmphasizedText& text);

    // How far the knob's layer reaches past each side of the ruler: half
    // the knob and its shadow.
    static constexpr int knobBleed = 10;
    // The knob's centre in the ruler's coordinates.
    QPointF knobCentre() const;
    // The layer that draws the knob (none without a parent).
    QWidget* knobLayer() const { return knobLayer_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class KnobLayer;
    double sentenceHeight() const;
    void placeKnobLayer();
    Values values_;
    QPointer<QWidget> knobLayer_;
    std::vector<QPointer<QWidget>> watched_;
};

// The landmark before `next` in the catalogue (the last entry with fewer
// metres); none when no entry lies below it.
std::optional<Landmark> previousLandmark(const Landmark& next, const Locale& locale);

} // namespace stridelog
