#include "StridelogWidgets/Host/WidgetWindow.h"

#include "StridelogWidgets/Host/DesktopHints.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace stridelog {

namespace {

bool paletteIsDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

// The menu in the widgets' appearance: a desktop that says "dark" through
// its settings portal may still hand the toolkit a light palette (and the
// other way round), and a light menu over dark widgets stands out as wrong.
QPalette menuPalette(WidgetScheme scheme)
{
    const bool dark = scheme == WidgetScheme::dark;
    const QColor face = dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xF6, 0xF6, 0xF7);
    const QColor text = dark ? QColor(0xF2, 0xF2, 0xF7) : QColor(0x1C, 0x1C, 0x1E);
    const QColor faint = dark ? QColor(0x8E, 0x8E, 0x93) : QColor(0x8A, 0x8A, 0x8E);
    const QColor accent = dark ? QColor(0x0A, 0x84, 0xFF) : QColor(0x00, 0x7A, 0xFF);
    QPalette palette;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::Base, face);
        palette.setColor(group, QPalette::Button, face);
        for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
            palette.setColor(group, role, disabled ? faint : text);
        palette.setColor(group, QPalette::Highlight, disabled ? face : accent);
        palette.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
        palette.setColor(group, QPalette::Light, dark ? face.lighter(140) : QColor(Qt::white));
        palette.setColor(group, QPalette::Midlight, dark ? face.lighter(120) : face.darker(105));
        palette.setColor(group, QPalette::Mid, dark ? face.lighter(160) : face.darker(125));
        palette.setColor(group, QPalette::Dark, dark ? face.darker(150) : face.darker(150));
        palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0, dark ? 200 : 120));
        palette.setColor(group, QPalette::ToolTipBase, face);
        palette.setColor(group, QPalette::ToolTipText, text);
    }
    return palette;
}

} // namespace

WidgetWindow::WidgetWindow(WidgetPlacement placement, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::Tool)
    , m_placement(placement)
    , m_view(new WidgetView(this))
{
    setObjectName(QStringLiteral("widgetWindow.") + WidgetKinds::info(placement.kind).identifier);
    setLocalizer(m_menuLocalizer);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The window takes the clicks; the view only draws.
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    move(placement.position);
}

void WidgetWindow::setLocalizer(WidgetLocalizer localizer)
{
    m_menuLocalizer = std::move(localizer);
    const QString name = m_menuLocalizer(WidgetKinds::galleryName(m_placement.kind)());
    const QString size = m_menuLocalizer(WidgetStrings::windowSize(m_placement.family)());
    setWindowTitle(m_menuLocalizer(WidgetStrings::windowTitle({ name, size })));
}

void WidgetWindow::placeAt(QPoint position)
{
    m_placement.position = position;
    move(position);
}

void WidgetWindow::showEvent(QShowEvent* event)
{
    // Sent before the window is mapped (a spontaneous one comes after): the
    // last moment to tell the window manager where the window belongs.
    if (!event->spontaneous())
        DesktopHints::beforeMap(windowHandle());
    QWidget::showEvent(event);
}

void WidgetWindow::setInFront(bool inFront)
{
    if (inFront == isInFront())
        return;
    const Qt::WindowFlags flags = (windowFlags() & ~(Qt::WindowStaysOnTopHint | Qt::WindowStaysOnBottomHint))
        | (inFront ? Qt::WindowStaysOnTopHint : Qt::WindowStaysOnBottomHint);
    // Only the stacking hint changes, so the window system is told on the
    // native window as it is: setWindowFlags would hide it and make a new
    // one, cutting a drag or a menu short. The widget keeps the flags for a
    // window made later.
    overrideWindowFlags(flags);
    if (QWindow* handle = windowHandle())
        handle->setFlags(flags);
    if (!isVisible())
        return;
    if (inFront)
        raise();
    else
        lower();
}

void WidgetWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressGlobal = event->globalPosition().toPoint();
        // Where the press says the window is (the pointer's place on the
        // screen less its place in the window): pos() may lag behind the
        // window manager, and a drag from it would make the window jump.
        m_pressWindow = (event->globalPosition() - event->position()).toPoint();
        m_dragging = false;
    }
    QWidget::mousePressEvent(event);
}

void WidgetWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressGlobal && (event->buttons() & Qt::LeftButton)) {
        const QPoint delta = event->globalPosition().toPoint() - *m_pressGlobal;
        if (m_dragging || delta.manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            placeAt(m_pressWindow + delta);
        }
    }
    QWidget::mouseMoveEvent(event);
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pressGlobal) {
        const bool dragged = m_dragging;
        m_pressGlobal.reset();
        m_dragging = false;
        if (dragged) {
            Q_EMIT moved(m_placement.position);
        } else if (rect().contains(event->position().toPoint())) {
            Q_EMIT linkClicked(WidgetFacePainter::linkAt(m_view->model(), m_view->environment(), m_view->mapFrom(this, event->position())));
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void WidgetWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("widgetMenu"));
    QMenu* add = menu.addMenu(m_menuLocalizer(WidgetStrings::menuAdd()));
    add->setObjectName(QStringLiteral("widgetMenu.add"));
    const WidgetScheme scheme = m_view->environment().scheme;
    if (paletteIsDark(QApplication::palette()) != (scheme == WidgetScheme::dark)) {
        // Both menus are windows of their own: each takes the palette.
        const QPalette palette = menuPalette(scheme);
        menu.setPalette(palette);
        add->setPalette(palette);
    }
    for (const WidgetKinds::Info& info : WidgetKinds::all())
        for (const WidgetFamilyKind family : info.families) {
            const QString name = m_menuLocalizer(WidgetKinds::galleryName(info.kind)());
            const QString size = m_menuLocalizer(WidgetStrings::menuSize(family)());
            QAction* action = add->addAction(m_menuLocalizer(WidgetStrings::menuSized({ name, size })));
            action->setToolTip(m_menuLocalizer(WidgetKinds::galleryDescription(info.kind)()));
            const WidgetKind kind = info.kind;
            connect(action, &QAction::triggered, this, [this, kind, family]() { Q_EMIT placeRequested(kind, family); });
        }
    connect(menu.addAction(m_menuLocalizer(WidgetStrings::menuRemove())), &QAction::triggered, this, &WidgetWindow::removeRequested);
    menu.addSeparator();
    connect(menu.addAction(m_menuLocalizer(WidgetStrings::menuQuit())), &QAction::triggered, this, &WidgetWindow::quitRequested);
    menu.exec(event->globalPos());
}

} // namespace stridelog
