#include "StridelogUI/Foundation/ViewEnvironment.h"

#include "StridelogUI/Navigation/Router.h"

#include <QApplication>
#include <QHash>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariant>

namespace stridelog {

namespace {

constexpr const char* kProperty = "_stridelog_environment";

// Holds one widget's own environment; a child of that widget, so it goes
// with it.
class EnvironmentHolder final : public QObject {
public:
    EnvironmentHolder(QWidget* owner, ViewEnvironment environment)
        : QObject(owner)
        , environment(std::move(environment))
    {
    }
    ViewEnvironment environment;
};

// The widget's property names its holder weakly: the holder is one child
// among others and goes before the children made after it (a sheet, a
// dialog), which may still ask for the environment while they close during
// the widget's end; they then get the environment above it.
struct HolderReference {
    QPointer<QObject> holder;
};

EnvironmentHolder* holderOf(const QWidget* widget)
{
    const QVariant value = widget->property(kProperty);
    if (!value.isValid() || !value.canConvert<HolderReference>())
        return nullptr;
    return static_cast<EnvironmentHolder*>(value.value<HolderReference>().holder.data());
}

// Telling a subtree may set an environment further down (a frame handing
// its view an adjusted one), which tells that part again at once. Every
// telling gets a number; a widget remembers the last one that reached it
// while an outermost telling runs, and an earlier telling still walking its
// list passes over what a later one already told: the later one saw every
// value the earlier one could bring. Without this each nested frame doubles
// the work below it, and widgets that rebuild themselves when told do so
// again and again.
bool inside(const QWidget* target, const QWidget* root)
{
    // Not QWidget::isAncestorOf, which stops at windows: a sheet inside is
    // told too.
    for (const QWidget* w = target; w; w = w->parentWidget())
        if (w == root)
            return true;
    return false;
}

struct TellingPass {
    quint64 next = 0;
    int depth = 0;
    QHash<const QWidget*, quint64> toldBy;
};

TellingPass& tellingPass()
{
    static TellingPass pass;
    return pass;
}

void notifySubtree(QWidget* widget)
{
    TellingPass& pass = tellingPass();
    const quint64 number = ++pass.next;
    ++pass.depth;
    // A widget may rebuild its children when told (and delete some), so the
    // list is held by guarded pointers.
    QList<QPointer<QWidget>> subtree { widget };
    for (QWidget* child : widget->findChildren<QWidget*>())
        subtree.append(child);
    for (const QPointer<QWidget>& target : subtree) {
        // Gone, or taken out of this subtree by an earlier one's rebuild
        // (a replaced page waiting for its deferred delete).
        if (!target || !inside(target, widget))
            continue;
        const auto told = pass.toldBy.constFind(target.data());
        if (told != pass.toldBy.cend() && *told > number)
            continue;
        pass.toldBy.insert(target.data(), number);
        QEvent event(ViewEnvironment::changeEventType());
        QCoreApplication::sendEvent(target, &event);
    }
    if (--pass.depth == 0)
        pass.toldBy.clear();
}

ColorScheme paletteScheme()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ColorScheme::light;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

} // namespace

ViewEnvironment ViewEnvironment::standard()
{
    ViewEnvironment environment;
    environment.colorScheme = paletteScheme();
    environment.router = RecordingRouter::shared();
    environment.calendar = Calendar(TimeZone::current(), environment.locale);
    return environment;
}

const ViewEnvironment& ViewEnvironment::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const EnvironmentHolder* holder = holderOf(w))
            return holder->environment;
    }
    static const ViewEnvironment fallback = standard();
    return fallback;
}

void ViewEnvironment::set(QWidget* widget, ViewEnvironment environment)
{
    if (!environment.router)
        environment.router = RecordingRouter::shared();
    if (EnvironmentHolder* holder = holderOf(widget))
        holder->environment = std::move(environment);
    else
        widget->setProperty(
            kProperty, QVariant::fromValue(HolderReference { new EnvironmentHolder(widget, std::move(environment)) }));
    notifySubtree(widget);
}

namespace {

// Keeps a sheet on the environment of the widget it came from, or of that
// widget's window once the widget went (a page rebuilt under an open sheet);
// a child of the sheet, so it goes with it.
class EnvironmentFollower final : public QObject {
public:
    EnvironmentFollower(QWidget* widget, QWidget* source)
        : QObject(widget)
        , widget_(widget)
        , source_(source)
        , window_(source->window())
    {
        setObjectName(QStringLiteral("environmentFollower"));
        source->installEventFilter(this);
        if (window_ != source)
            window_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == ViewEnvironment::changeEventType() && (watched == source_ || watched == window_)) {
            if (QWidget* from = source_ ? source_.data() : window_.data())
                ViewEnvironment::set(widget_, ViewEnvironment::of(from));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* widget_;
    QPointer<QWidget> source_;
    QPointer<QWidget> window_;
};

} // namespace

void ViewEnvironment::follow(QWidget* widget, QWidget* source)
{
    // Named, as the follower has no meta-object of its own to be found by.
    delete widget->findChild<QObject*>(QStringLiteral("environmentFollower"), Qt::FindDirectChildrenOnly);
    new EnvironmentFollower(widget, source);
    set(widget, of(source));
}

void ViewEnvironment::tell(QWidget* widget)
{
    notifySubtree(widget);
}

bool ViewEnvironment::isSetOn(const QWidget* widget)
{
    return holderOf(widget) != nullptr;
}

QEvent::Type ViewEnvironment::changeEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

EnvironmentWidget::EnvironmentWidget(QWidget* parent)
    : QWidget(parent)
{
}

bool EnvironmentWidget::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::changeEventType())
        environmentChanged();
    else if (event->type() == QEvent::ParentChange)
        notifySubtree(this); // moved under another environment, with everything inside
    return QWidget::event(event);
}

void EnvironmentWidget::environmentChanged()
{
    updateGeometry();
    update();
}

EnvironmentFrame::EnvironmentFrame(QWidget* view, Adjust adjust, QWidget* parent)
    : EnvironmentWidget(parent)
    , view_(view)
    , adjust_(std::move(adjust))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    apply();
}

void EnvironmentFrame::environmentChanged()
{
    apply();
    EnvironmentWidget::environmentChanged();
}

void EnvironmentFrame::apply()
{
    ViewEnvironment env = environment();
    adjust_(env);
    ViewEnvironment::set(view_, std::move(env));
}

} // namespace stridelog
