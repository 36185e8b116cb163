/*
 * Builds the badges tab and its first-run banner by emptying a layout and filling it again from a
 * stored model, the screen state and the environment. Each build records what it drew from (an
 * environment key, the marked month, the revealed definitions), and later signals are compared
 * with that record, so one that changes nothing shown costs no rebuild; a change of units or a new
 * model rebuilds without such a test. BadgesTab::rebuild() hands the model on to the banner, the
 * next-up card, the year grid and the collection, which is lifted out first so that its cells can
 * outlive the rebuild.
 */
#include "Stridelog/Badges/BadgesTab.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "Stridelog/Badges/BadgeText.h"
#include "Stridelog/Badges/BadgeViewKit.h"
#include "Stridelog/Badges/CollectionSection.h"
#include "Stridelog/Badges/MonthlyParts.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageRows.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>

namespace stridelog {

// --- FirstRunBanner

FirstRunBanner::FirstRunBanner(BadgesPageModel::Reveal reveal, ChallengesScreenState* state, QWidget* parent)
    : EnvironmentWidget(parent)
    , reveal_(std::move(reveal))
    , state_(state)
{
    setObjectName(QStringLiteral("firstRunBanner"));
    // Installed once and owned by the banner. rebuild() empties and refills this same layout and
    // casts layout() back to QHBoxLayout without a check, so the type here and there must agree.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(18);
    if (state_) {
        // The progress list changes with every live publish; the banner
        // shows only the revealed badges' medals.
        connect(state_, &ChallengesScreenState::badgeProgressChanged, this, [this] {
            // builtDefinitions_ is what the last rebuild() drew, so a publish that moves only
            // other badges, or the progress of these, ends here.
            if (revealedDefinitions() != builtDefinitions_)
                rebuild();
        });
        // The medal art is made through a BadgeText that carries the units, so new units need new
        // art even when the definitions are equal.
        connect(state_, &ChallengesScreenState::unitsChanged, this, [this] { rebuild(); });
    }
    rebuild();
}

std::vector<BadgeDefinition> FirstRunBanner::revealedDefinitions() const
{
    // Walks the reveal's ids, not the progress list, which is what gives the result the reveal's
    // order. Without a state the result is empty and the banner shows its texts and button without
    // medals.
    std::vector<BadgeDefinition> result;
    if (!state_)
        return result;
    const std::vector<BadgeProgress>& progress = state_->badgeProgress();
    for (const QString& id : reveal_.ids) {
        const auto it = std::find_if(progress.begin(), progress.end(), [&](const BadgeProgress& p) { return p.id == id; });
        if (it != progress.end())
            result.push_back(it->definition);
    }
    return result;
}

void FirstRunBanner::dismiss()
{
    // The banner neither hides nor deletes itself here; it goes when the tab is rebuilt from a
    // model that holds no reveal.
    if (state_)
        state_->actions().dismissReveal();
}

void FirstRunBanner::environmentChanged()
{
    EnvironmentWidget::environmentChanged();
    if (builtFor_ != BadgeViewKit::EnvironmentKey::of(environment()))
        rebuild();
}

void FirstRunBanner::rebuild()
{
    // Recorded along with the build, so environmentChanged() compares a later environment with the
    // one these texts and medals came from.
    builtFor_ = BadgeViewKit::EnvironmentKey::of(environment());
    auto* row = static_cast<QHBoxLayout*>(layout());
    BadgeViewKit::clear(row);
    const ViewEnvironment& env = environment();
    const BadgeText text { state_ ? state_->units() : Units::metric, env.locale, env.calendar, env.localizer };

    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    // The title counts the whole reveal, while the medals stop at five and leave out ids without
    // progress: a reveal of 8 says 8 beside at most five medals.
    auto* title = new TextView(env.localizer(UIStrings::Badges::firstTitle, {}, reveal_.count()), { 15, QFont::DemiBold });
    Accessibility::setRole(title, QAccessible::Heading);
    texts->addWidget(title);
    texts->addWidget(new TextView(env.localizer(UIStrings::Badges::firstDetail), { 12.5, QFont::Normal, InkLevel::label2 }));
    row->addLayout(texts, 1);
    addFlexibleSpace(row, 8, 0);

    auto* medals = new EnvironmentWidget();
    medals->setObjectName(QStringLiteral("firstRunMedals"));
    Accessibility::setHidden(medals);
    const std::vector<BadgeDefinition> definitions = revealedDefinitions();
    builtDefinitions_ = definitions;
    const int shown = int(std::min<size_t>(definitions.size(), 5));
    // Medals are 40 wide and 30 apart, so neighbours overlap by 10: three take 40 + 2 * 30 = 100
    // and five take 160. None is a case of its own, as the formula would still give a width of 10.
    medals->setFixedSize(shown == 0 ? 0 : 40 + (shown - 1) * 30, 40);
    // The first revealed badge at the leading end, each later one over its
    // predecessor.
    for (int i = 0; i < shown; ++i) {
        auto* medal = new BadgeArtView(text.art(definitions[size_t(i)], BadgeArtState::earned(), 40), medals);
        // The holder has no layout, so its children are placed by hand at 0, 30, 60 and so on,
        // inside the width fixed above.
        medal->setGeometry(i * 30, 0, 40, 40);
        medal->raise();
    }
    row->addWidget(medals, 0, Qt::AlignVCenter);
    auto* done = new PushButton(env.localizer(UIStrings::Common::buttonDone), std::nullopt, PushButtonKind::primary, false,
        std::nullopt, [this] { dismiss(); });
    done->setObjectName(QStringLiteral("firstRunDone"));
    row->addWidget(done, 0, Qt::AlignVCenter);
}

void FirstRunBanner::paintEvent(QPaintEvent*)
{
    const StagePalette palette = environment().theme().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(rect());
    painter.fillPath(orv::ORVDrawing::continuousRoundedRect(card, 12), palette.accentSoft);
    orv::ORVDrawing::strokeInside(painter, card, 12, palette.cardLine, 0.5);
}

// --- BadgesTab

BadgesTab::BadgesTab(BadgesPageModel model, ChallengesScreenState* state, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
    , state_(state)
{
    setObjectName(QStringLiteral("badgesTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (state_) {
        connect(state_, &ChallengesScreenState::unitsChanged, this, [this] { rebuild(); });
        // The tab reads of the month's page only its month, which marks the
        // year grid's current cell; the page model itself changes at every
        // live publish. Before the challenges are loaded the current month
        // is the one of the state's day: a new month (or calendar) marks
        // another one.
        const auto followMonth = [this] {
            // rebuild() stores the month it marked in shownMonth_, so the many signals within one
            // month fall through here.
            if (shownMonth_ != currentMonth())
                rebuild();
        };
        connect(state_, &ChallengesScreenState::pageChanged, this, followMonth);
        connect(state_, &ChallengesScreenState::nowChanged, this, followMonth);
        connect(state_, &ChallengesScreenState::calendarChanged, this, followMonth);
    }
    rebuild();
}

std::optional<QString> BadgesTab::summaryLine() const
{
    const ViewEnvironment& env = environment();
    // Tested before nextUp: with nothing earned the empty line is shown even when a closest badge
    // is known.
    if (model_.earned == 0)
        return env.localizer(UIStrings::Badges::empty);
    if (model_.nextUp.empty())
        return std::nullopt;
    const BadgeProgress& closest = model_.nextUp.front();
    const BadgeText text { state_ ? state_->units() : Units::metric, env.locale, env.calendar, env.localizer };
    // The percent is capped, so a badge that is still ahead is not announced as complete: 100
    // reads as 99, while 42 stays 42.
    return env.localizer(UIStrings::Badges::summaryClosest,
        { text.name(closest.definition), QString::number(std::min(closest.percent(), 99)) });
}

MonthKey BadgesTab::currentMonth() const
{
    // The loaded page decides first, then the day of the state's clock in the state's calendar.
    // The last line serves a tab made without a state, so a caller gets a month in every case.
    if (state_ && state_->page())
        return state_->page()->month;
    if (state_)
        return MonthKey(DayKey(state_->now(), state_->calendar()));
    return MonthKey(DayKey(Instant(), Calendar()));
}

void BadgesTab::environmentChanged()
{
    EnvironmentWidget::environmentChanged();
    if (builtFor_ != BadgeViewKit::EnvironmentKey::of(environment()))
        rebuild();
}

void BadgesTab::setModel(BadgesPageModel model)
{
    // Stored first, since rebuild() reads model_. Nothing is compared here: whoever calls decides
    // whether the model is worth a rebuild.
    model_ = std::move(model);
    rebuild();
}

void BadgesTab::rebuild()
{
    builtFor_ = BadgeViewKit::EnvironmentKey::of(environment());
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The collection stays and takes the model: its cells are the badges'.
    auto* collection = dynamic_cast<CollectionSection*>(
        findChild<QWidget*>(QStringLiteral("badgeCollection"), Qt::FindDirectChildrenOnly));
    // Must come before the clear, which deletes every widget it finds in the layout. Out of the
    // layout the collection is still a child of the tab, so it stays owned until it is added again
    // below.
    if (collection)
        column->removeWidget(collection);
    BadgeViewKit::clear(column);
    const ViewEnvironment& env = environment();

    // 1. Summary.
    column->addSpacing(14);
    auto* countRow = new QHBoxLayout();
    countRow->setSpacing(10);
    // The figure's spoken text holds both the earned count and the total, which is why the "of"
    // text beside it is hidden from assistive tools.
    auto* figure = new StageOdometer(StageOdometer::Figure { NumberText::count(model_.earned, env.locale), std::nullopt,
                                         QStringLiteral("."), QString() },
        58, ThemeToken::pointer,
        env.localizer(UIStrings::Badges::countA11y, { QString::number(model_.earned), QString::number(model_.total) }), false);
    figure->setObjectName(QStringLiteral("badgesEarnedFigure"));
    countRow->addWidget(figure, 0, Qt::AlignBaseline);
    auto* of = new TextView(env.localizer(UIStrings::Badges::summaryOf, {}, model_.total), { 20, QFont::Normal, InkLevel::label2 });
    Accessibility::setHidden(of);
    countRow->addWidget(of, 0, Qt::AlignBaseline);
    countRow->addStretch(1);
    column->addLayout(countRow);
    // Without a line its spacing is left out too, so the next block moves up instead of leaving a
    // gap.
    if (const std::optional<QString> line = summaryLine()) {
        column->addSpacing(4);
        auto* sentence = new ComparisonLine(*line, 19);
        sentence->setObjectName(QStringLiteral("badgesSummaryLine"));
        column->addWidget(sentence);
    }

    // 2. Banner.
    if (model_.reveal) {
        column->addSpacing(22);
        column->addWidget(new FirstRunBanner(*model_.reveal, state_));
    }

    // 3. Next up; 4. the year.
    column->addSpacing(22);
    column->addWidget(new NextUpCard(model_.nextUp, state_));
    column->addSpacing(14);
    // Set before the grid is made, which marks this month; the month handlers compare with it
    // afterwards.
    shownMonth_ = currentMonth();
    column->addWidget(new YearGrid(model_.year, *shownMonth_, state_ ? state_->units() : Units::metric,
        env.localizer(UIStrings::Badges::yearTitle, { QString::number(model_.year.year) })));

    // 5. Collection; 6. footer.
    column->addSpacing(30);
    // An existing collection gets the model and reuses its cells. The first build finds none and
    // makes one, which the layout then hands to the tab as its child.
    if (collection)
        collection->setModel(model_);
    else
        collection = new CollectionSection(model_, state_);
    column->addWidget(collection);
    column->addSpacing(26);
    auto* foot = new TextView(env.localizer(UIStrings::Badges::foot), { 12, QFont::Normal, InkLevel::label2 });
    foot->setMaximumWidth(640);
    column->addWidget(foot, 0, Qt::AlignLeft);
}

} // namespace stridelog
