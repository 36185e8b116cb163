#pragma once
// The render harness: named states of the interface drawn offscreen, with
// fixed fixture data and at fixed sizes, into still images. A RenderScene is
// a name, a size rule, markers and a function that builds the scene's view
// for one RenderContext (appearance, contrast, motion, locale, calendar,
// localizer). Hosting puts the view into an offscreen environment with a
// recording router, so nothing a drawn control would do is performed; the
// image file name tells scene, size, variant, locale and scale apart.
//
// The application's normal run never builds, hosts or draws a scene.
// Main thread.
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogUI/Foundation/DisplayPreferences.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/Theme.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>

class QWidget;

namespace stridelog {

class KeyboardUIProvider;
class RecordingRouter;

// Width and height (fixed), or a width and a range the view's own height is
// kept within.
class RenderSize {
public:
    static constexpr RenderSize fixed(double width, double height) { return RenderSize(false, width, height, height); }
    static constexpr RenderSize width(double width, double minHeight, double maxHeight)
    {
        return RenderSize(true, width, minHeight, maxHeight);
    }

    constexpr bool isFixed() const { return !byWidth_; }
    constexpr double widthValue() const { return width_; }
    // Fixed: height to height. By width: minHeight to the larger of minHeight
    // and maxHeight.
    constexpr std::pair<double, double> heightRange() const
    {
        return { lower_, byWidth_ ? std::max(lower_, upper_) : lower_ };
    }

    constexpr bool operator==(const RenderSize&) const = default;

private:
    constexpr RenderSize(bool byWidth, double width, double lower, double upper)
        : byWidth_(byWidth)
        , width_(width)
        , lower_(lower)
        , upper_(upper)
    {
    }
    bool byWidth_;
    double width_;
    double lower_;
    double upper_;
};

enum class RenderFlag { screenshot };

template <>
struct RawValues<RenderFlag> {
    static constexpr std::array<std::pair<RenderFlag, const char*>, 1> table { {
        { RenderFlag::screenshot, "screenshot" },
    } };
};

struct RenderContext {
    ColorScheme colorScheme = ColorScheme::light;
    ContrastLevel contrast = ContrastLevel::normal;
    MotionLevel motion = MotionLevel::full;
    Locale locale = Locale(QStringLiteral("en_US"));
    Calendar calendar;
    Localizer localizer = Localizer::defaults();
    QString localeName = QStringLiteral("en");

    // The context's contrast and motion, transparency full.
    DisplayPreferences displayPreferences() const { return { contrast, motion, TransparencyLevel::full }; }
    // "light", "dark", "light-hc" or "dark-hc".
    QString variantName() const;
};

class RenderScene {
public:
    using Make = std::function<QWidget*(const RenderContext&)>;

    RenderScene(QString id, RenderSize size, std::set<RenderFlag> flags, Make make);

    const QString& id() const { return id_; }
    const RenderSize& size() const { return size_; }
    const std::set<RenderFlag>& flags() const { return flags_; }
    // Builds the scene's view (owned by the caller).
    QWidget* make(const RenderContext& context) const { return make_(context); }

    // The first non-empty part of the id before "/", or the whole id.
    QString group() const;

    // The view to rasterise: the scene's view at `width` and the given height
    // (none: its own height within the size's range), in an offscreen
    // environment with the context's appearance, preferences, localizer,
    // locale and calendar, a new recording router, the keyboard provider
    // that screens with keyboard surfaces need (none: they draw without the
    // feature), no directly distributed edition's provider and the accent
    // (none: the render accent of the contrast and appearance). Laid out and
    // ready to draw; owned by the caller.
    std::unique_ptr<QWidget> hostView(const RenderContext& context, double width, std::optional<double> height,
        std::shared_ptr<KeyboardUIProvider> keyboardUI = nullptr, std::optional<QColor> accent = std::nullopt) const;

    // Hosts at the scene's size (its fixed height, or none) and draws at
    // `scale` device pixels per point.
    QImage render(const RenderContext& context, int scale = 2) const;

    // id, then "-<w>x<h>" when a pixel size is given, "-<variant>",
    // "-<locale name>" and "@<scale>x.png".
    QString fileName(const RenderContext& context, int scale, std::optional<QSizeF> pixelSize = std::nullopt) const;

    // The accent of renders: 0x0B6F74 / 0x188388, or 0x075A5E / 0x0E6E72 with
    // increased contrast.
    static QColor renderAccent(ColorScheme scheme, ContrastLevel contrast);

    // The recording router of a hosted view.
    static std::shared_ptr<RecordingRouter> routerOf(const QWidget* hosted);

private:
    QString id_;
    RenderSize size_;
    std::set<RenderFlag> flags_;
    Make make_;
};

// Draws a laid-out view into an image at `scale` device pixels per point.
QImage rasterize(QWidget& view, int scale);

namespace RenderCatalog::Sizes {
inline constexpr RenderSize popover = RenderSize::width(340, 120, 900);
// The window scenes' own sizes: the window itself opens at 1180 × 760 and
// keeps at least 900 × 600 (`MainWindow`).
inline constexpr RenderSize window = RenderSize::fixed(1180, 800);
inline constexpr RenderSize windowMinimum = RenderSize::fixed(900, 620);
inline constexpr RenderSize settingsPane = RenderSize::width(940, 200, 900);
inline constexpr RenderSize welcome = RenderSize::fixed(640, 560);
inline constexpr RenderSize sheet = RenderSize::width(460, 200, 620);
inline constexpr RenderSize shareSheet = RenderSize::width(820, 200, 640);
inline constexpr RenderSize menuBarLabel = RenderSize::width(200, 30, 30);
inline constexpr RenderSize controlsSheet = RenderSize::fixed(640, 600);
inline constexpr RenderSize whatsNew = RenderSize::fixed(560, 640);
} // namespace RenderCatalog::Sizes

} // namespace stridelog
