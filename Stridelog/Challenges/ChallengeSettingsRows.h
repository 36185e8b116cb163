#pragma once
// The monthly challenge's settings section: the challenges switch, the
// notifications switch (dimmed while challenges are off) and, while
// notifications are wanted but no notification service answers, a note with
// a button to Stridelog's own settings. Shows the screen state and calls its
// actions; writes no setting itself. Rebuilt only when what it shows changes
// (the state's switches, the permission, the texts of a new language): the
// pane around it tells every child of each environment change, and new rows
// on every such word would replace the rows under the user's pointer.
//
// Main thread.
#include "StridelogFeatures/Challenges/ChallengeShareModel.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace stridelog {

class ChallengesScreenState;

class ChallengeSettingsRows final : public EnvironmentWidget {
public:
    explicit ChallengeSettingsRows(std::shared_ptr<ChallengesScreenState> state, QWidget* parent = nullptr);

protected:
    void environmentChanged() override;

    // How often the rows have been built (tests).
    int builds() const { return builds_; }

private:
    // What the rows show; the same value needs no new rows.
    struct Shown {
        bool enabled = false;
        bool notify = false;
        bool deniedNote = false;
        QString texts;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const;
    void refresh();
    void rebuild();

    std::shared_ptr<ChallengesScreenState> state_;
    QVBoxLayout* layout_;
    std::optional<Shown> built_;
    int builds_ = 0;
};

// What the share sheet's challenge note says: the challenge note with the
// leaderboard sentence after its first sentence (after an ideographic full
// stop with no space).
QString joinedShareNote(const QString& challengeNote, const QString& leaderboardSentence);

} // namespace stridelog

namespace stridelog {

// The share sheet's note under a challenge card's options: the challenge
// note with the leaderboard sentence woven in (11 points, secondary).
class ChallengeShareNoteView final : public EnvironmentWidget {
public:
    explicit ChallengeShareNoteView(QWidget* parent = nullptr);

protected:
    void environmentChanged() override;

private:
    class TextView* text_;
};

} // namespace stridelog

// The share sheet's options for a month's challenge card: the Month row (a
// pop-up of the finished months whose card can be shared; choosing one
// switches the card) and the Include row (result and goal, always; the
// year's challenges, drawn on a story card; the leaderboard percentile when
// the month's board has at least 100 players). Both edit only the sheet's
// state; the note under them is ChallengeShareNoteView.
namespace stridelog {

class ChallengesScreenState;
class ShareSheetState;

// The fixed-width label in front of a share row's control: 90 points, text
// at the trailing edge, hidden from assistive technologies (the control
// carries the same words).
class ShareRowLabel final : public EnvironmentWidget {
public:
    static constexpr double width = 90;
    explicit ShareRowLabel(const QString& label, QWidget* parent = nullptr);
};

// Month: the finished months, newest first; disabled with one entry while
// there is none.
class ChallengeShareMonthRow final : public EnvironmentWidget {
public:
    ChallengeShareMonthRow(std::shared_ptr<ChallengesScreenState> state, ShareSheetState* sheet, QWidget* parent = nullptr);

    // The month the pop-up shows chosen: the card's month, else the first.
    static std::optional<MonthKey> selected(const ChallengesScreenState& state, const ShareSheetState& sheet);

protected:
    void environmentChanged() override;

private:
    void build();
    std::shared_ptr<ChallengesScreenState> state_;
    QPointer<ShareSheetState> sheet_;
    // The months the pop-up offers, as last built.
    std::vector<MonthKey> builtMonths_;
};

// Include: result and goal (always on), the year's challenges, and the
// percentile with its note while the month has a standing of 100 players
// or more.
class ChallengeShareIncludes final : public EnvironmentWidget {
public:
    static constexpr int64_t minimumPlayers = 100;

    ChallengeShareIncludes(std::shared_ptr<ChallengesScreenState> state, ShareSheetState* sheet, QWidget* parent = nullptr);

    // The standing that shows the percentile box: the card's month's, when
    // its board has at least 100 players.
    static std::optional<ChallengeShareModel::Standing> percentileStanding(
        const ChallengesScreenState& state, const ShareSheetState& sheet);

protected:
    void environmentChanged() override;

private:
    void build();
    std::shared_ptr<ChallengesScreenState> state_;
    QPointer<ShareSheetState> sheet_;
};

} // namespace stridelog
