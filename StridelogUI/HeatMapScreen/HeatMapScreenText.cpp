/*
 * Works out the page's words, areas and proportions from the model, and passes the user's choices
 * on to the window state. Small lookups such as nameOf, areaName and layerName feed the longer
 * texts, with the wording coming from the localizer. The member forms of hottestArea and reach
 * turn away an empty map and then call the static forms; the caller hands their results back to
 * statCards. For the geometry, displayRatio comes first, boxRect turns the ratio into a box, and
 * mapRect fits the map into that box. The functions in HeatMapChoices all accept a null state.
 */
#include "StridelogUI/HeatMapScreen/HeatMapScreenText.h"

#include "Platform/TextFormats.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/HeatMap/HeatMapImage.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include <algorithm>

namespace stridelog {

namespace {

constexpr double minimumBoxRatio = 1.2;
constexpr double maximumBoxRatio = 2.4;
constexpr int cellCount = HeatGrid::columns * HeatGrid::rows;

} // namespace

// Only the model is held by reference, so it must outlive this object; the other arguments are
// stored as members of its own.
HeatMapScreenText::HeatMapScreenText(const HeatMapScreenModel& model, std::optional<QString> covered,
    Localizer localizer, Locale locale, QString coveredSpoken)
    : model_(model)
    , covered_(std::move(covered))
    , coveredSpoken_(std::move(coveredSpoken))
    , localizer_(std::move(localizer))
    , locale_(std::move(locale))
{
}

QString HeatMapScreenText::format(const UIString& text, const QStringList& arguments) const
{
    return localizer_(text, arguments);
}

QString HeatMapScreenText::nameOf(const HeatDisplayOption& option) const
{
    // Trimming serves the test alone: a name of nothing but spaces counts as blank, while any
    // other name is returned with its spaces intact.
    return option.name().trimmed().isEmpty() ? format(UIStrings::HeatMap::displayA11y) : option.name();
}

QString HeatMapScreenText::optionTitle(const HeatDisplayOption& option) const
{
    const QString name = nameOf(option);
    return option.isConnected() ? name : format(UIStrings::HeatMap::displayDisconnected, { name });
}

QString HeatMapScreenText::periodTitle(HeatPeriodChoice choice) const
{
    switch (choice) {
    case HeatPeriodChoice::today:
        return format(UIStrings::HeatMap::periodToday);
    case HeatPeriodChoice::chooseDay:
        return format(UIStrings::HeatMap::periodChooseDay);
    case HeatPeriodChoice::last7Days:
        return format(UIStrings::HeatMap::periodLast7);
    case HeatPeriodChoice::last30Days:
        return format(UIStrings::HeatMap::periodLast30);
    }
    // Reached only by a value outside the four choices. The switch has no default, which lets a
    // compiler warn when a new choice is not handled.
    return {};
}

QString HeatMapScreenText::periodMenuTitle() const
{
    const HeatPeriodChoice choice = model_.periodChoice();
    // A chosen day without a text falls through to the general title of that choice.
    if (choice == HeatPeriodChoice::chooseDay && model_.chosenDayText)
        return *model_.chosenDayText;
    return periodTitle(choice);
}

QString HeatMapScreenText::layerName(HeatLayer layer) const
{
    return format(layer == HeatLayer::clicks ? UIStrings::HeatMap::layerClicks : UIStrings::HeatMap::layerMovement);
}

std::optional<HeatArea> HeatMapScreenText::hottestArea(const HeatGrid& grid, DockEdge dock)
{
    // The peak is sought in the smoothed values, so it need not be the cell with the highest raw
    // count.
    const std::vector<double> smoothed = HeatMapImage::smoothed(grid.cells());
    double best = 0;
    std::optional<size_t> index;
    for (size_t i = 0; i < smoothed.size(); ++i) {
        // Strictly greater: a tie keeps the earlier cell.
        if (!index || smoothed[i] > best) {
            best = smoothed[i];
            index = i;
        }
    }
    // In a grid of zeros the first cell still sets the index, so the peak itself must be tested
    // too. The negated form also turns away a NaN, which a test for best <= 0 would let through.
    if (!index || !(best > 0))
        return std::nullopt;
    // Cells are stored row by row: the remainder gives the column and the quotient the row, so an
    // index equal to the number of columns is the first cell of the second row.
    return heatAreaOf(int(*index % HeatGrid::columns), int(*index / HeatGrid::columns), dock);
}

double HeatMapScreenText::reach(const HeatGrid& grid)
{
    const auto cells = grid.cells();
    // Any nonzero count makes a cell reached, however small. The count becomes a double before the
    // division, which would otherwise drop the fraction: 360 of 1440 cells give 0.25.
    return double(std::count_if(cells.begin(), cells.end(), [](std::uint16_t c) { return c != 0; })) / cellCount;
}

std::optional<HeatArea> HeatMapScreenText::hottestArea() const
{
    // The empty flag wins even when a grid is present.
    if (model_.map.isEmpty || !model_.map.grid)
        return std::nullopt;
    return hottestArea(*model_.map.grid, model_.dock);
}

std::optional<double> HeatMapScreenText::reach() const
{
    if (model_.map.isEmpty || !model_.map.grid)
        return std::nullopt;
    return reach(*model_.map.grid);
}

// Each card has a fixed place in the array, and one that does not apply leaves its place empty
// instead of moving the others up.
std::array<std::optional<HeatMapScreenText::Card>, 3> HeatMapScreenText::statCards(
    std::optional<HeatArea> hottest, std::optional<double> reach) const
{
    using namespace UIStrings::HeatMap;
    std::array<std::optional<Card>, 3> cards;
    // Does not depend on the map, so the distance is shown even when the map is empty.
    if (covered_)
        cards[0] = Card { format(statCovered), *covered_, format(statCoveredNote), coveredSpoken_ };
    if (hottest) {
        // areaName gives the form used inside sentences, so only the card changes its first
        // letter: a name like "upper left" would read "Upper left".
        const QString name = areaName(*hottest);
        // The first character upper-cased in the locale, the rest unchanged.
        const QString value = name.isEmpty() ? name : locale_.toUpper(name.left(1)) + name.mid(1);
        cards[1] = Card { format(statHottest), value, displayName() };
    }
    if (reach && !model_.map.isEmpty) {
        // If the percentage cannot be formatted, the card stays and its value is blank.
        cards[2] = Card { format(statReach), formatWholePercent(*reach, locale_).value_or(QString()),
            format(model_.map.layer == HeatLayer::clicks ? statReachNoteClicks : statReachNoteMovement) };
    }
    return cards;
}

QString HeatMapScreenText::displayName() const
{
    if (model_.selected)
        return nameOf(*model_.selected);
    return format(UIStrings::HeatMap::displayA11y);
}

QString HeatMapScreenText::mapLabel() const
{
    return format(UIStrings::HeatMap::mapA11y, { displayName(), layerName(model_.map.layer) });
}

// Areas come first, and damaged days only add a sentence to them. Without areas, damage is
// reported ahead of emptiness, because unread days do not show that nothing happened.
QString HeatMapScreenText::summary() const
{
    using namespace UIStrings::HeatMap;
    const bool clicks = model_.map.layer == HeatLayer::clicks;
    const std::optional<HeatMapScreenModel::SummaryAreas> areas = model_.summaryAreas();
    const bool unreadable = model_.map.unreadableGrids > 0;
    if (areas && !model_.map.isEmpty) {
        QString text;
        // The lead area is named on its own and the others are joined into a list by the locale's
        // rules. With no others, a separate text without the list is used.
        if (!areas->then.empty()) {
            QStringList phrases;
            for (const HeatArea area : areas->then)
                phrases.push_back(areaPhrase(area));
            text = format(clicks ? summaryClicks : summaryMovement,
                { areaName(areas->lead), displayName(), formatAndList(phrases, locale_) });
        } else {
            text = format(clicks ? summaryClicksOne : summaryMovementOne, { areaName(areas->lead), displayName() });
        }
        // A sum that lacks damaged days says so.
        return unreadable ? text + u' ' + format(summaryPartlyUnreadable) : text;
    }
    if (unreadable)
        return format(summaryUnreadable);
    return format(clicks ? summaryEmptyClicks : summaryEmptyMovement);
}

std::optional<QString> HeatMapScreenText::damagedNote() const
{
    using namespace UIStrings::HeatMap;
    if (model_.map.unreadableGrids <= 0)
        return std::nullopt;
    // The same two texts as in summary(), so the screen and a screen reader describe the damage
    // alike.
    return format(model_.map.isEmpty ? summaryUnreadable : summaryPartlyUnreadable);
}

QString HeatMapScreenText::areaName(HeatArea area) const { return format(UIStrings::HeatMap::areaOf(area)); }

QString HeatMapScreenText::areaPhrase(HeatArea area) const { return format(UIStrings::HeatMap::areaThen(area)); }

QString HeatMapScreenText::topTitle() const { return format(UIStrings::HeatMap::topTitle); }

QString HeatMapScreenText::topAreaItem(int rank, HeatArea area) const
{
    return localizer_(UIStrings::HeatMap::topItem, { QString::number(rank + 1), areaName(area) });
}

// The result is not clamped here, because mapRect needs the display's true shape. A size that is
// present must have a nonzero height, as it is the divisor.
double HeatMapScreenText::displayRatio(const std::optional<HeatDisplayOption>& selected)
{
    if (!selected)
        return 1.6;
    if (const std::optional<QSizeF>& points = selected->pointSize())
        return points->width() / points->height();
    if (const std::optional<QSizeF>& pixels = selected->pixelSize())
        return pixels->width() / pixels->height();
    return 16.0 / 9.0;
}

QRectF HeatMapScreenText::boxRect(double ratio, double availableWidth)
{
    // The limits keep the card from growing very tall or very flat. At full width a ratio of 1
    // counts as 1.2 and gives a height of 606.7; a ratio of 3.2 counts as 2.4 and gives 303.3.
    const double clamped = std::clamp(ratio, minimumBoxRatio, maximumBoxRatio);
    // A negative width becomes zero. With 900 available the box is 728 wide and starts at 86,
    // leaving equal margins.
    const double width = std::max(0.0, std::min(availableWidth, maximumBoxWidth));
    return { (availableWidth - width) / 2, 0, width, width / clamped };
}

QRectF HeatMapScreenText::mapRect(double ratio, const QRectF& box)
{
    // Tries the full width first and falls back to the full height if the map would be too tall. A
    // ratio of 1 in a box of 728 by 606.7 would need a height of 728, so the map becomes 606.7
    // square with 60.7 free on each side.
    double width = box.width();
    double height = width / ratio;
    if (height > box.height()) {
        height = box.height();
        width = height * ratio;
    }
    return { box.center().x() - width / 2, box.center().y() - height / 2, width, height };
}

namespace HeatMapChoices {

// The window state comes first, so a fresh pick shows before the model catches up; then the
// model's selection, then the first display. With no displays at all the key is a default one.
DisplayKey selectedDisplay(const HeatMapScreenModel& model, const MainWindowState* state)
{
    if (state && state->heatDisplay())
        return *state->heatDisplay();
    if (model.selected)
        return model.selected->key();
    return model.displays.empty() ? DisplayKey() : model.displays.front().key();
}

HeatLayer selectedLayer(const HeatMapScreenModel& model, const MainWindowState* state)
{
    return state ? state->heatLayer() : model.map.layer;
}

void chooseDisplay(MainWindowState* state, const DisplayKey& display)
{
    // Picking the current display again writes nothing. While the state holds no display the
    // comparison is unequal, so even the display already shown is stored on a first pick.
    if (state && state->heatDisplay() != display)
        state->setHeatDisplay(display);
}

void chooseLayer(MainWindowState* state, HeatLayer layer)
{
    if (state && state->heatLayer() != layer)
        state->setHeatLayer(layer);
}

// Unlike the two functions above, this does not compare with the current period: picking the same
// one again calls the setter again.
void choosePeriod(MainWindowState* state, HeatPeriodChoice choice)
{
    if (!state)
        return;
    switch (choice) {
    case HeatPeriodChoice::today:
        state->setHeatPeriod(HeatMapPeriod::today());
        break;
    case HeatPeriodChoice::last7Days:
        state->setHeatPeriod(HeatMapPeriod::last7Days());
        break;
    case HeatPeriodChoice::last30Days:
        state->setHeatPeriod(HeatMapPeriod::last30Days());
        break;
    case HeatPeriodChoice::chooseDay:
        state->beginChoosingHeatDay();
        break;
    }
}

} // namespace HeatMapChoices

} // namespace stridelog
