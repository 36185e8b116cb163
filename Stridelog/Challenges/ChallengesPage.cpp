#include "Stridelog/Challenges/ChallengesPage.h"

#include "Stridelog/Badges/BadgeSheet.h"
#include "Stridelog/Badges/BadgeText.h"
#include "Stridelog/Badges/BadgeViewKit.h"
#include "Stridelog/Badges/BadgeToast.h"
#include "Stridelog/Badges/BadgesTab.h"

#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "Stridelog/Challenges/ChallengeCopyTables.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/MonthCard.h"
#include "Stridelog/Challenges/MonthDoneSheet.h"
#include "Stridelog/Challenges/PopoverChallengeStrip.h"
#include "Stridelog/Stamps/StampRow.h"
#include "StridelogFeatures/Badges/BadgeEngine.h"
#include "StridelogUI/Controls/FocusKeeper.h"
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Controls/StageTabBar.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Providers/InterfaceProviders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace stridelog {

namespace {

bool leaderboardIn(const ViewEnvironment& env)
{
    return env.leaderboardUI && env.leaderboardUI->isAvailable();
}

double grain(double share)
{
    return BadgeViewKit::drawnShare(share);
}

BadgeState grained(const BadgeState& state)
{
    switch (state.kind()) {
    case BadgeState::Case::thisMonth:
        return BadgeState::thisMonth(state.payloadLevel(), grain(state.payloadFraction()));
    case BadgeState::Case::missed:
        return BadgeState::missed(grain(state.payloadFraction()));
    default:
        return state;
    }
}

void grainYear(ChallengeHistory::Year& year)
{
    for (ChallengeHistory::Month& cell : year.cells)
        cell.state = grained(cell.state);
}

void grainStamp(StampSheetModel::Stamp& stamp)
{
    stamp.state = grained(stamp.state);
    if (stamp.target > 0 && std::isfinite(stamp.value))
        stamp.value = grain(stamp.value / stamp.target) * stamp.target;
}

void grainStamps(StampSheetModel& stamps)
{
    for (StampSheetModel::Stamp& stamp : stamps.stamps)
        grainStamp(stamp);
    for (StampSheetModel::Stamp& stamp : stamps.collectedBefore)
        grainStamp(stamp);
    if (stamps.current)
        grainStamp(*stamps.current);
}

// A badge as its cell, bar and next-up column show it: the value by its
// written line (kept in `texts`), the share to a thousandth.
void grainBadge(BadgeProgress& badge, const BadgeText& text, std::vector<QString>* texts)
{
    if (texts) {
        texts->push_back(text.progressLine(badge));
        texts->push_back(text.progressAccessibility(badge));
    }
    badge.value = 0;
    badge.fraction = grain(badge.fraction);
}

} // namespace

ChallengesPage::ChallengesPage(std::shared_ptr<ChallengesScreenState> state, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(std::move(state))
    , layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("challengesPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The minimum is minimumSizeHint's, not the layout's widest.
    layout_->setSizeConstraint(QLayout::SetNoConstraint);
    connect(state_.get(), &ChallengesScreenState::tabChanged, this, [this] {
        tabChanged();
        rebuild();
    });
    for (auto signal : { &ChallengesScreenState::unitsChanged, &ChallengesScreenState::localizerChanged,
             &ChallengesScreenState::stampSheetYearChanged })
        connect(state_.get(), signal, this, &ChallengesPage::rebuild);
    // Each model matters to one segment; a publish sets all three.
    connect(state_.get(), &ChallengesScreenState::pageChanged, this, [this] { follow(Content::Segment::month); });
    connect(state_.get(), &ChallengesScreenState::popoverChanged, this, [this] { follow(Content::Segment::month); });
    connect(state_.get(), &ChallengesScreenState::badgesChanged, this, [this] { follow(Content::Segment::badges); });
    // An unfolded year sheet sits under the month card, often below the
    // window's edge: it is scrolled into view once the rebuilt page is laid
    // out.
    connect(state_.get(), &ChallengesScreenState::stampSheetYearChanged, this, [this] {
        if (state_->stampSheetYear())
            QTimer::singleShot(0, this, &ChallengesPage::revealStampSheet);
    });
    rebuild();
    // The badge toast over the page's top centre, and the sheet of the badge
    // the state names.
    new BadgeToastOverlay(this, state_.get());
    new BadgeSheetPresenter(state_.get(), this);
    // The month-done sheet while the state says the month was just done.
    new MonthDoneSheetPresenter(state_, this);
}

bool ChallengesPage::leaderboardAvailable() const
{
    return leaderboardIn(environment());
}

void ChallengesPage::showEvent(QShowEvent* event)
{
    EnvironmentWidget::showEvent(event);
    if (appeared_)
        return;
    appeared_ = true;
    state_->actions().pageAppeared();
    // The tab as it comes on screen first; a leaderboard tab without a
    // leaderboard then gives way to the badges, whose change reports them.
    tabChanged();
    if (!leaderboardAvailable() && state_->tab() == ChallengesTab::leaderboard)
        state_->setTab(ChallengesTab::badges);
}

QSize ChallengesPage::minimumSizeHint() const
{
    return QSize(0, EnvironmentWidget::minimumSizeHint().height());
}

void ChallengesPage::revealStampSheet()
{
    QScrollArea* scroll = nullptr;
    for (QWidget* up = parentWidget(); up && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea*>(up);
    if (!scroll || !isVisible())
        return;
    // The page may be made again before it settles, and the scroll view may
    // learn its new height only later: the shown sheet is looked up each
    // time, now and again when the scroll range grows.
    QPointer<ChallengesPage> page = this;
    QPointer<QScrollArea> area = scroll;
    const auto reveal = [page, area] {
        if (!page || !area)
            return;
        for (StampSheet* sheet : page->findChildren<StampSheet*>()) {
            if (sheet->isVisible()) {
                area->ensureWidgetVisible(sheet, 0, 24);
                return;
            }
        }
    };
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    reveal();
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, reveal, Qt::SingleShotConnection);
}

void ChallengesPage::tabChanged()
{
    if (state_->tab() == ChallengesTab::badges && state_->badges())
        state_->actions().badgesTabAppeared();
}

ChallengesPage::Shown ChallengesPage::Shown::of(const ViewEnvironment& env)
{
    return Shown { env.colorScheme, env.displayPreferences, env.localizer, env.renderMode, env.showsFocusRing,
        env.router.get(), env.locale, env.calendar, env.accentColor, env.kitTheme, env.challengesUI.get(),
        env.keyboardUI.get(), env.leaderboardUI.get(), leaderboardIn(env) };
}

bool ChallengesPage::Shown::operator==(const Shown& other) const
{
    return colorScheme == other.colorScheme && displayPreferences == other.displayPreferences
        && localizer.sharesTextsWith(other.localizer) && renderMode == other.renderMode
        && showsFocusRing == other.showsFocusRing && router == other.router && locale == other.locale
        && calendar == other.calendar && accentColor == other.accentColor && kitTheme == other.kitTheme
        && challengesUI == other.challengesUI && keyboardUI == other.keyboardUI
        && leaderboardUI == other.leaderboardUI && leaderboardAvailable == other.leaderboardAvailable;
}

void ChallengesPage::watchLeaderboard()
{
    LeaderboardUIProvider* provider = environment().leaderboardUI.get();
    if (provider == watched_)
        return;
    watched_ = provider;
    if (!provider)
        return;
    QPointer<ChallengesPage> self(this);
    provider->watchAvailability(this, [self, provider] {
        if (self && self->watched_ == provider)
            self->leaderboardAvailabilityChanged();
    });
}

void ChallengesPage::leaderboardAvailabilityChanged()
{
    // The board went (the player left it): the leaderboard tab gives way to
    // the badges. Before the page first comes on screen, that first showing
    // looks (a scene or a launch may set the board up in steps).
    if (appeared_ && !leaderboardAvailable() && state_->tab() == ChallengesTab::leaderboard)
        state_->setTab(ChallengesTab::badges);
    if (!builtFor_ || !(*builtFor_ == Shown::of(environment())))
        rebuild();
}

void ChallengesPage::environmentChanged()
{
    watchLeaderboard();
    if (appeared_ && !leaderboardAvailable() && state_->tab() == ChallengesTab::leaderboard)
        state_->setTab(ChallengesTab::badges);
    if (!builtFor_ || !(*builtFor_ == Shown::of(environment())))
        rebuild();
    EnvironmentWidget::environmentChanged();
}

ChallengesPage::Content::Segment ChallengesPage::segmentOf() const
{
    const ChallengesScreenState& state = *state_;
    if (state.tab() == ChallengesTab::leaderboard && leaderboardIn(environment()))
        return Content::Segment::board;
    if (state.tab() == ChallengesTab::badges && state.badges())
        return Content::Segment::badges;
    if (state.page())
        return Content::Segment::month;
    return Content::Segment::none;
}

// The wiring hands the state new models at every live publish while a
// window is up, several a second while the pointer moves; most of them move
// a figure by less than it is written or a bar by less than a pixel. Made
// again for each, the segment would cost the processor all day and lose the
// scroll position, the focus, the hover and the screen reader's place. The
// content compares the models as the segment shows them: every written
// figure as its text, every share of a bar, medal or stamp as drawn
// (BadgeViewKit::drawnShare).
std::shared_ptr<const ChallengesPage::Content> ChallengesPage::contentOf() const
{
    auto content = std::make_shared<Content>();
    const ViewEnvironment& env = environment();
    const ChallengesScreenState& state = *state_;
    content->units = state.units();
    content->segment = segmentOf();
    if (content->segment == Content::Segment::badges) {
        BadgesPageModel badges = *state.badges();
        const BadgeText text { state.units(), env.locale, env.calendar, env.localizer };
        // The cells come from the sections; the collection by category
        // holds the same badges and no view writes it out.
        for (BadgeProgress& badge : badges.nextUp)
            grainBadge(badge, text, &content->texts);
        for (BadgesPageModel::Section& section : badges.sections)
            for (BadgeProgress& badge : section.badges)
                grainBadge(badge, text, &content->texts);
        for (auto& [category, list] : badges.collection)
            for (BadgeProgress& badge : list)
                grainBadge(badge, text, nullptr);
        grainYear(badges.year);
        content->badges = std::move(badges);
    } else if (content->segment == Content::Segment::month) {
        content->road = state.popover().has_value();
        content->stampSheetYear = state.stampSheetYear();
        ChallengesPageModel page = *state.page();
        const ChallengeFormat format(state.units(), env.locale, env.calendar, env.localizer);
        std::vector<QString>& texts = content->texts;
        if (const ChallengesPageModel::Hero* shown = page.hero()) {
            const ChallengeMetric metric = shown->challenge.definition.metric;
            const ChallengeFormat::Figure figure = format.count(shown->value, metric, shown->target);
            texts.insert(texts.end(), { figure.number, figure.unit, MonthCardRules::heroA11y(*shown, format),
                MonthCardRules::captionTitle(*shown, format), MonthCardRules::captionDetail(page, *shown, format) });
            if (page.facts) {
                for (const MonthCardRules::FactItem& item :
                    MonthCardRules::factItems(*page.facts, metric, shown->target, format))
                    texts.insert(texts.end(),
                        { item.label, item.value, item.unit, item.accent ? QStringLiteral("1") : QString() });
                texts.push_back(format.joined(format.count(page.facts->evenSplit, metric, shown->target)));
            }
        }
        if (auto* hero = std::get_if<ChallengesPageModel::Hero>(&page.content))
            hero->value = 0;
        if (page.facts) {
            page.facts->toGo = 0;
            page.facts->evenSplit = 0;
            page.facts->aheadBy = 0;
            page.facts->stretchTarget = 0;
        }
        // The goal row shows the goal and whether it is reached.
        if (page.personalGoal && page.personalGoal->goal) {
            page.personalGoal->goal->value = 0;
            page.personalGoal->goal->fraction = 0;
        }
        grainYear(page.year);
        grainStamps(page.stamps);
        content->page = std::move(page);
    }
    return content;
}

void ChallengesPage::follow(Content::Segment changed)
{
    // A model of a segment not shown, which does not bring another segment
    // on either, changes nothing here.
    if (builtContent_ && builtContent_->segment != changed && segmentOf() == builtContent_->segment)
        return;
    std::shared_ptr<const Content> content = contentOf();
    if (!builtContent_ || !(*content == *builtContent_)) {
        rebuild();
        return;
    }
    // The road draws the popover's day segments as they are, moving to each
    // new value. (It has no meta-object of its own: findChildren<MonthRoad*>
    // would match every widget.)
    if (content->segment == Content::Segment::month && state_->popover())
        for (QWidget* child : findChildren<QWidget*>())
            if (auto* road = dynamic_cast<MonthRoad*>(child); road && !(road->model() == *state_->popover()))
                road->setModel(*state_->popover());
}

void ChallengesPage::rebuild()
{
    const ViewEnvironment& env = environment();
    builtFor_ = Shown::of(env);
    builtContent_ = contentOf();
    const ChallengesScreenState& state = *state_;
    const bool board = state.tab() == ChallengesTab::leaderboard && leaderboardIn(env);
    // Made again under an open join or account sheet (a click counted, the
    // month moved), the segment would take the sheet it opened with it.
    if (board && segment_ && segmentProvider_ == env.leaderboardUI.get())
        return;
    // The badges tab takes a new model in place: the cells of its
    // collection belong to their badges, and a medal earned live keeps its
    // run of the earn animation when another badge's progress moves.
    if (!board && state.tab() == ChallengesTab::badges && state.badges() && layout_->count() > 0)
        if (auto* shown = dynamic_cast<BadgesTab*>(layout_->itemAt(0)->widget())) {
            shown->setModel(*state.badges());
            // Parts the new model brought (the badges closest to being
            // earned, above the collection) in reading order, not last.
            TabOrder::followLayouts(this);
            return;
        }
    // The focus inside the old segment goes to its counterpart in the new
    // one (the control of the same name and kind): a figure the card shows
    // changed, the user's place in it did not.
    QString focusedName;
    const QMetaObject* focusedKind = nullptr;
    if (QWidget* focused = QApplication::focusWidget(); focused && !focused->objectName().isEmpty())
        for (int i = 0; i < layout_->count(); ++i)
            if (QWidget* old = layout_->itemAt(i)->widget(); old && old->isAncestorOf(focused)) {
                focusedName = focused->objectName();
                focusedKind = focused->metaObject();
            }
    // A control with no name of its own is found again by its place and its
    // accessible name.
    QWidget* oldContent = layout_->count() > 0 ? layout_->itemAt(0)->widget() : nullptr;
    const FocusKeeper keeper(oldContent);
    std::vector<QWidget*> leaving;
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget())
            leaving.push_back(widget);
        delete item;
    }
    segment_ = nullptr;
    segmentProvider_ = nullptr;
    QWidget* content = nullptr;
    if (board) {
        content = env.leaderboardUI->segment().release();
        segment_ = content;
        segmentProvider_ = env.leaderboardUI.get();
    } else if (state.tab() == ChallengesTab::badges && state.badges())
        content = new BadgesTab(*state.badges(), state_.get(), this);
    else if (state.page())
        content = new MonthTab(*state.page(), state_, this);
    if (content) {
        layout_->addWidget(content);
        ViewEnvironment::tell(content);
        // Shown at once, not from the event loop as a layout shows a new
        // child: laid out meanwhile without it, the page would shrink and
        // the scroll view around it would lose its place.
        if (isVisible())
            content->show();
    }
    layout_->addStretch(1);
    // Made after the page around it: back where it stands in the Tab order.
    TabOrder::followLayouts(this);
    // The counterpart takes the focus now, while the old control still has
    // it: hidden first, the old one would pass it on to the sidebar, and a
    // second rebuild of the same change (the page's model follows the open
    // sheet) would no longer find it inside the page.
    bool carried = false;
    if (content && focusedKind && content->isVisible()) {
        for (QWidget* counterpart : content->findChildren<QWidget*>(focusedName))
            if (counterpart->metaObject() == focusedKind && counterpart->focusPolicy() != Qt::NoFocus
                && counterpart->isVisible()) {
                counterpart->setFocus(Qt::OtherFocusReason);
                carried = true;
                break;
            }
    }
    if (content && !carried && content->isVisible())
        keeper.restore(content);
    for (QWidget* widget : leaving) {
        // Out of sight at once: it would still paint until deleted.
        widget->hide();
        widget->deleteLater();
    }
}

ChallengesSegmentPicker::ChallengesSegmentPicker(std::shared_ptr<ChallengesScreenState> state, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(std::move(state))
{
    setObjectName(QStringLiteral("challengesSegmentPicker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    connect(state_.get(), &ChallengesScreenState::tabChanged, this, &ChallengesSegmentPicker::rebuild);
    rebuild();
}

void ChallengesSegmentPicker::watchLeaderboard()
{
    LeaderboardUIProvider* provider = environment().leaderboardUI.get();
    if (provider == watched_)
        return;
    watched_ = provider;
    if (!provider)
        return;
    QPointer<ChallengesSegmentPicker> self(this);
    provider->watchAvailability(this, [self, provider] {
        if (self && self->watched_ == provider)
            self->rebuild();
    });
}

void ChallengesSegmentPicker::environmentChanged()
{
    watchLeaderboard();
    rebuild();
    EnvironmentWidget::environmentChanged();
}

void ChallengesSegmentPicker::rebuild()
{
    // The user choosing a section with the arrows stays on the tab bar:
    // the new bar takes the focus before the old one goes.
    std::vector<QWidget*> old;
    while (QLayoutItem* item = layout()->takeAt(0)) {
        if (QWidget* widget = item->widget())
            old.push_back(widget);
        delete item;
    }
    QWidget* oldBar = findChild<QWidget*>(QStringLiteral("challengesTabs"), Qt::FindDirectChildrenOnly);
    const FocusKeeper focus(oldBar);
    if (oldBar)
        oldBar->setObjectName(QString());
    const ViewEnvironment& env = environment();
    const Localizer& t = env.localizer;
    namespace S = ChallengeStrings;
    std::vector<StridelogChoice<ChallengesTab>> tabs {
        { ChallengesTab::badges, t(S::tabBadges), QStringLiteral("checkmark.seal") },
        { ChallengesTab::month, t(S::tabMonth), QStringLiteral("calendar") },
    };
    const bool leaderboard = leaderboardIn(env);
    if (leaderboard)
        tabs.push_back({ ChallengesTab::leaderboard, t(S::tabLeaderboard), QStringLiteral("list.number") });
    std::weak_ptr<ChallengesScreenState> weak = state_;
    auto* bar = new StridelogStageTabBar<ChallengesTab>(t(S::tabsA11y), tabs, state_->tab(),
        [weak](const ChallengesTab& tab) {
            if (auto s = weak.lock())
                s->setTab(tab);
        });
    bar->setObjectName(QStringLiteral("challengesTabs"));
    layout()->addWidget(bar);
    if (leaderboard && state_->tab() == ChallengesTab::leaderboard)
        if (std::unique_ptr<QWidget> controls = env.leaderboardUI->boardControls())
            layout()->addWidget(controls.release());
    // Where the picker stands in the page's Tab order, not at its end.
    TabOrder::followLayouts(this);
    if (focus.holdsFocus()) {
        bar->show();
        focus.restore(bar);
    }
    for (QWidget* widget : old) {
        // Out of sight at once: it would still paint until deleted.
        widget->hide();
        widget->deleteLater();
    }
}

} // namespace stridelog
