#include "Stridelog/Challenges/ChallengesPage.h"

#include "Stridelog/Badges/BadgeSheet.h"
#include "Stridelog/Badges/BadgeToast.h"
#include "Stridelog/Badges/BadgesTab.h"

#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "Stridelog/Challenges/ChallengeCopyTables.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/MonthCard.h"
#include "Stridelog/Challenges/MonthDoneSheet.h"
#include "Stridelog/Stamps/StampRow.h"
#include "StridelogFeatures/Badges/BadgeEngine.h"
#include "StridelogUI/Controls/StageTabBar.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Providers/InterfaceProviders.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace stridelog {

namespace {

bool leaderboardIn(const ViewEnvironment& env)
{
    return env.leaderboardUI && env.leaderboardUI->isAvailable();
}

void clear(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of sight at once: it would still paint until deleted.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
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
    connect(state_.get(), &ChallengesScreenState::tabChanged, this, [this] {
        tabChanged();
        rebuild();
    });
    for (auto signal : { &ChallengesScreenState::pageChanged, &ChallengesScreenState::badgesChanged,
             &ChallengesScreenState::unitsChanged, &ChallengesScreenState::localizerChanged,
             &ChallengesScreenState::stampSheetYearChanged, &ChallengesScreenState::popoverChanged })
        connect(state_.get(), signal, this, &ChallengesPage::rebuild);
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
    if (!leaderboardAvailable() && state_->tab() == ChallengesTab::leaderboard)
        state_->setTab(ChallengesTab::badges);
    tabChanged();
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

void ChallengesPage::environmentChanged()
{
    if (appeared_ && !leaderboardAvailable() && state_->tab() == ChallengesTab::leaderboard)
        state_->setTab(ChallengesTab::badges);
    if (!builtFor_ || !(*builtFor_ == Shown::of(environment())))
        rebuild();
    EnvironmentWidget::environmentChanged();
}

void ChallengesPage::rebuild()
{
    const ViewEnvironment& env = environment();
    builtFor_ = Shown::of(env);
    const ChallengesScreenState& state = *state_;
    const bool board = state.tab() == ChallengesTab::leaderboard && leaderboardIn(env);
    // Made again under an open join or account sheet (a click counted, the
    // month moved), the segment would take the sheet it opened with it.
    if (board && segment_ && segmentProvider_ == env.leaderboardUI.get())
        return;
    clear(layout_);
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
    }
    layout_->addStretch(1);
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

void ChallengesSegmentPicker::environmentChanged()
{
    rebuild();
    EnvironmentWidget::environmentChanged();
}

void ChallengesSegmentPicker::rebuild()
{
    clear(layout());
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
}

} // namespace stridelog
