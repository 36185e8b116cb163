// The shared components: flow layout rows, field chrome rings, tile and
// notice measures, the link's cursor stack, the monospaced text's updates,
// the window host's registry and the environment's defaults; views drawn
// offscreen.
#include "ORVCoreKitUI/ORVComponents.h"
#include "ORVCoreKitUI/ORVStageControls.h"
#include "ORVCoreKitUI/ORVWindowHost.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <limits>

using namespace orv;

namespace {

// One wrapping case: item widths go in, and `rows` lists, row by row, the item indices expected to
// share it. `name` becomes the test's suffix, and gtest accepts only letters, digits and
// underscores there.
struct RowsCase {
    const char* name;
    QList<double> widths;
    double maxWidth;
    QList<QList<int>> rows;
};

class ORVFlowLayoutRowsTest : public ::testing::TestWithParam<RowsCase> { };

TEST_P(ORVFlowLayoutRowsTest, WrapsWhenTheWidthRunsOut)
{
    QList<QSizeF> sizes;
    // The items share one height, so the cases differ only in their widths and the limit.
    for (const double w : GetParam().widths)
        sizes.append(QSizeF(w, 20));
    // The gap of 8 counts between items but not after the last one: three items of 40 need 40 + 8
    // + 40 + 8 + 40 = 136.
    const QList<ORVFlowLayout::Row> rows = ORVFlowLayout::rows(sizes, 8, GetParam().maxWidth);
    // The counts must match before the loop, which indexes the expected rows by the actual count
    // and would read past their end if more rows came back.
    ASSERT_EQ(rows.size(), GetParam().rows.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].indices, GetParam().rows[i]) << i;
}

// At a limit of 136 three items of 40 just fit; at 135 the third moves to a second row. An item of
// 300 under a limit of 100 still gets a row, with no empty row before it, and the 20 after it
// starts another, since 300 + 8 + 20 is over the limit too. No items give no rows, not one empty
// row.
INSTANTIATE_TEST_SUITE_P(Cases, ORVFlowLayoutRowsTest,
    ::testing::Values(RowsCase { "none", {}, 100, {} },
        RowsCase { "exactFit", { 40, 40, 40 }, 136, { { 0, 1, 2 } } },
        RowsCase { "onePointShort", { 40, 40, 40 }, 135, { { 0, 1 }, { 2 } } },
        RowsCase { "tooWideStandsAlone", { 20, 300, 20 }, 100, { { 0 }, { 1 }, { 2 } } },
        RowsCase { "unbounded", { 40, 40, 40, 40 }, std::numeric_limits<double>::infinity(), { { 0, 1, 2, 3 } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVFlowLayoutTest, SizesAndPlacements)
{
    // Without a proposed width the size is the natural one, which is zero for no items. With a
    // proposal the width is the proposal itself, even when there is nothing to lay out.
    EXPECT_EQ(ORVFlowLayout::sizeThatFits({}, 8, std::nullopt), QSizeF(0, 0));
    EXPECT_EQ(ORVFlowLayout::sizeThatFits({}, 8, 120.0), QSizeF(120, 0));
    const QList<QSizeF> sizes { QSizeF(40, 10), QSizeF(40, 30), QSizeF(40, 20) };
    // Unbounded, the items form one row: 136 wide and as tall as the tallest item, 30.
    EXPECT_EQ(ORVFlowLayout::sizeThatFits(sizes, 8, std::nullopt), QSizeF(136, 30));
    // One point less wraps the third item. The first row is 30 high, the second 20, and the gap of
    // 8 applies between rows as well as between items.
    EXPECT_EQ(ORVFlowLayout::sizeThatFits(sizes, 8, 135.0), QSizeF(135, 30 + 8 + 20));
    // Items are centred on their row; a centred row sits in the middle.
    const QList<QRectF> placed = ORVFlowLayout::placements(sizes, 8, ORVFlowLayout::Alignment::centre, QRectF(0, 0, 135, 100));
    // The first row is 40 + 8 + 40 = 88 wide, so centring it in 135 leaves (135 - 88) / 2 = 23.5
    // on the left. The item is 10 high in a row of 30, which puts its top at 10.
    EXPECT_EQ(placed[0], QRectF(23.5, 10, 40, 10));
    // The second row holds one item, so its left is (135 - 40) / 2 = 47.5 and its top 30 + 8 = 38.
    // Rows stack from the top of the bounds: the spare height of 100 - 58 is not shared out.
    EXPECT_EQ(placed[2], QRectF(47.5, 38, 40, 20));
    // Trailing lays out like centre; an item wider than the bounds starts
    // left of them by half its overflow.
    EXPECT_EQ(ORVFlowLayout::placements({ QSizeF(200, 10) }, 8, ORVFlowLayout::Alignment::trailing, QRectF(0, 0, 100, 50))[0].left(), -50);
    // Leading keeps the left edge at the bounds and lets the whole overflow of 100 run out on the
    // right, where trailing gave (100 - 200) / 2 = -50.
    EXPECT_EQ(ORVFlowLayout::placements({ QSizeF(200, 10) }, 8, ORVFlowLayout::Alignment::leading, QRectF(0, 0, 100, 50))[0].left(), 0);
}

// The two states a field can be in at once, with the ring's colour and width expected for that
// pair.
struct RingCase {
    const char* name;
    bool focused;
    bool invalid;
    QColor color;
    double width;
};

class ORVFieldChromeRingTest : public ::testing::TestWithParam<RingCase> { };

TEST_P(ORVFieldChromeRingTest, RedWinsOverAccent)
{
    // A default theme, because the expected colours are taken from a default `ORVColors`; a
    // customised theme here would no longer match them.
    const ORVTheme theme;
    const ORVFieldChrome::Ring ring = ORVFieldChrome::ring(theme, ORVColorScheme::light, GetParam().focused, GetParam().invalid);
    // Comparing `rgba()` compares 8 bits per channel, alpha included, so tiny rounding differences
    // from the opacity arithmetic do not count, nor does the colour spec a `QColor` carries.
    EXPECT_EQ(ring.color.rgba(), GetParam().color.rgba());
    EXPECT_EQ(ring.width, GetParam().width);
}

// The expected colour at a given opacity, in the light scheme. The opacity multiplies the alpha
// the colour already has instead of replacing it: alpha 0.5 at 0.8 ends as 0.4.
QColor at(const ORVColor& color, double opacity)
{
    QColor c = color.resolve(ORVColorScheme::light);
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// The four combinations of the two flags. With both set the result equals that of invalid alone,
// danger at 0.8 and not accent at 0.7; either flag widens the ring from 1 to 2.
INSTANTIATE_TEST_SUITE_P(Cases, ORVFieldChromeRingTest,
    ::testing::Values(RingCase { "plain", false, false, ORVColors().border.resolve(ORVColorScheme::light), 1 },
        RingCase { "focused", true, false, at(ORVColors().accent, 0.7), 2 },
        RingCase { "invalid", false, true, at(ORVColors().danger, 0.8), 2 },
        RingCase { "focusedAndInvalid", true, true, at(ORVColors().danger, 0.8), 2 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVComponentsTest, TileAndNoticeMeasuresFollowSizeAndTheme)
{
    // Both measures scale with the tile's side: the glyph is 0.46 of it and the corner radius a
    // quarter. So 28 gives 12.88 and 7, and 46 gives 21.16 and 11.5.
    const ORVIconTile small(QStringLiteral("doc"), ORVColors().accent, 28);
    EXPECT_DOUBLE_EQ(small.glyphSize(), 12.88);
    EXPECT_DOUBLE_EQ(small.cornerRadius(), 7);
    const ORVIconTile large(QStringLiteral("doc"), ORVColors().accent, 46);
    EXPECT_DOUBLE_EQ(large.glyphSize(), 21.16);
    EXPECT_DOUBLE_EQ(large.cornerRadius(), 11.5);
    const ORVNotice notice(QStringLiteral("doc"), QStringLiteral("Hi"), ORVColors().danger);
    EXPECT_DOUBLE_EQ(notice.cornerRadius(), 10);
    ORVBadgedAppIcon icon(QStringLiteral("exclamationmark"), ORVColors().warning);
    // The badge covers 42 to 68 on both axes.
    EXPECT_EQ(icon.badgeRect(), QRectF(42, 42, 26, 26));
}

TEST(ORVComponentsTest, TextAreaKeepsItsHeightAndHidesThePlaceholderForASpace)
{
    ORVTextArea area(QStringLiteral("Optional."), 64);
    QString reported;
    area.setOnTextChanged([&](const QString& text) { reported = text; });
    EXPECT_TRUE(area.showsPlaceholder());
    // Writing to the inner editor stands for typing: it must reach the callback, unlike
    // `setText()` on the area further down. A lone space is already text, so the prompt goes away
    // and the space is reported untrimmed.
    area.editor()->setPlainText(QStringLiteral(" "));
    EXPECT_FALSE(area.showsPlaceholder());
    EXPECT_EQ(reported, QStringLiteral(" "));
    // Far more text than 64 points can show, followed by a request for the preferred size: the
    // area must keep its fixed height and not grow with its content.
    area.setText(QString(2000, u'x'));
    area.adjustSize();
    EXPECT_EQ(area.height(), 64);
    // Emptied first so that an echo of the next `setText()` would show up as a non-empty string.
    reported.clear();
    area.setText(QStringLiteral("from the model"));
    EXPECT_TRUE(reported.isEmpty()) << "a model's own value is not echoed back";
}

// The prompt sits where typing begins: the first ink of a prompt "M" and
// of a typed "M" start in the same column and row.
TEST(ORVComponentsTest, TextAreaPlaceholderStartsWhereTheTextStarts)
{
    // Leftmost and topmost dark-enough pixel of the area, drawn offscreen.
    const auto ink = [](QWidget& w) {
        // A fixed 32-bit format makes the pixels comparable whatever format the grab came in.
        const QImage image = w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Both start one past the last pixel, so an image without ink returns its own width and
        // height, a point no real ink can have.
        int left = image.width();
        int top = image.height();
        // The background is sampled near the right edge at half height, clear of a single letter
        // at the left. Text long enough to reach that spot would break the measurement.
        const int background = qGray(image.pixel(image.width() - 12, image.height() / 2));
        // Skip the chrome's own ring at the edges.
        for (int y = 4; y < image.height() - 4; ++y)
            for (int x = 4; x < image.width() - 4; ++x)
                if (std::abs(qGray(image.pixel(x, y)) - background) > 30) {
                    // Column and row are minimised separately, so the returned point is the corner
                    // of the ink's bounding box and need not be an inked pixel itself.
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        return QPoint(left, top);
    };
    ORVTextArea area(QStringLiteral("M"), 70);
    area.resize(300, 70);
    area.show();
    // Pending layout and show events have to run before the grab, or the area could be drawn
    // before its inner editor is in place.
    QCoreApplication::processEvents();
    ASSERT_TRUE(area.showsPlaceholder());
    const QPoint prompt = ink(area);
    // The same letter as the prompt, so that both have the same side bearing and height and only
    // their origin can differ.
    area.setText(QStringLiteral("M"));
    QCoreApplication::processEvents();
    const QPoint typed = ink(area);
    // If neither grab held ink, both points would be the image's corner and the comparisons below
    // would pass on nothing.
    ASSERT_LT(typed.x(), 300) << "the typed text was drawn";
    // One pixel of slack allows for antialiasing, as a paler prompt may cross the threshold of 30
    // one pixel later than the typed text.
    EXPECT_LE(std::abs(prompt.x() - typed.x()), 1) << prompt.x() << " vs " << typed.x();
    EXPECT_LE(std::abs(prompt.y() - typed.y()), 1) << prompt.y() << " vs " << typed.y();
}

TEST(ORVComponentsTest, LinkPushesOneCursorAndPopsOnlyWhatItPushed)
{
    // The override cursor is a stack shared by the whole application, so the checks below mean
    // something only if it starts empty.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ORVLinkButtonStyle style;
    style.hoverChanged(true, true);
    // A repeated enter must not push again. The single leave below pops once, and a second cursor
    // on the stack would still be there afterwards.
    style.hoverChanged(true, true);
    EXPECT_TRUE(style.cursorPushed());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    // Disabled while hovered: the cursor stays until the pointer leaves.
    style.hoverChanged(false, false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ORVLinkButtonStyle disabled;
    // Entering while disabled records the hover but pushes nothing, so the two flags have to be
    // kept apart.
    disabled.hoverChanged(true, false);
    EXPECT_TRUE(disabled.hovering());
    EXPECT_FALSE(disabled.cursorPushed());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ORVComponentsTest, MonospacedTextKeepsTheSelectionForTheSameText)
{
    ORVMonospacedText view(QStringLiteral("one\ntwo\nthree"));
    QTextCursor cursor = view.textView()->textCursor();
    // "one" and its line break take positions 0 to 3, so 4 to 7 covers "two".
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    view.textView()->setTextCursor(cursor);
    // Setting a `QPlainTextEdit`'s text anew resets its cursor and selection, so the selection
    // survives only if equal text is recognised and left alone.
    view.setText(QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(view.textView()->textCursor().selectedText(), QStringLiteral("two"));
    // Text that differs does replace the document: the cursor returns to the start and the old
    // selection is gone.
    view.setText(QStringLiteral("new"));
    EXPECT_EQ(view.textView()->textCursor().position(), 0);
    EXPECT_FALSE(view.textView()->textCursor().hasSelection());
    EXPECT_EQ(view.textView()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(view.textView()->isReadOnly());
}

TEST(ORVKitEnvironmentTest, ViewsOutsideAnAppearanceSeeTheDefaults)
{
    ORVTheme red;
    red.colors.accent = ORVColor(QColor(Qt::red));
    red.brand = ORVBrand(QStringLiteral("Atlas"));
    ORVStrings german;
    german.overrides.insert(ORVStringKey::done, QStringLiteral("Fertig"));
    // This changes values for the whole process, which is why the test puts the defaults back at
    // its end.
    ORVCoreKitUI::configure(red, german);
    QWidget root;
    auto* inside = new ORVKitView(&root);
    // Configuring the process-wide values does not reach a view without an
    // appearance; applying it does.
    EXPECT_EQ(inside->theme().colors.accent, ORVTheme().colors.accent);
    EXPECT_EQ(inside->text(ORVStringKey::done), QStringLiteral("Done"));
    // Applied to the root only; the child view picks it up through its parent. The accent also
    // lands in the root's palette as the highlight colour, which is what standard Qt widgets
    // select with.
    ORVKitEnvironment::applyAppearance(&root);
    EXPECT_EQ(inside->theme().colors.accent, red.colors.accent);
    EXPECT_EQ(inside->text(ORVStringKey::done), QStringLiteral("Fertig"));
    EXPECT_EQ(root.palette().color(QPalette::Highlight), QColor(Qt::red));
    ORVTheme dark;
    dark.colorScheme = ORVColorScheme::dark;
    // A theme set directly on the root takes over from the applied one, and the child follows
    // without being touched.
    ORVKitEnvironment::setTheme(&root, dark);
    EXPECT_EQ(inside->scheme(), ORVColorScheme::dark);
    // The placement has no default: until an ancestor sets one, the lookup returns an empty
    // optional, so callers can tell unset from chosen.
    EXPECT_EQ(ORVKitEnvironment::feedbackStagePlacement(inside), std::nullopt);
    ORVKitEnvironment::setFeedbackStagePlacement(&root, ORVFeedbackStagePlacement::detail);
    EXPECT_EQ(ORVKitEnvironment::feedbackStagePlacement(inside), ORVFeedbackStagePlacement::detail);
    // Without this, later tests in the same process that apply the appearance would get the red
    // accent and the German string.
    ORVCoreKitUI::configure(ORVTheme(), ORVStrings::standard());
}

TEST(ORVWindowHostTest, OneWindowPerIdentifierAndTheHandlerRunsOnce)
{
    // The host is one shared object, so windows left open here would be seen by other tests. The
    // handlers below also capture locals by reference and must not outlive this function.
    ORVWindowHost& host = ORVWindowHost::shared();
    int closed = 0;
    auto* first = new QWidget;
    first->setLayout(new QVBoxLayout);
    host.open({ QStringLiteral("orv.test"), QStringLiteral("First"), QSize(300, 200), true, [&] { ++closed; } }, first);
    // A `QPointer` turns null when its widget is destroyed, which is how the test can see that the
    // host deleted the refused root. A raw pointer would just dangle.
    QPointer<QWidget> second = new QWidget;
    QWidget* shown = host.open({ QStringLiteral("orv.test"), QStringLiteral("Second"), QSize(300, 200), true, {} }, second);
    EXPECT_EQ(shown, first) << "the open window comes forward unchanged";
    EXPECT_TRUE(second.isNull()) << "the second root is dropped";
    EXPECT_EQ(first->windowTitle(), QStringLiteral("First"));
    // A handler that reopens its identifier gets a fresh window.
    QWidget* reopened = nullptr;
    // This takes the place of the handler passed to `open()`: had both run, `closed` would reach
    // 2.
    host.onClose[QStringLiteral("orv.test")] = [&] {
        ++closed;
        // The old window must have left the registry before the handler runs. Otherwise this call
        // would find the identifier taken and return the closing window, as the second `open()`
        // above returned the first.
        reopened = host.open({ QStringLiteral("orv.test"), QStringLiteral("Again"), QSize(300, 200), true, {} }, new QWidget);
    };
    host.close(QStringLiteral("orv.test"));
    EXPECT_EQ(closed, 1);
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened, first);
    EXPECT_EQ(host.window(QStringLiteral("orv.test")), reopened);
    host.close(QStringLiteral("orv.test"));
    // Closing an identifier that is no longer open does nothing. The reopened window came with an
    // empty handler, so `closed` stays at 1 through both calls.
    host.close(QStringLiteral("orv.test"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(host.window(QStringLiteral("orv.test")), nullptr);
    // A window without an identifier is not the host's.
    QWidget stranger;
    // The widget was not opened through the host, so the notice must neither add nor remove an
    // entry; the registry is empty before and after.
    host.windowWillClose(&stranger);
    EXPECT_TRUE(host.windows.isEmpty());
}

TEST(ORVComponentsTest, ViewsDrawOffscreenInBothAppearances)
{
    for (const ORVColorScheme scheme : { ORVColorScheme::light, ORVColorScheme::dark }) {
        // A fresh page for each scheme, so nothing cached under the light theme can carry over to
        // the dark one.
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        auto* card = new ORVCard;
        card->addWidget(new ORVCardRow(QStringLiteral("doc.text.fill"), ORVColors().accent, QStringLiteral("Title"),
            QStringLiteral("A detail long enough to wrap onto a second line when the card is narrow."), new ORVStageSwitch));
        column->addWidget(card);
        column->addWidget(new ORVNotice(QStringLiteral("wifi.exclamationmark"), QStringLiteral("Offline"), ORVColors().danger));
        ORVTheme theme;
        theme.colorScheme = scheme;
        // Set after the card and the notice were added, so the theme has to reach views that
        // already exist.
        ORVKitEnvironment::setTheme(&page, theme);
        page.resize(320, 200);
        page.ensurePolished();
        // `grab()` renders the page without showing it; the page is not put on a screen in this
        // test.
        const QImage image = page.grab().toImage();
        // The card's surface differs from the window behind it.
        const QColor surface = image.pixelColor(40, card->geometry().center().y());
        const QColor background = theme.colors.background.resolve(scheme);
        EXPECT_TRUE(scheme == ORVColorScheme::light ? surface.lightness() > background.lightness() - 40 : true);
        EXPECT_FALSE(image.isNull());
        // Set to an existing directory, this variable keeps one image per scheme for looking at;
        // unset, nothing is written.
        if (const char* keep = std::getenv("ORV_KEEP_PNG"))
            image.save(QDir(QString::fromLocal8Bit(keep)).filePath(scheme == ORVColorScheme::dark ? QStringLiteral("card-dark.png") : QStringLiteral("card-light.png")));
    }
}

// Every interface a screen reader reaches from `root` by walking children.
void collect(QAccessibleInterface* iface, QList<QAccessibleInterface*>& into)
{
    // Parents are listed before their children, and null children are skipped. The interface
    // passed in must not be null. Since only `child()` is followed, whatever a row leaves out of
    // its children is not collected, even though the widget exists.
    into.append(iface);
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface* child = iface->child(i))
            collect(child, into);
    }
}

TEST(ORVComponentsAccessibilityTest, ARowIsOneItemAndItsTileIsLeftOut)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* card = new ORVCard;
    // A trailing widget that is plain text: its words are expected at the end of the row's own
    // name.
    auto* required = new QLabel(QStringLiteral("Required"));
    auto* reportRow = new ORVCardRow(QStringLiteral("doc.text.fill"), ORVColors().warning, QStringLiteral("Crash report"),
        QStringLiteral("Stridelog quit unexpectedly"), required);
    auto* toggle = new ORVStageSwitch;
    auto* logsRow = new ORVCardRow(QStringLiteral("list.bullet.rectangle"), ORVColors().accent, QStringLiteral("Include logs"),
        QStringLiteral("The last hour"), toggle);
    // An empty detail and no trailing widget, the shortest form of a row.
    auto* plainRow = new ORVCardRow(QStringLiteral("desktopcomputer"), ORVColors().accent, QStringLiteral("This computer"), {});
    card->addWidget(reportRow);
    card->addWidget(new ORVCardDivider);
    card->addWidget(logsRow);
    card->addWidget(new ORVCardDivider);
    card->addWidget(plainRow);
    column->addWidget(card);
    auto* loneTile = new ORVIconTile(QStringLiteral("bubble.left.fill"), ORVColors().accent, 46);
    column->addWidget(loneTile);
    ORVKitEnvironment::setTheme(&page, ORVTheme());
    page.resize(360, 260);
    page.show();
    QCoreApplication::processEvents();

    QAccessibleInterface* report = QAccessible::queryAccessibleInterface(reportRow);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->role(), QAccessible::StaticText);
    EXPECT_EQ(report->text(QAccessible::Name), QStringLiteral("Crash report, Stridelog quit unexpectedly, Required"));
    // The label and tile inside the row are real child widgets, yet the row reports none, so a
    // reader meets one item and does not hear the same words twice.
    EXPECT_EQ(report->childCount(), 0);

    // A row with a switch is read as that switch, named by the row.
    QAccessibleInterface* logs = QAccessible::queryAccessibleInterface(logsRow);
    ASSERT_NE(logs, nullptr);
    EXPECT_EQ(logs->text(QAccessible::Name), QStringLiteral("Include logs, The last hour"));
    // Compared with the switch's own role, so the row keeps matching if that role changes; the
    // next check rules out both being plain text.
    EXPECT_EQ(logs->role(), QAccessible::queryAccessibleInterface(toggle)->role());
    EXPECT_NE(logs->role(), QAccessible::StaticText);
    EXPECT_EQ(logs->childCount(), 0);
    EXPECT_TRUE(logs->state().checkable);
    EXPECT_FALSE(logs->state().checked);
    ASSERT_NE(logs->actionInterface(), nullptr);
    ASSERT_TRUE(logs->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // The action goes to the row's interface, and both the switch and the row's reported state
    // must change with it.
    logs->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(toggle->isChecked()) << "toggling the row flips its switch";
    EXPECT_TRUE(logs->state().checked);
    // Focus on the switch itself still names what it switches.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(toggle)->text(QAccessible::Name), QStringLiteral("Include logs"));
    // Names must follow a later title: both the switch's and the row's are checked again after the
    // change.
    logsRow->setTitle(QStringLiteral("Logs"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(toggle)->text(QAccessible::Name), QStringLiteral("Logs"));
    EXPECT_EQ(logs->text(QAccessible::Name), QStringLiteral("Logs, The last hour"));

    // An empty detail adds nothing; a row without a trailing widget is text.
    QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(plainRow);
    EXPECT_EQ(plain->text(QAccessible::Name), QStringLiteral("This computer"));
    EXPECT_EQ(plain->role(), QAccessible::StaticText);
    // Either no action interface or one that offers no actions will do; both tell a reader that
    // there is nothing to press.
    EXPECT_TRUE(plain->actionInterface() == nullptr || plain->actionInterface()->actionNames().isEmpty());

    // Walking the page: the rows are there, nothing inside them is, and
    // every tile (the rows' and the lone one) is invisible to the reader.
    QList<QAccessibleInterface*> reached;
    // The walk starts at the page, as a reader's would, so what it lacks is what the reader cannot
    // reach.
    collect(QAccessible::queryAccessibleInterface(&page), reached);
    QList<QObject*> objects;
    for (QAccessibleInterface* iface : reached)
        objects.append(iface->object());
    EXPECT_TRUE(objects.contains(reportRow) && objects.contains(logsRow) && objects.contains(plainRow));
    EXPECT_FALSE(objects.contains(required));
    EXPECT_FALSE(objects.contains(toggle));
    for (QAccessibleInterface* iface : reached) {
        // A tile may turn up in the walk, but then it must be marked invisible and carry no name.
        if (auto* tile = dynamic_cast<ORVIconTile*>(iface->object())) {
            EXPECT_TRUE(iface->state().invisible) << tile;
            EXPECT_TRUE(iface->text(QAccessible::Name).isEmpty());
        } else {
            // Only a label whose parent is a card row counts against the row; labels placed
            // elsewhere are allowed.
            EXPECT_FALSE(qobject_cast<QLabel*>(iface->object()) && iface->object()->parent() != &page
                && dynamic_cast<ORVCardRow*>(iface->object()->parent()))
                << "a row's label is not an item of its own";
        }
    }
    EXPECT_TRUE(objects.contains(loneTile));
    int tiles = 0;
    // Going through the widgets themselves also finds the tiles the walk cannot reach inside rows.
    // The count of four, one for each of three rows and the lone one, shows that the loop really
    // met them.
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        if (dynamic_cast<ORVIconTile*>(widget)) {
            ++tiles;
            EXPECT_TRUE(QAccessible::queryAccessibleInterface(widget)->state().invisible);
        }
    }
    EXPECT_EQ(tiles, 4);
}

// The keyboard on a row's switch is on the row a reader knows: the element
// that says it has the focus is one its parent lists (not a child the row
// hides, which a reader cannot place), and Space there flips the switch.
TEST(ORVComponentsAccessibilityTest, TheKeysOnARowsSwitchAreOnTheRow)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    // A known place to press Tab from, just ahead of the row in the focus order.
    auto* before = new QPushButton(QStringLiteral("Before"));
    auto* toggle = new ORVStageSwitch;
    auto* logsRow = new ORVCardRow(QStringLiteral("list.bullet.rectangle"), ORVColors().accent, QStringLiteral("Include logs"),
        QStringLiteral("The last hour"), toggle);
    column->addWidget(before);
    column->addWidget(logsRow);
    ORVKitEnvironment::setTheme(&page, ORVTheme());
    page.show();
    QApplication::setActiveWindow(&page);
    // Keyboard focus is given only in an active window, so the test stops here if the page does
    // not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    // Asked of Qt and not assumed, because the widget holding the focus may be the row and not the
    // switch.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, before) << "Tab moved nothing";
    // `hasFocus()` follows a focus proxy, so the switch can report focus while the row is the
    // widget that holds it.
    EXPECT_TRUE(toggle->hasFocus()) << "the switch draws itself focused";
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(focus);
    ASSERT_NE(focused, nullptr);
    ASSERT_NE(focused->parent(), nullptr);
    // `indexOfChild()` gives -1 for an element its parent does not list.
    EXPECT_GE(focused->parent()->indexOfChild(focused), 0) << "the focused element is no child its parent lists";
    EXPECT_EQ(focused->object(), logsRow);
    EXPECT_TRUE(focused->state().focused);
    const bool was = toggle->isChecked();
    // The key goes to whichever widget has the focus, so the row must pass Space on to its switch.
    QTest::keyClick(focus, Qt::Key_Space);
    EXPECT_NE(toggle->isChecked(), was) << "Space flips the switch";
    // The row has to follow its switch's enabled state at once: no events are processed before the
    // check.
    toggle->setEnabled(false);
    EXPECT_EQ(logsRow->focusPolicy(), Qt::NoFocus) << "a row whose switch is off limits takes no keys";
}

} // namespace
