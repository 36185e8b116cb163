#pragma once
// A small modal sheet for picking one day between a first and a last allowed
// day: a heading, a month calendar and Cancel and Done. Live the calendar is
// the toolkit's month calendar under the module's fixed style, limited to
// the allowed days and starting its weeks on the calendar's first weekday;
// offscreen a drawn month grid of the shown day's month with that day
// marked (MonthStandIn). Done (Return) hands the shown day to `choose` and
// leaves closing to the presenter; Cancel (Escape) dismisses the dialog that
// presents the sheet (present()) without choosing. Malformed day keys and calendar queries
// without an answer fall back instead of failing, and the allowed interval
// is never inverted. Main thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Calendar/DayRange.h"
#include "Platform/Calendar.h"
#include "Platform/Instant.h"
#include "Platform/Locale.h"
#include "StridelogUI/Controls/TwoFaced.h"
#include "StridelogUI/Foundation/UIString.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QStringList>

#include <functional>
#include <optional>

class QCalendarWidget;
class QDialog;

namespace stridelog {

class PushButton;
class TextView;

// The range runs from the first to the last allowed day; the caller gives a
// lower bound not after the upper one.
namespace DayPickerDates {
// The start of the lower bound's day; the reference instant for a
// malformed key.
Instant first(const DayRange& range, const Calendar& calendar);
// The start of the upper bound's day (of the lower bound's when the upper
// key is malformed, the reference instant when both are), never before
// first().
Instant last(const DayRange& range, const Calendar& calendar);
// The picked instant (the last allowed one while none is picked), kept
// between first() and last().
Instant shown(std::optional<Instant> picked, const DayRange& range, const Calendar& calendar);
} // namespace DayPickerDates

// The drawn month: what it shows, from the day to mark.
struct MonthGrid {
    QString title;
    // Seven letters, from the calendar's first weekday on.
    QStringList weekdayLetters;
    int leadingBlanks = 0;
    int dayCount = 30;
    int markedDay = 1;
    // The day numbers 1 to dayCount as the locale writes them.
    QStringList dayNumbers;

    int rows() const { return (leadingBlanks + dayCount + 6) / 7; }
    // The day in cell `index` (row × 7 + column), or none for a blank.
    std::optional<int> dayAt(int index) const;

    static MonthGrid make(const DayKey& day, const Calendar& calendar, const Locale& locale);
};

// The drawn month grid: title (13 semibold) at the leading edge, weekday
// letters (11, secondary) and day numbers (12) in 30 × 24 cells 4 apart,
// the marked day white on an accent circle. Not announced: it is a picture
// of the control.
class MonthStandIn final : public EnvironmentWidget {
public:
    MonthStandIn(DayKey day, Calendar calendar, Locale locale, QWidget* parent = nullptr);

    static constexpr double cellWidth = 30;
    static constexpr double cellHeight = 24;
    static constexpr double gap = 4;
    static constexpr double titleGap = 6;

    const MonthGrid& grid() const { return grid_; }
    // The cell at `column`, `row` (row 0 is the first week) in the widget.
    QRectF cellRect(int column, int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double gridLeft() const;
    double headerTop() const;
    double weekTop(int row) const;

    MonthGrid grid_;
};

class DayPickerSheet final : public EnvironmentWidget {
public:
    using Choose = std::function<void(const DayKey&)>;

    DayPickerSheet(UIString title, DayRange range, Calendar calendar, Choose choose, QWidget* parent = nullptr);

    // Shows a sheet in a window-modal dialog over `parent`'s window (with
    // its environment); the dialog is deleted once it closes.
    static QDialog* present(QWidget* parent, UIString title, DayRange range, Calendar calendar, Choose choose);

    static constexpr int sheetWidth = 300;

    const UIString& title() const { return title_; }
    Instant firstDate() const { return DayPickerDates::first(range_, calendar_); }
    Instant lastDate() const { return DayPickerDates::last(range_, calendar_); }
    Instant shownDate() const { return DayPickerDates::shown(date_, range_, calendar_); }
    // What the calendar writes: stored as it is, kept in range when read.
    void pick(Instant instant);

    // Done: hands the shown day to `choose`.
    void done();
    // Cancel: rejects the dialog presenting the sheet, or closes the sheet
    // when it is a window of its own; never a window it is merely part of.
    void dismiss();

    TextView* heading() const { return heading_; }
    PushButton* cancelButton() const { return cancel_; }
    PushButton* doneButton() const { return done_; }
    // The live calendar (null offscreen) and the drawn month (null live).
    QCalendarWidget* calendarWidget() const;
    MonthStandIn* monthStandIn() const;

protected:
    void environmentChanged() override;

private:
    void relabel();

    UIString title_;
    DayRange range_;
    Calendar calendar_;
    Choose choose_;
    std::optional<Instant> date_;
    TextView* heading_;
    TwoFaced* calendarSlot_;
    PushButton* cancel_;
    PushButton* done_;
};

} // namespace stridelog
