/*
 * Reduces a Today model's keyboard state to one of three forms and builds a single tile from it.
 * build() first drops what the last build left, then lets the form choose the value, the second
 * line and the footer, and hands them to one InputTile. The value, the second line and the chart
 * pointer are also kept in members, which is what the accessors report afterwards. The render
 * scenes wrap such a box in a fixed canvas, with models made from fixtures when the scene runs.
 */
#include "Stridelog/Keyboard/TodayKeysBox.h"

#include "StridelogUI/Foundation/Accessibility.h"

#include "StridelogUI/Charts/StageBarChart.h"
#include "StridelogUI/DataStage/DataStageParts.h"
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
    // Has no parent, so the caller takes it over. The content gets 320 - 2 * 16 = 288 of width,
    // and the stretch keeps it at the top.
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
    // model_ has to be in place before this, since build() reads the state, the counts and the
    // hours from it.
    rebuild();
}

TodayKeysBox::Form TodayKeysBox::form(KeyboardViewState state)
{
    switch (state.kind()) {
    case KeyboardViewState::Case::counting:
        // Counting is not enough for the on form: with secure input on, the same state gives
        // paused, as a revoked permission does. Any kind not named here falls to off.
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
    // Searches the whole child tree instead of keeping a pointer, so it follows the latest build.
    // build() itself creates a button only in the off form.
    return findChild<QAbstractButton*>();
}

void TodayKeysBox::build(QVBoxLayout* layout)
{
    const ViewEnvironment& env = environment();
    const Localizer& t = env.localizer;
    const StridelogTheme theme = env.theme();
    // Only the on form sets the chart again, so chart() is null while paused or off. The second
    // line is cleared as well, because the on form with no presses leaves it unset.
    chart_ = nullptr;
    meta_.reset();
    QWidget* footer = nullptr;
    // Dimmed unless the on form clears this.
    bool dims = true;
    switch (form()) {
    case Form::on: {
        dims = false;
        value_ = model_.keyPressesText;
        // With 0 presses there are no pages to tell of, and the tile has no second line.
        if (model_.keyPresses > 0)
            meta_ = t(K::typedPagesApprox, {}, model_.typedPages);
        const Localizer localizer = t;
        // Holds its own copy of the localizer. The values arrive as doubles and the phrase takes a
        // whole count, so they are rounded: 12.0 is spoken as 12.
        const auto spoken = [localizer](double value) {
            return localizer(K::keyPressesSpoken, {}, int64_t(std::llround(value)));
        };
        // An hour without a key count enters the summary as 0.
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
        // Two causes lead to this form; the kind tells them apart, and what is not revoked is
        // secure input.
        meta_ = model_.keyboard.kind() == KeyboardViewState::Case::revoked ? t(K::revokedTitle) : t(K::secureTitle);
        setAccessibleName(QString());
        break;
    case Form::off: {
        value_ = t(UIStrings::Common::valueOff);
        meta_ = t(K::boxOffBody);
        // The click's closure shares ownership of the router through this copy; if it is null, the
        // click does nothing.
        std::shared_ptr<Router> router = env.router;
        auto* button = new StageButton(t(K::boxOffButton), false, [router] {
            if (router)
                router->route(Route::openSettings(SettingsPane::keyboard));
        });
        // Read as what it turns on: "Turn On…" alone says nothing of it.
        button->setSpokenLabel(t(K::offButton));
        // At its own size, not the tile's width.
        footer = new QWidget;
        auto* row = new QHBoxLayout(footer);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(button, 0, Qt::AlignLeft);
        row->addStretch(1);
        setAccessibleName(QString());
        break;
    }
    }

    // The same tile as the clicks and scroll tiles beside it.
    std::optional<StyledText> meta;
    if (meta_)
        meta = StyledText::plain(*meta_);
    // The footer is the chart when on, the button's row when off, and null while paused.
    auto* tile = new InputTile(QStringLiteral("keyboard"), ThemeToken::keys, t(K::inputKeys), value_, std::nullopt,
        dims, std::move(meta), footer);
    layout->addWidget(tile);
}

std::vector<RenderScene> TodayKeysBox::renderScenes(const UIFixtures& fixtures)
{
    struct Row {
        const char* id;
        WindowFixtureState state;
        std::optional<KeyboardPermissionState> keyboard;
    };
    // The secure-input row uses the same typical fixture as the first and differs only in the
    // permission state it passes.
    const Row rows[] = {
        { "keyboard/today-keys-box-on", WindowFixtureState::typical, std::nullopt },
        { "keyboard/today-keys-box-off", WindowFixtureState::keyboardOff, std::nullopt },
        { "keyboard/today-keys-box-paused", WindowFixtureState::keyboardRevoked, std::nullopt },
        { "keyboard/today-keys-box-secure-input", WindowFixtureState::typical, KeyboardPermissionState::on(true) },
    };
    std::vector<RenderScene> scenes;
    for (const Row& row : rows) {
        // The closure runs after this function has returned, so it copies the fixtures and the
        // row; the id it carries points to a string literal, which outlives both.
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
