#include "StridelogUI/Controls/KeyboardFocus.h"

#include "ORVCoreKitUI/ORVDrawing.h"

#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QFocusEvent>
#include <QLayout>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

constexpr const char* kNavigationName = "keyboardNavigationFocus";

int overlayMargin()
{
    return int(std::ceil(KeyboardNavigationFocus::ringOutset + KeyboardNavigationFocus::ringWidth / 2)) + 1;
}

} // namespace

class KeyboardNavigationFocus::Overlay final : public QWidget {
public:
    Overlay(KeyboardNavigationFocus* focus, QWidget* parent)
        : QWidget(parent)
        , focus_(focus)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!focus_ || !focus_->isRingVisible())
            return;
        const int m = overlayMargin();
        const QRectF control(m, m, width() - 2 * m, height() - 2 * m);
        const double o = KeyboardNavigationFocus::ringOutset;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ViewEnvironment::of(this).theme().palette().accentInk, KeyboardNavigationFocus::ringWidth));
        painter.drawPath(focus_->shape_(control.adjusted(-o, -o, o, o)));
    }

private:
    QPointer<KeyboardNavigationFocus> focus_;
};

KeyboardNavigationFocus::KeyboardNavigationFocus(QWidget* control, Shape shape, Host host)
    : QObject(control)
    , control_(control)
    , shape_(std::move(shape))
    , host_(host)
{
    setObjectName(QString::fromLatin1(kNavigationName));
    control->installEventFilter(this);
    // Focusable for activation: by Tab, never by a click.
    if (isLive())
        control->setFocusPolicy(Qt::TabFocus);
    if (control->isVisible())
        eventFilter(control, nullptr);
}

KeyboardNavigationFocus::~KeyboardNavigationFocus()
{
    // The ring's widget lies in another widget, which may outlive the
    // control: hidden, it paints no ring for a control that is gone. It is
    // left there, not deleted: the toolkit's Tab order, through which the
    // window's parts were put in reading order, lost a neighbour of the
    // control when it went (History's Previous week).
    if (overlay_)
        overlay_->hide();
}

KeyboardNavigationFocus::Shape KeyboardNavigationFocus::roundedShape(double radius)
{
    return [radius](const QRectF& grown) {
        const double r = radius + ringOutset;
        QPainterPath path;
        path.addRoundedRect(grown, r, r);
        return path;
    };
}

KeyboardNavigationFocus::Shape KeyboardNavigationFocus::continuousShape(double radius)
{
    return [radius](const QRectF& grown) { return orv::ORVDrawing::continuousRoundedRect(grown, radius + ringOutset); };
}

KeyboardNavigationFocus* KeyboardNavigationFocus::attach(QWidget* control, Shape shape, Host host)
{
    if (KeyboardNavigationFocus* existing = of(control))
        return existing;
    return new KeyboardNavigationFocus(control, std::move(shape), host);
}

KeyboardNavigationFocus* KeyboardNavigationFocus::of(const QWidget* control)
{
    return control->findChild<KeyboardNavigationFocus*>(QString::fromLatin1(kNavigationName), Qt::FindDirectChildrenOnly);
}

bool KeyboardNavigationFocus::isLive() const
{
    return ViewEnvironment::of(control_).renderMode == RenderMode::live;
}

bool KeyboardNavigationFocus::isRingVisible() const
{
    return isLive() && showsRing_ && control_->hasFocus() && control_->isActiveWindow();
}

QWidget* KeyboardNavigationFocus::ringHost() const
{
    QWidget* host = control_->parentWidget();
    if (!host || host_ == Host::parent)
        return host;
    const int m = overlayMargin();
    const QRect grown = control_->rect().adjusted(-m, -m, m, m);
    while (!host->isWindow() && !host->rect().contains(grown.translated(control_->mapTo(host, QPoint(0, 0)))))
        host = host->parentWidget();
    return host;
}

void KeyboardNavigationFocus::refresh()
{
    QWidget* host = control_->parentWidget() ? ringHost() : nullptr;
    if (!host || !isRingVisible()) {
        if (overlay_)
            overlay_->hide();
        return;
    }
    // Moved, never deleted, here: this may run inside the toolkit's walks
    // over the host's children (showing them, for one).
    if (!overlay_)
        overlay_ = new Overlay(this, host);
    else if (overlay_->parentWidget() != host)
        overlay_->setParent(host);
    for (QWidget* w = control_->parentWidget(); w && w != host; w = w->parentWidget()) {
        if (std::none_of(between_.begin(), between_.end(), [w](const QPointer<QWidget>& p) { return p == w; })) {
            between_.emplace_back(w);
            w->installEventFilter(this);
        }
    }
    const int m = overlayMargin();
    overlay_->setGeometry(QRect(control_->mapTo(host, QPoint(0, 0)), control_->size()).adjusted(-m, -m, m, m));
    overlay_->show();
    overlay_->raise();
    overlay_->update();
}

void KeyboardNavigationFocus::carryRing()
{
    settled_ = true;
    showsRing_ = control_->hasFocus();
    refresh();
}

void KeyboardNavigationFocus::startSettling()
{
    if (timerStarted_ || !isLive())
        return;
    timerStarted_ = true;
    // Settles also when the control goes away first: the timer simply never
    // fires for a deleted control.
    QTimer::singleShot(settleMs, this, [this] { settled_ = true; });
}

bool KeyboardNavigationFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != control_) {
        // An ancestor under the ring's host moved the control within it.
        if (event && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && overlay_ && overlay_->isVisible())
            refresh();
        return false;
    }
    const QEvent::Type type = event ? event->type() : QEvent::Show;
    switch (type) {
    case QEvent::Show:
        startSettling();
        break;
    case QEvent::FocusIn:
        // The window becoming active again is no change of focus; focus
        // a pointer gave (a button that opens a sheet takes it when
        // clicked) is no keyboard navigation.
        if (const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            reason != Qt::ActiveWindowFocusReason)
            showsRing_ = settled_ && reason != Qt::MouseFocusReason;
        refresh();
        break;
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            showsRing_ = false;
        refresh();
        break;
    case QEvent::KeyPress:
        if (control_->hasFocus() && !showsRing_) {
            showsRing_ = true;
            refresh();
        }
        break; // never consumed: the key still reaches the control
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
        refresh();
        break;
    default:
        if (type == ViewEnvironment::changeEventType()) {
            control_->setFocusPolicy(isLive() ? Qt::TabFocus : Qt::NoFocus);
            // Made live while already on screen (built before its window
            // was): its time on screen counts from now.
            if (control_->isVisible())
                startSettling();
            refresh();
        }
        break;
    }
    return false;
}

InitialFocusSink::InitialFocusSink(QWidget* content)
    : QObject(content)
{
    auto* target = new QWidget(content);
    target->setObjectName(QStringLiteral("initialFocusSink"));
    target->setGeometry(0, 0, 1, 1);
    target->setAttribute(Qt::WA_TransparentForMouseEvents);
    target->setFocusPolicy(Qt::StrongFocus);
    Accessibility::setHidden(target);
    target->lower();
    target->installEventFilter(this);
    target_ = target;
    // First in the focus order, before every control of the content.
    for (QWidget* child : content->findChildren<QWidget*>()) {
        if (child != target && child->focusPolicy() != Qt::NoFocus) {
            QWidget::setTabOrder(target, child);
            break;
        }
    }
    target->show();
    // Once the first layout and focus pass are done.
    QTimer::singleShot(0, this, [this] {
        if (active_ && target_)
            target_->setFocus(Qt::OtherFocusReason);
    });
}

InitialFocusSink* InitialFocusSink::install(QWidget* content)
{
    if (ViewEnvironment::of(content).renderMode != RenderMode::live)
        return nullptr;
    return new InitialFocusSink(content);
}

bool InitialFocusSink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target_ && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason && active_) {
        active_ = false;
        target_->setFocusPolicy(Qt::NoFocus);
    }
    return false;
}

namespace TabOrder {

void chain(QWidget* after, const std::vector<QWidget*>& widgets)
{
    if (!after)
        return;
    // The toolkit rearranges only widgets that take focus: one that takes
    // none yet (a control made focusable once it is live) is given it for
    // the move and has its own back. A widget whose focus goes to another
    // (a scroll area's viewport) is left where it is: its focus policy is
    // passed on to the other, so changing it would change that one's.
    std::vector<std::pair<QWidget*, Qt::FocusPolicy>> kept;
    const auto movable = [&kept](QWidget* w) {
        if (w->focusPolicy() == Qt::NoFocus) {
            kept.emplace_back(w, Qt::NoFocus);
            w->setFocusPolicy(Qt::TabFocus);
        }
    };
    if (after->focusProxy())
        return;
    movable(after);
    QWidget* previous = after;
    for (QWidget* w : widgets) {
        if (!w || w == previous || w->window() != after->window() || w->focusProxy())
            continue;
        movable(w);
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    for (const auto& [w, policy] : kept)
        w->setFocusPolicy(policy);
}

namespace {

// A control whose focus goes to a widget inside it (a field's editor) is
// moved as one: the toolkit keeps its inside after it.
bool isCompound(const QWidget* w)
{
    const QWidget* proxy = w->focusProxy();
    return proxy && w->isAncestorOf(proxy);
}

void collect(QWidget* w, std::vector<QWidget*>& out);

void collectLayout(QLayout* layout, std::vector<QWidget*>& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget())
            collect(w, out);
        else if (QLayout* inner = item->layout())
            collectLayout(inner, out);
    }
}

void collect(QWidget* w, std::vector<QWidget*>& out)
{
    if (w->isWindow() && !out.empty())
        return;
    out.push_back(w);
    if (isCompound(w))
        return;
    const size_t from = out.size();
    if (QLayout* layout = w->layout())
        collectLayout(layout, out);
    for (QObject* object : w->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && std::find(out.begin() + qsizetype(from), out.end(), child) == out.end())
            collect(child, out);
    }
}

} // namespace

void placeAfter(QWidget* anchor, QWidget* part)
{
    if (!anchor || !part || part->window() != anchor->window())
        return;
    // The part's widgets in their own order: a block of the chain from the
    // part itself.
    std::vector<QWidget*> block;
    QWidget* w = part;
    do {
        block.push_back(w);
        w = w->nextInFocusChain();
    } while (w && w != part && part->isAncestorOf(w));
    chain(anchor, block);
}

void followLayouts(QWidget* root)
{
    if (!root)
        return;
    std::vector<QWidget*> order;
    collect(root, order);
    order.erase(order.begin());
    chain(root, order);
}

std::vector<QWidget*> stops(QWidget* root)
{
    std::vector<QWidget*> out;
    QWidget* w = root;
    do {
        if (w != root && root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(root)
            && w->isEnabled() && !w->focusProxy())
            out.push_back(w);
        w = w->nextInFocusChain();
    } while (w && w != root);
    return out;
}

} // namespace TabOrder

} // namespace stridelog
