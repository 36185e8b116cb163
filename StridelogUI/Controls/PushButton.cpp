/*
 * Draws and runs the capsule text button and the round icon button. FaceButton holds what they
 * share: the action run on a click, the hit test against the drawn shape and the refresh when the
 * environment changes. The faces are painted by functions that take all they need as arguments and
 * can draw without a widget; the widgets' paint events only pass in their current state and theme.
 * The size calculation and the painting use the same symbol measures and must stay in step.
 */
#include "StridelogUI/Controls/PushButton.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Render/RenderMode.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace stridelog {

namespace {

// The fill with its shadow goes first and the faint white line on top of it, inside the edge; a
// corner radius of half the height makes that line follow the capsule.
void paintPrimaryFace(QPainter& painter, const QRectF& rect, const QColor& fill)
{
    QColor shadow(0, 0, 0);
    shadow.setAlphaF(0.2f);
    orv::ORVDrawing::fillWithShadows(painter, orv::ORVDrawing::capsule(rect), fill,
        { { shadow, 0.75, QPointF(0, 0.5) } });
    orv::ORVDrawing::strokeInside(painter, rect, rect.height() / 2, QColor::fromRgbF(1, 1, 1, 0.12f), 0.5);
}

void paintContent(QPainter& painter, const QRectF& rect, const QString& title, const std::optional<QString>& symbol,
    PushButtonKind kind, const StridelogTheme& theme, const QFont& font, const std::optional<QColor>& tint)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Only a primary face uses `tint`. A destructive button has the same face as a standard one
    // and differs in its title colour alone.
    if (kind == PushButtonKind::primary)
        paintPrimaryFace(painter, rect, tint.value_or(theme.accent()));
    else
        BorderedFill::paint(painter, rect, FaceShape::capsule, MenuButtonTint::standard, theme);

    const double textWidth = QFontMetricsF(font).horizontalAdvance(title);
    const double contentWidth = textWidth + (symbol ? PushButtonFace::symbolSide + PushButtonFace::symbolSpacing : 0);
    // Centres symbol, gap and title as one block. On a face 100 wide with a title of 40, the
    // content is 40 + 14 + 6 = 60, so the symbol's box starts at 20 and the title at 40.
    double x = rect.center().x() - contentWidth / 2;
    const QColor color = PushButtonFace::titleColor(kind, theme);
    if (symbol) {
        const QRectF box(x, rect.center().y() - PushButtonFace::symbolSide / 2, PushButtonFace::symbolSide,
            PushButtonFace::symbolSide);
        // The symbol is inset by 1 on each side of its box, 12 by 12 in a box of 14; the advance
        // below still uses the full box.
        Symbols::paint(painter, box.adjusted(1, 1, -1, -1), *symbol, color);
        x += PushButtonFace::symbolSide + PushButtonFace::symbolSpacing;
    }
    painter.setFont(font);
    painter.setPen(color);
    // drawText with a rectangle takes the text as plain text.
    painter.drawText(QRectF(x, rect.top(), textWidth + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        title);
}

} // namespace

QColor PushButtonFace::titleColor(PushButtonKind kind, const StridelogTheme& theme)
{
    // White on a primary face does not depend on the theme; the other two kinds take their ink
    // from it.
    switch (kind) {
    case PushButtonKind::primary:
        return Qt::white;
    case PushButtonKind::destructive:
        return theme.destructive();
    case PushButtonKind::standard:
        break;
    }
    return ControlFace::labelInk(theme);
}

QFont PushButtonStyle::titleFont() const
{
    return titleSize ? StridelogTypography::system(*titleSize) : StridelogTypography::body();
}

QSizeF PushButtonFace::size(const QString& title, bool hasSymbol, double height, const QFont& font)
{
    const double text = QFontMetricsF(font).horizontalAdvance(title);
    // The padding depends on the height: a title 40 wide needs 2 × 12 + 40 = 64 at a height of 24
    // and 2 × 18 + 40 = 76 at 30. A symbol adds 14 + 6 = 20.
    return QSizeF(2 * PushButtonStyle::horizontalPadding(height) + text + (hasSymbol ? symbolSide + symbolSpacing : 0),
        height);
}

void PushButtonFace::paint(QPainter& painter, const QRectF& rect, const QString& title,
    const std::optional<QString>& symbol, PushButtonKind kind, const StridelogTheme& theme, bool enabled, bool pressed,
    const QFont& font, const std::optional<QColor>& tint)
{
    // The content is handed over as a callback, and the enabled and pressed states go to
    // paintFace(), so paintContent() knows nothing of them. The lambda refers to this call's
    // arguments and must not be kept beyond it.
    ControlFace::paintFace(painter, rect, enabled, pressed,
        [&](QPainter& p) { paintContent(p, rect, title, symbol, kind, theme, font, tint); });
}

FaceButton::FaceButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
{
    // An empty function is not connected, since calling one throws; such a button still emits
    // clicked(). The action is moved into the connection, which lasts as long as the button.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

bool FaceButton::hitButton(const QPoint& position) const
{
    // The pixel's centre: a press on the face's edge pixel counts when most
    // of that pixel is inside.
    return orv::ORVDrawing::capsule(QRectF(rect())).contains(QPointF(position) + QPointF(0.5, 0.5));
}

bool FaceButton::event(QEvent* event)
{
    // The theme is read anew at each paint and PushButton measures its title at each size request,
    // so asking for both again is enough. The event still goes on to the base class.
    if (event->type() == ViewEnvironment::changeEventType()) {
        updateGeometry();
        update();
    }
    return QAbstractButton::event(event);
}

PushButton::PushButton(const QString& title, std::optional<QString> symbol, PushButtonKind kind, bool large,
    std::optional<QString> help, std::function<void()> action, QWidget* parent)
    : PushButton(title, PushButtonStyle { kind, large ? ControlMetrics::largeButtonHeight : ControlMetrics::buttonHeight, false },
          std::move(action), parent)
{
    // The constructor delegated to has already asked for a layout without the symbol, so the size
    // is announced again below. The same goes for any later change to `symbol_`.
    symbol_ = std::move(symbol);
    if (help) {
        // The help text serves twice, as the tooltip and as the description for assistive
        // technologies.
        setToolTip(*help);
        setAccessibleDescription(*help);
    }
    updateGeometry();
}

PushButton::PushButton(const QString& title, PushButtonStyle style, std::function<void()> action, QWidget* parent)
    : FaceButton(std::move(action), parent)
    , title_(title)
    , style_(style)
{
    setObjectName(QStringLiteral("pushButton"));
    // Plain text: the title is drawn as given. The button's own text reads
    // "&" as a shortcut mark (a title with one would gain a keyboard
    // shortcut and lose the "&" when spoken), so it holds the title with
    // each "&" doubled, which stands for the character itself.
    setTitle(title);
    setSizePolicy(style_.fillsWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    DrawnFocusContainer::attach(this, FocusShape::capsule, false);
}

void PushButton::setTitle(const QString& title)
{
    title_ = title;
    // "Save & Quit" is stored as "Save && Quit" in the button's text, while `title_` keeps the
    // single "&" for measuring and drawing. Calling setText() directly would leave the drawn title
    // unchanged.
    setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    updateGeometry();
    update();
}

QSize PushButton::sizeHint() const
{
    const QSizeF face = PushButtonFace::size(title_, symbol_.has_value(), style_.height, style_.titleFont());
    // Rounded up to whole pixels: a face 63.2 wide asks for 64, so the title keeps its padding.
    return QSize(int(std::ceil(face.width())), int(std::ceil(face.height())));
}

void PushButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PushButtonFace::paint(painter, QRectF(rect()), title_, symbol_, style_.kind, ViewEnvironment::of(this).theme(),
        isEnabled(), isDown(), style_.titleFont(), style_.tint);
}

void PushButton::setTint(const std::optional<QColor>& tint)
{
    // An unchanged tint causes no repaint. A new one needs no new layout, as colour has no part in
    // the size.
    if (style_.tint == tint)
        return;
    style_.tint = tint;
    update();
}

IconButton::IconButton(QString symbol, const QString& label, std::function<void()> action, QWidget* parent)
    : FaceButton(std::move(action), parent)
    , symbol_(std::move(symbol))
{
    setObjectName(QStringLiteral("iconButton"));
    setToolTip(label);
    setAccessibleName(label);
    // The size is fixed once, here; it depends on neither the symbol nor the label.
    setFixedSize(sizeHint());
    DrawnFocusContainer::attach(this, FocusShape::circle, false);
}

QSize IconButton::sizeHint() const
{
    return QSize(int(ControlMetrics::iconButtonSide), int(ControlMetrics::iconButtonSide));
}

void IconButton::paintFace(QPainter& painter, const QRectF& rect, const QString& symbol, const StridelogTheme& theme,
    bool enabled, bool pressed)
{
    painter.save();
    // Multiplies the opacity the painter came with, so a caller that draws the face faded keeps
    // its fade. Disabled and pressed factors combine as well; save() and restore() keep the change
    // from leaking out.
    painter.setOpacity(painter.opacity() * ControlFace::opacity(enabled) * (pressed ? pressedOpacity : 1.0));
    BorderedFill::paint(painter, rect, FaceShape::circle, MenuButtonTint::standard, theme);
    // A 13-point symbol at the medium scale: about 15 points tall.
    const QRectF glyph(rect.center() - QPointF(7.5, 7.5), QSizeF(15, 15));
    // The symbol's box has a side of 15 and is centred by going back half of it, 7.5, from the
    // middle: on a 28 by 28 face it runs from 6.5 to 21.5.
    Symbols::paint(painter, glyph, symbol, ControlFace::labelInk(theme));
    painter.restore();
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Set here because paintFace() does not ask for smooth edges itself.
    painter.setRenderHint(QPainter::Antialiasing);
    paintFace(painter, QRectF(rect()), symbol_, ViewEnvironment::of(this).theme(), isEnabled(), isDown());
}

} // namespace stridelog
