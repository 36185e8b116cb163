#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"

#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "StridelogUI/Render/RenderCanvases.h"

#include <QHash>
#include <QPainter>
#include <QVBoxLayout>

namespace stridelog {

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
    return !state_ || state_->isAvailable();
}

std::unique_ptr<QWidget> LeaderboardSurfaces::segment()
{
    if (!state_)
        return std::make_unique<QWidget>();
    return std::make_unique<LeaderboardSegment>(state_);
}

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

LeaderboardSettingsAccess memorySettings()
{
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

BoardEntry entry(int64_t rank, const QString& name, const QString& tag, double value, bool hidden = false)
{
    BoardEntry e;
    e.rank = rank;
    if (!hidden)
        e.name = name;
    e.tag = tag;
    e.hidden = hidden;
    e.value = value;
    e.entryID = QStringLiteral("e-%1").arg(rank);
    return e;
}

} // namespace

BoardPage boardEntries(int64_t players)
{
    static const char* const names[] = { "Amber Heron", "Teal Otter", "Brisk Lynx", "Quiet Wren", "Azure Fox",
        "Jolly Yak", "Misty Owl", "Swift Koala", "Calm Ibis", "Lucky Mole" };
    BoardPage page;
    page.period = MonthKey::fromString(u"2026-10").value_or(MonthKey());
    page.board = LeaderboardBoard::pointer();
    page.players = players;
    page.minPlayers = 100;
    page.open = players >= 100;
    double value = 48210;
    for (int i = 0; i < 12; ++i) {
        page.top.append(entry(i + 1, QString::fromLatin1(names[i % 10]), QString::number(1000 + i * 377), value, i == 3));
        value *= 0.93;
    }
    page.around = { entry(311, QStringLiteral("Mellow Crane"), QStringLiteral("2210"), 9140),
        entry(312, QStringLiteral("Teal Otter"), QStringLiteral("4821"), 9102),
        entry(313, QStringLiteral("Sunny Bison"), QStringLiteral("0932"), 9051) };
    BoardPosition you;
    you.rank = 312;
    you.percentile = 17;
    you.value = 9102;
    you.entryID = QStringLiteral("e-312");
    page.you = you;
    return page;
}

LeaderboardScreenState* screenState(Sample sample, const UIFixtures& fixtures, QObject* owner)
{
    auto* model = new LeaderboardState(memorySettings(), LeaderboardSettingKeys { QStringLiteral("a"), QStringLiteral("b"),
                                                                     QStringLiteral("c") });
    const Instant now = fixtures.now;
    auto* state = new LeaderboardScreenState(model, nullptr, LeaderboardScreenActions {}, Units::metric,
        [now]() { return now; }, owner);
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
        snapshot.lastPostAt = now + (-1800.0);
        snapshot.recoveryKeyStatus = sample == Sample::staleKey ? RecoveryKeyStatus::rotatedElsewhere : RecoveryKeyStatus::stored;
        snapshot.nameUnderReview = sample == Sample::underReview;
        snapshot.migrated = sample == Sample::migrated;
        if (sample == Sample::offline)
            snapshot.lastError = LeaderboardError::network();
        if (sample == Sample::reported)
            snapshot.reported.insert(ReportedName { QStringLiteral("e-2"), MonthKey::fromString(u"2026-10").value_or(MonthKey()) });
        Standing standing;
        snapshot.standings.insert(LeaderboardBoard::pointer(), standing);
        BoardPage page = boardEntries(sample == Sample::under100 ? 64 : 1842);
        state->setPage(page);
        state->setPhase(sample == Sample::offline ? BoardPhase::failed : BoardPhase::loaded);
        state->setTopExpanded(sample == Sample::expanded);
        MeAnswer me;
        me.player = Player { QStringLiteral("p-1"), player.name, player.tag, player.hidden };
        LinkedDevice here;
        here.id = QStringLiteral("d-1");
        here.modelFamily = QStringLiteral("MacBook Pro");
        here.isThisMac = true;
        here.linkedAt = now + (-86400.0 * 40);
        here.lastPostAt = now + (-1800.0);
        LinkedDevice other;
        other.id = QStringLiteral("d-2");
        other.modelFamily = QStringLiteral("iMac");
        other.linkedAt = now + (-86400.0 * 12);
        me.devices = { here, other };
        me.nameChangesLeft = 2;
        state->setMe(me);
    }
    model->apply(snapshot);
    return state;
}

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
        const RecoveryKeyKind kind = variant == QLatin1String("stored") ? RecoveryKeyKind::stored
            : variant == QLatin1String("reissued")                      ? RecoveryKeyKind::reissued
            : variant == QLatin1String("new")                           ? RecoveryKeyKind::usedOnThisMac
                                                                        : RecoveryKeyKind::joined;
        state->showRecoveryKey(kind, QStringLiteral("7KQM-X2TB-9VHD-4NPA-CZ6R-WJ3E"));
        break;
    }
    case LeaderboardSheet::haveName:
        state->startHaveName(variant == QLatin1String("key") ? HaveNameDraft::Mode::key : HaveNameDraft::Mode::code);
        if (variant == QLatin1String("key"))
            state->editHaveName([](HaveNameDraft& d) { d.fill(QStringLiteral("7KQMX2TB9VHD4NPACZ6RWJ3E"), 0); });
        break;
    case LeaderboardSheet::moveCode:
        // As just after a request: valid for 14:05 more.
        state->setLinkCode(LinkCode { QStringLiteral("K7QM2XTB"), fixtures.now + 845.0 });
        break;
    case LeaderboardSheet::moved:
        state->setMovedFamily(QStringLiteral("iMac"));
        state->setRemoveAfterMove(true);
        break;
    case LeaderboardSheet::report: {
        ReportTarget target;
        target.entry = state->page()->top[1];
        target.board = state->page()->board;
        target.period = state->page()->period;
        state->setReport(target);
        break;
    }
    }
    state->setSheet(sheet);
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

} // namespace

std::vector<RenderScene> LeaderboardSurfaces::renderScenes(const UIFixtures& fixtures) const
{
    using LeaderboardFixtures::Sample;
    std::vector<RenderScene> scenes;
    // What a board scene changes on its sample before drawing.
    enum class Tweak { none, scrollBoard, closed };
    struct BoardScene {
        const char* name;
        Sample sample;
        Tweak tweak;
    };
    const BoardScene boards[] = { { "segment-join", Sample::notJoined, Tweak::none },
        { "segment-board-pointer", Sample::board, Tweak::none }, { "segment-board-scroll", Sample::board, Tweak::scrollBoard },
        { "segment-board-expanded", Sample::expanded, Tweak::none }, { "segment-under100", Sample::under100, Tweak::none },
        { "segment-hidden-name", Sample::hiddenName, Tweak::none }, { "segment-migrated", Sample::migrated, Tweak::none },
        { "segment-reported", Sample::reported, Tweak::none }, { "segment-under-review", Sample::underReview, Tweak::none },
        { "segment-closed", Sample::notJoined, Tweak::closed }, { "segment-offline", Sample::offline, Tweak::none } };
    for (const BoardScene& board : boards) {
        const Sample s = board.sample;
        const Tweak tweak = board.tweak;
        scenes.emplace_back(QStringLiteral("leaderboard/") + QString::fromLatin1(board.name), RenderSize::width(760, 420, 1600),
            std::set<RenderFlag> {}, [fixtures, s, tweak](const RenderContext&) -> QWidget* {
                return owning([&](QWidget* owner) -> QWidget* {
                    LeaderboardScreenState* state = LeaderboardFixtures::screenState(s, fixtures, owner);
                    if (tweak == Tweak::scrollBoard)
                        state->select(LeaderboardBoard::scroll());
                    if (tweak == Tweak::closed) {
                        // The service says the leaderboard is closed, and nothing else.
                        LeaderboardSnapshot closed;
                        closed.visibility = Visibility::closed;
                        state->model()->apply(closed);
                    }
                    auto* segment = new LeaderboardSegment(state);
                    segment->rebuild();
                    auto* canvas = new QWidget;
                    auto* v = new QVBoxLayout(canvas);
                    v->setContentsMargins(24, 20, 24, 20);
                    v->setSpacing(14);
                    // As the challenges page shows them: its controls above the board.
                    if (state->model()->isJoined()) {
                        auto* controls = new BoardControls(state);
                        controls->rebuild();
                        v->addWidget(controls);
                    }
                    v->addWidget(segment);
                    return canvas;
                });
            });
    }
    struct PaneScene {
        const char* name;
        Sample sample;
        std::optional<NameRefusal::Reason> refusal; // the rename editor open, refused so
        bool editing;
    };
    const PaneScene panes[] = { { "settings", Sample::board, std::nullopt, false },
        { "settings-rename", Sample::board, std::nullopt, true },
        { "settings-rename-reserved", Sample::board, NameRefusal::Reason::reserved, true },
        { "settings-rename-limit", Sample::board, NameRefusal::Reason::rateLimited, true },
        { "settings-not-joined", Sample::notJoined, std::nullopt, false },
        { "settings-offline", Sample::offline, std::nullopt, false },
        { "settings-stale-key", Sample::staleKey, std::nullopt, false },
        { "settings-hidden-name", Sample::hiddenName, std::nullopt, false } };
    for (const PaneScene& pane : panes) {
        const PaneScene scene = pane;
        scenes.emplace_back(QStringLiteral("leaderboard/") + QString::fromLatin1(scene.name), RenderSize::width(620, 300, 1400),
            std::set<RenderFlag> {}, [fixtures, scene](const RenderContext&) -> QWidget* {
                return owning([&](QWidget* owner) -> QWidget* {
                    LeaderboardScreenState* state = LeaderboardFixtures::screenState(scene.sample, fixtures, owner);
                    if (scene.editing) {
                        RenameDraft draft;
                        draft.text = state->model()->player() ? state->model()->player()->name : QString();
                        if (scene.refusal) {
                            draft.text = scene.refusal == NameRefusal::Reason::reserved ? QStringLiteral("Admin")
                                                                                         : QStringLiteral("Quiet Falcon");
                            draft.refusal = NameRefusal(*scene.refusal);
                        }
                        state->setRename(draft);
                    }
                    auto* paneView = new LeaderboardSettingsPane(state, nullptr);
                    paneView->rebuild();
                    auto* canvas = new QWidget;
                    auto* v = new QVBoxLayout(canvas);
                    v->setContentsMargins(24, 20, 24, 20);
                    v->addWidget(paneView);
                    return canvas;
                });
            });
    }
    const std::tuple<const char*, LeaderboardSheet, const char*> sheets[] = {
        { "sheet-join", LeaderboardSheet::join, "" }, { "sheet-recovery-key", LeaderboardSheet::recoveryKey, "" },
        { "sheet-stored-key", LeaderboardSheet::recoveryKey, "stored" },
        { "sheet-reissued-key", LeaderboardSheet::recoveryKey, "reissued" },
        { "sheet-new-key", LeaderboardSheet::recoveryKey, "new" }, { "sheet-have-name-code", LeaderboardSheet::haveName, "" },
        { "sheet-have-name-key", LeaderboardSheet::haveName, "key" }, { "sheet-move-code", LeaderboardSheet::moveCode, "" },
        { "sheet-moved", LeaderboardSheet::moved, "" }, { "sheet-report", LeaderboardSheet::report, "" }
    };
    for (const auto& [name, sheet, variant] : sheets) {
        const LeaderboardSheet which = sheet;
        const QString v = QString::fromLatin1(variant);
        scenes.emplace_back(QStringLiteral("leaderboard/") + QString::fromLatin1(name),
            RenderSize::width(LeaderboardSheetHost::width(which), 200, 900), std::set<RenderFlag> {},
            [fixtures, which, v](const RenderContext&) -> QWidget* {
                return owning([&](QWidget* owner) -> QWidget* {
                    LeaderboardScreenState* state = LeaderboardFixtures::joinedScreenState(which, v, fixtures, owner);
                    auto* host = new LeaderboardSheetHost(state, which);
                    host->rebuild();
                    return new SheetCanvas(LeaderboardSheetHost::width(which), std::nullopt, host);
                });
            });
    }
    return scenes;
}

} // namespace stridelog
