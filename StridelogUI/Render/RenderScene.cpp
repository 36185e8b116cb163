/*
 * Builds a scene's view inside an offscreen host widget, lays it out without showing a window, and
 * draws it into an image. render() picks the height rule, hostView() sets the environment, creates
 * the view and settles its layout, and rasterize() draws the result. The host owns the view, so it
 * must outlive the drawing. File names are composed separately from the scene's id and the
 * context.
 */
#include "StridelogUI/Render/RenderScene.h"

#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/RootEnvironment.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QApplication>
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace stridelog {

QString RenderContext::variantName() const
{
    QString name = colorScheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    if (contrast == ContrastLevel::increased)
        name += QStringLiteral("-hc");
    return name;
}

RenderScene::RenderScene(QString id, RenderSize size, std::set<RenderFlag> flags, Make make)
    : id_(std::move(id))
    , size_(size)
    , flags_(std::move(flags))
    , make_(std::move(make))
{
}

// "popover/idle" and "/popover/idle" both give "popover"; an id of slashes alone has no parts and
// is returned whole.
QString RenderScene::group() const
{
    const QStringList parts = id_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? id_ : parts.first();
}

// Depends on nothing but its arguments, so images do not follow the accent colour of the desktop
// they are made on.
QColor RenderScene::renderAccent(ColorScheme scheme, ContrastLevel contrast)
{
    const bool dark = scheme == ColorScheme::dark;
    if (contrast == ContrastLevel::increased)
        return HexColor(dark ? 0x0E6E72 : 0x075A5E).color();
    return HexColor(dark ? 0x188388 : 0x0B6F74).color();
}

namespace {

// Lets posted layout requests and polish events run until none are left.
void settle()
{
    // Handling one kind of event can post another, such as a polish that invalidates a layout,
    // hence several rounds. The fixed count keeps a view that reposts endlessly from hanging the
    // run.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::Polish);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    }
}

} // namespace

std::unique_ptr<QWidget> RenderScene::hostView(const RenderContext& context, double width,
    std::optional<double> height, std::shared_ptr<KeyboardUIProvider> keyboardUI, std::optional<QColor> accent) const
{
    auto host = std::make_unique<QWidget>();
    host->setObjectName(QStringLiteral("renderHost"));
    // show() below then triggers polishing and layout as for a real window, but nothing appears on
    // screen.
    host->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ViewEnvironment environment = ViewEnvironment::standard();
    environment.colorScheme = context.colorScheme;
    environment.displayPreferences = context.displayPreferences();
    environment.localizer = context.localizer;
    environment.renderMode = RenderMode::offscreen;
    environment.router = std::make_shared<RecordingRouter>();
    environment.keyboardUI = std::move(keyboardUI);
    environment.directUI = nullptr;
    environment.locale = context.locale;
    environment.calendar = context.calendar;
    environment.accentColor = accent.value_or(renderAccent(context.colorScheme, context.contrast));
    ViewEnvironment::set(host.get(), std::move(environment));
    InkHierarchy::apply(host.get());

    QWidget* view = make(context);
    layout->addWidget(view);
    ViewEnvironment::set(host.get(), ViewEnvironment::of(host.get())); // tells the new subtree

    const int w = int(std::lround(width));
    int h = 0;
    if (height) {
        h = int(std::lround(*height));
    } else {
        const auto [lower, upper] = size_.heightRange();
        // With a range of 120 to 900, a preferred height of 80 becomes 120 and one of 1000 becomes
        // 900. heightRange() keeps the lower bound from exceeding the upper for by-width sizes, as
        // std::clamp requires.
        h = std::clamp(preferredHeight(*view, w), int(std::lround(lower)), int(std::lround(upper)));
    }
    host->setFixedSize(w, h);
    host->show();
    settle();
    // Activating the layout can resize children, which post requests of their own, so events are
    // settled once more.
    host->layout()->activate();
    settle();
    return host;
}

QImage RenderScene::render(const RenderContext& context, int scale) const
{
    const std::optional<double> height
        = size_.isFixed() ? std::optional<double>(size_.heightRange().first) : std::nullopt;
    const std::unique_ptr<QWidget> host = hostView(context, size_.widthValue(), height);
    return rasterize(*host, scale);
}

QString RenderScene::fileName(const RenderContext& context, int scale, std::optional<QSizeF> pixelSize) const
{
    QString name = id_;
    // Converting a non-finite or too large double to qint64 is undefined, so such a size is left
    // out of the name; fractions are cut off.
    const auto representable = [](double v) { return std::isfinite(v) && std::abs(v) < 9.2e18; };
    if (pixelSize && representable(pixelSize->width()) && representable(pixelSize->height())) {
        name += QLatin1Char('-') + QString::number(qint64(pixelSize->width())) + QLatin1Char('x')
            + QString::number(qint64(pixelSize->height()));
    }
    name += QLatin1Char('-') + context.variantName() + QLatin1Char('-') + context.localeName + QLatin1Char('@')
        + QString::number(scale) + QStringLiteral("x.png");
    return name;
}

// Null when the environment holds a router of another type or none.
std::shared_ptr<RecordingRouter> RenderScene::routerOf(const QWidget* hosted)
{
    return std::dynamic_pointer_cast<RecordingRouter>(ViewEnvironment::of(hosted).router);
}

QImage rasterize(QWidget& view, int scale)
{
    // The image has scale times the view's size in pixels; the device pixel ratio set next lets
    // the view keep drawing in points.
    QImage image(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds uninitialised memory. DrawChildren without the window background flag
    // leaves out the host's own background, so whatever the view does not paint stays transparent.
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace stridelog
