/*
 * Builds one sheet that shows the shared controls side by side in their various states, for
 * rendering as a picture. all() offers the scene, its factory creates a ControlsSheet, and the
 * sheet's environmentChanged() has fill() lay out the rows through the small builder functions.
 * The controls are bound to constants and the buttons have empty handlers. The sheet is rebuilt
 * when the list from texts() differs from the one it was last built with, so that list and fill()
 * have to be kept in step.
 */
#include "StridelogUI/Render/ComponentsRenderScenes.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Controls/Checkbox.h"
#include "StridelogUI/Controls/DiagonalField.h"
#include "StridelogUI/Controls/GroupedSection.h"
#include "StridelogUI/Controls/LinearProgress.h"
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Controls/SegmentedControl.h"
#include "StridelogUI/Controls/StatusLabel.h"
#include "StridelogUI/Controls/StridelogToggle.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Render/RenderCanvases.h"
#include "StridelogUI/Sidebar/SidebarSelectionList.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QPainter>

namespace stridelog::ComponentsRenderScenes {

namespace {

// These enumerations only give the sample pickers and the sidebar something to select; they are
// local to this file and tied to no real page state.
enum class Tab { today, history, heatMap, scroll, lifetime };
enum class Layer { movement, clicks };
enum class Period { day, week, month };

using namespace UIStrings;

// Draws every ring inside `item` as focused.
QWidget* focused(QWidget* item)
{
    // Returns its argument, as disabled() does, so that a control can be created, altered and
    // listed in one expression inside a row.
    DrawnFocusContainer::forceRings(item);
    return item;
}

QWidget* disabled(QWidget* item)
{
    item->setEnabled(false);
    return item;
}

// Lays the items out from the left at their own widths. They have no parent when they come in;
// adding the line to a sheet that is already installed on a widget hands them to that widget,
// which then owns them. The line is returned so that a caller can still adjust its stretch
// factors.
QHBoxLayout* row(QVBoxLayout* sheet, int spacing, Qt::Alignment alignment, std::initializer_list<QWidget*> items)
{
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    for (QWidget* item : items)
        line->addWidget(item, 0, alignment);
    // This spacer is the last item of the line and takes the spare width; the row of progress bars
    // relies on that position.
    line->addStretch(1);
    sheet->addLayout(line);
    return line;
}

std::vector<Segment<Period>> periods(const Localizer& t)
{
    return { { Period::day, t(History::periodDay) }, { Period::week, t(History::periodWeek) },
        { Period::month, t(History::periodMonth) } };
}

std::vector<Segment<Layer>> layers(const Localizer& t)
{
    return { { Layer::movement, t(HeatMap::layerMovement), QStringLiteral("cursorarrow.motionlines") },
        { Layer::clicks, t(HeatMap::layerClicks), QStringLiteral("cursorarrow.click") } };
}

// The value is a bool, true for metric, so the selection passed along with these segments must be
// a bool too.
std::vector<Segment<bool>> units(const Localizer& t)
{
    return { { true, t(Settings::generalUnitsMetric) }, { false, t(Settings::generalUnitsImperial) } };
}

// Value is deduced from both the selection and the segments, so the two must agree exactly. The
// segments are taken by value and moved on, which is why the list builders make a fresh vector for
// each call.
template <typename Value>
QWidget* picker(const QString& label, Value selection, std::vector<Segment<Value>> segments, SegmentedControlBase::Size size)
{
    return new SegmentedControl<Value>(label, Binding<Value>::constant(selection), std::move(segments), size);
}

QWidget* popup(const Localizer& t, MenuButtonTint tint)
{
    return new MenuButton(MenuButtonLook::popup(t(History::periodWeek)), tint, t(History::periodA11y), {});
}

QWidget* pauseMenu(const Localizer& t, MenuButtonTint tint)
{
    return new MenuButton(MenuButtonLook::icon(QStringLiteral("pause.circle")), tint, t(Popover::pauseHelp), {});
}

QWidget* button(const QString& title, PushButtonKind kind)
{
    // The handler is an empty function, so pressing the sample does nothing.
    return new PushButton(title, std::nullopt, kind, false, std::nullopt, [] { });
}

// The sidebar list in a 204 × 200 frame with a hairline outline behind it.
class OutlinedFrame final : public EnvironmentWidget {
public:
    explicit OutlinedFrame(QWidget* content)
    {
        // The fixed size keeps the list from growing with its row; the zero margins let it fill
        // the frame to the edges.
        setFixedSize(204, 200);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A parent paints before its children, so the outline lies beneath the list. The colour is
        // read from the theme at each paint and not stored, so a repaint after a theme change uses
        // the new one.
        orv::ORVDrawing::strokeInside(painter, QRectF(rect()), 12,
            environment().theme().control(ControlToken::separator), 0.5);
    }
};

// The window's shortcut for a destination as this desktop spells it
// ("Ctrl+1"), not another platform's glyphs.
QString shortcutText(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key).toString(QKeySequence::NativeText);
}

QWidget* sidebar(const Localizer& t)
{
    // The shortcuts count up from 1 in the order of the entries; moving an entry means renumbering
    // its key as well.
    std::vector<SidebarItem<Tab>> items {
        { Tab::today, t(Window::sidebarToday), QStringLiteral("sun.max"), shortcutText(Qt::Key_1) },
        { Tab::history, t(Window::sidebarHistory), QStringLiteral("chart.bar.xaxis"), shortcutText(Qt::Key_2) },
        { Tab::heatMap, t(Window::sidebarHeatMap), QStringLiteral("square.grid.4x3.fill"), shortcutText(Qt::Key_3) },
        { Tab::scroll, t(Window::sidebarScroll), QStringLiteral("arrow.up.and.down"), shortcutText(Qt::Key_4) },
        { Tab::lifetime, t(Window::sidebarLifetime), QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"),
            shortcutText(Qt::Key_5) },
    };
    return new OutlinedFrame(
        new SidebarSelectionList<Tab>(t(Window::sidebarA11y), Binding<Tab>::constant(Tab::history), std::move(items)));
}

QWidget* section(const Localizer& t)
{
    auto* unitsPicker = picker(t(Settings::generalUnits), true, units(t), SegmentedControlBase::Size::small);
    auto* diagonal = new DiagonalField(t(Settings::displaysUseDetected), Binding<double>::constant(27.0), { 5.0, 100.0 },
        0.5, t(Settings::displaysUnitInches));
    auto* grouped = new GroupedSection(t(Settings::tabGeneral), t(Settings::generalUnitsFootnote),
        { new GroupedToggleRow(t(Settings::generalOpenAtLogin), t(Settings::generalOpenAtLoginSub),
              Binding<bool>::constant(true)),
            new GroupedRow(t(Settings::generalMenuBarText), std::nullopt, popup(t, MenuButtonTint::standard)),
            new GroupedRow(t(Settings::generalUnits), std::nullopt, unitsPicker),
            new GroupedRow(t(Settings::displaysMain), std::nullopt, diagonal) });
    // Together with the sidebar's 204, a spacing of 18 and two margins of 24, this makes the row
    // 640 points wide. Widening one part needs that much more room on the sheet.
    grouped->setFixedWidth(370);
    return grouped;
}

QWidget* progress(const Localizer& t, double value, LinearProgress::Fill fill)
{
    // texts() repeats this call with the same empty argument to notice a change of the label;
    // alter both together.
    return new LinearProgress(value, fill, 6, t(Common::progressNext, { QString() }));
}

QWidget* checkbox(const QString& title, std::optional<QString> note, bool on, bool enabled)
{
    // The enabled state goes in through the constructor here, unlike the other samples, which are
    // switched off by disabled().
    return new StridelogCheckbox(title, std::move(note), std::nullopt, Binding<bool>::constant(on), enabled);
}


// Adds the rows from top to bottom, roughly one kind of control to each. The layout must already
// belong to a widget, since row() hands over ownership through it. A text used here for the first
// time also has to be added to texts().
void fill(QVBoxLayout* rows, const Localizer& t)
{
    const QString toggleLabel = t(Common::inputClicks);
    const auto toggle = [&](bool on) { return new StridelogToggle(toggleLabel, Binding<bool>::constant(on), false); };

    // From left to right: off, on, on with focus ring, off and disabled, on and disabled.
    row(rows, 18, Qt::AlignVCenter,
        { toggle(false), toggle(true), focused(toggle(true)), disabled(toggle(false)), disabled(toggle(true)) });
    // Two period pickers to a row: three do not fit the sheet in the longer
    // languages ("Giorno · Settimana · Mese").
    row(rows, 14, Qt::AlignVCenter,
        { picker(t(History::periodA11y), Period::day, periods(t), SegmentedControlBase::Size::regular),
            picker(t(History::periodA11y), Period::week, periods(t), SegmentedControlBase::Size::regular) });
    // Shows the regular size with icons and a focus ring, the small size, and a disabled picker
    // without icons.
    row(rows, 14, Qt::AlignVCenter,
        { focused(picker(t(HeatMap::layerA11y), Layer::clicks, layers(t), SegmentedControlBase::Size::regular)),
            picker(t(HeatMap::layerA11y), Layer::movement, layers(t), SegmentedControlBase::Size::small),
            disabled(picker(t(Settings::generalUnits), true, units(t), SegmentedControlBase::Size::regular)) });
    // The first three bars cover empty, partly filled and full in one colour; the last two repeat
    // 0.43 with other fills.
    QHBoxLayout* bars = row(rows, 14, Qt::AlignVCenter,
        { progress(t, 0, ThemeToken::pointer), progress(t, 0.43, ThemeToken::pointer), progress(t, 1.0, ThemeToken::pointer),
            progress(t, 0.43, ThemeToken::scroll), progress(t, 0.43, InkLevel::label3) });
    // The index is that of the spacer row() put last: five bars and the spacer make six items, so
    // it is item 5. Its factor of 1 would otherwise claim the spare width ahead of the bars.
    bars->setStretch(bars->count() - 1, 0); // the bars share the width
    row(rows, 12, Qt::AlignVCenter,
        { popup(t, MenuButtonTint::standard), focused(popup(t, MenuButtonTint::standard)), popup(t, MenuButtonTint::paused),
            pauseMenu(t, MenuButtonTint::standard), pauseMenu(t, MenuButtonTint::paused),
            disabled(pauseMenu(t, MenuButtonTint::standard)) });
    // Aligned at the top because the two blocks differ in height; centred, their upper edges would
    // not line up.
    row(rows, 18, Qt::AlignTop, { section(t), sidebar(t) });
    row(rows, 10, Qt::AlignVCenter,
        { button(t(Common::buttonOk), PushButtonKind::standard), button(t(Common::buttonDone), PushButtonKind::primary),
            button(t(Settings::privacyEraseButton), PushButtonKind::destructive),
            disabled(button(t(Common::buttonBack), PushButtonKind::standard)),
            focused(button(t(Common::buttonCancel), PushButtonKind::standard)),
            new StatusLabel(t(Common::valueOff), StatusLabel::Tone::warning) });
    // The last box is checked but disabled and is the only one with a note, so its dimmed text can
    // be seen too.
    row(rows, 18, Qt::AlignVCenter,
        { checkbox(t(Common::inputClicks), std::nullopt, false, true),
            checkbox(t(Common::inputScroll), std::nullopt, true, true),
            focused(checkbox(t(Common::inputClicks), std::nullopt, true, true)),
            checkbox(t(Common::inputDistance), t(Share::includeDistanceNote), true, false) });
    // These segments carry a colour each; the nullopt fills the place of the icon before it. The
    // vector type is spelled out because a template argument cannot be deduced from a bare braced
    // list.
    row(rows, 14, Qt::AlignVCenter,
        { picker(t(History::metricA11y), Layer::movement,
              std::vector<Segment<Layer>> { { Layer::movement, t(Common::inputDistance), std::nullopt, ThemeToken::pointer },
                  { Layer::clicks, t(Common::inputClicks), std::nullopt, ThemeToken::clicks } },
              SegmentedControlBase::Size::regular),
            picker(t(History::periodA11y), Period::day, periods(t), SegmentedControlBase::Size::regular) });
    // Takes the height left over, so the rows stay together at the top instead of spreading out.
    rows->addStretch(1);
}

} // namespace

ControlsSheet::ControlsSheet(QWidget* parent)
    : EnvironmentWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Builds the first content right away. The layout has to be installed before this call,
    // because environmentChanged() fetches it with layout() and uses it unchecked.
    environmentChanged();
}

// Collects the localized texts the sheet shows, as a fingerprint of the language. A text that
// fill() uses but this list lacks would stay stale if it alone changed.
QStringList ControlsSheet::texts(const Localizer& t)
{
    QStringList all;
    for (const UIString* text : { &History::periodA11y, &History::periodDay, &History::periodWeek, &History::periodMonth,
             &HeatMap::layerA11y, &HeatMap::layerMovement, &HeatMap::layerClicks, &Settings::generalUnits,
             &Settings::generalUnitsMetric, &Settings::generalUnitsImperial, &Popover::pauseHelp, &Settings::tabGeneral,
             &Settings::generalUnitsFootnote, &Settings::generalOpenAtLogin, &Settings::generalOpenAtLoginSub,
             &Settings::generalMenuBarText, &Settings::displaysMain, &Settings::displaysUseDetected,
             &Settings::displaysUnitInches, &Window::sidebarA11y, &Window::sidebarToday, &Window::sidebarHistory,
             &Window::sidebarHeatMap, &Window::sidebarScroll, &Window::sidebarLifetime, &Common::buttonOk,
             &Common::buttonDone, &Settings::privacyEraseButton, &Common::buttonBack, &Common::buttonCancel,
             &Common::valueOff, &Common::inputClicks, &Common::inputScroll, &Common::inputDistance,
             &Share::includeDistanceNote, &History::metricA11y })
        all << t(*text);
    // Kept out of the loop because this text takes an argument.
    all << t(Common::progressNext, { QString() });
    return all;
}

void ControlsSheet::environmentChanged()
{
    // Built from the environment's localizer; built again only when a text
    // changes, so a new language changes nothing but texts.
    const Localizer& localizer = environment().localizer;
    const QStringList now = texts(localizer);
    // On the first call the stored list is still empty and so differs, which triggers the initial
    // build. Later changes that leave the texts alone, such as a new theme, keep the existing
    // widgets.
    if (now != builtTexts_) {
        builtTexts_ = now;
        QLayout* outer = layout();
        // Null on the first build, when the layout is empty. takeAt() only detaches the item, so
        // both the widget and the item must be deleted here, the widget first because it is
        // reached through the item.
        if (QLayoutItem* old = outer->takeAt(0)) {
            delete old->widget();
            delete old;
        }
        auto* content = new QWidget;
        // Installed on the content widget before fill() runs, so that the controls get their
        // parent as each row is added.
        auto* rows = new QVBoxLayout(content);
        rows->setContentsMargins(24, 24, 24, 24);
        rows->setSpacing(18);
        fill(rows, localizer);
        outer->addWidget(content);
    }
    // Runs on every call, rebuilt or not, and only after the new content is in place.
    EnvironmentWidget::environmentChanged();
}

std::vector<RenderScene> all()
{
    return { RenderScene(QStringLiteral("components/controls"), sheetSize, {}, [](const RenderContext&) -> QWidget* {
        // The canvas takes its measures from the same sheetSize as the scene, so the two cannot
        // drift apart. Each call makes a new sheet and ignores the context.
        return new SheetCanvas(sheetSize.widthValue(), sheetSize.heightRange().first, new ControlsSheet);
    }) };
}

} // namespace stridelog::ComponentsRenderScenes
