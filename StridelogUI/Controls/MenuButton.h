#pragma once
// The compact pull-down menu control: a pop-up face (title and a drawn
// up/down chevron in a capsule) or an icon face (a symbol in a circle), in
// the standard or the paused tint. Live, a click, Space, Return or Down
// opens a menu of the caller's items (a QMenu under one fixed style);
// offscreen it is the same face, inert. The label is what assistive
// technologies read; the pop-up title is its value.
#include "StridelogUI/Controls/BorderedFill.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

#include <functional>
#include <variant>

#include <QMenu>
class QStyle;

namespace stridelog {

struct MenuButtonLook {
    enum class Kind { popup, icon };
    Kind kind = Kind::popup;
    // The pop-up title or the symbol name.
    QString text;

    static MenuButtonLook popup(QString title) { return { Kind::popup, std::move(title) }; }
    static MenuButtonLook icon(QString symbol) { return { Kind::icon, std::move(symbol) }; }
    bool operator==(const MenuButtonLook&) const = default;
};

namespace MenuButtonFace {
inline constexpr double height = 24;
inline constexpr double iconSide = 28;
QSizeF size(const MenuButtonLook& look);
void paint(QPainter& painter, const QRectF& rect, const MenuButtonLook& look, MenuButtonTint tint,
    const StridelogTheme& theme, bool enabled);
} // namespace MenuButtonFace

// The style every menu of the module is shown in, whatever the desktop's.
QStyle* menuStyle();

// A new menu of `content` in that style, owned by `owner`.
QMenu* makeMenu(const std::function<void(QMenu&)>& content, QWidget* owner);

namespace MenuPopup {
// Opens a menu in the module's style just below `anchor`, filled by `fill`
// first and deleted once it closes.
QMenu* openBelow(QWidget* anchor, const std::function<void(QMenu&)>& fill);
// Marks `menu` as the list of a control's choices: its checkable entries
// show a check mark before the chosen one (and the entry's symbol after
// the mark), as a pop-up button's list does.
void listChoices(QMenu* menu);
// The keys that open a focused menu control's menu: Space, Return, Enter
// and Down.
bool opensMenu(int key);
// Makes the key equivalents `menu` shows (an action's shortcut, such as
// Ctrl+Q) work while it is open: Qt answers no shortcut of an action that
// lives only in a popup menu. A key with Ctrl or Alt that is the shortcut of
// an enabled item of the menu, or of a menu it opened from, closes the open
// menus and runs that item; every other key stays the menu's own (arrows,
// letters, Escape). Every menu made by makeMenu() has it.
void answerKeyEquivalents(QMenu* menu);
} // namespace MenuPopup

class MenuButton final : public EnvironmentWidget {
public:
    using Content = std::function<void(QMenu&)>;

    MenuButton(MenuButtonLook look, MenuButtonTint tint, const QString& label, Content content,
        QWidget* parent = nullptr);

    const MenuButtonLook& look() const { return look_; }
    MenuButtonTint tint() const { return tint_; }
    // The open menu (live only), else null.
    QMenu* openMenu() const { return menu_; }
    // Opens the menu below the face; nothing offscreen or when disabled.
    void showMenu();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void environmentChanged() override;

private:
    bool isLive() const { return environment().renderMode == RenderMode::live; }

    MenuButtonLook look_;
    MenuButtonTint tint_;
    Content content_;
    QPointer<QMenu> menu_;
};

} // namespace stridelog
