/*
 * Builds the widgets from which the challenge screens are rendered in fixed sample situations:
 * popover, window page, settings, sheets, stamps and the notification banner. all() and extras()
 * return lists of scenes, each a name, a size, flags and a closure that makes the widget later,
 * when a render context is given. Inside a closure the path is mostly the same: at() moves the
 * fixtures to the sample's moment, ChallengeFixtures::make() builds the state, and a helper wraps
 * the view with its providers or a stage. ChallengeNotificationMock at the end measures and paints
 * a banner with the texts of a reached goal.
 */
#include "Stridelog/Challenges/ChallengeRenderScenes.h"

#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Challenges/ChallengeSettingsRows.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "Stridelog/Badges/BadgeViewKit.h"
#include "Stridelog/Badges/MonthlyParts.h"
#include "Stridelog/Challenges/MonthCard.h"
#include "Stridelog/Challenges/MonthDoneSheet.h"
#include "Stridelog/Challenges/PopoverChallengeStrip.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "Stridelog/Stamps/StampRow.h"
#include "StridelogUI/Foundation/Binding.h"
#include <QHBoxLayout>
#include "StridelogCards/TenthsDrumMark.h"
#include "ORVCoreKitUI/ORVDrawing.h"
#include "Stridelog/Stamps/StampView.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/MainWindow/MainWindowModels.h"
#include "StridelogUI/MainWindow/SidebarList.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogUI/Render/PopoverRenderScenes.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/RenderCanvases.h"
#include "StridelogUI/Render/SettingsRenderScenes.h"
#include "StridelogUI/Render/WindowRenderScenes.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "StridelogUI/Share/ShareSheetContent.h"
#include "StridelogUI/Share/ShareSheetState.h"

#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace stridelog {

namespace {

// The fixtures moved to the sample's moment.
UIFixtures at(const UIFixtures& fixtures, ChallengeFixtures::Sample sample)
{
    UIFixtures moved = fixtures;
    moved.now = ChallengeFixtures::now(sample, fixtures.calendar);
    // Must follow the new `now`: the live values are made for that moment, and the old ones would
    // belong to another time than the challenge state beside them.
    moved.live = UIFixtures::make(moved.now, moved.calendar, moved.locale);
    return moved;
}

QWidget* withChallenges(QWidget* view, std::shared_ptr<ChallengesScreenState> state)
{
    auto provider = std::make_shared<ChallengesSurfaces>(ChallengesHandle(std::move(state)));
    // The closure holds a shared pointer to the provider, so the provider lasts as long as the
    // frame keeps the closure.
    return new EnvironmentFrame(view, [provider](ViewEnvironment& env) { env.challengesUI = provider; });
}

// The challenges provider over the state and the leaderboard's without a
// player, as the popover and the window have them.
QWidget* withSceneProviders(QWidget* view, std::shared_ptr<ChallengesScreenState> state)
{
    auto challenges = std::make_shared<ChallengesSurfaces>(ChallengesHandle(std::move(state)));
    auto leaderboard = std::make_shared<LeaderboardSurfaces>(nullptr);
    // Both providers go in through one frame, and the closure keeps both alive.
    return new EnvironmentFrame(view, [challenges, leaderboard](ViewEnvironment& env) {
        env.challengesUI = challenges;
        env.leaderboardUI = leaderboard;
    });
}

// A view whose texts are worked out when it is made is made here as the page
// makes it: inside a parent that already has the scene's environment, and
// made again when that changes.
class MadeInPlace final : public EnvironmentWidget {
public:
    using Make = std::function<QWidget*(QWidget* parent)>;

    // Nothing is made here: the widget stays empty until environmentChanged() runs with the
    // scene's language and look.
    explicit MadeInPlace(Make make)
        : make_(std::move(make))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

protected:
    void environmentChanged() override
    {
        EnvironmentWidget::environmentChanged();
        const BadgeViewKit::EnvironmentKey key = BadgeViewKit::EnvironmentKey::of(environment());
        // The same key means the view would come out the same, so it is kept instead of being
        // thrown away and rebuilt.
        if (madeFor_ && *madeFor_ == key)
            return;
        // Set before make_ runs, so that a further environment change with the same key, arriving
        // while the view is being made, returns above and does not make a second one.
        madeFor_ = key;
        // The earlier view has to leave first, or the old and the new one would stand below each
        // other in the layout.
        BadgeViewKit::clear(layout());
        QWidget* view = make_(this);
        layout()->addWidget(view);
        ViewEnvironment::tell(view);
    }

private:
    // Kept for the widget's whole life, since it may run again. Whatever the closure uses must
    // therefore be captured by value or outlive this widget.
    Make make_;
    std::optional<BadgeViewKit::EnvironmentKey> madeFor_;
};

QWidget* madeInPlace(MadeInPlace::Make make)
{
    return new MadeInPlace(std::move(make));
}

QWidget* onStage(QWidget* content, int margin)
{
    // The stage has no parent and belongs to whoever receives it; adding the content to the layout
    // makes it a child of the stage, deleted with it.
    auto* stage = new StageBackground;
    auto* layout = new QVBoxLayout(stage);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(content);
    return stage;
}

} // namespace

QWidget* ChallengeRenderScenes::windowState(const UIFixtures& fixtures, std::shared_ptr<ChallengesScreenState> state)
{
    auto* windowState = new MainWindowState(DeepLink::Tab::challenges, HistoryPeriod::week, HistoryMetric::distance,
        HeatLayer::movement, HeatMapPeriod::today());
    QWidget* window = WindowRenderScenes::window(windowState,
        WindowFixtures::models(fixtures, WindowFixtureState::typical, fixtures.units),
        WindowFixtures::sidebar(fixtures, std::nullopt, fixtures.units));
    // The state had to exist before the window could be built from it, so the window becomes its
    // owner afterwards.
    windowState->setParent(window);
    return withChallenges(window, std::move(state));
}

QWidget* ChallengeRenderScenes::popover(const RenderContext& context, const UIFixtures& fixtures,
    std::shared_ptr<ChallengesScreenState> state, const LiveSnapshot& snapshot, const PausePlan& pause)
{
    return withSceneProviders(PopoverRenderScenes::view(context, fixtures, false, snapshot, pause, false, false),
        std::move(state));
}

QWidget* ChallengeRenderScenes::monthDoneSheet(std::shared_ptr<ChallengesScreenState> state)
{
    // The page is tested once here, but the closure below reads it again each time the view is
    // made. The state must keep its page as long as the widget lives.
    if (!state->page())
        return nullptr;
    return madeInPlace([state](QWidget* parent) { return new MonthDoneSheet(*state->page(), state, [] { }, parent); });
}

QWidget* ChallengeRenderScenes::notification(std::shared_ptr<ChallengesScreenState> state, bool showsStamp)
{
    // The banner keeps its 20-point margin itself: its shadow falls there.
    return onStage(new ChallengeNotificationMock(std::move(state), showsStamp), 0);
}

std::vector<RenderScene> ChallengeRenderScenes::all(const UIFixtures& fixtures)
{
    using Sample = ChallengeFixtures::Sample;
    using A = ChallengeNotificationAuthorization;
    std::vector<RenderScene> scenes;
    const std::pair<const char*, Sample> popovers[] = { { "popover-progress", Sample::progress },
        { "popover-done", Sample::done }, { "popover-keysoff", Sample::keysOff }, { "popover-ranked", Sample::ranked },
        { "popover-paused", Sample::paused } };
    // The closures run after this function has returned, so they take the fixtures and the sample
    // by value; the name is already turned into a QString here.
    for (const auto& [name, sample] : popovers) {
        scenes.emplace_back(QStringLiteral("challenges/") + QLatin1String(name), RenderSize::width(340, 120, 900),
            std::set<RenderFlag> {}, [fixtures, sample](const RenderContext& context) -> QWidget* {
                const UIFixtures moved = at(fixtures, sample);
                // The three arguments after the localizer are whether notifications are switched
                // on, their authorization and whether challenges are enabled, in the order the
                // settings rows further down name them.
                auto state = ChallengeFixtures::make(sample, moved, context.localizer, true, A::authorized, true);
                const bool paused = sample == Sample::paused;
                // The popover takes its live values and its pause from here and not from the
                // challenge state. Both have to be chosen to fit the sample, or the popover would
                // show running counters around a paused challenge strip.
                const LiveSnapshot snapshot = sample == Sample::keysOff
                    ? PopoverFixtures::liveSnapshot(moved, KeyboardPermissionState::off())
                    : paused ? PopoverFixtures::pausedSnapshot(moved) : PopoverFixtures::liveSnapshot(moved);
                // The pause starts at the moved moment, so the hour counts from the time the scene
                // shows.
                const PausePlan pause = paused
                    ? PauseSchedule::start(PauseChoice::oneHour, moved.now, moved.uptime, moved.calendar)
                    : PausePlan::notPaused();
                return popover(context, moved, state, snapshot, pause);
            });
    }
    const std::pair<const char*, Sample> months[] = { { "month", Sample::progress }, { "month-done", Sample::done },
        { "month-partial", Sample::partial }, { "month-preview", Sample::preview },
        { "month-february", Sample::february }, { "month-encore", Sample::encore },
        { "month-keysoff", Sample::keysOff } };
    for (const auto& [name, sample] : months) {
        // Compared as text: two `const char*` would be compared by address. Of these seven scenes,
        // just "month" carries the screenshot flag.
        const bool shot = QLatin1String(name) == QLatin1String("month");
        scenes.emplace_back(QStringLiteral("challenges/") + QLatin1String(name), RenderCatalog::Sizes::window,
            shot ? std::set<RenderFlag> { RenderFlag::screenshot } : std::set<RenderFlag> {},
            [fixtures, sample](const RenderContext& context) -> QWidget* {
                const UIFixtures moved = at(fixtures, sample);
                auto state = ChallengeFixtures::make(sample, moved, context.localizer, true, A::authorized, true);
                // Chosen before the window is built, so the page is made with the month tab in
                // front.
                state->setTab(ChallengesTab::month);
                // With the leaderboard provider too, as the popover scenes.
                return withSceneProviders(windowState(moved, state), state);
            });
    }
    // The General pane, where the challenge rows sit, in the window.
    {
        // Worked out here and not in a closure, because pageScene() wants the fixtures at once;
        // the two closures then copy them.
        const UIFixtures moved = at(fixtures, Sample::progress);
        scenes.push_back(WindowRenderScenes::pageScene(QStringLiteral("challenges/settings-general"),
            Destination::settings(), SettingsPane::general, moved, RenderSize::fixed(1180, 1180),
            [moved](QWidget* window, const RenderContext& context) -> QWidget* {
                return withChallenges(window, ChallengeFixtures::make(Sample::progress, moved, context.localizer,
                                                  false, A::notDetermined, true));
            },
            [moved](const Destination&) -> QWidget* {
                // The pane receives the live state and the model by reference, so neither may be a
                // local of this closure. The holder becomes the parent of both.
                auto* holder = new QWidget;
                auto* layout = new QVBoxLayout(holder);
                layout->setContentsMargins(0, 0, 0, 0);
                LiveState* live = moved.liveState(PopoverFixtures::liveSnapshot(moved), PausePlan::notPaused(),
                                           MenuBarChoice::distance)
                                      .release();
                // release() gave up the owning pointer, so without this parent nothing would
                // delete the live state.
                live->setParent(holder);
                auto* model = new SettingsModel(std::make_shared<FixedSettingsStore>(),
                    SettingsRenderScenes::fixtureActions(), {}, std::nullopt, {}, holder);
                layout->addWidget(SettingsRenderScenes::paneView(SettingsPane::general, *model, *live));
                return holder;
            }));
    }
    scenes.emplace_back(QStringLiteral("challenges/settings-rows"), RenderSize::width(660, 200, 900),
        std::set<RenderFlag> {}, [fixtures](const RenderContext& context) -> QWidget* {
            const UIFixtures moved = at(fixtures, Sample::progress);
            auto* column = new QWidget;
            auto* layout = new QVBoxLayout(column);
            layout->setSpacing(22);
            layout->setContentsMargins(0, 0, 0, 0);
            // Notifications off and not yet asked for, switched on but denied by the desktop, and
            // challenges disabled altogether.
            const std::tuple<bool, A, bool> states[] = { { false, A::notDetermined, true }, { true, A::denied, true },
                { false, A::authorized, false } };
            for (const auto& [notify, authorization, enabled] : states)
                layout->addWidget(new ChallengeSettingsRows(ChallengeFixtures::make(
                    Sample::progress, moved, context.localizer, notify, authorization, enabled)));
            return onStage(column, 24);
        });
    // The share sheet on the month's challenge card: square and dark with a
    // standing of 1,842 players (the percentile box shows), story and light
    // without one.
    struct ShareScene {
        const char* name;
        ShareCardFormat format;
        CardAppearance appearance;
        // Whether the share options ask for the percentile; it is passed as the third of the
        // challenge options.
        bool percentile;
        // Whether the state gets a leaderboard standing. Without one the optional stays empty.
        bool standing;
    };
    // The list's elements end with the loop, so each closure takes its own copy of `share`. The
    // name may stay a pointer, as it points to a string literal.
    for (const ShareScene& share : { ShareScene { "share-sheet", ShareCardFormat::square, CardAppearance::dark, true, true },
             ShareScene { "share-sheet-story-light", ShareCardFormat::story, CardAppearance::light, false, false } }) {
        scenes.emplace_back(QStringLiteral("challenges/") + QLatin1String(share.name), RenderSize::width(820, 200, 640),
            std::set<RenderFlag> {}, [fixtures, share](const RenderContext& context) -> QWidget* {
                const UIFixtures moved = at(fixtures, Sample::done);
                // Taken from the moved time, so the card asks for the same month the sample state
                // was built for.
                const MonthKey month(DayKey(moved.now, moved.calendar));
                std::optional<ChallengeShareModel::Standing> standing;
                if (share.standing)
                    standing = ChallengeShareModel::Standing { 20, 1842 };
                auto state = ChallengeFixtures::make(Sample::done, moved, context.localizer, true, A::authorized, true,
                    standing);
                auto* sheet = new ShareSheetState(ShareCardType::challenge(month), share.format, share.appearance,
                    ShareCardOptions { true, true, true }, ChallengeShareModel::Options { false, true, share.percentile });
                ShareSheetContent::Inputs inputs;
                inputs.data = moved.share.data;
                inputs.keyboard = KeyboardPermissionState::on(false);
                inputs.units = moved.units;
                // Calendar and locale follow the render context, while the units and the shared
                // data come from the fixtures. All fields must be set before `inputs` is moved
                // into the content.
                inputs.calendar = context.calendar;
                inputs.locale = context.locale;
                auto* content = new ShareSheetContent(sheet, std::move(inputs));
                // The content uses the sheet state through a pointer, so it takes ownership once
                // it exists.
                sheet->setParent(content);
                return new SheetCanvas(820, std::nullopt, withSceneProviders(content, state));
            });
    }
    // The size fits the banner exactly: 360 plus a margin of 20 on both sides is 400 wide, and 128
    // is the least height heightForWidth() returns.
    scenes.emplace_back(QStringLiteral("challenges/notification"), RenderSize::fixed(400, 128),
        std::set<RenderFlag> {}, [fixtures](const RenderContext& context) -> QWidget* {
            const UIFixtures moved = at(fixtures, Sample::done);
            auto state = ChallengeFixtures::make(Sample::done, moved, context.localizer, true, A::authorized, true);
            // `false` draws the share button in the place where the stamp would otherwise be.
            return notification(state, false);
        });
    return scenes;
}

std::vector<RenderScene> ChallengeRenderScenes::extras(const UIFixtures& fixtures)
{
    using Sample = ChallengeFixtures::Sample;
    using A = ChallengeNotificationAuthorization;
    // These scenes show single parts on a stage, without the window or popover around them.
    std::vector<RenderScene> scenes;
    const std::pair<const char*, Sample> strips[] = { { "progress", Sample::progress }, { "done", Sample::done },
        { "partial", Sample::partial }, { "february", Sample::february }, { "encore", Sample::encore },
        { "keysoff", Sample::keysOff }, { "ranked", Sample::ranked }, { "paused", Sample::paused } };
    for (const auto& [name, sample] : strips) {
        scenes.emplace_back(QStringLiteral("challenges/strip-") + QLatin1String(name), RenderSize::fixed(340, 150),
            std::set<RenderFlag> {}, [fixtures, sample](const RenderContext& context) -> QWidget* {
                const UIFixtures moved = at(fixtures, sample);
                auto state = ChallengeFixtures::make(sample, moved, context.localizer, true, A::authorized, true);
                // With 14 on each side, the strip has 312 of the scene's 340 to lay itself out in.
                return onStage(new PopoverChallengeStrip(state), 14);
            });
    }
    scenes.emplace_back(QStringLiteral("challenges/strip-newbadge"), RenderSize::fixed(340, 200),
        std::set<RenderFlag> {}, [fixtures](const RenderContext& context) -> QWidget* {
            const UIFixtures moved = at(fixtures, Sample::progress);
            auto state = ChallengeFixtures::make(Sample::progress, moved, context.localizer, true, A::authorized, true);
            // A copy, so the added badge does not reach the state's own model. There is no test
            // for an empty popover: the progress sample has to provide one.
            PopoverChallengeModel model = *state->popover();
            model.newBadge = PopoverChallengeModel::NewBadge { QStringLiteral("dist-1000km"), BadgeCategory::distance, 3 };
            // Given the model and the units directly, because the state knows nothing of the badge
            // added here.
            return onStage(new PopoverChallengeStrip(model, state->units()), 14);
        });
    scenes.emplace_back(QStringLiteral("stamps/looks"), RenderSize::fixed(760, 430), std::set<RenderFlag> {},
        [](const RenderContext&) -> QWidget* {
            auto* gallery = new StampShadowHost;
            auto* rows = new QVBoxLayout(gallery);
            auto* looks = new QHBoxLayout;
            // fromString() returns an optional that is read without a test, so the text must stay
            // a valid month in this form.
            const MonthKey november = *MonthKey::fromString(u"2027-11");
            // The fill is a fraction of the goal: 0 is an untouched stamp, 0.62 a partly filled
            // one, and 1.7 covers a goal that has been passed by far.
            for (const StampLook& look : { StampLook::collected(), StampLook::filling(0), StampLook::filling(0.62),
                     StampLook::filling(1.7), StampLook::missed(0.45), StampLook::toCome(), StampLook::notCounted() })
                looks->addWidget(new StampView(StampArt(november, QStringLiteral("2027-11")), look, 90, true));
            rows->addLayout(looks);
            auto* sizes = new QHBoxLayout;
            // The challenge identifier is handed over apart from the month and may differ from the
            // month's text, as "2027-04-alt" does here.
            sizes->addWidget(new StampView(StampArt(*MonthKey::fromString(u"2027-04"), QStringLiteral("2027-04-alt")),
                StampLook::collected(), 200, true));
            sizes->addWidget(new StampView(StampArt(*MonthKey::fromString(u"2027-09"), QStringLiteral("2027-09")),
                StampLook::collected(), 56, false));
            // Takes up the rest of the row, so the two sizes stay together at the left and are not
            // spread over the width.
            sizes->addStretch(1);
            rows->addLayout(sizes);
            return onStage(gallery, 16);
        });
    const std::tuple<const char*, Sample, bool> stampRows[] = { { "row-progress", Sample::progress, false },
        { "row-done", Sample::done, false }, { "row-open", Sample::done, true }, { "row-preview", Sample::partial, false } };
    for (const auto& [name, sample, open] : stampRows) {
        scenes.emplace_back(QStringLiteral("stamps/") + QLatin1String(name),
            RenderSize::fixed(900, open ? 560 : 140), std::set<RenderFlag> {},
            [fixtures, sample, open](const RenderContext& context) -> QWidget* {
                const UIFixtures moved = at(fixtures, sample);
                auto state = ChallengeFixtures::make(sample, moved, context.localizer, true, A::authorized, true);
                return onStage(madeInPlace([state, open](QWidget* parent) {
                    // The constant binding fixes the row open or closed, and the empty callback
                    // ignores a chosen stamp, so the scene stays as it was set up.
                    return new StampRow(
                        state->page()->stamps, Binding<bool>::constant(open), [](int64_t) { }, parent);
                }),
                    16);
            });
    }
    scenes.emplace_back(QStringLiteral("challenges/month-done-sheet-alone"), RenderSize::fixed(420, 470),
        std::set<RenderFlag> {}, [fixtures](const RenderContext& context) -> QWidget* {
            const UIFixtures moved = at(fixtures, Sample::done);
            auto state = ChallengeFixtures::make(Sample::done, moved, context.localizer, true, A::authorized, true);
            return onStage(madeInPlace([state](QWidget* parent) {
                // Reads the page without the test monthDoneSheet() makes; the done sample must
                // therefore have one.
                return new MonthDoneSheet(*state->page(), state, [] { }, parent);
            }),
                0);
        });
    // The grid at its own height for the width: a fixed height squeezed
    // its rows into one another.
    scenes.emplace_back(QStringLiteral("challenges/year-grid"), RenderSize::width(900, 200, 600), std::set<RenderFlag> {},
        [fixtures](const RenderContext& context) -> QWidget* {
            const UIFixtures moved = at(fixtures, Sample::done);
            auto state = ChallengeFixtures::make(Sample::done, moved, context.localizer, true, A::authorized, true);
            return onStage(new YearGrid(state->page()->year, state->page()->month, state->units(), std::nullopt,
                               nullptr, true),
                16);
        });
    scenes.emplace_back(QStringLiteral("challenges/goal-sheet"), RenderSize::fixed(360, 240), std::set<RenderFlag> {},
        [](const RenderContext&) -> QWidget* {
            return onStage(madeInPlace([](QWidget* parent) {
                // The sheet needs no challenge state, just its amounts and units. Both callbacks
                // are empty, so saving or closing has no effect in the scene.
                return new PersonalGoalSheet(ChallengeMetric::pointer, 42000, 5000, Units::metric,
                    [](std::optional<double>) { }, [] { }, parent);
            }),
                0);
        });
    scenes.emplace_back(QStringLiteral("challenges/share-note"), RenderSize::width(420, 60, 300),
        std::set<RenderFlag> {}, [](const RenderContext&) -> QWidget* {
            return onStage(new ChallengeShareNoteView, 20);
        });
    return scenes;
}

// `state` must not be null, since texts() and stampOf() use it without a test. Its page, on the
// other hand, may be missing.
ChallengeNotificationMock::ChallengeNotificationMock(
    std::shared_ptr<ChallengesScreenState> state, bool showsStamp, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(std::move(state))
    , showsStamp_(showsStamp)
{
    setObjectName(QStringLiteral("challengeNotificationMock"));
}

// Follows the reached case of ChallengeNotifier::content() with the same strings, so a change to
// the wording there has to be repeated here. Without a page or a hero there is no text, and the
// banner then draws nothing.
std::optional<std::pair<QString, QString>> ChallengeNotificationMock::texts() const
{
    if (!state_->page() || !state_->page()->hero())
        return std::nullopt;
    const ChallengesPageModel& page = *state_->page();
    const ChallengesPageModel::Hero& hero = *page.hero();
    const ViewEnvironment& env = environment();
    // Made anew on each call from the current environment, so the texts follow a change of
    // language or locale.
    const ChallengeFormat format(state_->units(), env.locale, env.calendar, env.localizer);
    const ChallengeDefinition& definition = hero.challenge.definition;
    const std::optional<UIString> nameEntry = ChallengeFormat::name(definition.nameID, definition.metric);
    const QString name = nameEntry ? env.localizer(*nameEntry) : QString();
    const QString phrase = format.phrase(hero.challenge, hero.target, hero.partTargets);
    const QString month = format.monthOf(hero.month);
    namespace S = ChallengeStrings;
    const QString title = env.localizer(S::notifyReachedTitle, { month });
    // Days to spare that are unknown or zero lead to the last-day sentence, so the longer text
    // does not appear with a count of 0.
    if (page.facts && page.facts->spareDays && *page.facts->spareDays > 0)
        return std::make_pair(title,
            env.localizer(S::notifyReachedBody,
                { name, phrase, env.localizer(S::notifyReachedSpare, {}, *page.facts->spareDays), month }));
    return std::make_pair(title, env.localizer(S::notifyReachedBodyLastDay, { name, phrase, month }));
}

namespace {

// The lines of `text` set in `font` over `width`, wrapped at word breaks
// (a word longer than the width breaks where it must).
QStringList wrappedLines(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    // createLine() gives an invalid line once the text is used up, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's start and length are read, because it decides
        // how much text the line takes. At least 1 is used, so a very narrow banner cannot pass
        // zero or a negative width.
        line.setLineWidth(std::max(1.0, width));
        // A line includes the space it was broken at; trimming removes it.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

int ChallengeNotificationMock::heightForWidth(int width) const
{
    // The height of 128 given here only affects where the card is centred. The card's own height
    // follows from the width, through the wrapping of the texts.
    const Layout l = bannerIn(QRectF(0, 0, width, 128));
    // The 40 are the margins above and below. A card 114 high asks for 154; one of 56 would need
    // 96 and gets the minimum of 128, as does a banner without texts.
    return std::max(128, int(std::ceil(l.card.height())) + 40);
}

ChallengeNotificationMock::Layout ChallengeNotificationMock::bannerIn(const QRectF& area) const
{
    Layout l;
    const std::optional<std::pair<QString, QString>> content = texts();
    // The layout returned here has an empty card, which paintEvent() takes as the sign to draw
    // nothing.
    if (!content)
        return l;
    const ViewEnvironment& env = environment();
    l.titleFont = StridelogTypography::system(13, QFont::DemiBold);
    l.bodyFont = StridelogTypography::system(12);
    l.actionFont = StridelogTypography::system(11.5, QFont::Medium);
    l.action = env.localizer(ChallengeStrings::notifyShareAction);
    // The banner: 360 wide, 12 inside; the mark, the texts and the stamp or
    // the share action side by side, 10 apart, all from the top.
    const QRectF room = area.adjusted(20, 20, -20, -20);
    // In an area 400 wide, the room is 360 and the card fills it. A wider area leaves the card at
    // 360, and a narrower one shrinks it.
    const double cardWidth = std::min(360.0, room.width());
    const double innerWidth = cardWidth - 24;
    const QFontMetricsF actionMetrics(l.actionFont);
    // The button is its label plus 8 on each side and 4 above and below, so a longer translation
    // widens it and narrows the texts.
    const QSizeF trailing = showsStamp_ ? QSizeF(30, 37.5)
                                        : QSizeF(actionMetrics.horizontalAdvance(l.action) + 16, actionMetrics.height() + 8);
    // With the stamp in a 360 card: 336 inside, less 32 for the mark, two gaps of 10 and the
    // stamp's 30, leaves 254 for the texts.
    const double textWidth = innerWidth - 32 - 10 - 10 - trailing.width();
    l.titleLines = wrappedLines(content->first, l.titleFont, textWidth);
    l.bodyLines = wrappedLines(content->second, l.bodyFont, textWidth);
    // The 2 is the gap between title and body, and paintEvent() adds the same 2 while drawing.
    // Change both together, or the measured height no longer fits the drawn lines.
    const double textHeight = double(l.titleLines.size()) * QFontMetricsF(l.titleFont).lineSpacing() + 2
        + double(l.bodyLines.size()) * QFontMetricsF(l.bodyFont).lineSpacing();
    // The tallest of the three columns decides. Texts 50 high give a card of 74 with its padding
    // of 12 above and below; texts lower than the stamp leave its 37.5 in charge.
    const double contentHeight = std::max({ 32.0, textHeight, trailing.height() });
    // Centred in the margin; a taller banner (a longer language) grows
    // into it evenly.
    l.card = QRectF(room.center().x() - cardWidth / 2, room.center().y() - (contentHeight + 24) / 2, cardWidth,
        contentHeight + 24);
    const QRectF inner = l.card.adjusted(12, 12, -12, -12);
    l.mark = QRectF(inner.topLeft(), QSizeF(32, 32));
    // 42 is the mark's width of 32 and the gap of 10.
    l.text = QRectF(inner.left() + 42, inner.top(), textWidth, textHeight);
    l.trailing = QRectF(QPointF(inner.right() - trailing.width(), inner.top()), trailing);
    return l;
}

void ChallengeNotificationMock::paintEvent(QPaintEvent*)
{
    const Layout l = banner();
    if (l.card.isEmpty())
        return;
    const ViewEnvironment& env = environment();
    const StridelogTheme theme = env.theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted from back to front: the card with its shadow, its edge line, then the mark, the
    // trailing part and the texts. Filling the card later would cover them.
    const QPainterPath shape = orv::ORVDrawing::continuousRoundedRect(l.card, 16);
    orv::ORVDrawing::fillWithShadows(
        painter, shape, theme.palette().stageCard, { { QColor(0, 0, 0, 31), 10, QPointF(0, 4) } });
    orv::ORVDrawing::strokeInside(painter, l.card, 16, theme.palette().cardLine, 0.5);
    TenthsDrumMark::paint(painter, l.mark);
    const QColor ink = env.colorScheme == ColorScheme::dark ? Qt::white : Qt::black;
    if (showsStamp_) {
        // The 30 is the width bannerIn() reserves for the stamp, so the two have to change
        // together.
        if (const std::optional<std::pair<MonthKey, QString>> stamp = stampOf())
            StampPainter::paint(painter, l.trailing.topLeft(), StampArt(stamp->first, stamp->second),
                StampLook::collected(), 30, false, env);
    } else {
        painter.fillPath(orv::ORVDrawing::capsule(l.trailing), theme.palette().track);
        painter.setFont(l.actionFont);
        painter.setPen(ink);
        painter.drawText(l.trailing, Qt::AlignCenter, l.action);
    }
    painter.setPen(ink);
    double y = l.text.top();
    // `y` runs on from the title into the body, so the body starts below however many lines the
    // title was wrapped into.
    for (const auto& [font, lines] : { std::pair { l.titleFont, l.titleLines }, std::pair { l.bodyFont, l.bodyLines } }) {
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        for (const QString& line : lines) {
            // drawText() with a point places the baseline there and not the top of the line, hence
            // the added ascent.
            painter.drawText(QPointF(l.text.left(), y + metrics.ascent()), line);
            y += metrics.lineSpacing();
        }
        // The gap after the title, counted in the text height by bannerIn(). After the body it has
        // no effect, as `y` is not used again.
        y += 2;
    }
}

std::optional<std::pair<MonthKey, QString>> ChallengeNotificationMock::stampOf() const
{
    // The same condition as in texts(), so a banner that has texts also finds its stamp.
    if (!state_->page() || !state_->page()->hero())
        return std::nullopt;
    const ChallengesPageModel::Hero& hero = *state_->page()->hero();
    return std::make_pair(hero.month, hero.challenge.id);
}

} // namespace stridelog
