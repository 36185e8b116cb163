/*
 * Builds four sample scenes from the stage controls, each by a plain function that takes a render
 * context and returns a new widget tree. The page and the sheet of sections draw the same sample
 * sections, while the cards and the controls have layouts of their own. Texts come from the
 * context's localizer, and figures are literals. Bindings are constant and callbacks empty, so
 * operating a control changes no value behind it.
 */
#include "StridelogUI/Render/StageRenderScenes.h"

#include "StridelogUI/Controls/SystemButtons.h"
#include "StridelogUI/PageKit/StageTextField.h"
#include "StridelogUI/Render/RenderCanvases.h"
#include "StridelogUI/Sidebar/StageSidebarList.h"
#include "StridelogUI/Toolbar/ToolbarParts.h"
#include "StridelogUI/WindowParts/WindowColumns.h"
#include "StridelogUI/WindowParts/WindowParts.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include "StridelogUI/Controls/StatusLabel.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QVariantAnimation>
#include <QPainter>

namespace stridelog::StageRenderScenes {

namespace {

// Texts of the sample page that the catalogue does not hold.
constexpr UIString eyebrow { u"render.stage.eyebrow", u"Privacy" };
constexpr UIString headline { u"render.stage.headline", u"Your counts stay *on this computer*." };
constexpr UIString subline { u"render.stage.subline",
    u"Stridelog keeps every figure in a file of its own. Choose below what, if anything, may leave it." };
constexpr UIString note { u"render.stage.note", u"You can change these choices at any time." };
constexpr UIString exportDetail { u"render.stage.exportDetail", u"CSV" };
constexpr UIString playerName { u"render.stage.playerName", u"Player name" };
// The ampersand and the bold tag are characters Qt can read as a shortcut mark and as rich text,
// so a control that does not show the name literally gives itself away in the picture.
constexpr UIString sampleName { u"render.stage.sampleName", u"Ada & Grace <b>" };
constexpr UIString recoveryKey { u"render.stage.recoveryKey", u"K7QF-29XD-M4TR-8WZP" };
constexpr UIString longest { u"render.stage.longest", u"Longest trip" };
constexpr UIString busiest { u"render.stage.busiest", u"Busiest day" };
constexpr UIString landmark { u"render.stage.landmark", u"Eiffel Tower" };

// The page's mark: a symbol on a soft accent disc.
class SymbolMark final : public EnvironmentWidget {
public:
    explicit SymbolMark(QString symbol)
        : symbol_(std::move(symbol))
    {
        // The disc below spans x 8 to 56 and y 0 to 48, which centres it across the 64 and leaves
        // a strip of 16 at the bottom, the same 16 as the margin. The painting uses fixed
        // coordinates, so a new size needs new numbers there too.
        setFixedSize(64, 64);
        setContentsMargins(0, 0, 0, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Reading the palette at each paint, not in the constructor, lets a repaint pick up the
        // environment's current theme.
        const StagePalette palette = environment().theme().palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the painter's default pen would draw an outline around the disc.
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accentSoft);
        painter.drawEllipse(QRectF(8, 0, 48, 48));
        // The symbol's box is centred at (18 + 14, 12 + 12) = (32, 24), the centre of the disc.
        Symbols::paint(painter, QRectF(18, 12, 28, 24), symbol_, palette.accentInk);
    }

private:
    QString symbol_;
};

// Makes a fresh set of widgets on every call, because a widget can sit under one parent only and
// two scenes use these sections. The three sections differ in their headings: title with footnote,
// neither, and title alone.
std::vector<QWidget*> sampleSections(const RenderContext& context)
{
    const Localizer& t = context.localizer;
    using namespace UIStrings;

    // One switch is on and the other off, so both states are drawn.
    auto* help = new StageSection(t(Settings::privacyHelpTitle), t(Settings::privacyHelpFootnote),
        { new StageToggleRow(t(Settings::privacyCrashTitle), t(Settings::privacyCrashSub), Binding<bool>::constant(true)),
            new StageDivider,
            new StageToggleRow(t(Settings::privacyUsageTitle), t(Settings::privacyUsageSub),
                Binding<bool>::constant(false)) });

    auto* exportTrailing = new TextView(t(exportDetail), { 13, QFont::Medium, InkLevel::label2, Qt::AlignRight, 1 });
    // The row takes a finished colour, so it is worked out here from the context's scheme and
    // contrast and stays fixed for this build of the scene.
    const QColor destructive = StridelogTheme(context.colorScheme, context.contrast).destructive();
    auto* data = new StageSection(std::nullopt, std::nullopt,
        { new StageRow(t(Settings::privacyExportTitle), t(Settings::privacyExportSub), std::nullopt, exportTrailing),
            new StageDivider,
            new StageRow(t(Settings::privacyEraseTitle), t(Settings::privacyEraseSub), destructive),
            new StageDivider, new StageRow(t(Settings::privacyOptionsTitle), QString()) });

    auto* units = new StageSection(t(Settings::generalUnits), std::nullopt,
        { new StageToggleRow(t(Settings::generalOpenAtLogin), t(Settings::generalOpenAtLoginSub),
            Binding<bool>::constant(true)) });

    return { help, data, units, new StageCentredNote(t(note)) };
}

QWidget* page(const RenderContext& context)
{
    const Localizer& t = context.localizer;
    return new StagePage(t(eyebrow), t(headline), t(subline), new SymbolMark(QStringLiteral("keyboard")),
        sampleSections(context));
}

// Shows the sample sections without the page's headline and mark, on a narrower sheet of 460 with
// no height given.
QWidget* sections(const RenderContext& context)
{
    return new SheetCanvas(460, std::nullopt, new StageColumn(sampleSections(context)));
}

QWidget* cards(const RenderContext&)
{
    // An opaque card and a translucent one, side by side on the backdrop.
    auto* backdrop = new StageBackground;
    auto* row = new QHBoxLayout(backdrop);
    // Across, the margins, the gap and two contents take 3 × 40 + 2 × 180 = 480 of the scene's
    // 520; down, 40 + 120 + 40 fills its fixed 200. Larger contents need a larger scene in all().
    row->setContentsMargins(40, 40, 40, 40);
    row->setSpacing(40);
    for (const double opacity : { 1.0, 0.7 }) {
        auto* content = new QWidget;
        content->setFixedSize(180, 120);
        row->addWidget(new StageCard(content, 12, opacity));
    }
    return backdrop;
}

// Adds one row of controls to a column. The stretch at the end takes the spare width, so the items
// keep to the left instead of spreading out. The widgets join a row that has no parent yet; adding
// the row to the column gives them the column's widget as parent.
QHBoxLayout* line(QVBoxLayout* column, int spacing, std::initializer_list<QWidget*> items)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    for (QWidget* item : items)
        row->addWidget(item, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    return row;
}

// setEnabled returns nothing, so this wrapper lets a widget be created, disabled and added to a
// layout in one expression.
QWidget* disabledItem(QWidget* item)
{
    item->setEnabled(false);
    return item;
}

// Stands in for the callback that fills a menu; the sample menus are given no entries.
void pauseChoices(QMenu&) { }

// The stage family's own controls and the window parts on one sheet.
QWidget* controls(const RenderContext& context)
{
    const Localizer& t = context.localizer;
    using namespace UIStrings;
    auto* sheet = new QWidget;
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);

    line(column, 12,
        { new SystemCapsuleButton(t(Popover::open), false, false, {}), new SystemCapsuleButton(t(Popover::loginHintButton), false, true, {}),
            new SystemCircleButton(QStringLiteral("ellipsis"), t(Popover::moreHelp), {}),
            new SystemCircleMenu(QStringLiteral("ellipsis"), t(Popover::moreHelp), false, pauseChoices),
            new SystemCircleMenu(QStringLiteral("pause"), t(Popover::pauseHelp), true, pauseChoices),
            new SystemCapsuleMenu(QStringLiteral("pause"), t(Popover::pauseButton), t(Popover::pauseHelp), false, pauseChoices),
            new SystemCapsuleMenu(QStringLiteral("pause"), t(Popover::pauseButton), t(Popover::pauseHelp), true, pauseChoices) });
    // Goes straight into the column and not through line(), so no stretch beside it competes for
    // the width.
    column->addWidget(new SystemCapsuleButton(t(Popover::open), true, false, {}));

    line(column, 14,
        { new GlassGroup({ new ToolbarIconButton(QStringLiteral("chevron.left"), t(Window::toolbarPreviousDay), {}),
              new ToolbarButton(t(Window::toolbarToday), {}),
              new ToolbarIconButton(QStringLiteral("chevron.right"), t(Window::toolbarNextDay), {}) }),
            new GlassGroup({ new ToolbarIconButton(QStringLiteral("square.and.arrow.up"), t(Window::toolbarShare), {}) }),
            new StageSpinner(t(playerName)) });

    // The three fields show an empty value, a filled one, and a filled one that is disabled.
    auto* fields = new QWidget;
    auto* fieldColumns = new WindowColumns({ 1, 1, 1.2 }, 12, fields);
    fieldColumns->addWidget(new StageTextField(t(playerName), t(playerName), Binding<QString>::constant(QString()), false, false, {}));
    fieldColumns->addWidget(new StageTextField(t(playerName), t(playerName), Binding<QString>::constant(t(sampleName)), true, false, {}));
    fieldColumns->addWidget(disabledItem(new StageTextField(t(playerName), t(playerName),
        Binding<QString>::constant(t(recoveryKey)), true, true, {})));
    column->addWidget(fields);

    auto* parts = new QWidget;
    auto* partColumns = new WindowColumns({ 1, 1.6 }, 14, parts);
    auto* facts = new QWidget;
    auto* factColumn = new QVBoxLayout(facts);
    // A layout installed on a widget starts with the style's own margins. They are cleared so that
    // only the margins passed to the group box surround the content.
    factColumn->setContentsMargins(0, 0, 0, 0);
    factColumn->addWidget(new WindowSectionHeader(t(Lifetime::factsTitle), QStringLiteral("chart.bar.xaxis"),
        ThemeToken::pointer, QStringLiteral("2026")));
    auto* factRow = new QHBoxLayout;
    factRow->setSpacing(18);
    // The figures are finished texts, so they read the same in every language; only the captions
    // go through the localizer. The second fact has no unit, which draws that variant too.
    factRow->addWidget(new WindowFact(t(longest), QStringLiteral("12.4"), QStringLiteral("km"), std::nullopt));
    factRow->addWidget(new WindowFact(t(busiest), QStringLiteral("1,204"), std::nullopt, std::nullopt));
    factRow->addStretch(1);
    factColumn->addLayout(factRow);
    // Takes the spare height, so the facts stay at the top if the box is taller than they are.
    factColumn->addStretch(1);
    partColumns->addWidget(new WindowGroupBox(QMarginsF(14, 12, 14, 14), facts));

    auto* trip = new QWidget;
    auto* tripColumn = new QVBoxLayout(trip);
    tripColumn->setContentsMargins(0, 0, 0, 0);
    tripColumn->addWidget(new WindowSectionHeader(t(Today::displaysTitle), QStringLiteral("sun.max"), std::nullopt,
        std::optional<QString>(t(Today::scrollLink)), [] { }));
    tripColumn->addWidget(new FigureText(QStringLiteral("412.8"), QStringLiteral("km"), 30));
    // 0.62 and 62 are separate arguments and neither is derived from the other here, so keep them
    // in step.
    tripColumn->addWidget(new NextLandmarkRow(t(landmark), QStringLiteral("3.1 km"), 0.62, 62, ThemeToken::pointer));
    tripColumn->addStretch(1);
    partColumns->addWidget(new WindowGroupBox(QMarginsF(14, 12, 14, 14), trip));
    column->addWidget(parts);

    enum class Tab { today, history, lifetime };
    // t is a reference, but capturing it by value copies the localizer itself, so the closure does
    // not depend on the context once controls() has returned.
    const auto tabTitle = [t](Tab tab) -> QString {
        switch (tab) {
        case Tab::today:
            return t(Window::sidebarToday);
        case Tab::history:
            return t(Window::sidebarHistory);
        // Leaves the switch for the return below it, so every path gives a text. With no default
        // case, a compiler that checks switches can point out a tab added without a title.
        case Tab::lifetime:
            break;
        }
        return t(Window::sidebarLifetime);
    };
    // History, the middle entry, is selected, so a selected row appears with an unselected one on
    // either side. The constant binding keeps it there.
    auto* sidebar = new StageSidebarList<Tab>(t(Window::sidebarA11y), Binding<std::optional<Tab>>::constant(Tab::history),
        { Tab::today, Tab::history, Tab::lifetime },
        [tabTitle](Tab tab) -> QWidget* {
            auto* title = new TextView(tabTitle(tab), { 13, QFont::Normal, InkLevel::label, Qt::AlignLeft, 1 });
            return title;
        },
        [t]() -> QWidget* { return new StatusLabel(t(Common::valueOff), StatusLabel::Tone::warning); });
    // The fixed size keeps the list from growing with the sheet, and the stretch added to the
    // column below takes the height left over.
    sidebar->setFixedSize(200, 170);
    line(column, 0, { sidebar });
    column->addStretch(1);
    return new SheetCanvas(640, std::nullopt, sheet);
}

} // namespace

std::vector<RenderScene> all(const UIFixtures&)
{
    // The builders are passed as functions and not called here. The width of 640 for the controls
    // is also the width controls() gives its canvas, so change both together.
    return {
        RenderScene(QStringLiteral("stage/page"), RenderSize::width(760, 400, 1400), {}, page),
        RenderScene(QStringLiteral("stage/sections"), RenderCatalog::Sizes::sheet, {}, sections),
        RenderScene(QStringLiteral("stage/cards"), RenderSize::fixed(520, 200), {}, cards),
        RenderScene(QStringLiteral("stage/controls"), RenderSize::width(640, 300, 1200), {}, controls),
    };
}

} // namespace stridelog::StageRenderScenes
