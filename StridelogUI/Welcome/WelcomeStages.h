#pragma once
// The drawn stages of the welcome pages, each a pure function of the page's
// progress p (0...1) painted into a 640 × 300 area: the hero (the icon
// growing in over a rolling odometer), and the four counting stages in the
// common frame (a 640 × 228 art area over a 72-point strip with an
// odometer and a one-line caption): pointer trail, clicks, scroll and keys.
// Geometry that does not change with progress is built once per process
// behind a one-time guard; the heat map uses the example clicks only.
// Main thread (painting); the geometry anywhere.
#include "Platform/Locale.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Welcome/WelcomeArtKit.h"
#include "StridelogUI/Welcome/WelcomeExamples.h"
#include "StridelogUI/Welcome/WelcomeOdometer.h"
#include "StridelogUI/Welcome/WelcomeTimeline.h"

#include <QPainterPath>

#include <map>
#include <vector>

class QPainter;

namespace stridelog {

// What a stage reads besides its progress.
struct WelcomeStageInputs {
    StridelogTheme theme { ColorScheme::light, ContrastLevel::normal };
    Locale locale = Locale(QStringLiteral("en_US"));
    const WelcomeExamples* examples = nullptr;
    // The odometer's unit label and the caption (clicks, keys); the other
    // stages take theirs from the examples.
    QString unit;
    QString line;
};

// The frame of the counting stages.
namespace WelcomeStageFrame {
inline constexpr double width = 640;
inline constexpr double artHeight = 228;
inline constexpr double height = 300;
void paintStrip(QPainter& painter, const StridelogTheme& theme, const Locale& locale,
    const WelcomeOdometerPainter& odometer, const QString& line, double lineOpacity);
} // namespace WelcomeStageFrame

namespace WelcomeHeroStage {
WelcomeOdometerState odometerState(const WelcomeExamples& examples, double progress);
void paint(QPainter& painter, const WelcomeStageInputs& inputs, double progress);
} // namespace WelcomeHeroStage

struct TrailGeometry {
    struct Sample {
        double u = 0, v = 0;
        QPointF point;
    };
    std::vector<Sample> trail; // 221, evenly spaced along the drawn path
    ViewPoints ruler; // 221
    std::vector<QPainterPath> ticks; // 11
    QPainterPath bracket;

    static const TrailGeometry& base();
    // The base lists with the bracket of a landmark ratio.
    static TrailGeometry withRatio(double ratio);
};

namespace WelcomeTrailStage {
void paint(QPainter& painter, const WelcomeStageInputs& inputs, double progress);
void drawArt(QPainter& painter, const WelcomeStageInputs& inputs, double progress, double reveal);
} // namespace WelcomeTrailStage

namespace WelcomeClicksStage {
std::vector<double> reveal(double progress);
int64_t odometerValue(int64_t clicks, double progress);
// The cursor's place in screen fractions.
QPointF cursor(double progress);
bool pressed(double progress);
void paint(QPainter& painter, const WelcomeStageInputs& inputs, double progress);
void drawArt(QPainter& painter, const WelcomeStageInputs& inputs, const std::vector<double>& reveal, double progress);
} // namespace WelcomeClicksStage

struct KeysGeometry {
    struct Cap {
        double x = 0, y = 0, width = 17;
        bool pressable = true;
        Ring ring;
        // The cap at rest, drawn on most frames.
        QPainterPath restOutline;
        QPainterPath restCrease;
    };
    WelcomeCamera camera;
    QPainterPath slab;
    QPainterPath slabCrease;
    std::vector<Cap> caps; // back to front
    std::vector<int> order; // 18 cap positions in press order

    static const KeysGeometry& shared();
};

namespace WelcomeKeysStage {
// Cap position → press depth (hundredths); caps at rest are absent.
std::map<int, double> pressDepths(double progress);
int64_t odometerValue(int64_t keyPresses, double progress);
void paint(QPainter& painter, const WelcomeStageInputs& inputs, double progress);
void drawArt(QPainter& painter, const WelcomeStageInputs& inputs, double progress);
} // namespace WelcomeKeysStage

namespace ScrollGeometry {
struct Line {
    double y, length;
};
struct Pose {
    double angle, dx, dy, height;
};
const std::vector<Line>& lines();
const Ring& sheetRing();
const std::vector<Pose>& poses();
} // namespace ScrollGeometry

namespace WelcomeScrollStage {
double pageOffset(double progress);
double odometerFraction(double progress);
// The step of the last landed sheet; -1 before the first lands.
int topSheet(double progress);
void paint(QPainter& painter, const WelcomeStageInputs& inputs, double progress);
void drawArt(QPainter& painter, const WelcomeStageInputs& inputs, double progress);
} // namespace WelcomeScrollStage

// The stage of a page (nothing for consent and choices).
void paintWelcomeStage(QPainter& painter, WelcomePage page, const WelcomeStageInputs& inputs, double progress);

} // namespace stridelog
