#include "StridelogUI/Welcome/WelcomeRenderScenes.h"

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

class WindowDots final : public QWidget {
public:
    explicit WindowDots(QWidget* parent)
        : QWidget(parent)
    {
        Accessibility::setHidden(this);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(20, 18, 3 * 12 + 2 * 8, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor fills[3] = { QColor(0xFF, 0x5F, 0x57), QColor(0xFE, 0xBC, 0x2E), QColor(0x28, 0xC8, 0x40) };
        QPen border(QColor(0, 0, 0, int(std::lround(0.18 * 255))), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        border.setMiterLimit(10);
        for (int i = 0; i < 3; ++i) {
            const QRectF circle(i * 20, 0, 12, 12);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fills[i]);
            painter.drawEllipse(circle);
            painter.setPen(border);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle.adjusted(0.25, 0.25, -0.25, -0.25));
        }
    }
};

// What one render owns: the store and actions the view reads and acts on.
class SceneParts final : public QObject {
public:
    SceneParts(QObject* parent)
        : QObject(parent)
        , actions(LoginItemStatus::notRegistered, DiagnosticsConsent::shippedDefaults(), true, {},
              AppVersion { QStringLiteral("1.0"), QStringLiteral("100") }, std::nullopt,
              QUrl::fromLocalFile(QStringLiteral("/Acknowledgements.html")))
    {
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
    return {};
}

} // namespace

WelcomeCanvas::WelcomeCanvas(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , content_(content)
{
    setObjectName(QStringLiteral("welcomeCanvas"));
    setFixedSize(640, 560);
    content_->setParent(this);
    content_->setGeometry(0, 0, 640, 560);
    auto* dots = new WindowDots(this);
    dots->raise();
}

namespace WelcomeRenderScenes {

const std::vector<double>& progressSteps()
{
    static const std::vector<double> steps { 0.0, 0.5, 1.0 };
    return steps;
}

QString progressSuffix(double progress)
{
    return QStringLiteral("-p") + QString::number(int64_t(std::round(progress * 100)));
}

std::vector<RenderScene> scenes(const UIFixtures& fixtures)
{
    std::vector<RenderScene> list;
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
    holder->setParent(canvas);
    return canvas;
}

} // namespace WelcomeRenderScenes

} // namespace stridelog
