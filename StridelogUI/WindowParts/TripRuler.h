#pragma once
// The way between two landmarks: a rounded track filled in the pointer
// colour up to the user's position, a ringed marker there, an optional
// dashed marker at a point already passed, a scale of 21 ticks, the end
// labels under the scale and the position labels above the track. The
// ruler formats nothing; its texts come ready-made and are drawn as plain
// text.
//
// The end labels are centred on the ruler's ends and so reach beyond them;
// a widget cannot draw outside itself, so the widget is wider than the
// ruler by `overhang` on each side and the ruler runs between the two.
//
// Assistive technologies find the drawing as one graphic named by the
// accessibility label, then each text as a text element of its own: start,
// end, position and (with a passed point) the passed label.
#include "StridelogFeatures/Screens/TodayModel.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <optional>
#include <vector>

namespace stridelog {

class TripRuler final : public EnvironmentWidget {
public:
    static constexpr double height = 74;
    static constexpr double overhang = 40;

    TripRuler(double fraction, std::optional<double> passedFraction, TripRulerLabels labels,
        const QString& accessibilityLabel, QWidget* parent = nullptr);

    double fraction() const { return fraction_; }
    std::optional<double> passedFraction() const { return passed_; }

    // Centre x of the position label on a ruler `width` wide: 12 right of
    // the marker, at least 60 from either end (the right end wins).
    static double youLabelX(double fraction, double width);
    static double passedLabelX(double passedFraction, double width);
    // The texts in reading order, each with the point it is centred on, on a
    // ruler `width` wide (the passed label only with a passed fraction).
    struct PlacedLabel {
        QString text;
        QPointF centre;
        bool emphasised;
    };
    static std::vector<PlacedLabel> placedLabels(double width, double fraction, std::optional<double> passedFraction,
        const TripRulerLabels& labels);
    // The ruler `width` wide with its top-left at the painter's origin.
    static void paint(QPainter& painter, double width, double fraction, std::optional<double> passedFraction,
        const TripRulerLabels& labels, const StridelogTheme& theme);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double fraction_;
    std::optional<double> passed_;
    TripRulerLabels labels_;
    // What assistive technologies read: the drawing, then the texts.
    QWidget* drawing_;
    std::vector<QWidget*> texts_;
};

} // namespace stridelog
