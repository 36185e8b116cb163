#pragma once
// The leaderboard's views: the board segment of the challenges page (board
// controls, join prompt, board card, the player's place card), the account
// sheets in one window-modal dialog whose page follows the screen state's
// `sheet`, and the Leaderboard settings pane with its rename editor. Each
// reads the screen state and the view environment and builds again when
// what it shows changed.
//
// Main thread.
#include "Platform/ShellClock.h"
#include "Stridelog/App/Alerts.h"
#include "Stridelog/Keyboard/KeyboardViewKit.h"
#include "Stridelog/Leaderboard/LeaderboardFormat.h"
#include "Stridelog/Leaderboard/LeaderboardPieces.h"
#include "Stridelog/Leaderboard/LeaderboardScreenState.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"

#include <QAccessible>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;

namespace stridelog {

class LeaderboardLink;

// A view bound to the screen state: builds again (next turn of the event
// loop) when the state's shown value, given by `shownKey`, changes.
class LeaderboardPanel : public KeyboardView {
public:
    LeaderboardPanel(LeaderboardScreenState* state, QWidget* parent = nullptr);

    LeaderboardScreenState* state() const { return state_; }
    LeaderboardFormat format() const;

protected:
    // What the content shows, as a value that compares.
    virtual QString shownKey() const = 0;
    void stateChanged();

    QPointer<LeaderboardScreenState> state_;
    QString shownKey_;
};

// Opens the sheet dialog over `host`'s window whenever the state names a
// sheet while `host` is on screen, and closes it when the sheet goes or the
// presenter does. The dialog's height follows its page at the sheet's width.
class LeaderboardSheetPresenter final : public QObject {
public:
    LeaderboardSheetPresenter(LeaderboardScreenState* state, QWidget* host);
    ~LeaderboardSheetPresenter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void fitHeight();
    QPointer<LeaderboardScreenState> state_;
    QPointer<QWidget> host_;
    QPointer<QDialog> dialog_;
};

// The card shown instead of ranks while the month's board waits for enough
// players: how many are needed, how far along they are, and why no rank
// shows yet; on the stage card.
class WaitCard final : public EnvironmentWidget, public LeaderboardCardShadows {
public:
    WaitCard(const BoardPage& page, const LeaderboardFormat& format, QWidget* parent = nullptr);

    // The page's minimum of players, at least 1.
    static int64_t needed(const BoardPage& page);
    // Players over needed; the bar clamps it (not finite: 0).
    static double progress(const BoardPage& page);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The one-time note above the board after the player's record came over
// with this computer's files from another: title, detail and a dismiss
// button (a plain cross), on a rounded tile with a check badge.
class MigratedNote final : public EnvironmentWidget {
public:
    MigratedNote(const QString& title, const QString& detail, const QString& dismissLabel, std::function<void()> dismiss,
        QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The paragraph under the board: how scores are counted (each board's
// hourly cap in force), that key presses are never on a board and when the
// shown month's board closes.
class BoardFoot final : public TextView {
public:
    BoardFoot(const LeaderboardScreenState& state, const LeaderboardFormat& format, QWidget* parent = nullptr);
    static constexpr int maxWidth = 640;
    // The three sentences, joined by spaces.
    static QString textFor(const LeaderboardScreenState& state, const LeaderboardFormat& format);
    // Measured at the width it is drawn at, however wide its column.
    int heightForWidth(int width) const override;
};

// The leaderboard page of a computer without a player: what joining means
// (three fact cards: the name, the totals sent, leaving) and the two ways
// in, joining with a new name or bringing one from another computer; the
// erased-player banner above when the service forgot the player.
class JoinPrompt final : public LeaderboardPanel {
public:
    using LeaderboardPanel::LeaderboardPanel;
    static constexpr int maxWidth = 560;

protected:
    void build(QVBoxLayout* layout) override;
    QString shownKey() const override;
};

// The board's two pill menus, 10 apart and centred: the board (pointer,
// scroll, clicks) and the month (the newest and at most the two before it,
// the closed ones titled with a lowercased ", final").
class BoardControls final : public LeaderboardPanel {
public:
    using LeaderboardPanel::LeaderboardPanel;

    // The standings month when the model has one, else the month of the
    // state's clock in `calendar`.
    static MonthKey newestMonth(const LeaderboardScreenState& state, const Calendar& calendar);
    // `newest` and the months before it, newest first, three at most (fewer
    // when an earlier month cannot be formed); every month but the newest
    // carries the closed-month suffix in its title.
    static std::vector<StageOption<MonthKey>> monthOptions(const MonthKey& newest, const LeaderboardFormat& format);
    // The pointer, scroll and clicks boards with their titles and symbols.
    static std::vector<StageOption<LeaderboardBoard>> boardOptions(const LeaderboardFormat& format);
    // A pick in the month menu: the newest month is stored as no month, so
    // the selection follows the standings month as it moves on; the top
    // ranks collapse either way.
    static void pickMonth(LeaderboardScreenState& state, const MonthKey& picked, const MonthKey& newest);

protected:
    void build(QVBoxLayout* layout) override;
    QString shownKey() const override;
};

// The open board of the loaded page: the header with the board's symbol,
// month and players, the top ranks (five, then an expander to the rest of
// the top 50) and the ranks around the player. Every row shares one
// reference value, so all values show the same unit and precision.
class BoardCard final : public EnvironmentWidget, public LeaderboardCardShadows {
public:
    BoardCard(LeaderboardScreenState* state, LeaderboardFormat format, QWidget* parent = nullptr);
    // The top entries shown: all up to five, else five until expanded.
    static qsizetype shownTop(const BoardPage& page, bool expanded);
    static bool hasExpander(const BoardPage& page, bool expanded);
    // "Ranks 6 to <the rank of the last top entry>".
    static QString expanderText(const BoardPage& page, const LeaderboardFormat& format);
    static QString symbolName(const LeaderboardBoard& board);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The player's place beside the board, 252 wide on the stage card: who the
// player is, the rank of the shown board with its player count and top
// band (else why no rank shows), the score, what did not count, the day the
// month turns final, the last send and a link to the Leaderboard settings.
// Painted in the interface family; as high as its wrapped texts.
class YourPlaceCard final : public QWidget, public LeaderboardCardShadows {
public:
    YourPlaceCard(LeaderboardScreenState* state, LeaderboardFormat format, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The send line: when and from which computers scores last went and when
    // the next go, once a post went and none is pending; else "Nothing sent
    // yet", or, after a failed send of someone who has posted before, the
    // retry line (so they are not told nothing was ever sent).
    static QString sentLine(const LeaderboardState& model, const std::optional<MeAnswer>& me,
        const QString& thisFamily, const LeaderboardFormat& format);
    // The page the card reads: the state's page when it is of the shown board.
    static std::optional<BoardPage> shownPage(const LeaderboardScreenState& state);
    // The settings link's area, once painted or measured.
    QRectF settingsLinkRect() const { return linkRect_; }
    LeaderboardLink* settingsLink() const { return link_; }
    void openSettings();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What a screen reader reads of the painted card, element by element.
    struct Spoken {
        QAccessible::Role role;
        QString name;
        QRectF rect;
    };
    // Lays the card out, painting when `painter` is given, else noting the
    // spoken elements; the height used.
    double layOut(QPainter* painter) const;
    void placeLink();
    QPointer<LeaderboardScreenState> state_;
    LeaderboardFormat format_;
    mutable QRectF linkRect_;
    mutable std::vector<Spoken> spoken_;
    std::vector<QPointer<QWidget>> spokenParts_;
    LeaderboardLink* link_ = nullptr;
};

// The challenges page's leaderboard tab: the join prompt, or the notes, the
// board beside the place card and the foot. While on screen a task keyed by
// (joined, board, picked month) refreshes the account and, for a player,
// loads the board at once and then again 300 s after each load ended,
// counted on the boot-time clock, so a board left open over a suspend
// reloads as it wakes; a new key replaces the task, leaving the screen
// ends it.
class LeaderboardSegment final : public LeaderboardPanel {
public:
    explicit LeaderboardSegment(LeaderboardScreenState* state, QWidget* parent = nullptr);
    ~LeaderboardSegment() override;
    // The refresh task's key: joined, board and month.
    QString taskKey() const;
    static constexpr int reloadSeconds = 300;

    // The clock the reloads wait on: the boot-time clock, whose timer ends
    // each wait at its deadline, suspend counted. Tests give a clock they
    // move by hand; set it before the segment comes on screen.
    void setReloadClock(std::shared_ptr<ShellClock> clock) { reloadClock_ = std::move(clock); }

protected:
    void build(QVBoxLayout* layout) override;
    QString shownKey() const override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void restartTask();
    void startReloads();
    void reload();
    static QCoro::Task<void> runTask(QPointer<LeaderboardSegment> self, QPointer<LeaderboardScreenState> state,
        Calendar calendar, int generation);
    static QCoro::Task<void> runReload(QPointer<LeaderboardSegment> self, QPointer<LeaderboardScreenState> state,
        Calendar calendar, int generation);
    QString runningKey_;
    int generation_ = 0;
    bool reportAnnounced_ = false;
    std::shared_ptr<ShellClock> reloadClock_ = ShellClock::bootTime();
    std::unique_ptr<ShellTimer> reload_;
    LeaderboardSheetPresenter* presenter_;
};

// A player's monogram: a circle with the name's initial over a gradient
// (the user's own in teal, anybody else's hue worked out from the name, so
// equal names get equal colours everywhere); without a name a plain track
// circle with a dot. Never announced.
class PlayerMonogram final : public EnvironmentWidget {
public:
    PlayerMonogram(std::optional<QString> name, bool isYou, double side, QWidget* parent = nullptr);
    // The hue (0..1) of a name that is not the user's own.
    static double hue(const QString& name);
    // The initial shown: the first grapheme, upper-cased.
    static QString initial(const QString& name);
    // The monogram filling the square `rect`, for this widget and for
    // painted rows alike.
    static void paint(QPainter& painter, const QRectF& rect, const std::optional<QString>& name, bool isYou,
        const StridelogTheme& theme);
    const std::optional<QString>& name() const { return name_; }
    // Follows a name being typed.
    void setName(std::optional<QString> name);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> name_;
    bool isYou_;
    double side_;
};

class PushButton;
class StageSpinner;
class StageTextField;
class TextView;

// The player's name being changed, in place of the name row of the settings
// pane: the monogram of the name as typed (the current name while the field
// is empty), the field with the unchangeable tag beside it, one message
// line (a refusal, else the symbols warning, else an error, else the name
// rules and the renames left) and Generate, Cancel and Save. It follows the
// screen state's draft in place, so typing never loses the field's focus.
// Return saves, Escape cancels (also while a request runs).
class RenameEditor final : public EnvironmentWidget {
public:
    RenameEditor(LeaderboardScreenState* state, PlayerSummary player, LeaderboardFormat format,
        QWidget* parent = nullptr);

    enum class Message { refusal, symbols, error, rules };
    // Which line shows: a refusal before the symbols warning before an error.
    static Message message(const RenameDraft& draft);
    static QString messageText(const RenameDraft& draft, const LeaderboardScreenState& state,
        const LeaderboardFormat& format);
    // The rules sentence, with the renames left when the account says.
    static QString rulesText(
        const PlayerNameRules& rules, const std::optional<MeAnswer>& me, const LeaderboardFormat& format);
    // Save is off for a flagged, refused, in-flight or blank name; an error
    // does not stop a retry.
    static bool canSave(const RenameDraft& draft);
    // Whether a save may be sent now: not while the draft is on its way.
    static bool maySubmit(const LeaderboardScreenState& state);
    // The monogram follows the typing; an emptied field shows the current
    // name, as its prompt does.
    static QString monogramName(const RenameDraft& draft, const PlayerSummary& player);

    PlayerMonogram* monogram() const { return monogram_; }
    StageTextField* field() const { return field_; }
    TextView* tag() const { return tag_; }
    PushButton* saveButton() const { return save_; }
    StageSpinner* spinner() const { return spinner_; }
    QString messageShown() const;

    void generate();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    QPointer<LeaderboardScreenState> state_;
    PlayerSummary player_;
    LeaderboardFormat format_;
    PlayerMonogram* monogram_ = nullptr;
    StageTextField* field_ = nullptr;
    TextView* tag_ = nullptr;
    QWidget* message_ = nullptr;
    PushButton* save_ = nullptr;
    StageSpinner* spinner_ = nullptr;
};

// The settings pane's texts and order that depend only on the data: the
// computers list (this one first, then oldest link first, unknown link
// dates leading their group, the service's order otherwise), each
// computer's line, the posting line, the moving line and the leave line.
struct LeaderboardSettingsLines {
    static QList<LinkedDevice> sortedDevices(QList<LinkedDevice> devices);
    static QString deviceDetail(const LinkedDevice& device, const LeaderboardFormat& format);
    // "laptopcomputer" for the two laptop families, else "desktopcomputer".
    static QString deviceSymbol(const QString& modelFamily);
    // A family as a word in a sentence: the general family, which is what
    // the service knows of any computer that is not one of the named
    // families (every one on this desktop), or none reads "computer".
    static QString familyName(const QString& modelFamily, const LeaderboardFormat& format);
    // The same, as a row's title (its first letter upper case).
    static QString familyTitle(const QString& modelFamily, const LeaderboardFormat& format);
    // The remove confirmation's title: this computer by its family, or as
    // "this computer" when only the general family is known.
    static QString removeTitle(const LinkedDevice& device, const LeaderboardFormat& format);
    // A pending post reads as nothing sent yet.
    static QString postDetail(std::optional<Instant> lastPostAt, bool isPostPending, const LeaderboardFormat& format);
    static QString moveDetail(const LeaderboardFormat& format);
    // Name and tag, and the computers count (1 while the list is unknown
    // or empty).
    static QString leaveDetail(const PlayerSummary& player, const std::optional<MeAnswer>& me,
        const LeaderboardFormat& format);
};

// The Leaderboard settings pane: player and name, posting, recovery key,
// moving, the computers, leaving, the terms; the rename editor in place of
// the name row; a notice of the last error or a paused player on top.
class LeaderboardSettingsPane final : public LeaderboardPanel {
public:
    LeaderboardSettingsPane(LeaderboardScreenState* state, AlertPresenter alerts, QWidget* parent = nullptr);
    ~LeaderboardSettingsPane() override;
    // The Terms of Use: https, the privacy policy's host, "terms/".
    static QUrl termsAddress();

protected:
    void build(QVBoxLayout* layout) override;
    QString shownKey() const override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void confirmLeave();
    void confirmNewKey();
    void confirmRemove(const LinkedDevice& device);
    void setPosting(bool on);
    // Reloads the name rules, the service status and, once joined, the
    // account: when the pane comes on screen and whenever joining, linking
    // or leaving changes whether there is a player while it is on screen.
    void refresh();
    void cancelRefresh();
    void joinedMayHaveChanged();
    std::optional<bool> refreshedJoined_; // what the last refresh was for; none while hidden
    std::shared_ptr<bool> refreshCancelled_; // the running refresh's; set to cancel it
    AlertPresenter alerts_;
    LeaderboardSheetPresenter* presenter_;
    QPointer<QLineEdit> renameField_;
};

// The texts of the leave confirmation.
struct LeaveAlertText {
    QString title;
    QString message;
    QString confirm;
    LeaveAlertText(const LeaderboardScreenState& state, const LeaderboardFormat& format);
};

// One sheet's page, chosen by `sheet`, at its width.
class LeaderboardSheetHost final : public LeaderboardPanel {
    Q_OBJECT

public:
    LeaderboardSheetHost(LeaderboardScreenState* state, LeaderboardSheet sheet, QWidget* parent = nullptr);
    static int width(LeaderboardSheet sheet);
    LeaderboardSheet sheet() const { return sheet_; }
    // Return: the page's default action; Escape: cancel.
    std::function<void()> defaultAction;
    std::function<void()> cancelAction;
    // The open sheet's title, set as it is built: the presenting dialog's
    // window title.
    QString title;

    // The move code's whole seconds left at `now` (rounded down), never
    // below 0; 0 without a code.
    static int64_t secondsLeft(const std::optional<LinkCode>& code, Instant now);
    // The code as read aloud: its groups apart ("K7Q, M2X, TB").
    static QString spokenCode(const QString& code);
    // One step of the move code's countdown, from the state's clock: shows
    // the seconds left and stops ticking once the code has expired.
    void tickCountdown();
    bool countdownRunning() const { return countdown_.isActive(); }

protected:
    void build(QVBoxLayout* layout) override;
    QString shownKey() const override;

private:
    void buildSheet(QVBoxLayout* layout);
    void buildJoin(QVBoxLayout* layout);
    void buildRecoveryKey(QVBoxLayout* layout);
    void buildHaveName(QVBoxLayout* layout);
    void buildMoveCode(QVBoxLayout* layout);
    void buildMoved(QVBoxLayout* layout);
    void buildReport(QVBoxLayout* layout);
    LeaderboardSheet sheet_;
    QTimer countdown_;
    std::function<void(int64_t)> showSecondsLeft_; // the move code's countdown row
    std::optional<int> haveNameFocus_; // the box the user is in, kept over rebuilds
};

TextView* leaderboardText(const QString& text, double points, int weight = QFont::Normal, InkLevel ink = InkLevel::label,
    Qt::Alignment alignment = Qt::AlignLeft);

// Puts the text on the clipboard as plain text marked as a secret for
// clipboard managers, and takes it off a minute later when it is still there
// (a recovery key must not linger).
void copyLeaderboardSecret(const QString& text);

} // namespace stridelog
