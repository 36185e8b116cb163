/*
 * Lets the user choose one day from a range, in a sheet that can be shown in its own dialog. The
 * sheet keeps the picked instant; its slot shows the month as a live QCalendarWidget or as a
 * drawing, and only the live one reports choices, through pick. Days pass between QDate, Instant
 * and DayKey by way of one Calendar, so they are read in that calendar throughout. done hands the
 * shown day to the caller's function, while Cancel and Escape only close the window. Accessibility
 * interfaces, installed before a live calendar is made, present its table of numbers as dates.
 */
#include "StridelogUI/DayPicker/DayPicker.h"

#include "Platform/DateFormat.h"
#include "Platform/NumberFormat.h"
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/PageKit/StageRows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QFontMetricsF>
#include <QHash>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPainter>
#include <QShortcut>
#include <QEvent>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

std::optional<Instant> startOf(const DayKey& key, const Calendar& calendar)
{
    // A key that does not hold a valid day gives nothing, and each caller then chooses its own
    // fallback.
    if (!DayKey::isValid(key.string()))
        return std::nullopt;
    return key.startDate(calendar);
}

QDate dateOf(Instant instant, const Calendar& calendar)
{
    const DateComponents c = calendar.components(instant);
    // A missing part gives the invalid QDate, which instantOf refuses in its turn.
    if (!c.year || !c.month || !c.day)
        return {};
    return QDate(int(*c.year), int(*c.month), int(*c.day));
}

std::optional<Instant> instantOf(QDate date, const Calendar& calendar)
{
    if (!date.isValid())
        return std::nullopt;
    // Going through the day's text form, such as "2026-03-05", gives the start of that day in
    // `calendar`, not in the system's time zone.
    const std::optional<DayKey> key = DayKey::fromString(date.toString(QStringLiteral("yyyy-MM-dd")));
    return key ? startOf(*key, calendar) : std::nullopt;
}

// --- The calendar as a reader reads it
//
// The toolkit's calendar reads its days as the bare numbers it shows, row
// by row ("28", "29", "1"), which say neither month nor year: its grid is
// read here as a table of dates instead. Each day cell is named by its
// whole date in the calendar's language ("Wednesday, December 30, 2026"),
// the header cells by their whole weekday names, and the table by the month
// it shows. The cells are numbered as the toolkit's own table reports its
// focus and selection by (a row and a column for its hidden header views
// first, then the grid's header row of weekdays and its weeks), so its
// events land on them; the places of the hidden header views hold nothing
// a reader shows.

class CalendarDaysAccessible;

// One place in the table, known only by its row and column. Its name, rectangle and state are
// worked out from the view when asked, so a cell stays right after the calendar turns to another
// month. Row 0 is the weekday header, and −1 marks a hidden header view.
class CalendarDayCell final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CalendarDayCell(CalendarDaysAccessible* table, int row, int column)
        : table_(table)
        , row_(row)
        , column_(column)
    {
    }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override;
    QAccessible::Role role() const override { return row_ == 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }
    // The place of one of the hidden header views.
    bool isFiller() const { return row_ < 0 || column_ < 0; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    // Not owned. The table deletes its registered cells in its destructor, so they do not outlive
    // it.
    CalendarDaysAccessible* table_;
    int row_;
    int column_;
};

// Replaces the toolkit's own interface for the calendar's table view. Cells are made when first
// asked for and kept by id, so a reader that asks twice for one place gets the same object.
class CalendarDaysAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CalendarDaysAccessible(QTableView* view)
        : QAccessibleWidget(view, QAccessible::Table)
    {
    }
    ~CalendarDaysAccessible() override
    {
        // Registering a cell hands it to the toolkit, so it is deleted through its id and not with
        // delete.
        for (const QAccessible::Id id : cells_)
            QAccessible::deleteAccessibleInterface(id);
    }

    QTableView* view() const { return static_cast<QTableView*>(widget()); }
    // Null when the view's parent is not a calendar, so users of this test the result.
    QCalendarWidget* calendar() const { return qobject_cast<QCalendarWidget*>(view()->parentWidget()); }
    int rows() const { return view()->model() ? view()->model()->rowCount() : 0; }
    int columns() const { return view()->model() ? view()->model()->columnCount() : 0; }

    // The date of a day cell: the number it shows, in the month shown or,
    // in the first and the last rows, the month before or after it.
    QDate dateAt(int row, int column) const
    {
        QCalendarWidget* shown = calendar();
        // Row 0 shows weekday names, not days, and so has no date.
        if (!shown || row <= 0 || !view()->model())
            return {};
        const int day = view()->model()->index(row, column).data(Qt::DisplayRole).toInt();
        if (day <= 0)
            return {};
        QDate month(shown->yearShown(), shown->monthShown(), 1);
        // For December 2026 with weeks from Sunday, row 1 reads 29, 30, 1: the 29 belongs to
        // November and the 1 to December. A 1 in row 5 belongs to January 2027, as addMonths
        // carries the year. Days of the shown month pass both tests unchanged: they are at most 14
        // in row 2 and at least 15 from row 4 on, even when row 1 lies wholly in the month before.
        if (row <= 2 && day > 20)
            month = month.addMonths(-1);
        else if (row >= 4 && day < 15)
            month = month.addMonths(1);
        return QDate(month.year(), month.month(), day);
    }
    QLocale locale() const { return calendar() ? calendar()->locale() : QLocale(); }

    QString text(QAccessible::Text t) const override
    {
        // Named by the month it shows.
        if (t == QAccessible::Name && calendar())
            return locale().standaloneMonthName(calendar()->monthShown()) + QLatin1Char(' ')
                + QString::number(calendar()->yearShown());
        return QAccessibleWidget::text(t);
    }
    // One more row and column than the grid: the header views' places.
    int childCount() const override { return rows() > 0 ? (rows() + 1) * (columns() + 1) : 0; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Seven columns make eight places a row. Index 0 is the corner (−1, −1), 9 the first
        // weekday name (0, 0) and 17 the first day cell (1, 0).
        return cell(index / (columns() + 1) - 1, index % (columns() + 1) - 1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The inverse of child: row 1, column 0 gives 2 × 8 + 0 + 1 = 17. Comparing the table
        // turns away cells of another calendar.
        if (const auto* c = dynamic_cast<const CalendarDayCell*>(child); c && c->table() == this)
            return (c->rowIndex() + 1) * (columns() + 1) + c->columnIndex() + 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates, while indexAt expects those of the viewport.
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(at);
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The result is an untyped pointer, so the cast has to pick the table base explicitly; the
        // address of the object itself would be the wrong one.
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // As a table the grid starts at its weekday row, so the header views' places are refused
        // here. They can be reached through child alone.
        if (row < 0 || column < 0)
            return nullptr;
        return cell(row, column);
    }
    // A cell of the grid, or the place of a header view (-1).
    QAccessibleInterface* cell(int row, int column) const
    {
        if (row < -1 || column < -1 || row >= rows() || column >= columns())
            return nullptr;
        // The same number as the child index, which makes it unique for each place, the −1 row and
        // column included.
        const int key = (row + 1) * (columns() + 1) + column + 1;
        if (const auto found = cells_.constFind(key); found != cells_.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* cell = new CalendarDayCell(const_cast<CalendarDaysAccessible*>(this), row, column);
        // The id is what the cache keeps; the toolkit finds the cell by it on later calls.
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int column) const override
    {
        // The weekday is read from the date in the first week, so it follows whichever day the
        // week starts on.
        const QDate date = dateAt(1, column);
        return date.isValid() ? locale().dayName(date.dayOfWeek(), QLocale::LongFormat) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return columns(); }
    int rowCount() const override { return rows(); }
    int selectedCellCount() const override { return selectedCells().size(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> found;
        // Only single cells are reported as selected; the row and column queries around this say
        // none, and their setters refuse.
        if (QItemSelectionModel* selection = view()->selectionModel())
            for (const QModelIndex& index : selection->selectedIndexes())
                if (QAccessibleInterface* cell = cellAt(index.row(), index.column()))
                    found.append(cell);
        return found;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override { }

private:
    mutable QHash<int, QAccessible::Id> cells_;
};

bool CalendarDayCell::isValid() const
{
    return table_ && table_->isValid();
}

QWindow* CalendarDayCell::window() const
{
    return table_->window();
}

QAccessibleInterface* CalendarDayCell::parent() const
{
    return table_;
}

QAccessibleInterface* CalendarDayCell::table() const
{
    return table_;
}

QString CalendarDayCell::text(QAccessible::Text t) const
{
    // Only the name is given. A filler stays nameless, so a reader that lands on one has nothing
    // to say.
    if (t != QAccessible::Name || isFiller())
        return {};
    if (row_ == 0)
        return table_->columnDescription(column_);
    const QDate date = table_->dateAt(row_, column_);
    return date.isValid() ? table_->locale().toString(date, QLocale::LongFormat) : QString();
}

QRect CalendarDayCell::rect() const
{
    if (isFiller())
        return {};
    QTableView* view = table_->view();
    // visualRect is in the viewport's coordinates and readers expect the screen's, so the corner
    // is mapped and the size kept.
    const QRect r = view->visualRect(view->model()->index(row_, column_));
    return QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size());
}

bool CalendarDayCell::isSelected() const
{
    if (isFiller())
        return false;
    // Asked of the selection model directly, without building the list that selectedCells makes.
    QItemSelectionModel* selection = table_->view()->selectionModel();
    return selection && selection->isSelected(table_->view()->model()->index(row_, column_));
}

QAccessible::State CalendarDayCell::state() const
{
    QAccessible::State s;
    // Returned before the model is asked for an index, as a filler has no place in it.
    if (isFiller()) {
        s.invisible = true;
        return s;
    }
    QTableView* view = table_->view();
    const QModelIndex index = view->model()->index(row_, column_);
    if (row_ > 0) {
        const QDate date = table_->dateAt(row_, column_);
        QCalendarWidget* shown = table_->calendar();
        // Days outside the calendar's range stay in the table but are disabled, and so are cells
        // without a valid date. Both ends of the range count as inside.
        const bool inRange = shown && date.isValid() && date >= shown->minimumDate() && date <= shown->maximumDate();
        s.selectable = inRange;
        s.focusable = inRange;
        s.disabled = !inRange;
        s.selected = isSelected();
        s.focused = view->hasFocus() && view->currentIndex() == index;
    }
    // A cell scrolled out of the viewport counts as invisible, as does one in a view that is not
    // shown. This applies to the weekday row too.
    s.invisible = !view->isVisible() || !view->viewport()->rect().intersects(view->visualRect(index));
    return s;
}

QList<QAccessibleInterface*> CalendarDayCell::columnHeaderCells() const
{
    // A header cell has no header above it, so row 0 gets an empty list.
    QAccessibleInterface* header = row_ > 0 ? table_->cellAt(0, column_) : nullptr;
    return header ? QList<QAccessibleInterface*> { header } : QList<QAccessibleInterface*> {};
}

QAccessibleInterface* calendarAccessibleFactory(const QString&, QObject* object)
{
    // The toolkit offers this function objects of many kinds; null leaves an object to the next
    // factory. The name is the one QCalendarWidget gives its inner table, and the two casts below
    // confirm what it is before CalendarDaysAccessible relies on it.
    if (!object || object->objectName() != QLatin1String("qt_calendar_calendarview"))
        return nullptr;
    auto* view = qobject_cast<QTableView*>(object);
    if (!view || !qobject_cast<QCalendarWidget*>(view->parentWidget()))
        return nullptr;
    return new CalendarDaysAccessible(view);
}

// Calendars made from now on read their days as dates (see above), from
// the moment they are made. Main thread.
void readCalendarsAsDates()
{
    // The static runs its initialiser on the first call only, so the factory is installed once
    // however many calendars are made.
    static const bool installed = [] {
        QAccessible::installFactory(calendarAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// A reader told only that the table of days has the keys says its month,
// not the day the keys are on: each time the table takes the focus (the
// dialog opening on it, a Tab back to it), its current day is told as the
// focused cell after it.
class TellsCurrentDay final : public QObject {
public:
    explicit TellsCurrentDay(QTableView* view)
        : QObject(view)
    {
        // The view is also this object's parent, so the filter goes when the view does.
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The number passed on is the child index used by CalendarDaysAccessible: with seven
        // columns, row 3 and column 2 give 4 × 8 + 3 = 35. It has to change together with child
        // and indexOfChild there.
        if (event->type() == QEvent::FocusIn)
            if (auto* view = qobject_cast<QTableView*>(watched))
                if (const QModelIndex current = view->currentIndex(); current.isValid() && view->model())
                    Accessibility::focusChild(
                        view, (current.row() + 1) * (view->model()->columnCount() + 1) + current.column() + 1);
        // The view still has to handle the focus itself, so the event is not held back.
        return false;
    }
};

// Weekdays as the calendar numbers them (1 Sunday … 7 Saturday) to the
// toolkit's (Monday 1 … Sunday 7).
Qt::DayOfWeek qtWeekday(int weekday)
{
    // Sunday moves from 1 to 7 and the others drop by one: 2 becomes Monday (1) and 7 Saturday
    // (6). The clamp turns a number out of range into a valid weekday, 0 into Monday.
    return weekday == 1 ? Qt::Sunday : Qt::DayOfWeek(std::clamp(weekday - 1, 1, 6));
}

// The live calendar or the drawn month, built again when the render mode or
// the theme changes.
class CalendarSlot final : public TwoFaced {
public:
    explicit CalendarSlot(DayPickerSheet* sheet, const Calendar& calendar)
        : TwoFaced(nullptr)
        , sheet_(sheet)
        , calendar_(calendar)
    {
        setObjectName(QStringLiteral("calendarSlot"));
        // Called here and not from the base class's constructor: makeFace is virtual and reads
        // sheet_ and calendar_, which have to be set first.
        build();
    }

protected:
    QWidget* makeFace(bool live) override
    {
        // Read from the sheet each time, so a face built again after a change of theme still shows
        // the day already picked.
        const Instant shown = sheet_->shownDate();
        if (!live)
            return new MonthStandIn(DayKey(shown, calendar_), calendar_, environment().locale);
        // Has to come before the calendar is made: the toolkit keeps the interface it first
        // creates for a widget, so a factory installed later would come too late for that one.
        readCalendarsAsDates();
        auto* calendar = new QCalendarWidget;
        // One fixed look whatever the desktop's style (the calendar is built
        // of several widgets).
        calendar->setStyle(menuStyle());
        // A style set on a widget does not pass to its children, so each part is given it in turn.
        for (QWidget* part : calendar->findChildren<QWidget*>())
            part->setStyle(menuStyle());
        calendar->setLocale(QLocale(environment().locale.identifier()));
        calendar->setFirstDayOfWeek(qtWeekday(calendar_.firstWeekday()));
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // The range is set before the selection, since QCalendarWidget checks a selected date
        // against the range it has at that moment.
        calendar->setDateRange(dateOf(sheet_->firstDate(), calendar_), dateOf(sheet_->lastDate(), calendar_));
        calendar->setSelectedDate(dateOf(shown, calendar_));
        calendar->setAccessibleName(environment().localizer(sheet_->title()));
        // The table is found by its name inside the toolkit; if there is none, the calendar still
        // works and only the announcement of the current day is left out.
        if (auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")))
            new TellsCurrentDay(days);
        DayPickerSheet* sheet = sheet_;
        const Calendar zone = calendar_;
        // Connected last, so setting the range and the first day does not count as a choice by the
        // user. With the calendar as context the connection ends together with this face, and the
        // lambda holds its own copy of the Calendar.
        connect(calendar, &QCalendarWidget::selectionChanged, calendar, [sheet, calendar, zone] {
            if (const std::optional<Instant> picked = instantOf(calendar->selectedDate(), zone))
                sheet->pick(*picked);
        });
        return calendar;
    }

private:
    DayPickerSheet* sheet_;
    Calendar calendar_;
};

} // namespace

// --- DayPickerDates

Instant DayPickerDates::first(const DayRange& range, const Calendar& calendar)
{
    return startOf(range.lower, calendar).value_or(Instant::referenceDate());
}

Instant DayPickerDates::last(const DayRange& range, const Calendar& calendar)
{
    // An upper day that is not valid falls back to the first. A range given the wrong way round,
    // 10 May to 3 May, collapses to 10 May, so last never lies before first.
    const Instant upper = startOf(range.upper, calendar).value_or(first(range, calendar));
    return std::max(upper, first(range, calendar));
}

Instant DayPickerDates::shown(std::optional<Instant> picked, const DayRange& range, const Calendar& calendar)
{
    // For 3 to 10 May, no pick gives 10 May, a pick of 12 May gives 10 May and one of 1 May gives
    // 3 May.
    const Instant lower = first(range, calendar);
    const Instant upper = last(range, calendar);
    return std::min(std::max(picked.value_or(upper), lower), upper);
}

// --- MonthGrid

std::optional<int> MonthGrid::dayAt(int index) const
{
    // With two leading blanks, index 0 gives −1 and so no day, index 2 gives 1, and in a month of
    // 31 days index 32 is the last to hold one.
    const int day = index - leadingBlanks + 1;
    if (day < 1 || day > dayCount)
        return std::nullopt;
    return day;
}

MonthGrid MonthGrid::make(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    MonthGrid grid;
    // A key that is not valid draws the month of the reference date, so there is still a grid to
    // show.
    const Instant instant = startOf(day, calendar).value_or(Instant::referenceDate());
    const std::optional<DateInterval> month = calendar.dateInterval(CalendarUnit::month, instant);
    const Instant monthStart = month ? month->start : instant;
    if (month) {
        // The interval runs from the start of this month to its end, and the calendar counts the
        // days in it; no lengths of months are written down here.
        if (const std::optional<int64_t> days = calendar.difference(CalendarUnit::day, month->start, month->end))
            grid.dayCount = int(*days);
    }
    const int weekday = int(calendar.component(CalendarUnit::weekday, monthStart).value_or(calendar.firstWeekday()));
    // A month starting on Wednesday (4) in weeks from Monday (2) has 2 blanks; one starting on
    // Sunday (1) has 6. The remainder keeps its sign in C++, so −1 needs the added 7.
    grid.leadingBlanks = ((weekday - calendar.firstWeekday()) % 7 + 7) % 7;
    grid.markedDay = int(calendar.component(CalendarUnit::day, instant).value_or(1));
    const TimeZone zone = calendar.timeZone();
    for (int column = 0; column < 7; ++column) {
        // The letters are taken from the seven dates of the first row, blanks included: with two
        // blanks, from two days before the 1st to four days after it. They therefore begin with
        // the week's first day without being turned round.
        const Instant at = calendar.adding(CalendarUnit::day, column - grid.leadingBlanks, monthStart).value_or(monthStart);
        grid.weekdayLetters << formatDateFields(at, u"EEEEE", zone, locale).value_or(QString());
    }
    grid.title = formatDateFields(monthStart, u"MMMMy", zone, locale).value_or(QString());
    const NumberFormat numbers = NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(0, false));
    // Entry d − 1 holds day d, which paintEvent counts on when it looks a number up.
    for (int d = 1; d <= grid.dayCount; ++d)
        grid.dayNumbers << numbers.format(int64_t(d));
    return grid;
}

// --- MonthStandIn

namespace {

const QFont& titleFont()
{
    static const QFont font = StridelogTypography::system(13, QFont::DemiBold);
    return font;
}

const QFont& letterFont()
{
    static const QFont font = StridelogTypography::system(11);
    return font;
}

const QFont& numberFont()
{
    static const QFont font = StridelogTypography::system(12);
    return font;
}

constexpr double gridWidth = 7 * MonthStandIn::cellWidth + 6 * MonthStandIn::gap;

} // namespace

MonthStandIn::MonthStandIn(DayKey day, Calendar calendar, Locale locale, QWidget* parent)
    : EnvironmentWidget(parent)
    , grid_(MonthGrid::make(day, calendar, locale))
{
    setObjectName(QStringLiteral("monthStandIn"));
    Accessibility::setHidden(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

double MonthStandIn::gridLeft() const
{
    // The grid is centred in a wider widget; in a narrower one it starts at 0 and runs past the
    // right edge.
    return std::max(0.0, (width() - gridWidth) / 2);
}

double MonthStandIn::headerTop() const
{
    // The vertical places build on each other: the title gives the top of the letters, and these
    // give the top of the weeks. Painting and sizeHint both go through these methods, so a change
    // here moves them together.
    return std::ceil(QFontMetricsF(titleFont()).height()) + titleGap;
}

double MonthStandIn::weekTop(int row) const
{
    return headerTop() + std::ceil(QFontMetricsF(letterFont()).height()) + gap + row * (cellHeight + gap);
}

QRectF MonthStandIn::cellRect(int column, int row) const
{
    return QRectF(gridLeft() + column * (cellWidth + gap), weekTop(row), cellWidth, cellHeight);
}

QSize MonthStandIn::sizeHint() const
{
    // The top of the row after the last, less one gap, is the bottom of the last week.
    return QSize(int(std::ceil(gridWidth)), int(std::ceil(weekTop(grid_.rows()) - gap)));
}

void MonthStandIn::paintEvent(QPaintEvent*)
{
    const StridelogTheme theme = environment().theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(titleFont());
    painter.setPen(theme.ink(InkLevel::label));
    painter.drawText(QRectF(0, 0, width(), headerTop() - titleGap), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
        grid_.title);

    painter.setFont(letterFont());
    painter.setPen(theme.ink(InkLevel::label2));
    // Takes back what weekTop(0) added to headerTop, leaving the height of the letters alone.
    const double letterHeight = weekTop(0) - gap - headerTop();
    for (int column = 0; column < 7; ++column) {
        const QRectF cell(cellRect(column, 0).left(), headerTop(), cellWidth, letterHeight);
        painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, grid_.weekdayLetters.value(column));
    }

    painter.setFont(numberFont());
    for (int row = 0; row < grid_.rows(); ++row) {
        for (int column = 0; column < 7; ++column) {
            // Cells are counted row by row, so row 1, column 0 is index 7. Those before the 1st
            // and after the last day stay empty.
            const std::optional<int> day = grid_.dayAt(row * 7 + column);
            if (!day)
                continue;
            const QRectF cell = cellRect(column, row);
            const bool marked = *day == grid_.markedDay;
            if (marked) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(theme.accent());
                // As wide as the cell is high, so the mark is a circle whatever the cell's width.
                painter.drawEllipse(QRectF(cell.center() - QPointF(cellHeight / 2, cellHeight / 2),
                    QSizeF(cellHeight, cellHeight)));
            }
            const QString number = grid_.dayNumbers.value(*day - 1);
            // Set after the mark is drawn, as that turned the pen off.
            painter.setPen(marked ? QColor(Qt::white) : theme.ink(InkLevel::label));
            // Figures on one advance, so the columns stay straight.
            const double w = StridelogTypography::figureWidth(number, numberFont());
            const QFontMetricsF metrics(numberFont());
            // Text is placed by its baseline. With an ascent of 12 and a descent of 4 it goes 4
            // below the cell's centre, which leaves 8 on either side.
            const double baseline = cell.center().y() + (metrics.ascent() - metrics.descent()) / 2;
            StridelogTypography::drawFigure(painter, QPointF(cell.center().x() - w / 2, baseline), number, numberFont());
        }
    }
}

// --- DayPickerSheet

DayPickerSheet::DayPickerSheet(UIString title, DayRange range, Calendar calendar, Choose choose, QWidget* parent)
    : EnvironmentWidget(parent)
    , title_(title)
    , range_(std::move(range))
    , calendar_(std::move(calendar))
    , choose_(std::move(choose))
{
    setObjectName(QStringLiteral("dayPickerSheet"));
    setFixedWidth(sheetWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    // Made without text, like the buttons; relabel fills them in, here and whenever the
    // environment changes.
    heading_ = new TextView(QString(), { 15, QFont::DemiBold, InkLevel::label, Qt::AlignLeft, 0 });
    Accessibility::setRole(heading_, QAccessible::Heading);
    layout->addWidget(heading_);
    // The slot builds its face at once and asks the sheet for its dates and title while this
    // constructor still runs, so the members set in the initialiser list must be ready by now.
    calendarSlot_ = new CalendarSlot(this, calendar_);
    layout->addWidget(calendarSlot_);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    // The flexible space starts the row and keeps the row's 8 before Cancel.
    addFlexibleSpace(buttons, 0);
    cancel_ = new PushButton(QString(), PushButtonStyle { PushButtonKind::standard }, [this] { dismiss(); });
    done_ = new PushButton(QString(), PushButtonStyle { PushButtonKind::primary }, [this] { done(); });
    buttons->addWidget(cancel_);
    buttons->addWidget(done_);
    layout->addLayout(buttons);

    // The main Return key and the keypad's Enter are two different keys to the toolkit.
    for (const QKeySequence& key : { QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) }) {
        auto* shortcut = new QShortcut(key, this);
        // This context lets the key work while the focus is on a child, such as the calendar's
        // table.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { done(); });
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { dismiss(); });
    // Comes last because it writes to the heading and both buttons.
    relabel();
}

void DayPickerSheet::pick(Instant instant)
{
    // Only remembered: the caller hears nothing until done runs.
    date_ = instant;
}

void DayPickerSheet::done()
{
    // The day is passed as a key in the sheet's own calendar. The window is not closed here, so
    // that is left to the function called.
    if (choose_)
        choose_(DayKey(shownDate(), calendar_));
}

void DayPickerSheet::dismiss()
{
    // In a dialog the choice ends as rejected. A sheet that is a window itself is closed, and one
    // embedded in some other window does nothing.
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        dialog->reject();
    else if (isWindow())
        close();
}

QDialog* DayPickerSheet::present(QWidget* parent, UIString title, DayRange range, Calendar calendar, Choose choose)
{
    auto* dialog = new QDialog(parent);
    // The dialog deletes itself once closed, so the pointer returned must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog follows the sheet's size hint, also when new texts change it, and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* sheet = new DayPickerSheet(title, std::move(range), std::move(calendar), std::move(choose));
    layout->addWidget(sheet);
    // The window is named by its heading, as a reader announces it when it
    // opens (without the heading's trailing ellipsis, which belongs to the
    // menu entry that opens it).
    const QString heading = ViewEnvironment::of(parent).localizer(title);
    QString name = heading;
    // Both forms of the ellipsis are tried, so "Go to Day…" and "Go to Day..." each become "Go to
    // Day".
    for (const QString& ellipsis : { QStringLiteral("…"), QStringLiteral("...") })
        if (name.endsWith(ellipsis))
            name.chop(ellipsis.size());
    // A heading made of nothing but an ellipsis is kept whole, as the window would otherwise have
    // no name.
    dialog->setWindowTitle(name.trimmed().isEmpty() ? heading : name.trimmed());
    // show returns at once, without waiting for a choice; the day arrives later through `choose`.
    dialog->show();
    return dialog;
}

QCalendarWidget* DayPickerSheet::calendarWidget() const
{
    // Null while the drawn month is the face, just as monthStandIn is null while the live calendar
    // is.
    return qobject_cast<QCalendarWidget*>(calendarSlot_->face());
}

MonthStandIn* DayPickerSheet::monthStandIn() const
{
    return dynamic_cast<MonthStandIn*>(calendarSlot_->face());
}

void DayPickerSheet::relabel()
{
    const Localizer& t = environment().localizer;
    heading_->setText(t(title_));
    // Set together with the text, so a reader does not keep the heading of the former language.
    heading_->setAccessibleName(heading_->text());
    cancel_->setTitle(t(UIStrings::Common::buttonCancel));
    done_->setTitle(t(UIStrings::Common::buttonDone));
    // A title in another language has another width, so the row has to measure the buttons again.
    cancel_->updateGeometry();
    done_->updateGeometry();
}

void DayPickerSheet::environmentChanged()
{
    // The texts are renewed before the base class reacts to the change.
    relabel();
    EnvironmentWidget::environmentChanged();
}

} // namespace stridelog
