/*
 * Builds the tour's window content as still scenes. A scene is an id plus a function that makes a
 * new widget tree on each call: a flow fixed at one page and progress, the view on top of it, and
 * a canvas that adds the close control. The canvas returned is the root that owns all of it, so
 * deleting it frees the whole render.
 */
#include "StridelogUI/Welcome/WelcomeRenderScenes.h"

#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Render/RenderCanvases.h"
#include "StridelogUI/Settings/SettingsActions.h"
#include "StridelogUI/Welcome/WelcomeFlow.h"
#include "StridelogUI/Welcome/WelcomeView.h"

#include <QPainter>

#include <cmath>

namespace stridelog {

namespace {

// The tour's window as this desktop shows it: no title bar, the window's
// own close control at its top-leading corner (where the running tour puts
// it, on the 28-point strip that moves the window).
QWidget* windowClose(QWidget* parent)
{
    // The action is empty: the control is there to be seen, and the parent owns it.
    auto* close = new IconButton(QStringLiteral("xmark"), QString(), [] { }, parent);
    close->setObjectName(QStringLiteral("welcomeCanvasClose"));
    Accessibility::setHidden(close);
    const QSize button = close->sizeHint();
    constexpr int strip = 28;
    // Centred in the strip, then two points lower: a button 20 high lands at y = 6.
    close->setGeometry(10, (strip - button.height()) / 2 + 2, button.width(), button.height());
    return close;
}

// What one render owns: the store and actions the view reads and acts on.
class SceneParts final : public QObject {
public:
    SceneParts(QObject* parent)
        : QObject(parent)
        , actions(LoginItemStatus::notRegistered, DiagnosticsConsent::shippedDefaults(), true, {},
              AppVersion { QStringLiteral("1.0"), QStringLiteral("100") }, std::nullopt,
              QUrl::fromLocalFile(QStringLiteral("/Acknowledgements.html")))
    {
        // Week start, languages and system language are fixed here, so they do not vary with the
        // machine that renders.
        actions.firstWeekday = 2;
        actions.languages = AppLanguages::shipped(
            { QStringLiteral("en"), QStringLiteral("en-GB"), QStringLiteral("ro"), QStringLiteral("de"),
                QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("ja") },
            QStringLiteral("en"));
        actions.system = AppLanguage { QStringLiteral("en"), QStringLiteral("English") };
    }
    FixedSettingsStore store;
    RecordingSettingsActions actions;
};

QString sceneName(WelcomePage page)
{
    switch (page) {
    case WelcomePage::hero:
        return QStringLiteral("step1");
    case WelcomePage::trail:
        return QStringLiteral("step2");
    case WelcomePage::clicks:
        return QStringLiteral("step3");
    case WelcomePage::scroll:
        return QStringLiteral("step4");
    case WelcomePage::keys:
        return QStringLiteral("step5");
    case WelcomePage::consent:
        return QStringLiteral("consent");
    case WelcomePage::choices:
        return QStringLiteral("choices");
    }
    // Reached only by a value outside the cases above, since each of them returns.
    return {};
}

} // namespace

WelcomeCanvas::WelcomeCanvas(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , content_(content)
{
    setObjectName(QStringLiteral("welcomeCanvas"));
    setFixedSize(640, 560);
    // The canvas takes ownership of the content, which must not be null. The close control is
    // created afterwards and raised, so the content cannot cover it.
    content_->setParent(this);
    content_->setGeometry(0, 0, 640, 560);
    windowClose(this)->raise();
}

namespace WelcomeRenderScenes {

const std::vector<double>& progressSteps()
{
    static const std::vector<double> steps { 0.0, 0.5, 1.0 };
    return steps;
}

QString progressSuffix(double progress)
{
    // Rounding matters before the integer conversion: 0.29 * 100 comes out just below 29 and would
    // be cut to 28. A progress of 0.5 gives "-p50".
    return QStringLiteral("-p") + QString::number(int64_t(std::round(progress * 100)));
}

std::vector<RenderScene> scenes(const UIFixtures& fixtures)
{
    std::vector<RenderScene> list;
    // Only pages that need no keyboard texts are listed, as the scenes are made without a beat;
    // for the keys and consent pages a caller uses scene() with one.
    for (WelcomePage page :
        { WelcomePage::hero, WelcomePage::trail, WelcomePage::clicks, WelcomePage::scroll, WelcomePage::choices }) {
        for (double progress : progressSteps())
            list.push_back(scene(QStringLiteral("welcome/") + sceneName(page) + progressSuffix(progress), page,
                progress, std::nullopt, fixtures));
    }
    return list;
}

RenderScene scene(const QString& id, WelcomePage page, double progress,
    const std::optional<WelcomeKeyboardBeat>& keyboardBeat, const UIFixtures& fixtures)
{
    return RenderScene(id, RenderCatalog::Sizes::welcome, {},
        [page, progress, keyboardBeat, fixtures](const RenderContext&) {
            return view(page, progress, keyboardBeat, fixtures);
        });
}

QWidget* view(WelcomePage page, double progress, const std::optional<WelcomeKeyboardBeat>& keyboardBeat,
    const UIFixtures& fixtures)
{
    auto* holder = new QObject;
    auto* parts = new SceneParts(holder);
    auto* flow = new WelcomeFlow(page, keyboardBeat.has_value(), true, progress, holder);
    auto* content = new WelcomeView(
        flow, parts->store, parts->actions, WelcomeExamples(fixtures.units, fixtures.locale), keyboardBeat);
    auto* canvas = new WelcomeCanvas(content);
    // The holder, with the flow, store and actions below it, joins the canvas after the content.
    // Qt deletes children in list order, so the view goes before the objects it was built on.
    holder->setParent(canvas);
    return canvas;
}

} // namespace WelcomeRenderScenes

} // namespace stridelog
