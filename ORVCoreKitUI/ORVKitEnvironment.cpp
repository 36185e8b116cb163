/*
 * Hands theme, strings and feedback placement down the widget tree. A setter stores the value as a
 * dynamic property on a root widget, then sends a private event to that widget and its
 * descendants. Getters walk up from a widget to the nearest ancestor holding the property and fall
 * back to a default. ORVKitView answers the event by calling environmentChanged() and repainting.
 * The opener for service addresses and the contrast flag are kept per process instead.
 */
#include "ORVCoreKitUI/ORVKitEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPalette>
#include <QPointer>
#include <QVariant>

#include <memory>

// QVariant can hold these types only once they are declared, and the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(orv::ORVTheme)
Q_DECLARE_METATYPE(orv::ORVStrings)

namespace orv {

namespace {

Q_LOGGING_CATEGORY(kitUILog, "com.orvoworks.core.ui")

constexpr const char* kThemeProperty = "_orv_kitTheme";
constexpr const char* kStringsProperty = "_orv_kitStrings";
constexpr const char* kPlacementProperty = "_orv_feedbackStage";

QEvent::Type environmentEvent()
{
    // Registered once, so sender and receiver compare the same number.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

std::function<void(const QUrl&)>& urlOpener()
{
    static std::function<void(const QUrl&)> opener;
    return opener;
}

// The nearest value wins, so a subtree can override its surroundings. The walk follows
// parentWidget() through window borders, so a dialog inherits from its parent. A null widget
// yields an invalid variant.
QVariant lookUp(const QWidget* widget, const char* name)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(name);
        if (value.isValid())
            return value;
    }
    return {};
}

void tellSubtree(QWidget* root)
{
    QEvent event(environmentEvent());
    QCoreApplication::sendEvent(root, &event);
    // A view may rebuild its children when told: hold the rest weakly.
    const QList<QWidget*> found = root->findChildren<QWidget*>();
    QList<QPointer<QWidget>> children;
    children.reserve(found.size());
    for (QWidget* child : found)
        children.append(child);
    // Children created while this runs are not in the list; kit views among them read the
    // environment when they are polished before first being shown. `root` is held by a plain
    // pointer and used again at the end, so no handler may delete it.
    for (const QPointer<QWidget>& child : std::as_const(children)) {
        if (!child)
            continue;
        QEvent childEvent(environmentEvent());
        QCoreApplication::sendEvent(child, &childEvent);
    }
    root->update();
}

} // namespace

namespace {
bool g_highContrast = false;
} // namespace

bool ORVAppearance::highContrast()
{
    return g_highContrast;
}

void ORVAppearance::setHighContrast(bool high)
{
    if (high == g_highContrast)
        return;
    g_highContrast = high;
    // Without a QApplication there are no widgets to tell, and only the flag is kept.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Every kit screen that is built takes its palette again and its views
    // draw anew: their colours ask for the contrast as they draw.
    const QList<QWidget*> all = QApplication::allWidgets();
    // Only widgets that carry a theme themselves are collected, since setTheme() reaches their
    // descendants. They are held weakly because applying one theme may rebuild views and delete
    // another root.
    QList<QPointer<QWidget>> roots;
    for (QWidget* widget : all)
        if (widget->property(kThemeProperty).isValid())
            roots.append(widget);
    for (const QPointer<QWidget>& root : std::as_const(roots))
        if (root)
            ORVKitEnvironment::setTheme(root, root->property(kThemeProperty).value<ORVTheme>());
}

// Sets the process-wide values that applyAppearance() later puts on a root. A widget with no such
// root above it gets defaultTheme() and defaultStrings() instead.
void ORVCoreKitUI::configure(const ORVTheme& theme, const ORVStrings& strings)
{
    ORVTheme::setCurrent(theme);
    ORVStrings::setCurrent(strings);
}

void ORVCoreKitUI::setURLOpener(std::function<void(const QUrl&)> opener)
{
    urlOpener() = std::move(opener);
}

bool ORVCoreKitUI::isOpenableServiceURL(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool ORVCoreKitUI::openServiceURL(const QUrl& url)
{
    if (!isOpenableServiceURL(url)) {
        // User info, query and fragment are dropped because they may hold private data that does
        // not belong in a log.
        qCWarning(kitUILog) << "refused to open an address that is not https with a host:"
                            << url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
        return false;
    }
    // Calling an empty std::function would throw.
    if (!urlOpener()) {
        qCWarning(kitUILog) << "no opener for service addresses";
        return false;
    }
    urlOpener()(url);
    // True means the address was passed to the opener, not that a page was opened.
    return true;
}

const ORVTheme& ORVKitEnvironment::defaultTheme()
{
    static const ORVTheme theme;
    return theme;
}

const ORVStrings& ORVKitEnvironment::defaultStrings()
{
    static const ORVStrings strings = ORVStrings::standard();
    return strings;
}

ORVTheme ORVKitEnvironment::theme(const QWidget* widget)
{
    const QVariant value = lookUp(widget, kThemeProperty);
    return value.isValid() ? value.value<ORVTheme>() : defaultTheme();
}

ORVStrings ORVKitEnvironment::strings(const QWidget* widget)
{
    const QVariant value = lookUp(widget, kStringsProperty);
    return value.isValid() ? value.value<ORVStrings>() : defaultStrings();
}

std::optional<ORVFeedbackStagePlacement> ORVKitEnvironment::feedbackStagePlacement(const QWidget* widget)
{
    const QVariant value = lookUp(widget, kPlacementProperty);
    // A stored -1 means explicitly no placement. It ends the search at that widget, so a placement
    // set further up does not show through.
    if (!value.isValid() || value.toInt() < 0)
        return std::nullopt;
    return ORVFeedbackStagePlacement(value.toInt());
}

ORVColorScheme ORVKitEnvironment::systemScheme()
{
    const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
    // The window colour decides: a lightness of 29 out of 255 counts as dark, 128 and above as
    // light.
    return palette.color(QPalette::Window).lightness() < 128 ? ORVColorScheme::dark : ORVColorScheme::light;
}

ORVColorScheme ORVKitEnvironment::scheme(const QWidget* widget)
{
    const QVariant value = lookUp(widget, kThemeProperty);
    if (value.isValid()) {
        const ORVTheme theme = value.value<ORVTheme>();
        // A theme that leaves the scheme open defers to the system, not to a theme further up.
        if (theme.colorScheme)
            return *theme.colorScheme;
    }
    return systemScheme();
}

void ORVKitEnvironment::setTheme(QWidget* root, const ORVTheme& theme)
{
    if (!root)
        return;
    // Stored before the subtree is told, because views look the theme up while handling the event.
    root->setProperty(kThemeProperty, QVariant::fromValue(theme));
    // The theme's accent tints the toolkit's own controls inside.
    QPalette palette = root->palette();
    const ORVColorScheme scheme = theme.colorScheme.value_or(systemScheme());
    palette.setColor(QPalette::Highlight, theme.colors.accent.resolve(scheme));
    palette.setColor(QPalette::Link, theme.colors.accent.resolve(scheme));
    palette.setColor(QPalette::WindowText, theme.colors.textPrimary.resolve(scheme));
    palette.setColor(QPalette::Text, theme.colors.textPrimary.resolve(scheme));
    palette.setColor(QPalette::ButtonText, theme.colors.textPrimary.resolve(scheme));
    palette.setColor(QPalette::Window, theme.colors.background.resolve(scheme));
    palette.setColor(QPalette::Base, theme.colors.field.resolve(scheme));
    palette.setColor(QPalette::PlaceholderText, theme.colors.textTertiary.resolve(scheme));
    // Applies only when the theme itself asks for dark. Where dark comes from the system, the
    // theme's scheme is empty and these roles stay as the palette has them.
    if (theme.colorScheme == ORVColorScheme::dark) {
        palette.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3C));
        palette.setColor(QPalette::Light, QColor(0x5A, 0x5A, 0x5E));
        palette.setColor(QPalette::Midlight, QColor(0x48, 0x48, 0x4C));
        palette.setColor(QPalette::Mid, QColor(0x2C, 0x2C, 0x2E));
        palette.setColor(QPalette::Dark, QColor(0x1C, 0x1C, 0x1E));
        palette.setColor(QPalette::HighlightedText, Qt::white);
    }
    root->setPalette(palette);
    tellSubtree(root);
}

void ORVKitEnvironment::setStrings(QWidget* root, const ORVStrings& strings)
{
    if (!root)
        return;
    root->setProperty(kStringsProperty, QVariant::fromValue(strings));
    tellSubtree(root);
}

void ORVKitEnvironment::setFeedbackStagePlacement(QWidget* root, std::optional<ORVFeedbackStagePlacement> placement)
{
    if (!root)
        return;
    // The property is written even without a placement, since an invalid one would let the search
    // go on to the ancestors.
    root->setProperty(kPlacementProperty, placement ? int(*placement) : -1);
    tellSubtree(root);
}

// Views below are told twice, first with the new theme and the old strings, so
// environmentChanged() has to cope with that mix.
void ORVKitEnvironment::applyAppearance(QWidget* root)
{
    setTheme(root, ORVTheme::current());
    setStrings(root, ORVStrings::current());
}

ORVKitView::ORVKitView(QWidget* parent)
    : QWidget(parent)
{
}

QString ORVKitView::text(ORVStringKey key, const ORVStrings::Values& values) const
{
    return strings().string(key, theme().brand, values);
}

bool ORVKitView::event(QEvent* event)
{
    // Polish arrives before a view is first shown and gives it its first environment. It still
    // goes on to QWidget, which needs it, while the private event ends here.
    if (event->type() == environmentEvent() || event->type() == QEvent::Polish) {
        environmentChanged();
        update();
        if (event->type() == environmentEvent())
            return true;
    }
    return QWidget::event(event);
}

void ORVKitView::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad carries the keypad modifier and still counts as plain; Shift+Return
    // does not. If the button is unset, disabled or hidden, the key goes to the base class.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && defaultButton_
        && defaultButton_->isEnabled() && defaultButton_->isVisible()) {
        // The click may close or delete this view, so nothing of it is touched afterwards.
        defaultButton_->click();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape && cancelButton_ && cancelButton_->isEnabled()
        && cancelButton_->isVisible()) {
        cancelButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orv
