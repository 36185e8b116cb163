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
#include "StridelogFeatures/Badges/BadgeEngine.h"
#include "StridelogUI/Controls/StageTabBar.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Providers/InterfaceProviders.h"

#include <QHBoxLayout>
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

void ChallengesPage::tabChanged()
{
    if (state_->tab() == ChallengesTab::badges && state_->badges())
        state_->actions().badgesTabAppeared();
}

void ChallengesPage::environmentChanged()
{
    if (appeared_ && !leaderboardAvailable() && state_->tab() == ChallengesTab::leaderboard)
        state_->setTab(ChallengesTab::badges);
    rebuild();
    EnvironmentWidget::environmentChanged();
}

void ChallengesPage::rebuild()
{
    clear(layout_);
    const ViewEnvironment& env = environment();
    const ChallengesScreenState& state = *state_;
    QWidget* content = nullptr;
    if (state.tab() == ChallengesTab::leaderboard && leaderboardIn(env))
        content = env.leaderboardUI->segment().release();
    else if (state.tab() == ChallengesTab::badges && state.badges())
        content = new BadgesTab(*state.badges(), state_.get(), this);
    else if (state.page())
        // Made in place, so the texts it sets while it is built already
        // have the page's language, locale and calendar.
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
