#include "StridelogUI/Foundation/RootEnvironment.h"

#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Providers/DirectUIProvider.h"
#include "StridelogUI/Providers/InterfaceProviders.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>

#include <algorithm>
#include <iterator>
#include <optional>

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

    void refresh() { root_->setPalette(ThemePalette::of(ViewEnvironment::of(root_).theme())); }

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

// `over` laid on the opaque `under`: palette roles are drawn as plain fills.
QColor composed(const QColor& over, const QColor& under)
{
    const double a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
        float(over.greenF() * a + under.greenF() * (1 - a)), float(over.blueF() * a + under.blueF() * (1 - a)));
}

// The classes a platform theme may give palettes of their own; an entry of
// the exact class wins over the one for every widget, so each gets the
// theme's too.
constexpr const char* kPaletteClasses[] = { "QWidget", "QAbstractButton", "QToolButton", "QCheckBox", "QRadioButton",
    "QHeaderView", "QAbstractItemView", "QMessageBoxLabel", "QTabBar", "QLabel", "QGroupBox", "QMenu", "QMenuBar",
    "QTextEdit", "QTextControl", "QLineEdit", "QComboBox", "QComboBoxPrivateContainer", "QTipLabel" };

} // namespace

QPalette ThemePalette::of(const StridelogTheme& theme)
{
    const bool dark = theme.isDark();
    const QColor window = theme.surface(ThemeSurface::window);
    const QColor base = theme.surface(ThemeSurface::content);
    const QColor button = composed(theme.control(ControlToken::control), window);
    // The inks as the views draw them, over whatever face is under them.
    const QColor label = theme.ink(InkLevel::label);
    const QColor faint = theme.ink(InkLevel::label3);
    const QColor placeholder = faint;
    const QColor popover = theme.surface(ThemeSurface::popover);
    QPalette palette;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? faint : label;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, disabled ? window : base);
        palette.setColor(group, QPalette::AlternateBase, theme.surface(ThemeSurface::group));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, dark ? QColor(Qt::white) : QColor(Qt::black));
        palette.setColor(group, QPalette::Light, dark ? button.lighter(130) : QColor(Qt::white));
        palette.setColor(group, QPalette::Midlight, dark ? button.lighter(115) : button.darker(105));
        palette.setColor(group, QPalette::Mid, dark ? button.darker(130) : button.darker(125));
        palette.setColor(group, QPalette::Dark, dark ? button.darker(160) : button.darker(150));
        palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0, dark ? 200 : 120));
        palette.setColor(group, QPalette::Highlight, disabled ? faint : theme.accent());
        palette.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
        palette.setColor(group, QPalette::Link, theme.linkColor());
        palette.setColor(group, QPalette::LinkVisited, theme.linkColor());
        palette.setColor(group, QPalette::ToolTipBase, popover);
        palette.setColor(group, QPalette::ToolTipText, composed(theme.ink(InkLevel::label), popover));
    }
    return palette;
}

namespace {

void setClassPalettes(const QPalette& palette)
{
    for (const char* name : kPaletteClasses)
        QApplication::setPalette(palette, name);
}

// A new application palette from the desktop drops every class palette (the
// toolkit's rule): the theme's goes back on at once. The toolkit then sets
// the desktop theme's own palettes for some classes (menus, message box
// labels, labels, buttons), one class at a time after the first was undone:
// whichever class no longer has the theme's takes it back again, or menus
// and alerts stay in the desktop's colours while the windows follow ours.
class ApplicationPaletteKeeper final : public QObject {
public:
    explicit ApplicationPaletteKeeper(QObject* application)
        : QObject(application)
    {
        application->installEventFilter(this);
    }

    void keep(std::optional<QPalette> palette)
    {
        palette_ = std::move(palette);
        setting_ = true;
        setClassPalettes(palette_.value_or(QGuiApplication::palette()));
        setting_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (palette_ && !setting_ && event->type() == QEvent::ApplicationPaletteChange
            && watched == QCoreApplication::instance() && !held())
            keep(palette_);
        return QObject::eventFilter(watched, event);
    }

private:
    bool held() const
    {
        return std::all_of(std::begin(kPaletteClasses), std::end(kPaletteClasses),
            [this](const char* name) { return QApplication::palette(name) == *palette_; });
    }

    std::optional<QPalette> palette_;
    bool setting_ = false;
};

ApplicationPaletteKeeper& paletteKeeper()
{
    static QPointer<ApplicationPaletteKeeper> keeper;
    if (!keeper)
        keeper = new ApplicationPaletteKeeper(QCoreApplication::instance());
    return *keeper;
}

// The classes a platform theme gives fonts of its own (qt6ct gives each its
// general font): menus, the menu bar, pop-up lists, tooltips, message
// boxes and the toolkit's plain labels and buttons.
constexpr const char* kFontClasses[] = { "QMenu", "QMenuBar", "QMenuItem", "QComboMenuItem", "QComboLineEdit",
    "QMessageBox", "QLabel", "QTipLabel", "QStatusBar", "QTabButton", "QToolButton", "QAbstractItemView", "QListView",
    "QHeaderView", "QListBox" };

// The program's one type for every widget that sets no font of its own:
// the desktop's font (a larger one, a serif) would otherwise take the
// pickers, menus and menu bar while the pages keep the program's. A change
// of the desktop's fonts sets them again, and they are taken back.
class ApplicationFontKeeper final : public QObject {
public:
    explicit ApplicationFontKeeper(QObject* application)
        : QObject(application)
    {
        application->installEventFilter(this);
        keep();
    }

    void keep()
    {
        const QFont& font = StridelogTypography::body();
        setting_ = true;
        if (QApplication::font() != font)
            QApplication::setFont(font);
        for (const char* name : kFontClasses) {
            if (QApplication::font(name) != font)
                QApplication::setFont(font, name);
        }
        setting_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!setting_ && watched == QCoreApplication::instance()
            && (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::ThemeChange))
            QMetaObject::invokeMethod(this, [this] { keep(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    bool setting_ = false;
};

QPointer<ApplicationFontKeeper>& fontKeeper()
{
    static QPointer<ApplicationFontKeeper> keeper;
    return keeper;
}

void keepApplicationFont()
{
    if (!fontKeeper())
        fontKeeper() = new ApplicationFontKeeper(QCoreApplication::instance());
}

} // namespace

void ThemePalette::applyToApplication(const StridelogTheme& theme)
{
    paletteKeeper().keep(of(theme));
    keepApplicationFont();
}

void ThemePalette::releaseApplication()
{
    paletteKeeper().keep(std::nullopt);
    // The fonts stay as they are; they are no longer taken back.
    delete fontKeeper().data();
}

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
