/*
 * Builds the guide's window, lets a layout without margins stretch the view over it, and cuts the
 * window's outline again at each resize.
 */
#include "PermissionGuide/Panel/GuidePanel.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

namespace stridelog {

GuidePanel::GuidePanel(double cornerRadius)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_cornerRadius(cornerRadius)
{
    setObjectName(QStringLiteral("permissionGuidePanel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Fully transparent at first, so a shown panel stays unseen until its opacity is raised.
    setWindowOpacity(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The controller alone sets the panel's size, from the view's height
    // for the width it chose.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    resize(400, 120);
}

void GuidePanel::setView(QWidget* view)
{
    m_view = view;
    layout()->addWidget(view);
}

void GuidePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QPainterPath shape = orv::ORVDrawing::continuousRoundedRect(QRectF(rect()), m_cornerRadius);
    // A mask belongs to one size: the old one would clip a panel that has grown.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

} // namespace stridelog
