#pragma once
// Every face of the four widgets drawn from one entry: the small, medium and
// large activity widgets (content or empty) and the challenge widget
// (content or placeholder), each with its background, its spoken summary
// and where a click on it leads. Main thread.
#include "StridelogWidgetUI/Painting/WidgetCanvas.h"

#include <QImage>
#include <QUrl>

#include <optional>

namespace stridelog {

struct WidgetFaceModel {
    enum class Kind { activity, challenge };
    Kind kind = Kind::activity;
    WidgetEntry entry;
    WidgetStyle style = WidgetStyle::fullColor;
    // Shown on the empty face in place of the no-data message: why the
    // user's figures cannot be shown.
    std::optional<WidgetString> notice;
    const ChallengeWidgetCopy* copy = &ChallengeWidgetCopy::standard();
};

namespace WidgetFacePainter {

// The activity widgets' family sizes; the challenge widget is small or
// medium-sized (a large entry is laid out like medium).
QSizeF size(const WidgetFaceModel& model);
QString summary(const WidgetFaceModel& model, const WidgetEnvironment& env);
// The large widget's heat preview when it is a link, in points.
std::optional<QRectF> heatLinkRect(const WidgetFaceModel& model, const WidgetEnvironment& env);
// Where a click at `point` leads: the heat-map tab on the large widget's
// preview, the challenges tab anywhere on the challenge widget, else the
// entry's own link.
QUrl linkAt(const WidgetFaceModel& model, const WidgetEnvironment& env, QPointF point);
void paint(QPainter& painter, const WidgetFaceModel& model, const WidgetEnvironment& env);
QImage render(const WidgetFaceModel& model, const WidgetEnvironment& env, double scale);
// The seconds of the shown day already past over 86,400 (so a 25-hour day's
// last hour reads past 1; the tick takes that as 1).
double timeOfDay(Instant date, const Calendar& calendar);

} // namespace WidgetFacePainter

} // namespace stridelog
