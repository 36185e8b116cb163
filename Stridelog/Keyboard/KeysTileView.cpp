/*
 * Turns one key-press tile state into a single popover row. The constructor stores the state and
 * asks for a build; build() then picks the row's value, its spoken label and whether it carries a
 * chart or a link. The chart reads its hours from the popover environment, while a row with a link
 * sits inside a button whose click goes to the router or to the keyboard actions. The variants
 * scene builds sample tiles, each below a host that supplies its own environment.
 */
#include "Stridelog/Keyboard/KeysTileView.h"

#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Popover/PopoverInstruments.h"
#include "StridelogUI/Popover/PopoverRows.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace stridelog {

namespace {

namespace K = UIStrings::Keyboard;

// A flat button whose face is the widgets laid inside it.
class TileButton final : public QAbstractButton {
public:
    // The action is moved into the connection, which has the button as its context and so ends
    // with it. Tab focus alone means that a mouse click does not take the keyboard focus.
    explicit TileButton(std::function<void()> action)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // Reached by Tab, it shows where the keys are, round the row. The
        // tile around it is no wider than the row: the ring is drawn from
        // the popover's content, which has room for it.
        KeyboardNavigationFocus::attach(this, KeyboardNavigationFocus::roundedShape(6), KeyboardNavigationFocus::Host::nearestWithRoom);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    }

protected:
    // The base class leaves this pure virtual, so it must exist; it stays empty because the row
    // laid inside does the drawing.
    void paintEvent(QPaintEvent*) override { }
};

// The popover's facts for the variants scene.
class VariantHost final : public QWidget, public PopoverEnvironmentHost {
public:
    explicit VariantHost(PopoverEnvironment facts)
        : facts_(std::move(facts))
    {
    }
    // The reference points into the host, so it is valid only while the host lives.
    const PopoverEnvironment& popoverEnvironment() const override { return facts_; }

private:
    PopoverEnvironment facts_;
};

// Paints its whole rectangle in one colour, as the backdrop of the variants scene.
class SurfaceFill final : public QWidget {
public:
    explicit SurfaceFill(QColor color)
        : color_(std::move(color))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

private:
    QColor color_;
};

} // namespace

KeysTileView::KeysTileView(KeysTile tile, QWidget* parent)
    : KeyboardView(parent)
    , tile_(tile)
{
    // Called here, once tile_ is set: a virtual call made by the base constructor would not reach
    // this class's build().
    rebuild();
}

void KeysTileView::openKeyboardSettings()
{
    // With no router in the environment the call does nothing.
    if (const std::shared_ptr<Router>& router = environment().router)
        router->route(Route::openSettings(SettingsPane::keyboard));
}

void KeysTileView::openSystemSettings()
{
    environment().keyboardActions.post(KeyboardEvent::userOpensSystemSettings());
}

void KeysTileView::build(QVBoxLayout* layout)
{
    // Forget the button of an earlier build first; only the off and denied branch sets it again,
    // so button() is null for the other kinds.
    button_ = nullptr;
    const ViewEnvironment& env = environment();
    const Localizer& t = env.localizer;
    PopoverInputRow::Content content;
    content.symbol = QStringLiteral("keyboard");
    content.tint = ThemeToken::keys;
    content.name = t(K::inputKeys);
    // The factory below captures its own copy of the series, so it does not depend on this local
    // outliving build().
    const std::optional<HourSeries> series = PopoverEnvironment::of(this).keysSeries;
    const auto chart = [series]() -> QWidget* {
        return new HourChartView(series.value_or(HourSeries({}, std::nullopt)), ThemeToken::keys);
    };
    switch (tile_.kind()) {
    // Adds no row, and clears the name so that one set by an earlier build does not linger on an
    // empty tile.
    case KeysTile::Case::hidden:
        setAccessibleName(QString());
        return;
    case KeysTile::Case::counting:
        content.value = NumberText::count(tile_.keyPresses(), env.locale);
        // Two phrases, one for the presses and one for the pages, each get their own count and are
        // then put into one label.
        content.a11yLabel = t(K::tileA11y,
            { t(K::keyPressesSpoken, {}, tile_.keyPresses()), t(K::typedPagesSpoken, {}, tile_.typedPages()) });
        layout->addWidget(new PopoverInputRow(content, chart));
        break;
    case KeysTile::Case::paused:
        content.value = t(K::tilePausedValue);
        content.valueIsSecondary = true;
        content.a11yLabel = t(K::tilePausedA11y);
        layout->addWidget(new PopoverInputRow(content, chart));
        break;
    case KeysTile::Case::off:
    case KeysTile::Case::denied: {
        // Both kinds show the same "off" value; this flag separates the spoken label, the click's
        // target, the tooltip and the link's text.
        const bool off = tile_.kind() == KeysTile::Case::off;
        content.value = t(UIStrings::Common::valueOff);
        content.valueIsSecondary = true;
        content.a11yLabel = off ? t(K::tileOffA11y) : t(K::tileDeniedA11y);
        auto* button = new TileButton([this, off] { off ? openKeyboardSettings() : openSystemSettings(); });
        button->setToolTip(off ? t(K::tileOffHelp) : t(UIStrings::Common::buttonOpenSystemSettings));
        button->setAccessibleName(content.a11yLabel);
        const QString link = off ? t(K::tileOffSub) : t(UIStrings::Common::buttonOpenSystemSettings);
        button->layout()->addWidget(new PopoverInputRow(content, [link]() -> QWidget* {
            return new PopoverRowLink(link, 11);
        }));
        layout->addWidget(button);
        button_ = button;
        // One element: the button, named by the row it shows; the row's
        // texts are its face, not read again beneath it, and the tile
        // around it is no second element of the same name.
        Accessibility::hideParts(button);
        setAccessibleName(QString());
        return;
    }
    }
    // Reached only by the counting and paused kinds; the others have returned with an empty name.
    setAccessibleName(content.a11yLabel);
}

const HourSeries& KeysTileView::sampleSeries()
{
    // Built on the first call and kept, so the returned reference stays valid. The list has 16
    // values, which makes 15, the second argument, the index of its last one.
    static const HourSeries series(
        { 0, 0, 0, 0, 0, 0, 0, 0, 120, 640, 910, 780, 220, 160, 820, 940 }, std::optional<int>(15));
    return series;
}

QWidget* KeysTileView::variantsScene(ColorScheme scheme, const UIFixtures& fixtures)
{
    const LiveSnapshot& live = fixtures.live.typical;
    // A missing count becomes 0, and so does a negative one: -5 gives 0. The pages are worked out
    // from this clamped number, so the two agree.
    const int64_t keys = std::max<int64_t>(0, live.today.keyPresses.value_or(0));
    const int64_t pages = TypedPages::of(keys);
    struct Variant {
        KeysTile tile;
        bool dims;
    };
    // The first, second and last entries share the same counts: the second differs in the third
    // argument of counting(), the last in the dims flag handed to its host.
    const Variant variants[] = {
        { KeysTile::counting(keys, pages, false), false },
        { KeysTile::counting(keys, pages, true), false },
        { KeysTile::off(), false },
        { KeysTile::denied(), false },
        { KeysTile::paused(), false },
        { KeysTile::counting(keys, pages, false), true },
    };
    // Created without a parent, so the caller takes over the returned widget; the column and the
    // hosts hang below it.
    auto* fill = new SurfaceFill(StridelogTheme(scheme, ContrastLevel::normal).surface(ThemeSurface::popover));
    // With margins of 16 on both sides, 340 leaves 308 for each tile.
    fill->setFixedWidth(340);
    auto* column = new QVBoxLayout(fill);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    for (const Variant& variant : variants) {
        // One host per tile, because dims belongs to the environment and not to the tile.
        auto* host = new VariantHost(PopoverEnvironment { variant.dims, false, sampleSeries() });
        auto* inner = new QVBoxLayout(host);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(new KeysTileView(variant.tile));
        column->addWidget(host);
    }
    column->addStretch(1);
    return fill;
}

} // namespace stridelog
