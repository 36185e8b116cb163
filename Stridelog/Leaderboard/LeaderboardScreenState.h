#pragma once
// The one model behind every leaderboard screen and sheet: the board page and
// its phase, the chosen board and month, the account answer, the open sheet
// and one draft per sheet. Every user action goes through an operation here,
// which awaits the services and writes the answer back.
//
// Main thread only. Writing a field notifies (changed()) only when the value
// differs; an in-place edit of a draft, and a recovery key shown, always
// notify. Flow tasks are started here and not kept.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/Units.h"
#include "Leaderboard/Client/LeaderboardClient.h"
#include "Leaderboard/Models/LeaderboardState.h"
#include "Leaderboard/Models/PlayerNames.h"
#include "Platform/Calendar.h"
#include "Platform/Instant.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace stridelog {

class LeaderboardIntents;

// The platform actions the screens need: copying a text to the clipboard.
struct LeaderboardScreenActions {
    std::function<void(const QString&)> copy;
};

enum class LeaderboardSheet { join, recoveryKey, haveName, moveCode, moved, report };
QString rawValue(LeaderboardSheet sheet);
std::optional<LeaderboardSheet> leaderboardSheetFromRawValue(QStringView raw);

enum class BoardPhase { loading, loaded, failed };
enum class RecoveryKeyKind { joined, stored, reissued, usedOnThisMac };

struct JoinDraft {
    QString name;
    bool editing = false; // typed by the user rather than suggested
    std::optional<NameRefusal> refusal;
    std::optional<LeaderboardError> error;
    bool inFlight = false;
    friend bool operator==(const JoinDraft&, const JoinDraft&) = default;
};

struct HaveNameDraft {
    enum class Mode { code, key };
    Mode mode = Mode::code;
    QStringList code { QString(), QString(), QString() };
    QStringList key { QString(), QString(), QString(), QString(), QString(), QString() };
    std::optional<LeaderboardError> error;
    bool inFlight = false;

    static QList<int> lengths(Mode mode);
    // Spreads typed or pasted text over the parts from `index` on (upper
    // case, ASCII letters and digits only) and answers the part to focus.
    int fill(const QString& text, int index);
    bool isComplete() const;
    // The parts joined with "-".
    QString joined() const;
    friend bool operator==(const HaveNameDraft&, const HaveNameDraft&) = default;
};

struct ReportTarget {
    BoardEntry entry;
    LeaderboardBoard board;
    MonthKey period;
    std::optional<ReportReason> reason;
    std::optional<LeaderboardError> error;
    bool inFlight = false;
    friend bool operator==(const ReportTarget&, const ReportTarget&) = default;
};

struct RenameDraft {
    QString text;
    std::optional<NameRefusal> refusal;
    bool symbols = false; // the text holds a link or an emoji
    std::optional<LeaderboardError> error;
    bool inFlight = false;
    friend bool operator==(const RenameDraft&, const RenameDraft&) = default;
};

struct ShownRecoveryKey {
    RecoveryKeyKind kind = RecoveryKeyKind::joined;
    QString key;
};

// A name that holds "@", "/", a backslash, "www.", "http", ".com" or an emoji.
bool nameContainsLinkOrEmoji(const QString& name);

class LeaderboardScreenState final : public QObject {
    Q_OBJECT

public:
    LeaderboardScreenState(LeaderboardState* model, std::shared_ptr<LeaderboardIntents> intents,
        LeaderboardScreenActions actions, Units units, std::function<Instant()> now = {}, QObject* parent = nullptr);
    ~LeaderboardScreenState() override;

    LeaderboardState* model() const { return m_model; }
    LeaderboardIntents* intents() const { return m_intents.get(); }
    Instant now() const { return m_now(); }

    // Observed fields.
    Units units() const { return m_units; }
    void setUnits(Units units) { write(m_units, units); }
    const LeaderboardBoard& metric() const { return m_metric; }
    const std::optional<MonthKey>& period() const { return m_period; }
    void setPeriod(std::optional<MonthKey> period) { write(m_period, std::move(period)); }
    const std::optional<BoardPage>& page() const { return m_page; }
    void setPage(std::optional<BoardPage> page) { write(m_page, std::move(page)); }
    BoardPhase phase() const { return m_phase; }
    void setPhase(BoardPhase phase) { write(m_phase, phase); }
    bool topExpanded() const { return m_topExpanded; }
    void setTopExpanded(bool on) { write(m_topExpanded, on); }
    const std::optional<MeAnswer>& me() const { return m_me; }
    void setMe(std::optional<MeAnswer> me) { write(m_me, std::move(me)); }
    const PlayerNameRules& nameRules() const { return m_nameRules; }
    const std::optional<LeaderboardSheet>& sheet() const { return m_sheet; }
    void setSheet(std::optional<LeaderboardSheet> sheet) { write(m_sheet, sheet); }
    const JoinDraft& joinDraft() const { return m_join; }
    void setJoinDraft(JoinDraft draft) { write(m_join, std::move(draft)); }
    const HaveNameDraft& haveName() const { return m_haveName; }
    void setHaveName(HaveNameDraft draft) { write(m_haveName, std::move(draft)); }
    const std::optional<ShownRecoveryKey>& recoveryKey() const { return m_recoveryKey; }
    bool keyCopied() const { return m_keyCopied; }
    const std::optional<LinkCode>& linkCode() const { return m_linkCode; }
    void setLinkCode(std::optional<LinkCode> code) { write(m_linkCode, std::move(code)); }
    const QSet<QString>& devicesWhenCodeIssued() const { return m_devicesWhenCodeIssued; }
    const std::optional<QString>& movedFamily() const { return m_movedFamily; }
    void setMovedFamily(std::optional<QString> family) { write(m_movedFamily, std::move(family)); }
    bool removeAfterMove() const { return m_removeAfterMove; }
    void setRemoveAfterMove(bool on) { write(m_removeAfterMove, on); }
    const std::optional<ReportTarget>& report() const { return m_report; }
    void setReport(std::optional<ReportTarget> report) { write(m_report, std::move(report)); }
    bool reportedNotice() const { return m_reportedNotice; }
    void setReportedNotice(bool on) { write(m_reportedNotice, on); }
    const std::optional<RenameDraft>& rename() const { return m_rename; }
    void setRename(std::optional<RenameDraft> draft) { write(m_rename, std::move(draft)); }
    const std::optional<LeaderboardError>& settingsError() const { return m_settingsError; }
    void setSettingsError(std::optional<LeaderboardError> error) { write(m_settingsError, std::move(error)); }

    // In-place edits: always notify.
    void editJoin(const std::function<void(JoinDraft&)>& edit);
    void editHaveName(const std::function<void(HaveNameDraft&)>& edit);

    // ---- Boards ----
    MonthKey shownPeriod(const Calendar& calendar) const;
    void select(const LeaderboardBoard& metric);
    QCoro::Task<void> loadBoard(Calendar calendar);
    QCoro::Task<void> refreshAccount();
    // `cancelled`, when given, is looked at after every wait: once it is
    // set the refresh ends without asking or storing anything more.
    QCoro::Task<void> refreshSettings(std::shared_ptr<const bool> cancelled = nullptr);

    // ---- Joining and bringing a name ----
    void startJoin();
    QCoro::Task<void> suggestName(QString avoiding);
    void submitJoin();
    void startHaveName(HaveNameDraft::Mode mode);
    void submitHaveName();

    // ---- Account ----
    bool isAvailable() const;
    // This computer's family as the account names it, else the general
    // family ("Mac", which the views word as "computer").
    QString thisMacFamily() const;
    bool hidesName(const BoardEntry& entry, const BoardPage& page) const;
    bool canReport(const BoardEntry& entry, const BoardPage& page) const;
    void showRecoveryKey(RecoveryKeyKind kind, const QString& key);
    QCoro::Task<void> showStoredRecoveryKey();
    QCoro::Task<void> issueNewRecoveryKey();
    void copyRecoveryKey();
    // Done (or Escape) on the key sheet: closes it, then lets go of the key
    // so the secret does not stay in the screen state.
    void closeRecoveryKey();
    void requestLinkCode();
    QCoro::Task<void> renewLinkCode();
    void finishMoveCode();
    void finishMoved();
    void setRenameText(const QString& text);
    void submitRename();
    QCoro::Task<void> renameToGeneratedName();
    QCoro::Task<void> setShowsName(bool shows);
    QCoro::Task<void> removeMac(LinkedDevice device);
    QCoro::Task<void> removeThisMac();
    QCoro::Task<void> leave();
    void submitReport();

Q_SIGNALS:
    void changed();

private:
    template <typename T>
    void write(T& field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        Q_EMIT changed();
    }

    static QCoro::Task<void> runJoin(QPointer<LeaderboardScreenState> self, std::shared_ptr<LeaderboardIntents> intents,
        std::optional<QString> name);
    static QCoro::Task<void> runHaveName(QPointer<LeaderboardScreenState> self,
        std::shared_ptr<LeaderboardIntents> intents, HaveNameDraft draft);
    static QCoro::Task<void> runStartJoin(QPointer<LeaderboardScreenState> self, std::shared_ptr<LeaderboardIntents> intents);
    static QCoro::Task<void> runRequestLinkCode(QPointer<LeaderboardScreenState> self,
        std::shared_ptr<LeaderboardIntents> intents);
    static QCoro::Task<void> runFinishMoveCode(QPointer<LeaderboardScreenState> self,
        std::shared_ptr<LeaderboardIntents> intents);
    static QCoro::Task<void> runRename(QPointer<LeaderboardScreenState> self, std::shared_ptr<LeaderboardIntents> intents,
        QString text);
    static QCoro::Task<void> runReport(QPointer<LeaderboardScreenState> self, std::shared_ptr<LeaderboardIntents> intents,
        ReportTarget target);
    void applyRename(const LeaderboardResult<RenameAnswer>& answer);

    LeaderboardState* m_model;
    std::shared_ptr<LeaderboardIntents> m_intents;
    LeaderboardScreenActions m_actions;
    std::function<Instant()> m_now;

    Units m_units;
    LeaderboardBoard m_metric = LeaderboardBoard::pointer();
    std::optional<MonthKey> m_period;
    std::optional<BoardPage> m_page;
    BoardPhase m_phase = BoardPhase::loading;
    bool m_topExpanded = false;
    std::optional<MeAnswer> m_me;
    PlayerNameRules m_nameRules = PlayerNameRules::standard();
    std::optional<LeaderboardSheet> m_sheet;
    JoinDraft m_join;
    HaveNameDraft m_haveName;
    std::optional<ShownRecoveryKey> m_recoveryKey;
    bool m_keyCopied = false;
    std::optional<LinkCode> m_linkCode;
    QSet<QString> m_devicesWhenCodeIssued;
    std::optional<QString> m_movedFamily;
    bool m_removeAfterMove = true;
    std::optional<ReportTarget> m_report;
    bool m_reportedNotice = false;
    std::optional<RenameDraft> m_rename;
    std::optional<LeaderboardError> m_settingsError;
};

} // namespace stridelog
