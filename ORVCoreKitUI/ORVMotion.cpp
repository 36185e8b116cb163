/*
 * The springs are pure functions of time: a caller runs a linear clock for the length the matching
 * milliseconds function gives and maps its value through the progress function. Both springs
 * return exactly 1 once that length is over, so a change ends on its target. `response` must be
 * above zero, as the formulas divide by it.
 */
#include "ORVCoreKitUI/ORVMotion.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orv::ORVMotion {

namespace {
constexpr double kSpanInResponses = 1.6;
}

int springMilliseconds(double response)
{
    return int(std::lround(response * kSpanInResponses * 1000));
}

double springProgress(double seconds, double response)
{
    const double omega = 2 * M_PI / response;
    const double span = omega * springMilliseconds(response) / 1000.0;
    const double wt = std::clamp(omega * seconds, 0.0, span);
    // The raw curve reaches only about 0.9995 at the end of the span; dividing by that value makes
    // the last step exactly 1.
    const double end = 1 - (1 + span) * std::exp(-span);
    return (1 - (1 + wt) * std::exp(-wt)) / end;
}

double springOnClock(double clock, double response)
{
    // For a response of 0.5 the run is 800 ms, so clock 0.5 means 0.4 s and a progress of about
    // 0.96.
    return springProgress(std::clamp(clock, 0.0, 1.0) * springMilliseconds(response) / 1000.0, response);
}

int dampedSpringMilliseconds(double response, double damping)
{
    if (damping >= 1)
        return springMilliseconds(response);
    const double omega = 2 * M_PI / response;
    // The envelope e^(-zwt) / sqrt(1 - z^2) falls under 0.001.
    const double seconds = std::log(1000.0 / std::sqrt(1 - damping * damping)) / (std::max(damping, 0.05) * omega);
    return int(std::lround(seconds * 1000));
}

double dampedSpringProgress(double seconds, double response, double damping)
{
    // At damping 1 `wd` below would be zero and divide the sine term, so the critically damped
    // curve takes over.
    if (damping >= 1)
        return springProgress(seconds, response);
    if (seconds <= 0)
        return 0;
    if (seconds * 1000 >= dampedSpringMilliseconds(response, damping))
        return 1;
    const double omega = 2 * M_PI / response;
    const double z = std::max(damping, 0.0);
    const double wd = omega * std::sqrt(1 - z * z);
    return 1 - std::exp(-z * omega * seconds) * (std::cos(wd * seconds) + z * omega / wd * std::sin(wd * seconds));
}

QVariantAnimation* makeClock(QObject* owner, const QString& name, int milliseconds)
{
    auto* clock = new QVariantAnimation(owner);
    clock->setObjectName(name);
    clock->setDuration(milliseconds);
    // The end values are doubles so that the clock passes through fractions; integers would be
    // interpolated as whole numbers.
    clock->setStartValue(0.0);
    clock->setEndValue(1.0);
    return clock;
}

FadingPicture::FadingPicture(QPixmap picture, QWidget* parent)
    : QWidget(parent)
    , picture_(std::move(picture))
{
    // Clicks go through to the view that the picture covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void FadingPicture::setOpacity(double opacity)
{
    opacity_ = opacity;
    update();
}

void FadingPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawPixmap(0, 0, picture_);
}

} // namespace orv::ORVMotion
