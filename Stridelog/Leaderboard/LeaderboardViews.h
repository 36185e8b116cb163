#pragma once
// The leaderboard's views: the board segment of the challenges page (board
// controls, join prompt, board card, the player's place card), the account
// sheets in one window-modal dialog whose page follows the screen state's
// `sheet`, and the Leaderboard settings pane with its rename editor. Each
// reads the screen state and the view environment and builds again when
// what it shows changed.
//
// Main thread.
#include "Stridelog/App/Alerts.h"
#include "Stridelog/Keyboard/KeyboardViewKit.h"
#include "Stridelog/Leaderboard/LeaderboardFormat.h"
#include "Stridelog/Leaderboard/LeaderboardScreenState.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class QLineEdit;

namespace stridelog {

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
class WaitCard final : public EnvironmentWidget {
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
// button, on a rounded tile with a check badge.
class MigratedNote final : public EnvironmentWidget {
public:
    MigratedNote(const QString& title, const QString& detail, const QString& dismissLabel, std::function<void()> dismiss,
        QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class JoinPrompt final : public LeaderboardPanel {
public:
    using LeaderboardPanel::LeaderboardPanel;

protected:
    void build(QVBoxLayout* layout) override;
    QString shownKey() const override;
};

// The metric picker and the month menu.
class BoardControls final : public LeaderboardPanel {
public:
    using LeaderboardPanel::LeaderboardPanel;

protected:
    void build(QVBoxLayout* layout) override;
    QString shownKey() const override;
};

// The ranks of the loaded page: top five (all fifty when expanded) and the
// ranks around the player, painted.
class BoardCard final : public QWidget {
public:
    BoardCard(LeaderboardScreenState* state, LeaderboardFormat format, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    static constexpr int rowHeight = 30;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Row {
        BoardEntry entry;
        bool own = false;
        bool reportable = false;
        QString header; // a section title instead of an entry
    };
    QList<Row> rows() const;
    QPointer<LeaderboardScreenState> state_;
    LeaderboardFormat format_;
};

// The player's place: rank, top percent, score and the last send.
class YourPlaceCard final : public QWidget {
public:
    YourPlaceCard(LeaderboardScreenState* state, LeaderboardFormat format, QWidget* parent = nullptr);
    QSize sizeHint() const override { return { 252, 220 }; }
    // The send line; someone who has posted is never told nothing was sent.
    static QString sentLine(const LeaderboardState& model, const LeaderboardFormat& format);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<LeaderboardScreenState> state_;
    LeaderboardFormat format_;
};

// The challenges page's leaderboard tab: join prompt, or controls, board and
// place card. Loads the board while on screen and every 300 s of wall time
// (sleep included), again at once when joined, board or month change.
class LeaderboardSegment final : public LeaderboardPanel {
public:
    explicit LeaderboardSegment(LeaderboardScreenState* state, QWidget* parent = nullptr);
    // The refresh task's key: joined, board and month.
    QString taskKey() const;
    static constexpr int reloadSeconds = 300;

protected:
    void build(QVBoxLayout* layout) override;
    QString shownKey() const override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void restartTask();
    static QCoro::Task<void> runTask(QPointer<LeaderboardSegment> self, QPointer<LeaderboardScreenState> state,
        Calendar calendar, int generation);
    QString runningKey_;
    int generation_ = 0;
    QTimer reload_;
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
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> name_;
    bool isYou_;
    double side_;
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
    // The Terms of Use: https, the privacy policy's host, "terms/".
    static QUrl termsAddress();

protected:
    void build(QVBoxLayout* layout) override;
    QString shownKey() const override;
    void showEvent(QShowEvent* event) override;

private:
    void confirmLeave();
    void confirmNewKey();
    void confirmRemove(const LinkedDevice& device);
    void setPosting(bool on);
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
public:
    LeaderboardSheetHost(LeaderboardScreenState* state, LeaderboardSheet sheet, QWidget* parent = nullptr);
    static int width(LeaderboardSheet sheet);
    LeaderboardSheet sheet() const { return sheet_; }
    // Return: the page's default action; Escape: cancel.
    std::function<void()> defaultAction;
    std::function<void()> cancelAction;

protected:
    void build(QVBoxLayout* layout) override;
    QString shownKey() const override;

private:
    void buildJoin(QVBoxLayout* layout);
    void buildRecoveryKey(QVBoxLayout* layout);
    void buildHaveName(QVBoxLayout* layout);
    void buildMoveCode(QVBoxLayout* layout);
    void buildMoved(QVBoxLayout* layout);
    void buildReport(QVBoxLayout* layout);
    LeaderboardSheet sheet_;
    QTimer countdown_;
};

TextView* leaderboardText(const QString& text, double points, int weight = QFont::Normal, InkLevel ink = InkLevel::label,
    Qt::Alignment alignment = Qt::AlignLeft);

// Puts the text on the clipboard as plain text and takes it off a minute
// later when it is still there (a recovery key must not linger).
void copyLeaderboardSecret(const QString& text);

} // namespace stridelog
