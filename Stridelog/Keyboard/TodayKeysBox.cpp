#include "Stridelog/Keyboard/TodayKeysBox.h"

#include "StridelogUI/Foundation/Accessibility.h"

#include "StridelogUI/Charts/StageBarChart.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/MainWindow/MainWindowModels.h"
#include "StridelogUI/Render/WindowFixtures.h"
#include "StridelogUI/WindowParts/WindowParts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace stridelog {

namespace {

namespace K = UIStrings::Keyboard;

// The frame of the render scenes: the box padded 16, 320 wide, on the
// stage background.
QWidget* boxCanvas(QWidget* content)
{
    auto* canvas = new StageBackground;
    canvas->setFixedWidth(320);
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(content);
    layout->addStretch(1);
    return canvas;
}

} // namespace

TodayKeysBox::TodayKeysBox(TodayModel model, QWidget* parent)
    : KeyboardView(parent)
    , model_(std::move(model))
{
    rebuild();
}

TodayKeysBox::Form TodayKeysBox::form(KeyboardViewState state)
{
    switch (state.kind()) {
    case KeyboardViewState::Case::counting:
        return state.secureInput() ? Form::paused : Form::on;
    case KeyboardViewState::Case::revoked:
        return Form::paused;
    default:
        return Form::off;
    }
}

std::vector<double> TodayKeysBox::hourlyValues(const TodayModel& model)
{
    return KeyboardKit::keyPressBars(model.hourly);
}

QAbstractButton* TodayKeysBox::turnOnButton() const
{
    return findChild<QAbstractButton*>();
}

void TodayKeysBox::build(QVBoxLayout* layout)
{
    const ViewEnvironment& env = environment();
    const Localizer& t = env.localizer;
    const StridelogTheme theme = env.theme();
    chart_ = nullptr;
    meta_.reset();
    QWidget* footer = nullptr;
    bool dims = true;
    switch (form()) {
    case Form::on: {
        dims = false;
        value_ = model_.keyPressesText;
        if (model_.keyPresses > 0)
            meta_ = t(K::typedPagesApprox, {}, model_.typedPages);
        const Localizer localizer = t;
        const auto spoken = [localizer](double value) {
            return localizer(K::keyPressesSpoken, {}, int64_t(std::llround(value)));
        };
        const QString summary = hourlySummary(t(K::inputKeys), model_.hourly,
            [](const HourBar& bar) { return double(bar.totals.keyPresses.value_or(0)); }, model_.day, env.calendar,
            env.locale, t, spoken);
        chart_ = new StageBarChart(StageBarChart::sparkline(hourlyValues(model_), theme.keys(), summary));
        footer = chart_;
        setAccessibleName(t(K::keyPressesSpoken, {}, model_.keyPresses));
        break;
    }
    case Form::paused:
        value_ = t(K::boxPaused);
        meta_ = model_.keyboard.kind() == KeyboardViewState::Case::revoked ? t(K::revokedTitle) : t(K::secureTitle);
        setAccessibleName(QString());
        break;
    case Form::off: {
        value_ = t(UIStrings::Common::valueOff);
        meta_ = t(K::boxOffBody);
        std::shared_ptr<Router> router = env.router;
        footer = new StageButton(t(K::boxOffButton), false, [router] {
            if (router)
                router->route(Route::openSettings(SettingsPane::keyboard));
        });
        setAccessibleName(QString());
        break;
    }
    }

    auto* card = new StageCard;
    QBoxLayout* inner = card->contentLayout();
    inner->setContentsMargins(14, 12, 14, 12);
    inner->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(KeyboardKit::symbol(QStringLiteral("keyboard"), theme.keys(), 14, QSizeF(18, 16)));
    // The name heads the box, as the other tiles' names do.
    QWidget* name = KeyboardKit::text(t(K::inputKeys), 12, QFont::Medium, InkLevel::label2);
    Accessibility::setRole(name, QAccessible::Heading);
    head->addWidget(name, 1);
    inner->addLayout(head);
    inner->addWidget(KeyboardKit::text(value_, 26, QFont::DemiBold, dims ? InkLevel::label3 : InkLevel::label));
    if (meta_)
        inner->addWidget(KeyboardKit::text(*meta_, 11.5, QFont::Normal, InkLevel::label2));
    if (footer) {
        inner->addSpacing(6);
        inner->addWidget(footer, 0, chart_ ? Qt::Alignment() : Qt::AlignLeft);
    }
    layout->addWidget(card);
}

std::vector<RenderScene> TodayKeysBox::renderScenes(const UIFixtures& fixtures)
{
    struct Row {
        const char* id;
        WindowFixtureState state;
        std::optional<KeyboardPermissionState> keyboard;
    };
    const Row rows[] = {
        { "keyboard/today-keys-box-on", WindowFixtureState::typical, std::nullopt },
        { "keyboard/today-keys-box-off", WindowFixtureState::keyboardOff, std::nullopt },
        { "keyboard/today-keys-box-paused", WindowFixtureState::keyboardRevoked, std::nullopt },
        { "keyboard/today-keys-box-secure-input", WindowFixtureState::typical, KeyboardPermissionState::on(true) },
    };
    std::vector<RenderScene> scenes;
    for (const Row& row : rows) {
        scenes.emplace_back(QString::fromLatin1(row.id), RenderSize::width(320, 120, 400), std::set<stridelog::RenderFlag> {},
            [fixtures, row](const RenderContext&) -> QWidget* {
                const MainWindowModels models
                    = WindowFixtures::models(fixtures, row.state, fixtures.units, row.keyboard);
                return boxCanvas(new TodayKeysBox(models.today));
            });
    }
    return scenes;
}

} // namespace stridelog
