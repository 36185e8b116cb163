// Shadows that fall outside a view: the widget behind a stage card or an
// unselected category capsule paints them, so they are not cut off at the
// view's edge.
#include "ORVFeedbackUI/ORVConversationViews.h"
#include "ORVFeedbackUI/ORVFeedbackWidgets.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace orv;

namespace {

QImage drawn(QWidget& surface)
{
    QImage image(surface.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    surface.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int alphaAt(const QImage& image, QPointF point)
{
    return image.pixelColor(int(point.x() * 2), int(point.y() * 2)).alpha();
}

TEST(ORVShadowBackdrop, AnUnselectedCapsulesShadowFallsBelowIt)
{
    QWidget surface;
    surface.resize(200, 60);
    auto* capsule = new ORVCategoryButton(ORVCategoryButton::Form::capsule, QStringLiteral("lightbulb"),
        QStringLiteral("Idea"), false, &surface);
    capsule->setGeometry(20, 10, 120, 32);
    auto* chosen = new ORVCategoryButton(ORVCategoryButton::Form::capsule, QStringLiteral("ladybug"),
        QStringLiteral("Problem"), true, &surface);
    chosen->setGeometry(150, 10, 40, 32);
    const QImage image = drawn(surface);
    // Just past the capsule's bottom (y 42), in the middle: its shadow
    // (radius 1.5, a point down), outside the capsule's own bounds.
    EXPECT_GT(alphaAt(image, QPointF(80, 42.5)), 0);
    EXPECT_GT(alphaAt(image, QPointF(80, 43)), 0);
    EXPECT_EQ(alphaAt(image, QPointF(80, 46)), 0) << "the shadow is a short one";
    EXPECT_EQ(alphaAt(image, QPointF(170, 42.5)), 0) << "a selected capsule has none";
}

TEST(ORVShadowBackdrop, AStageCardsShadowsReachPastItsMargins)
{
    QWidget surface;
    surface.resize(300, 200);
    auto* card = new ORVStageCardView(12, &surface);
    card->setGeometry(20, 20, 260, 100);
    const QImage image = drawn(surface);
    // The card is inset 3 at the bottom of its view (to y 117); its wide
    // shadow (radius 12, 6 down) reaches well below the view (y 120).
    EXPECT_GT(alphaAt(image, QPointF(150, 126)), 0);
    EXPECT_EQ(alphaAt(image, QPointF(150, 180)), 0);
    // Moving the card repaints the surface where its shadow went.
    card->move(20, 60);
    const QImage moved = drawn(surface);
    EXPECT_GT(alphaAt(moved, QPointF(150, 166)), 0);
}

// A selected conversation row stands on a stage card: its shadows fall on
// the list below it; an unselected row casts none.
TEST(ORVShadowBackdrop, ASelectedConversationRowsShadowsFallOnTheList)
{
    QWidget list;
    list.resize(300, 200);
    auto* selected = new ORVStageConversationRow(ORVConversation(), true, &list);
    selected->setGeometry(0, 20, 300, 60);
    auto* other = new ORVStageConversationRow(ORVConversation(), false, &list);
    other->setGeometry(0, 120, 300, 60);
    const QImage image = drawn(list);
    EXPECT_GT(alphaAt(image, QPointF(150, 84)), 0) << "below the selected row";
    EXPECT_EQ(alphaAt(image, QPointF(150, 184)), 0) << "below the other";
}


} // namespace
