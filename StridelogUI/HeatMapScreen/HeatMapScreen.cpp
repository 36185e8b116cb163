/*
 * Turns one finished model into the page's widget tree, and paints the map, the legend ramp and
 * the privacy symbol. makeBody takes its words and proportions from HeatMapScreenText and lays out
 * the controls, the map card and the statistics from top to bottom. Choices travel the other way:
 * the controls call HeatMapChoices, which writes to the window state, and the state's signals
 * bring the display menu and layer bar up to date. MapBox places the HeatFrame inside it by hand,
 * while the frame's static paint does the drawing for any painter.
 */
#include "StridelogUI/HeatMapScreen/HeatMapScreen.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "StridelogUI/Controls/StageTabBar.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/HeatMap/HeatMapImage.h"
#include "StridelogUI/HeatMapScreen/HeatMapScreenText.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StagePillMenu.h"
#include "StridelogUI/WindowParts/WindowColumns.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace stridelog {

namespace {

constexpr double legendWidth = 120;
constexpr double legendHeight = 6;

// The box that keeps the display's proportions, with the map centred in it.
class MapBox final : public QWidget {
public:
    // The frame becomes a child of the box, so Qt deletes it along with the box. The box has no
    // layout: resizeEvent alone gives the frame its geometry.
    MapBox(double ratio, HeatFrame* frame)
        : ratio_(ratio)
        , frame_(frame)
    {
        frame->setParent(this);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Rounded up so that a fractional height is not cut off: at width 700 and ratio 1.6 the
        // box is 437.5 high and this returns 438.
        return int(std::ceil(HeatMapScreenText::boxRect(ratio_, width).height()));
    }
    QSize sizeHint() const override
    {
        // Asks for the widest box allowed and the height that goes with it, 728 by 455 for a ratio
        // of 1.6.
        const int width = int(HeatMapScreenText::maximumBoxWidth);
        return { width, heightForWidth(width) };
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Only the width counts here. The box starts at the top, so any extra height the layout
        // gives stays empty below it. The map fills the box unless the ratio was clamped; a
        // display of ratio 3.2 gets a map 227.5 high, centred in a box 303.3 high.
        const QRectF box = HeatMapScreenText::boxRect(ratio_, width());
        const QRectF map = HeatMapScreenText::mapRect(ratio_, box);
        frame_->setGeometry(map.toRect());
    }

private:
    double ratio_;
    HeatFrame* frame_;
};

// "Less", the ramp in a capsule, "More".
class LegendRamp final : public EnvironmentWidget {
public:
    // The ramp is only a picture of the scale, so it is hidden from assistive technologies, as the
    // words on either side of it are.
    explicit LegendRamp(HeatLayer layer)
        : layer_(layer)
    {
        setObjectName(QStringLiteral("heatLegendRamp"));
        setFixedSize(int(legendWidth), int(legendHeight));
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const StridelogTheme theme = environment().theme();
        // The gradient spans the widget's full width, and the stops come from HeatMapImage with
        // the same layer, darkness and contrast that HeatFrame::paint uses for the image. Change
        // those inputs in both places, or the legend no longer matches the map.
        QLinearGradient gradient(0, 0, width(), 0);
        for (const HeatMapImage::LegendStop& stop : HeatMapImage::legendStops(layer_, theme.isDark(), theme.contrast()))
            gradient.setColorAt(stop.location, stop.color);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawPath(orv::ORVDrawing::capsule(QRectF(rect())));
    }

private:
    HeatLayer layer_;
};

// A fixed 13-point square holding one named symbol. The colour is read from the theme at each
// paint and not stored, so a repaint is enough to follow a theme change.
class PositiveSymbol final : public EnvironmentWidget {
public:
    explicit PositiveSymbol(QString name)
        : name_(std::move(name))
    {
        setObjectName(QStringLiteral("heatPrivacySymbol"));
        setFixedSize(13, 13);
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(painter, QRectF(rect()), name_, environment().theme().positive());
    }

private:
    QString name_;
};

// One statistic on the data pages' compact card: label, value, note.
QWidget* statCard(const HeatMapScreenText::Card& card)
{
    // A card with an empty note passes a null pointer, so no StatNote is created for it.
    auto* widget = new StatCard(StatCard::Style::compact, std::nullopt, std::nullopt, card.label, card.value, false,
        card.note.isEmpty() ? nullptr : new StatNote(card.note));
    widget->setObjectName(QStringLiteral("heatStatCard"));
    // An empty spoken value means the shown value is read out, so the setter is left alone in that
    // case.
    if (!card.spokenValue.isEmpty())
        widget->setSpokenValue(card.spokenValue);
    return widget;
}

} // namespace

// --- HeatFrame

HeatFrame::HeatFrame(std::optional<HeatGrid> grid, HeatLayer layer, QString label, QString summary, QWidget* parent)
    : EnvironmentWidget(parent)
    , grid_(std::move(grid))
    , layer_(layer)
{
    // Label and summary are set once, here, and the class has no setter for them, the grid or the
    // layer. A changed model therefore needs a new frame.
    setObjectName(QStringLiteral("heatFrame"));
    Accessibility::setRole(this, QAccessible::Graphic);
    setAccessibleName(label);
    Accessibility::setValue(this, summary);
}

// Starts at the first division and stops before the last, since the border already marks the outer
// edges. Rounding can make neighbouring gaps differ by a point: at width 700 the first verticals
// fall at 87.5, 175 and 262.5 and are drawn at 88, 175 and 263.
QPainterPath HeatFrame::gridLines(double width, double height)
{
    QPainterPath path;
    // std::round takes halves away from zero.
    for (int k = 1; k <= 7; ++k) {
        const double x = std::round(width * k / 8);
        path.moveTo(x, 0);
        path.lineTo(x, height);
    }
    for (int k = 1; k <= 4; ++k) {
        const double y = std::round(height * k / 5);
        path.moveTo(0, y);
        path.lineTo(width, y);
    }
    return path;
}

// The fill beneath the heat image, and all that shows behind the guide lines when there is no
// grid.
QColor HeatFrame::background(bool dark) { return dark ? QColor(20, 21, 24) : QColor(238, 240, 243); }

// Static and fed entirely by its arguments, so it can draw without a widget. The order matters:
// background, image and guide lines go under the rounded clip, then the clip is dropped and the
// border goes on top.
void HeatFrame::paint(QPainter& painter, QSizeF size, const std::optional<HeatGrid>& grid, HeatLayer layer,
    const StridelogTheme& theme)
{
    const bool dark = theme.isDark();
    const QRectF bounds(QPointF(0, 0), size);
    const QPainterPath clip = orv::ORVDrawing::continuousRoundedRect(bounds, cornerRadius);
    painter.save();
    // Set before the first fill, so that background, image and guide lines all end at the same
    // rounded corners.
    painter.setClipPath(clip);
    painter.fillRect(bounds, background(dark));
    if (grid) {
        const QImage image = HeatRasterCache::shared().image(grid->cells(), layer, dark, theme.contrast());
        // A missing grid or a null image is not an error: the box still gets its background, lines
        // and border.
        if (!image.isNull()) {
            // The image is stretched to the whole box, and the smooth transform blends
            // neighbouring pixels where plain scaling would show hard blocks.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(bounds, image);
        }
    }
    QColor line = dark ? QColor(Qt::white) : QColor(Qt::black);
    line.setAlphaF(lineOpacity);
    QPen pen(line, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(gridLines(size.width(), size.height()));
    // Drops the clip, the smoothing hint and the line pen together. The brush is the caller's
    // again from here on, so the painter should arrive without one, as a new QPainter does. What
    // is set below, antialiasing and the border pen, stays on the painter after the call.
    painter.restore();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen border(theme.palette().cardLine, borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(border);
    // A stroke is centred on its path, so the path moves in by half the pen width, 0.25 points, to
    // keep the whole line inside the bounds. The radius shrinks by the same amount, from 9 to
    // 8.75, so the corners stay concentric.
    const double inset = borderWidth / 2;
    painter.drawPath(orv::ORVDrawing::continuousRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), cornerRadius - inset));
}

void HeatFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, size(), grid_, layer_, environment().theme());
}

// --- HeatMapScreen

HeatMapScreen::HeatMapScreen(HeatMapScreenModel model, MainWindowState* state, std::optional<QString> covered,
    QWidget* trailing, QWidget* parent, QString coveredSpoken)
    : RebuildingView(parent)
    , model_(std::move(model))
    , state_(state)
    , covered_(std::move(covered))
    , coveredSpoken_(std::move(coveredSpoken))
    , trailing_(trailing)
{
    setObjectName(QStringLiteral("heatMapScreen"));
    if (trailing)
        trailing->setParent(this);
    // The first build starts here, after the members are set, because makeBody reads them. A base
    // constructor could not do it: while it runs, a virtual call does not reach this class's
    // override.
    rebuild();
}

HeatMapScreen::~HeatMapScreen() = default;

// Creates every widget of the page anew on each call, except the caller's trailing view, and
// returns the body without a parent. The members set along the way point at the newest controls,
// frame and statistics row.
QWidget* HeatMapScreen::makeBody(const ViewEnvironment& env)
{
    // Refers to model_ and lives only for this call. The texts are worked out now and handed over
    // as strings; no lambda below may capture it.
    const HeatMapScreenText text(model_, covered_, env.localizer, env.locale, coveredSpoken_);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The lambdas hold this guarded pointer and not the screen. It turns null when the window
    // state is destroyed, and the HeatMapChoices functions accept null.
    QPointer<MainWindowState> guarded(state_);

    // Controls.
    auto* controls = new QWidget;
    controls->setObjectName(QStringLiteral("heatControls"));
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(controlsSpacing));
    // With no displays to choose from, the menu is left out and the layer bar comes first in the
    // row.
    if (!model_.displays.empty()) {
        std::vector<StageOption<DisplayKey>> options;
        for (const HeatDisplayOption& option : model_.displays)
            options.push_back({ option.key(), text.optionTitle(option), QStringLiteral("display"), false });
        // The getter keeps its own copy of the model, so it does not depend on the screen still
        // being there when the menu reads it.
        const HeatMapScreenModel model = model_;
        Binding<DisplayKey> selection(
            [guarded, model] { return HeatMapChoices::selectedDisplay(model, guarded.data()); },
            [guarded](const DisplayKey& key) { HeatMapChoices::chooseDisplay(guarded.data(), key); });
        auto* menu = new StagePillMenu<DisplayKey>(env.localizer(UIStrings::HeatMap::displayA11y),
            std::move(selection), std::move(options));
        menu->setObjectName(QStringLiteral("heatDisplayMenu"));
        // The menu follows the state at once, before the new model arrives.
        if (state_)
            QObject::connect(state_, &MainWindowState::heatDisplayChanged, menu, [menu] { menu->refresh(); });
        row->addWidget(menu);
    }
    std::vector<StridelogChoice<HeatLayer>> layers {
        { HeatLayer::movement, text.layerName(HeatLayer::movement), QStringLiteral("cursorarrow.motionlines") },
        { HeatLayer::clicks, text.layerName(HeatLayer::clicks), QStringLiteral("cursorarrow.click") },
    };
    auto* layerBar = new StridelogStageTabBar<HeatLayer>(env.localizer(UIStrings::HeatMap::layerA11y),
        std::move(layers), HeatMapChoices::selectedLayer(model_, state_),
        [guarded](const HeatLayer& layer) { HeatMapChoices::chooseLayer(guarded.data(), layer); });
    layerBar->setObjectName(QStringLiteral("heatLayerBar"));
    if (state_) {
        // The display menu rereads its binding, but the bar was given a plain starting value and
        // must be told of each change. The bar is also the connection's context object, so the
        // connection ends when the bar is deleted.
        QObject::connect(state_, &MainWindowState::heatLayerChanged, layerBar,
            [layerBar, guarded] { layerBar->setSelection(guarded->heatLayer()); });
    }
    row->addWidget(layerBar);
    // The row's spacing on both sides of the flexible space (a box layout
    // puts none next to a spacer item).
    row->addSpacing(row->spacing());
    row->addStretch(1);
    std::vector<StageOption<HeatPeriodChoice>> periods;
    for (const HeatPeriodChoice choice : { HeatPeriodChoice::today, HeatPeriodChoice::chooseDay,
             HeatPeriodChoice::last7Days, HeatPeriodChoice::last30Days })
        periods.push_back({ choice, text.periodTitle(choice), std::nullopt, false });
    // Fixed for the life of this menu, unlike the display selection, which looks at the window
    // state first. A pick goes to the state, and the menu shows it once it is built from a model
    // with that period. Choose Day… thus leaves the shown period alone while the chooser is open.
    const HeatPeriodChoice shown = model_.periodChoice();
    Binding<HeatPeriodChoice> periodSelection([shown] { return shown; },
        [guarded](const HeatPeriodChoice& choice) { HeatMapChoices::choosePeriod(guarded.data(), choice); });
    // The title is passed separately because a chosen day shows its own text there, while the list
    // entry keeps its general wording.
    auto* periodMenu = new StagePillMenu<HeatPeriodChoice>(env.localizer(UIStrings::HeatMap::periodA11y),
        std::move(periodSelection), std::move(periods), text.periodMenuTitle());
    periodMenu->setObjectName(QStringLiteral("heatPeriodMenu"));
    row->addWidget(periodMenu);
    // Null when the caller gave no view or the view has since been deleted; the period menu then
    // ends the row.
    if (trailing_)
        row->addWidget(trailing_);
    controls_ = controls;
    column->addWidget(controls);
    column->addSpacing(int(mapTop));

    // The map card.
    auto* inner = new QWidget;
    auto* card = new QVBoxLayout(inner);
    card->setContentsMargins(int(cardPadding), int(cardPadding), int(cardPadding), int(cardPadding));
    card->setSpacing(int(cardSpacing));
    auto* frame = new HeatFrame(model_.map.grid, model_.map.layer, text.mapLabel(), text.summary());
    frame_ = frame;
    // The top three areas, for assistive technologies only.
    auto* topTitle = new QWidget(frame);
    Accessibility::setRole(topTitle, QAccessible::Heading);
    topTitle->setAccessibleName(text.topTitle());
    // With no size these children cover nothing in the picture, yet they stay in the frame's child
    // list, where assistive technologies find them.
    topTitle->setGeometry(0, 0, 0, 0);
    for (size_t i = 0; i < model_.map.topAreas.size(); ++i) {
        auto* item = new QWidget(frame);
        Accessibility::setRole(item, QAccessible::StaticText);
        // The index counts from zero; topAreaItem adds one for the spoken rank.
        item->setAccessibleName(text.topAreaItem(int(i), model_.map.topAreas[i]));
        item->setGeometry(0, 0, 0, 0);
    }
    // The frame has had no parent until now; MapBox takes it over.
    card->addWidget(new MapBox(HeatMapScreenText::displayRatio(model_.selected), frame));

    auto* legendRow = new QWidget;
    legendRow->setObjectName(QStringLiteral("heatLegendRow"));
    // The same limit as the map box, so on a wide page the legend is no wider than the box above
    // it.
    legendRow->setMaximumWidth(int(HeatMapScreenText::maximumBoxWidth));
    auto* legend = new QHBoxLayout(legendRow);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(12);
    auto* ramp = new QHBoxLayout;
    ramp->setSpacing(8);
    const ScreenText::Style small { StridelogTypography::system(11.5), InkLevel::label2 };
    auto* less = new ScreenText(env.localizer(UIStrings::HeatMap::legendLess), small);
    auto* more = new ScreenText(env.localizer(UIStrings::HeatMap::legendMore), small);
    less->setObjectName(QStringLiteral("heatLegendLess"));
    more->setObjectName(QStringLiteral("heatLegendMore"));
    Accessibility::setHidden(less);
    Accessibility::setHidden(more);
    // The legend keeps its ideal size: where the row runs short the privacy
    // note shrinks and then truncates, never "Less" or "More".
    less->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    more->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ramp->addWidget(less);
    ramp->addWidget(new LegendRamp(model_.map.layer), 0, Qt::AlignVCenter);
    ramp->addWidget(more);
    legend->addLayout(ramp);
    // The row's spacing falls on both sides of the 8-point flexible space:
    // a box layout puts none next to a spacer item, so the fixed space
    // carries the second spacing, and the note stops 32 points from "More"
    // however tight the row.
    legend->addSpacing(8 + legend->spacing());
    legend->addStretch(1);
    auto* note = new QHBoxLayout;
    note->setSpacing(5);
    note->addWidget(new PositiveSymbol(QStringLiteral("checkmark.shield")), 0, Qt::AlignVCenter);
    ScreenText::Style noteStyle = small;
    // Lets the note shrink from 11.5 to about 9.8 points before its text is cut.
    noteStyle.minimumScale = 0.85;
    note->addWidget(new ScreenText(env.localizer(UIStrings::HeatMap::notePrivate), noteStyle));
    legend->addLayout(note);
    // At most 728 wide, centred: the row takes the width before the margins do.
    legendRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* centred = new QHBoxLayout;
    centred->setSpacing(0);
    centred->addStretch(1);
    // Stretch 1000 against 1 on each side: in a space 500 wide each margin gets about half a
    // point. Once the row reaches its maximum width, the rest is split evenly between the margins.
    centred->addWidget(legendRow, 1000);
    centred->addStretch(1);
    card->addLayout(centred);
    // A sighted user learns of damaged days too; a screen reader hears it
    // in the map's summary already.
    if (const std::optional<QString> damaged = text.damagedNote()) {
        ScreenText::Style damagedStyle = small;
        damagedStyle.maxLines = 0;
        damagedStyle.alignment = Qt::AlignHCenter;
        auto* note = new ScreenText(*damaged, damagedStyle);
        note->setObjectName(QStringLiteral("heatDamagedNote"));
        note->setMaximumWidth(int(HeatMapScreenText::maximumBoxWidth));
        Accessibility::setHidden(note);
        card->addWidget(note, 0, Qt::AlignHCenter);
    }
    auto* mapCard = new StageCard(inner, 12, 1);
    mapCard->setObjectName(QStringLiteral("heatMapCard"));
    column->addWidget(mapCard);
    column->addSpacing(int(statsTop));

    // The statistics.
    const std::array<std::optional<HeatMapScreenText::Card>, 3> cards
        = text.statCards(text.hottestArea(), text.reach());
    // One equal weight for each card present, so an absent card leaves no gap: two cards share the
    // row in halves.
    std::vector<double> weights;
    for (const std::optional<HeatMapScreenText::Card>& c : cards)
        if (c)
            weights.push_back(1);
    // Keeps the list from being empty when no card applies. The statistics row is still created,
    // with nothing in it.
    if (weights.empty())
        weights.push_back(1);
    auto* stats = new QWidget;
    stats->setObjectName(QStringLiteral("heatStats"));
    auto* statsColumns = new WindowColumns(weights, statsSpacing, stats);
    // The same test as in the loop that filled the weights; the two must agree, so that each card
    // has its column.
    for (const std::optional<HeatMapScreenText::Card>& c : cards)
        if (c)
            statsColumns->addWidget(statCard(*c));
    statsRow_ = stats;
    column->addWidget(stats);
    return body;
}

} // namespace stridelog
