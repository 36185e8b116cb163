// What Today and the popover say about inputs the session does not let the
// application see: a notice with one sentence per input and the session's
// reason, no "Counting started" where nothing can be counted, and nothing at
// all where everything can be read.
#include "StridelogUI/Banners/UnreadableInput.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/DataStage/StyledText.h"
#include "StridelogUI/Foundation/InputAccessStrings.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/MainWindow/MainWindowModels.h"
#include "StridelogUI/Popover/PopoverContent.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Render/WindowFixtures.h"
#include "StridelogUI/Screens/Today/TodayScreen.h"
#include "StridelogFeatures/LiveState/LiveState.h"

#include "UITestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

const Localizer& unreadableTexts()
{
    // Built once and kept until the program ends, so the returned reference stays valid. The
    // summaries in the table are written out in this localizer's language.
    static const Localizer localizer = Localizer::defaults();
    return localizer;
}

// One state of the inputs and what each text function makes of it. An empty `summary` means that
// the popover has nothing to say, which is different from an empty sentence.
struct ReadabilityRow {
    const char* name;
    InputReadability input;
    int lines; // sentences on Today
    std::optional<QString> summary; // the popover's one line
    bool keysLine;
};

class UnreadableInputTexts : public ::testing::TestWithParam<ReadabilityRow> { };

TEST_P(UnreadableInputTexts, OneSentencePerInputAndOneLineForTheNarrowPlaces)
{
    const ReadabilityRow& row = GetParam();
    const QStringList lines = UnreadableInput::lines(row.input, unreadableTexts());
    EXPECT_EQ(lines.size(), row.lines) << lines.join(QLatin1Char('|')).toStdString();
    // A title appears exactly when there are sentences to stand under it, so a notice can't have
    // one without the other.
    EXPECT_EQ(UnreadableInput::title(row.input, unreadableTexts()).has_value(), row.lines > 0);
    // Compared as optionals: no value equals only no value, so the "Everything" row fails if even
    // an empty string comes back.
    EXPECT_EQ(UnreadableInput::summary(row.input, unreadableTexts()), row.summary);
    EXPECT_EQ(UnreadableInput::keys(row.input, unreadableTexts()).has_value(), row.keysLine);
}

InputReadability onlyButtonsHidden()
{
    // Starts from the default state and hides one input. The table expects a single sentence for
    // it, which holds as long as the other inputs are readable by default.
    InputReadability input;
    input.reason = InputReadability::Reason::waylandSession;
    input.buttons = false;
    return input;
}

// The second and fourth rows both hide everything, yet one gives four sentences and the other one:
// a session is described input by input, a missing extension as a single cause. The keys' own line
// depends on the keys alone, so it is absent where just the buttons are hidden.
INSTANTIATE_TEST_SUITE_P(Table, UnreadableInputTexts,
    ::testing::Values(ReadabilityRow { "Everything", InputReadability::everything(), 0, std::nullopt, false },
        ReadabilityRow { "WaylandSession", InputReadability::nothing(InputReadability::Reason::waylandSession), 4,
            QStringLiteral("This session doesn’t let programs see the pointer, the mouse buttons, the scroll wheel or key "
                           "presses. Sign in to an X11 session to count them."),
            true },
        ReadabilityRow { "OnlyTheButtons", onlyButtonsHidden(), 1,
            QStringLiteral("This session doesn’t let programs see the mouse buttons. Sign in to an X11 session to count them."),
            false },
        ReadabilityRow { "NoInputExtension", InputReadability::nothing(InputReadability::Reason::noInputExtension), 1,
            QStringLiteral("This display’s X server lacks the XInput 2.2 extension Stridelog reads the pointer, the mouse "
                           "buttons, the scroll wheel and the keys through."),
            true }),
    [](const ::testing::TestParamInfo<ReadabilityRow>& info) { return std::string(info.param.name); });

// One Today page: the inputs, whether the page shows the current day, and the two results, a
// notice or none and the text of the empty chart.
struct TodayRow {
    const char* name;
    InputReadability input;
    bool isToday;
    bool notice;
    UIString emptyText;
};

class TodayUnreadableInput : public ::testing::TestWithParam<TodayRow> { };

TEST_P(TodayUnreadableInput, NoticeAboveTheFigureAndAnHonestEmptyDay)
{
    const TodayRow& row = GetParam();
    // The first-run models have nothing counted, which brings up the empty message checked below.
    const MainWindowModels empty = WindowFixtures::models(UIFixtures::standard(), WindowFixtureState::firstRun, {});
    auto* screen = new TodayScreen(empty.today, row.isToday);
    const auto hosted = uitest::host(screen, 860);
    // The readability is changed after the screen is hosted, so this also checks that a screen
    // already built takes up the change.
    ViewEnvironment::modify(hosted.get(), [&](ViewEnvironment& environment) { environment.inputReadability = row.input; });
    // The notice may have just been added, so the layout is sized again before positions are
    // compared.
    hosted->adjustSize();
    // The accessor returns null where there is no notice. Checked in both directions, so a notice
    // that appears without need fails as well.
    EXPECT_EQ(screen->inputNotice() != nullptr, row.notice);
    if (row.notice) {
        EXPECT_TRUE(screen->inputNotice()->isVisibleTo(hosted.get()));
        // Above the odometer, where the eye lands first.
        EXPECT_LT(screen->inputNotice()->mapTo(hosted.get(), QPoint()).y(),
            static_cast<QWidget*>(screen->odometer())->mapTo(hosted.get(), QPoint()).y());
    }
    ASSERT_TRUE(screen->emptyMessage()->isVisibleTo(hosted.get()));
    // The empty day's note says what happens here.
    EXPECT_EQ(static_cast<TextBlock*>(screen->emptyMessage())->text().text, unreadableTexts()(row.emptyText));
    // Grabbing paints the whole screen in its new state, so a failure while painting shows up here
    // even when no picture is kept.
    const QImage image = hosted->grab().toImage();
    EXPECT_FALSE(image.isNull());
    const QString out = qEnvironmentVariable("STRIDELOG_TEST_PNG_DIR");
    if (!out.isEmpty())
        image.save(out + QStringLiteral("/today-unreadable-") + QString::fromLatin1(row.name) + QStringLiteral(".png"));
}

// The last row has the same inputs as the one before and differs in isToday. It pins the notice
// and the changed empty text to the current day; an earlier day keeps the ordinary text.
INSTANTIATE_TEST_SUITE_P(Table, TodayUnreadableInput,
    ::testing::Values(TodayRow { "Everything", InputReadability::everything(), true, false, UIStrings::Today::chartEmpty },
        TodayRow { "WaylandSession", InputReadability::nothing(InputReadability::Reason::waylandSession), true, true,
            UIStrings::InputAccess::chartEmpty },
        TodayRow { "WaylandSessionEarlierDay", InputReadability::nothing(InputReadability::Reason::waylandSession), false,
            false, UIStrings::Today::chartEmpty }),
    [](const ::testing::TestParamInfo<TodayRow>& info) { return std::string(info.param.name); });

TEST(PopoverUnreadableInput, TheFirstRowSaysWhatThisSessionHides)
{
    const UIFixtures f = UIFixtures::standard();
    const std::unique_ptr<LiveState> live
        = f.liveState(PopoverFixtures::liveSnapshot(f, StoreHealth {}), PausePlan::notPaused(), MenuBarChoice::distance);
    PopoverContent::Settings settings { f.units, f.locale, f.calendar };
    // The control case: the same live state and a healthy store, with the inputs left at their
    // default, give no rows. The row found below can therefore come only from the changed input.
    EXPECT_TRUE(PopoverContent::build(PopoverFrame::of(*live), settings, unreadableTexts(), false, nullptr).storeRows.empty());
    settings.input = InputReadability::nothing(InputReadability::Reason::waylandSession);
    const PopoverContent content = PopoverContent::build(PopoverFrame::of(*live), settings, unreadableTexts(), false, nullptr);
    // Stops the test before the first row is read, which would be out of bounds in an empty list.
    ASSERT_EQ(content.storeRows.size(), 1u);
    EXPECT_EQ(content.storeRows[0].text, unreadableTexts()(UIStrings::InputAccess::all));
    EXPECT_EQ(content.storeRows[0].glyph, PopoverContent::FixRow::Glyph::warning);
}

} // namespace
} // namespace stridelog
