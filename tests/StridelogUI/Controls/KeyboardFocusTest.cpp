// Rings only under keyboard navigation: for the module's drawn focus ring
// and for the keyboard-navigation focus; the first-focus target that
// retires once left. Waits poll for events, never a fixed time.
#include "StridelogUI/Controls/Checkbox.h"
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include "ORVCoreKitUI/ORVDrawing.h"

#include "ControlTestSupport.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// Two checkboxes in a live, active window.
struct Pair {
    QWidget* row = new QWidget;
    StridelogCheckbox* first = new StridelogCheckbox(QStringLiteral("Clicks"), std::nullopt, std::nullopt,
        Binding<bool>::stored(false), true);
    StridelogCheckbox* second = new StridelogCheckbox(QStringLiteral("Scroll"), std::nullopt, std::nullopt,
        Binding<bool>::stored(false), true);
    std::unique_ptr<QWidget> window;

    Pair()
    {
        auto* layout = new QHBoxLayout(row);
        layout->addWidget(first);
        layout->addWidget(second);
        window = hostLive(row, 300);
        const bool active = activate(window.get());
        Q_UNUSED(active);
    }
};

TEST(DrawnFocusContainer, RingOnlyUnderKeyboardNavigation)
{
    Pair pair;
    ASSERT_TRUE(pair.window->isActiveWindow());
    pair.first->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(DrawnFocusContainer::of(pair.first)->showsRing()) << "a click gives focus without a ring";
    QTest::keyClick(pair.first, Qt::Key_Space);
    EXPECT_TRUE(DrawnFocusContainer::of(pair.first)->showsRing()) << "a key pressed while focused";
    EXPECT_TRUE(pair.first->isOn()) << "and the key still acts";

    pair.second->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(DrawnFocusContainer::of(pair.first)->showsRing());
    EXPECT_TRUE(DrawnFocusContainer::of(pair.second)->showsRing());
}

TEST(DrawnFocusContainer, ForcedRingsReachOnlyTheirSubtree)
{
    auto* row = new QWidget;
    auto* plain = new PushButton(QStringLiteral("OK"), std::nullopt, PushButtonKind::standard, false, std::nullopt, {});
    auto* forced = new PushButton(QStringLiteral("Cancel"), std::nullopt, PushButtonKind::standard, false, std::nullopt, {});
    DrawnFocusContainer::forceRings(forced);
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(plain);
    layout->addWidget(forced);
    auto hosted = host(row, 300);
    EXPECT_FALSE(DrawnFocusContainer::of(plain)->showsRing());
    EXPECT_TRUE(DrawnFocusContainer::of(forced)->showsRing());
}

// A view that rebuilds its content (the sheet does on a language change)
// deletes its controls while the window, which holds the rings' overlays,
// lives on: the next paint of the window must not reach the gone control.
TEST(DrawnFocusContainer, ControlDeletedBeforeItsWindowTakesItsRingAlong)
{
    auto* row = new QWidget;
    auto* forced = new PushButton(QStringLiteral("Cancel"), std::nullopt, PushButtonKind::standard, false, std::nullopt, {});
    DrawnFocusContainer::forceRings(forced);
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(forced);
    auto hosted = host(row, 300);
    const QPointer<QWidget> overlay = DrawnFocusContainer::of(forced)->overlay();
    ASSERT_TRUE(overlay) << "a forced ring is drawn by an overlay on the window";

    delete forced;
    EXPECT_FALSE(overlay) << "the overlay goes with its control";
    const QImage image = row->window()->grab().toImage();
    EXPECT_FALSE(image.isNull());
}

QPainterPath capsule(const QRectF& rect)
{
    return orv::ORVDrawing::capsule(rect);
}

TEST(KeyboardNavigationFocus, FirstFocusQuietLaterFocusAndKeysRing)
{
    Pair pair;
    KeyboardNavigationFocus* first = KeyboardNavigationFocus::attach(pair.first, capsule);
    KeyboardNavigationFocus* second = KeyboardNavigationFocus::attach(pair.second, capsule);
    EXPECT_EQ(pair.first->focusPolicy(), Qt::TabFocus) << "not by a click";

    // Focus while the window opens: no ring, also once settled.
    pair.first->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_FALSE(first->showsRing());
    ASSERT_TRUE(QTest::qWaitFor([first] { return first->isSettled(); }, 10000));
    EXPECT_FALSE(first->isRingVisible());

    // Tab on and back: rings.
    pair.second->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(second->isRingVisible());
    pair.first->setFocus(Qt::BacktabFocusReason);
    EXPECT_TRUE(first->isRingVisible());
    EXPECT_FALSE(second->isRingVisible()) << "gone when focus leaves";
}

TEST(KeyboardNavigationFocus, AKeyShowsTheRingBeforeSettling)
{
    Pair pair;
    KeyboardNavigationFocus* first = KeyboardNavigationFocus::attach(pair.first, capsule);
    pair.first->setFocus(Qt::OtherFocusReason);
    ASSERT_FALSE(first->isSettled());
    EXPECT_FALSE(first->isRingVisible());
    QTest::keyClick(pair.first, Qt::Key_Space);
    EXPECT_TRUE(first->isRingVisible());
    EXPECT_TRUE(pair.first->isOn()) << "the key is not consumed";
}

// Attached as it is built, before its window shows and turns live: the
// control settles once it is live on screen, and Tab then rings it.
TEST(KeyboardNavigationFocus, AttachedBeforeGoingLiveStillSettles)
{
    auto* row = new QWidget;
    auto* box = new StridelogCheckbox(QStringLiteral("Clicks"), std::nullopt, std::nullopt,
        Binding<bool>::stored(false), true);
    KeyboardNavigationFocus* focus = KeyboardNavigationFocus::attach(box, capsule);
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(box);
    auto window = hostLive(row, 200);
    ASSERT_TRUE(activate(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([focus] { return focus->isSettled(); }, 10000));
    box->clearFocus();
    box->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(focus->isRingVisible());
}

// A row as wide as its column, in a window with room beside the column:
// the ring runs whole round the row, drawn from the window, and follows the
// row when the column moves.
TEST(KeyboardNavigationFocus, ARingWiderThanItsColumnIsDrawnWhole)
{
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(16, 14, 16, 14);
    auto* column = new QWidget;
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* before = new QPushButton(QStringLiteral("Before"));
    auto* row = new QWidget;
    row->setFixedHeight(34);
    inner->addWidget(before);
    inner->addWidget(row);
    outer->addWidget(column);
    KeyboardNavigationFocus* focus = KeyboardNavigationFocus::attach(row, capsule, KeyboardNavigationFocus::Host::nearestWithRoom);
    auto window = hostLive(content, 300);
    ASSERT_TRUE(activate(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([focus] { return focus->isSettled(); }, 10000));
    row->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focus->isRingVisible());
    const QPointer<QWidget> overlay = focus->overlay();
    ASSERT_TRUE(overlay);
    const auto placeIn = [](const QWidget* w, const QWidget* in) { return QRect(w->mapTo(in, QPoint(0, 0)), w->size()); };
    const QRect grown = placeIn(row, content).adjusted(-4, -4, 4, 4);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->parentWidget()->rect().contains(placeIn(overlay, overlay->parentWidget())));
    EXPECT_TRUE(placeIn(overlay, content).contains(grown)) << "the ring is cut off";
    EXPECT_FALSE(overlay->parentWidget() == column) << "the column is no wider than the row";

    // The ring's colour left of the row, outside the column.
    const QImage image = content->grab().toImage();
    const QColor ring = ViewEnvironment::of(row).theme().palette().accentInk;
    const auto ringed = [&](const QImage& picture, int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - ring.red()) + std::abs(c.green() - ring.green()) + std::abs(c.blue() - ring.blue()) < 60)
                return true;
        }
        return false;
    };
    const QRect place = placeIn(row, content);
    EXPECT_TRUE(ringed(image, place.left() - 3, place.top(), place.bottom())) << "no ring left of the row";

    // The column moves (the section above it grew): the ring goes with it.
    column->move(column->pos() + QPoint(0, 6));
    const auto onScreen = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    EXPECT_EQ(onScreen(overlay).center(), onScreen(row).center());
}

// A row rebuilt while it has the keys with its ring (a fix row whose fix
// ran): the ring, drawn by a widget of the row's parent, goes with the row,
// or the parent would go on painting it for a control that is gone (that
// widget, left hidden, read the gone control to paint).
TEST(KeyboardNavigationFocus, ARowDeletedWhileRingedTakesItsRingAlong)
{
    Pair pair;
    KeyboardNavigationFocus* first = KeyboardNavigationFocus::attach(pair.first, capsule);
    ASSERT_TRUE(QTest::qWaitFor([first] { return first->isSettled(); }, 10000));
    pair.second->setFocus(Qt::TabFocusReason);
    pair.first->setFocus(Qt::BacktabFocusReason);
    ASSERT_TRUE(first->isRingVisible());
    const QPointer<QWidget> overlay = first->overlay();
    ASSERT_TRUE(overlay);
    delete pair.first;
    EXPECT_TRUE(!overlay || overlay->isHidden()) << "the ring stays behind its row";
    const QImage image = pair.row->grab().toImage();
    EXPECT_FALSE(image.isNull());
}

TEST(KeyboardNavigationFocus, NothingOffscreen)
{
    auto* box = new StridelogCheckbox(QStringLiteral("Clicks"), std::nullopt, std::nullopt, Binding<bool>::constant(true), true);
    auto hosted = host(box, 200);
    KeyboardNavigationFocus* focus = KeyboardNavigationFocus::attach(box, capsule);
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(focus->isRingVisible());
}

TEST(InitialFocusSink, TakesTheFirstFocusAndRetiresForGood)
{
    auto* content = new QWidget;
    auto* button = new PushButton(QStringLiteral("OK"), std::nullopt, PushButtonKind::standard, false, std::nullopt, {});
    auto* layout = new QHBoxLayout(content);
    layout->addWidget(button);
    auto window = hostLive(content, 200);
    ASSERT_TRUE(activate(window.get()));
    InitialFocusSink* sink = InitialFocusSink::install(content);
    ASSERT_NE(sink, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([sink] { return sink->target()->hasFocus(); }, 5000));
    EXPECT_FALSE(button->hasFocus());
    EXPECT_TRUE(Accessibility::isHidden(sink->target()));

    QTest::keyClick(sink->target(), Qt::Key_Tab);
    EXPECT_TRUE(button->hasFocus()) << "the first Tab reaches the first control";
    EXPECT_FALSE(sink->isActive());
    EXPECT_EQ(sink->target()->focusPolicy(), Qt::NoFocus) << "never again in the focus order";
}

} // namespace

namespace stridelog {
namespace {

QStringList stopNames(QWidget* root)
{
    QStringList names;
    for (QWidget* stop : TabOrder::stops(root))
        names << stop->objectName();
    return names;
}

QPushButton* namedButton(const char* name)
{
    auto* button = new QPushButton(QString::fromLatin1(name));
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// A part made after its neighbours joins the end of the Tab order; put back,
// it is reached where it stands, its own inside in order, including a
// control that takes focus only later (made live).
TEST(TabOrder, APartMadeLaterIsReachedWhereItStands)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* holder = new QWidget;
    auto* holderLayout = new QHBoxLayout(holder);
    column->addWidget(namedButton("top"));
    column->addWidget(holder);
    column->addWidget(namedButton("bottom"));
    window.show();
    auto* part = new QWidget;
    auto* partLayout = new QHBoxLayout(part);
    partLayout->addWidget(namedButton("first"));
    QPushButton* later = namedButton("later");
    later->setFocusPolicy(Qt::NoFocus);
    partLayout->addWidget(later);
    // A list: its viewport passes its focus on to the list.
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("list"));
    list->setFocusPolicy(Qt::TabFocus);
    partLayout->addWidget(list);
    holderLayout->addWidget(part);
    part->show();
    ASSERT_EQ(stopNames(&window), (QStringList { "top", "bottom", "first", "list" })) << "the fault this mends";
    TabOrder::placeAfter(holder, part);
    EXPECT_EQ(later->focusPolicy(), Qt::NoFocus) << "its own focus policy back";
    later->setFocusPolicy(Qt::TabFocus);
    EXPECT_EQ(list->focusPolicy(), Qt::TabFocus) << "the list still takes focus";
    EXPECT_EQ(stopNames(&window), (QStringList { "top", "first", "later", "list", "bottom" }));
}

// The whole of a view in the order of its layouts: top to bottom, leading
// to trailing, inner rows depth first; a row built again joins in place.
TEST(TabOrder, FollowsTheLayoutsTopToBottomLeadingToTrailing)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* footer = new QWidget;
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->addWidget(namedButton("open"));
    footerRow->addWidget(namedButton("more"));
    auto* tiles = new QWidget;
    auto* tilesRow = new QHBoxLayout(tiles);
    column->addWidget(namedButton("header"));
    column->addWidget(tiles);
    column->addWidget(footer);
    window.show();
    for (QPushButton* tile : { namedButton("keys"), namedButton("clicks") }) {
        tilesRow->insertWidget(0, tile);
        tile->show();
    }
    ASSERT_EQ(stopNames(&window), (QStringList { "header", "open", "more", "keys", "clicks" }));
    TabOrder::followLayouts(&window);
    EXPECT_EQ(stopNames(&window), (QStringList { "header", "clicks", "keys", "open", "more" }));
}

} // namespace
} // namespace stridelog
