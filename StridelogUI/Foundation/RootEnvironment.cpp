#include "StridelogUI/Foundation/RootEnvironment.h"

#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Providers/DirectUIProvider.h"
#include "StridelogUI/Providers/InterfaceProviders.h"

#include <QApplication>
#include <QPalette>

namespace stridelog {

namespace {

constexpr const char* kApplied = "_stridelog_inkHierarchy";

// Keeps the root's palette on the inks of its current environment.
class InkFollower final : public QObject {
public:
    explicit InkFollower(QWidget* root)
        : QObject(root)
        , root_(root)
    {
        setObjectName(QStringLiteral("inkHierarchy"));
        root->installEventFilter(this);
        refresh();
    }

    void refresh()
    {
        const StridelogTheme theme = ViewEnvironment::of(root_).theme();
        QPalette palette = root_->palette();
        const QColor primary = theme.ink(InkLevel::label);
        for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
            palette.setColor(group, QPalette::WindowText, primary);
            palette.setColor(group, QPalette::Text, primary);
            palette.setColor(group, QPalette::ButtonText, primary);
            palette.setColor(group, QPalette::PlaceholderText, theme.ink(InkLevel::label3));
        }
        palette.setColor(QPalette::Disabled, QPalette::WindowText, theme.ink(InkLevel::label3));
        palette.setColor(QPalette::Disabled, QPalette::Text, theme.ink(InkLevel::label3));
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, theme.ink(InkLevel::label3));
        root_->setPalette(palette);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == root_ && event->type() == ViewEnvironment::changeEventType())
            refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* root_;
};

} // namespace

InkLevel InkHierarchy::level(HierarchicalStyle style)
{
    switch (style) {
    case HierarchicalStyle::secondary:
        return InkLevel::label2;
    case HierarchicalStyle::tertiary:
        return InkLevel::label3;
    case HierarchicalStyle::primary:
        break;
    }
    return InkLevel::label;
}

void InkHierarchy::apply(QWidget* root)
{
    if (root->property(kApplied).toBool())
        return;
    root->setProperty(kApplied, true);
    new InkFollower(root);
}

bool InkHierarchy::isApplied(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(kApplied).toBool())
            return true;
    }
    return false;
}

QColor InkHierarchy::color(const QWidget* widget, HierarchicalStyle style)
{
    if (isApplied(widget))
        return ViewEnvironment::of(widget).theme().ink(level(style));
    QColor text = widget ? widget->palette().color(QPalette::WindowText)
                         : QApplication::palette().color(QPalette::WindowText);
    static constexpr double strength[] = { 1.0, 0.55, 0.25 };
    text.setAlphaF(float(text.alphaF() * strength[int(style)]));
    return text;
}

void rootEnvironment(QWidget* root, Localizer localizer, DisplayPreferences display, std::shared_ptr<Router> router,
    std::shared_ptr<KeyboardUIProvider> keyboardUI, std::shared_ptr<DirectUIProvider> directUI)
{
    ViewEnvironment::modify(root, [&](ViewEnvironment& environment) {
        environment.localizer = std::move(localizer);
        environment.displayPreferences = display;
        environment.router = std::move(router);
        environment.keyboardUI = std::move(keyboardUI);
        environment.directUI = std::move(directUI);
    });
    // After the values, so the inks follow the display preferences given.
    InkHierarchy::apply(root);
}

} // namespace stridelog
