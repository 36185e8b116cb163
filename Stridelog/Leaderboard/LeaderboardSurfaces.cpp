#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"

#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "Stridelog/Leaderboard/BoardRows.h"
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengeRenderScenes.h"
#include "Stridelog/Challenges/ChallengesPage.h"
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

namespace T = LeaderboardText;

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
class RowMenuMock final : public EnvironmentWidget {
public:
    RowMenuMock(LeaderboardScreenState* state, BoardPage page)
        : state_(state)
        , page_(std::move(page))
    {
        // The open menu may hang past the card's trailing edge.
        setFixedWidth(cardWidth + 60);
    }
    // The rows shown: the first five of those around the player.
    static QList<BoardEntry> rows(const BoardPage& page) { return page.around.mid(0, 5); }
    // The row looks, as the board card builds them.
    QList<BoardRowLook> looks() const
    {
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
    // The row whose menu is open: the second, or, when the second offers
    // no report (it is the player's own or a hidden name), the first that
    // does; -1 when none does.
    static qsizetype menuRow(const QList<BoardRowLook>& looks)
    {
        if (looks.size() > 1 && looks[1].reportable)
            return 1;
        for (qsizetype i = 0; i < looks.size(); ++i)
            if (looks[i].reportable)
                return i;
        return -1;
    }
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
        const int cardHeight = headerHeight + int(shown.size() * rowHeight) + 8;
        QPainterPath card;
        card.addRoundedRect(QRectF(0.5, 0.5, cardWidth - 1, cardHeight - 1), 12, 12);
        p.fillPath(card, palette.stageCard);
        p.setPen(palette.cardLine);
        p.drawPath(card);
        p.setFont(orv::ORVFonts::system(11, QFont::DemiBold));
        p.setPen(theme.ink(InkLevel::label2));
        p.drawText(QRect(24, 12, cardWidth - 48, headerHeight - 16), Qt::AlignLeft | Qt::AlignVCenter, f.localizer(T::sectionAround));
        std::optional<QPointF> menuAnchor;
        const qsizetype open = menuRow(shown);
        // The row with the open menu is drawn last, above the others.
        QList<qsizetype> order;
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
        if (!menuAnchor)
            return;
        // The menu hangs from the second row's trailing corner.
        const QString item = f.localizer(T::rowReport);
        const QFont itemFont = orv::ORVFonts::system(13, QFont::Normal);
        const int itemWidth = std::max(150, QFontMetrics(itemFont).horizontalAdvance(item) + 20);
        const QRectF menu(menuAnchor->x() - 113, menuAnchor->y() + 2, itemWidth + 10, 24 + 10);
        for (int k = 1; k <= 6; ++k) {
            QPainterPath shadow;
            shadow.addRoundedRect(menu.translated(0, 6).adjusted(-k * 2, -k * 2, k * 2, k * 2), 11 + k * 2, 11 + k * 2);
            p.fillPath(shadow, QColor(0, 0, 0, int(0.22 * 255 / 8)));
        }
        QPainterPath frame;
        frame.addRoundedRect(menu, 11, 11);
        p.fillPath(frame, palette.stageCard);
        p.setPen(QPen(palette.cardLine, 0.5));
        p.drawPath(frame);
        QPainterPath highlight;
        const QRectF itemRect = menu.adjusted(5, 5, -5, -5);
        highlight.addRoundedRect(itemRect, 6, 6);
        p.fillPath(highlight, theme.accent());
        p.setFont(itemFont);
        p.setPen(Qt::white);
        p.drawText(itemRect.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, item);
    }

private:
    static constexpr int cardWidth = 520;
    static constexpr int headerHeight = 36;
    QPointer<LeaderboardScreenState> state_;
    BoardPage page_;
};

// The leave confirmation as the desktop shows it: the app's mark, title,
// message and the two buttons stacked, on a rounded card.
class LeaveAlertMock final : public EnvironmentWidget {
public:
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
        const StagePalette palette = environment().theme().palette();
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
        p.fillPath(card, palette.stageCard);
        p.setPen(QPen(palette.cardLine, 0.5));
        p.drawPath(card);
    }
};

// The shadow under a mock, drawn by its holder.
class ShadowHolder final : public EnvironmentWidget {
public:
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
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), environment().theme().palette().stage);
        if (corner_ <= 0)
            return;
        const QRectF box = QRectF(content_->geometry()).translated(0, dy_);
        const int steps = 8;
        for (int k = 1; k <= steps; ++k) {
            const double grow = radius_ * k / steps;
            QPainterPath shadow;
            shadow.addRoundedRect(box.adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), corner_ + grow / 2, corner_ + grow / 2);
            p.fillPath(shadow, QColor(0, 0, 0, int(opacity_ * 255 / steps / 2)));
        }
    }

private:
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
        if (tweak == Tweak::closed) {
            // A player who has not joined, told the leaderboard is closed:
            // the leaderboard is not available, so the challenges page stays
            // on its own tab and shows no leaderboard segment.
            scenes.emplace_back(QStringLiteral("leaderboard/") + QString::fromLatin1(board.name), RenderSize::fixed(1180, 800),
                std::set<RenderFlag> {}, [fixtures, s](const RenderContext& context) -> QWidget* {
                    return owning([&](QWidget* owner) -> QWidget* {
                        LeaderboardScreenState* state = LeaderboardFixtures::screenState(s, fixtures, owner);
                        LeaderboardSnapshot closed;
                        closed.visibility = Visibility::closed;
                        state->model()->apply(closed);
                        auto provider = std::make_shared<LeaderboardSurfaces>(state, nullptr);
                        UIFixtures moved = fixtures;
                        moved.now = ChallengeFixtures::now(ChallengeFixtures::Sample::progress, fixtures.calendar);
                        moved.live = UIFixtures::make(moved.now, moved.calendar, moved.locale);
                        auto challenges = ChallengeFixtures::make(ChallengeFixtures::Sample::progress, moved, context.localizer,
                            true, ChallengeNotificationAuthorization::authorized, true);
                        if (provider->isAvailable() && challenges->tab() != ChallengesTab::leaderboard)
                            challenges->setTab(ChallengesTab::leaderboard);
                        auto* window = new EnvironmentFrame(ChallengeRenderScenes::windowState(moved, challenges),
                            [provider](ViewEnvironment& env) { env.leaderboardUI = provider; });
                        window->setObjectName(QStringLiteral("closedWindow"));
                        return window;
                    });
                });
            continue;
        }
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
    {
        scenes.emplace_back(QStringLiteral("leaderboard/row-menu"), RenderSize::fixed(760, 290), std::set<RenderFlag> {},
            [fixtures](const RenderContext&) -> QWidget* {
                return owning([&](QWidget* owner) -> QWidget* {
                    LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, fixtures, owner);
                    BoardPage page = state->page() ? *state->page() : LeaderboardFixtures::boardEntries(1842);
                    auto* mock = new RowMenuMock(state, std::move(page));
                    mock->setObjectName(QStringLiteral("rowMenuMock"));
                    return new ShadowHolder(mock, QMargins(24, 24, 24, 24), Qt::AlignLeft | Qt::AlignTop, 0, 0, 0, 0);
                });
            });
        scenes.emplace_back(QStringLiteral("leaderboard/leave-alert"), RenderSize::fixed(360, 420), std::set<RenderFlag> {},
            [fixtures](const RenderContext& context) -> QWidget* {
                return owning([&](QWidget* owner) -> QWidget* {
                    LeaderboardScreenState* state = LeaderboardFixtures::screenState(Sample::board, fixtures, owner);
                    LeaderboardFormat f;
                    f.units = state->units();
                    f.locale = context.locale;
                    f.calendar = context.calendar;
                    f.localizer = context.localizer;
                    auto* mock = new LeaveAlertMock(LeaveAlertText(*state, f), f.localizer(T::cancel));
                    mock->setObjectName(QStringLiteral("leaveAlertMock"));
                    return new ShadowHolder(mock, QMargins(40, 40, 40, 40), Qt::AlignHCenter | Qt::AlignVCenter, 0.20, 20, 8, 22);
                });
            });
    }
    return scenes;
}

} // namespace stridelog
