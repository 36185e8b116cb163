#pragma once
// The month segment of the Challenges page: the month card (the month's
// medal with its caption beside the kicker, name, rule notes, the big figure
// with its target, the month's road and the facts with the personal goal and
// notification rows), before the first challenge the preview hero instead,
// and the privacy foot. The card opens the personal goal sheet. Every figure
// comes ready from the page model; every action goes to the screen state's
// actions. The rules (caption, notes, month ends, facts) are pure functions.
//
// Main thread.
#include "Stridelog/Challenges/ChallengeFormat.h"
#include "StridelogFeatures/Badges/BadgeState.h"
#include "StridelogFeatures/Challenges/ChallengesPageModel.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace stridelog {

class ChallengesScreenState;
class PushButton;
class StampRow;

namespace MonthCardRules {

struct FactItem {
    QString label;
    QString value;
    QString unit; // empty for none
    bool accent = false;
    bool operator==(const FactItem&) const = default;
};

// The state of the page's own month among its year cells; a month under way
// with nothing done when the year has no such cell.
BadgeState cellState(const ChallengesPageModel& page);
std::vector<QString> ruleNotes(const ChallengesPageModel::Hero& hero, const ChallengeFormat& format);
// The minimum distance of an active day in the format's units ("500 m").
QString activeDayDistance(double metres, const ChallengeFormat& format);
// First and last day of the month (30 days when the calendar cannot say).
std::pair<DayKey, DayKey> roadEnds(const MonthKey& month, const Calendar& calendar);
QString captionTitle(const ChallengesPageModel::Hero& hero, const ChallengeFormat& format);
QString captionDetail(const ChallengesPageModel& page, const ChallengesPageModel::Hero& hero,
    const ChallengeFormat& format);
std::vector<FactItem> factItems(const ChallengesPageModel::Facts& facts, ChallengeMetric metric, double target,
    const ChallengeFormat& format);
QString heroA11y(const ChallengesPageModel::Hero& hero, const ChallengeFormat& format);
QString displayName(const ChallengeDefinition& definition, const Localizer& localizer);

} // namespace MonthCardRules

// The challenge's glyph, a kicker text of up to two lines and the Encore pill.
class ChallengeKicker final : public EnvironmentWidget {
public:
    // `spoken`: the text as a screen reader says it (units in words);
    // empty: as shown.
    ChallengeKicker(QString glyph, QString text, bool isEncore, QWidget* parent = nullptr, QString spoken = {});
    bool isEncore() const { return isEncore_; }
    const QString& text() const { return text_; }

private:
    bool isEncore_;
    QString text_;
};

// Before the first challenge: its kicker, the day it starts, its name.
class ChallengePreviewHero final : public EnvironmentWidget {
    Q_OBJECT

public:
    ChallengePreviewHero(DayKey starts, ResolvedChallenge upcoming, Units units, QWidget* parent = nullptr);
    static constexpr int maximumWidth = 620;
};

// Sets, changes or removes the personal goal of the month's measure; the
// entry is read in the locale and refused unless it stays a finite positive
// target once converted.
class PersonalGoalSheet final : public EnvironmentWidget {
    Q_OBJECT

public:
    struct UnitAndScale {
        QString unit;
        double scale = 1;
        bool operator==(const UnitAndScale&) const = default;
    };
    static UnitAndScale unitAndScale(ChallengeMetric metric, double target, const ChallengeFormat& format);
    static std::optional<double> parsedGoal(const QString& text, ChallengeMetric metric, double target,
        const ChallengeFormat& format);
    // The set goal written in the field's unit.
    static QString initialText(ChallengeMetric metric, double target, double current, const ChallengeFormat& format);

    PersonalGoalSheet(ChallengeMetric metric, double target, std::optional<double> current, Units units,
        std::function<void(std::optional<double>)> save, std::function<void()> dismiss, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    bool canSave() const;
    void done();
    void remove();
    void cancel();
    PushButton* doneButton() const { return doneButton_; }

private:
    ChallengeFormat format() const;
    ChallengeMetric metric_;
    double target_;
    std::optional<double> current_;
    Units units_;
    std::function<void(std::optional<double>)> save_;
    std::function<void()> dismiss_;
    QString text_;
    bool saved_ = false;
    PushButton* doneButton_ = nullptr;
};

class MonthCard final : public EnvironmentWidget {
public:
    MonthCard(const ChallengesPageModel& page, std::shared_ptr<ChallengesScreenState> state, QWidget* parent = nullptr);
    // Opens the personal goal sheet (window-modal).
    void editGoal();
    QDialog* goalSheet() const { return goalSheet_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<ChallengesScreenState> state_;
    ChallengesPageModel page_;
    QPointer<QDialog> goalSheet_;
};

// The month segment: the card, the stamp row (while a challenge runs) and
// the foot.
class MonthTab final : public EnvironmentWidget {
    Q_OBJECT

public:
    MonthTab(const ChallengesPageModel& page, std::shared_ptr<ChallengesScreenState> state, QWidget* parent = nullptr);
    MonthCard* card() const { return card_; }
    StampRow* stampRow() const { return stampRow_; }

private:
    MonthCard* card_;
    StampRow* stampRow_ = nullptr;
};

} // namespace stridelog
