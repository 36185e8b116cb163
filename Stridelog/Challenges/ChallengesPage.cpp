#include "Stridelog/Challenges/ChallengesPage.h"

#include "Stridelog/Badges/BadgeSheet.h"
#include "Stridelog/Badges/BadgeToast.h"
#include "Stridelog/Badges/BadgesTab.h"

#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "Stridelog/Challenges/ChallengeCopyTables.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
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

ChallengeFormat formatOf(const ChallengesScreenState& state, const ViewEnvironment& env)
{
    return ChallengeFormat(state.units(), env.locale, env.calendar, env.localizer);
}

// The month segment's plain summary: the challenge, its goal, how far it is.
QWidget* monthSummary(const ChallengesScreenState& state, const ViewEnvironment& env)
{
    const ChallengesPageModel& page = *state.page();
    const ChallengeFormat format = formatOf(state, env);
    std::vector<QWidget*> rows;
    if (const ChallengesPageModel::Hero* hero = page.hero()) {
        const ChallengeDefinition& definition = hero->challenge.definition;
        const std::optional<UIString> name = ChallengeFormat::name(definition.nameID, definition.metric);
        const QString goal = format.phrase(hero->challenge, hero->target, hero->partTargets);
        auto* title = new StageRow(name ? env.localizer(*name) : goal, goal);
        title->setObjectName(QStringLiteral("challengeHero"));
        rows.push_back(title);
        rows.push_back(new StageDivider);
        const ChallengeFormat::Figure done = format.count(hero->value, definition.metric, hero->target);
        const ChallengeFormat::Figure target = format.figure(hero->target, definition.metric);
        const int64_t percent = ChallengeFormat::wholePercent(hero->target > 0 ? hero->value / hero->target : 0);
        rows.push_back(new StageRow(ChallengeFormat::joined(done) + QStringLiteral(" / ") + ChallengeFormat::joined(target),
            format.percent(percent)));
        if (page.facts) {
            rows.push_back(new StageDivider);
            const QString left = page.facts->isLastDay ? env.localizer(ChallengeStrings::stripLastDay)
                                                       : env.localizer(ChallengeStrings::stripDaysLeft, {},
                                                           page.facts->daysLeft);
            rows.push_back(new StageRow(left,
                page.facts->doneOn ? std::optional<QString>(format.dayText(*page.facts->doneOn,
                                                                ChallengeFormat::MonthStyle::wide))
                                   : std::nullopt));
        }
    } else if (const ChallengesPageModel::Preview* preview = page.preview()) {
        const ChallengeDefinition& definition = preview->upcoming.definition;
        const std::optional<UIString> name = ChallengeFormat::name(definition.nameID, definition.metric);
        rows.push_back(new StageRow(name ? env.localizer(*name) : QString(),
            format.dayText(preview->firstChallengeStarts, ChallengeFormat::MonthStyle::wide)));
    }
    auto* section = new StageSection(format.monthTitle(page.month), std::nullopt, rows);
    section->setObjectName(QStringLiteral("challengeMonthSegment"));
    return section;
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
             &ChallengesScreenState::unitsChanged, &ChallengesScreenState::localizerChanged })
        connect(state_.get(), signal, this, &ChallengesPage::rebuild);
    rebuild();
    // The badge toast over the page's top centre, and the sheet of the badge
    // the state names.
    new BadgeToastOverlay(this, state_.get());
    new BadgeSheetPresenter(state_.get(), this);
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
        content = new BadgesTab(*state.badges(), state_.get());
    else if (state.page())
        content = monthSummary(state, env);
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
