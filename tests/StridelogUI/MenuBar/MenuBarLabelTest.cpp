// The tray item's content, its title pacing under a test clock and timer,
// and its spoken text.
#include "UITestSupport.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/MenuBar/MenuBarLabel.h"
#include "StridelogUI/MenuBar/MenuBarLabelView.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace stridelog {
namespace {

// --- delay -------------------------------------------------------------------

struct DelayRow {
    std::string name;
    // Seconds since the last write. It is empty when nothing has been written yet, and the table
    // expects no wait for that case.
    std::optional<double> elapsed;
    double delay;
};

class MenuBarTitleDelay : public testing::TestWithParam<DelayRow> { };

TEST_P(MenuBarTitleDelay, WaitsForTheRestOfTheSecond)
{
    // The difference is compared with a tolerance because values such as 1.0 - 0.3 and 1.0 - 0.999
    // have no exact binary form, so an exact comparison could fail on rounding alone.
    EXPECT_NEAR(MenuBarTitleThrottle::delay(GetParam().elapsed), GetParam().delay, 1e-12);
}

// From 0 up to just under 1 second the wait is what is left of the second, so 0.3 gives 0.7. At
// exactly 1.0 nothing is left. A negative elapsed time, as after a clock that stepped back, also
// gives 0 and so cannot lead to a wait longer than a second.
INSTANTIATE_TEST_SUITE_P(Table, MenuBarTitleDelay,
    testing::Values(DelayRow { "noWriteYet", std::nullopt, 0 }, DelayRow { "negative", -0.1, 0 },
        DelayRow { "sameInstant", 0.0, 1.0 }, DelayRow { "after300ms", 0.3, 0.7 },
        DelayRow { "justBeforeTheSecond", 0.999, 0.001 }, DelayRow { "oneSecond", 1.0, 0 },
        DelayRow { "fiveSeconds", 5.0, 0 }),
    [](const auto& info) { return info.param.name; });

// --- pacing ------------------------------------------------------------------

MenuBarItemContent content(const char* title, bool paused = false)
{
    return { QString::fromUtf8(title), paused };
}

struct Offer {
    double at;
    MenuBarItemContent content;
};

struct Write {
    double at;
    MenuBarItemContent content;
    // Times match within a nanosecond: a delayed write lands at a sum such as 100.3 plus the rest
    // of the second, which may miss 101 by rounding. The content has to match exactly.
    bool operator==(const Write& other) const
    {
        return std::abs(at - other.at) < 1e-9 && content == other.content;
    }
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Write. Without it a failed comparison would not print the time and title of each write.
void PrintTo(const Write& write, std::ostream* os)
{
    *os << write.at << "s \"" << write.content.title.toStdString() << "\"" << (write.content.isPaused ? " paused" : "");
}

// A test clock and one-shot timer: offers arrive at their times, the timer
// fires when the clock passes its deadline; what the live state holds at a
// delayed write is the newest offer.
class PacerRun {
public:
    // The pacer reaches the clock, the timer, the live content and the three outputs through these
    // callbacks alone. They capture this, so a copied or moved PacerRun would have a pacer that
    // still works on the old object.
    PacerRun()
        : pacer_({ [this] { return now_; },
            [this](double seconds) {
                // The wait is kept as an absolute time, so advanceTo can compare it with the
                // clock. There is a single slot: a second start would replace the first deadline,
                // and the count of starts is what gives that away.
                deadline_ = now_ + seconds;
                ++arms_;
            },
            [this] { deadline_.reset(); }, [this] { return live_; },
            [this](const MenuBarItemContent& c) { writes_.push_back({ now_, c }); },
            [this](const QString& t) { helps_.push_back(t); }, [this](const QString& t) { spokens_.push_back(t); } })
    {
    }

    // Offers have to be in time order, since advanceTo sets the clock to whatever time it is
    // given, even an earlier one.
    std::vector<Write> run(const std::vector<Offer>& offers)
    {
        for (const Offer& offer : offers) {
            // Waits due at or before this offer end first, while live_ still holds the previous
            // content. Setting live_ earlier would let a write at 101 pick up a title that arrives
            // only at 101.25.
            advanceTo(offer.at);
            live_ = offer.content;
            pacer_.offer(offer.content);
        }
        // Ten more seconds let a wait still open after the last offer run out, so its write, or a
        // wrong extra one, shows up in the result.
        advanceTo(now_ + 10);
        return writes_;
    }

    MenuBarTitlePacer& pacer() { return pacer_; }
    const std::vector<QString>& helps() const { return helps_; }
    const std::vector<QString>& spokens() const { return spokens_; }
    int arms() const { return arms_; }

private:
    void advanceTo(double time)
    {
        // A loop rather than a single check, because waitEnded can start another wait that also
        // falls due before the target time.
        while (deadline_ && *deadline_ <= time) {
            // The clock stops at the deadline itself, so a wait ending at 101 is recorded at 101
            // even when the next offer is at 101.5.
            now_ = *deadline_;
            // Cleared before the call, since a deadline set during waitEnded would otherwise be
            // wiped here.
            deadline_.reset();
            pacer_.waitEnded();
        }
        now_ = time;
    }

    double now_ = 100;
    std::optional<double> deadline_;
    int arms_ = 0;
    MenuBarItemContent live_;
    std::vector<Write> writes_;
    std::vector<QString> helps_;
    std::vector<QString> spokens_;
    // Declared last, so the members its callbacks use are constructed before it and destroyed
    // after it.
    MenuBarTitlePacer pacer_;
};

struct PacingRow {
    std::string name;
    std::vector<Offer> offers; // times from 100 s
    std::vector<Write> writes;
};

class MenuBarTitlePacing : public testing::TestWithParam<PacingRow> { };

TEST_P(MenuBarTitlePacing, WritesAtMostOncePerSecondUnlessForced)
{
    PacerRun run;
    EXPECT_EQ(run.run(GetParam().offers), GetParam().writes);
}

// A change of the title text waits for the second, while a change of the pause state or between a
// title and no title goes out at once. In pauseWhileWaitingAtOnce the pause at 100.5 writes 1.3 km
// immediately, and the wait set for 101 must add no second write.
INSTANTIATE_TEST_SUITE_P(Table, MenuBarTitlePacing,
    testing::Values(
        PacingRow { "firstContentAtOnce", { { 100, content("1.2 km") } }, { { 100, content("1.2 km") } } },
        PacingRow { "changeWaitsForTheSecond", { { 100, content("1.2 km") }, { 100.3, content("1.3 km") } },
            { { 100, content("1.2 km") }, { 101, content("1.3 km") } } },
        PacingRow { "laterChangeKeepsTheMomentAndWritesTheNewest",
            { { 100, content("1.2 km") }, { 100.3, content("1.3 km") }, { 100.6, content("1.4 km") } },
            { { 100, content("1.2 km") }, { 101, content("1.4 km") } } },
        PacingRow { "changeOnTheSameInstantWaitsAWholeSecond",
            { { 100, content("1.2 km") }, { 100, content("1.3 km") } },
            { { 100, content("1.2 km") }, { 101, content("1.3 km") } } },
        PacingRow { "changeAfterTheSecondAtOnce", { { 100, content("1.2 km") }, { 101.5, content("1.3 km") } },
            { { 100, content("1.2 km") }, { 101.5, content("1.3 km") } } },
        PacingRow { "backToTheShownTitleCancels",
            { { 100, content("1.2 km") }, { 100.3, content("1.3 km") }, { 100.5, content("1.2 km") } },
            { { 100, content("1.2 km") } } },
        PacingRow { "pauseWhileWaitingAtOnce",
            { { 100, content("1.2 km") }, { 100.3, content("1.3 km") }, { 100.5, content("1.3 km", true) } },
            { { 100, content("1.2 km") }, { 100.5, content("1.3 km", true) } } },
        PacingRow { "resumeAtOnce", { { 100, content("1.2 km", true) }, { 100.2, content("1.2 km") } },
            { { 100, content("1.2 km", true) }, { 100.2, content("1.2 km") } } },
        PacingRow { "iconOnlyAndBackAtOnce",
            { { 100, content("1.2 km") }, { 100.2, content("") }, { 100.4, content("1.2 km") } },
            { { 100, content("1.2 km") }, { 100.2, content("") }, { 100.4, content("1.2 km") } } },
        PacingRow { "sameContentAgainWritesNothing", { { 100, content("1.2 km") }, { 103, content("1.2 km") } },
            { { 100, content("1.2 km") } } }),
    [](const auto& info) { return info.param.name; });

// Four changes a second arrive while input comes: the wait is started once
// for the second, not again for each change.
TEST(MenuBarTitlePacer, ChangesWhileAWaitRunsLeaveItAsItIs)
{
    PacerRun run;
    // The offer at 100.25 starts a wait of 0.75 s, and the two after it only change what will be
    // written at 101. The offer at 101.25 is a quarter second after that write, so it waits until
    // 102.
    const std::vector<Write> writes = run.run({ { 100, content("1.2 km") }, { 100.25, content("1.3 km") },
        { 100.5, content("1.4 km") }, { 100.75, content("1.5 km") }, { 101.25, content("1.6 km") } });
    EXPECT_EQ(writes,
        (std::vector<Write> { { 100, content("1.2 km") }, { 101, content("1.5 km") }, { 102, content("1.6 km") } }));
    // The writes alone would not reveal a restarted wait, because each restart could aim at the
    // same second. Restarting for each of the four late changes would count 4 here.
    EXPECT_EQ(run.arms(), 2) << "one wait for each delayed write";
}

TEST(MenuBarTitlePacer, WritesToolTipAndSpokenLabelOnlyWhenTheyChange)
{
    PacerRun run;
    // The clock does not move in this test, so both texts have to be written during the call
    // itself, without the title's pacing.
    run.pacer().setHelp(QStringLiteral("Stridelog"));
    run.pacer().setHelp(QStringLiteral("Stridelog"));
    run.pacer().setSpoken(QStringLiteral("Stridelog, 2.3 kilometers today"));
    run.pacer().setSpoken(QStringLiteral("Stridelog, 2.3 kilometers today"));
    run.pacer().setSpoken(QStringLiteral("Stridelog, paused"));
    EXPECT_EQ(run.helps(), std::vector<QString> { QStringLiteral("Stridelog") });
    EXPECT_EQ(run.spokens(),
        (std::vector<QString> { QStringLiteral("Stridelog, 2.3 kilometers today"), QStringLiteral("Stridelog, paused") }));
}

// --- content and spoken text -------------------------------------------------

struct SpokenRow {
    std::string name;
    MenuBarChoice choice;
    bool paused;
    int64_t clicks; // left clicks today; -1 keeps the fixture's
    bool keyboard;
    QString spoken;
    bool iconOnly;
};

class MenuBarSpokenText : public testing::TestWithParam<SpokenRow> { };

TEST_P(MenuBarSpokenText, SpeaksTheChosenFigure)
{
    const SpokenRow& row = GetParam();
    const UIFixtures fixtures = UIFixtures::standard();
    LiveSnapshot snapshot = fixtures.live.typical;
    // Left clicks come first and the other two counts are zeroed, so the spoken total is exactly
    // the row's number and 1 gives the singular.
    if (row.clicks >= 0)
        snapshot.today.clicks = { row.clicks, 0, 0 };
    PausePlan pause = PausePlan::notPaused();
    if (row.paused)
        pause = PauseSchedule::start(PauseChoice::untilResumed, fixtures.now, fixtures.uptime, fixtures.calendar);
    const auto live = fixtures.liveState(snapshot, pause, row.choice);
    uitest::TextOnlyKeyboard keyboard;
    // A null keyboard stands for the feature being absent. The keys figure then has no words, and
    // the name is spoken alone.
    EXPECT_EQ(MenuBarLabel::spokenText(*live, Localizer::defaults(), row.keyboard ? &keyboard : nullptr), row.spoken);

    const MenuBarItemContent item = MenuBarItemContent::of(*live);
    EXPECT_EQ(item.isIconOnly(), row.iconOnly);
    EXPECT_EQ(item.isPaused, row.paused);
    // The spoken text and the title are judged apart: keysWithoutKeyboardFeature speaks just the
    // name yet is not icon only, and a paused item says "paused" while its title keeps the figure.
    if (!row.iconOnly) {
        EXPECT_EQ(item.title, live->menuBarText());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MenuBarSpokenText,
    testing::Values(
        SpokenRow { "iconOnly", MenuBarChoice::none, false, -1, false, QStringLiteral("Stridelog"), true },
        SpokenRow { "pausedDistanceKeepsItsText", MenuBarChoice::distance, true, -1, false,
            QStringLiteral("Stridelog, paused"), false },
        SpokenRow { "distanceWithItsUnitWrittenOut", MenuBarChoice::distance, false, -1, false,
            QStringLiteral("Stridelog, 2.3 kilometers today"), false },
        SpokenRow { "oneClickSingular", MenuBarChoice::clicks, false, 1, false,
            QStringLiteral("Stridelog, 1 click today"), false },
        SpokenRow { "manyClicksPlural", MenuBarChoice::clicks, false, 1234, false,
            QStringLiteral("Stridelog, 1234 clicks today"), false },
        SpokenRow { "keysWithoutKeyboardFeature", MenuBarChoice::keys, false, -1, false,
            QStringLiteral("Stridelog"), false },
        SpokenRow { "keysThroughTheKeyboardFeature", MenuBarChoice::keys, false, -1, true,
            QStringLiteral("Stridelog, 9420 key presses today"), false }),
    [](const auto& info) { return info.param.name; });

// The drawn label carries the help text as its tool tip, whatever it shows.
TEST(MenuBarLabelView, ItsToolTipIsTheHelpText)
{
    const UIFixtures fixtures = UIFixtures::standard();
    for (const MenuBarChoice choice : { MenuBarChoice::none, MenuBarChoice::distance }) {
        const auto live = fixtures.liveState(fixtures.live.typical, PausePlan::notPaused(), choice);
        MenuBarLabelView view(*live);
        EXPECT_EQ(view.toolTip(), QStringLiteral("Stridelog"));
        // Qt treats a null and an empty string as equal, so this fails for an empty name too.
        EXPECT_NE(view.accessibleName(), QString()); // spoken apart from the tip
    }
}

} // namespace
} // namespace stridelog
