#pragma once
// The kit's shared components, each a widget that reads the kit theme from
// its environment (ORVKitEnvironment) and shows the texts it is handed
// verbatim (callers look them up):
// - ORVCard, ORVCardRow, ORVCardDivider, ORVIconTile: grouped lists of rows
//   with coloured symbol tiles;
// - ORVTextArea, ORVTextField and the field chrome they share (fill, border,
//   an accent ring while focused, a red ring while invalid);
// - ORVLinkButton drawn by ORVLinkButtonStyle, ORVNotice, ORVBadgedAppIcon;
// - ORVMonospacedText: a long read-only text, unwrapped and selectable.
// Edited texts live in the caller's model: the inputs report every change
// through their callbacks and show what they are given. Main thread only.
#include "ORVCoreKitUI/ORVKitEnvironment.h"

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QVBoxLayout;
class QVariantAnimation;

namespace orv {

// A column of rows on the theme's surface with a hairline border, corner
// radius metrics.cornerRadius; no padding and no spacing of its own.
class ORVCard : public ORVKitView {
public:
    explicit ORVCard(QWidget* parent = nullptr);
    void addWidget(QWidget* widget);
    QVBoxLayout* column() const { return column_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* column_;
};

// A square of `size` points: the tint's gradient under a rounded square
// (radius size × 0.25) and the symbol at size × 0.46 in onAccent. Pure
// decoration: assistive technologies are told it is invisible (so is the
// badged application icon).
class ORVIconTile : public ORVKitView {
public:
    ORVIconTile(QString symbol, ORVColor tint, double size, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol, const ORVColor& tint);
    double glyphSize() const { return size_ * 0.46; }
    double cornerRadius() const { return size_ * 0.25; }
    static void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& tint,
        const QColor& glyph);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    ORVColor tint_;
    double size_;
};

// Tile (28), title over a wrapping detail, at least 8 points of space, the
// trailing widget (may be null); 14 points left and right, 10 above and below.
// Assistive technologies meet the row as one element named by its title,
// detail and what the trailing widget says; a trailing control (a switch)
// lends the row its role, state and actions, and keeps the title as its own
// name. The keyboard focus of a trailing button is the row's (the button's
// focus proxy), so that a reader hears the element it knows, not a child
// the row does not list; Space on the row presses the button, which still
// draws itself focused.
class ORVCardRow : public ORVKitView {
public:
    ORVCardRow(QString symbol, ORVColor tint, QString title, QString detail, QWidget* trailing = nullptr,
        QWidget* parent = nullptr);
    QWidget* trailing() const { return trailing_; }
    // Title, detail and the trailing widget's name, the empty ones left out.
    QString accessibleSummary() const;
    void setTitle(const QString& title);
    void setDetail(const QString& detail);
    void setTile(const QString& symbol, const ORVColor& tint);
    QString title() const { return title_; }
    QString detail() const { return detail_; }

protected:
    void environmentChanged() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The focus ring around the trailing button while the row has the keys
    // by the keyboard.
    void paintEvent(QPaintEvent* event) override;

private:
    // The keys came by a click: no ring (until a key is pressed).
    bool clickedIn_ = false;
    // Takes the keys for the trailing button while that can take them.
    void followTrailingFocus();
    Qt::FocusPolicy trailingPolicy_ = Qt::NoFocus;
    QString title_;
    QString detail_;
    ORVIconTile* tile_;
    QLabel* titleLabel_;
    QLabel* detailLabel_;
    QWidget* trailing_;
    void nameTrailingControl();
    void announceNameChange();
};

// A hairline inset 54 points on its leading side: under the rows' text.
class ORVCardDivider : public ORVKitView {
public:
    explicit ORVCardDivider(QWidget* parent = nullptr);
    static constexpr double leadingInset = 54;

protected:
    void paintEvent(QPaintEvent* event) override;
};

namespace ORVFieldChrome {
// The ring: danger at 0.8 when invalid, accent at 0.7 when focused, else the
// border colour; 2 points when focused or invalid, else 1.
struct Ring {
    QColor color;
    double width = 1;
};
Ring ring(const ORVTheme& theme, ORVColorScheme scheme, bool focused, bool invalid);
// Fill and ring of `rect`; `focus` runs 0 (unfocused) to 1 (focused) while
// the ring animates. Nothing when not visible.
void paint(QPainter& painter, const QRectF& rect, const ORVTheme& theme, ORVColorScheme scheme, double focus,
    bool invalid, bool visible);
} // namespace ORVFieldChrome

// Animates the chrome's focus ring over 0.12 s (ease out).
class ORVFieldChromeFrame : public ORVKitView {
public:
    explicit ORVFieldChromeFrame(QWidget* parent = nullptr);
    void setFocused(bool focused);
    bool isFocusedField() const { return focused_; }
    void setInvalid(bool invalid);
    bool isInvalid() const { return invalid_; }
    void setDrawsChrome(bool draws);
    bool drawsChrome() const { return draws_; }
    double focusProgress() const { return focus_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool focused_ = false;
    bool invalid_ = false;
    bool draws_ = true;
    double focus_ = 0;
    QVariantAnimation* animation_;
};

// Several lines of text at a fixed height; the placeholder shows while the
// text is empty (a space already counts as text). The area never shows the
// red ring; without chrome it draws neither fill nor border.
class ORVTextArea : public ORVFieldChromeFrame {
public:
    ORVTextArea(QString placeholder, double height, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    void setOnTextChanged(std::function<void(const QString&)> changed) { changed_ = std::move(changed); }
    QPlainTextEdit* editor() const { return editor_; }
    QString placeholder() const { return placeholder_; }
    void setPlaceholder(const QString& placeholder);
    // Where the prompt is drawn: where the editor's first line begins.
    QPointF placeholderOrigin() const;
    bool showsPlaceholder() const;

protected:
    void environmentChanged() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void describeEditor();
    QString placeholder_;
    QPlainTextEdit* editor_;
    std::function<void(const QString&)> changed_;
    bool settingText_ = false;
};

// One line; a click anywhere in its chrome focuses it. Invalid shows the red
// ring, focused or not. The placeholder names the field for screen readers
// unless the line edit was named; setContentHints tells input methods what
// the field holds (an e-mail address).
class ORVTextField : public ORVFieldChromeFrame {
public:
    explicit ORVTextField(QString placeholder, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    void setOnTextChanged(std::function<void(const QString&)> changed) { changed_ = std::move(changed); }
    QLineEdit* lineEdit() const { return edit_; }
    void setPlaceholder(const QString& placeholder);
    void setContentHints(Qt::InputMethodHints hints);

protected:
    void environmentChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameEdit();
    QString placeholder_;
    QLineEdit* edit_;
    std::function<void(const QString&)> changed_;
    bool settingText_ = false;
};

// The desktop's three control sizes: small (20 high, 11-point title),
// regular (24, 13) and large (28, 13).
enum class ORVControlSize { small, regular, large };
// A button's outline: the size's own rounded corners, or a capsule.
enum class ORVButtonShape { automatic, capsule };

// A window's main action as a bordered prominent button: the title (and
// the icon, which the caller draws in `colors.onAccent`) on the accent,
// which the theme keeps at 4.5 : 1 or more against it in every appearance;
// a shade darker while pressed, faded while disabled. The button takes the
// height and title size of `size`.
void styleProminentButton(QPushButton* button, const ORVTheme& theme, ORVColorScheme scheme,
    ORVControlSize size = ORVControlSize::regular, ORVButtonShape shape = ORVButtonShape::automatic);

// A push button of the desktop's own style at a control size: the size's
// height and its title's kit font (11 points small, 13 otherwise).
void sizeStandardButton(QPushButton* button, ORVControlSize size);

// A filled circular symbol ("checkmark.circle.fill") in two colours: its
// mark white, its disc a gradient of `tint` (a little lighter at the top).
void paintGradientSymbol(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& tint);

// That symbol as a view `side` points square, hidden from assistive
// technologies.
class ORVGradientSymbol : public QWidget {
public:
    ORVGradientSymbol(QString symbol, QColor tint, int side, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor tint_;
};

// A small spinning activity indicator (16 points), turning while shown.
class ORVActivityIndicator : public QWidget {
public:
    explicit ORVActivityIndicator(QColor tint, QWidget* parent = nullptr);
    QSize sizeHint() const override { return { 16, 16 }; }
    double phase() const { return phase_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // Keeps itself centred on the widget it watches (the busy button).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QColor tint_;
    double phase_ = 0;
    int timer_ = 0;
};

// While `busy`, the button shows an activity indicator in place of its
// title (keeping its width and its accessible name); otherwise its title.
void setButtonBusy(QPushButton* button, bool busy, QColor tint);
// The indicator a busy button shows, or none.
ORVActivityIndicator* buttonActivity(const QPushButton* button);

// The look of a link: the accent (tertiary text when disabled), underlined
// while hovered and enabled, at 0.6 opacity while pressed. Hovering an
// enabled link pushes the pointing-hand cursor once; leaving pops what it
// pushed, also when the link was disabled meanwhile.
class ORVLinkButtonStyle {
public:
    void hoverChanged(bool inside, bool enabled);
    bool hovering() const { return hovering_; }
    bool cursorPushed() const { return cursorPushed_; }
    // Pops a cursor this label still holds (when it goes away).
    void release();
    void paint(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const ORVTheme& theme,
        ORVColorScheme scheme, bool enabled, bool pressed) const;

private:
    bool hovering_ = false;
    bool cursorPushed_ = false;
};

class ORVLinkButton : public QAbstractButton {
public:
    explicit ORVLinkButton(const QString& text, QWidget* parent = nullptr);
    ~ORVLinkButton() override;
    const ORVLinkButtonStyle& linkStyle() const { return style_; }
    QSize sizeHint() const override;
    void setLinkFont(const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ORVLinkButtonStyle style_;
    std::optional<QFont> font_;
};

// Symbol and wrapping text on the tint at 0.09, corner radius
// metrics.controlCornerRadius + 2, 12 points of padding; the symbol stays by
// the first line.
class ORVNotice : public ORVKitView {
public:
    ORVNotice(QString symbol, QString text, ORVColor tint, QWidget* parent = nullptr);
    void setText(const QString& text);
    void setTint(const ORVColor& tint);
    QString noticeText() const { return text_; }
    double cornerRadius() const { return theme().metrics.controlCornerRadius + 2; }

protected:
    void environmentChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QString text_;
    ORVColor tint_;
    QLabel* label_;
};

// The brand's icon at metrics.headerIconSize with a 26-point badge whose
// centre sits 4 points beyond the icon's bottom-right corner edge; the
// widget is the icon's size plus those 4 points.
class ORVBadgedAppIcon : public ORVKitView {
public:
    ORVBadgedAppIcon(QString badge, ORVColor tint, QWidget* parent = nullptr);
    void setBadge(const QString& badge, const ORVColor& tint);
    // The badge's square in the icon's coordinates.
    QRectF badgeRect() const;

protected:
    void environmentChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString badge_;
    ORVColor tint_;
};

// A long text, read-only and selectable, in the 11-point monospaced font,
// unwrapped (long lines reach the horizontal scroller), 12 points inset.
// Setting the same text keeps the selection and scroll position; a new
// text shows from its start.
class ORVMonospacedText : public ORVKitView {
public:
    explicit ORVMonospacedText(const QString& text = {}, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    QPlainTextEdit* textView() const { return view_; }

protected:
    void environmentChanged() override;

private:
    QPlainTextEdit* view_;
};

} // namespace orv
