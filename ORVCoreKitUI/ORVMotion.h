#pragma once
// The kit's motion: a spring without overshoot that its views run their
// changes on, and the 0-to-1 clock that drives it. A view names its clock,
// so a test can hold it and step it by hand. Main thread.
#include <QPixmap>
#include <QString>
#include <QWidget>

class QObject;
class QVariantAnimation;

namespace orv::ORVMotion {

// How long a spring of `response` seconds is run: 1.6 responses, after which
// it has come within half a thousandth of its end.
int springMilliseconds(double response);

// The course of a critically damped spring of `response` seconds from 0 to
// 1, x(t) = 1 - (1 + wt)e^(-wt) with w = 2pi / response, `seconds` after it
// set off; scaled so that it is exactly 1 from springMilliseconds(response)
// on.
double springProgress(double seconds, double response);

// The course of a spring of `response` seconds on a clock of
// springMilliseconds(response) at its value `clock` (0 to 1).
double springOnClock(double clock, double response);

// An underdamped spring of `response` seconds and damping fraction
// `damping` (below 1: it overshoots and settles), from 0 to 1:
// x(t) = 1 - e^(-zwt)(cos(w't) + zw/w' sin(w't)), w = 2pi / response,
// w' = w sqrt(1 - z^2); exactly 1 from dampedSpringMilliseconds on.
double dampedSpringProgress(double seconds, double response, double damping);
// How long that spring is run: until its swing stays within a thousandth.
int dampedSpringMilliseconds(double response, double damping);

// A clock from 0 to 1 over `milliseconds`, linear, owned by `owner` and
// named `name`; stopped, to be started by its user.
QVariantAnimation* makeClock(QObject* owner, const QString& name, int milliseconds);

// What a crossfade leaves: a picture of the view as it last looked, laid
// over what replaces it and drawn at an opacity its owner runs down. It
// takes no clicks and no focus.
class FadingPicture : public QWidget {
public:
    FadingPicture(QPixmap picture, QWidget* parent);
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    double opacity_ = 1;
};

} // namespace orv::ORVMotion
