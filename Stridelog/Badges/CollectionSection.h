#pragma once
// The badge collection of the badges tab: a title row, then one block per
// visible category (a coloured tile with the category's symbol, its title,
// earned of total and a hairline) over a six-column grid of cells. A cell
// shows the medal (coloured when earned, grey when not, the earn animation
// for a new badge earned live), a New mark, the name, and either the day it
// was earned or a bar with the progress line; a click asks for the badge's
// sheet through the screen state's sheetBadge. The keys block shows only
// while keyboard counting is on and a keyboard provider is present.
//
// Main thread. Rebuilt when the screen state's units, keyboard flag or day
// changes; the page hands in new models.
#include "Stridelog/Badges/BadgeText.h"
#include "StridelogFeatures/Badges/BadgesPageModel.h"

#include <QAbstractButton>
#include "Stridelog/Badges/BadgeViewKit.h"

#include <QPointer>

#include <optional>
#include <vector>

namespace stridelog {

class ChallengesScreenState;

class CategoryTile final : public EnvironmentWidget {
public:
    CategoryTile(BadgeCategory category, double size, QWidget* parent = nullptr);
    static std::optional<QString> symbol(BadgeCategory category, const KeyboardUIProvider* keyboardUI);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BadgeCategory category_;
    double size_;
};

class BadgeCollectionCell final : public QAbstractButton {
public:
    BadgeCollectionCell(BadgeProgress item, bool isNew, ChallengesScreenState* state, QWidget* parent = nullptr);

    const BadgeProgress& item() const { return item_; }
    // Takes a badge's new progress; an unchanged one keeps what the cell
    // draws, its medal's running earn animation included.
    void setItem(BadgeProgress item, bool isNew);
    bool isNew() const { return isNew_; }
    // locked, justEarned (new and earned live) or earned.
    BadgeArtState medalState() const;
    // The earned day is today in the screen state's calendar.
    bool isEarnedToday() const;
    QString caption() const; // earned only: "Today" or the short day
    QString accessibilityLabelText() const;

    ~BadgeCollectionCell() override;
    // The New mark, when the badge is new: over the medal's top-trailing
    // corner, in the cell's parent (it reaches past the cell).
    QWidget* newMark() const { return mark_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rebuild();
    void placeMark();
    std::optional<BadgeViewKit::EnvironmentKey> builtFor_;
    BadgeText text() const;

    BadgeProgress item_;
    bool isNew_;
    QPointer<ChallengesScreenState> state_;
    QPointer<QWidget> medalSlot_;
    QPointer<QWidget> mark_;
};

class CollectionSection final : public EnvironmentWidget {
public:
    CollectionSection(BadgesPageModel model, ChallengesScreenState* state, QWidget* parent = nullptr);
    // A new model keeps the cell of every badge it still holds (a cell is
    // the badge's by its id), so a medal earned live is not started again
    // when another badge's progress moves.
    void setModel(BadgesPageModel model);
    // The model's sections, keys only with the keyboard on and a provider.
    static std::vector<BadgesPageModel::Section> visibleSections(
        const BadgesPageModel& model, bool keyboardOn, const KeyboardUIProvider* keyboardUI);

protected:
    void environmentChanged() override;

private:
    void rebuild(bool keepCells = false);
    // The state's day, which the cells' "Today" reads; none without a state.
    std::optional<DayKey> today() const;
    std::optional<BadgeViewKit::EnvironmentKey> builtFor_;
    std::optional<DayKey> builtDay_;
    BadgesPageModel model_;
    QPointer<ChallengesScreenState> state_;
};

} // namespace stridelog
