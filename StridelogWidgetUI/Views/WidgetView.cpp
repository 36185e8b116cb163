/*
 * Shows one widget face and reports where a click on it leads. Each change of model or environment
 * goes through refresh(), which brings size, accessible name and heat link into line and asks for
 * a repaint. Drawing, measuring and hit testing are left to WidgetFacePainter. The heat link is an
 * invisible-to-the-mouse child that exists for assistive technology, and its press ends in the
 * same signal as a click.
 */
#include "StridelogWidgetUI/Views/WidgetView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace stridelog {

namespace {

const QString heatLinkName = QStringLiteral("widgetHeatLink");

// The heat preview as a screen reader meets it: a link, named after the
// display, whose press opens the heat map as a click on it does.
class HeatLinkAccessible : public QAccessibleWidget {
public:
    explicit HeatLinkAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Link)
    {
    }

    QStringList actionNames() const override { return { pressAction() }; }

    void doAction(const QString& action) override
    {
        if (action != pressAction())
            return;
        if (auto* view = qobject_cast<WidgetView*>(widget()->parentWidget())) {
            const WidgetEntry& entry = view->model().entry;
            // isHidden() tells whether refresh() hid the link itself; isVisible() would also be
            // false whenever the window around it is not shown.
            if (entry.heatMapLink && !widget()->isHidden())
                Q_EMIT view->linkActivated(entry.heatMapLink->url());
        }
    }
};

QAccessibleInterface* heatLinkFactory(const QString& className, QObject* object)
{
    // Qt offers factories the base class names of an object too, so "QWidget" alone would match
    // ordinary widgets. The object name and the parent's type single out the link; a null result
    // leaves the object to other factories.
    if (className != QLatin1String("QWidget") || !object || object->objectName() != heatLinkName)
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !qobject_cast<WidgetView*>(widget->parentWidget()))
        return nullptr;
    return new HeatLinkAccessible(widget);
}

} // namespace

WidgetView::WidgetView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("widgetView"));
    // Qt no longer clears the background before painting, so the painter has to cover the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(heatLinkFactory);
        return true;
    }();
    (void)factoryInstalled;
    m_heatLink = new QWidget(this);
    m_heatLink->setObjectName(heatLinkName);
    // Clicks reach the view, which knows where each one leads.
    m_heatLink->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_heatLink->hide();
    // Must come after the link is created, since refresh() places and names it.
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
    // Rounded up so that a fractional face is not cut off: a width of 169.5 becomes 170.
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

void WidgetView::refresh()
{
    setFixedSize(sizeHint());
    setAccessibleName(WidgetFacePainter::summary(m_model, m_environment));
    if (m_heatLink) {
        if (const std::optional<QRectF> heat = WidgetFacePainter::heatLinkRect(m_model, m_environment)) {
            // content() is dereferenced unchecked, which relies on heatLinkRect() giving a
            // rectangle only for an entry that has content.
            const std::optional<HeatPreview>& preview = m_model.entry.content()->heat;
            m_heatLink->setGeometry(heat->toAlignedRect());
            m_heatLink->setAccessibleName(preview ? preview->name : QString());
            m_heatLink->show();
        } else {
            m_heatLink->hide();
            m_heatLink->setAccessibleName(QString());
        }
    }
    // Setting an unchanged size triggers no repaint, so a new model of the same size needs this
    // call.
    update();
}

void WidgetView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    WidgetEnvironment env = m_environment;
    // The scale is read at each paint, into a copy, so it follows the window to another screen
    // while environment() still returns what was set.
    env.displayScale = devicePixelRatioF();
    WidgetFacePainter::paint(painter, m_model, env);
}

void WidgetView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the view opens nothing, so dragging off the widget cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    Q_EMIT linkActivated(WidgetFacePainter::linkAt(m_model, m_environment, event->position()));
}

} // namespace stridelog
