#include "PermissionGuide/DragTile/AppDragTile.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Welcome/WelcomeAppIcon.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

inline constexpr char tileFormat[] = "application/x-stridelog-guide-tile";

// Refuses the tile's drag over every widget of the application: the drop
// belongs to another program's list.
class RefuseInsideFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData() || !drop->mimeData()->hasFormat(QString::fromLatin1(tileFormat)))
            return QObject::eventFilter(watched, event);
        drop->setDropAction(Qt::IgnoreAction);
        drop->ignore();
        return true;
    }
};

void installRefusal()
{
    static QPointer<RefuseInsideFilter> filter;
    if (!filter && qApp) {
        filter = new RefuseInsideFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

// The application's icon (the drawing its windows and its theme icon carry)
// at `points` × `points`, drawn at the pixels it lands on.
QPixmap applicationIconPixmap(double points, double devicePixelRatio)
{
    const int side = std::max(1, int(std::ceil(points * devicePixelRatio)));
    QPixmap pixmap = QPixmap::fromImage(WelcomeAppIcon::image(side));
    pixmap.setDevicePixelRatio(double(side) / points);
    return pixmap;
}

void runDrag(AppDragTile* tile, QMimeData* data)
{
    installRefusal();
    auto* drag = new QDrag(tile);
    drag->setMimeData(data);
    drag->setPixmap(AppDragTile::dragImage(tile->devicePixelRatioF()));
    drag->setHotSpot(tile->dragHotSpot());
    drag->exec(AppDragTile::operations(false), Qt::CopyAction);
}

} // namespace

AppDragTile::AppDragTile(QUrl fileURL, QString label, QString hint, QColor outline, QWidget* parent)
    : QWidget(parent)
    , m_fileURL(std::move(fileURL))
    , m_outline(std::move(outline))
    , m_startDrag(runDrag)
{
    setObjectName(QStringLiteral("guideDragTile"));
    setFixedSize(int(side), int(side));
    // One element: an image, named and with the hint as its description.
    Accessibility::setRole(this, QAccessible::Graphic);
    setAccessibleName(label);
    setAccessibleDescription(hint);
    setToolTip(hint);
    setCursor(Qt::OpenHandCursor);
}

void AppDragTile::setOutline(const QColor& outline)
{
    m_outline = outline;
    update();
}

Qt::DropActions AppDragTile::operations(bool insideApplication)
{
    if (insideApplication)
        return Qt::IgnoreAction;
    return Qt::CopyAction | Qt::LinkAction;
}

bool AppDragTile::startsDrag(QPointF pressed, QPointF now)
{
    return std::hypot(now.x() - pressed.x(), now.y() - pressed.y()) > dragDistance;
}

QPixmap AppDragTile::dragImage(double devicePixelRatio)
{
    // The application's icon over the whole tile, with no frame: what the
    // drag carries is the application, not the tile.
    const int edge = int(side);
    QPixmap image(QSize(edge, edge) * devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(0, 0, side, side), applicationIconPixmap(side, devicePixelRatio), QRectF());
    return image;
}

QSize AppDragTile::sizeHint() const
{
    return QSize(int(side), int(side));
}

void AppDragTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // At the pixels it lands on, a still image drawn larger included.
    const QTransform& transform = painter.worldTransform();
    const double scale = std::max(1.0, painter.device()->devicePixelRatioF()
            * std::sqrt(std::abs(transform.m11() * transform.m22() - transform.m12() * transform.m21())));
    painter.drawPixmap(QRectF(6, 6, 40, 40), applicationIconPixmap(40, scale), QRectF());
    QPen pen(m_outline, 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Dash lengths in line widths: 4 and 3 points.
    pen.setDashPattern({ 4 / 1.5, 3 / 1.5 });
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(orv::ORVDrawing::continuousRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 9.25));
}

void AppDragTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressedAt = event->scenePosition();
    m_hotSpot = event->position().toPoint();
    event->accept();
}

void AppDragTile::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt || !startsDrag(*m_pressedAt, event->scenePosition()))
        return;
    // Cleared first: one press starts one session.
    m_pressedAt.reset();
    auto* data = new QMimeData;
    data->setUrls({ m_fileURL });
    data->setData(QString::fromLatin1(tileFormat), QByteArray("1"));
    if (m_startDrag)
        m_startDrag(this, data);
    else
        delete data;
}

void AppDragTile::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedAt.reset();
    QWidget::mouseReleaseEvent(event);
}

} // namespace stridelog
