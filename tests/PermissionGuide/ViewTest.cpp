// The guide panel's content as the user meets it: which rows show for which
// state and grant kind, the status chip, the turning carousel (paused under
// the pointer, one height for every step), the list for a screen reader,
// Escape, the fade to the done row and the carousel's motion, what a screen
// reader is told, and the drag tile's press rules.
#include "GuideFixtures.h"

#include "PermissionGuide/DragTile/AppDragTile.h"
#include "PermissionGuide/View/PermissionGuideView.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "TestSupport/FakeShellClock.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPalette>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace stridelog {
namespace {

// A shown panel on a fake clock, with its model and two counters its actions write to. The actions
// hold the rig's address, so a rig has to stay where it was built. Tests drive it from three
// sides: the clock turns the steps, the model sets status and phase, and events or clicks reach
// the view.
struct ViewRig {
    std::shared_ptr<test::FakeShellClock> clock = std::make_shared<test::FakeShellClock>();
    std::shared_ptr<GuideModel> model = std::make_shared<GuideModel>();
    int closes = 0;
    int opens = 0;
    // Declared last and so destroyed first, while the counters its actions write to, the model and
    // the clock still exist.
    std::unique_ptr<PermissionGuideView> view;

    explicit ViewRig(PermissionGrantKind kind = PermissionGrantKind::toggle, QStringList steps = test::guideCopy().steps,
        bool screenReader = false)
    {
        // No handle to this status is kept, so a test cannot change it later; status reaches the
        // panel through the model's setStatus() instead.
        GuidedPermission permission
            = test::guidedPermission(std::make_shared<std::atomic<PermissionStatus>>(PermissionStatus::unknown), kind);
        permission.copy.steps = std::move(steps);
        // The first action counts closes and the second counts openings of the pane. The third
        // does nothing and is not counted.
        PermissionGuideView::Actions actions { [this] { ++closes; }, [this] { ++opens; }, [] {} };
        view = std::make_unique<PermissionGuideView>(model, permission, PermissionGuideStyle {},
            QUrl::fromLocalFile(QStringLiteral("/usr/bin/stridelog")), actions, clock, screenReader);
        // The height depends on the width, so it is asked for at the same 380 the panel gets.
        view->resize(380, view->heightForWidth(380));
        // isVisible() on a child is true only when its ancestors are shown too, so the visibility
        // checks below need the panel on screen.
        view->show();
    }
};

TEST(PermissionGuideView, TheCarouselTurnsEveryThreeAndAHalfSecondsAndWraps)
{
    ViewRig rig;
    ASSERT_TRUE(rig.view->showsCarousel());
    // Four readings for three steps: the last one proves the wrap, where turn 3 gives 3 % 3 = 0,
    // the first step again.
    const QStringList expected { QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("3/3"), QStringLiteral("1/3") };
    for (int turn = 0; turn < 4; ++turn) {
        EXPECT_EQ(rig.view->carouselCounter(), expected.at(turn));
        EXPECT_EQ(rig.view->carouselStep(), test::guideCopy().steps.at(turn % 3));
        // Stops just short of the turn, so a carousel that runs early fails the next check; the
        // remaining 0.01 completes the 3.5 seconds.
        rig.clock->advance(3.49);
        EXPECT_EQ(rig.view->carouselCounter(), expected.at(turn));
        rig.clock->advance(0.01);
    }
}

TEST(PermissionGuideView, TheCarouselPausesUnderThePointerAndWaitsAFullTurnAfter)
{
    ViewRig rig;
    // Two seconds of the first turn are used up before the pointer arrives. Were they kept through
    // the pause, the step would turn 1.5 seconds after the pointer leaves, and the check at 3.4
    // would fail.
    rig.clock->advance(2);
    rig.view->setHovering(true);
    // Long enough for 17 turns, so a pause that only slows the carousel or delays one turn is
    // noticed.
    rig.clock->advance(60);
    EXPECT_EQ(rig.view->carouselCounter(), QStringLiteral("1/3"));
    rig.view->setHovering(false);
    rig.clock->advance(3.4);
    EXPECT_EQ(rig.view->carouselCounter(), QStringLiteral("1/3"));
    rig.clock->advance(0.1);
    EXPECT_EQ(rig.view->carouselCounter(), QStringLiteral("2/3"));
}

TEST(PermissionGuideView, KeepsOneHeightWhileTheStepsTurn)
{
    // The long step stands in the middle, so a height taken from the first or the last step alone
    // would be too small.
    ViewRig rig(PermissionGrantKind::toggle,
        { QStringLiteral("Short."),
            QStringLiteral("A much longer step that takes several lines at this width, so that the panel would grow "
                           "and shrink as the carousel turns if each step were measured alone."),
            QStringLiteral("Short again.") });
    const int height = rig.view->heightForWidth(380);
    for (int turn = 0; turn < 3; ++turn) {
        EXPECT_EQ(rig.view->heightForWidth(380), height);
        rig.clock->advance(PermissionGuideView::rotationSeconds);
    }
    // The constant height alone could also come from measuring just the step on show at the start.
    // A panel without the long step gives the height to beat.
    ViewRig shortOnly(PermissionGrantKind::toggle, { QStringLiteral("Short."), QStringLiteral("Short again.") });
    EXPECT_GT(height, shortOnly.view->heightForWidth(380)) << "the tallest step sets the height";
}

TEST(PermissionGuideView, OneStepOrAScreenReaderGetsTheNumberedList)
{
    {
        // A single step has nothing to turn to, so it is listed even without a screen reader.
        ViewRig rig(PermissionGrantKind::toggle, { QStringLiteral("Only this.") });
        EXPECT_FALSE(rig.view->showsCarousel());
        EXPECT_EQ(rig.view->listedSteps(), QStringList { QStringLiteral("1. Only this.") });
        EXPECT_FALSE(rig.view->isRotating());
    }
    {
        ViewRig rig(PermissionGrantKind::toggle, test::guideCopy().steps, true);
        EXPECT_FALSE(rig.view->showsCarousel());
        EXPECT_EQ(rig.view->listedSteps().size(), 3);
        EXPECT_EQ(rig.view->listedSteps().at(1), QStringLiteral("2. Open the application again."));
        // A running carousel would have turned at 3.5 and 7 seconds and stand at index 2 by now;
        // index 0 shows that the clock moves nothing in list form.
        rig.clock->advance(10);
        EXPECT_EQ(rig.model->stepIndex(), 0);
    }
}

TEST(PermissionGuideView, TheChipFollowsTheStatus)
{
    ViewRig rig;
    // Built the same way as the rig's own style, so the colours compared below are the ones the
    // chip draws from.
    const PermissionGuideStyle style;
    struct Row {
        std::optional<PermissionStatus> status;
        QString text;
        std::optional<QColor> colour;
    };
    // One view goes through the rows in order. No status and an unknown one read the same, and Off
    // stands between them so that the return to Checking is a real change. Rows without a colour
    // leave the colour unchecked.
    const std::vector<Row> rows {
        { std::nullopt, QStringLiteral("Checking"), std::nullopt },
        { PermissionStatus::notGranted, QStringLiteral("Off"), style.pending(ColorScheme::light, ContrastLevel::normal) },
        { PermissionStatus::unknown, QStringLiteral("Checking"), std::nullopt },
        { PermissionStatus::granted, QStringLiteral("Allowed"), style.positive(ColorScheme::light, ContrastLevel::normal) },
    };
    for (const Row& row : rows) {
        rig.model->setStatus(row.status);
        EXPECT_EQ(rig.view->chipText(), row.text);
        if (row.colour) {
            EXPECT_EQ(rig.view->chipColor(), *row.colour);
        }
    }
}

TEST(PermissionGuideView, RowsByGrantKindHintAndPhase)
{
    ViewRig toggle;
    EXPECT_FALSE(toggle.view->showsDragRow());
    // The button belongs to the drag row, so for a toggle grant the accessor returns null and
    // callers must check it before use.
    EXPECT_EQ(toggle.view->showInFilesButton(), nullptr);
    ViewRig manual(PermissionGrantKind::manualAdd);
    EXPECT_TRUE(manual.view->showsDragRow());
    EXPECT_GT(manual.view->heightForWidth(380), toggle.view->heightForWidth(380));

    EXPECT_FALSE(toggle.view->showsRestartHint());
    const int before = toggle.view->heightForWidth(380);
    toggle.model->setShowsRestartHint(true);
    EXPECT_TRUE(toggle.view->showsRestartHint());
    // Equal heights are accepted: the hint may fit without growing the panel, but it may not
    // shrink it.
    EXPECT_GE(toggle.view->heightForWidth(380), before);

    // Status and phase are set separately because they drive different parts: the chip follows the
    // status, the done row follows the phase.
    toggle.model->setStatus(PermissionStatus::granted);
    toggle.model->setPhase(GuideModel::Phase::granted);
    EXPECT_TRUE(toggle.view->showsDoneRow());
    // Once the done row has faded in.
    if (QVariantAnimation* fade = toggle.view->phaseFade())
        fade->setCurrentTime(fade->duration());
    // The guiding content stays visible until the fade ends, so the fade was moved to its last
    // moment first. With reduced motion there is no fade, which is why its pointer is tested
    // before use.
    EXPECT_FALSE(toggle.view->openPaneButton()->isVisible());
    EXPECT_EQ(toggle.view->chipText(), QStringLiteral("Allowed"));
}

TEST(PermissionGuideView, EscapeAndTheButtonsCallTheirActions)
{
    ViewRig rig;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the view and handled before the call returns, so the test needs neither
    // keyboard focus nor an event loop. The count runs on: Escape makes it 1, the close button 2.
    QCoreApplication::sendEvent(rig.view.get(), &escape);
    EXPECT_EQ(rig.closes, 1);
    rig.view->closeButton()->click();
    EXPECT_EQ(rig.closes, 2);
    rig.view->openPaneButton()->click();
    EXPECT_EQ(rig.opens, 1);
}

// The common curves, as cubic Béziers from (0, 0) to (1, 1).
QEasingCurve bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

void expectCurve(const QEasingCurve& actual, const QEasingCurve& expected, const char* what)
{
    // Compares the shape at five inner points instead of the curve's type, so a curve built
    // another way passes if it moves the same. The ends are left out, as curves from (0, 0) to (1,
    // 1) agree there.
    for (double t : { 0.1, 0.25, 0.5, 0.75, 0.9 })
        EXPECT_NEAR(actual.valueForProgress(t), expected.valueForProgress(t), 1e-3) << what << " at " << t;
}

void reduceMotion(QWidget* view, bool reduced)
{
    // Changes the motion level alone and leaves the rest of the view's environment as it was.
    // Tests call it before the change whose animation they look at.
    ViewEnvironment::modify(view, [reduced](ViewEnvironment& env) {
        env.displayPreferences.motion = reduced ? MotionLevel::reduced : MotionLevel::full;
    });
}

double opacityOf(QWidget* widget)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    // A widget without an opacity effect is drawn fully opaque, so it counts as 1. A finished fade
    // may therefore drop its effect or leave it at 1.
    return effect ? effect->opacity() : 1.0;
}

TEST(PermissionGuideView, TheOpenPaneButtonWearsTheGuidesAccent)
{
    ViewRig rig;
    const QColor accent = PermissionGuideStyle {}.accent(ColorScheme::light, ContrastLevel::normal);
    PushButton* button = rig.view->openPaneButton();
    ASSERT_EQ(button->buttonStyle().tint, std::optional<QColor>(accent));
    // Two image pixels per point, on a transparent ground, so a spot the button does not paint
    // cannot pass for the accent.
    QImage face(button->size() * 2, QImage::Format_ARGB32_Premultiplied);
    face.setDevicePixelRatio(2);
    face.fill(Qt::transparent);
    button->render(&face);
    // Inside the capsule, left of the title.
    const QColor drawn = face.pixelColor(QPoint(8 * 2, button->height()));
    // pixelColor() counts image pixels, not points: x = 16 is 8 points in, and y = the button's
    // height in points is half the doubled image, its vertical middle. A button 28 high gives row
    // 28 of 56. The tolerance of 6 allows for small shading and rounding differences.
    EXPECT_NEAR(drawn.red(), accent.red(), 6);
    EXPECT_NEAR(drawn.green(), accent.green(), 6);
    EXPECT_NEAR(drawn.blue(), accent.blue(), 6);
}

TEST(PermissionGuideView, TheDoneRowFadesInOverAQuarterSecondEasingOut)
{
    ViewRig rig;
    rig.model->setStatus(PermissionStatus::granted);
    rig.model->setPhase(GuideModel::Phase::granted);
    QVariantAnimation* fade = rig.view->phaseFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), 250);
    expectCurve(fade->easingCurve(), bezier(QPointF(0, 0), QPointF(0.58, 1)), "ease-out");
    // Halfway the done row is past half its opacity (an ease-out), the old
    // content still shows, fading, and takes no clicks.
    QWidget* done = rig.view->doneText()->parentWidget();
    // The button's parent holds the whole guiding content, the part that fades out as the done row
    // fades in.
    QWidget* guiding = rig.view->openPaneButton()->parentWidget();
    // Sets the time by hand, so nothing depends on how fast the test runs. At half time this
    // ease-out stands at about 0.68, which leaves about 0.32 for the old content; a linear fade
    // would give 0.5 and fail.
    fade->setCurrentTime(125);
    EXPECT_TRUE(done->isVisible());
    EXPECT_TRUE(guiding->isVisible());
    EXPECT_GT(opacityOf(done), 0.5);
    EXPECT_NEAR(opacityOf(done) + opacityOf(guiding), 1.0, 1e-9);
    EXPECT_TRUE(guiding->testAttribute(Qt::WA_TransparentForMouseEvents));
    fade->setCurrentTime(250);
    // At its end the fade is no longer offered by the view, so the pointer taken earlier is not
    // used from here on.
    EXPECT_EQ(rig.view->phaseFade(), nullptr);
    EXPECT_TRUE(done->isVisible());
    EXPECT_FALSE(guiding->isVisible());
    EXPECT_EQ(opacityOf(done), 1.0);
}

TEST(PermissionGuideView, WithReducedMotionTheDoneRowComesAtOnce)
{
    ViewRig rig;
    // Has to come before the phase changes, since that change decides whether a fade starts.
    reduceMotion(rig.view.get(), true);
    rig.model->setPhase(GuideModel::Phase::granted);
    EXPECT_EQ(rig.view->phaseFade(), nullptr);
    EXPECT_TRUE(rig.view->doneText()->isVisible());
    EXPECT_FALSE(rig.view->openPaneButton()->isVisible());
}

TEST(PermissionGuideView, TheCarouselSlidesOrWithReducedMotionCrossFadesInAFifthOfASecond)
{
    ViewRig rig;
    rig.clock->advance(PermissionGuideView::rotationSeconds);
    ASSERT_NE(rig.view->stepAnimation(), nullptr);
    // The spring shapes the slide itself: the animation only runs its time.
    EXPECT_EQ(rig.view->stepAnimation()->easingCurve().type(), QEasingCurve::Linear);
    reduceMotion(rig.view.get(), true);
    // This second turn is the first one made with reduced motion, so the animation is fetched
    // anew; the one read above belonged to the slide.
    rig.clock->advance(PermissionGuideView::rotationSeconds);
    EXPECT_EQ(rig.view->carouselCounter(), QStringLiteral("3/3"));
    EXPECT_EQ(rig.view->stepAnimation()->duration(), 200);
    expectCurve(rig.view->stepAnimation()->easingCurve(), bezier(QPointF(0.42, 0), QPointF(0.58, 1)), "ease-in-out");
}

TEST(PermissionGuideView, WhatAScreenReaderIsTold)
{
    ViewRig rig;
    // The rig is built without the screen reader flag, so the carousel is present and its spoken
    // form can be checked too.
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(rig.view.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(QAccessible::Name), QStringLiteral("Key input guide"));
    EXPECT_GT(panel->childCount(), 0) << "the panel's parts stay reachable";

    rig.model->setStatus(PermissionStatus::notGranted);
    QAccessibleInterface* chip = QAccessible::queryAccessibleInterface(rig.view->statusChip());
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->role(), QAccessible::StaticText);
    // The chip shows only "Off"; its spoken name adds what is off, since a listener may reach it
    // without the title.
    EXPECT_EQ(chip->text(QAccessible::Name), QStringLiteral("Key input: Off"));

    QAccessibleInterface* carousel = QAccessible::queryAccessibleInterface(rig.view->stepCarousel());
    ASSERT_NE(carousel, nullptr);
    EXPECT_EQ(carousel->role(), QAccessible::StaticText);
    EXPECT_EQ(carousel->text(QAccessible::Name), QStringLiteral("Step 1 of 3: Sign in to an X11 session."));
    rig.clock->advance(PermissionGuideView::rotationSeconds);
    // Read through the interface fetched before the turn, so the name has to be worked out when
    // asked for, not stored when the interface was made.
    EXPECT_EQ(carousel->text(QAccessible::Name), QStringLiteral("Step 2 of 3: Open the application again."));

    // Done: the title and body are one element; its parts and the marks
    // beside it are not read on their own.
    reduceMotion(rig.view.get(), true);
    rig.model->setStatus(PermissionStatus::granted);
    rig.model->setPhase(GuideModel::Phase::granted);
    QAccessibleInterface* done = QAccessible::queryAccessibleInterface(rig.view->doneText());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->role(), QAccessible::StaticText);
    EXPECT_EQ(done->text(QAccessible::Name), QStringLiteral("You’re all set. Counting key presses now."));
    for (int i = 0; i < done->childCount(); ++i)
        EXPECT_TRUE(done->child(i)->state().invisible) << done->child(i)->text(QAccessible::Name).toStdString();
    // Without this count the loop above would also pass on an element with no children at all.
    EXPECT_EQ(done->childCount(), 2);
    QWidget* row = rig.view->doneText()->parentWidget();
    // Direct children only: the title and body lie one level deeper, inside the done text, and
    // were checked above.
    for (QWidget* child : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == rig.view->doneText() || child == rig.view->statusChip())
            continue;
        EXPECT_TRUE(Accessibility::isHidden(child)) << "the icon and the checkmark are decoration";
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(child)->state().invisible);
    }
    QAccessibleInterface* doneChip = QAccessible::queryAccessibleInterface(rig.view->statusChip());
    EXPECT_EQ(doneChip->text(QAccessible::Name), QStringLiteral("Key input: Allowed"));
}

// Presses and moves as the window system delivers them.
void mouse(QWidget* widget, QEvent::Type type, QPointF at)
{
    // Qt reports the button that caused the event apart from those held after it: a move has no
    // cause but the left button held, a release names the left button with none held. Every move
    // sent here thus claims a held button, even with no press before it.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

TEST(AppDragTile, StartsOneDragPerPressBeyondThreePoints)
{
    AppDragTile tile(QUrl::fromLocalFile(QStringLiteral("/usr/bin/stridelog")), QStringLiteral("Icon"),
        QStringLiteral("Drag me"), Qt::blue);
    std::vector<QList<QUrl>> drags;
    // Stands in for the real drag, which would block or need a window system. It receives
    // ownership of the data, so it copies the addresses out and then deletes it.
    tile.setStartDrag([&drags](AppDragTile*, QMimeData* data) {
        drags.push_back(data->urls());
        delete data;
    });
    struct Row {
        QPointF to;
        int drags;
    };
    // The limit itself is not enough: 3 points across or down start nothing, 3.01 do. In the first
    // two rows the drag starts with the longer move that follows, in the last with this one, so
    // each row ends with exactly one.
    for (const Row& row : { Row { QPointF(13, 10), 0 }, Row { QPointF(10, 13), 0 }, Row { QPointF(13.01, 10), 1 } }) {
        drags.clear();
        mouse(&tile, QEvent::MouseButtonPress, QPointF(10, 10));
        mouse(&tile, QEvent::MouseMove, row.to);
        EXPECT_EQ(int(drags.size()), row.drags) << row.to.x() << ',' << row.to.y();
        // Further along, the same press has its one drag.
        mouse(&tile, QEvent::MouseMove, row.to + QPointF(20, 20));
        mouse(&tile, QEvent::MouseMove, row.to + QPointF(30, 20));
        mouse(&tile, QEvent::MouseButtonRelease, row.to);
        EXPECT_EQ(drags.size(), 1u);
    }
    // A move without a press starts nothing.
    drags.clear();
    // The event still reports the left button as held, so the tile must go by the press it saw
    // itself, which the last release ended.
    mouse(&tile, QEvent::MouseMove, QPointF(40, 40));
    EXPECT_TRUE(drags.empty());
    // What a drop target receives: the program's file address.
    mouse(&tile, QEvent::MouseButtonPress, QPointF(10, 10));
    mouse(&tile, QEvent::MouseMove, QPointF(30, 30));
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags.front(), QList<QUrl> { QUrl::fromLocalFile(QStringLiteral("/usr/bin/stridelog")) });

    // The flag decides between nothing at all and copy or link; move is in neither answer.
    EXPECT_EQ(AppDragTile::operations(true), Qt::DropActions(Qt::IgnoreAction));
    EXPECT_EQ(AppDragTile::operations(false), Qt::CopyAction | Qt::LinkAction);
    EXPECT_EQ(tile.size(), QSize(52, 52));
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("Icon"));
    EXPECT_EQ(tile.toolTip(), QStringLiteral("Drag me"));
    // The drag image is held where it was pressed, so it starts on the tile.
    EXPECT_EQ(tile.dragHotSpot(), QPoint(10, 10));
}

// The drag row stays one row, tile, texts and button side by side, at the
// panel's widths and at the side panel's narrower one.
TEST(PermissionGuideView, TheDragRowIsOneRowAtEveryWidth)
{
    ViewRig rig(PermissionGrantKind::manualAdd);
    for (int width : { 380, 340, 300 }) {
        rig.view->resize(width, rig.view->heightForWidth(width));
        // A resize may leave layout requests in the queue; they are delivered here so that the
        // geometry read below is settled.
        QCoreApplication::sendPostedEvents();
        const QWidget* tile = rig.view->findChild<QWidget*>(QStringLiteral("guideDragTile"));
        const PushButton* button = rig.view->showInFilesButton();
        ASSERT_TRUE(tile && button);
        EXPECT_NEAR(button->geometry().center().y(), tile->geometry().center().y(), 1) << width;
        // QRect::right() is the last column inside the rectangle, one less than the edge, hence
        // the + 1. At 380 the button's edge lies at 364, a margin of 16.
        EXPECT_EQ(button->geometry().right() + 1, width - 16) << width;
        EXPECT_GT(button->geometry().left(), tile->geometry().right()) << width;
    }
}

// What the pointer carries: the mark over the whole tile, not inset in it.
TEST(AppDragTile, TheDragImageIsTheMarkOverTheWholeTile)
{
    const QImage image = AppDragTile::dragImage(1).toImage();
    EXPECT_EQ(image.size(), QSize(52, 52));
    // Both start outside the image, so a blank image leaves 52 and -1 and fails both checks.
    int left = 52;
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                // Only pixels more than half opaque count, so a faint smoothed edge does not widen
                // the mark.
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // The mark keeps its own margin (about a tenth of its side): over the
    // whole tile it starts 5 in and ends at 46; a 40-point mark inset by 6
    // would start at 10 and end at 41.
    EXPECT_LE(left, 6);
    EXPECT_GE(right, 45);
}

// The defaults: the desktop's accent, green, orange and 14, whatever the
// scheme and contrast.
TEST(PermissionGuideStyle, DefaultsFollowTheDesktopsAccent)
{
    // The palette belongs to the whole application, so it is put back at the end. The checks in
    // between are EXPECTs, which go on after a failure; an ASSERT would return early and leave
    // later tests with the changed accent.
    const QPalette saved = QGuiApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x9C, 0x27, 0xB0));
    QGuiApplication::setPalette(palette);
    const PermissionGuideStyle style;
    for (ColorScheme scheme : { ColorScheme::light, ColorScheme::dark })
        for (ContrastLevel contrast : { ContrastLevel::normal, ContrastLevel::increased }) {
            EXPECT_EQ(style.accent(scheme, contrast), QColor(0x9C, 0x27, 0xB0));
            EXPECT_EQ(style.positive(scheme, contrast), style.positive(ColorScheme::light, ContrastLevel::normal));
            EXPECT_EQ(style.pending(scheme, contrast), style.pending(ColorScheme::light, ContrastLevel::normal));
        }
    const QColor green = style.positive(ColorScheme::light, ContrastLevel::normal);
    const QColor orange = style.pending(ColorScheme::light, ContrastLevel::normal);
    // Checks the order of the channels, not exact values, so the shades may be tuned as long as
    // green stays green and orange stays orange.
    EXPECT_GT(green.green(), green.red());
    EXPECT_GT(green.green(), green.blue());
    EXPECT_GT(orange.red(), orange.green());
    EXPECT_GT(orange.green(), orange.blue());
    EXPECT_EQ(style.cornerRadius, 14);
    QGuiApplication::setPalette(saved);
}

TEST(AppDragTile, IsOneImageForAScreenReader)
{
    AppDragTile tile(QUrl::fromLocalFile(QStringLiteral("/usr/bin/stridelog")), QStringLiteral("Stridelog icon"),
        QStringLiteral("Drag onto the list."), Qt::blue);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&tile);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Graphic);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Stridelog icon"));
    // The hint that a mouse user gets as a tool tip is spoken as the description, apart from the
    // name.
    EXPECT_EQ(spoken->text(QAccessible::Description), QStringLiteral("Drag onto the list."));
    EXPECT_EQ(spoken->childCount(), 0);
}

} // namespace
} // namespace stridelog
