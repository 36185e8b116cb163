#include "StridelogWidgetUI/Views/WidgetView.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace stridelog {

WidgetView::WidgetView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("widgetView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    refresh();
}

void WidgetView::setModel(WidgetFaceModel model)
{
    m_model = std::move(model);
    refresh();
}

void WidgetView::setEnvironment(WidgetEnvironment environment)
{
    m_environment = std::move(environment);
    refresh();
}

QSize WidgetView::sizeHint() const
{
    const QSizeF s = WidgetFacePainter::size(m_model);
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

void WidgetView::refresh()
{
    setFixedSize(sizeHint());
    setAccessibleName(WidgetFacePainter::summary(m_model, m_environment));
    update();
}

void WidgetView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    WidgetEnvironment env = m_environment;
    env.displayScale = devicePixelRatioF();
    WidgetFacePainter::paint(painter, m_model, env);
}

void WidgetView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    Q_EMIT linkActivated(WidgetFacePainter::linkAt(m_model, m_environment, event->position()));
}

} // namespace stridelog
