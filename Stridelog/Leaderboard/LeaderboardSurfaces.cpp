/*
 * Supplies the leaderboard's widgets to the rest of the app and builds the sample scenes that are
 * rendered from fixtures. The live half is thin: it looks at the screen state and its model at the
 * moment of each call and returns a new widget, an empty one or null. The fixture half turns a
 * sample name into a model snapshot, wraps it in a screen state, and hands that to mocks or to
 * whole windows. Scene factories run after the list is returned, so they hold copies of the
 * fixtures. A screen state must end up parented to the widget that shows it, either through the
 * owner argument or by setParent afterwards.
 */
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "ORVCoreKitUI/ORVStage.h"
#include "ORVCoreKitUI/ORVDrawing.h"
#include "Stridelog/Leaderboard/LeaderboardPieces.h"
#include "Stridelog/Leaderboard/LeaderboardServices.h"

#include "Stridelog/Keyboard/KeyboardSurfaces.h"

#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "Stridelog/Leaderboard/BoardRows.h"
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengeRenderScenes.h"
#include "Stridelog/Challenges/ChallengesPage.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "StridelogUI/Navigation/Destination.h"
#include "StridelogUI/Render/WindowRenderScenes.h"
#include "StridelogUI/Settings/SettingsView.h"
#include "StridelogUI/Render/RenderCanvases.h"
#include "ORVCoreKitUI/ORVFonts.h"
#include "Stridelog/Leaderboard/LeaderboardTexts.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Banners/Banners.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <QVBoxLayout>

namespace stridelog {

// The state may be null, and the methods that use it test for that first. The alert presenter is
// passed on to the settings pane and to nothing else here, which is why the scene windows can give
// null for it.
LeaderboardSurfaces::LeaderboardSurfaces(LeaderboardScreenState* state, AlertPresenter alerts)
    : state_(state)
    , alerts_(std::move(alerts))
{
}

void LeaderboardSurfaces::copyToClipboard(const QString& text)
{
    copyLeaderboardSecret(text);
}

bool LeaderboardSurfaces::isAvailable() const
{
    // Without a screen state (no leaderboard services) every view would be
    // empty: not available, so no tab, segment or sidebar entry leads to one.
    return state_ && state_->isAvailable();
}

// Both signals lead to the same callback, so it must cope with being called more than once and
// should ask isAvailable() again, as no new value is passed along. The connections end when
// context is destroyed, which keeps the callback from running on a widget that is gone.
void LeaderboardSurfaces::watchAvailability(QObject* context, std::function<void()> changed)
{
    // Availability follows whether the player joined and the board's
    // visibility.
    LeaderboardState* model = state_ ? state_->model() : nullptr;
    // With no model there is nothing that could change, so the callback is never connected.
    if (!model)
        return;
    QObject::connect(model, &LeaderboardState::playerChanged, context, changed);
    QObject::connect(model, &LeaderboardState::visibilityChanged, context, changed);
}

// Gives a blank widget when there is no state, unlike boardControls() and joinPrompt(), which give
// null. A caller can put this result into a layout without a check.
std::unique_ptr<QWidget> LeaderboardSurfaces::segment()
{
    if (!state_)
        return std::make_unique<QWidget>();
    return std::make_unique<LeaderboardSegment>(state_);
}

// Null unless the player has joined, so callers must test the result. The answer holds for the
// moment of the call only: after a join or a leave the caller has to ask again, and
// watchAvailability() reports such changes.
std::unique_ptr<QWidget> LeaderboardSurfaces::boardControls()
{
    if (!state_ || !state_->model() || !state_->model()->isJoined())
        return nullptr;
    return std::make_unique<BoardControls>(state_);
}

std::unique_ptr<QWidget> LeaderboardSurfaces::settingsPane()
{
    if (!state_)
        return std::make_unique<QWidget>();
    return std::make_unique<LeaderboardSettingsPane>(state_, alerts_);
}

// The counterpart of boardControls(): a joined player gets the controls, one who has not joined
// gets this prompt, and the two are never both present for one state. When the leaderboard is
// closed and the player has not joined, both return null, since there is nothing to join.
std::unique_ptr<QWidget> LeaderboardSurfaces::joinPrompt()
{
    if (!state_ || !state_->model() || state_->model()->isJoined()
        || state_->model()->visibility() == Visibility::closed)
        return nullptr;
    return std::make_unique<JoinPrompt>(state_);
}

std::vector<RenderScene> LeaderboardSurfaces::renderScenes() const
{
    return renderScenes(UIFixtures::standard());
}

namespace LeaderboardFixtures {

namespace {

// Settings access that touches no real storage. Only the booleans are remembered; byte arrays and
// instants always read as absent and writes to them are dropped, so a sample's state can run its
// usual setting calls without leaving anything behind.
LeaderboardSettingsAccess memorySettings()
{
    // The reader and the writer share this table through the pointer they both capture, and it
    // lives as long as either does. Each call makes a new table, so a flag set in one scene is not
    // seen in another.
    auto bools = std::make_shared<QHash<QString, bool>>();
    return LeaderboardSettingsAccess {
        [bools](const QString& name) { return bools->value(name, false); },
        [bools](const QString& name, bool value) { bools->insert(name, value); },
        [](const QString&) { return std::optional<QByteArray>(); },
        [](const QString&, const std::optional<QByteArray>&) {},
        [](const QString&) { return std::optional<Instant>(); },
        [](const QString&, std::optional<Instant>) {},
    };
}

// Builds one board row. An empty name is the signal for a hidden player: the tag argument is then
// ignored, and name and tag stay at their defaults, so hidden and named rows can sit in the same
// table of literals.
BoardEntry entry(int64_t rank, const QString& id, const QString& name, const QString& tag, double value)
{
    BoardEntry e;
    e.rank = rank;
    e.entryID = id;
    e.value = value;
    if (name.isEmpty()) {
        // A hidden player: no name and no tag.
        e.hidden = true;
    } else {
        e.name = name;
        e.tag = tag;
    }
    return e;
}

// The player's own place on the open board.
constexpr int64_t ownRank = 368;
// Goes with the rank and the 1842 players used by the samples: 368 / 1842 is 0.1998, or 20 percent
// rounded up. Nothing recomputes it, so a change to the rank or to the player count needs a new
// value here.
constexpr int64_t ownPercentile = 20;
constexpr double ownValue = 59600;

} // namespace

// The one list that sampleFromRawValue() searches. A sample added to the enum but not to this list
// still has a raw value, yet can't be found by it.
const std::vector<Sample>& allSamples()
{
    static const std::vector<Sample> samples { Sample::notJoined, Sample::board, Sample::expanded, Sample::under100,
        Sample::hiddenName, Sample::migrated, Sample::reported, Sample::underReview, Sample::offline, Sample::staleKey };
    return samples;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a sample is added. The return after it is reached only for a value outside the listed cases.
QString rawValue(Sample sample)
{
    switch (sample) {
    case Sample::notJoined:
        return QStringLiteral("notJoined");
    case Sample::board:
        return QStringLiteral("board");
    case Sample::expanded:
        return QStringLiteral("expanded");
    case Sample::under100:
        return QStringLiteral("under100");
    case Sample::hiddenName:
        return QStringLiteral("hiddenName");
    case Sample::migrated:
        return QStringLiteral("migrated");
    case Sample::reported:
        return QStringLiteral("reported");
    case Sample::underReview:
        return QStringLiteral("underReview");
    case Sample::offline:
        return QStringLiteral("offline");
    case Sample::staleKey:
        return QStringLiteral("staleKey");
    }
    return {};
}

// Inverts rawValue() by trying each listed sample, so the two can't drift apart. The match is
// exact, including case: "under100" finds its sample, while "Under100" gives nullopt.
std::optional<Sample> sampleFromRawValue(const QString& raw)
{
    for (Sample sample : allSamples())
        if (rawValue(sample) == raw)
            return sample;
    return std::nullopt;
}

// Takes only the calendar from the fixtures and ignores their own "now", so the leaderboard
// samples stand at the same wall-clock time whatever moment the caller's fixtures carry. The date
// must stay inside the month that month() returns.
Instant fixtureNow(const UIFixtures& fixtures)
{
    return FixtureCalendar::date(2027, 11, 26, 16, 42, fixtures.calendar);
}

// Parsed once and reused for the page, the standings and the reported name, which all have to
// carry the same period to belong together. The fallback is a default month, so a malformed
// literal would not crash but would no longer match fixtureNow().
MonthKey month()
{
    static const MonthKey value = MonthKey::fromString(u"2027-11").value_or(MonthKey());
    return value;
}

// Names for the ranks below the five written out in boardPage(). There are 45 of them, which fills
// ranks 6 to 50; adding or removing one changes the length of the board, as the loop there runs
// over the whole list.
const QStringList& boardNames()
{
    static const QStringList names { QStringLiteral("Brisk Tern"), QStringLiteral("Velvet Moose"), QStringLiteral("Hana"),
        QStringLiteral("Sunny Okapi"), QStringLiteral("Lucid Marten"), QStringLiteral("Oskar"), QStringLiteral("Maple Pika"),
        QStringLiteral("Coral Dipper"), QStringLiteral("Amara"), QStringLiteral("Polar Ibex"), QStringLiteral("Nimble Kite"),
        QStringLiteral("Lea"), QStringLiteral("Saffron Hare"), QStringLiteral("Jade Egret"), QStringLiteral("Tomás"),
        QStringLiteral("Misty Orca"), QStringLiteral("Opal Grebe"), QStringLiteral("Yuki"), QStringLiteral("Brave Oryx"),
        QStringLiteral("Keen Lark"), QStringLiteral("Noah"), QStringLiteral("Indigo Tapir"), QStringLiteral("Sage Plover"),
        QStringLiteral("Elif"), QStringLiteral("Rocky Wombat"), QStringLiteral("Ruby Godwit"), QStringLiteral("Mateo"),
        QStringLiteral("Gentle Skylark"), QStringLiteral("Lofty Coati"), QStringLiteral("Zara"), QStringLiteral("Cedar Vole"),
        QStringLiteral("Hazy Petrel"), QStringLiteral("Priya"), QStringLiteral("Arctic Toucan"), QStringLiteral("Merry Dunlin"),
        QStringLiteral("Liam"), QStringLiteral("Topaz Ferret"), QStringLiteral("Bright Minnow"), QStringLiteral("Chen"),
        QStringLiteral("Olive Starling"), QStringLiteral("Quick Avocet"), QStringLiteral("Nora"), QStringLiteral("Plum Stoat"),
        QStringLiteral("Daring Linnet"), QStringLiteral("Kofi") };
    return names;
}

// Builds the page the service would answer with. The minimum of 100 players is only recorded here,
// while the caller decides whether the board is open. A board that isn't open still carries the
// player's own value and entry, but no rank, no percentile and no rows, so readers must not count
// on those.
BoardPage boardPage(bool open, int64_t players)
{
    BoardPage page;
    page.period = month();
    page.board = LeaderboardBoard::pointer();
    page.players = players;
    page.minPlayers = 100;
    page.open = open;
    BoardPosition you;
    you.value = ownValue;
    // The same ID that the loop over the neighbours gives to rank 368, so the player's own
    // position and their row on the board name one entry. If the own rank changes, this literal
    // and the row in the table must change with it.
    you.entryID = QStringLiteral("a368");
    if (open) {
        you.rank = ownRank;
        you.percentile = ownPercentile;
        page.top = { entry(1, QStringLiteral("t1"), QStringLiteral("Quiet Heron"), QStringLiteral("0193"), 178400),
            entry(2, QStringLiteral("t2"), QStringLiteral("Amber Lynx"), QStringLiteral("7730"), 171900),
            entry(3, QStringLiteral("t3"), QStringLiteral("Jürgen"), QStringLiteral("8842"), 166000),
            entry(4, QStringLiteral("t4"), QStringLiteral("さくら"), QStringLiteral("4410"), 158700),
            entry(5, QStringLiteral("t5"), QStringLiteral("Cobalt Fox"), QStringLiteral("5502"), 154200) };
        const QStringList& names = boardNames();
        // Here k counts names from 1, so the first name lands on rank 6. Values fall by 1430 a
        // step, from 152770 at rank 6 to 89850 at rank 50, and stay above the 60400 where the
        // neighbours begin. That order would break with more than 65 names.
        for (int k = 1; k <= names.size(); ++k) {
            const int rank = 5 + k;
            // A fixed formula in place of random digits, so each render shows the same tags. Rank
            // 6 gives 47514, hence 7514; rank 19, with k at 14, gives 150864, hence 864, which the
            // padding below turns into the four digits 0864.
            const int tag = (rank * 7919 + 31 * (k - 1)) % 10000;
            page.top.append(entry(rank, QStringLiteral("t%1").arg(rank), names[k - 1],
                QStringLiteral("%1").arg(tag, 4, 10, QLatin1Char('0')), 154200 - 1430.0 * k));
        }
        // Five ranks on either side of the player's own. The values never rise from one row to the
        // next, though equal ones may follow each other, as at ranks 370 and 371. Names are UTF-16
        // literals because QString::fromUtf16 reads them directly.
        const struct {
            int64_t rank;
            const char16_t* name;
            const char16_t* tag;
            double value;
        } around[] = { { 363, u"Ioana", u"1207", 60400 }, { 364, u"Swift Wren", u"2214", 60300 }, { 365, u"", u"", 60100 },
            { 366, u"Slate Badger", u"6618", 60000 }, { 367, u"Mika", u"0457", 59900 },
            { 368, u"Teal Otter", u"4821", ownValue }, { 369, u"Rust Finch", u"3390", 59500 }, { 370, u"", u"", 59400 },
            { 371, u"Pale Ibis", u"9021", 59400 }, { 372, u"Dawit", u"5173", 59100 }, { 373, u"Olive Moth", u"2840", 59000 } };
        // The "a" prefix keeps these IDs apart from the "t" IDs of the top rows. The reported
        // sample relies on it, as it names the entry a364.
        for (const auto& a : around)
            page.around.append(entry(a.rank, QStringLiteral("a%1").arg(a.rank), QString::fromUtf16(a.name),
                QString::fromUtf16(a.tag), a.value));
    }
    page.you = you;
    return page;
}

// Derives openness from the player count, with the same limit of 100 that the page records: 99
// players give a closed page without rows, 100 give an open one.
BoardPage boardEntries(int64_t players)
{
    return boardPage(players >= 100, players);
}

// The player's account as the service would describe it, with two linked computers. Name and tag
// repeat those in screenState() and in the row at rank 368, and this computer's last post is the
// 16:00 that the snapshot gives, so the settings pane and the board tell one story.
MeAnswer meAnswer(const Calendar& calendar)
{
    MeAnswer me;
    me.player = Player { QStringLiteral("p"), QStringLiteral("Teal Otter"), QStringLiteral("4821"), false };
    // This computer and one other, as the service names their families.
    LinkedDevice here;
    here.id = QStringLiteral("d1");
    here.modelFamily = QStringLiteral("MacBook Pro");
    here.isThisMac = true;
    here.linkedAt = FixtureCalendar::date(2027, 10, 3, 10, 12, calendar);
    here.lastPostAt = FixtureCalendar::date(2027, 11, 26, 16, 0, calendar);
    LinkedDevice other;
    other.id = QStringLiteral("d2");
    other.modelFamily = QStringLiteral("iMac");
    other.linkedAt = FixtureCalendar::date(2027, 9, 21, 18, 40, calendar);
    other.lastPostAt = FixtureCalendar::date(2027, 11, 26, 15, 0, calendar);
    me.devices = { here, other };
    me.nameChangesLeft = 2;
    return me;
}

// Turns a sample into a complete screen state. The model gets its snapshot in one apply(), then
// the page, the phase and the account go to the screen state directly, as no service is attached
// to load them. The result belongs to owner; with a null owner the caller must give it a parent,
// as the window builders do.
LeaderboardScreenState* screenState(Sample sample, const UIFixtures& fixtures, QObject* owner)
{
    // The application's own setting names, so a sample reads and writes what
    // the live state would.
    auto* model = new LeaderboardState(memorySettings(), leaderboardSettingKeys());
    // The samples' own moment, the day the window scenes show, so the board's
    // month is the window's.
    const Instant now = fixtureNow(fixtures);
    // The clock always returns the captured moment, so texts that depend on the time come out the
    // same in each render. The actions are left at their defaults.
    auto* state = new LeaderboardScreenState(model, nullptr, LeaderboardScreenActions {}, fixtures.units,
        [now]() { return now; }, owner);
    // Ties the model's life to the screen state's, so that parenting the state to a widget is
    // enough to free both.
    model->setParent(state);
    LeaderboardSnapshot snapshot;
    snapshot.visibility = Visibility::all;
    if (sample != Sample::notJoined) {
        PlayerSummary player;
        player.name = QStringLiteral("Teal Otter");
        player.tag = QStringLiteral("4821");
        player.hidden = sample == Sample::hiddenName;
        player.hasRecoveryKey = true;
        snapshot.player = player;
        // Two samples differ from the usual stored key: offline has none stored and staleKey has
        // one replaced elsewhere. The flag above, that the player has a recovery key, stays true
        // for every joined sample, as it is separate from the status.
        snapshot.recoveryKeyStatus = sample == Sample::offline ? RecoveryKeyStatus::notStored
            : sample == Sample::staleKey                       ? RecoveryKeyStatus::rotatedElsewhere
                                                               : RecoveryKeyStatus::stored;
    }
    // Each sample but under100 gets a standing, the not joined one included, so a standing in the
    // snapshot is no sign that the player has joined; the player field set above is.
    if (sample != Sample::under100) {
        Standing standing;
        standing.rank = ownRank;
        standing.players = 1842;
        standing.percentile = ownPercentile;
        standing.value = ownValue;
        standing.open = true;
        snapshot.standings.insert(LeaderboardBoard::pointer(), standing);
    }
    snapshot.standingsPeriod = month();
    ScoreBreakdown breakdown;
    breakdown.boards.insert(LeaderboardBoard::pointer(), BoardScore { ownValue, 214, 61800 });
    breakdown.eligibleHours = 214;
    breakdown.ineligibleHours = 9;
    snapshot.breakdown = breakdown;
    // The offline sample is the one with a post still waiting and no last post time; the others
    // have a last post and nothing pending. The two fields are set from the same test so they
    // can't contradict each other.
    if (sample != Sample::offline)
        snapshot.lastPostAt = FixtureCalendar::date(2027, 11, 26, 16, 0, fixtures.calendar);
    snapshot.isPostPending = sample == Sample::offline;
    snapshot.migrated = sample == Sample::migrated;
    snapshot.nameUnderReview = sample == Sample::underReview;
    // Names the entry by ID and month. Both must equal what boardPage() puts on the page, or the
    // report would refer to no visible row.
    if (sample == Sample::reported)
        snapshot.reported.insert(ReportedName { QStringLiteral("a364"), month() });
    model->apply(snapshot);
    if (sample != Sample::notJoined) {
        // The under100 sample shows a closed page with 64 players, the other joined samples an
        // open one with 1842, the count also written in the standing above. The not joined sample
        // skips this block and so has no page, which callers that read page() have to allow for.
        state->setPage(boardPage(sample != Sample::under100, sample == Sample::under100 ? 64 : 1842));
        state->setPhase(BoardPhase::loaded);
        state->setMe(meAnswer(fixtures.calendar));
    }
    state->setTopExpanded(sample == Sample::expanded);
    state->setReportedNotice(sample == Sample::reported);
    return state;
}

// Prepares a state with one sheet open and its draft filled in. Joining and having a name already
// are sheets for someone outside the board, so those two start from the not joined sample and the
// rest from the board sample.
LeaderboardScreenState* joinedScreenState(LeaderboardSheet sheet, const QString& variant, const UIFixtures& fixtures,
    QObject* owner)
{
    const bool notJoined = sheet == LeaderboardSheet::join || sheet == LeaderboardSheet::haveName;
    LeaderboardScreenState* state = screenState(notJoined ? Sample::notJoined : Sample::board, fixtures, owner);
    switch (sheet) {
    case LeaderboardSheet::join:
        state->editJoin([](JoinDraft& d) { d.name = QStringLiteral("Teal Otter"); });
        break;
    case LeaderboardSheet::recoveryKey: {
        // Any variant other than the three named here falls through to the key shown right after
        // joining, so a misspelt variant raises no error and just draws that one.
        const RecoveryKeyKind kind = variant == QLatin1String("stored") ? RecoveryKeyKind::stored
            : variant == QLatin1String("reissued")                      ? RecoveryKeyKind::reissued
            : variant == QLatin1String("new")                           ? RecoveryKeyKind::usedOnThisMac
                                                                        : RecoveryKeyKind::joined;
        state->showRecoveryKey(kind, QStringLiteral("7KQM-X2TB-9VHD-4NPA-CZ6R-WJ3E"));
        break;
    }
    case LeaderboardSheet::haveName:
        // The mode is chosen before the draft is edited, and it has to fit the field filled below:
        // the key mode fills the six key groups, the code mode the three code groups.
        state->startHaveName(variant == QLatin1String("key") ? HaveNameDraft::Mode::key : HaveNameDraft::Mode::code);
        // Caught mid-typing: the key as far as the fifth group's second
        // character; the code whole, in its three groups.
        if (variant == QLatin1String("key"))
            state->editHaveName([](HaveNameDraft& d) {
                // Eighteen of the 24 characters: four full groups, two characters in the fifth and
                // an empty sixth. The list still has six groups, one for each input field.
                d.key = { QStringLiteral("7KQM"), QStringLiteral("X2TB"), QStringLiteral("9VHD"), QStringLiteral("4NPA"),
                    QStringLiteral("CZ"), QString() };
            });
        else
            state->editHaveName([](HaveNameDraft& d) {
                d.code = { QStringLiteral("K7Q"), QStringLiteral("M2X"), QStringLiteral("TB") };
            });
        break;
    case LeaderboardSheet::moveCode:
        // As just after a request: valid for 14:32 more.
        state->setLinkCode(LinkCode { QStringLiteral("K7Q-M2X-TB"), fixtureNow(fixtures) + 872.0 });
        break;
    case LeaderboardSheet::moved:
        state->setMovedFamily(QStringLiteral("iMac"));
        state->setRemoveAfterMove(true);
        break;
    case LeaderboardSheet::report: {
        // Reads the page without a test. That holds because this sheet starts from the board
        // sample, whose page is open and has eleven neighbours, so index 1 exists and is rank 364.
        ReportTarget target;
        // The second of the ranks around the player, the same entry the
        // reported sample names.
        target.entry = state->page()->around[1];
        target.reason = ReportReason::offensive;
        target.board = state->page()->board;
        target.period = state->page()->period;
        state->setReport(target);
        break;
    }
    }
    // Set last, after the draft, key or target is in place, so that whatever reacts to the sheet
    // finds its content already there.
    state->setSheet(sheet);
    return state;
}

// The board sample with the rename editor open. The variant picks the refusal shown with the
// draft: a reserved name, or a used-up number of changes with the date from which one is possible
// again. Any other variant leaves the draft without a refusal.
LeaderboardScreenState* renameState(const QString& variant, const UIFixtures& fixtures, QObject* owner)
{
    LeaderboardScreenState* state = screenState(Sample::board, fixtures, owner);
    RenameDraft draft;
    draft.text = QStringLiteral("Teal Heron");
    if (variant == QLatin1String("reserved")) {
        draft.text = QStringLiteral("Admin");
        draft.refusal = NameRefusal(NameRefusal::Reason::reserved);
    } else if (variant == QLatin1String("limit")) {
        draft.refusal
            = NameRefusal(NameRefusal::Reason::rateLimited, FixtureCalendar::date(2027, 12, 14, 10, 0, fixtures.calendar));
        // The refusal alone would disagree with the account, which says two changes are left. So a
        // copy of the account gets a count of zero and is put back with setMe().
        if (std::optional<MeAnswer> me = state->me()) {
            me->nameChangesLeft = 0;
            state->setMe(*me);
        }
    }
    state->setRename(draft);
    return state;
}

} // namespace LeaderboardFixtures

namespace {

// The stage behind a scene, in the scene's appearance.
class StageBackdrop final : public EnvironmentWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), environment().theme().palette().stage);
    }
};

namespace T = LeaderboardText;

// Gathers units from the state and the rest from the widget's environment. A null state gives
// metric units, which matters to the row mock, whose guarded pointer can turn null.
LeaderboardFormat sceneFormat(const LeaderboardScreenState* state, const ViewEnvironment& env)
{
    LeaderboardFormat f;
    f.units = state ? state->units() : Units::metric;
    f.locale = env.locale;
    f.calendar = env.calendar;
    f.localizer = env.localizer;
    return f;
}

// The board's "Around you" rows with the second row's menu open on
// "Report Name…", as the menu looks when it is up. The rows are the board's
// own, drawn by the same painter; the menu is a picture of the open one.
class RowMenuMock final : public EnvironmentWidget, public StageShadowCaster {
public:
    RowMenuMock(LeaderboardScreenState* state, BoardPage page)
        : state_(state)
        , page_(std::move(page))
    {
        // The open menu may hang past the card's trailing edge.
        setFixedWidth(cardWidth + 60);
        StageSurface::followCaster(this);
    }
    // The card's shadows, cast on the holder behind the mock.
    void paintShadows(QPainter& painter, const QRectF& rect) const override
    {
        const ViewEnvironment& env = environment();
        const orv::ORVColors colors = stageKitTheme(env).colors;
        orv::ORVStageCard::paintShadows(painter, QRectF(rect.topLeft(), QSizeF(cardWidth, cardHeight())), 12,
            colors.stageCard.resolve(env.kitScheme()), colors, env.kitScheme());
    }
    // Header, rows and eight pixels of space below them. It counts the looks rather than the
    // page's rows, so once the state is gone the card shrinks to 44 pixels instead of leaving
    // empty rows.
    int cardHeight() const { return headerHeight + int(looks().size() * BoardRowPainter::height) + 8; }
    // The rows shown: the first five of those around the player.
    static QList<BoardEntry> rows(const BoardPage& page) { return page.around.mid(0, 5); }
    // The row looks, as the board card builds them.
    QList<BoardRowLook> looks() const
    {
        // The reference comes from the whole page, not just from the five rows shown, so the rows
        // look as they would on the full board. Only the first row passes false as the last
        // argument.
        QList<BoardRowLook> out;
        if (!state_)
            return out;
        const LeaderboardFormat f = sceneFormat(state_, environment());
        const double reference = BoardRowLook::reference(page_);
        const QList<BoardEntry> shown = rows(page_);
        for (qsizetype i = 0; i < shown.size(); ++i)
            out.append(BoardRowLook::make(*state_, page_, shown[i], reference, f, i > 0));
        return out;
    }
    // The row whose menu is open: always the second (in the fixture the
    // player just above a hidden one); with a single row there is no menu.
    static qsizetype menuRow(const QList<BoardRowLook>& looks) { return looks.size() > 1 ? 1 : -1; }
    // Sixty pixels wider and forty taller than the card, to leave room for the menu. It counts the
    // page's rows, not the looks, so layout doesn't depend on the state or the environment.
    QSize sizeHint() const override
    {
        return { cardWidth + 60, headerHeight + int(rows(page_).size() * BoardRowPainter::height) + 8 + 40 };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ViewEnvironment& env = environment();
        const StridelogTheme theme = env.theme();
        const StagePalette palette = theme.palette();
        const LeaderboardFormat f = sceneFormat(state_, env);
        const QList<BoardRowLook> shown = looks();
        const double rowHeight = BoardRowPainter::height;
        // The same sum as cardHeight(), taken from the looks already built for this paint. The two
        // must agree, and so must the corner radius of 12 below and in paintShadows(), or the
        // shadow would no longer fit the card.
        const int cardHeight = headerHeight + int(shown.size() * rowHeight) + 8;
        // The stage card (its shadows on the holder behind).
        paintLeaderboardCard(p, QRectF(0, 0, cardWidth, cardHeight), 12, env);
        p.setFont(orv::ORVFonts::system(11, QFont::DemiBold));
        p.setPen(theme.ink(InkLevel::label2));
        p.drawText(QRect(24, 12, cardWidth - 48, headerHeight - 16), Qt::AlignLeft | Qt::AlignVCenter, f.localizer(T::sectionAround));
        std::optional<QPointF> menuAnchor;
        const qsizetype open = menuRow(shown);
        // The row with the open menu is drawn last, above the others.
        QList<qsizetype> order;
        // With five rows and row 1 open, the order becomes 0, 2, 3, 4, 1. Only the drawing order
        // changes; each row's position still comes from its own index.
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (i != open)
                order.append(i);
        if (open >= 0)
            order.append(open);
        for (const qsizetype i : order) {
            const QRectF row(0, headerHeight + double(i) * rowHeight, cardWidth, rowHeight);
            const bool actions = i == open;
            BoardRowPainter::paint(p, row, shown[i], theme, actions ? 1.0 : 0.0);
            if (actions)
                menuAnchor = row.bottomRight() - QPointF(BoardRowPainter::outerPadding, 0);
        }
        // The anchor is set only when the open row was drawn. With fewer than two rows menuRow()
        // gives -1, no index matches, and painting ends here without a menu.
        if (!menuAnchor)
            return;
        // The menu hangs from the second row's trailing corner.
        const QString item = f.localizer(T::rowReport);
        const QFont itemFont = orv::ORVFonts::system(13, QFont::Normal);
        // At least 150 wide, growing with a longer translation; the 20 added are the ten pixels of
        // padding on each side of the text. At the minimum the menu is 160 wide and reaches 47
        // pixels right of its anchor, which the widget's extra 60 takes in.
        const int itemWidth = std::max(150, QFontMetrics(itemFont).horizontalAdvance(item) + 20);
        const QRectF menu(menuAnchor->x() - 113, menuAnchor->y() + 2, itemWidth + 10, 24 + 10);
        orv::ORVDrawing::fillWithShadows(p, orv::ORVDrawing::continuousRoundedRect(menu, 11), palette.stageCard,
            { { QColor::fromRgbF(0, 0, 0, 0.22f), 12, QPointF(0, 6) } });
        orv::ORVDrawing::strokeInside(p, menu, 11, palette.cardLine, 0.5);
        const QRectF itemRect = menu.adjusted(5, 5, -5, -5);
        p.fillPath(orv::ORVDrawing::continuousRoundedRect(itemRect, 6), theme.accent());
        p.setFont(itemFont);
        p.setPen(Qt::white);
        p.drawText(itemRect.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, item);
    }

private:
    static constexpr int cardWidth = 520;
    static constexpr int headerHeight = 36;
    // A guarded pointer, because state and mock hang from the same scene holder and the state may
    // be destroyed first. It then reads as null, and looks() and sceneFormat() handle that.
    QPointer<LeaderboardScreenState> state_;
    BoardPage page_;
};

// The leave confirmation as the desktop shows it: the app's mark, title,
// message and the two buttons stacked, on a rounded card.
class LeaveAlertMock final : public EnvironmentWidget {
public:
    // Texts come in finished, so the mock needs no state of its own. The buttons have no action,
    // as the picture is only looked at. Child widgets pass to this widget through the layout.
    explicit LeaveAlertMock(const LeaveAlertText& text, const QString& cancel)
    {
        setFixedWidth(280);
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(16, 20, 16, 16);
        v->setSpacing(0);
        v->addWidget(new AppIconMark(56), 0, Qt::AlignHCenter);
        v->addSpacing(12);
        auto* title = new TextView(text.title, { 13, QFont::Bold, InkLevel::label, Qt::AlignHCenter, 0 });
        title->setObjectName(QStringLiteral("leaveAlertTitle"));
        v->addWidget(title);
        v->addSpacing(6);
        v->addWidget(new TextView(text.message, { 11.5, QFont::Normal, InkLevel::label, Qt::AlignHCenter, 0 }));
        v->addSpacing(16);
        PushButtonStyle destructive;
        destructive.kind = PushButtonKind::destructive;
        destructive.height = 30;
        destructive.fillsWidth = true;
        // Copied from the destructive style, so both buttons keep one height and fill the width;
        // only the kind differs. Cancel gets the primary look, and the confirming button the
        // destructive one.
        PushButtonStyle primary = destructive;
        primary.kind = PushButtonKind::primary;
        v->addWidget(new PushButton(text.confirm, destructive, nullptr));
        v->addSpacing(8);
        v->addWidget(new PushButton(cancel, primary, nullptr));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A continuous rounded rectangle of the card colour with its line
        // inside; the shadow is the holder's.
        const StagePalette palette = environment().theme().palette();
        p.fillPath(orv::ORVDrawing::continuousRoundedRect(QRectF(rect()), 22), palette.stageCard);
        orv::ORVDrawing::strokeInside(p, QRectF(rect()), 22, palette.cardLine, 0.5);
    }
};

// The shadow under a mock, drawn by its holder.
class ShadowHolder final : public EnvironmentWidget {
public:
    // A widget can't paint outside its own rectangle, so the holder paints the shadow around the
    // content, within the margins given here. Qt paints a parent before its children, which puts
    // the shadow beneath the content. Margins smaller than the blur would cut it off.
    ShadowHolder(QWidget* content, QMargins margins, Qt::Alignment alignment, double opacity, double radius, double dy,
        double corner)
        : content_(content)
        , opacity_(opacity)
        , radius_(radius)
        , dy_(dy)
        , corner_(corner)
    {
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(margins);
        v->addWidget(content, 0, alignment);
        v->addStretch(1);
        // Cards inside a mock cast their shadows here.
        StageSurface::markAsSurface(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StagePalette palette = environment().theme().palette();
        p.fillRect(rect(), palette.stage);
        // Two kinds of shadow meet here: those of cards that registered with this surface, such as
        // the row mock's, and the single one described by the constructor's numbers. A corner of
        // zero or less turns the second off, for content that casts its own.
        StageSurface::paintCardShadows(this, p);
        if (corner_ <= 0)
            return;
        // Black at the opacity, blurred by the radius, moved down by dy.
        orv::ORVDrawing::paintShadows(p, orv::ORVDrawing::continuousRoundedRect(QRectF(content_->geometry()), corner_),
            palette.stageCard, { { QColor::fromRgbF(0, 0, 0, float(opacity_)), radius_, QPointF(0, dy_) } });
    }

private:
    // Not owned through this pointer: the layout makes the content a child of the holder, so it
    // lives as long as the holder does unless someone deletes it earlier.
    QWidget* content_;
    double opacity_;
    double radius_;
    double dy_;
    double corner_;
};

// A scene's view owns its screen state.
template <typename Build>
QWidget* owning(Build build)
{
    auto* holder = new StageBackdrop;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(build(holder));
    return holder;
}

// The fixtures moved to the day of the challenges' "progress" sample, the
// day every leaderboard window scene shows.
UIFixtures atProgress(const UIFixtures& fixtures)
{
    UIFixtures moved = fixtures;
    moved.now = ChallengeFixtures::now(ChallengeFixtures::Sample::progress, fixtures.calendar);
    // Rebuilt after the new moment is set, since the live data depends on it; copying the fixtures
    // alone would keep data for the old day.
    moved.live = UIFixtures::make(moved.now, moved.calendar, moved.locale);
    return moved;
}

std::shared_ptr<ChallengesScreenState> progressChallenges(const UIFixtures& moved, const Localizer& localizer)
{
    return ChallengeFixtures::make(ChallengeFixtures::Sample::progress, moved, localizer, true,
        ChallengeNotificationAuthorization::authorized, true);
}

// The main window on the Challenges page with `state`'s provider in its
// environment; on the leaderboard tab whenever the leaderboard is there.
// The window owns `state`.
QWidget* challengesWindow(LeaderboardScreenState* state, const UIFixtures& fixtures, const Localizer& localizer)
{
    auto provider = std::make_shared<LeaderboardSurfaces>(state, nullptr);
    const UIFixtures moved = atProgress(fixtures);
    std::shared_ptr<ChallengesScreenState> challenges = progressChallenges(moved, localizer);
    if (provider->isAvailable() && challenges->tab() != ChallengesTab::leaderboard)
        challenges->setTab(ChallengesTab::leaderboard);
    // This build offers keyboard counting, so the board's foot says that
    // keys are never on a board.
    auto keyboard = std::make_shared<KeyboardSurfaces>();
    auto* window = new EnvironmentFrame(ChallengeRenderScenes::windowState(moved, challenges),
        [provider, keyboard](ViewEnvironment& env) {
            env.leaderboardUI = provider;
            env.keyboardUI = keyboard;
        });
    window->setObjectName(QStringLiteral("leaderboardWindow"));
    // The state was made without a parent, so this is what frees it. Leaving it out would leak one
    // state and its model for each render.
    state->setParent(window);
    return window;
}

// The main window on the Settings page with the Leaderboard pane selected.
// The window owns `state`.
QWidget* settingsWindow(LeaderboardScreenState* state, const UIFixtures& fixtures)
{
    auto provider = std::make_shared<LeaderboardSurfaces>(state, nullptr);
    const UIFixtures moved = atProgress(fixtures);
    auto challenges
        = std::make_shared<ChallengesSurfaces>(ChallengesHandle(progressChallenges(moved, Localizer::defaults())));
    QWidget* page = WindowRenderScenes::pageWindow(Destination::settings(), SettingsPane::leaderboard, moved,
        [provider](const Destination&) -> QWidget* {
            return new SettingsCanvas(SettingsPane::leaderboard, std::nullopt, std::nullopt,
                [provider]() -> QWidget* { return provider->settingsPane().release(); });
        });
    auto* window = new EnvironmentFrame(page, [provider, challenges](ViewEnvironment& env) {
        env.leaderboardUI = provider;
        env.challengesUI = challenges;
    });
    window->setObjectName(QStringLiteral("leaderboardSettingsWindow"));
    state->setParent(window);
    return window;
}

} // namespace

// Lists the scenes without building a widget; each factory makes its own state and view when it is
// called, so scenes share nothing and can be drawn in any order. Factories capture by value
// because the tables they are made from are local and gone by then. The names are what scenes are
// found by.
std::vector<RenderScene> LeaderboardSurfaces::renderScenes(const UIFixtures& fixtures) const
{
    using LeaderboardFixtures::Sample;
    std::vector<RenderScene> scenes;
    // What a window scene changes on its sample before drawing.
    enum class Tweak { none, closed };
    struct WindowScene {
        const char* name;
        int height;
        bool screenshot;
        Sample sample;
        Tweak tweak;
    };
    const WindowScene windows[] = {
        { "segment-join", 800, true, Sample::notJoined, Tweak::none },
        { "segment-board-pointer", 800, true, Sample::board, Tweak::none },
        { "segment-board-scroll", 1300, false, Sample::board, Tweak::none },
        { "segment-board-expanded", 2700, false, Sample::expanded, Tweak::none },
        { "segment-under100", 800, false, Sample::under100, Tweak::none },
        { "segment-hidden-name", 1300, false, Sample::hiddenName, Tweak::none },
        { "segment-migrated", 1300, false, Sample::migrated, Tweak::none },
        { "segment-reported", 1300, false, Sample::reported, Tweak::none },
        { "segment-under-review", 800, false, Sample::underReview, Tweak::none },
        { "segment-closed", 800, false, Sample::notJoined, Tweak::closed },
    };
    for (const WindowScene& scene : windows) {
        const Sample s = scene.sample;
        const Tweak tweak = scene.tweak;
        scenes.emplace_back(QStringLiteral("leaderboard/") + QString::fromLatin1(scene.name),
            RenderSize::fixed(1180, scene.height),
            scene.screenshot ? std::set<RenderFlag> { RenderFlag::screenshot } : std::set<RenderFlag> {},
            [fixtures, s, tweak](const RenderContext& context) -> QWidget* {
                LeaderboardScreenState* state = LeaderboardFixtures::screenState(s, fixtures, nullptr);
                if (tweak == Tweak::closed) {
                    // The service says the leaderboard is closed, and nothing
                    // else: someone who has not joined then has no leaderboard.
                    LeaderboardSnapshot closed;
                    closed.visibility = Visibility::closed;
                    // A second apply() on the same model, after the sample's own. It puts this
                    // nearly empty snapshot in place before the window asks whether the
                    // leaderboard is available.
                    state->model()->apply(closed);
                }
                return challengesWindow(state, fixtures, context.localizer);
            });
    }
    // The board row with its menu open.
    scenes.emplace_back(QStringLiteral("leaderboard/row-menu"), RenderSize::fixed(760, 290), std::set<RenderFlag> {},
        [fixtures](const RenderContext&) -> QWidget* {
            // Capturing by reference is fine for this inner function, since owning() calls it at
            // once and doesn't keep it. The outer factory is kept, so it holds its own copy of the
            // fixtures.
            return owning([&](QWidget* owner) -> QWidget* {
                LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, fixtures, owner);
                BoardPage page = state->page() ? *state->page() : LeaderboardFixtures::boardEntries(1842);
                auto* mock = new RowMenuMock(state, std::move(page));
                mock->setObjectName(QStringLiteral("rowMenuMock"));
                // The zeros switch off the holder's own shadow: the row mock registers its card
                // with the surface instead, and its widget is wider than the card, so a shadow
                // around the whole widget would be wrong.
                return new ShadowHolder(mock, QMargins(24, 24, 24, 24), Qt::AlignLeft | Qt::AlignTop, 0, 0, 0, 0);
            });
        });
    const std::tuple<const char*, LeaderboardSheet, const char*> sheets[] = {
        { "sheet-join", LeaderboardSheet::join, "" }, { "sheet-recovery-key", LeaderboardSheet::recoveryKey, "" },
        { "sheet-stored-key", LeaderboardSheet::recoveryKey, "stored" },
        { "sheet-reissued-key", LeaderboardSheet::recoveryKey, "reissued" },
        { "sheet-new-key", LeaderboardSheet::recoveryKey, "new" }, { "sheet-have-name-code", LeaderboardSheet::haveName, "" },
        { "sheet-have-name-key", LeaderboardSheet::haveName, "key" }, { "sheet-move-code", LeaderboardSheet::moveCode, "" },
        { "sheet-moved", LeaderboardSheet::moved, "" }, { "sheet-report", LeaderboardSheet::report, "" }
    };
    for (const auto& [name, sheet, variant] : sheets) {
        // Plain copies, because before C++20 a lambda can't capture a name from a structured
        // binding.
        const LeaderboardSheet which = sheet;
        const QString v = QString::fromLatin1(variant);
        scenes.emplace_back(QStringLiteral("leaderboard/") + QString::fromLatin1(name),
            RenderSize::width(LeaderboardSheetHost::width(which), 200, 900), std::set<RenderFlag> {},
            [fixtures, which, v](const RenderContext&) -> QWidget* {
                return owning([&](QWidget* owner) -> QWidget* {
                    LeaderboardScreenState* state = LeaderboardFixtures::joinedScreenState(which, v, fixtures, owner);
                    auto* host = new LeaderboardSheetHost(state, which);
                    // The host is filled explicitly, after joinedScreenState() has set the draft
                    // and the sheet, so its content shows that data.
                    host->rebuild();
                    return new SheetCanvas(LeaderboardSheetHost::width(which), std::nullopt, host);
                });
            });
    }
    struct SettingsScene {
        const char* name;
        int height;
        Sample sample;
        // An optional that holds any text opens the editor, even if the text matches no variant;
        // only nullopt leaves it closed. With the editor open, renameState() starts from the board
        // sample itself and the sample field of the row isn't read.
        std::optional<QString> renameVariant; // the rename editor open
    };
    const SettingsScene settings[] = {
        { "settings", 1300, Sample::board, std::nullopt },
        { "settings-rename", 1300, Sample::board, QString() },
        { "settings-rename-reserved", 1300, Sample::board, QStringLiteral("reserved") },
        { "settings-rename-limit", 1300, Sample::board, QStringLiteral("limit") },
        { "settings-not-joined", 800, Sample::notJoined, std::nullopt },
        { "settings-offline", 1300, Sample::offline, std::nullopt },
        { "settings-stale-key", 1300, Sample::staleKey, std::nullopt },
    };
    for (const SettingsScene& row : settings) {
        const SettingsScene scene = row;
        scenes.emplace_back(QStringLiteral("leaderboard/") + QString::fromLatin1(scene.name),
            RenderSize::fixed(1180, scene.height), std::set<RenderFlag> {}, [fixtures, scene](const RenderContext&) -> QWidget* {
                LeaderboardScreenState* state = scene.renameVariant
                    ? LeaderboardFixtures::renameState(*scene.renameVariant, fixtures, nullptr)
                    : LeaderboardFixtures::screenState(scene.sample, fixtures, nullptr);
                return settingsWindow(state, fixtures);
            });
    }
    {
        scenes.emplace_back(QStringLiteral("leaderboard/leave-alert"), RenderSize::width(360, 420, 560), std::set<RenderFlag> {},
            [fixtures](const RenderContext& context) -> QWidget* {
                return owning([&](QWidget* owner) -> QWidget* {
                    LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, fixtures, owner);
                    // Filled by hand from the render context, because the alert's texts are needed
                    // when the mock is constructed, before it has an environment that
                    // sceneFormat() could read.
                    LeaderboardFormat f;
                    f.units = state->units();
                    f.locale = context.locale;
                    f.calendar = context.calendar;
                    f.localizer = context.localizer;
                    auto* mock = new LeaveAlertMock(LeaveAlertText(*state, f), f.localizer(T::cancel));
                    mock->setObjectName(QStringLiteral("leaveAlertMock"));
                    // The corner of 22 repeats the radius LeaveAlertMock paints its card with; the
                    // two have to change together, or the shadow would show a different outline.
                    // The 40 pixel margins leave room for a blur of 20 moved down by 8.
                    return new ShadowHolder(mock, QMargins(40, 40, 40, 40), Qt::AlignHCenter | Qt::AlignVCenter, 0.20, 20, 8, 22);
                });
            });
    }
    return scenes;
}

} // namespace stridelog
