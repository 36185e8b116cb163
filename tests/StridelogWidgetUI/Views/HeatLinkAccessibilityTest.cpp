// The large widget's heat preview as a screen reader meets it: a link of its
// own, named after the display, that opens the heat map when pressed; and no
// such link where the preview is not one.
#include "WidgetFixtures.h"

#include "StridelogWidgetUI/Views/WidgetView.h"

#include <QAccessible>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

using namespace WidgetFixtures;

// The view's children that assistive technology is shown as links.
std::vector<QAccessibleInterface*> visibleLinks(WidgetView& view)
{
    std::vector<QAccessibleInterface*> links;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&view);
    if (!root)
        return links;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (child && child->role() == QAccessible::Link && !child->state().invisible)
            links.push_back(child);
    }
    return links;
}

TEST(HeatLinkAccessibilityTest, TheLargePreviewIsALinkNamedAfterTheDisplay)
{
    WidgetView view;
    WidgetEnvironment env = environment();
    env.opensLinks = true;
    view.setEnvironment(env);
    const WidgetEntry entry = data(WidgetFamilyKind::large);
    ASSERT_TRUE(entry.content()->heat);
    view.setModel(activity(entry));
    view.show();

    const std::vector<QAccessibleInterface*> links = visibleLinks(view);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links.front()->text(QAccessible::Name), entry.content()->heat->name);
    const std::optional<QRectF> heat = WidgetFacePainter::heatLinkRect(view.model(), env);
    ASSERT_TRUE(heat);
    EXPECT_EQ(view.heatLink()->geometry(), heat->toAlignedRect());

    std::vector<QUrl> opened;
    QObject::connect(&view, &WidgetView::linkActivated, [&](const QUrl& url) { opened.push_back(url); });
    QAccessibleActionInterface* action = links.front()->actionInterface();
    ASSERT_NE(action, nullptr);
    action->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), DeepLink::open(DeepLink::Tab::heatmap).url());
}

TEST(HeatLinkAccessibilityTest, NoLinkWhereThePreviewIsNone)
{
    WidgetView view;
    WidgetEnvironment env = environment();
    // The application's previews open no inner links.
    view.setEnvironment(env);
    view.setModel(activity(data(WidgetFamilyKind::large)));
    view.show();
    EXPECT_TRUE(visibleLinks(view).empty());

    env.opensLinks = true;
    view.setEnvironment(env);
    ASSERT_EQ(visibleLinks(view).size(), 1u);
    // Other sizes and the empty face have no preview to open.
    view.setModel(activity(data(WidgetFamilyKind::medium)));
    EXPECT_TRUE(visibleLinks(view).empty());
    view.setModel(activity(empty(WidgetFamilyKind::large)));
    EXPECT_TRUE(visibleLinks(view).empty());
}

} // namespace
} // namespace stridelog
