/*
 * Draws the menu button's face, opens its menu, and gives menus their shared style and key
 * handling. A click or an opening key reaches showMenu, which has MenuPopup::openBelow build a new
 * menu through makeMenu; the content callback therefore runs at each opening and can reflect the
 * state of that moment. makeMenu sets the style and attaches the key watcher before the content is
 * filled in. Menus marked by listChoices get their checkable rows drawn with a check mark column,
 * the others keep the base style's rows.
 */
#include "StridelogUI/Controls/MenuButton.h"

#include "StridelogUI/Foundation/OverlayScrollBars.h"

#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QPointer>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

constexpr double popupLeading = 10;
constexpr double popupTrailing = 6;
constexpr double popupSpacing = 8;
constexpr double chevronBox = 16;
constexpr QSizeF chevronSize { 7.5, 10.5 };

// The paused tint reaches the icon's symbol and the popup's chevron; the popup's text is painted
// in the label ink either way.
QColor tinted(MenuButtonTint tint, const StridelogTheme& theme)
{
    return tint == MenuButtonTint::paused ? theme.paused() : ControlFace::labelInk(theme);
}

} // namespace

// An icon button is a square of iconSide. A popup is as wide as its text plus the fixed parts: a
// text of 60 gives 10 + 60 + 8 + 16 + 6 = 100. paint places its parts with the same constants and
// font, so the two must change together.
QSizeF MenuButtonFace::size(const MenuButtonLook& look)
{
    if (look.kind == MenuButtonLook::Kind::icon)
        return { iconSide, iconSide };
    const double text = QFontMetricsF(StridelogTypography::body()).horizontalAdvance(look.text);
    return { popupLeading + text + popupSpacing + chevronBox + popupTrailing, height };
}

void MenuButtonFace::paint(QPainter& painter, const QRectF& rect, const MenuButtonLook& look, MenuButtonTint tint,
    const StridelogTheme& theme, bool enabled)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the painter's own opacity, so a caller that draws the face faded keeps its
    // fade.
    painter.setOpacity(painter.opacity() * ControlFace::opacity(enabled));
    if (look.kind == MenuButtonLook::Kind::icon) {
        BorderedFill::paint(painter, rect, FaceShape::circle, tint, theme);
        // A 15-point symbol, about 17 points tall.
        Symbols::paint(painter, QRectF(rect.center() - QPointF(8.5, 8.5), QSizeF(17, 17)), look.text,
            tinted(tint, theme));
        // This branch leaves early and needs its own restore to balance the save above.
        painter.restore();
        return;
    }
    BorderedFill::paint(painter, rect, FaceShape::capsule, tint, theme);
    const QFont& font = StridelogTypography::body();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(look.text);
    painter.setFont(font);
    painter.setPen(ControlFace::labelInk(theme));
    painter.drawText(QRectF(rect.left() + popupLeading, rect.top(), textWidth + 1, rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, look.text);

    // The chevron is placed from the trailing edge: in a face 100 wide its centre lies at 100 - 6
    // - 8 = 86.
    const QPointF boxCentre(rect.right() - popupTrailing - chevronBox / 2, rect.center().y());
    const QRectF chevron(boxCentre - QPointF(chevronSize.width() / 2, chevronSize.height() / 2), chevronSize);
    QColor color = tinted(tint, theme);
    // Scales the ink's alpha instead of replacing it, so an ink that is already translucent gets
    // fainter still.
    color.setAlphaF(color.alphaF() * 0.55f);
    QPen pen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ChevronUpDown::path(chevron));
    painter.restore();
}

namespace {

// Name of the dynamic property that listChoices sets on a menu and ChoiceListStyle reads. One
// style object serves many menus, so the mark has to sit on the menu.
constexpr const char* kChoiceList = "_stridelog_choiceList";

// The menus that list a control's choices draw a check mark before the
// chosen entry, with the entry's symbol after it. Fusion shows a chosen
// entry with a symbol as a sunken symbol, and one without as a dot: neither
// is a check mark, and the sunken symbol is hard to tell from the others.
class ChoiceListStyle final : public QProxyStyle {
public:
    static constexpr int checkColumn = 18;

    explicit ChoiceListStyle(QStyle* base)
        : QProxyStyle(base)
    {
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        // The extra 22 makes room for the check mark column that drawControl inserts. Both ask
        // isChoice, so that the rows widened are the rows drawn with the column.
        if (type == CT_MenuItem && isChoice(option, widget))
            result.rwidth() += checkColumn + 4;
        return result;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item || !isChoice(option, widget)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The row's highlight as the base style draws it, nothing else.
        QStyleOptionMenuItem plain = *item;
        plain.text.clear();
        plain.icon = QIcon();
        plain.checkType = QStyleOptionMenuItem::NotCheckable;
        plain.checked = false;
        plain.menuHasCheckableItems = false;
        QProxyStyle::drawControl(element, &plain, painter, widget);

        const bool enabled = item->state & State_Enabled;
        // A disabled row under the pointer keeps the disabled text colour and does not take the
        // highlighted one.
        const bool selected = (item->state & State_Selected) && enabled;
        const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::Text;
        const QColor ink = item->palette.color(enabled ? QPalette::Active : QPalette::Disabled, role);
        const QRect row = item->rect;
        // Running leading edge of the next part. For a row starting at 0 the check column spans 6
        // to 24 with the mark at 10 to 20; with a maxIconWidth of 20 and icons of 16, the icon
        // starts at 24 and the text at 24 + 20 + 6 = 50.
        int x = row.left() + 6;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (item->checked) {
            // A check mark, 10 × 8 in its column.
            const QPointF o(x + (checkColumn - 10) / 2.0, row.center().y() - 3.5);
            QPainterPath mark;
            mark.moveTo(o + QPointF(0, 4));
            mark.lineTo(o + QPointF(3.5, 7.5));
            mark.lineTo(o + QPointF(10, 0));
            painter->setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(mark);
        }
        // Advanced for unchecked rows as well, so that all choices line up.
        x += checkColumn;
        const int iconSide = pixelMetric(PM_SmallIconSize, option, widget);
        // maxIconWidth is the widest icon in the whole menu, so an entry without an icon still
        // leaves the gap when others have one.
        if (item->maxIconWidth > 0) {
            if (!item->icon.isNull()) {
                const QRect box(x, row.center().y() - iconSide / 2, iconSide, iconSide);
                item->icon.paint(painter, box, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
            }
            x += std::max(item->maxIconWidth, iconSide) + 6;
        }
        painter->restore();
        QString text = item->text;
        QString shortcut;
        // QMenu passes the label and its shortcut as one string with a tab between them. They are
        // split here and drawn at opposite ends of the same rectangle.
        if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
            shortcut = text.mid(tab + 1);
            text.truncate(tab);
        }
        painter->save();
        painter->setFont(item->font);
        const QRect textRect(x, row.top(), row.right() - x - 8, row.height());
        const int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
        proxy()->drawItemText(painter, textRect, flags | Qt::AlignLeft, item->palette, enabled, text, role);
        if (!shortcut.isEmpty())
            proxy()->drawItemText(painter, textRect, flags | Qt::AlignRight, item->palette, enabled, shortcut, role);
        painter->restore();
    }

private:
    // Separators and entries that open a submenu have another menuItemType and stay with the base
    // style, as do plain commands that cannot be checked.
    static bool isChoice(const QStyleOption* option, const QWidget* widget)
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        return item && widget && widget->property(kChoiceList).toBool()
            && item->menuItemType == QStyleOptionMenuItem::Normal
            && item->checkType != QStyleOptionMenuItem::NotCheckable;
    }
};

} // namespace

QStyle* menuStyle()
{
    // Lists, calendars and fields drawn in it scroll as every page does:
    // their bars show only while scrolling, over the content.
    static QStyle* style = new ChoiceListStyle(new OverlayScrollStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    return style;
}

// Marks the menu only: its actions must be checkable as well to be drawn as choices.
void MenuPopup::listChoices(QMenu* menu)
{
    if (menu)
        menu->setProperty(kChoiceList, true);
}

namespace {

// Watches one open menu for the key equivalents its items show.
class KeyEquivalents final : public QObject {
public:
    static constexpr const char* name = "menuKeyEquivalents";

    // The menu is both parent and watched object, so the watcher goes when the menu does.
    explicit KeyEquivalents(QMenu* menu)
        : QObject(menu)
    {
        setObjectName(QString::fromLatin1(name));
        menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // One press can come through twice: Qt first asks with ShortcutOverride, and once that is
        // accepted delivers the same keys as KeyPress, which is where the action runs.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        // Shift alone counts as plain here, so an item whose shortcut is a bare function key or
        // Shift with a letter is not answered by this watcher.
        auto* key = static_cast<QKeyEvent*>(event);
        // Plain keys move through the menu and choose by letter.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        QAction* chosen = find(qobject_cast<QMenu*>(watched), QKeySequence(key->keyCombination()));
        if (!chosen)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Ours: no window-wide shortcut of the same keys runs as well.
            event->accept();
            return true;
        }
        // The loop below closes the innermost menu first and then its parents, and ends at a popup
        // that is no QMenu. Menus from openBelow are deleted on close, but through deleteLater, so
        // the action normally outlives the loop; the weak pointer covers one destroyed while the
        // menus close.
        const QPointer<QAction> action(chosen);
        // Closed first, as a click on the item would: the action may open a
        // window that should get the keyboard.
        while (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            open->close();
        if (action)
            action->trigger();
        return true;
    }

private:
    static QAction* find(QMenu* menu, const QKeySequence& pressed)
    {
        // Goes from the menu with the keyboard up through the menus it is parented to, so an open
        // submenu's own item wins over one with the same keys further up. It does not descend into
        // submenus.
        for (QMenu* level = menu; level; level = qobject_cast<QMenu*>(level->parentWidget()))
            for (QAction* action : level->actions()) {
                if (action->menu() || action->isSeparator() || !action->isEnabled() || !action->isVisible())
                    continue;
                // The keys pressed form a single chord, so a shortcut of several chords in a row
                // never matches exactly.
                for (const QKeySequence& shortcut : action->shortcuts())
                    if (!shortcut.isEmpty() && shortcut.matches(pressed) == QKeySequence::ExactMatch)
                        return action;
            }
        return nullptr;
    }
};

} // namespace

// The menu belongs to `owner` and lives as long as it does unless it is deleted earlier, as
// openBelow arranges. Without content the menu comes back empty.
QMenu* makeMenu(const std::function<void(QMenu&)>& content, QWidget* owner)
{
    auto* menu = new QMenu(owner);
    menu->setStyle(menuStyle());
    MenuPopup::answerKeyEquivalents(menu);
    if (content)
        content(*menu);
    return menu;
}

// Calling it again for the same menu adds nothing. The search stays with direct children, because
// a submenu's watcher further down must not pass for this menu's own.
void MenuPopup::answerKeyEquivalents(QMenu* menu)
{
    // By name: the watcher has no meta-object of its own to be found by.
    if (menu && !menu->findChild<QObject*>(QString::fromLatin1(KeyEquivalents::name), Qt::FindDirectChildrenOnly))
        new KeyEquivalents(menu);
}

MenuButton::MenuButton(MenuButtonLook look, MenuButtonTint tint, const QString& label, Content content, QWidget* parent)
    : EnvironmentWidget(parent)
    , look_(std::move(look))
    , tint_(tint)
    , content_(std::move(content))
{
    setObjectName(QStringLiteral("menuButton"));
    Accessibility::setRole(this, QAccessible::ButtonMenu);
    setAccessibleName(label);
    // A popup's text is its current choice and is read as the value. An icon button's text names a
    // symbol, so its value stays empty.
    Accessibility::setValue(this, look_.kind == MenuButtonLook::Kind::popup ? look_.text : QString());
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::StrongFocus);
    DrawnFocusContainer::attach(this, look_.kind == MenuButtonLook::Kind::icon ? FocusShape::circle : FocusShape::capsule,
        false);
}

QSize MenuButton::sizeHint() const
{
    const QSizeF size = MenuButtonFace::size(look_);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void MenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    MenuButtonFace::paint(painter, QRectF(rect()), look_, tint_, environment().theme(), isEnabled());
}

void MenuButton::environmentChanged()
{
    // Offscreen it is one inert element announced as a button.
    Accessibility::setRole(this, isLive() ? QAccessible::ButtonMenu : QAccessible::Button);
    // Offscreen the focus policy is left as it stands.
    if (isLive())
        setFocusPolicy(Qt::StrongFocus);
    EnvironmentWidget::environmentChanged();
}

// The menu opens at the anchor's lower left corner with a gap of 2, so below an anchor 28 tall it
// starts at 30. popup() returns at once while the menu is still open, and the menu deletes itself
// on closing, so a caller that keeps the result must hold it weakly.
QMenu* MenuPopup::openBelow(QWidget* anchor, const std::function<void(QMenu&)>& fill)
{
    QMenu* menu = makeMenu(fill, anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height() + 2)));
    return menu;
}

bool MenuPopup::opensMenu(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
}

void MenuButton::showMenu()
{
    // While menu_ is set, further presses do not stack a second menu over the first.
    if (!isLive() || !isEnabled() || menu_)
        return;
    menu_ = MenuPopup::openBelow(this, content_);
}

void MenuButton::mousePressEvent(QMouseEvent* event)
{
    // Opens on the press, without waiting for the release. Other buttons do nothing, yet their
    // presses are accepted too and do not travel on to the parent.
    if (event->button() == Qt::LeftButton)
        showMenu();
    event->accept();
}

void MenuButton::keyPressEvent(QKeyEvent* event)
{
    if (MenuPopup::opensMenu(event->key()) && isLive() && isEnabled()) {
        showMenu();
        event->accept();
        return;
    }
    // Keys that open nothing, or that arrive while the button cannot open, go on to the parent
    // widget.
    event->ignore();
}

} // namespace stridelog
