/*
 * Builds the named render scenes for the badge cells, pages, sheets, toasts and notices. A scene
 * holds a name, a size and a factory that makes its widget only when it is called, so the
 * factories capture copies of what they need. Apart from the two gallery sheets, they start in
 * prepare(), which moves the fixtures to a sample's moment and makes the screen state. Most then
 * lay that state out with windowOf(), some under an OverSheet that stacks dimming and a card over
 * the window. State and window must be given the same sample, or they would show different
 * moments.
 */
#include "Stridelog/Badges/BadgeRenderScenes.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "Stridelog/Badges/BadgeArtSheet.h"
#include "Stridelog/Badges/BadgeCell.h"
#include "Stridelog/Badges/BadgeSheet.h"
#include "Stridelog/Badges/BadgeToast.h"
#include "Stridelog/Badges/BadgesTab.h"
#include "Stridelog/Challenges/ChallengeRenderScenes.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "StridelogFeatures/Badges/BadgeEngine.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StageScroll.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Render/WindowRenderScenes.h"
#include "StridelogUI/Render/RenderScene.h"

#include <QBoxLayout>
#include <QPainter>

namespace stridelog {

namespace {

// The dimming and the card's chrome, over the window and under the card.
class SheetChrome final : public EnvironmentWidget {
public:
    explicit SheetChrome(QWidget* parent)
        : EnvironmentWidget(parent)
    {
        // The chrome spans the whole window, so without this it would take the mouse events meant
        // for the widgets under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setCard(QRectF card)
    {
        card_ = card;
        // The card is drawn from card_ alone, so a new rectangle needs a repaint even when the
        // widget's own size stays the same.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ViewEnvironment& env = environment();
        const bool dark = env.colorScheme == ColorScheme::dark;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Alpha out of 255: 82 is about 32 % black in the dark scheme, 41 about 16 % in the light
        // one.
        painter.fillRect(rect(), QColor(0, 0, 0, dark ? 82 : 41));
        // Without a sheet the card is empty, and only the dimming is drawn.
        if (card_.isEmpty())
            return;
        const QPainterPath shape = orv::ORVDrawing::continuousRoundedRect(card_, 12);
        orv::ORVDrawing::fillWithShadows(painter, shape, surfaceColor(ThemeSurface::window, env.colorScheme),
            { { QColor(0, 0, 0, 71), 24, QPointF(0, 10) } });
        // Drawn after the fill, with the same radius of 12, so that the hairline lies on the
        // card's surface along its edge.
        orv::ORVDrawing::strokeInside(painter, card_, 12, QColor(0, 0, 0, 31), 0.5);
    }

private:
    QRectF card_;
};

} // namespace

// --- OverSheet

OverSheet::OverSheet(double width, QWidget* window, QWidget* sheet, QWidget* parent)
    : EnvironmentWidget(parent)
    , width_(width)
    , window_(window)
    , sheet_(sheet)
{
    setObjectName(QStringLiteral("overSheet"));
    // Setting the parent hands ownership over: the window and the sheet are deleted with this
    // widget. The sheet may be null, the window may not.
    window_->setParent(this);
    chrome_ = new SheetChrome(this);
    if (sheet_)
        sheet_->setParent(this);
}

// The card is centred horizontally, 64 below the top. With a card width of 520 in a widget 1180
// wide, its left edge is at (1180 − 520) / 2 = 330. Null sheets give an empty rectangle, which the
// chrome takes as no card.
QRectF OverSheet::cardRect() const
{
    if (!sheet_)
        return {};
    const int h = sheet_->hasHeightForWidth() ? sheet_->heightForWidth(int(width_)) : sheet_->sizeHint().height();
    // The larger of the two heights wins, so a sheet whose height for this width is below its size
    // hint still gets the hinted height.
    return QRectF((width() - width_) / 2, 64, width_, std::max(h, sheet_->sizeHint().height()));
}

// Places all layers by hand, as there is no layout. The raises set the stacking: the chrome goes
// above the window, then the sheet above the chrome, so swapping them would dim and cover the
// sheet.
void OverSheet::resizeEvent(QResizeEvent* event)
{
    window_->setGeometry(rect());
    chrome_->setGeometry(rect());
    chrome_->raise();
    // The cast holds because the constructor stores nothing but a SheetChrome in chrome_. It gets
    // the same rectangle as the sheet, so the painted card and the widget on it stay together.
    static_cast<SheetChrome*>(chrome_)->setCard(cardRect());
    if (sheet_) {
        sheet_->setGeometry(cardRect().toRect());
        sheet_->raise();
    }
    EnvironmentWidget::resizeEvent(event);
}

// Paints nothing itself: the window child fills the whole area, and the dimming and card belong to
// the chrome.
void OverSheet::paintEvent(QPaintEvent*)
{
}

namespace {

using Sample = ChallengeFixtures::Sample;
using BadgeSample = ChallengeFixtures::BadgeSample;

// The fixture set at a sample's moment.
UIFixtures at(UIFixtures fixtures, ChallengeFixtures::Sample sample)
{
    const ChallengeFixtures::Spec spec = ChallengeFixtures::definition(sample);
    fixtures.now = FixtureCalendar::date(spec.year, spec.month, spec.day, spec.hour, spec.minute, fixtures.calendar);
    // Has to follow the assignment of now: the live data is made from the moment, and the data
    // that came with the fixtures belongs to the earlier one.
    fixtures.live = UIFixtures::make(fixtures.now, fixtures.calendar, fixtures.locale);
    return fixtures;
}

// The main window on the challenges destination, its page over the state,
// drawn at the same moment as the state: the window's sidebar and page must
// not show another day than the sheet or toast laid over them. Beside the
// challenges provider the window has the leaderboard's, without a player, as
// the application gives it: the page's segments are the application's.
QWidget* windowOf(const std::shared_ptr<ChallengesScreenState>& state, const UIFixtures& fixtures, Sample sample)
{
    auto leaderboard = std::make_shared<LeaderboardSurfaces>(nullptr);
    // The callback holds a shared reference to the leaderboard, which therefore lives at least as
    // long as the callback does. The fixtures are moved to the sample here, so callers pass them
    // unmoved.
    return new EnvironmentFrame(ChallengeRenderScenes::windowState(at(fixtures, sample), state),
        [leaderboard](ViewEnvironment& env) { env.leaderboardUI = leaderboard; });
}

} // namespace

// Makes the state a scene shows. The fixtures come by value, so moving them to the sample leaves
// the caller's set as it was, and a caller that needs the moved set as well calls at() itself.
std::shared_ptr<ChallengesScreenState> BadgeRenderScenes::prepare(Sample sample, BadgeSample badges, UIFixtures fixtures,
    const Localizer& localizer, std::optional<ChallengesTab> tab)
{
    fixtures = at(std::move(fixtures), sample);
    std::shared_ptr<ChallengesScreenState> state = ChallengeFixtures::make(sample, fixtures, localizer, true,
        ChallengeNotificationAuthorization::authorized, true, std::nullopt, badges);
    // Without a tab the state keeps the one it was made with; the popover and notification scenes
    // rely on this, having no tab to choose.
    if (tab)
        state->setTab(*tab);
    return state;
}

// Picks the badge a sheet scene opens, by a property rather than a fixed id, so the scenes follow
// the fixtures. When nothing matches the result is empty, and the scene shows the dimmed window
// without a card.
std::optional<QString> BadgeRenderScenes::badgeID(SheetPick pick, const std::vector<BadgeProgress>& progress)
{
    switch (pick) {
    case SheetPick::newestDistance: {
        const BadgeProgress* best = nullptr;
        for (const BadgeProgress& p : progress)
            if (p.isEarned() && p.definition.category == BadgeCategory::distance
                && (!best || best->earned->earnedDay < p.earned->earnedDay))
                best = &p;
        return best ? std::optional<QString>(best->id) : std::nullopt;
    }
    case SheetPick::closest: {
        // Asks for three candidates but uses just the first, which the engine's order decides.
        const std::vector<BadgeProgress> next = BadgeEngine::nextUp(progress, 3);
        return next.empty() ? std::nullopt : std::optional<QString>(next.front().id);
    }
    case SheetPick::retroactive:
        for (const BadgeProgress& p : progress)
            if (p.earned && p.earned->retroactive)
                return p.id;
        return std::nullopt;
    case SheetPick::secret:
        for (const BadgeProgress& p : progress)
            if (p.definition.secret && p.isEarned())
                return p.id;
        return std::nullopt;
    }
    // Reached only by a value outside the cases above; it gives every path a return value.
    return std::nullopt;
}

// Goes by position in the list, not by earned day: it keeps the last `count` earned badges in
// their given order. With five earned and a count of 3, the first two are dropped.
std::vector<BadgeProgress> BadgeRenderScenes::lastEarned(const std::vector<BadgeProgress>& progress, size_t count)
{
    std::vector<BadgeProgress> earned;
    for (const BadgeProgress& p : progress)
        if (p.isEarned())
            earned.push_back(p);
    // The size check also guards the iterator arithmetic: with fewer badges than `count`, end() −
    // count would point before the beginning.
    if (earned.size() > count)
        earned.erase(earned.begin(), earned.end() - std::ptrdiff_t(count));
    return earned;
}

std::vector<RenderScene> BadgeRenderScenes::galleryScenes()
{
    std::vector<RenderScene> scenes;
    scenes.emplace_back(QStringLiteral("challenges/badge-cells"), RenderSize::width(640, 200, 600), std::set<RenderFlag> {},
        [](const RenderContext&) -> QWidget* { return new BadgeCellSheet(); });
    scenes.emplace_back(QStringLiteral("challenges/badge-art"), RenderSize::width(1400, 800, 6000), std::set<RenderFlag> {},
        [](const RenderContext&) -> QWidget* { return new BadgeArtSheet(); });
    return scenes;
}

std::vector<RenderScene> BadgeRenderScenes::pageScenes(const UIFixtures& fixtures)
{
    // One page scene per row. The rows differ in badge sample and size, while the moment and the
    // tab are the same for all.
    struct Entry {
        const char* name;
        BadgeSample badges;
        RenderSize size;
        bool screenshot;
    };
    const RenderSize window = RenderCatalog::Sizes::window;
    // Much taller than it is wide, for the scenes that show the page at greater length than the
    // window size does.
    const RenderSize full = RenderSize::fixed(1180, 2520);
    const Entry entries[] = {
        { "badges", BadgeSample::typical, window, true },
        { "badges-full", BadgeSample::typical, full, false },
        { "badges-empty", BadgeSample::empty, full, false },
        { "badges-keys-on", BadgeSample::keysOn, full, false },
        { "badges-secret", BadgeSample::secret, full, false },
        { "badges-batch", BadgeSample::batch, window, false },
    };
    std::vector<RenderScene> scenes;
    for (const Entry& entry : entries) {
        // Copied out of the row because the factory runs after this function has returned, when
        // the array of rows is gone.
        const BadgeSample badges = entry.badges;
        scenes.emplace_back(QStringLiteral("challenges/") + QLatin1String(entry.name), entry.size,
            entry.screenshot ? std::set<RenderFlag> { RenderFlag::screenshot } : std::set<RenderFlag> {},
            [badges, fixtures](const RenderContext& context) -> QWidget* {
                const auto state = prepare(Sample::progress, badges, fixtures, context.localizer, ChallengesTab::badges);
                return windowOf(state, fixtures, Sample::progress);
            });
    }
    return scenes;
}

// Each row pairs a badge sample with a pick that suits it, for example the batch sample with a
// retroactive badge. If a sample changes so that its pick finds nothing, the scene still renders,
// only without its sheet.
std::vector<RenderScene> BadgeRenderScenes::sheetScenes(const UIFixtures& fixtures)
{
    struct Entry {
        const char* name;
        BadgeSample badges;
        SheetPick pick;
    };
    static constexpr Entry entries[] = {
        { "badge-sheet-earned", BadgeSample::typical, SheetPick::newestDistance },
        { "badge-sheet-locked", BadgeSample::typical, SheetPick::closest },
        { "badge-sheet-retro", BadgeSample::batch, SheetPick::retroactive },
        { "badge-sheet-secret-earned", BadgeSample::secret, SheetPick::secret },
    };
    std::vector<RenderScene> scenes;
    for (const Entry& entry : entries) {
        scenes.emplace_back(QStringLiteral("challenges/") + QLatin1String(entry.name), RenderCatalog::Sizes::window,
            std::set<RenderFlag> {}, [entry, fixtures](const RenderContext& context) -> QWidget* {
                const auto state = prepare(Sample::progress, entry.badges, fixtures, context.localizer, ChallengesTab::badges);
                QWidget* sheet = nullptr;
                // Both steps can come back empty, the pick and the model for it; the sheet then
                // stays null, which OverSheet accepts.
                if (const auto id = badgeID(entry.pick, state->badgeProgress()))
                    if (const auto model = BadgeSheetModel::make(*id, state->badgeProgress()))
                        sheet = new BadgeSheet(*model, state.get());
                return new OverSheet(520, windowOf(state, fixtures, Sample::progress), sheet);
            });
    }
    return scenes;
}

std::vector<RenderScene> BadgeRenderScenes::overlayScenes(const UIFixtures& fixtures)
{
    std::vector<RenderScene> scenes;
    scenes.emplace_back(QStringLiteral("challenges/toast"), RenderCatalog::Sizes::window, std::set<RenderFlag> {},
        [fixtures](const RenderContext& context) -> QWidget* {
            const auto state = prepare(Sample::progress, BadgeSample::secret, fixtures, context.localizer, ChallengesTab::badges);
            for (const BadgeProgress& p : state->badgeProgress()) {
                if (p.definition.secret && p.isEarned()) {
                    // The toast carries just this one badge along with the earned and total
                    // counts. Without a badge summary no toast is set, and the scene is the plain
                    // window.
                    if (state->badges())
                        state->setToast(BadgeToastModel { { p }, state->badges()->earned, state->badges()->total });
                    // Stops at the first earned secret badge, so a later one cannot replace the
                    // toast.
                    break;
                }
            }
            return windowOf(state, fixtures, Sample::progress);
        });
    scenes.emplace_back(QStringLiteral("challenges/toast-stack"), RenderSize::width(520, 120, 240), std::set<RenderFlag> {},
        [fixtures](const RenderContext& context) -> QWidget* {
            const auto state = prepare(Sample::progress, BadgeSample::typical, fixtures, context.localizer, ChallengesTab::badges);
            const std::vector<BadgeProgress> earned = lastEarned(state->badgeProgress(), 3);
            // The counts fall back to 0 when the state has no badge summary, so the toast is built
            // either way.
            const BadgeToastModel model { earned, state->badges() ? state->badges()->earned : 0,
                state->badges() ? state->badges()->total : 0 };
            auto* background = new StageBackground();
            auto* layout = new QVBoxLayout(background);
            // The layout's margin and the toast's own shadowMargin, cut to a whole number, add up
            // to 40 on each side.
            layout->setContentsMargins(40 - int(BadgeToast::shadowMargin), 40 - int(BadgeToast::shadowMargin),
                40 - int(BadgeToast::shadowMargin), 40 - int(BadgeToast::shadowMargin));
            auto* toast = new BadgeToast(model, state.get());
            layout->addWidget(toast, 0, Qt::AlignHCenter | Qt::AlignVCenter);
            // The slot does nothing; its capture is the point. The toast has only a plain pointer
            // to the state, and the connection keeps the state alive until the background is
            // destroyed.
            QObject::connect(background, &QObject::destroyed, [state] { });
            return background;
        });
    scenes.emplace_back(QStringLiteral("challenges/popover-newbadge"), RenderSize::width(340, 120, 900),
        std::set<RenderFlag> {}, [fixtures](const RenderContext& context) -> QWidget* {
            const auto state = prepare(Sample::progress, BadgeSample::newOne, fixtures, context.localizer, std::nullopt);
            // prepare() moved its own copy only, so the popover and its live snapshot need the
            // fixtures moved again, to the same sample as the state.
            const UIFixtures moved = at(fixtures, Sample::progress);
            return ChallengeRenderScenes::popover(
                context, moved, state, PopoverFixtures::liveSnapshot(moved), PausePlan::notPaused());
        });
    scenes.emplace_back(QStringLiteral("challenges/month-done-sheet"), RenderCatalog::Sizes::window, std::set<RenderFlag> {},
        [fixtures](const RenderContext& context) -> QWidget* {
            // Uses the done sample for both state and window, and the month tab, so that the page
            // under the sheet belongs to the same moment as the sheet.
            const auto state = prepare(Sample::done, BadgeSample::typical, fixtures, context.localizer, ChallengesTab::month);
            return new OverSheet(
                420, windowOf(state, fixtures, Sample::done), ChallengeRenderScenes::monthDoneSheet(state));
        });
    scenes.emplace_back(QStringLiteral("challenges/notification-badge"), RenderSize::fixed(400, 128),
        std::set<RenderFlag> {}, [fixtures](const RenderContext& context) -> QWidget* {
            const auto state = prepare(Sample::done, BadgeSample::typical, fixtures, context.localizer, std::nullopt);
            return ChallengeRenderScenes::notification(state, true);
        });
    return scenes;
}

} // namespace stridelog
