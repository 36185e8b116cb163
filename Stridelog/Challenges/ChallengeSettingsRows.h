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
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <memory>
#include <optional>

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
