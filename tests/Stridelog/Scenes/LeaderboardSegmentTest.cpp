// The leaderboard segment as a user meets it, offscreen: its task loads the
// board once on screen and then every 300 s of the boot-time clock (a fake
// one here, moved on as a suspend moves CLOCK_BOOTTIME), only for a player,
// never while off screen; the join prompt with its facts and its two ways
// in; the foot's sentences for each policy, month, unit and keyboard state;
// the notes above the board.
#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "Stridelog/Leaderboard/LeaderboardPieces.h"
#include "Stridelog/Leaderboard/LeaderboardServices.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "Scenes/NotJoinedIntents.h"
#include "StridelogUI/Banners/Banners.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "TestSupport/FakeShellClock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QHash>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <memory>

using namespace stridelog;

namespace {

using test::notJoinedError;

MonthKey month(const char* text)
{
    return *MonthKey::fromString(QString::fromLatin1(text));
}

Instant at(const char* iso)
{
    return *Instant::fromIso8601(QString::fromLatin1(iso));
}

// Every call counted by name; the board answers with an open page.
class CountingIntents final : public test::NotJoinedIntents {
public:
    QHash<QString, int> calls;
    QList<LeaderboardBoard> boards;
    QList<std::optional<MonthKey>> periods;
    // While set, a board load waits (the service thinking) until it is cleared.
    bool holdBoards = false;

    QCoro::Task<LeaderboardResult<StatusAnswer>> fetchStatus() override
    {
        ++calls[QStringLiteral("fetchStatus")];
        co_return notJoinedError();
    }
    QCoro::Task<LeaderboardResult<MeAnswer>> me() override
    {
        ++calls[QStringLiteral("me")];
        co_return notJoinedError();
    }
    QCoro::Task<LeaderboardResult<BoardPage>> board(LeaderboardBoard board, std::optional<MonthKey> period) override
    {
        ++calls[QStringLiteral("board")];
        boards.append(board);
        periods.append(period);
        while (holdBoards) {
            QCoro::Task<> thinking = QCoro::sleepFor(std::chrono::milliseconds(2));
            co_await std::move(thinking);
        }
        BoardPage page;
        page.period = month("2026-03");
        page.board = board;
        page.players = 120;
        page.open = true;
        co_return page;
    }
    QCoro::Task<std::optional<QString>> suggestName(std::optional<QString>) override
    {
        co_return QStringLiteral("Teal Otter");
    }
};

LeaderboardSettingsAccess memorySettings()
{
    auto bools = std::make_shared<QHash<QString, bool>>();
    return { [bools](const QString& n) { return bools->value(n); }, [bools](const QString& n, bool v) { bools->insert(n, v); },
        [](const QString&) { return std::optional<QByteArray>(); }, [](const QString&, const std::optional<QByteArray>&) {},
        [](const QString&) { return std::optional<Instant>(); }, [](const QString&, std::optional<Instant>) {} };
}

PlayerSummary tealOtter()
{
    PlayerSummary player;
    player.name = QStringLiteral("Teal Otter");
    player.tag = QStringLiteral("4821");
    return player;
}

// A segment over counting services, its reloads waiting on a clock the test
// moves by hand, as a suspend moves CLOCK_BOOTTIME.
class SegmentTask : public ::testing::Test {
protected:
    void makeSegment(bool joined)
    {
        if (joined) {
            LeaderboardSnapshot snapshot;
            snapshot.player = tealOtter();
            model.apply(snapshot);
        }
        segment = std::make_unique<LeaderboardSegment>(&screen);
        segment->setReloadClock(clock);
        segment->resize(900, 700);
    }
    int calls(const char* name) const { return intents->calls.value(QString::fromLatin1(name)); }
    // The reload wait has begun: the one timer the segment keeps is set.
    bool waiting() const
    {
        return QTest::qWaitFor([&] { return clock->pending() == 1; }, 30'000);
    }

    LeaderboardState model { memorySettings(), LeaderboardSettingKeys { "a", "b", "c", "d" } };
    std::shared_ptr<CountingIntents> intents = std::make_shared<CountingIntents>();
    LeaderboardScreenState screen { &model, intents, {}, Units::metric, [] { return at("2026-03-14T12:00:00Z"); } };
    std::shared_ptr<test::FakeShellClock> clock = std::make_shared<test::FakeShellClock>();
    std::unique_ptr<LeaderboardSegment> segment;
};

TEST_F(SegmentTask, LoadsAtOnceThenEvery300SecondsOfTheBootClockSleepIncluded)
{
    makeSegment(true);
    segment->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("board") == 1; }, 30'000));
    EXPECT_EQ(calls("fetchStatus"), 1);
    ASSERT_TRUE(waiting()) << "the reload wait starts after the load";

    // No slack either way: not a millisecond early, at once when due.
    clock->advance(299.999);
    EXPECT_EQ(clock->pending(), 1);
    EXPECT_EQ(calls("board"), 1) << "a millisecond short of 300";
    clock->advance(0.001);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("board") == 2; }, 30'000));
    ASSERT_TRUE(waiting());

    // Eight hours in suspend: the boot clock jumped past the deadline, the
    // board reloads as the machine wakes, once.
    clock->advance(8 * 3600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("board") == 3; }, 30'000));
    ASSERT_TRUE(waiting());
    EXPECT_EQ(calls("board"), 3);
    EXPECT_EQ(calls("fetchStatus"), 1) << "a reload loads the board only";

    // Another board: a new task, refreshing and loading at once.
    screen.select(LeaderboardBoard::scroll());
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("board") == 4; }, 30'000));
    EXPECT_EQ(calls("fetchStatus"), 2);
    EXPECT_EQ(intents->boards.last(), LeaderboardBoard::scroll());
    ASSERT_TRUE(waiting());
    clock->advance(300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("board") == 5; }, 30'000));

    // Off screen: no reloads, however long; back on screen: one at once.
    ASSERT_TRUE(waiting());
    segment->hide();
    EXPECT_EQ(clock->pending(), 0) << "the reload wait ended with the page";
    clock->advance(3600);
    QTest::qWait(50);
    EXPECT_EQ(calls("board"), 5);
    segment->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("board") == 6; }, 30'000));
    ASSERT_TRUE(waiting());
    EXPECT_EQ(calls("board"), 6);
}

// The next load starts 300 s after the last one ended, however long that
// one took: a slow answer moves the reloads after it on, and no turn of a
// clock started with the first load comes in between.
TEST_F(SegmentTask, TheNextLoadStarts300SecondsAfterTheLastOneEnded)
{
    makeSegment(true);
    segment->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("board") == 1; }, 30'000));
    ASSERT_TRUE(waiting()) << "the wait starts at 1000";

    intents->holdBoards = true;
    clock->advance(300); // 1300
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("board") == 2; }, 30'000));
    EXPECT_EQ(clock->pending(), 0) << "no wait while a load runs";
    clock->advance(400); // 1700: the second load is still waiting for its answer
    QTest::qWait(20);
    EXPECT_EQ(calls("board"), 2) << "no load while one runs";
    intents->holdBoards = false;
    ASSERT_TRUE(waiting()) << "the wait after the second load starts at 1700";

    clock->advance(250); // 1950: past 1900, a turn counted from the first load
    EXPECT_EQ(clock->pending(), 1);
    EXPECT_EQ(calls("board"), 2) << "300 s after the second load ended, not before";
    clock->advance(50); // 2000
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("board") == 3; }, 30'000));
}

// The month the user picked is the task's key, not the month shown: a pick
// restarts it, going back to the newest month restarts it asking for no
// month, and the service moving its standings month on restarts nothing.
TEST_F(SegmentTask, AMonthPickRestartsItTheStandingsMonthDoesNot)
{
    makeSegment(true);
    segment->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("board") == 1; }, 30'000));
    EXPECT_EQ(intents->periods.last(), std::nullopt);

    screen.setPeriod(month("2026-01"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("board") == 2; }, 30'000));
    EXPECT_EQ(intents->periods.last(), std::optional<MonthKey>(month("2026-01")));
    EXPECT_EQ(calls("fetchStatus"), 2) << "a new task refreshes first";

    screen.setPeriod(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("board") == 3; }, 30'000));
    EXPECT_EQ(intents->periods.last(), std::nullopt) << "the newest month is asked for as none";
    EXPECT_EQ(calls("fetchStatus"), 3);

    LeaderboardSnapshot moved;
    moved.player = tealOtter();
    moved.standingsPeriod = month("2026-04");
    ASSERT_TRUE(waiting());
    model.apply(moved);
    QTest::qWait(20);
    EXPECT_EQ(clock->pending(), 1) << "the same wait goes on";
    EXPECT_EQ(calls("board"), 3) << "the next reload loads it, in its turn";
    EXPECT_EQ(calls("fetchStatus"), 3);
}

TEST_F(SegmentTask, WithoutAPlayerItRefreshesOnceAndNeverLoadsABoard)
{
    makeSegment(false);
    segment->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("fetchStatus") == 1; }, 30'000));
    clock->advance(3600);
    QTest::qWait(50);
    EXPECT_EQ(calls("board"), 0);
    EXPECT_EQ(clock->pending(), 0) << "no reload wait without a player";
    EXPECT_NE(segment->findChild<QWidget*>(QStringLiteral("joinColumn")), nullptr);

    // Joining changes the key: the board loads at once.
    LeaderboardSnapshot joined;
    joined.player = tealOtter();
    model.apply(joined);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("board") == 1; }, 30'000));
}

// ---- Join prompt

TEST(JoinPrompt, ThreeFactsTheHeadingAndTheTwoWaysIn)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::notJoined, UIFixtures::standard(), &owner);
    // Narrow enough for the facts to wrap to different heights.
    for (const int width : { 1000, 620 }) {
        JoinPrompt prompt(state);
        prompt.resize(width, 900);
        prompt.show();
        prompt.rebuild();
        QApplication::processEvents();

        auto* column = prompt.findChild<QWidget*>(QStringLiteral("joinColumn"));
        ASSERT_NE(column, nullptr);
        EXPECT_LE(column->width(), JoinPrompt::maxWidth);
        auto* icon = prompt.findChild<QWidget*>(QStringLiteral("joinIcon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(Accessibility::isHidden(icon));
        auto* title = prompt.findChild<QWidget*>(QStringLiteral("joinTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(Accessibility::role(title), QAccessible::Heading);
        EXPECT_EQ(title->accessibleName(), QStringLiteral("See how your month compares"));
        auto* lede = prompt.findChild<QWidget*>(QStringLiteral("joinLede"));
        ASSERT_NE(lede, nullptr);
        EXPECT_LE(lede->width(), 480);
        EXPECT_GE(lede->height(), lede->heightForWidth(lede->width())) << "the lede is never cut, at " << width;

        const QList<QWidget*> facts = prompt.findChildren<QWidget*>(QStringLiteral("joinFact"));
        ASSERT_EQ(facts.size(), 3);
        const QStringList read { facts[0]->accessibleName(), facts[1]->accessibleName(), facts[2]->accessibleName() };
        EXPECT_EQ(read,
            (QStringList { QStringLiteral("A player name, Generated for you, like Teal Otter #4821. Change it any time; the tag stays."),
                QStringLiteral("Three monthly totals, Pointer, scroll and clicks for the month. Never keys, hours or apps."),
                QStringLiteral("Leave and erase, Leaving erases your player and every score on Orvo Works’ server.") }));
        int tallest = 0;
        for (QWidget* fact : facts) {
            tallest = std::max(tallest, fact->heightForWidth(fact->width()));
            EXPECT_EQ(fact->height(), facts[0]->height()) << "the cards share one height, at " << width;
            EXPECT_NEAR(fact->width(), facts[0]->width(), 1) << "equal shares of the row";
        }
        EXPECT_GE(facts[0]->height(), tallest) << "no card's text is cut, at " << width;
        EXPECT_EQ(prompt.findChild<QWidget*>(QStringLiteral("goneBanner")), nullptr);
    }

    JoinPrompt prompt(state);
    prompt.resize(900, 900);
    prompt.show();
    prompt.rebuild();
    auto* have = dynamic_cast<LeaderboardLink*>(prompt.findChild<QWidget*>(QStringLiteral("joinHave")));
    ASSERT_NE(have, nullptr);
    EXPECT_EQ(have->title(), QStringLiteral("I Already Have a Name…"));
    EXPECT_DOUBLE_EQ(have->pointSize(), 12.5);
    have->click();
    EXPECT_EQ(state->sheet(), LeaderboardSheet::haveName);
    EXPECT_EQ(state->haveName().mode, HaveNameDraft::Mode::code) << "bringing a name starts with a move code";

    state->setSheet(std::nullopt);
    auto* join = dynamic_cast<PushButton*>(prompt.findChild<QWidget*>(QStringLiteral("joinButton")));
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->buttonStyle().kind, PushButtonKind::primary);
    join->click();
    EXPECT_EQ(state->sheet(), LeaderboardSheet::join);
}

// ---- Board foot

struct FootCase {
    const char* name;
    Units units;
    // The month picked (none: the status month) and the service's caps.
    std::optional<const char*> picked;
    std::optional<ScorePolicy> policy;
    bool german;
    const char* text;
};

ScorePolicy statusPolicy()
{
    // The service raises the scroll cap and lowers the clicks cap; pointer
    // keeps the default.
    ScorePolicy policy;
    policy.boards.insert(LeaderboardBoard::scroll(), BoardCaps { QStringLiteral("m"), 2500, 16 });
    policy.boards.insert(LeaderboardBoard::clicks(), BoardCaps { QStringLiteral("count"), 4000, 16 });
    return policy;
}

class FootSentences : public ::testing::TestWithParam<FootCase> {};

TEST_P(FootSentences, NameTheCapsInForceTheKeysAndTheClosingDay)
{
    const FootCase c = GetParam();
    LeaderboardState model(memorySettings(), LeaderboardSettingKeys { "a", "b", "c", "d" });
    LeaderboardSnapshot snapshot;
    snapshot.player = tealOtter();
    snapshot.statusPeriod = month("2026-03");
    snapshot.standingsPeriod = month("2026-03");
    // The service closes March later than the usual third of April.
    snapshot.closesAt = at("2026-04-05T00:00:00Z");
    snapshot.policy = c.policy;
    model.apply(snapshot);
    LeaderboardScreenState screen(&model, nullptr, {}, c.units, [] { return at("2026-03-14T12:00:00Z"); });
    if (c.picked)
        screen.setPeriod(month(*c.picked));
    LeaderboardFormat format;
    format.units = c.units;
    format.calendar = Calendar(TimeZone::utc());
    format.locale = Locale(c.german ? QStringLiteral("de_DE") : QStringLiteral("en_US"));
    format.localizer = c.german ? Localizer::application(format.locale) : Localizer::defaults();
    EXPECT_EQ(BoardFoot::textFor(screen, format), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(BoardFoot, FootSentences,
    ::testing::Values(
        FootCase { "defaults", Units::metric, std::nullopt, std::nullopt, false,
            "Scores are the sum of every computer in your name, from hours with at least one click or scroll; each hour "
            "counts up to 1.5\u00a0km of pointer, 1.5\u00a0km of scroll and 5,000 clicks. Keys are never on a board. The board for "
            "March closes on April 5 at 00:00 UTC." },
        FootCase { "status_caps", Units::metric, std::nullopt, statusPolicy(), false,
            "Scores are the sum of every computer in your name, from hours with at least one click or scroll; each hour "
            "counts up to 1.5\u00a0km of pointer, 2.5\u00a0km of scroll and 4,000 clicks. Keys are never on a board. The board for "
            "March closes on April 5 at 00:00 UTC." },
        FootCase { "imperial", Units::imperial, std::nullopt, std::nullopt, false,
            "Scores are the sum of every computer in your name, from hours with at least one click or scroll; each hour "
            "counts up to 0.9\u00a0mi of pointer, 0.9\u00a0mi of scroll and 5,000 clicks. Keys are never on a board. The board for "
            "March closes on April 5 at 00:00 UTC." },
        FootCase { "earlier_month", Units::metric, "2026-02", std::nullopt, false,
            "Scores are the sum of every computer in your name, from hours with at least one click or scroll; each hour "
            "counts up to 1.5\u00a0km of pointer, 1.5\u00a0km of scroll and 5,000 clicks. Keys are never on a board. The board for "
            "February closes on March 3 at 00:00 UTC." },
        FootCase { "german", Units::metric, std::nullopt, std::nullopt, true,
            "Die Punkte sind die Summe aller Computer unter deinem Namen, aus Stunden mit mindestens einem Klick oder "
            "Scrollen; jede Stunde zählt bis zu 1,5\u00a0km Zeigerstrecke, 1,5\u00a0km Scrollstrecke und 5.000 Klicks. Tasten stehen nie auf "
            "einer Bestenliste. Die Bestenliste für März schließt am 5. April um 00:00 UTC." }),
    [](const ::testing::TestParamInfo<FootCase>& info) { return std::string(info.param.name); });

// The foot's month follows the sentence's language: a French sentence puts
// "de" (elided "d’" before a vowel) before the month, whichever region
// formats the name; a German or English sentence takes the name alone, also
// where the region is French.
struct FootMonthCase {
    const char* language;
    const char* region;
    const char* month;
    const char* expected;
};
void PrintTo(const FootMonthCase& c, std::ostream* os) { *os << c.language << " in " << c.region << ", " << c.month; }

class FootMonth : public ::testing::TestWithParam<FootMonthCase> {};

TEST_P(FootMonth, FollowsTheSentencesLanguage)
{
    const FootMonthCase c = GetParam();
    LeaderboardFormat format;
    format.calendar = Calendar(TimeZone::utc());
    format.locale = Locale(QString::fromLatin1(c.region));
    format.localizer = Localizer::application(Locale(QString::fromLatin1(c.language)));
    EXPECT_EQ(format.monthOf(month(c.month)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(BoardFoot, FootMonth,
    ::testing::Values(FootMonthCase { "fr", "fr_FR", "2026-10", "d\u2019octobre" },
        FootMonthCase { "fr", "de_DE", "2026-10", "d\u2019Oktober" },
        FootMonthCase { "fr", "en_US", "2026-10", "d\u2019October" },
        FootMonthCase { "fr", "fr_FR", "2026-11", "de novembre" },
        FootMonthCase { "fr", "en_US", "2026-11", "de November" },
        FootMonthCase { "de", "fr_FR", "2026-10", "octobre" },
        FootMonthCase { "de", "de_DE", "2026-10", "Oktober" },
        FootMonthCase { "de", "en_US", "2026-11", "November" },
        FootMonthCase { "en", "fr_FR", "2026-10", "octobre" },
        FootMonthCase { "en", "de_DE", "2026-11", "November" },
        FootMonthCase { "en", "en_US", "2026-10", "October" }));

// The whole sentence, both ways round.
TEST(FootMonthSentence, AFrenchSentenceInAnotherRegionAndAnotherSentenceInFrance)
{
    LeaderboardState model(memorySettings(), LeaderboardSettingKeys { "a", "b", "c", "d" });
    LeaderboardSnapshot snapshot;
    snapshot.player = tealOtter();
    snapshot.statusPeriod = month("2026-11");
    snapshot.standingsPeriod = month("2026-11");
    model.apply(snapshot);
    LeaderboardScreenState screen(&model, nullptr, {}, Units::metric, [] { return at("2026-11-14T12:00:00Z"); });
    LeaderboardFormat format;
    format.calendar = Calendar(TimeZone::utc());
    format.locale = Locale(QStringLiteral("en_US"));
    format.localizer = Localizer::application(Locale(QStringLiteral("fr")));
    EXPECT_TRUE(BoardFoot::textFor(screen, format).contains(QStringLiteral("Le classement de November se clôt")))
        << BoardFoot::textFor(screen, format).toStdString();
    format.locale = Locale(QStringLiteral("fr_FR"));
    format.localizer = Localizer::application(Locale(QStringLiteral("de")));
    EXPECT_TRUE(BoardFoot::textFor(screen, format).contains(QStringLiteral("Die Bestenliste für novembre schließt")))
        << BoardFoot::textFor(screen, format).toStdString();
}

// ---- Notes and layout

TEST(LeaderboardSegmentLayout, NoteNoticeBoardAndFootInOrderWithTheirGaps)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::migrated, UIFixtures::standard(), &owner);
    state->setReportedNotice(true);
    QStringList announced;
    Accessibility::setAnnouncementListener([&announced](const QString& text) { announced.append(text); });
    LeaderboardSegment segment(state);
    ViewEnvironment env = ViewEnvironment::of(&segment);
    env.keyboardUI = std::make_shared<KeyboardSurfaces>();
    ViewEnvironment::set(&segment, env);
    segment.resize(1000, 1200);
    segment.show();
    segment.rebuild();
    QApplication::processEvents();

    auto* note = segment.findChild<QWidget*>(QStringLiteral("migratedNote"));
    auto* notice = dynamic_cast<Notice*>(segment.findChild<QWidget*>(QStringLiteral("reportedNotice")));
    auto* row = segment.findChild<QWidget*>(QStringLiteral("boardRow"));
    auto* foot = dynamic_cast<BoardFoot*>(segment.findChild<QWidget*>(QStringLiteral("boardFoot")));
    ASSERT_TRUE(note && notice && row && foot);
    EXPECT_EQ(notice->y() - note->geometry().bottom() - 1, 14);
    EXPECT_EQ(row->y() - notice->geometry().bottom() - 1, 14);
    EXPECT_EQ(foot->y() - row->geometry().bottom() - 1, 18);
    EXPECT_LE(foot->width(), BoardFoot::maxWidth);
    EXPECT_GE(foot->height(), foot->heightForWidth(foot->width())) << "the foot is never cut";
    EXPECT_TRUE(foot->text().contains(QStringLiteral("Keys are never on a board.")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !announced.isEmpty(); }, 30'000));
    EXPECT_EQ(announced, QStringList { QStringLiteral("Reported. The name is hidden while Orvo Works reviews it.") });

    // The dismiss button is a plain cross read by its label.
    auto* dismiss = dynamic_cast<QAbstractButton*>(note->findChild<QWidget*>(QStringLiteral("dismissMigratedNote")));
    ASSERT_NE(dismiss, nullptr);
    EXPECT_EQ(dismiss->accessibleName(), QStringLiteral("Dismiss note"));
    EXPECT_EQ(dismiss->size(), QSize(18, 18));

    // Built again (another change of the page): said once only.
    state->setTopExpanded(true);
    segment.rebuild();
    QApplication::processEvents();
    EXPECT_EQ(announced.size(), 1);
    Accessibility::setAnnouncementListener({});
}

TEST(LeaderboardSegmentLayout, AnotherBoardLoadingShowsTheLoadingLineNotTheWaitCard)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::under100, UIFixtures::standard(), &owner);
    ASSERT_TRUE(state->page() && !state->page()->open);
    struct Case {
        BoardPhase phase;
        bool waitCard;
    };
    for (const Case c : { Case { BoardPhase::loaded, true }, Case { BoardPhase::loading, false } }) {
        state->setPhase(c.phase);
        LeaderboardSegment segment(state);
        segment.resize(1000, 900);
        segment.rebuild();
        EXPECT_EQ(segment.findChild<QWidget*>(QStringLiteral("waitCard")) != nullptr, c.waitCard);
        EXPECT_EQ(segment.findChild<QWidget*>(QStringLiteral("boardLoading")) != nullptr, !c.waitCard);
        if (auto* title = segment.findChild<QWidget*>(QStringLiteral("waitTitle"))) {
            EXPECT_EQ(Accessibility::role(title), QAccessible::Heading);
        }
    }
}

// The wait card is the kit's stage card: its fill and hairline inside, and
// two shadows that the surface behind it paints below it (its corners are
// the kit's continuous ones, its edge no half-point outline of its own).
TEST(LeaderboardWaitCard, StandsOnTheStageCardWithItsShadows)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::under100, UIFixtures::standard(), &owner);
    ASSERT_TRUE(state->page());
    StageSurface surface;
    auto* layout = new QVBoxLayout(&surface);
    layout->setContentsMargins(20, 20, 20, 40);
    LeaderboardFormat format;
    format.locale = Locale(QStringLiteral("en_US"));
    format.calendar = Calendar(TimeZone::utc());
    auto* card = new WaitCard(*state->page(), format);
    layout->addWidget(card);
    surface.resize(640, 460);
    surface.layout()->activate();
    const QImage image = rasterize(surface, 2);
    const QRect at = card->geometry();
    const auto alphaAt = [&](double x, double y) { return image.pixelColor(QPoint(int(x * 2), int(y * 2))).alpha(); };
    EXPECT_GT(alphaAt(at.center().x(), at.bottom() + 5), 8) << "the shadow below";
    EXPECT_GT(alphaAt(at.left() - 2, at.center().y()), 0) << "and at its side";
    EXPECT_EQ(alphaAt(at.center().x(), at.bottom() + 34), 0) << "fading out";
    // Inside the card's edge the stage card's own hairline, not the
    // palette's card line.
    const ViewEnvironment& env = ViewEnvironment::of(card);
    const QColor fill = stageKitTheme(env).colors.stageCard.resolve(env.kitScheme());
    const QColor middle = image.pixelColor(QPoint(at.center().x() * 2, (at.top() + 12) * 2));
    EXPECT_EQ(middle.rgb(), fill.rgb());
}

} // namespace
