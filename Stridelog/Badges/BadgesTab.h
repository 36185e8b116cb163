#pragma once
// The badges tab of the challenges page, top to bottom: the summary (earned
// count as an odometer figure, "of N badges", the closest badge or the
// empty line), the first-run banner while the model holds a reveal of
// badges found in earlier totals, the next-up card, the year of monthly
// challenges, the collection and a footer saying badges are worked out
// locally. FirstRunBanner is that banner: how many badges the user already
// has, where they come from, up to five of their medals and Done, which
// dismisses the reveal through the screen state's actions.
//
// Main thread. The tab holds no state of its own; the page rebuilds it with
// each new model that shows differently and it follows the screen state's
// units, day and month.
#include "StridelogFeatures/Badges/BadgesPageModel.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include "Stridelog/Badges/BadgeViewKit.h"

#include <QPointer>

namespace stridelog {

class ChallengesScreenState;

class FirstRunBanner final : public EnvironmentWidget {
public:
    FirstRunBanner(BadgesPageModel::Reveal reveal, ChallengesScreenState* state, QWidget* parent = nullptr);
    // The revealed badges' definitions, in the reveal's order; ids without
    // progress skipped.
    std::vector<BadgeDefinition> revealedDefinitions() const;
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    void environmentChanged() override;

private:
    void rebuild();
    std::optional<BadgeViewKit::EnvironmentKey> builtFor_;
    std::vector<BadgeDefinition> builtDefinitions_;
    BadgesPageModel::Reveal reveal_;
    QPointer<ChallengesScreenState> state_;
};

class BadgesTab final : public EnvironmentWidget {
public:
    BadgesTab(BadgesPageModel model, ChallengesScreenState* state, QWidget* parent = nullptr);
    const BadgesPageModel& model() const { return model_; }
    // A new model redraws the tab; the collection keeps the cells of the
    // badges it still holds.
    void setModel(BadgesPageModel model);
    // The summary line: the empty line, the closest badge, or none.
    std::optional<QString> summaryLine() const;
    MonthKey currentMonth() const;
    // The month the year grid was last built to mark as current.
    const std::optional<MonthKey>& shownMonth() const { return shownMonth_; }

protected:
    void environmentChanged() override;

private:
    void rebuild();
    std::optional<BadgeViewKit::EnvironmentKey> builtFor_;
    std::optional<MonthKey> shownMonth_;
    BadgesPageModel model_;
    QPointer<ChallengesScreenState> state_;
};

} // namespace stridelog
