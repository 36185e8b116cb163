/*
 * Lays out and draws every widget face with WidgetCanvas, and answers the questions that depend on
 * the same layout: the size, the spoken summary and the link under a point. The functions first
 * pick a face from the model's kind and the entry, then take the family's layout; paint and
 * summary make that choice separately, so the two must agree. All coordinates are in points with
 * the widget's corner at the origin, and the layouts work inside a rectangle inset by the margin.
 * render wraps paint to produce an image at a given scale. Nothing is kept between calls:
 * everything comes from the model and the environment.
 */
#include "StridelogWidgetUI/Painting/WidgetFacePainter.h"

#include "StridelogWidgetUI/Faces/WidgetFaces.h"
#include "StridelogWidgetUI/Layout/WidgetLayout.h"

#include <QPainter>

#include <cmath>

namespace stridelog::WidgetFacePainter {

namespace {

using WidgetOdometerText::Tone;
// Inset on all four sides, used by both paint and heatLinkRect; the link area matches the drawn
// preview only while both apply the same one.
constexpr double m = WidgetMetrics::margin;

QColor secondaryColour(const WidgetEnvironment& env)
{
    return WidgetInk::secondary().color(env.scheme);
}

// The zero shown as a ghost on empty faces. There is no content to take units from, so they come
// from the locale, where the content faces use c.units.
DistanceFormat::Parts zeroReading(const WidgetEnvironment& env)
{
    return DistanceFormat::parts(0, preferredUnits(env.locale), DistanceFormat::Precision::coarse, env.locale);
}

// A notice wins over the no-data message. It is called for its string here, so the text is
// localised at the time of drawing.
QString emptyText(const WidgetFaceModel& model, const WidgetEnvironment& env)
{
    return env.localizer(model.notice ? (*model.notice)() : WidgetStrings::emptyNoData());
}

// The bottom-anchored empty message of a column.
void emptyAtBottom(QPainter& p, const QRectF& column, double top, const QString& text, const WidgetEnvironment& env)
{
    const double h = WidgetCanvas::paragraphHeight(text, WidgetCanvas::font(12), column.width(), 15);
    // Short text sits on the column's bottom edge; tall text is stopped 8 below `top` so that it
    // can't climb into the odometer. With bottom 148 and top 71, a 30-high text starts at 118,
    // while a 90-high one would start at 58 and is held at 79, with 69 left for it.
    const double y = std::max(top + 8, column.bottom() - h);
    WidgetCanvas::emptyMessage(p, QRectF(column.left(), y, column.width(), column.bottom() - y), text, 12, 15, env);
}

// Offsets run down from the top: header 0 to 13, odometer 21 to 55, comparison 58 to 74. The last
// row is placed up from the bottom edge instead, so a change of widget height moves only the gap
// above it.
void smallContent(QPainter& p, const QRectF& r, const WidgetEntry& entry, const WidgetContent& c, WidgetStyle style,
    const WidgetEnvironment& env)
{
    WidgetCanvas::header(p, QRectF(r.left(), r.top(), r.width(), 13), c.isPaused, style, env);
    WidgetCanvas::odometer(p, QRectF(r.left(), r.top() + 21, r.width(), 34),
        DistanceFormat::parts(c.distanceM, c.units, DistanceFormat::Precision::coarse, env.locale), env, style,
        WidgetMetrics::heroCompact, c.isPaused ? Tone::still : Tone::live);
    WidgetCanvas::comparison(p, QRectF(r.left(), r.top() + 58, r.width(), 16), c.distanceM, env, 13);
    // One bottom slot serves both: a stale entry gives up the landmark for the staleness line. The
    // heights differ, 13 against 22, so each is measured from the bottom by its own height.
    if (entry.staleness)
        WidgetCanvas::staleness(p, QRectF(r.left(), r.bottom() - 13, r.width(), 13), *entry.staleness, env);
    else
        WidgetCanvas::landmark(p, QRectF(r.left(), r.bottom() - 22, r.width(), 22), c.distanceM, c.units,
            DistanceFormat::Precision::coarse, style, env);
}

// The whole small empty face and also the left column of the medium one. `hero` is both the height
// of the odometer's row and the size of its figures, and it sets where the message may begin: 21 +
// hero below the top, plus the 8 that emptyAtBottom adds.
void emptyLeft(QPainter& p, const QRectF& r, WidgetStyle style, double hero, const WidgetFaceModel& model,
    const WidgetEnvironment& env)
{
    WidgetCanvas::header(p, QRectF(r.left(), r.top(), r.width(), 13), false, style, env);
    WidgetCanvas::odometer(p, QRectF(r.left(), r.top() + 21, r.width(), hero), zeroReading(env), env, style, hero,
        Tone::ghost);
    emptyAtBottom(p, r, r.top() + 21 + hero, emptyText(model, env), env);
}

// Shared by the medium content and empty faces so that their charts line up. Content passes a
// total, its days and no end day; the empty face passes no total, no days and the day at which the
// stubs end.
void chartColumn(QPainter& p, const QRectF& r, const std::optional<QString>& total, const std::vector<DayTotal>& week,
    WidgetStyle style, WidgetWeekBars::Mode mode, const std::optional<DayKey>& end, const WidgetEnvironment& env)
{
    WidgetCanvas::weekHeader(p, QRectF(r.left(), r.top(), r.width(), 13), total, env);
    // The plot's height plus 16 beneath it. The chart hangs from the column's bottom, so spare
    // height falls between the week header and the bars.
    const double chartHeight = WidgetMetrics::mediumPlotHeight + 4 + 12;
    WidgetCanvas::weekChart(p, QRectF(r.left(), r.bottom() - chartHeight, r.width(), chartHeight), week,
        WidgetFamilyKind::medium, style, mode, end, env);
}

void mediumContent(QPainter& p, const QRectF& r, const WidgetEntry& entry, const WidgetContent& c, WidgetStyle style,
    const WidgetEnvironment& env)
{
    // The chart column has a fixed width at the right edge and the left column takes what remains
    // after the gap. mediumEmpty and both challenge faces repeat this split, so a change here has
    // to be made there too.
    const double leftWidth = r.width() - WidgetMetrics::mediumColumnGap - WidgetMetrics::mediumChartWidth;
    const QRectF left(r.left(), r.top(), leftWidth, r.height());
    WidgetCanvas::header(p, QRectF(left.left(), left.top(), left.width(), 13), c.isPaused, style, env);
    WidgetCanvas::odometer(p, QRectF(left.left(), left.top() + 21, left.width(), 34),
        DistanceFormat::parts(c.distanceM, c.units, DistanceFormat::Precision::fine, env.locale), env, style,
        WidgetMetrics::heroCompact, c.isPaused ? Tone::still : Tone::live);
    WidgetCanvas::comparison(p, QRectF(left.left(), left.top() + 58, left.width(), 16), c.distanceM, env, 13);
    // Unlike the small face, both alternatives are 13 high here, so one rectangle serves the
    // staleness line and the facts row.
    const QRectF bottom(left.left(), left.bottom() - 13, left.width(), 13);
    if (entry.staleness)
        WidgetCanvas::staleness(p, bottom, *entry.staleness, env);
    else
        WidgetCanvas::facts(p, bottom, WidgetFaces::clickSum(c.clicks), c.secondary, c.units, style,
            WidgetCanvas::FactLayout::row, env);
    chartColumn(p, QRectF(r.right() - WidgetMetrics::mediumChartWidth, r.top(), WidgetMetrics::mediumChartWidth, r.height()),
        DistanceFormat::total(c.weekDistanceM(), c.units, env.locale), c.week, style, WidgetWeekBars::Mode::data,
        std::nullopt, env);
}

void mediumEmpty(QPainter& p, const QRectF& r, const WidgetEntry& entry, WidgetStyle style, const WidgetFaceModel& model,
    const WidgetEnvironment& env)
{
    const double leftWidth = r.width() - WidgetMetrics::mediumColumnGap - WidgetMetrics::mediumChartWidth;
    emptyLeft(p, QRectF(r.left(), r.top(), leftWidth, r.height()), style, WidgetMetrics::heroCompact, model, env);
    // With no week to draw, the entry's date in the environment's calendar tells the chart which
    // day its stubs end on.
    chartColumn(p, QRectF(r.right() - WidgetMetrics::mediumChartWidth, r.top(), WidgetMetrics::mediumChartWidth, r.height()),
        std::nullopt, {}, style, WidgetWeekBars::Mode::stubs, DayKey(entry.date, env.calendar), env);
}

// The lower part of the large widget, below the comparison line. largeBands works out all four
// rectangles at once so that content, empty face and link area share one set of positions.
struct LargeBands {
    QRectF display; // the slot
    QRectF factsColumn;
    QRectF week;
    QRectF footer;
};

LargeBands largeBands(const QRectF& r, double footerHeight)
{
    LargeBands b;
    // Adds up what stands above the row: header 13, gap 8, the hero, gap 4, comparison 18 and the
    // row gap. largeContent places those items by its own sums (21, then 21 + heroLarge + 4), so
    // altering one of them means altering this line as well.
    const double rowTop = r.top() + 13 + 8 + WidgetMetrics::heroLarge + 4 + 18 + WidgetMetrics::largeRowGap;
    b.display = QRectF(QPointF(r.left(), rowTop), WidgetMetrics::displaySlot);
    const double factsLeft = r.left() + WidgetMetrics::displaySlot.width() + WidgetMetrics::largeColumnGap;
    b.factsColumn = QRectF(factsLeft, rowTop, r.right() - factsLeft, WidgetMetrics::displaySlot.height());
    const double weekTop = rowTop + WidgetMetrics::displaySlot.height() + WidgetMetrics::largeWeekGap;
    // The week band takes the height left between the display row and the footer. A footer of 13
    // also costs the foot gap; a footer of 0 costs neither, and the band runs to the bottom edge.
    // The floor at 0 on the next line keeps the band from turning negative when the rows above use
    // up the height.
    const double weekBottom = footerHeight > 0 ? r.bottom() - footerHeight - WidgetMetrics::largeFootGap : r.bottom();
    b.week = QRectF(r.left(), weekTop, r.width(), std::max(0.0, weekBottom - weekTop));
    b.footer = QRectF(r.left(), r.bottom() - footerHeight, r.width(), footerHeight);
    return b;
}

// Makes the same staleness choice as the drawing at the end of largeContent; if the two differed,
// the footer would be drawn in a band measured for the other text. The trip line's height depends
// on the width, so the width given must be the one the footer is drawn at.
double largeFooterHeight(const WidgetEntry& entry, const WidgetContent& c, double width, const WidgetEnvironment& env)
{
    if (entry.staleness)
        return 13;
    return WidgetCanvas::tripLineHeight(c.lifetime.distanceM, c.units, width, env);
}

void largeContent(QPainter& p, const QRectF& r, const WidgetEntry& entry, const WidgetContent& c, WidgetStyle style,
    const WidgetEnvironment& env)
{
    WidgetCanvas::header(p, QRectF(r.left(), r.top(), r.width(), 13), c.isPaused, style, env);
    WidgetCanvas::odometer(p, QRectF(r.left(), r.top() + 21, r.width(), WidgetMetrics::heroLarge),
        DistanceFormat::parts(c.distanceM, c.units, DistanceFormat::Precision::finest, env.locale), env, style,
        WidgetMetrics::heroLarge, c.isPaused ? Tone::still : Tone::live);
    WidgetCanvas::comparison(p, QRectF(r.left(), r.top() + 21 + WidgetMetrics::heroLarge + 4, r.width(), 18), c.distanceM,
        env, 15);
    // The footer is measured before anything below the comparison is drawn, because its height
    // decides how tall the week chart may be.
    const LargeBands b = largeBands(r, largeFooterHeight(entry, c, r.width(), env));
    WidgetCanvas::display(p, b.display.topLeft(), c.heat, style, true, env);
    // The facts fill 44 from the top of the column and the landmark the last 22, so the two share
    // the display slot's height from opposite ends.
    WidgetCanvas::facts(p, QRectF(b.factsColumn.left(), b.factsColumn.top() + 1, b.factsColumn.width(), 44),
        WidgetFaces::clickSum(c.clicks), c.secondary, c.units, style, WidgetCanvas::FactLayout::column, env);
    WidgetCanvas::landmark(p, QRectF(b.factsColumn.left(), b.factsColumn.bottom() - 22, b.factsColumn.width(), 22),
        c.distanceM, c.units, DistanceFormat::Precision::finest, style, env);
    WidgetCanvas::weekHeader(p, QRectF(b.week.left(), b.week.top(), b.week.width(), 13),
        DistanceFormat::total(c.weekDistanceM(), c.units, env.locale), env);
    // Starts 17 into the band, past the 13 of the week header and a gap of 4, and gives up the
    // same 17 in height so that it still ends at the band's bottom.
    WidgetCanvas::weekChart(p, QRectF(b.week.left(), b.week.top() + 17, b.week.width(), b.week.height() - 17), c.week,
        WidgetFamilyKind::large, style, WidgetWeekBars::Mode::data, std::nullopt, env);
    if (entry.staleness)
        WidgetCanvas::staleness(p, b.footer, *entry.staleness, env);
    else
        WidgetCanvas::tripLine(p, b.footer, c.lifetime.distanceM, c.units, env);
}

void largeEmpty(QPainter& p, const QRectF& r, const WidgetEntry& entry, WidgetStyle style, const WidgetFaceModel& model,
    const WidgetEnvironment& env)
{
    WidgetCanvas::header(p, QRectF(r.left(), r.top(), r.width(), 13), false, style, env);
    WidgetCanvas::odometer(p, QRectF(r.left(), r.top() + 21, r.width(), WidgetMetrics::heroLarge), zeroReading(env), env,
        style, WidgetMetrics::heroLarge, Tone::ghost);
    // The empty face has no staleness or trip line, so the footer is 0 and the week band reaches
    // the bottom.
    const LargeBands b = largeBands(r, 0);
    WidgetCanvas::display(p, b.display.topLeft(), std::nullopt, style, false, env);
    WidgetCanvas::paragraph(p, QRectF(b.factsColumn.left(), b.factsColumn.top() + 1, b.factsColumn.width(), 99),
        emptyText(model, env), WidgetCanvas::font(11), secondaryColour(env), 14);
    WidgetCanvas::weekHeader(p, QRectF(b.week.left(), b.week.top(), b.week.width(), 13), std::nullopt, env);
    WidgetCanvas::weekChart(p, QRectF(b.week.left(), b.week.top() + 17, b.week.width(), b.week.height() - 17), {},
        WidgetFamilyKind::large, style, WidgetWeekBars::Mode::stubs, DayKey(entry.date, env.calendar), env);
}

// The challenge widget.

QSizeF challengeSize(WidgetFamilyKind family)
{
    // The two sizes belong to this widget and don't come from WidgetMetrics. Every family but
    // small gets the wide one, which matches the `small` tests in the two challenge faces: they
    // draw the year column for medium and large alike.
    return family == WidgetFamilyKind::small ? QSizeF(164, 164) : QSizeF(344, 164);
}

// Call only when ChallengeFaces::choose has returned the content face: the challenge, the content
// and the copy are dereferenced here without a check. The left column holds header, hero, name,
// status and road; the year column follows unless the family is small.
void challengeContent(QPainter& p, const QRectF& r, const WidgetFaceModel& model, const WidgetEnvironment& env)
{
    const WidgetEntry& entry = model.entry;
    const WidgetChallenge& ch = *entry.challenge;
    const WidgetContent& c = *entry.content();
    const ChallengeFaces::Texts t
        = ChallengeFaces::texts(ch, c, entry.staleness, entry.family, *model.copy, env.locale, env.localizer);
    const bool small = entry.family == WidgetFamilyKind::small;
    const double leftWidth = small ? r.width() : r.width() - WidgetMetrics::mediumColumnGap - WidgetMetrics::mediumChartWidth;
    const QRectF left(r.left(), r.top(), leftWidth, r.height());
    const WidgetStyle style = model.style;
    WidgetCanvas::challengeHeader(p, QRectF(left.left(), left.top(), left.width(), 13), t.title, ch.glyph, c.isPaused,
        false, style, env);
    WidgetCanvas::odometer(p, QRectF(left.left(), left.top() + 21, left.width(), 34), t.hero, env, style,
        WidgetMetrics::heroCompact, c.isPaused ? Tone::still : Tone::live);
    const double placeSpacing = ChallengeWidgetMetrics::placeLine;
    // A name longer than two lines is set a little smaller (down to 0.85)
    // before its second line is cut.
    QFont placeFont = WidgetCanvas::serifItalic(ChallengeWidgetMetrics::placeSize, t.name);
    if (WidgetCanvas::paragraphHeight(t.name, placeFont, left.width(), placeSpacing) > 2 * placeSpacing)
        placeFont = WidgetCanvas::serifItalic(ChallengeWidgetMetrics::placeSize * 0.85, t.name);
    WidgetCanvas::paragraph(p, QRectF(left.left(), left.top() + 58, left.width(), 2 * placeSpacing), t.name, placeFont,
        secondaryColour(env), placeSpacing, 2);
    // Bottom block: status (or staleness) 13, gap 6, road 4, padding 2.
    const double roadTop = left.bottom() - 2 - ChallengeWidgetMetrics::roadHeight;
    // Built upwards from the road, whose own place is fixed from the bottom edge, so the status
    // row keeps its distance to the road whatever the name above needs.
    const QRectF status(left.left(), roadTop - ChallengeWidgetMetrics::roadTopGap - 13, left.width(), 13);
    if (entry.staleness) {
        WidgetCanvas::staleness(p, status, *entry.staleness, env);
    } else {
        const QColor primary = WidgetInk::primary().color(env.scheme);
        double goalWidth = 0;
        // The small face drops the goal once the challenge is done, leaving the row to the tick
        // and its text. The wide face keeps it, but in normal weight and the secondary colour,
        // while an unfinished goal is semibold and primary.
        const bool showGoal = t.goal && (t.status != ChallengeFaces::Status::done || !small);
        const bool goalBold = t.status != ChallengeFaces::Status::done;
        const QFont goalFont = WidgetCanvas::font(11, goalBold ? QFont::DemiBold : QFont::Normal);
        if (showGoal) {
            // The goal is measured and drawn first because the status text gets only the width it
            // leaves.
            goalWidth = WidgetCanvas::figureTextWidth(*t.goal, goalFont);
            WidgetCanvas::figureLine(p, QRectF(status.right() - goalWidth, status.top(), goalWidth, 13), *t.goal,
                goalFont, goalBold ? primary : secondaryColour(env));
        }
        // The row's 8 falls on both sides of its flexible space (at least 8):
        // the text keeps 8 + 8 clear of the row's end, 8 + 8 + 8 of a goal.
        const double room = std::max(0.0, status.width() - 16 - (showGoal ? goalWidth + 8 : 0));
        if (t.status == ChallengeFaces::Status::done) {
            // The pointer colour is used only in full colour; the monochrome styles take the
            // primary ink, the same rule as WidgetTheme::accentInk.
            const QColor tick = style == WidgetStyle::fullColor
                ? WidgetTheme::color(WidgetTheme::tokenHex(WidgetTheme::Token::pointer, env.scheme))
                : primary;
            WidgetCanvas::symbol(p, QRectF(status.left(), status.center().y() - 4.5, 9.5, 9.5), QStringLiteral("checkmark"), tick);
            // The text begins 13.5 in, after the 9.5 tick and a gap of 4, and its width shrinks by
            // the same amount so that it ends where an unticked text would.
            WidgetCanvas::figureLine(p, QRectF(status.left() + 13.5, status.top(), std::max(0.0, room - 13.5), 13),
                t.statusText, WidgetCanvas::font(11, QFont::DemiBold), primary, Qt::AlignLeft, 0.8);
        } else {
            WidgetCanvas::line(p, QRectF(status.left(), status.top(), room, 13), t.statusText, WidgetCanvas::font(11),
                secondaryColour(env), Qt::AlignLeft, 0.75);
        }
    }
    // Both values come from the same date and calendar, so the day and the fraction of it can't
    // disagree around midnight. The result is withheld from the road once the challenge is done.
    const std::optional<double> tick
        = ChallengeWidgetLayout::tick(ch, DayKey(entry.date, env.calendar), timeOfDay(entry.date, env.calendar));
    WidgetCanvas::road(p, QRectF(left.left(), roadTop, left.width(), ChallengeWidgetMetrics::roadHeight), ch.days,
        ch.targetBase, ChallengeWidgetLayout::todayIndex(ch), ChallengeWidgetLayout::isDone(ch),
        ChallengeWidgetLayout::isDone(ch) ? std::nullopt : tick, c.isPaused, style, env);
    if (small)
        return;
    const QRectF year(r.right() - WidgetMetrics::mediumChartWidth, r.top(), WidgetMetrics::mediumChartWidth, r.height());
    const QFont semibold = WidgetCanvas::font(11, QFont::DemiBold);
    // The done count may take at most half the column, so the year keeps some room. In a column
    // 150 wide, a count of 40 leaves 150 - 40 - 24 = 86 for the year; a count of 90 is held at 75
    // and leaves 51.
    const double doneWidth = std::min(year.width() / 2, WidgetCanvas::figureTextWidth(t.yearDone, semibold));
    WidgetCanvas::figureLine(p, QRectF(year.right() - doneWidth, year.top(), doneWidth, 13), t.yearDone, semibold,
        WidgetInk::primary().color(env.scheme), Qt::AlignRight, 0.8);
    // 8 + at least 8 + 8 between the year and its done count.
    WidgetCanvas::figureLine(p, QRectF(year.left(), year.top(), std::max(0.0, year.width() - doneWidth - 24), 13), t.yearText,
        semibold, secondaryColour(env));
    const int64_t month = ch.month.month();
    // The grid wants a zero-based month, so March, 3, is passed as 2. A month outside 1 to 12 is
    // passed as none and so can't become a wrong index.
    WidgetCanvas::yearGrid(p, QRectF(year.left(), year.top() + 13 + ChallengeWidgetMetrics::gridTopGap, year.width(), 80),
        ChallengeWidgetLayout::cells(ch), ChallengeWidgetFormat::monthLetters(env.locale),
        month >= 1 && month <= 12 ? std::optional<int>(int(month - 1)) : std::nullopt, style, env);
}

// Keeps the header, road and year grid in the same places as challengeContent but gives them no
// progress, so the widget holds its shape when the face changes. The name, hero and status give
// way to a single message.
void challengePlaceholder(QPainter& p, const QRectF& r, const WidgetFaceModel& model,
    const ChallengeFaces::Choice& choice, const WidgetEnvironment& env)
{
    const bool small = model.entry.family == WidgetFamilyKind::small;
    const double leftWidth = small ? r.width() : r.width() - WidgetMetrics::mediumColumnGap - WidgetMetrics::mediumChartWidth;
    const QRectF left(r.left(), r.top(), leftWidth, r.height());
    WidgetCanvas::challengeHeader(p, QRectF(left.left(), left.top(), left.width(), 13),
        env.localizer(model.copy->galleryName()), QStringLiteral("mountain.2"), false, true, model.style, env);
    const double roadTop = left.bottom() - 2 - ChallengeWidgetMetrics::roadHeight;
    // The choice's own message comes first, with its arguments; the model's notice is consulted
    // only when there is none. summary follows the same order, so the spoken text and the drawn
    // one share their source.
    const QString text = choice.message
        ? ChallengeFaces::placeholderMessage(choice.message, env.localizer, ChallengeFaces::messageArguments(choice, env.locale))
        : ChallengeFaces::placeholderMessage(model.notice, env.localizer);
    const double h = WidgetCanvas::paragraphHeight(text, WidgetCanvas::font(12), left.width(), 15);
    // The message ends 8 above the road and grows upwards, but never starts higher than 21 below
    // the top, which keeps it clear of the header.
    const double y = std::max(left.top() + 21, roadTop - 8 - h);
    WidgetCanvas::emptyMessage(p, QRectF(left.left(), y, left.width(), roadTop - 8 - y), text, 12, 15, env);
    WidgetCanvas::road(p, QRectF(left.left(), roadTop, left.width(), ChallengeWidgetMetrics::roadHeight), {}, 0,
        std::nullopt, false, std::nullopt, false, model.style, env);
    if (small)
        return;
    WidgetCanvas::yearGrid(p,
        QRectF(r.right() - WidgetMetrics::mediumChartWidth, r.top() + 13 + ChallengeWidgetMetrics::gridTopGap,
            WidgetMetrics::mediumChartWidth, 80),
        std::vector<ChallengeWidgetLayout::Cell>(12, ChallengeWidgetLayout::Cell::of(ChallengeWidgetLayout::Cell::Kind::upcoming)),
        ChallengeWidgetFormat::monthLetters(env.locale), std::nullopt, model.style, env);
}

} // namespace

// Noon of an ordinary day gives 43,200 / 86,400 = 0.5. A 23-hour day ends near 0.96 and a 25-hour
// one near 1.04, so callers must not assume a range of 0 to 1.
double timeOfDay(Instant date, const Calendar& calendar)
{
    // Seconds since the day began over a day of 86,400: on the night the
    // clocks go back the last hour reads past 1, which the tick counts as 1.
    return (date - calendar.startOfDay(date)) / 86400.0;
}

// The one source of the widget's extent: paint, render and heatLinkRect all start from it, which
// keeps background, image and link area in step.
QSizeF size(const WidgetFaceModel& model)
{
    if (model.kind == WidgetFaceModel::Kind::challenge)
        return challengeSize(model.entry.family);
    return WidgetMetrics::size(model.entry.family);
}

QString summary(const WidgetFaceModel& model, const WidgetEnvironment& env)
{
    const WidgetEntry& entry = model.entry;
    if (model.kind == WidgetFaceModel::Kind::challenge) {
        const ChallengeFaces::Choice choice = ChallengeFaces::choose(entry, *model.copy);
        if (choice.face == ChallengeFaces::Face::placeholder)
            return choice.message ? ChallengeFaces::placeholderSummary(*model.copy, choice.message, env.localizer,
                       ChallengeFaces::messageArguments(choice, env.locale))
                                  : ChallengeFaces::placeholderSummary(*model.copy, model.notice, env.localizer);
        return ChallengeFaces::texts(*entry.challenge, *entry.content(), entry.staleness, entry.family, *model.copy,
            env.locale, env.localizer)
            .summary;
    }
    // The empty face is ruled out before the content is dereferenced below; keep this order.
    if (WidgetFaces::faceOf(entry) == WidgetFaces::Face::empty)
        return WidgetFaces::emptySummary(env.localizer, model.notice);
    const WidgetContent& c = *entry.content();
    switch (entry.family) {
    case WidgetFamilyKind::small:
        return WidgetFaces::smallSummary(c, entry.staleness, env.locale, env.localizer);
    case WidgetFamilyKind::medium:
        return WidgetFaces::mediumSummary(c, entry.staleness, env.locale, env.localizer);
    case WidgetFamilyKind::large:
        return WidgetFaces::largeSummary(c, entry.staleness, env.locale, env.localizer);
    }
    // Each of the three families returns inside the switch, so only a value outside them gets
    // here.
    return QString();
}

// Has a value only when all four conditions hold: an activity widget, the large family, the
// content face and a preview that counts as a link in this environment. The result is in the
// coordinates paint uses, before any transform set on the painter.
std::optional<QRectF> heatLinkRect(const WidgetFaceModel& model, const WidgetEnvironment& env)
{
    const WidgetEntry& entry = model.entry;
    if (model.kind != WidgetFaceModel::Kind::activity || entry.family != WidgetFamilyKind::large
        || WidgetFaces::faceOf(entry) != WidgetFaces::Face::content || !WidgetFaces::heatPreviewIsLink(entry, env.opensLinks))
        return std::nullopt;
    const QRectF content = QRectF(QPointF(0, 0), size(model)).adjusted(m, m, -m, -m);
    // A footer of 0 is fine here although the real one may be taller: the footer changes only the
    // week and footer bands, and this function reads only the display slot.
    const LargeBands b = largeBands(content, 0);
    const std::optional<HeatPreview>& heat = entry.content()->heat;
    // The link covers the screen's shape, not the whole slot, and starts at the slot's top left
    // corner. Without heat data an aspect of 1.6 stands in.
    const QSizeF screen = WidgetLayout::displaySize(heat ? heat->aspect : 1.6, WidgetMetrics::displaySlot);
    return QRectF(b.display.topLeft(), screen);
}

QUrl linkAt(const WidgetFaceModel& model, const WidgetEnvironment& env, QPointF point)
{
    if (model.kind == WidgetFaceModel::Kind::challenge)
        return DeepLink::open(DeepLink::Tab::challenges).url();
    // The preview is tested before the entry's link because it lies inside the area that link
    // covers. heatMapLink is dereferenced on the strength of heatPreviewIsLink, so that check must
    // stay true only for entries that have one.
    if (const std::optional<QRectF> heat = heatLinkRect(model, env); heat && heat->contains(point))
        return model.entry.heatMapLink->url();
    return model.entry.link.url();
}

// Draws at the painter's current origin, so a caller places the widget by translating first. The
// save and restore pair gives the painter back with its former hints and state.
void paint(QPainter& p, const WidgetFaceModel& model, const WidgetEnvironment& env)
{
    const QSizeF s = size(model);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRectF(QPointF(0, 0), s), WidgetTheme::background(env.scheme).color(env.scheme));
    const QRectF r = QRectF(QPointF(0, 0), s).adjusted(m, m, -m, -m);
    const WidgetEntry& entry = model.entry;
    // The kind is settled before the family, since the challenge faces handle the family
    // themselves and WidgetFaces::faceOf applies to activity widgets only.
    if (model.kind == WidgetFaceModel::Kind::challenge) {
        const ChallengeFaces::Choice choice = ChallengeFaces::choose(entry, *model.copy);
        if (choice.face == ChallengeFaces::Face::content)
            challengeContent(p, r, model, env);
        else
            challengePlaceholder(p, r, model, choice, env);
    } else if (WidgetFaces::faceOf(entry) == WidgetFaces::Face::content) {
        const WidgetContent& c = *entry.content();
        switch (entry.family) {
        case WidgetFamilyKind::small:
            smallContent(p, r, entry, c, model.style, env);
            break;
        case WidgetFamilyKind::medium:
            mediumContent(p, r, entry, c, model.style, env);
            break;
        case WidgetFamilyKind::large:
            largeContent(p, r, entry, c, model.style, env);
            break;
        }
    } else {
        switch (entry.family) {
        case WidgetFamilyKind::small:
            emptyLeft(p, r, model.style, WidgetMetrics::heroCompact, model, env);
            break;
        case WidgetFamilyKind::medium:
            mediumEmpty(p, r, entry, model.style, model, env);
            break;
        case WidgetFamilyKind::large:
            largeEmpty(p, r, entry, model.style, model, env);
            break;
        }
    }
    p.restore();
}

QImage render(const WidgetFaceModel& model, const WidgetEnvironment& env, double scale)
{
    const QSizeF s = size(model);
    // Rounded up so that a fractional scale doesn't cut off the last row or column: 164 points at
    // 1.1 is 180.4 and gives 181 pixels.
    QImage image(QSize(int(std::ceil(s.width() * scale)), int(std::ceil(s.height() * scale))),
        QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that paint can go on working in points while the image
    // holds `scale` pixels for each of them.
    image.setDevicePixelRatio(scale);
    // A new QImage has undefined pixels. The background may cover the rounded-up edge only in
    // part, and what shows through there has to be transparent.
    image.fill(Qt::transparent);
    // The environment is copied so that the canvas sees the image's scale and the caller's own
    // value stays as it was.
    WidgetEnvironment scaled = env;
    scaled.displayScale = scale;
    QPainter p(&image);
    paint(p, model, scaled);
    p.end();
    return image;
}

} // namespace stridelog::WidgetFacePainter
