// The stage page kit: stage theme, cards, heading, column, page, rows,
// sections and the switch, laid out offscreen and measured or drawn.
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "ORVCoreKitUI/ORVStage.h"

#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QShortcut>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace stridelog;
using stridelog::uitest::host;

namespace {

// Joins numbered words with single spaces, so longText(3) is "word0 word1 word2" and a count of 0
// gives an empty string. The same count gives the same text each time, which lets a test build its
// expected string with a second call.
QString longText(int words)
{
    QStringList list;
    for (int i = 0; i < words; ++i)
        list << QStringLiteral("word%1").arg(i);
    return list.join(QLatin1Char(' '));
}

TEST(StageTheme, RepaintsTheKitWithTheStagePalette)
{
    // The untouched theme is the baseline: values the stage palette must not change are compared
    // with it at the end.
    const orv::ORVTheme kit;
    const orv::ORVTheme themed = stageKitTheme(kit, StridelogTheme(ColorScheme::dark, ContrastLevel::increased));
    // The palette's accent ink, not the theme's accent token 0x0E6E72.
    EXPECT_EQ(themed.colors.accent.resolve(orv::ORVColorScheme::dark).rgb() & 0xFFFFFF, 0x7CEBE0u);
    // QColor::rgb() fills the alpha byte with 0xFF, so the mask removes it before the comparison
    // with a six-digit colour.
    EXPECT_EQ(themed.colors.stage.resolve(orv::ORVColorScheme::dark).rgb() & 0xFFFFFF, 0x1C1C1Fu);
    // This ink differs by its opacity, so alpha is what is checked. The tolerance covers the
    // rounding of 0.73 when QColor stores it.
    EXPECT_NEAR(themed.colors.textSecondary.resolve(orv::ORVColorScheme::dark).alphaF(), 0.73, 1e-3);
    EXPECT_EQ(themed.typography.display.family(), orv::ORVFonts::serifFamily());
    EXPECT_EQ(themed.typography.display.weight(), QFont::Medium);
    // The font is sized in points while the expected value is in pixels at 96 dpi: 25.5 pt * 96 /
    // 72 = 34.
    EXPECT_DOUBLE_EQ(themed.typography.display.pointSizeF() * 96 / 72, 34);
    // Everything else keeps the kit's values.
    EXPECT_EQ(themed.colors.danger, kit.colors.danger);
    EXPECT_EQ(themed.typography.body, kit.typography.body);
    EXPECT_EQ(themed.metrics, kit.metrics);
}

TEST(StageCard, OpacityOneOrMoreIsTheKitCard)
{
    // The boundary is exactly 1: both 1 and anything above it count as opaque, and 0.99 is already
    // translucent. No content is needed to ask this.
    EXPECT_FALSE(StageCard(nullptr, 12, 1).isTranslucent());
    EXPECT_FALSE(StageCard(nullptr, 12, 1.5).isTranslucent());
    EXPECT_TRUE(StageCard(nullptr, 12, 0.99).isTranslucent());

    auto* content = new QWidget;
    auto* card = new StageCard(content, 12, 1);
    auto hosted = host(card, 200, 100);
    EXPECT_EQ(card->size(), QSize(200, 100));
    // A child's geometry is in its parent's coordinates, so filling the card means (0, 0, 200,
    // 100), the same as the card's own rect.
    EXPECT_EQ(content->geometry(), card->rect()) << "the card adds no padding";
}

TEST(StageRow, EmptyDetailIsNoDetail)
{
    // The three rows cover a detail left out, a null string passed as detail, and a real one. The
    // first two must come out identical.
    auto* plain = new StageRow(QStringLiteral("Title"));
    auto* empty = new StageRow(QStringLiteral("Title"), QString());
    auto* detailed = new StageRow(QStringLiteral("Title"), QStringLiteral("Detail"));
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    // With no spacing and no margins the rows get the full 400 points, so the widths checked below
    // belong to the row alone.
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plain);
    layout->addWidget(empty);
    layout->addWidget(detailed);
    auto hosted = host(column, 400);

    EXPECT_EQ(plain->height(), StageRow::minimumHeight);
    EXPECT_EQ(empty->height(), StageRow::minimumHeight);
    EXPECT_FALSE(empty->hasDetail());
    // Equal text geometry shows that an empty detail reserves no second line and no extra padding,
    // which the minimum height alone could hide.
    EXPECT_EQ(empty->text()->geometry(), plain->text()->geometry());
    EXPECT_TRUE(detailed->hasDetail());
    EXPECT_EQ(detailed->text()->y(), 7) << "7 points above a row with a detail";
    // The 14 are the 7 points above the text and another 7 below it.
    EXPECT_EQ(detailed->height(), detailed->text()->height() + 14);
    EXPECT_EQ(plain->text()->x(), 12);
    // The text is inset by 12 on both sides, so 400 leaves 376.
    EXPECT_EQ(plain->text()->width(), 400 - 24);
}

TEST(StageRow, DetailStopsAfterThreeLinesAndTitleWraps)
{
    // At 300 points wide, 60 words force the title to wrap and 80 words are more than three lines
    // of detail can hold.
    auto* row = new StageRow(longText(60), longText(80));
    auto hosted = host(row, 300);
    const StageRowText* text = row->text();
    // Measures a title of one line. The temporary row lives until the end of the whole expression,
    // so the pointer from text() is still valid for the call.
    const int oneLine = StageRow(QStringLiteral("x")).text()->heightForWidth(300);
    EXPECT_GT(text->detailTop(text->width()), 2.0 * oneLine) << "the title wraps onto further lines";
    // A one-letter title and a three-word detail each fit on one line, so this text yields the
    // height of a single detail line.
    auto* reference = new StageRowText(QStringLiteral("x"), longText(3), std::nullopt);
    auto hostedReference = host(reference, 300);
    const double detailLine = reference->heightForWidth(300) - reference->detailTop(300);
    // heightForWidth() is a whole number, so detailLine can carry rounding. One point is taken off
    // before tripling and added back once, so the rounding is not counted three times: a
    // detailLine of 16 expects 46, give or take 2.
    EXPECT_NEAR(text->height() - text->detailTop(text->width()), 3 * (detailLine - 1) + 1, 2);
    // The accessible name keeps the whole detail, including the words cut off after the third
    // line.
    EXPECT_EQ(text->accessibleName(), longText(60) + QStringLiteral(", ") + longText(80));
}

TEST(StageToggleRow, SwitchFlipsTheBindingAndCarriesTheTitle)
{
    // The binding's two lambdas refer to this variable, so it is declared before the hosted row
    // and outlives it.
    bool value = false;
    auto* row = new StageToggleRow(QStringLiteral("Open at login"), QString(),
        Binding<bool>([&] { return value; }, [&](const bool& v) { value = v; }));
    auto hosted = host(row, 400, std::nullopt, ColorScheme::light, ContrastLevel::normal, MotionLevel::reduced);
    StageSwitch* toggle = row->toggle();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Open at login"));
    EXPECT_EQ(toggle->size(), QSize(38, 22));
    EXPECT_FALSE(row->hasDetail());

    // (19, 11) is the middle of the 38 by 22 switch. The button argument names the button that
    // changed, and the one after it the buttons still held, which is why the release passes
    // NoButton there.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(19, 11), QPointF(19, 11), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(19, 11), QPointF(19, 11), Qt::LeftButton, Qt::NoButton,
        Qt::NoModifier);
    // sendEvent() delivers at once, so the value can be read straight after the release without
    // running an event loop.
    QApplication::sendEvent(toggle, &press);
    QApplication::sendEvent(toggle, &release);
    EXPECT_TRUE(value);

    // The key press alone flips the switch; no key release is sent. The value is true at this
    // point, so false proves a second flip.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(toggle, &space);
    EXPECT_FALSE(value);
    EXPECT_TRUE(space.isAccepted());

    // The value is false by now, so a flip that got through in spite of the disabled state would
    // show as true.
    toggle->setEnabled(false);
    QKeyEvent ignored(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(toggle, &ignored);
    EXPECT_FALSE(value);
    EXPECT_FALSE(ignored.isAccepted()) << "a disabled switch lets Space travel on";
}

// Assistive technologies see the switch as a check box with its state (the
// desktop's readers have no toggle-button role from Qt; a button would never
// be read "not checked"), and can flip it through the toggle action while it
// is enabled.
TEST(StridelogSwitch, AnnouncedAsAToggleWithItsState)
{
    // Starts on, so the toggle action below has to switch it off and a result of false cannot be
    // the initial value.
    bool value = true;
    auto* row = new StageToggleRow(QStringLiteral("Send crash reports"), QStringLiteral("Technical details only."),
        Binding<bool>([&] { return value; }, [&](const bool& v) { value = v; }));
    auto hosted = host(row, 400, std::nullopt, ColorScheme::light, ContrastLevel::normal, MotionLevel::reduced);
    // Qt keeps the interface in its own cache, so the test does not delete it. The same pointer is
    // used after the flip, which means the state has to be read from the switch each time.
    QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(row->toggle());
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->role(), QAccessible::CheckBox);
    // The row has a detail here, yet the switch is named by the title alone.
    EXPECT_EQ(toggle->text(QAccessible::Name), QStringLiteral("Send crash reports"));
    EXPECT_TRUE(toggle->state().checkable);
    EXPECT_TRUE(toggle->state().checked);

    QAccessibleActionInterface* actions = toggle->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    // One action has to change three things together: the bound value, the reported state and the
    // switch's own isOn().
    EXPECT_FALSE(value);
    EXPECT_FALSE(toggle->state().checked);
    EXPECT_FALSE(row->toggle()->isOn());

    row->toggle()->setEnabled(false);
    EXPECT_TRUE(actions->actionNames().isEmpty());
    // A client may call an action by name even though it is no longer listed, so an empty list of
    // names is not enough: doAction() itself must do nothing.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(value) << "a disabled switch cannot be flipped by assistive technologies either";
}

TEST(StridelogSwitch, KnobPositionsAndColours)
{
    // Covers both resting positions, painted directly without a widget or an animation.
    for (const bool on : { false, true }) {
        // 76 by 44 pixels at a device pixel ratio of 2, so painting and sampling both use the
        // switch's own 38 by 22 points.
        QImage image(38 * 2, 22 * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        QPainter painter(&image);
        const StridelogTheme theme(ColorScheme::light, ContrastLevel::normal);
        // The position runs from 0 at the off end to 1 at the on end.
        SwitchPainter::paint(painter, QPointF(0, 0), on ? 1 : 0, theme, true);
        painter.end();
        // The track shows where the knob is not: left of it when on, right when off.
        const QColor track = uitest::pixelAt(image, on ? QPointF(7, 11) : QPointF(31, 11));
        // The sample points mirror each other across the 38 points of width: 24 + 14 = 38 for the
        // knob and 7 + 31 = 38 for the track.
        const QColor knob = uitest::pixelAt(image, on ? QPointF(24, 11) : QPointF(14, 11));
        if (on)
            EXPECT_TRUE(uitest::near(track, theme.accent(), 3)) << track.name().toStdString();
        else
            EXPECT_LT(track.lightness(), 255); // the faint track tint on white
        EXPECT_TRUE(uitest::near(knob, Qt::white, 3)) << knob.name().toStdString();
    }
}

TEST(StageSection, WithoutTitleAndFooterOnlyTheCardSpansTheColumn)
{
    // Both sections share one column, so the gap between them can be measured as well as their own
    // layout.
    auto* bare = new StageSection(std::nullopt, std::nullopt, { new StageRow(QStringLiteral("Row")) });
    auto* full = new StageSection(QStringLiteral("Title"), QStringLiteral("Footer"), { new StageRow(QStringLiteral("Row")) });
    auto* column = new StageColumn({ bare, full });
    auto hosted = host(column, 500);
    EXPECT_EQ(bare->title(), nullptr);
    EXPECT_EQ(bare->footer(), nullptr);
    // The column keeps 22 free on each side, so 500 leaves 456. Starting at y 0 shows that a
    // missing title leaves no gap behind.
    EXPECT_EQ(bare->group()->geometry(), QRect(0, 0, 500 - 44, StageRow::minimumHeight));
    EXPECT_EQ(full->group()->y(), full->title()->height() + 8);
    // QRect::bottom() is the last row inside the rectangle, y + height - 1. Adding 1 gives the
    // true lower edge, and the footer follows 8 below it.
    EXPECT_EQ(full->footer()->y(), full->group()->geometry().bottom() + 1 + 8);
    EXPECT_EQ(full->title()->contentsMargins().left(), 2);
    EXPECT_EQ(Accessibility::role(full->title()), QAccessible::Heading);
    // The same correction for bottom(), here subtracted, leaves the plain distance between the two
    // sections.
    EXPECT_EQ(full->y() - bare->geometry().bottom() - 1, 22) << "sections 22 apart";
}

// One case for ColumnWidths: the width of the window and the width its content must get.
struct StageColumnRow {
    int window;
    int expectedWidth;
};

class ColumnWidths : public testing::TestWithParam<StageColumnRow> { };

TEST_P(ColumnWidths, AtMost620AndCentred)
{
    auto* column = new StageColumn({ new StageRow(QStringLiteral("Row")) });
    auto hosted = host(column, GetParam().window);
    const QRect content = column->contentRect();
    // The width is the window less 44, but at most 620: 500 gives 456 and 1180 is held at 620.
    EXPECT_EQ(content.width(), GetParam().expectedWidth);
    // For a window of 1180 the content starts at 280, and 280 + 310 = 590 is the window's middle.
    EXPECT_EQ(content.left() + content.width() / 2, GetParam().window / 2);
    EXPECT_EQ(content.top(), 12);
    // The column's height includes its own padding, 12 above the content and 36 below.
    EXPECT_EQ(column->height(), 12 + content.height() + 36);
}

// 664 is the narrowest window that reaches the cap, since 664 - 44 = 620. The width goes into the
// test name, so two cases with the same window would clash.
INSTANTIATE_TEST_SUITE_P(Windows, ColumnWidths,
    testing::Values(StageColumnRow { 1180, 620 }, StageColumnRow { 664, 620 }, StageColumnRow { 500, 456 }),
    [](const auto& info) { return "window" + std::to_string(info.param.window); });

TEST(StagePage, HeadingOnlyKeepsTheGapAboveTheColumn)
{
    auto* page = new StagePage(std::nullopt, QStringLiteral("Keyboard"), std::nullopt, nullptr,
        { new StageRow(QStringLiteral("Row")) });
    auto hosted = host(page, 900, 700);
    const StageHeading* heading = page->heading();
    // mapTo() converts to the page's coordinates, so the check holds however deeply the heading is
    // nested.
    EXPECT_EQ(heading->mapTo(page, QPoint(0, 0)).y(), 22) << "the page's top margin";
    const int columnTop = page->column()->mapTo(page, QPoint(0, 0)).y();
    // Measures from the heading's lower edge to the top of the column widget. The 12 points of
    // padding a column has above its content lie inside that widget and are not part of the 14.
    EXPECT_EQ(columnTop - (heading->mapTo(page, QPoint(0, 0)).y() + heading->height()), 14);

    // Repeats the heading's layout with the theme the page sees and the width left inside its
    // margins, 900 - 44 = 856, to have an independent height to compare with.
    const orv::ORVStageHeading::Layout layout
        = orv::ORVStageHeading(std::nullopt, QStringLiteral("Keyboard"), std::nullopt,
            orv::ORVStageHeading::Alignment::centre)
              .layout(900 - 44, stageKitTheme(ViewEnvironment::of(page)), orv::ORVColorScheme::light);
    EXPECT_FALSE(layout.eyebrowRow);
    EXPECT_FALSE(layout.subline);
    ASSERT_TRUE(layout.headline);
    // With no eyebrow the headline starts at the very top: the 12 points that would separate the
    // two are dropped as well.
    EXPECT_EQ(layout.headline->top(), 0);
    // The layout's height can be fractional while a widget's is whole, so it is rounded up;
    // rounding down would cut into the last line.
    EXPECT_EQ(heading->height(), int(std::ceil(layout.height)));
}

TEST(StageHeadingLayout, PiecesAndPaddings)
{
    const orv::ORVTheme theme;
    const auto scheme = orv::ORVColorScheme::light;
    using H = orv::ORVStageHeading;
    const H::Layout all = H(QStringLiteral("Eyebrow"), QStringLiteral("Headline"), QStringLiteral("Subline"),
        H::Alignment::centre)
                              .layout(600, theme, scheme);
    // The pieces are optionals. The assertion ends the test if one is absent, before any of them
    // is dereferenced below.
    ASSERT_TRUE(all.eyebrowRow && all.headline && all.subline);
    EXPECT_DOUBLE_EQ(all.headline->top(), all.eyebrowRow->bottom() + 12);
    EXPECT_DOUBLE_EQ(all.subline->top(), all.headline->bottom() + 8);
    EXPECT_NEAR(all.headline->center().x(), 300, 1) << "centred";

    // An empty eyebrow is not the same as none: its row is still placed, with the rules but no
    // text. An empty subline is treated as absent.
    const H::Layout emptyEyebrow = H(QString(), QStringLiteral("Headline"), QString(), H::Alignment::centre).layout(600, theme, scheme);
    ASSERT_TRUE(emptyEyebrow.eyebrowRow);
    // With text of no width, what remains is one rule and one gap on either side.
    EXPECT_DOUBLE_EQ(emptyEyebrow.eyebrowRow->width(), 2 * (H::ruleWidth + H::ruleGap));
    EXPECT_DOUBLE_EQ(emptyEyebrow.headline->top(), emptyEyebrow.eyebrowRow->bottom() + 12);
    EXPECT_FALSE(emptyEyebrow.subline) << "an empty subline is not placed";

    // With nothing to place the heading takes no height at all, not even padding.
    const H::Layout none = H(std::nullopt, std::nullopt, std::nullopt, H::Alignment::centre).layout(600, theme, scheme);
    EXPECT_EQ(none.height, 0);

    // Sixty words at a width of 900 give a subline long enough to test its own maximum width.
    const H::Layout leading = H(std::nullopt, QStringLiteral("Headline"), longText(60), H::Alignment::leading).layout(900, theme, scheme);
    EXPECT_EQ(leading.headline->left(), 0);
    EXPECT_LE(leading.subline->width(), H::sublineMaxWidth);
    // Capitals follow the full Unicode mapping, where ß becomes SS, so the shown eyebrow can be
    // longer than its source: six letters turn into seven here.
    EXPECT_EQ(H(QStringLiteral("straße"), std::nullopt, std::nullopt, H::Alignment::leading).shownEyebrow(),
        QStringLiteral("STRASSE"));
}

TEST(StageBackground, DotGrid)
{
    // The first dot sits at 9, so a width of 8 holds none and the path is empty.
    EXPECT_TRUE(orv::ORVStageBackground::dotGrid(QSizeF(8, 100)).isEmpty());
    // One dot per row at width 27 (x = 9; 27 is not inside), rows at 9 and 27 at height 30.
    const QPainterPath grid = orv::ORVStageBackground::dotGrid(QSizeF(27, 30));
    EXPECT_TRUE(grid.contains(QPointF(9, 9)));
    EXPECT_TRUE(grid.contains(QPointF(9, 27)));
    EXPECT_FALSE(grid.contains(QPointF(27, 9)));
    // One column of dots is as wide as one dot, 2.2. A second column 18 further on would make it
    // 20.2.
    EXPECT_NEAR(grid.boundingRect().width(), 2.2, 1e-6);
}

// The dots drawn from one repeated cell are the grid path's pixels: at each
// scale a window is drawn at, for a backdrop at the origin or inside a page,
// for sizes that end on a cell, within one and before the first dot; a
// painter turned or scaled unevenly gets the path itself.
TEST(StageBackground, DotsAreTheGridPathsPixels)
{
    // The rectangle is in unscaled coordinates. The scale is applied to the painter first, then
    // the extra transform inside it.
    struct Case {
        const char* name;
        QRectF rect;
        double scale;
        QTransform extra;
    };
    // The edge sizes follow from dots at 9, 27, 45 and so on. A width of 81 ends exactly where a
    // fifth dot would be, and a width of 9 ends on the first, which is not inside and so is not
    // drawn.
    const Case cases[] = {
        { "window at 1x", QRectF(0, 0, 1180, 800), 1, {} },
        { "window at 2x", QRectF(0, 0, 590, 400), 2, {} },
        { "inside a page", QRectF(13, 27, 200, 131), 1, {} },
        { "inside a page at 2x", QRectF(13, 27, 200, 131), 2, {} },
        { "ends on a cell", QRectF(0, 0, 9 + 18 * 4, 18 * 3), 1, {} },
        { "before the first dot", QRectF(0, 0, 9, 40), 1, {} },
        { "at 1.5x", QRectF(0, 0, 160, 90), 1.5, {} },
        { "turned", QRectF(0, 0, 120, 80), 1, QTransform().rotate(3) },
    };
    const QColor background(238, 239, 242);
    // Partly transparent dots, so blending with the background is compared too.
    const QColor dots(60, 70, 90, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The image reaches 4 pixels past the scaled rectangle, 1184 by 804 for the first case, so
        // dots painted beyond its edge would show up as differences.
        const QPoint corner = (c.rect.bottomRight() * c.scale).toPoint() + QPoint(4, 4);
        QImage drawn(QSize(corner.x(), corner.y()), QImage::Format_ARGB32_Premultiplied);
        // Copying gives the second image the same size and format. The two share data only until
        // the first fill, which detaches them.
        QImage path = drawn;
        for (QImage* image : { &drawn, &path }) {
            image->fill(background);
            QPainter painter(image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(c.scale, c.scale);
            // Passing true combines the extra transform with the scale already set; without it the
            // scale would be replaced.
            painter.setTransform(c.extra, true);
            if (image == &drawn)
                orv::ORVStageBackground::paintDots(painter, c.rect, dots);
            else
                painter.fillPath(orv::ORVStageBackground::dotGrid(c.rect.size()).translated(c.rect.topLeft()), dots);
        }
        int differing = 0;
        int worst = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor a = drawn.pixelColor(x, y);
                const QColor b = path.pixelColor(x, y);
                // A pixel's difference is its largest one among red, green and blue. Alpha needs
                // no check, as both images start from the same opaque background.
                const int d = std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                    std::abs(a.blue() - b.blue()) });
                worst = std::max(worst, d);
                // The count only helps to read a failure; the result depends on the worst
                // difference.
                differing += d > 0 ? 1 : 0;
            }
        }
        // Blending a drawn cell rounds once more than filling the path.
        EXPECT_LE(worst, 2) << differing << " pixels differ";
    }
}

TEST(StageDivider, HairlineNeverAnnounced)
{
    StageDivider divider;
    // The divider hides itself from assistive technologies on its own, before it is put into a
    // group.
    EXPECT_TRUE(Accessibility::isHidden(&divider));
    auto* group = new StageGroup({ new StageRow(QStringLiteral("A")), new StageDivider, new StageRow(QStringLiteral("B")) });
    auto hosted = host(group, 300, std::nullopt, ColorScheme::light, ContrastLevel::increased);
    const QImage image = rasterize(*hosted, 2);
    // 12 in from the sides, the hairline at 0.20 over the white card.
    const QColor line = uitest::pixelAt(image, QPointF(150, 38.1));
    // x 6 is within the inset of 12, so at the same height the card must still be white.
    const QColor inset = uitest::pixelAt(image, QPointF(6, 38.1));
    EXPECT_LT(line.lightness(), 230);
    EXPECT_TRUE(uitest::near(inset, Qt::white, 1));
}

TEST(EscapeShortcut, RunsTheActionOnce)
{
    QWidget view;
    // The view counts as shown for Qt, but no window appears on the screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    int runs = 0;
    QShortcut* shortcut = escapeShortcut(&view, QStringLiteral("Cancel"), [&] { ++runs; });
    view.show();
    // Emits the signal directly, so the test does not depend on the view having keyboard focus.
    Q_EMIT shortcut->activated();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shortcut->key(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(view.layout(), nullptr) << "takes no space";
}

} // namespace
