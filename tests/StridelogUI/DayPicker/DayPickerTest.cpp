// The day picker sheet: the allowed interval and the shown day (malformed
// keys, a pick outside the range), Done, Return and Escape, the live
// calendar's limits and first weekday, and the drawn month offscreen.
#include "StridelogUI/DayPicker/DayPicker.h"

#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageRows.h"

#include "ControlTestSupport.h"
#include "TestSupport/DayKeys.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QPointer>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// Tests the day picker from its date rules up to its drawing. DayPickerDates turns a range and an
// optional pick into limits and a shown day, and the sheet hands that day on as a key when Done is
// pressed. A live host gives the sheet a real QCalendarWidget, an offscreen one a drawn
// MonthStandIn instead. The month's columns are checked through MonthGrid and its marked day
// through pixels. The calendars are in UTC, so a day starts at the same instant on whatever
// machine runs the tests.
Calendar utcCalendar(int firstWeekday = 1)
{
    return Calendar(TimeZone::utc()).withFirstWeekday(firstWeekday);
}

using stridelog::test::day;

// A key no validating path makes (for ranges handed in malformed).
DayKey malformed()
{
    return DayKey();
}

Instant start(const char* text)
{
    // The result is dereferenced unchecked, so the text must be a real day; malformed() has its
    // own function for that reason.
    return *day(text).startDate(utcCalendar());
}

// range and picked go in; first, last and shown are the instants expected back.
struct DatesRow {
    const char* name;
    DayRange range;
    std::optional<Instant> picked;
    Instant first;
    Instant last;
    Instant shown;
};

class DayPickerDatesRows : public testing::TestWithParam<DatesRow> { };

TEST_P(DayPickerDatesRows, IntervalAndShownDay)
{
    const DatesRow& row = GetParam();
    const Calendar calendar = utcCalendar();
    EXPECT_EQ(DayPickerDates::first(row.range, calendar), row.first);
    EXPECT_EQ(DayPickerDates::last(row.range, calendar), row.last);
    EXPECT_EQ(DayPickerDates::shown(row.picked, row.range, calendar), row.shown);
}

// The limits are repaired before the pick is looked at. A malformed upper key falls back to the
// lower day, and an inverted range, April 2 to March 10, shrinks to April 2 alone, so first is not
// after last. A pick inside the range is kept exactly, with its 3600 past the day's start; one
// outside moves to the nearer limit.
INSTANTIATE_TEST_SUITE_P(Ranges, DayPickerDatesRows,
    testing::Values(
        DatesRow { "nothingPickedShowsTheLastDay", { day("2025-03-10"), day("2025-04-02") }, std::nullopt,
            start("2025-03-10"), start("2025-04-02"), start("2025-04-02") },
        DatesRow { "oneDay", { day("2025-04-02"), day("2025-04-02") }, std::nullopt, start("2025-04-02"),
            start("2025-04-02"), start("2025-04-02") },
        DatesRow { "malformedUpperIsTheLowerDay", { day("2025-03-10"), malformed() }, std::nullopt, start("2025-03-10"),
            start("2025-03-10"), start("2025-03-10") },
        DatesRow { "bothMalformedIsTheReferenceInstant", { malformed(), malformed() }, std::nullopt,
            Instant::referenceDate(), Instant::referenceDate(), Instant::referenceDate() },
        DatesRow { "invertedRangeIsNeverEmpty", { day("2025-04-02"), day("2025-03-10") }, std::nullopt,
            start("2025-04-02"), start("2025-04-02"), start("2025-04-02") },
        DatesRow { "pickInsideKept", { day("2025-03-10"), day("2025-04-02") }, start("2025-03-20") + 3600,
            start("2025-03-10"), start("2025-04-02"), start("2025-03-20") + 3600 },
        DatesRow { "pickBeforeIsTheFirstDay", { day("2025-03-10"), day("2025-04-02") }, start("2025-01-01"),
            start("2025-03-10"), start("2025-04-02"), start("2025-03-10") },
        DatesRow { "pickAfterIsTheLastDay", { day("2025-03-10"), day("2025-04-02") }, start("2025-06-01"),
            start("2025-03-10"), start("2025-04-02"), start("2025-04-02") }),
    [](const testing::TestParamInfo<DatesRow>& info) { return info.param.name; });

struct Chosen {
    std::vector<DayKey> keys;
    DayPickerSheet::Choose action()
    {
        // The callback holds a pointer to this object, so a Chosen must stay where it is and
        // outlive the sheet. The tests declare it before the window for that.
        return [this](const DayKey& key) { keys.push_back(key); };
    }
};

TEST(DayPickerSheet, DoneReturnsTheShownDayAndLeavesClosingToThePresenter)
{
    Chosen chosen;
    auto* sheet = new DayPickerSheet(UIStrings::HeatMap::periodChooseDay, { day("2025-03-10"), day("2025-04-02") },
        utcCalendar(), chosen.action());
    auto window = hostLive(sheet, 300);
    ASSERT_TRUE(activate(window.get()));
    // Nothing has been picked yet, so Done reports the last day of the range, the one shown at
    // first.
    sheet->doneButton()->click();
    ASSERT_EQ(chosen.keys.size(), 1u);
    EXPECT_EQ(chosen.keys[0], day("2025-04-02"));
    EXPECT_TRUE(window->isVisible());

    // A pick outside the range, as the calendar might write it, comes back
    // clamped; Return is Done.
    sheet->pick(start("2024-12-31"));
    QTest::keyClick(sheet->doneButton(), Qt::Key_Return);
    ASSERT_EQ(chosen.keys.size(), 2u);
    EXPECT_EQ(chosen.keys[1], day("2025-03-10"));

    QTest::keyClick(sheet->doneButton(), Qt::Key_Escape);
    EXPECT_EQ(chosen.keys.size(), 2u) << "Escape chooses nothing";
    EXPECT_TRUE(window->isVisible()) << "nor closes a window the sheet is only part of";
}

TEST(DayPickerSheet, EscapeDismissesThePresentingDialogWithoutChoosing)
{
    Chosen chosen;
    auto* owner = new QWidget;
    auto window = hostLive(owner, 400, 300.0);
    ASSERT_TRUE(activate(window.get()));
    // QPointer becomes null once the dialog is destroyed, which lets the test tell a deleted
    // dialog from one that is merely hidden.
    QPointer<QDialog> dialog = DayPickerSheet::present(owner, UIStrings::HeatMap::periodChooseDay,
        { day("2025-03-10"), day("2025-04-02") }, utcCalendar(), chosen.action());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
    const auto sheets = descendants<DayPickerSheet>(dialog.data());
    ASSERT_EQ(sheets.size(), 1u);
    DayPickerSheet* sheet = sheets[0];
    EXPECT_EQ(sheet->environment().renderMode, RenderMode::live) << "the owner's environment";
    QTest::keyClick(sheet->cancelButton(), Qt::Key_Escape);
    // Waiting runs the event loop, so a deletion put off until then can take place; checking
    // straight after the key press could come too early.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000)) << "closed and deleted";
    EXPECT_TRUE(chosen.keys.empty());
    EXPECT_TRUE(window->isVisible());
}

TEST(DayPickerSheet, LiveCalendarIsLimitedAndStartsOnTheCalendarsFirstWeekday)
{
    Chosen chosen;
    // The calendar counts weekdays from Sunday as 1, so 2 must reach Qt as Monday, whose own
    // number there is 1.
    auto* sheet = new DayPickerSheet(UIStrings::HeatMap::periodChooseDay, { day("2025-03-10"), day("2025-04-02") },
        utcCalendar(2), chosen.action());
    auto window = hostLive(sheet, 300);
    QCalendarWidget* calendar = sheet->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(sheet->monthStandIn(), nullptr);
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(calendar->minimumDate(), QDate(2025, 3, 10));
    EXPECT_EQ(calendar->maximumDate(), QDate(2025, 4, 2));
    EXPECT_EQ(calendar->selectedDate(), QDate(2025, 4, 2));
    // The date is set on the Qt widget itself, so done() returns March 21 only if the widget's
    // selection finds its way back to the sheet.
    calendar->setSelectedDate(QDate(2025, 3, 21));
    sheet->done();
    ASSERT_EQ(chosen.keys.size(), 1u);
    EXPECT_EQ(chosen.keys[0], day("2025-03-21"));
}

TEST(DayPickerSheet, HeadingAndButtonsFollowTheLocalizer)
{
    // The empty callback is enough here, as no button is pressed.
    auto* sheet = new DayPickerSheet(UIStrings::HeatMap::periodChooseDay, { day("2025-03-10"), day("2025-04-02") },
        utcCalendar(), {});
    auto hosted = host(sheet, 300);
    EXPECT_EQ(sheet->heading()->text(), QStringLiteral("Choose Day…"));
    EXPECT_EQ(accessible(sheet->heading())->role(), QAccessible::Heading);
    EXPECT_EQ(sheet->cancelButton()->title(), QStringLiteral("Cancel")) << "the title drawn";
    EXPECT_EQ(sheet->doneButton()->title(), QStringLiteral("Done"));
    EXPECT_GT(sheet->doneButton()->width(), sheet->doneButton()->height()) << "sized for its title";
    EXPECT_EQ(sheet->width(), 300);
    ASSERT_NE(sheet->monthStandIn(), nullptr);
    EXPECT_TRUE(Accessibility::isHidden(sheet->monthStandIn())) << "a picture of the control";
}

// firstWeekday and locale go in; title, blanks and letters are what the grid must make of March
// 2025.
struct GridRow {
    const char* name;
    int firstWeekday;
    const char* locale;
    const char* title;
    int blanks;
    QString letters;
};

class MonthGridRows : public testing::TestWithParam<GridRow> { };

TEST_P(MonthGridRows, ColumnsFromTheFirstWeekday)
{
    const GridRow& row = GetParam();
    const MonthGrid grid = MonthGrid::make(day("2025-03-31"), utcCalendar(row.firstWeekday),
        Locale(QString::fromLatin1(row.locale)));
    EXPECT_EQ(grid.title, QString::fromUtf8(row.title));
    EXPECT_EQ(grid.leadingBlanks, row.blanks);
    EXPECT_EQ(grid.dayCount, 31);
    EXPECT_EQ(grid.markedDay, 31);
    EXPECT_EQ(grid.weekdayLetters.join(QString()), row.letters);
    // March 2025 begins on a Saturday, which leaves 6 empty cells before it in a week from Sunday
    // and 5 in one from Monday. 6 + 31 = 37 and 5 + 31 = 36 both pass the 35 cells of five rows,
    // so a sixth is needed.
    EXPECT_EQ(grid.rows(), 6);
    // Cells past the last day in the last row are empty.
    int emptyAtTheEnd = 0;
    // Cells count from 0, seven to a row, so 35 to 41 are the sixth row. From Sunday it holds 37 -
    // 35 = 2 days and 5 empty cells, from Monday 1 day and 6 empty cells.
    for (int i = 35; i < 42; ++i)
        emptyAtTheEnd += grid.dayAt(i) ? 0 : 1;
    EXPECT_EQ(emptyAtTheEnd, 7 - (row.blanks + 31 - 35));
}

INSTANTIATE_TEST_SUITE_P(Calendars, MonthGridRows,
    testing::Values(GridRow { "sundayFirst", 1, "en_US", "March 2025", 6, QStringLiteral("SMTWTFS") },
        GridRow { "mondayFirst", 2, "en_US", "March 2025", 5, QStringLiteral("MTWTFSS") },
        GridRow { "german", 2, "de_DE", "März 2025", 5, QStringLiteral("MDMDFSS") }),
    [](const testing::TestParamInfo<GridRow>& info) { return info.param.name; });

TEST(MonthStandIn, OnlyTheMarkedDaySitsOnTheAccentCircle)
{
    auto* month = new MonthStandIn(day("2025-03-31"), utcCalendar(), Locale(QStringLiteral("en_US")));
    auto hosted = host(month, 260);
    const QImage image = draw(*month);
    const StridelogTheme theme = month->environment().theme();
    // Below the figures, inside the 24-point circle: 31 is in row 5,
    // column 1 (6 blanks); 30 beside it is not marked.
    const QPointF below(0, 9);
    EXPECT_TRUE(near(pixelAt(image, month->cellRect(1, 5).center() + below), theme.accent(), 3));
    // Alpha 0 shows that no circle, not even a faint one, is drawn behind the neighbouring day.
    EXPECT_EQ(pixelAt(image, month->cellRect(0, 5).center() + below).alpha(), 0);
    // The figures: white on the marked day, the primary ink elsewhere.
    bool white = false;
    // Where the strokes of "31" fall depends on the font, so the middle of the cell is searched in
    // half-point steps and one nearly white pixel is enough.
    for (double x = -6; x <= 6 && !white; x += 0.5)
        white = near(pixelAt(image, month->cellRect(1, 5).center() + QPointF(x, 0)), QColor(Qt::white), 40);
    EXPECT_TRUE(white);
}

} // namespace
