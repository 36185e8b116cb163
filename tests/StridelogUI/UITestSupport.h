#pragma once
// Readable failure messages for the interface tests' own values.
#include <QColor>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor& color, std::ostream* os)
{
    *os << color.name(QColor::HexArgb).toStdString();
}
// For messages that name a sampled colour.
inline std::ostream& operator<<(std::ostream& os, const QColor& color)
{
    return os << color.name(QColor::HexArgb).toStdString();
}
QT_END_NAMESPACE

#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace stridelog::uitest {

// Hosts `view` offscreen (the render harness's way) at `width` and, when
// given, `height`, in the given appearance; laid out and ready to draw.
inline std::unique_ptr<QWidget> host(QWidget* view, double width, std::optional<double> height = std::nullopt,
    ColorScheme scheme = ColorScheme::light, ContrastLevel contrast = ContrastLevel::normal,
    MotionLevel motion = MotionLevel::full)
{
    RenderContext context;
    context.colorScheme = scheme;
    context.contrast = contrast;
    context.motion = motion;
    const RenderScene scene(QStringLiteral("test/view"), RenderSize::width(width, 1, 4000), {},
        [view](const RenderContext&) { return view; });
    return scene.hostView(context, width, height);
}

// The colour of the pixel at a point (in points) of an image drawn at
// `scale`.
inline QColor pixelAt(const QImage& image, QPointF point, int scale = 2)
{
    return image.pixelColor(QPoint(int(point.x() * scale), int(point.y() * scale)));
}

// The first widget below `root` of a class that has no meta-object of its
// own (findChild would take any QWidget for it).
template <typename T>
T* findWidget(const QObject* root)
{
    for (QWidget* widget : root->findChildren<QWidget*>())
        if (auto* typed = dynamic_cast<T*>(widget))
            return typed;
    return nullptr;
}

// Colours equal within `tolerance` per 8-bit channel.
inline bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Widgets of a class inside `root`, in tree order (the module's widgets have no
// meta-object of their own, so findChildren cannot tell them apart).
template <typename T>
std::vector<T*> descendants(QWidget* root)
{
    std::vector<T*> found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (auto* t = dynamic_cast<T*>(widget))
            found.push_back(t);
    }
    return found;
}

// The keyboard feature with its texts and no views of its own: views that
// show the feature only when a provider is there see one.
class TextOnlyKeyboard final : public KeyboardUIProvider {
public:
    std::unique_ptr<QWidget> consentView(const ConsentContext&) override { return nullptr; }
    std::unique_ptr<QWidget> keyboardTab(const KeyboardTabModel&) override { return nullptr; }
    std::unique_ptr<QWidget> settingsPane(const KeyboardSettingsModel&) override { return nullptr; }
    std::unique_ptr<QWidget> keysTile(const KeysTile&) override { return nullptr; }
    std::unique_ptr<QWidget> todayKeysBox(const TodayModel&) override { return nullptr; }
    std::vector<RenderScene> renderScenes(const UIFixtures&) const override { return {}; }
};

} // namespace stridelog::uitest
