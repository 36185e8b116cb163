/*
 * Draws the Lifetime page and computes the texts and numbers it shows. LifetimeScreen builds its
 * fixed widgets once, with empty texts, in the constructor; apply() then pushes the stored model,
 * months and environment into them, and runs again from setModel() and environmentChanged(). It
 * must therefore bear repeating, which matters for the keys tile it adds and deletes. The static
 * rule functions turn model data into strings and values without touching widgets. TripCard gets
 * finished texts through setValues() and paints them itself, so its sizeHint() and paintEvent()
 * must agree on the vertical measures.
 */
#include "StridelogUI/Screens/Lifetime/LifetimeScreen.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "ORVCoreKitUI/ORVStage.h"

#include "StridelogFeatures/Texts/WindowText.h"

#include "Platform/DateFormat.h"
#include "Platform/NumberFormat.h"
#include "Platform/Unicode.h"
#include "StridelogUI/Charts/StageBarChart.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/WindowParts/WindowColumns.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace stridelog {

using namespace UIStrings;

namespace {

// White space other than line breaks, at both ends.
QString trimmedPlace(const QString& text)
{
    // Line breaks do not count as blank, so trimming stops at one: a space before a leading line
    // break goes, one after it stays.
    auto blank = [](QChar c) { return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QStringList places(const QString& name)
{
    QStringList parts = name.split(QChar(0x2192));
    for (QString& part : parts)
        part = trimmedPlace(part);
    return parts;
}

} // namespace

TripRoute TripRoute::of(const QString& name)
{
    // Anything but two non-empty places falls back to the whole, untrimmed name with no arrival:
    // "A → B" gives A and B, while "A →" and "A → B → C" stay as they are.
    const QStringList parts = places(name);
    if (parts.size() == 2 && !parts[0].isEmpty() && !parts[1].isEmpty())
        return { parts[0], parts[1] };
    return { name, std::nullopt };
}

// --- TripCard

namespace {
constexpr QMarginsF tripPadding { 22, 18, 22, 16 };
QFont placeFont()
{
    return StridelogTypography::serif(19, QFont::Medium);
}
QFont smallFont()
{
    return TripCard::rulerTextFont();
}
// `text` cut to `width` as drawFigure sets it (every digit on one advance).
QString elidedFigure(const QString& text, const QFont& font, double width)
{
    const double full = StridelogTypography::figureWidth(text, font);
    if (full <= width)
        return text;
    const QFontMetricsF metrics(font);
    // drawFigure can take more room than the plain text the metrics measure, so the difference
    // comes off the limit first. With a full width of 60, a plain width of 56 and 50 allowed, the
    // text is elided to 46.
    const double extra = std::max(0.0, full - metrics.horizontalAdvance(text));
    return metrics.elidedText(text, Qt::ElideRight, std::max(0.0, width - extra));
}
QFont toGoFont()
{
    return StridelogTypography::system(12);
}
QFont nextFont()
{
    return StridelogTypography::system(11.5);
}
} // namespace

TripCard::TripCard(Values values, QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("tripCard"));
    Accessibility::setRole(this, QAccessible::StaticText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setValues(std::move(values));
}

void TripCard::setValues(Values values)
{
    // Equal values still go through while the accessible name is empty, so the constructor's first
    // call is not skipped when it passes default values.
    if (values == values_ && !accessibleName().isEmpty())
        return;
    // True when the follow-on line appears and also when it goes. Of the values, only that changes
    // sizeHint(), so other changes just repaint.
    const bool grows = values.next.has_value() != values_.next.has_value();
    values_ = std::move(values);
    setAccessibleName(values_.a11yLabel);
    if (grows)
        updateGeometry();
    update();
}

QFont TripCard::rulerTextFont()
{
    return StridelogTypography::system(11);
}

double TripCard::rulerTextWidth(const QString& text)
{
    return StridelogTypography::figureWidth(text, rulerTextFont());
}

QColor TripCard::tickColor(const StridelogTheme& theme)
{
    QColor colour = theme.ink(InkLevel::label);
    colour.setAlphaF(theme.contrast() == ContrastLevel::increased ? 0.45f : theme.isDark() ? 0.26f : 0.28f);
    return colour;
}

QSize TripCard::sizeHint() const
{
    const double header = QFontMetricsF(placeFont()).height() + 1 + QFontMetricsF(smallFont()).height();
    // Top padding 18, the two text lines, 16 of space, the 16-high ruler, 6 below it and 16 of
    // bottom padding: 72 plus the header. paintEvent() lays out with the same steps, so a change
    // here needs the same change there, or the content no longer fits the height.
    double height = tripPadding.top() + header + 16 + 16 + 6 + tripPadding.bottom();
    if (values_.next)
        height += 8 + QFontMetricsF(nextFont()).height();
    return QSize(400, int(std::ceil(height)));
}

void TripCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewEnvironment& env = environment();
    const StridelogTheme theme = env.theme();
    const StagePalette palette = theme.palette();
    // The card: the stage card's fill and hairline edge, continuous corners.
    const QRectF card(rect());
    orv::ORVStageCard::paintFill(painter, card, 12, stageKitTheme(env).colors.stageCard.resolve(env.kitScheme()));

    const QColor primary = theme.ink(InkLevel::label);
    const QColor secondary = theme.ink(InkLevel::label2);
    const double left = tripPadding.left();
    const double right = width() - tripPadding.right();
    const QFontMetricsF place(placeFont());
    const QFontMetricsF small(smallFont());
    const double placeBaseline = tripPadding.top() + place.ascent();
    const double smallBaseline = tripPadding.top() + place.height() + 1 + small.ascent();
    const double inner = std::max(0.0, right - left);

    // The arrival (or the end text alone) on the right, the departure on the
    // left, the distance to go between them.
    double rightWidth = rulerTextWidth(values_.endText);
    if (values_.route.arrival)
        rightWidth = std::max(rightWidth, place.horizontalAdvance(*values_.route.arrival));
    // The right side gets at most a third of the inner width; the distance to go is measured in
    // full, and the left may use what remains after two gaps of 12. At a width of 400, inner is
    // 356 and the cap about 118.7.
    rightWidth = std::min(rightWidth, inner / 3);
    const double toGoWidth = QFontMetricsF(toGoFont()).horizontalAdvance(values_.remaining);
    const double leftWidth = std::max(0.0, inner - rightWidth - toGoWidth - 24);

    painter.setFont(placeFont());
    painter.setPen(primary);
    painter.drawText(QPointF(left, placeBaseline), place.elidedText(values_.route.departure, Qt::ElideRight, leftWidth));
    painter.setFont(smallFont());
    painter.setPen(secondary);
    StridelogTypography::drawFigure(
        painter, QPointF(left, smallBaseline), elidedFigure(values_.zeroText, smallFont(), leftWidth), smallFont());
    if (values_.route.arrival) {
        const QString arrival = place.elidedText(*values_.route.arrival, Qt::ElideRight, rightWidth);
        painter.setFont(placeFont());
        painter.setPen(primary);
        painter.drawText(QPointF(right - place.horizontalAdvance(arrival), placeBaseline), arrival);
    }
    const QString end = elidedFigure(values_.endText, smallFont(), rightWidth);
    painter.setPen(secondary);
    StridelogTypography::drawFigure(painter, QPointF(right - rulerTextWidth(end), smallBaseline), end, smallFont());
    // Between the two sides, the two spaces beside it equal.
    const double leftNatural = std::min(leftWidth,
        std::max(place.horizontalAdvance(values_.route.departure), rulerTextWidth(values_.zeroText)));
    // With inner 356, a left text of 80, a right side of 60 and 100 for the distance to go, each
    // gap is (356 - 80 - 60 - 100) / 2 = 58, so the text starts at 22 + 80 + 58 = 160 and ends 58
    // short of the right side. The gap does not shrink below 12.
    const double toGoX = left + leftNatural + std::max(12.0, (inner - leftNatural - rightWidth - toGoWidth) / 2);
    StridelogTypography::drawFigure(painter, QPointF(toGoX, smallBaseline - 2), values_.remaining, toGoFont());

    // The ruler, 16 high, inset 6 at the sides.
    const double top = tripPadding.top() + place.height() + 1 + small.height() + 16;
    const double x0 = left + 6;
    const double w = std::max(0.0, inner - 12);
    const double mid = top + 8;
    // A NaN would pass through clamp unchanged, so a non-finite fraction becomes 0 first. At a
    // width of 400, w is 344, and a fraction of 0.25 fills 86 of it.
    const double fraction = std::isfinite(values_.fraction) ? std::clamp(values_.fraction, 0.0, 1.0) : 0.0;
    const double filled = fraction * w;
    const QColor accent = theme.pointer();
    const QColor ticks = tickColor(theme);
    QPen dashed(ticks, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({ 2, 2 }); // 4 on, 4 off at width 2
    painter.setPen(dashed);
    painter.drawLine(QPointF(x0, mid), QPointF(x0 + w, mid));
    painter.setPen(Qt::NoPen);
    painter.fillPath(orv::ORVDrawing::continuousRoundedRect(QRectF(x0, mid - 2, filled, 4), 2), accent);
    auto dot = [&](double x, const QColor& border) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.stageCard);
        painter.drawEllipse(QPointF(x, mid), 6, 6);
        painter.setPen(QPen(border, 2.5));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2.5 wide and centred on its path, so a radius of 4.75 puts the border's outer
        // edge at 6, level with the filled disc.
        painter.drawEllipse(QPointF(x, mid), 6 - 1.25, 6 - 1.25);
    };
    // The dots go over the ends of the line and the bar. The larger knob comes after them, so it
    // covers the start dot at 0 and the end dot at 1.
    dot(x0, accent);
    dot(x0 + w, ticks);
    QColor halo = accent;
    halo.setAlphaF(0.22f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(QPointF(x0 + filled, mid), 12, 12);
    painter.setBrush(accent);
    painter.drawEllipse(QPointF(x0 + filled, mid), 8, 8);

    if (values_.next) {
        const QFontMetricsF next(nextFont());
        painter.setFont(nextFont());
        painter.setPen(secondary);
        painter.drawText(QPointF(left, top + 16 + 6 + 8 + next.ascent()),
            next.elidedText(*values_.next, Qt::ElideRight, inner));
    }
    orv::ORVStageCard::paintEdge(painter, card, 12, env.kitScheme());
}

// --- Rules

QString LifetimeScreen::heroLabel(const LifetimeModel& model, const Localizer& localizer)
{
    const QString phrase = model.passedTrip
        ? localizer(UIStrings::Trips::furtherSpoken, { model.passedTrip->name })
        : localizer(UIStrings::Trips::percentSpoken, { QString::number(model.firstTripPercent), model.trip.next.name });
    return localizer(Lifetime::heroA11y, { model.spokenDistance, phrase });
}

std::optional<QString> LifetimeScreen::followOnLine(const LifetimeModel& model, const Localizer& localizer,
    const Locale& locale)
{
    // Fully qualified because UIStrings, opened above, has a Trips of its own and the bare name
    // would be ambiguous.
    return followOnLine(model.trip.next, stridelog::Trips::all(locale), model.units, model.rulerUnit, localizer, locale);
}

std::optional<QString> LifetimeScreen::followOnLine(const Landmark& current, const std::vector<Landmark>& trips,
    Units units, const QString& unit, const Localizer& localizer, const Locale& locale)
{
    // Matched by id, and the name is then read from the list entry, so both names compared below
    // come from the same list. A trip that is not in the list, or is its last, has no follow-on.
    const auto found = std::find_if(
        trips.begin(), trips.end(), [&current](const Landmark& trip) { return trip.id == current.id; });
    if (found == trips.end() || std::next(found) == trips.end())
        return std::nullopt;
    const Landmark& following = *std::next(found);
    const QStringList here = places(found->name);
    const QStringList there = places(following.name);
    // Both names must split into exactly two places. "A → B" followed by "B → C" gives a line; "A
    // → B" followed by "C → D" gives none.
    if (here.size() != 2 || there.size() != 2 || here[1].isEmpty()
        || unicode::compareIgnoringCaseAndAccents(there[0], here[1]) != 0)
        return std::nullopt;
    // Metres become miles or kilometres: 160934.4 m reads as 100 miles. The number is formatted
    // without decimals and joined to its unit by a no-break space, so a line break cannot part
    // them.
    const double length = following.metres / (units == Units::imperial ? 1609.344 : 1000);
    const QString text = NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(0)).format(length)
        + QChar(0x00A0) + unit;
    return localizer(Lifetime::tripThen, { following.name, text });
}

std::vector<double> LifetimeScreen::monthValues(const LifetimeMonths& months, Units units)
{
    std::vector<double> values;
    values.reserve(months.bars.size());
    for (const LifetimeMonths::Bar& bar : months.bars)
        values.push_back(bar.metres / (units == Units::imperial ? 1609.344 : 1000));
    return values;
}

QString LifetimeScreen::monthAxisText(double value, const QString& unit, const Locale& locale, int stepFractionDigits)
{
    NumberFormatOptions options;
    options.minimumFractionDigits = 0;
    // At least one decimal is allowed but none is forced: 2 stays 2 and 2.5 keeps its half. A
    // finer axis step raises the limit, so with two digits 0.25 is not rounded.
    options.maximumFractionDigits = std::max(1, stepFractionDigits);
    return NumberFormat::cached(locale, options).format(value) + QChar(0x00A0) + unit;
}

QString LifetimeScreen::scrollValue(const LifetimeModel& model)
{
    if (model.scroll.unit.isEmpty())
        return model.scroll.number;
    return model.scroll.number + QChar(0x00A0) + model.scroll.unit;
}

// --- The page

LifetimeScreen::LifetimeScreen(LifetimeModel model, LifetimeMonths months, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
    , months_(std::move(months))
{
    setObjectName(QStringLiteral("lifetimeScreen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addSpacing(14);
    // Texts are left empty from here on; the apply() at the end sets them, so the widgets it uses
    // without a null check must exist by then.
    odometer_ = new StageOdometer(StageOdometer::Figure(), 104, ThemeToken::pointer, QString(), false);
    page->addWidget(odometer_);
    page->addSpacing(14);
    comparison_ = new ComparisonLine(QString(), 22);
    // The odometer's label, from heroLabel(), already speaks a phrase about the trip, so a screen
    // reader is not given this line as well.
    Accessibility::setHidden(comparison_);
    page->addWidget(comparison_);
    page->addSpacing(26);
    tripCard_ = new TripCard({});
    page->addWidget(tripCard_);
    page->addSpacing(14);
    tilesRow_ = new QWidget;
    tilesRow_->setObjectName(QStringLiteral("lifetimeTiles"));
    // Becomes the layout of tilesRow_, which apply() relies on when it casts that layout to
    // WindowColumns.
    auto* columns = new WindowColumns({}, 12, tilesRow_);
    clicksTile_ = new StatCard(StatCard::Style::total, QStringLiteral("cursorarrow.click"), ThemeToken::clicks,
        QString(), QString(), false);
    scrollTile_ = new StatCard(StatCard::Style::total, QStringLiteral("arrow.up.and.down"), ThemeToken::scroll,
        QString(), QString(), false);
    daysTile_ = new StatCard(StatCard::Style::total, QStringLiteral("sun.max"), ThemeToken::pointer, QString(),
        QString(), false);
    columns->addWidget(clicksTile_);
    columns->addWidget(scrollTile_);
    columns->addWidget(daysTile_);
    page->addWidget(tilesRow_);
    // A widget and not layout spacing, so that apply() can hide the gap together with the card.
    monthsGap_ = new QWidget;
    monthsGap_->setFixedHeight(14);
    page->addWidget(monthsGap_);
    monthsChart_ = new StageBarChart(StageBarChart::Model {});
    monthsCard_ = new ChartCard(QString(), std::nullopt, monthsChart_);
    page->addWidget(monthsCard_);
    apply();
}

void LifetimeScreen::setModel(const LifetimeModel& model, const LifetimeMonths& months)
{
    if (model == model_ && months == months_)
        return;
    model_ = model;
    months_ = months;
    apply();
}

void LifetimeScreen::environmentChanged()
{
    // Texts, number formats, colours and the keys tile depend on the environment, so the whole
    // page is filled again.
    apply();
    EnvironmentWidget::environmentChanged();
}

void LifetimeScreen::apply()
{
    const ViewEnvironment& env = environment();
    const Localizer& localizer = env.localizer;
    const LifetimeModel& model = model_;

    odometer_->setFigure(StageOdometer::figure(model.distanceParts.number, model.distanceParts.unit,
        OdometerPlacement::lifetime, env.locale));
    odometer_->setA11yLabel(heroLabel(model, localizer));
    comparison_->setSentence(model.tripText);

    tripCard_->setValues({ TripRoute::of(model.trip.next.name), model.rulerZeroText, model.rulerEndText,
        localizer(Lifetime::tripToGo, { model.tripRemaining }), followOnLine(model, localizer, env.locale),
        model.rulerFraction,
        localizer(Lifetime::tripA11y,
            { QString::number(model.rulerPercent), model.trip.next.name, model.tripRemainingSpoken }) });

    clicksTile_->setLabel(localizer(Common::inputClicks));
    clicksTile_->setValue(model.clicksTotal, false);
    scrollTile_->setLabel(localizer(Common::inputScroll));
    scrollTile_->setValue(scrollValue(model), false);
    scrollTile_->setSpokenValue(model.scroll.unit.isEmpty() ? QString()
                                                            : WindowText::spokenDistance(model.scroll, env.locale));
    daysTile_->setLabel(localizer(Lifetime::factDaysTitle));
    daysTile_->setValue(model.daysTrackedText, false);

    // The keys tile stands third, only with a keyboard provider.
    const KeyboardUIProvider* keyboard = env.keyboardUI.get();
    auto* columns = static_cast<WindowColumns*>(tilesRow_->layout());
    if (keyboard && !keysTile_) {
        keysTile_ = new StatCard(StatCard::Style::total, keyboard->sidebarSymbol(), ThemeToken::keys, QString(),
            QString(), false);
        // Rebuilt in order: clicks, scroll, keys, days.
        columns->removeWidget(daysTile_);
        columns->addWidget(keysTile_);
        columns->addWidget(daysTile_);
        // A screen reader takes the tiles in the row's child order: the
        // new tile goes before the days', where it is drawn.
        keysTile_->stackUnder(daysTile_);
        // Added to a shown row: shown now, not after the next event.
        keysTile_->show();
        columns->invalidate();
    } else if (!keyboard && keysTile_) {
        // keysTile_ is a QPointer, so deleting the tile sets it to null; the check below then
        // skips it, and a provider that comes back gets a new tile.
        delete keysTile_;
        columns->invalidate();
    }
    if (keysTile_) {
        keysTile_->setLabel(localizer.resolve(keyboard->text(KeyboardString::of(KeyboardString::Case::inputName))));
        keysTile_->setValue(model.keysText.value_or(localizer(Common::valueOff)), !model.keysText.has_value());
    }

    const bool showsMonths = !months_.bars.empty();
    monthsGap_->setVisible(showsMonths);
    monthsCard_->setVisible(showsMonths);
    std::optional<QString> since;
    if (model.trackingSince) {
        const DayKey& day = *model.trackingSince;
        const std::optional<Instant> start = day.startDate(env.calendar);
        // If the day gives no start in this calendar, or formatting yields no date, the day's own
        // string is shown instead.
        const std::optional<QString> date = start
            ? formatDateFields(*start, u"EEEEdMMMMy", env.calendar.timeZone(), env.locale)
            : std::nullopt;
        since = localizer(Lifetime::monthsSince, { date.value_or(day.string()) });
    }
    const QString title = localizer(Lifetime::monthsTitle);
    monthsCard_->header()->setTexts(title, since);
    StageBarChart::Model chart;
    chart.values = monthValues(months_, model.units);
    for (const LifetimeMonths::Bar& bar : months_.bars)
        chart.labels.append(bar.label);
    // The last bar is highlighted, so 12 bars give index 11. With no bars the subtraction would
    // give -1, so highlight keeps its default.
    if (!months_.bars.empty())
        chart.highlight = int(months_.bars.size()) - 1;
    chart.tint = env.theme().pointer();
    chart.plotHeight = 110;
    chart.gap = 22;
    chart.maxBar = 52;
    chart.scale = StageBarChart::Scale::headroom;
    const QString unit = model.rulerUnit;
    const Locale locale = env.locale;
    // The chart keeps this function after apply() returns, so it captures copies of the unit and
    // locale and not references into the model or environment.
    chart.axis = [unit, locale](double value, int digits) { return monthAxisText(value, unit, locale, digits); };
    chart.summary = title;
    monthsChart_->setModel(std::move(chart));
}

} // namespace stridelog
