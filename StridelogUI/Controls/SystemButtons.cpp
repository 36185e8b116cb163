/*
 * Builds four bordered controls, two buttons and two menus, that come in two forms. A constructor
 * stores its arguments and then calls build(); makeFace(live) reads those fields and returns
 * either a BorderedButton, which is a real QPushButton with its own painting, or one of the
 * module's drawn widgets. Both capsule menu forms take their width and label row from the same
 * static helpers, so they stay alike. A live button runs its stored action through connectAction,
 * while a live menu hangs its menu on the button instead.
 */
#include "StridelogUI/Controls/SystemButtons.h"

#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Render/RenderMode.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace stridelog {

namespace {

// The toolkit's text of a button holding `title` as plain text: "&" marks a
// shortcut there, "&&" stands for the character.
QString buttonText(const QString& title)
{
    // "R&D" becomes "R&&D"; left alone, the toolkit would take "&D" as a shortcut and drop the
    // character. The copy is needed because replace() works in place.
    return QString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The toolkit's push button (its keys, menu and what assistive
// technologies are told) with the desktop's bordered face drawn on it: a
// capsule or a circle in the control colour with its hairline, or washed in
// the paused colour, the content on it, 5 % darker while pressed (a menu's
// while it is open) and at 45 % when disabled. The style's own bevel is a
// rectangle, so none of it is drawn. The face is the same under the pointer,
// as the desktop's bordered buttons are; the focus ring is the module's
// ring of the same outline, shown under keyboard navigation.
class BorderedButton final : public QPushButton {
public:
    using Content = std::function<void(QPainter&, const QRectF&, const StridelogTheme&)>;

    BorderedButton(FaceShape shape, MenuButtonTint tint, Content content, QWidget* parent = nullptr)
        : QPushButton(parent)
        , shape_(shape)
        , tint_(tint)
        , content_(std::move(content))
    {
        // QWidget::setStyle does not take ownership, so the style returned here has to outlive the
        // button.
        setStyle(menuStyle());
        // In a dialog a push button is auto-default unless told otherwise, and Return could then
        // press it.
        setAutoDefault(false);
        DrawnFocusContainer::attach(this, shape == FaceShape::circle ? FocusShape::circle : FocusShape::capsule, false);
    }

    // A fixed natural width, unless the layout stretches it.
    void setNaturalSize(QSize size) { natural_ = size; updateGeometry(); }
    // A default QSize is invalid, so until setNaturalSize() is called the toolkit's own hint
    // stands. The circle and menu faces never call it, as they fix their size instead.
    QSize sizeHint() const override { return natural_.isValid() ? natural_ : QPushButton::sizeHint(); }
    // The same as the natural size, so a layout may stretch the button but does not squeeze it
    // below its title.
    QSize minimumSizeHint() const override { return natural_.isValid() ? natural_ : QPushButton::minimumSizeHint(); }

    // Hands the fill and the content to ControlFace as one drawing, so that the pressed and
    // disabled looks cover both together.
    static void paintFace(QPainter& painter, const QRectF& rect, FaceShape shape, MenuButtonTint tint,
        const StridelogTheme& theme, bool enabled, bool pressed, const Content& content)
    {
        // Draw through `p`, the painter handed in, and not the outer `painter`: the caller of this
        // lambda decides where the face goes.
        const auto draw = [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            BorderedFill::paint(p, rect, shape, tint, theme);
            // Calling an empty std::function would throw, so a face without content is just its
            // fill.
            if (content)
                content(p, rect, theme);
        };
        ControlFace::paintFace(painter, rect, enabled, pressed, draw);
    }

protected:
    bool event(QEvent* event) override
    {
        // This is a QPushButton and not an EnvironmentWidget, so it has to watch for theme changes
        // itself. The event still goes on to the base class.
        if (event->type() == ViewEnvironment::changeEventType())
            update();
        return QPushButton::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        // QPushButton::paintEvent is not called, so the button's text and the style's menu arrow
        // do not appear; whatever should be seen on the face must come from content_. The theme is
        // looked up at each paint, not stored.
        QPainter painter(this);
        paintFace(painter, QRectF(rect()), shape_, tint_, ViewEnvironment::of(this).theme(), isEnabled(), isDown(),
            content_);
    }

private:
    FaceShape shape_;
    MenuButtonTint tint_;
    Content content_;
    QSize natural_;
};

// An empty action leaves the button unconnected. The lambda owns its copy of the action, and the
// connection ends with the button.
void connectAction(QAbstractButton* button, std::function<void()> action)
{
    if (action)
        QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] { action(); });
}

// A symbol drawn about 13 points tall in the centre of a 16-point frame.
void paintCentredSymbol(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color)
{
    // In a 28-point square the centre is 14, so the frame runs from 6 to 22 and the symbol from
    // 7.5 to 20.5.
    const QRectF frame(rect.center() - QPointF(8, 8), QSizeF(16, 16));
    Symbols::paint(painter, frame.adjusted(1.5, 1.5, -1.5, -1.5), symbol, color);
}

// Used both to measure the title and to draw it; a different font in one place would move the
// chevron or clip the title.
QFont symbolRowTitleFont()
{
    return StridelogTypography::system(13, QFont::Medium);
}

// The capsule menu's still face: its row on a bordered capsule.
class CapsuleMenuReplica final : public EnvironmentWidget {
public:
    CapsuleMenuReplica(QString symbol, QString title, bool isActive)
        : symbol_(std::move(symbol))
        , title_(std::move(title))
        , isActive_(isActive)
    {
        setObjectName(QStringLiteral("capsuleMenuReplica"));
        Accessibility::setRole(this, QAccessible::Button);
        setAccessibleName(title_);
        // The same sum as the live button's fixed width, so both forms take equal room in a
        // layout.
        const double width = SystemCapsuleMenu::leading + SystemCapsuleMenu::labelRowWidth(symbol_, title_)
            + SystemCapsuleMenu::trailing;
        setFixedSize(int(std::ceil(width)), int(SystemCapsuleMenu::height));
    }

    // setFixedSize() set the minimum and the maximum alike, so the minimum is the whole size.
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before any drawing, so that it applies to the capsule and the label row.
        painter.setOpacity(ControlFace::opacity(isEnabled()));
        const StridelogTheme theme = environment().theme();
        BorderedFill::paint(painter, QRectF(rect()), FaceShape::capsule, MenuButtonTint::standard, theme);
        // Only the left edge moves in: the row runs from there at its own length, and the trailing
        // room is what remains of the fixed width.
        SystemCapsuleMenu::paintLabelRow(painter, QRectF(rect()).adjusted(SystemCapsuleMenu::leading, 0, 0, 0), symbol_,
            title_, isActive_, theme);
    }

private:
    QString symbol_;
    QString title_;
    bool isActive_;
};

} // namespace

// MARK: capsule button

SystemCapsuleButton::SystemCapsuleButton(QString title, bool fillsWidth, bool isCompact, std::function<void()> action,
    QWidget* parent)
    : TwoFaced(parent)
    , title_(std::move(title))
    , fillsWidth_(fillsWidth)
    , isCompact_(isCompact)
    , action_(std::move(action))
{
    setObjectName(QStringLiteral("systemCapsuleButton"));
    // Comes after the fields are set, because makeFace() reads them.
    build();
}

QWidget* SystemCapsuleButton::makeFace(bool live)
{
    // Compact titles are 11 points; with no value the style picks its own size.
    const std::optional<double> titleSize = isCompact_ ? std::optional<double>(11) : std::nullopt;
    if (!live) {
        return new PushButton(title_, PushButtonStyle { PushButtonKind::standard, faceHeight(), fillsWidth_, titleSize },
            action_);
    }
    // Taken from the same style values as the drawn PushButton, so both forms set the title in one
    // font.
    const QFont font = PushButtonStyle { PushButtonKind::standard, faceHeight(), fillsWidth_, titleSize }.titleFont();
    auto* button = new BorderedButton(FaceShape::capsule, MenuButtonTint::standard,
        [title = title_, font](QPainter& painter, const QRectF& rect, const StridelogTheme& theme) {
            painter.setFont(font);
            painter.setPen(ControlFace::labelInk(theme));
            // drawText with a rectangle takes the title as plain text.
            painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, title);
        });
    // Never painted, as the content above draws the raw title; it gives the toolkit the button's
    // text, hence the escaping.
    button->setText(buttonText(title_));
    button->setFont(font);
    const QSizeF natural = PushButtonFace::size(title_, false, faceHeight(), font);
    button->setNaturalSize(QSize(int(std::ceil(natural.width())), int(faceHeight())));
    button->setFixedHeight(int(faceHeight()));
    // When filling, the button grows past its natural width, which remains its minimum; otherwise
    // it keeps exactly that width.
    button->setSizePolicy(fillsWidth_ ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    connectAction(button, action_);
    return button;
}

// MARK: circle button

SystemCircleButton::SystemCircleButton(QString symbol, QString label, std::function<void()> action, QWidget* parent)
    : TwoFaced(parent)
    , symbol_(std::move(symbol))
    , label_(std::move(label))
    , action_(std::move(action))
{
    setObjectName(QStringLiteral("systemCircleButton"));
    build();
}

QWidget* SystemCircleButton::makeFace(bool live)
{
    if (!live)
        return new IconButton(symbol_, label_, action_);
    auto* button = new BorderedButton(FaceShape::circle, MenuButtonTint::standard,
        [symbol = symbol_](QPainter& painter, const QRectF& rect, const StridelogTheme& theme) {
            paintCentredSymbol(painter, rect, symbol, ControlFace::labelInk(theme));
        });
    button->setFixedSize(int(ControlMetrics::iconButtonSide), int(ControlMetrics::iconButtonSide));
    // The face shows only a symbol, so the label has to reach people through the tooltip and the
    // accessible name.
    button->setToolTip(label_);
    button->setAccessibleName(label_);
    connectAction(button, action_);
    return button;
}

// MARK: circle menu

SystemCircleMenu::SystemCircleMenu(QString symbol, QString label, bool isActive, MenuButton::Content content,
    QWidget* parent)
    : TwoFaced(parent)
    , symbol_(std::move(symbol))
    , label_(std::move(label))
    , isActive_(isActive)
    , content_(std::move(content))
{
    setObjectName(QStringLiteral("systemCircleMenu"));
    build();
}

QWidget* SystemCircleMenu::makeFace(bool live)
{
    if (!live) {
        return new MenuButton(MenuButtonLook::icon(symbol_), isActive_ ? MenuButtonTint::paused : MenuButtonTint::standard,
            label_, content_);
    }
    // A local copy lets the painting lambda capture the value and not `this`.
    const bool active = isActive_;
    // Tinted in the paused colour while active.
    auto* button = new BorderedButton(FaceShape::circle, active ? MenuButtonTint::paused : MenuButtonTint::standard,
        [symbol = symbol_, active](QPainter& painter, const QRectF& rect, const StridelogTheme& theme) {
            paintCentredSymbol(painter, rect, symbol, active ? theme.paused() : ControlFace::labelInk(theme));
        });
    // QPushButton::setMenu does not take ownership of the menu, which is why makeMenu() is given
    // the button too.
    button->setMenu(makeMenu(content_, button));
    button->setFixedSize(int(ControlMetrics::iconButtonSide), int(ControlMetrics::iconButtonSide));
    button->setToolTip(label_);
    button->setAccessibleName(label_);
    return button;
}

// MARK: capsule menu

SystemCapsuleMenu::SystemCapsuleMenu(QString symbol, QString title, QString label, bool isActive,
    MenuButton::Content content, QWidget* parent)
    : TwoFaced(parent)
    , symbol_(std::move(symbol))
    , title_(std::move(title))
    , label_(std::move(label))
    , isActive_(isActive)
    , content_(std::move(content))
{
    setObjectName(QStringLiteral("systemCapsuleMenu"));
    build();
}

namespace {
constexpr double rowSymbolSide = 13;
constexpr double chevronSide = 8.5;
} // namespace

// The symbol's name is ignored because its slot is always 13 wide. A 50-point title gives 13 + 50
// + 8.5 = 71.5 plus two spacings; leading and trailing room are the caller's to add.
double SystemCapsuleMenu::labelRowWidth(const QString&, const QString& title)
{
    return rowSymbolSide + spacing + QFontMetricsF(symbolRowTitleFont()).horizontalAdvance(title) + spacing
        + chevronSide;
}

QColor SystemCapsuleMenu::symbolColor(bool isActive, const StridelogTheme& theme)
{
    return isActive ? theme.paused() : ControlFace::labelInk(theme);
}

// Lays out symbol, title and chevron from the left edge of `rect`, centred on its height. The
// steps of `x` must add up to labelRowWidth(), which sized the button.
void SystemCapsuleMenu::paintLabelRow(QPainter& painter, const QRectF& rect, const QString& symbol,
    const QString& title, bool isActive, const StridelogTheme& theme)
{
    // Font, pen and render hint change below; the matching restore() gives the caller its painter
    // back as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double mid = rect.center().y();
    double x = rect.left();
    // A 12-point semibold symbol.
    Symbols::paint(painter, QRectF(x, mid - rowSymbolSide / 2, rowSymbolSide, rowSymbolSide), symbol,
        symbolColor(isActive, theme));
    x += rowSymbolSide + spacing;
    const QFont font = symbolRowTitleFont();
    const double titleWidth = QFontMetricsF(font).horizontalAdvance(title);
    painter.setFont(font);
    painter.setPen(ControlFace::labelInk(theme));
    // One spare point keeps rounding from clipping the last glyph. It is left out of the step to
    // the chevron, so the row's length still matches labelRowWidth().
    painter.drawText(QRectF(x, rect.top(), titleWidth + 1, rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    x += titleWidth + spacing;
    Symbols::paint(painter, QRectF(x, mid - chevronSide / 2, chevronSide, chevronSide), QStringLiteral("chevron.down"),
        ControlFace::labelInk(theme));
    painter.restore();
}

QWidget* SystemCapsuleMenu::makeFace(bool live)
{
    if (!live)
        return new CapsuleMenuReplica(symbol_, title_, isActive_);
    // The active state shows in the symbol's colour alone.
    auto* button = new BorderedButton(FaceShape::capsule, MenuButtonTint::standard,
        [symbol = symbol_, title = title_, active = isActive_](QPainter& painter, const QRectF& rect,
            const StridelogTheme& theme) {
            paintLabelRow(painter, rect.adjusted(leading, 0, 0, 0), symbol, title, active, theme);
        });
    button->setMenu(makeMenu(content_, button));
    // Rounded up so that the trailing room never loses a fraction of a point.
    button->setFixedSize(int(std::ceil(leading + labelRowWidth(symbol_, title_) + trailing)), int(height));
    button->setToolTip(label_);
    // The visible title is the name here, and the label only describes it, unlike the circle menu,
    // where the label is the name.
    button->setAccessibleName(title_);
    button->setAccessibleDescription(label_);
    return button;
}

} // namespace stridelog
