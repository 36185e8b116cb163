/*
 * Assembles two component scenes from real stage controls: a sheet of pickers beside a day picker,
 * and a tabbed settings pane. Small builders each return one block, content() arranges the blocks
 * in two columns, and the scene closures build a fresh widget tree on each call. Controls are
 * bound to constants, so nothing here stores a selection. Texts come from the context's localizer,
 * and the sizes in the builders have to add up to the canvas size declared in the header.
 */
#include "StridelogUI/Render/PickerRenderScenes.h"

#include "StridelogUI/Banners/Banners.h"
#include "StridelogUI/DayPicker/DayPicker.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"
#include "StridelogUI/PageKit/StagePillMenu.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/PageKit/TabbedPane.h"
#include "StridelogUI/Render/RenderCanvases.h"

#include "ORVCoreKitUI/ORVDrawing.h"

#include <QBoxLayout>
#include <QPainter>

namespace stridelog::PickerRenderScenes {

namespace {

using namespace UIStrings;

// Sample values that serve only as option tags; no figure is looked up through them.
enum class Figure { distance, clicks, scroll };
enum class SampleUnits { metric, imperial };

// The order matters to marks(), which drops the last entry and relies on that entry being scroll.
std::vector<StageOption<Figure>> figures(const Localizer& t)
{
    return { { Figure::distance, t(Settings::generalDistance), QStringLiteral("cursorarrow.motionlines") },
        { Figure::clicks, t(Common::inputClicks), QStringLiteral("cursorarrow.click"), true },
        { Figure::scroll, t(Common::inputScroll), QStringLiteral("arrow.up.and.down") } };
}

// A panel like the window a sheet is shown in: the neutral group colour
// with its hairline.
class SheetPanel final : public EnvironmentWidget {
public:
    // The layout makes the content a child of the panel. With no margins and a fixed policy in
    // both directions, the panel is exactly as large as its content asks to be.
    explicit SheetPanel(QWidget* content)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const StridelogTheme theme = environment().theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Fill and stroke use the same rectangle and the same radius of 12, so the hairline
        // follows the edge of the fill. Changing one radius means changing the other.
        painter.fillPath(orv::ORVDrawing::continuousRoundedRect(QRectF(rect()), 12), theme.control(ControlToken::group));
        orv::ORVDrawing::strokeInside(painter, QRectF(rect()), 12, theme.control(ControlToken::groupStroke), 0.5);
    }
};

QWidget* choices(const Localizer& t)
{
    // The trailing 140.0 gives this pop-up its box width; the next one leaves it out and takes its
    // natural width.
    auto* boxed = new StagePopup<Figure>(t(Settings::generalMenuBarText), Binding<Figure>::constant(Figure::distance),
        figures(t), 140.0);
    auto* natural = new StagePopup<Figure>(t(Settings::generalMenuBarText), Binding<Figure>::constant(Figure::clicks),
        figures(t));
    auto* units = new StageSegmented<SampleUnits>(t(Settings::generalUnits), Binding<SampleUnits>::constant(SampleUnits::metric),
        { { SampleUnits::metric, t(Settings::generalUnitsMetric) }, { SampleUnits::imperial, t(Settings::generalUnitsImperial) } });
    auto* pause = new StageMenu(t(Settings::privacyPauseNone), t(Settings::privacyPauseTitle), {});
    auto* stepper = new StageStepper(t(Settings::displaysDiagonal), Binding<double>::constant(27), { 5, 100 }, 0.5);
    // The five rows are separated by four dividers, which are ordinary entries of the list: a row
    // added here needs its own divider.
    auto* section = new StageSection(t(Settings::generalSectionMenuBar), std::nullopt,
        { new StageRow(t(Settings::generalMenuBarText), std::nullopt, std::nullopt, boxed), new StageDivider,
            new StageRow(t(Settings::generalDistance), std::nullopt, std::nullopt, natural), new StageDivider,
            new StageRow(t(Settings::generalUnits), std::nullopt, std::nullopt, units), new StageDivider,
            new StageRow(t(Settings::privacyPauseTitle), std::nullopt, std::nullopt, pause), new StageDivider,
            new StageRow(t(Settings::displaysDiagonal), t(Settings::displaysDiagonalSub), std::nullopt, stepper) });
    // Matches the 280 in the column sum in content(); a wider section would push the day picker
    // past the canvas edge.
    section->setFixedWidth(280);
    return section;
}

// Constructing the layout with the row as parent installs it there, and the row owns it. A widget
// takes one layout, so call this once for each row.
QHBoxLayout* line(QWidget* row, int spacing)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* pills(const Localizer& t)
{
    auto* row = new QWidget;
    QHBoxLayout* layout = line(row, 10);
    layout->addWidget(new StagePillMenu<Figure>(t(History::metricA11y), Binding<Figure>::constant(Figure::distance),
        figures(t)));
    // The extra argument is a fixed title, shown in place of the text of the selected option.
    layout->addWidget(new StagePillMenu<Figure>(t(History::periodA11y), Binding<Figure>::constant(Figure::clicks),
        figures(t), t(Window::toolbarThisMonth)));
    // Takes the spare width, so the pills keep their own size at the leading edge.
    layout->addStretch(1);
    return row;
}

// A pill whose selection no option holds (the chevron alone) and the icon
// mark at 64 and 32 points.
QWidget* marks(const Localizer& t)
{
    auto* row = new QWidget;
    QHBoxLayout* layout = line(row, 16);
    // A list of its own, so removing an entry leaves the other menus alone. Without scroll, the
    // constant selection below matches neither remaining option, which is the case this pill is
    // there to show.
    std::vector<StageOption<Figure>> two = figures(t);
    two.pop_back();
    layout->addWidget(new StagePillMenu<Figure>(t(History::metricA11y), Binding<Figure>::constant(Figure::scroll),
        std::move(two)), 0, Qt::AlignVCenter);
    layout->addWidget(new AppIconMark(64), 0, Qt::AlignVCenter);
    layout->addWidget(new AppIconMark(32), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

QWidget* sheet(const RenderContext& context)
{
    // The heat map's range: the first tracked day to the fixtures' today.
    const DayRange range { *DayKey::fromString(u"2026-03-10"), *DayKey::fromString(u"2026-10-15") };
    // Both dates are dereferenced without a check, so the literals must remain valid dates.
    // Choosing a day calls an empty function.
    return new SheetPanel(new DayPickerSheet(HeatMap::periodChooseDay, range, context.calendar, [](const DayKey&) { }));
}

QWidget* content(const RenderContext& context)
{
    const Localizer& t = context.localizer;
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    // 20 + 280 + 20 + 300 (the sheet) + 20 across.
    columns->setContentsMargins(20, 20, 20, 20);
    // The same 20 as the margins, which makes the sum above 640, the width of the sheet size.
    columns->setSpacing(20);
    auto* left = new QVBoxLayout;
    left->setSpacing(20);
    left->addWidget(choices(t));
    left->addWidget(pills(t));
    left->addWidget(marks(t));
    // Absorbs the height left under the three blocks; without it the column would spread them
    // apart.
    left->addStretch(1);
    columns->addLayout(left);
    // Aligned to the top because the panel would otherwise be centred in the height of the row.
    columns->addWidget(sheet(context), 0, Qt::AlignTop);
    columns->addStretch(1);
    return page;
}

enum class Tab { general, displays, privacy };

QWidget* tabbedPane(const RenderContext& context)
{
    // A copy, unlike the reference in content(): the lambdas below are handed to the pane and
    // capture the localizer by value, so they do not depend on the context staying alive.
    const Localizer t = context.localizer;
    std::vector<StridelogChoice<Tab>> tabs { { Tab::general, t(Settings::tabGeneral) },
        { Tab::displays, t(Settings::tabDisplays) }, { Tab::privacy, t(Settings::tabPrivacy) } };
    // The three callbacks ignore the tab they are given, so headline, subline and page would be
    // the same for any tab. The constant binding keeps the general tab selected.
    const auto headline = [t](const Tab&) { return t(Settings::stageGeneralHeadline); };
    const auto subline = [t](const Tab&) { return t(Settings::stageGeneralSubline); };
    // Creates a new section on each call and keeps no pointer to it, so the caller receives the
    // whole widget tree.
    const auto page = [t](const Tab&) -> QWidget* {
        auto* units = new StageSegmented<bool>(t(Settings::generalUnits), Binding<bool>::constant(true),
            { { true, t(Settings::generalUnitsMetric) }, { false, t(Settings::generalUnitsImperial) } });
        return new StageSection(t(Settings::generalSectionStartup), t(Settings::generalUnitsFootnote),
            { new StageToggleRow(t(Settings::generalOpenAtLogin), t(Settings::generalOpenAtLoginSub),
                  Binding<bool>::constant(true)),
                new StageDivider,
                new StageRow(t(Settings::generalMenuBarText), t(Settings::generalMenuBarTextSub), std::nullopt,
                    new StagePopup<Figure>(t(Settings::generalMenuBarText), Binding<Figure>::constant(Figure::distance),
                        figures(t), 140.0)),
                new StageDivider, new StageRow(t(Settings::generalUnits), std::nullopt, std::nullopt, units) });
    };
    auto* accessory = new StagePillMenu<Figure>(t(History::metricA11y), Binding<Figure>::constant(Figure::distance),
        figures(t));
    return new StridelogTabbedPane<Tab>(t(Window::sidebarSettings), t(Window::sidebarSettings), headline, subline,
        std::move(tabs), Binding<Tab>::constant(Tab::general), accessory, {}, page);
}

} // namespace

std::vector<RenderScene> all()
{
    return { RenderScene(QStringLiteral("components/pickers"), sheetSize, {},
                 [](const RenderContext& context) -> QWidget* {
                     // The canvas gets an explicit height, the lower end of the size's height
                     // range, so the page is laid out in the full sheet and not at its own
                     // preferred height.
                     return new SheetCanvas(sheetSize.widthValue(), sheetSize.heightRange().first, content(context));
                 }),
        RenderScene(QStringLiteral("components/tabbed-pane"), paneSize, {},
            [](const RenderContext& context) -> QWidget* { return tabbedPane(context); }) };
}

} // namespace stridelog::PickerRenderScenes
