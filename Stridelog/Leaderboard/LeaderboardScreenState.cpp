/*
 * Holds what the leaderboard screens show (board, month, open sheet, drafts, account) and carries
 * out the user's actions through LeaderboardIntents. An action usually marks its draft as in
 * flight, starts a coroutine and puts the outcome back into the draft, the settings error or the
 * next sheet. The state can be destroyed during a wait, so the coroutines hold it through a
 * QPointer and test that before touching it again. Moving a name to another Mac depends on order:
 * requestLinkCode notes which devices are linked, and finishMoveCode later compares against that
 * note.
 */
#include "Stridelog/Leaderboard/LeaderboardScreenState.h"

#include "Stridelog/Leaderboard/LeaderboardServices.h"

#include "Leaderboard/Models/ModelFamily.h"
#include "Platform/Unicode.h"

#include <QPointer>

namespace stridelog {

// These strings are also what leaderboardSheetFromRawValue matches against, so renaming one
// changes what can be read back.
QString rawValue(LeaderboardSheet sheet)
{
    switch (sheet) {
    case LeaderboardSheet::join:
        return QStringLiteral("join");
    case LeaderboardSheet::recoveryKey:
        return QStringLiteral("recoveryKey");
    case LeaderboardSheet::haveName:
        return QStringLiteral("haveName");
    case LeaderboardSheet::moveCode:
        return QStringLiteral("moveCode");
    case LeaderboardSheet::moved:
        return QStringLiteral("moved");
    case LeaderboardSheet::report:
        return QStringLiteral("report");
    }
    return {};
}

// Searches by the strings of rawValue, so the two directions cannot disagree. A new sheet has to
// be added to this list as well, or its string will not be recognised. The match is exact,
// including case.
std::optional<LeaderboardSheet> leaderboardSheetFromRawValue(QStringView raw)
{
    for (LeaderboardSheet sheet : { LeaderboardSheet::join, LeaderboardSheet::recoveryKey, LeaderboardSheet::haveName,
             LeaderboardSheet::moveCode, LeaderboardSheet::moved, LeaderboardSheet::report })
        if (raw == rawValue(sheet))
            return sheet;
    return std::nullopt;
}

// ---- Drafts ----

QList<int> HaveNameDraft::lengths(Mode mode)
{
    // A code has 8 characters in three fields, a recovery key 24 in six.
    return mode == Mode::code ? QList<int> { 3, 3, 2 } : QList<int> { 4, 4, 4, 4, 4, 4 };
}

// Spreads typed or pasted text over the fields from `index` on and returns the field to focus.
// Pasting "ab3-4cd e5" into the first field of a code is cleaned to AB34CDE5 and gives AB3, 4CD
// and E5, with the focus on the last. Characters beyond the last field are dropped.
int HaveNameDraft::fill(const QString& text, int index)
{
    const QList<int> sizes = lengths(mode);
    QStringList& parts = mode == Mode::code ? code : key;
    error.reset();
    // Upper case first, so that a letter whose capital is plain ASCII (ß
    // gives SS) counts in that form; then only A-Z and 0-9 stay.
    QString clean;
    for (const QChar c : text.toUpper())
        if (c.unicode() < 128 && c.isLetterOrNumber())
            clean.append(c);
    int focus = std::max(index, 0);
    const int count = std::min<int>(sizes.size(), parts.size());
    // An index past the last field changes no field and is returned as it came.
    if (focus >= count)
        return focus;
    for (int i = focus; i < count; ++i) {
        const QString piece = clean.left(sizes[i]);
        clean.remove(0, piece.size());
        // The field is replaced, not added to, so an empty text clears it.
        parts[i] = piece;
        focus = i;
        const bool full = piece.size() == sizes[i];
        // A full field passes the focus on if it is the one typed in or if characters remain.
        // Typing AB3 in the first field moves to the second; pasting AB34CD there fills two fields
        // and leaves the focus on the second, where the text ended.
        if (full && i + 1 < count && (i == index || !clean.isEmpty()))
            focus = i + 1;
        // Fields after the end of the text keep what they held, so correcting an early field does
        // not wipe the later ones.
        if (clean.isEmpty())
            break;
    }
    return focus;
}

// Only the lengths are compared; which characters are allowed is settled by fill when it writes
// the fields.
bool HaveNameDraft::isComplete() const
{
    const QList<int> sizes = lengths(mode);
    const QStringList& parts = mode == Mode::code ? code : key;
    const int count = std::min<int>(sizes.size(), parts.size());
    for (int i = 0; i < count; ++i)
        if (parts[i].size() != sizes[i])
            return false;
    return true;
}

// The fields with hyphens between them, such as AB3-4CD-E5, which is the form sent when linking.
QString HaveNameDraft::joined() const
{
    return (mode == Mode::code ? code : key).join(QLatin1Char('-'));
}

// A broad check for the rename editor: the link fragments count wherever they stand in the name,
// in either case.
bool nameContainsLinkOrEmoji(const QString& name)
{
    if (name.contains(QLatin1Char('@')) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return true;
    const QString lower = name.toLower();
    if (lower.contains(QLatin1String("www.")) || lower.contains(QLatin1String("http")) || lower.contains(QLatin1String(".com")))
        return true;
    // Works on whole code points, since many emoji take two QChars and neither half could be
    // recognised alone.
    for (const char32_t scalar : name.toUcs4()) {
        // Unicode counts the digits, # and * as emoji too, so that property alone would turn away
        // "Runner 7". Above U+20FF it is enough, which catches symbols like the sun at U+2600 that
        // are drawn as text by default.
        if (unicode::isEmojiPresentation(scalar) || (unicode::isEmoji(scalar) && scalar > 0x20FF))
            return true;
    }
    return false;
}

// ---- The state ----

LeaderboardScreenState::LeaderboardScreenState(LeaderboardState* model, std::shared_ptr<LeaderboardIntents> intents,
    LeaderboardScreenActions actions, Units units, std::function<Instant()> now, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_intents(std::move(intents))
    , m_actions(std::move(actions))
    , m_now(now ? std::move(now) : std::function<Instant()>([] { return Instant::now(); }))
    , m_units(units)
{
}

LeaderboardScreenState::~LeaderboardScreenState() = default;

// Several fields can change in one edit with a single signal at the end. The edit runs before this
// returns, so callers may capture locals by reference. The signal is sent even if the edit changed
// nothing.
void LeaderboardScreenState::editJoin(const std::function<void(JoinDraft&)>& edit)
{
    edit(m_join);
    Q_EMIT changed();
}

void LeaderboardScreenState::editHaveName(const std::function<void(HaveNameDraft&)>& edit)
{
    edit(m_haveName);
    Q_EMIT changed();
}

// The month the user picked comes first, then the month of the model's standings, then the current
// month in the given calendar.
MonthKey LeaderboardScreenState::shownPeriod(const Calendar& calendar) const
{
    if (m_period)
        return *m_period;
    if (m_model && m_model->standingsPeriod())
        return *m_model->standingsPeriod();
    return MonthKey(DayKey(m_now(), calendar));
}

// Choosing the board already shown does nothing, so an expanded top list stays open; a real change
// folds it up again.
void LeaderboardScreenState::select(const LeaderboardBoard& metric)
{
    if (metric.rawValue() == m_metric.rawValue())
        return;
    write(m_metric, metric);
    setTopExpanded(false);
}

// Fetches the selected board and month; without intents, or before the player has joined, it does
// nothing.
QCoro::Task<void> LeaderboardScreenState::loadBoard(Calendar calendar)
{
    // The coroutine's own share keeps the intents alive through the wait, even if this object goes
    // away meanwhile. The other coroutines here do the same.
    std::shared_ptr<LeaderboardIntents> intents = m_intents;
    if (!intents || !m_model || !m_model->isJoined())
        co_return;
    const LeaderboardBoard metric = m_metric;
    // With no month picked, the request carries no month; the month shown is used only for the
    // comparison below.
    const std::optional<MonthKey> period = m_period;
    // The same board and month again: no loading flash.
    if (!m_page || m_page->board != metric || m_page->period != shownPeriod(calendar))
        setPhase(BoardPhase::loading);
    QPointer<LeaderboardScreenState> self(this);
    QCoro::Task<LeaderboardResult<BoardPage>> loading = intents->board(metric, period);
    const LeaderboardResult<BoardPage> result = co_await std::move(loading);
    if (!self)
        co_return;
    if (result.isSuccess()) {
        self->setPage(result.value());
        self->setPhase(BoardPhase::loaded);
    } else {
        // Only the phase changes on failure: a page loaded earlier stays in m_page.
        self->setPhase(BoardPhase::failed);
    }
}

// The status is fetched for its effect on the model and its answer is not read here. The account
// follows only for a joined player whose account is not loaded yet.
QCoro::Task<void> LeaderboardScreenState::refreshAccount()
{
    std::shared_ptr<LeaderboardIntents> intents = m_intents;
    if (!intents)
        co_return;
    QPointer<LeaderboardScreenState> self(this);
    QCoro::Task<LeaderboardResult<StatusAnswer>> status = intents->fetchStatus();
    co_await std::move(status);
    // Tested after the wait, so it is the joined state and the account of this moment that decide,
    // not those at the start.
    if (!self || !self->m_model || !self->m_model->isJoined() || self->m_me)
        co_return;
    QCoro::Task<LeaderboardResult<MeAnswer>> account = intents->me();
    const LeaderboardResult<MeAnswer> answer = co_await std::move(account);
    if (self && answer.isSuccess())
        self->setMe(answer.value());
}

// The flag is optional, and null means the refresh cannot be cancelled. It is looked at after the
// waits, so a call already under way still finishes but its answer is not used.
QCoro::Task<void> LeaderboardScreenState::refreshSettings(std::shared_ptr<const bool> cancelled)
{
    std::shared_ptr<LeaderboardIntents> intents = m_intents;
    if (!intents)
        co_return;
    QPointer<LeaderboardScreenState> self(this);
    const auto goesOn = [&self, &cancelled] { return self && !(cancelled && *cancelled); };
    QCoro::Task<PlayerNameRules> rules = intents->nameRules();
    const PlayerNameRules read = co_await std::move(rules);
    if (!goesOn())
        co_return;
    // The rules are stored whether or not the player has joined, because both the join sheet and
    // the rename editor check names against m_nameRules.
    self->write(self->m_nameRules, read);
    if (self->m_model && self->m_model->isJoined()) {
        QCoro::Task<void> status = intents->refreshStatus();
        co_await std::move(status);
        if (!goesOn())
            co_return;
        QCoro::Task<LeaderboardResult<MeAnswer>> account = intents->me();
        const LeaderboardResult<MeAnswer> answer = co_await std::move(account);
        // An answer that lands after leaving belongs to no player any more.
        if (goesOn() && answer.isSuccess() && self->m_model && self->m_model->isJoined())
            self->setMe(answer.value());
    } else {
        // Without a player there is no account to ask for, so only the status is fetched.
        QCoro::Task<LeaderboardResult<StatusAnswer>> status = intents->fetchStatus();
        co_await std::move(status);
    }
}

// ---- Joining ----

void LeaderboardScreenState::startJoin()
{
    // Asked again while the join sheet is meant to be open (the button
    // pressed again): the views hear of it, so a sheet that is not on screen
    // is presented again.
    const bool again = m_sheet == LeaderboardSheet::join;
    setJoinDraft(JoinDraft());
    setSheet(LeaderboardSheet::join);
    if (again)
        Q_EMIT changed();
    // The sheet opens at once with an empty name, and the suggestion arrives later. QCoro tasks
    // start immediately and run on when the task object is dropped, so letting go of it here does
    // not stop the work.
    QCoro::Task<void> suggesting = runStartJoin(QPointer<LeaderboardScreenState>(this), m_intents);
    Q_UNUSED(suggesting);
}

// Reads the name rules first, so that they are in place by the time a suggested name can be edited
// and submitted.
QCoro::Task<void> LeaderboardScreenState::runStartJoin(QPointer<LeaderboardScreenState> self,
    std::shared_ptr<LeaderboardIntents> intents)
{
    QString name;
    if (intents) {
        QCoro::Task<PlayerNameRules> rules = intents->nameRules();
        const PlayerNameRules read = co_await std::move(rules);
        if (!self)
            co_return;
        self->write(self->m_nameRules, read);
        QCoro::Task<std::optional<QString>> suggesting = intents->suggestName(std::nullopt);
        const std::optional<QString> suggestion = co_await std::move(suggesting);
        // Without a suggestion the name stays empty, which submitJoin sends as no name at all.
        name = suggestion.value_or(QString());
    }
    if (self)
        self->editJoin([&name](JoinDraft& draft) { draft.name = name; });
}

// `avoiding` is taken by value because the coroutine goes on after the caller's string may be
// gone.
QCoro::Task<void> LeaderboardScreenState::suggestName(QString avoiding)
{
    std::shared_ptr<LeaderboardIntents> intents = m_intents;
    if (!intents)
        co_return;
    QPointer<LeaderboardScreenState> self(this);
    QCoro::Task<std::optional<QString>> suggesting = intents->suggestName(avoiding);
    const std::optional<QString> suggestion = co_await std::move(suggesting);
    // Without a suggestion the draft is left as it was. A new name also drops the refusal, which
    // was about the old one.
    if (self && suggestion)
        self->editJoin([&suggestion](JoinDraft& draft) {
            draft.name = *suggestion;
            draft.refusal.reset();
        });
}

namespace {

// Leading and trailing space separators and tabs; line breaks stay.
QString trimmedName(const QString& text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

void LeaderboardScreenState::submitJoin()
{
    // A draft in flight is the sheet's to hold back (`JoinSheetRules`).
    const QString name = trimmedName(m_join.name);
    // Only a name the user is editing is checked here; a suggested one goes straight on. An empty
    // name is not checked either and is sent as no name.
    if (m_join.editing && !name.isEmpty()) {
        const PlayerNameCheck check = m_nameRules.validate(name);
        if (!check.isAccepted()) {
            editJoin([&check](JoinDraft& draft) { draft.refusal = check.refusal; });
            return;
        }
    }
    if (!m_intents)
        return;
    // Marked before the coroutine starts, since that runs at once and could finish before the call
    // returns. Set afterwards, the mark could overwrite the finished state and hold the sheet for
    // good.
    editJoin([](JoinDraft& draft) {
        draft.inFlight = true;
        draft.error.reset();
    });
    QCoro::Task<void> joining = runJoin(QPointer<LeaderboardScreenState>(this), m_intents,
        name.isEmpty() ? std::nullopt : std::optional<QString>(name));
    Q_UNUSED(joining);
}

// Ends in one of three ways: a failure stays in the sheet with its error, a player already in the
// keyring closes it, and a new player is shown the recovery key.
QCoro::Task<void> LeaderboardScreenState::runJoin(QPointer<LeaderboardScreenState> self,
    std::shared_ptr<LeaderboardIntents> intents, std::optional<QString> name)
{
    QCoro::Task<LeaderboardResult<JoinOutcome>> joining = intents->join(name);
    const LeaderboardResult<JoinOutcome> result = co_await std::move(joining);
    if (!self)
        co_return;
    self->editJoin([&result](JoinDraft& draft) {
        draft.inFlight = false;
        if (result.isFailure())
            draft.error = result.error();
    });
    if (result.isFailure())
        co_return;
    // The keyring held this computer's player after all: nothing new to show.
    if (result.value().found) {
        self->setSheet(std::nullopt);
        co_return;
    }
    QCoro::Task<std::optional<QString>> reading = intents->storedRecoveryKey();
    const std::optional<QString> key = co_await std::move(reading);
    if (!self)
        co_return;
    // A key that cannot be read back closes the sheet, so the key sheet does not open with nothing
    // to show.
    if (key)
        self->showRecoveryKey(RecoveryKeyKind::joined, *key);
    else
        self->setSheet(std::nullopt);
}

// Starts from an empty draft, so fields and errors from an earlier attempt do not reappear.
void LeaderboardScreenState::startHaveName(HaveNameDraft::Mode mode)
{
    HaveNameDraft draft;
    draft.mode = mode;
    setHaveName(draft);
    setSheet(LeaderboardSheet::haveName);
}

void LeaderboardScreenState::submitHaveName()
{
    // A draft in flight is the sheet's to hold back.
    if (!m_intents || !m_haveName.isComplete())
        return;
    editHaveName([](HaveNameDraft& draft) {
        draft.inFlight = true;
        draft.error.reset();
    });
    // The draft is passed as a copy, taken after the edit above, so typing during the request does
    // not change what is sent.
    QCoro::Task<void> linking = runHaveName(QPointer<LeaderboardScreenState>(this), m_intents, m_haveName);
    Q_UNUSED(linking);
}

QCoro::Task<void> LeaderboardScreenState::runHaveName(QPointer<LeaderboardScreenState> self,
    std::shared_ptr<LeaderboardIntents> intents, HaveNameDraft draft)
{
    const bool byKey = draft.mode == HaveNameDraft::Mode::key;
    // Only the chosen call is made; both give the same kind of answer, so the rest is shared.
    QCoro::Task<LeaderboardResult<PlayerSummary>> linking
        = byKey ? intents->linkWithRecoveryKey(draft.joined()) : intents->linkWithCode(draft.joined());
    const LeaderboardResult<PlayerSummary> result = co_await std::move(linking);
    if (!self)
        co_return;
    self->editHaveName([&result](HaveNameDraft& d) {
        d.inFlight = false;
        if (result.isFailure())
            d.error = result.error();
    });
    if (result.isFailure())
        co_return;
    // Linking by code ends here. After linking by key the recovery key is shown, and it is the one
    // read from storage, not the text that was typed.
    if (!byKey) {
        self->setSheet(std::nullopt);
        co_return;
    }
    QCoro::Task<std::optional<QString>> reading = intents->storedRecoveryKey();
    const std::optional<QString> key = co_await std::move(reading);
    if (!self)
        co_return;
    if (key)
        self->showRecoveryKey(RecoveryKeyKind::usedOnThisMac, *key);
    else
        self->setSheet(std::nullopt);
}

// ---- Account ----

bool LeaderboardScreenState::isAvailable() const
{
    // Without a model the leaderboard counts as available. With one, a joined player keeps it even
    // when its visibility is closed, while others lose it.
    if (!m_model)
        return true;
    return m_model->isJoined() || m_model->visibility() != Visibility::closed;
}

// Taken from the account's device marked as this one; until the account is loaded, or if no device
// is marked, the general family stands in.
QString LeaderboardScreenState::thisMacFamily() const
{
    if (m_me)
        for (const LinkedDevice& device : m_me->devices)
            if (device.isThisMac)
                return device.modelFamily;
    // The service's general family: the views word it as "computer".
    return ModelFamily(ModelFamily::mac).rawValue();
}

namespace {

// Both ids have to be present: two rows without an id must not count as equal, or an anonymous row
// would pass for the player's own.
bool isOwnRow(const BoardEntry& entry, const BoardPage& page)
{
    return page.you && page.you->entryID && entry.entryID && *page.you->entryID == *entry.entryID;
}

} // namespace

// A row's name is held back if the entry is hidden or has no name, if this player has reported it
// for the page's month, or if it is their own and under review.
bool LeaderboardScreenState::hidesName(const BoardEntry& entry, const BoardPage& page) const
{
    if (entry.hidden || !entry.name)
        return true;
    if (entry.entryID && m_model && m_model->hasReported(*entry.entryID, page.period))
        return true;
    return isOwnRow(entry, page) && m_model && m_model->nameUnderReview();
}

// A report needs an entry id and a name on show, so rows without either are ruled out, as are the
// player's own row and one already reported for this month.
bool LeaderboardScreenState::canReport(const BoardEntry& entry, const BoardPage& page) const
{
    if (!entry.entryID || isOwnRow(entry, page) || entry.hidden || !entry.name)
        return false;
    return !(m_model && m_model->hasReported(*entry.entryID, page.period));
}

// The key is in place and the copied mark cleared before the sheet opens, so the sheet neither
// shows an earlier key nor claims that a new one has been copied.
void LeaderboardScreenState::showRecoveryKey(RecoveryKeyKind kind, const QString& key)
{
    m_recoveryKey = ShownRecoveryKey { kind, key };
    Q_EMIT changed();
    write(m_keyCopied, false);
    setSheet(LeaderboardSheet::recoveryKey);
}

QCoro::Task<void> LeaderboardScreenState::showStoredRecoveryKey()
{
    std::shared_ptr<LeaderboardIntents> intents = m_intents;
    if (!intents)
        co_return;
    QPointer<LeaderboardScreenState> self(this);
    QCoro::Task<std::optional<QString>> reading = intents->storedRecoveryKey();
    const std::optional<QString> key = co_await std::move(reading);
    // If no key is stored, no sheet opens and no error is set.
    if (self && key)
        self->showRecoveryKey(RecoveryKeyKind::stored, *key);
}

// A new key is shown like a stored one but marked as reissued; a failure goes to the settings
// error and opens no sheet.
QCoro::Task<void> LeaderboardScreenState::issueNewRecoveryKey()
{
    std::shared_ptr<LeaderboardIntents> intents = m_intents;
    if (!intents)
        co_return;
    QPointer<LeaderboardScreenState> self(this);
    QCoro::Task<LeaderboardResult<QString>> issuing = intents->newRecoveryKey();
    const LeaderboardResult<QString> result = co_await std::move(issuing);
    if (!self)
        co_return;
    if (result.isSuccess())
        self->showRecoveryKey(RecoveryKeyKind::reissued, result.value());
    else
        self->setSettingsError(result.error());
}

void LeaderboardScreenState::copyRecoveryKey()
{
    if (!m_recoveryKey)
        return;
    if (m_actions.copy)
        m_actions.copy(m_recoveryKey->key);
    write(m_keyCopied, true);
}

void LeaderboardScreenState::closeRecoveryKey()
{
    // The key on show stays until the next one shown replaces it.
    setSheet(std::nullopt);
}

void LeaderboardScreenState::requestLinkCode()
{
    if (!m_intents)
        return;
    // Cleared first, so an error seen afterwards belongs to this attempt.
    setSettingsError(std::nullopt);
    QCoro::Task<void> requesting = runRequestLinkCode(QPointer<LeaderboardScreenState>(this), m_intents);
    Q_UNUSED(requesting);
}

QCoro::Task<void> LeaderboardScreenState::runRequestLinkCode(QPointer<LeaderboardScreenState> self,
    std::shared_ptr<LeaderboardIntents> intents)
{
    // The Macs linked before the code: without them every other Mac would
    // later count as the one the name moved to, and the moved sheet would
    // offer to remove this Mac after a computer linked long ago. So an
    // account not loaded yet is loaded first.
    if (!self->m_me) {
        QCoro::Task<LeaderboardResult<MeAnswer>> account = intents->me();
        const LeaderboardResult<MeAnswer> answer = co_await std::move(account);
        if (!self)
            co_return;
        if (answer.isSuccess())
            self->setMe(answer.value());
    }
    QSet<QString> ids;
    if (self->m_me)
        for (const LinkedDevice& device : self->m_me->devices)
            ids.insert(device.id);
    // Noted before the code is asked for, so a Mac that links with the code cannot already be in
    // the set.
    self->m_devicesWhenCodeIssued = ids;
    QCoro::Task<LeaderboardResult<LinkCode>> requesting = intents->requestLinkCode();
    const LeaderboardResult<LinkCode> result = co_await std::move(requesting);
    if (!self)
        co_return;
    if (result.isFailure()) {
        self->setSettingsError(result.error());
        co_return;
    }
    // Stored before the sheet opens, so the sheet has its code from the start.
    self->write(self->m_linkCode, std::optional<LinkCode>(result.value()));
    self->setSheet(LeaderboardSheet::moveCode);
}

// Replaces the code while the sheet stays open. The noted devices are left alone, so a Mac that
// linked with the previous code still counts as new. On failure the old code stays.
QCoro::Task<void> LeaderboardScreenState::renewLinkCode()
{
    std::shared_ptr<LeaderboardIntents> intents = m_intents;
    if (!intents)
        co_return;
    QPointer<LeaderboardScreenState> self(this);
    QCoro::Task<LeaderboardResult<LinkCode>> requesting = intents->requestLinkCode();
    const LeaderboardResult<LinkCode> result = co_await std::move(requesting);
    if (self && result.isSuccess())
        self->write(self->m_linkCode, std::optional<LinkCode>(result.value()));
}

// The sheet closes at once; whether another Mac has linked is found out afterwards and may open
// the moved sheet.
void LeaderboardScreenState::finishMoveCode()
{
    setSheet(std::nullopt);
    write(m_linkCode, std::optional<LinkCode>());
    if (!m_intents)
        return;
    QCoro::Task<void> checking = runFinishMoveCode(QPointer<LeaderboardScreenState>(this), m_intents);
    Q_UNUSED(checking);
}

QCoro::Task<void> LeaderboardScreenState::runFinishMoveCode(QPointer<LeaderboardScreenState> self,
    std::shared_ptr<LeaderboardIntents> intents)
{
    QCoro::Task<LeaderboardResult<MeAnswer>> account = intents->me();
    const LeaderboardResult<MeAnswer> answer = co_await std::move(account);
    if (!self || answer.isFailure())
        co_return;
    self->setMe(answer.value());
    // Looks for the first device that is neither this one nor noted when the code was issued. With
    // A (this Mac) and B noted and A, B and C in the answer, C is the one the name moved to. If
    // none is new, no sheet opens.
    for (const LinkedDevice& device : answer.value().devices) {
        if (device.isThisMac || self->m_devicesWhenCodeIssued.contains(device.id))
            continue;
        self->write(self->m_movedFamily, std::optional<QString>(device.modelFamily));
        // Removing this Mac is preselected, and set before the sheet opens; finishMoved acts on
        // whatever the choice is by then.
        self->setRemoveAfterMove(true);
        self->setSheet(LeaderboardSheet::moved);
        co_return;
    }
}

void LeaderboardScreenState::finishMoved()
{
    setSheet(std::nullopt);
    if (!m_removeAfterMove || !m_intents)
        return;
    std::shared_ptr<LeaderboardIntents> intents = m_intents;
    // The captured intents live in the lambda object, which is gone once this method returns. The
    // body therefore uses them only before its first wait; reading them after it would reach a
    // destroyed object.
    auto removing = [intents]() -> QCoro::Task<void> {
        QCoro::Task<LeaderboardDoneResult> calling = intents->removeThisMac();
        co_await std::move(calling);
    };
    QCoro::Task<void> running = removing();
    Q_UNUSED(running);
}

// Every change of the text drops the old refusal and error, since they were about the previous
// text, and the link and emoji check is made again. Without an open editor nothing happens.
void LeaderboardScreenState::setRenameText(const QString& text)
{
    if (!m_rename)
        return;
    RenameDraft draft = *m_rename;
    draft.text = text;
    draft.refusal.reset();
    draft.error.reset();
    draft.symbols = nameContainsLinkOrEmoji(text);
    setRename(draft);
}

void LeaderboardScreenState::submitRename()
{
    // A draft in flight is the editor's to hold back.
    if (!m_rename || !m_intents || m_rename->symbols)
        return;
    RenameDraft draft = *m_rename;
    // The name is checked here first, so one these rules refuse is answered in the editor without
    // a request.
    const PlayerNameCheck check = m_nameRules.validate(draft.text);
    if (!check.isAccepted()) {
        draft.refusal = check.refusal;
        setRename(draft);
        return;
    }
    draft.inFlight = true;
    setRename(draft);
    QCoro::Task<void> renaming = runRename(QPointer<LeaderboardScreenState>(this), m_intents, draft.text);
    Q_UNUSED(renaming);
}

QCoro::Task<void> LeaderboardScreenState::runRename(QPointer<LeaderboardScreenState> self,
    std::shared_ptr<LeaderboardIntents> intents, QString text)
{
    QCoro::Task<LeaderboardResult<RenameAnswer>> renaming = intents->rename(text);
    const LeaderboardResult<RenameAnswer> answer = co_await std::move(renaming);
    if (self)
        self->applyRename(answer);
}

// Needs no open editor: the outcome goes through applyRename, as for a typed name.
QCoro::Task<void> LeaderboardScreenState::renameToGeneratedName()
{
    std::shared_ptr<LeaderboardIntents> intents = m_intents;
    if (!intents)
        co_return;
    QPointer<LeaderboardScreenState> self(this);
    QCoro::Task<LeaderboardResult<RenameAnswer>> renaming = intents->generateName();
    const LeaderboardResult<RenameAnswer> answer = co_await std::move(renaming);
    if (self)
        self->applyRename(answer);
}

// The shared end of both ways to rename: a failure goes back into the open editor, a success
// closes it and updates the loaded account.
void LeaderboardScreenState::applyRename(const LeaderboardResult<RenameAnswer>& answer)
{
    if (answer.isFailure()) {
        // With the editor closed there is no draft to carry the failure, so it ends here.
        if (!m_rename)
            return;
        RenameDraft draft = *m_rename;
        draft.inFlight = false;
        // A refusal with a reason is kept apart from other errors; a refusal that comes without
        // one is treated as a plain error.
        if (answer.error().errorCase() == LeaderboardError::Case::nameRefused && answer.error().refusal())
            draft.refusal = answer.error().refusal();
        else
            draft.error = answer.error();
        setRename(draft);
        return;
    }
    setRename(std::nullopt);
    if (m_me) {
        MeAnswer me = *m_me;
        me.player = answer.value().player;
        // An answer that gives no number of changes left keeps the number already known.
        if (answer.value().nameChangesLeft)
            me.nameChangesLeft = answer.value().nameChangesLeft;
        setMe(me);
    }
}

QCoro::Task<void> LeaderboardScreenState::setShowsName(bool shows)
{
    std::shared_ptr<LeaderboardIntents> intents = m_intents;
    if (!intents)
        co_return;
    QPointer<LeaderboardScreenState> self(this);
    // The service is told whether to hide the name, the reverse of what the switch says. Success
    // changes nothing in this object; only a failure is recorded.
    QCoro::Task<LeaderboardResult<RenameAnswer>> setting = intents->setHidden(!shows);
    const LeaderboardResult<RenameAnswer> answer = co_await std::move(setting);
    if (self && answer.isFailure())
        self->setSettingsError(answer.error());
}

// `device` is a copy, because its id is needed again after the wait, when the list it came from
// may have been replaced.
QCoro::Task<void> LeaderboardScreenState::removeMac(LinkedDevice device)
{
    std::shared_ptr<LeaderboardIntents> intents = m_intents;
    if (!intents)
        co_return;
    QPointer<LeaderboardScreenState> self(this);
    QCoro::Task<LeaderboardDoneResult> removing = intents->removeDevice(device.id);
    const LeaderboardDoneResult result = co_await std::move(removing);
    if (!self)
        co_return;
    if (result.isFailure()) {
        self->setSettingsError(result.error());
        co_return;
    }
    // The device is taken out of the loaded account directly, so the list is right without another
    // request. If no account is loaded there is nothing to update.
    if (self->m_me) {
        MeAnswer me = *self->m_me;
        me.devices.removeIf([&device](const LinkedDevice& d) { return d.id == device.id; });
        self->setMe(me);
    }
}

QCoro::Task<void> LeaderboardScreenState::removeThisMac()
{
    std::shared_ptr<LeaderboardIntents> intents = m_intents;
    if (!intents)
        co_return;
    QPointer<LeaderboardScreenState> self(this);
    QCoro::Task<LeaderboardDoneResult> removing = intents->removeThisMac();
    const LeaderboardDoneResult result = co_await std::move(removing);
    if (!self)
        co_return;
    // Either way the account answer no longer holds: the pane reads it anew.
    if (result.isFailure())
        self->setSettingsError(result.error());
    self->setMe(std::nullopt);
}

QCoro::Task<void> LeaderboardScreenState::leave()
{
    std::shared_ptr<LeaderboardIntents> intents = m_intents;
    if (!intents)
        co_return;
    QPointer<LeaderboardScreenState> self(this);
    QCoro::Task<LeaderboardResult<LeaveAnswer>> leaving = intents->leave();
    const LeaderboardResult<LeaveAnswer> result = co_await std::move(leaving);
    if (!self)
        co_return;
    // A failed leave changes nothing but the error: the account, the page and an open rename all
    // stay.
    if (result.isFailure()) {
        self->setSettingsError(result.error());
        co_return;
    }
    self->setMe(std::nullopt);
    self->setPage(std::nullopt);
    self->setRename(std::nullopt);
}

void LeaderboardScreenState::submitReport()
{
    // runReport reads the reason and the entry id without testing them, so both have to be present
    // before it starts.
    if (!m_report || !m_report->reason || !m_report->entry.entryID || !m_intents)
        return;
    ReportTarget target = *m_report;
    target.inFlight = true;
    target.error.reset();
    setReport(target);
    // The target goes along as a copy, so the report names the entry it was sent for even if
    // m_report changes during the wait.
    QCoro::Task<void> reporting = runReport(QPointer<LeaderboardScreenState>(this), m_intents, target);
    Q_UNUSED(reporting);
}

QCoro::Task<void> LeaderboardScreenState::runReport(QPointer<LeaderboardScreenState> self,
    std::shared_ptr<LeaderboardIntents> intents, ReportTarget target)
{
    QCoro::Task<LeaderboardDoneResult> reporting
        = intents->report(*target.entry.entryID, target.board, target.period, *target.reason);
    const LeaderboardDoneResult result = co_await std::move(reporting);
    if (!self)
        co_return;
    if (result.isFailure()) {
        // The report may have been dropped during the wait; a failure is then left unreported.
        // Otherwise the draft is open for another try, with the reason still chosen.
        if (self->m_report) {
            ReportTarget draft = *self->m_report;
            draft.inFlight = false;
            draft.error = result.error();
            self->setReport(draft);
        }
        co_return;
    }
    // The sheet is closed before its report is cleared, so it is not left open without one; the
    // notice follows once both are done.
    self->setSheet(std::nullopt);
    self->setReport(std::nullopt);
    self->setReportedNotice(true);
}

} // namespace stridelog
