/*
 * Builds the themed widgets of the interface: buttons, cards and their rows, text inputs, links,
 * notices and icons. Widgets based on ORVKitView take colours and fonts from the current theme, at
 * paint time or in environmentChanged(), which copies them into the child labels and editors. Text
 * inputs share one painted frame, whose focus ring follows the inner editor through an event
 * filter. A card row stands in for its trailing button: it takes the keyboard focus, draws the
 * ring, clicks the button and speaks for it to assistive technologies through the accessible
 * classes registered here.
 */
#include "ORVCoreKitUI/ORVComponents.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "ORVCoreKitUI/ORVFonts.h"
#include "ORVCoreKitUI/ORVTheme.h"
#include "ORVCoreKitUI/ORVSymbolSet.h"

#include <QAbstractButton>
#include <QPushButton>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QEasingCurve>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimerEvent>
#include <QVariantAnimation>

#include <cmath>
#include <limits>

namespace orv {

// Replaces the native look with a style sheet, so the pressed and disabled looks must be spelled
// out there too. The colours are resolved once for the given scheme; after a change of theme or
// scheme this has to be called again. A regular capsule is 24 high with a corner radius of 12.
void styleProminentButton(QPushButton* button, const ORVTheme& theme, ORVColorScheme scheme, ORVControlSize size,
    ORVButtonShape shape)
{
    const QColor accent = theme.colors.accent.resolve(scheme);
    const QColor ink = theme.colors.onAccent.resolve(scheme);
    QColor fadedAccent = accent;
    fadedAccent.setAlphaF(0.45f);
    QColor fadedInk = ink;
    fadedInk.setAlphaF(0.6f);
    const int height = size == ORVControlSize::small ? 20 : size == ORVControlSize::regular ? 24 : 28;
    const int sidePadding = size == ORVControlSize::small ? 8 : size == ORVControlSize::regular ? 12 : 16;
    const int corners = shape == ORVButtonShape::capsule ? height / 2
        : size == ORVControlSize::small                 ? 5
        : size == ORVControlSize::regular               ? 6
                                                        : 7;
    button->setFont(ORVFonts::system(size == ORVControlSize::small ? 11 : 13, QFont::Medium));
    button->setFixedHeight(height);
    // The first arg() call fills %1 to %5 in one pass, and the two after it fill the lowest places
    // left, %6 and then %7, so their order matters. The faded colours are written with their
    // alpha, which the plain name() would drop.
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: %1; color: %2; border: none; border-radius: %6px; padding: 0px %7px; }"
        "QPushButton:pressed { background: %3; }"
        "QPushButton:disabled { background: %4; color: %5; }")
                              .arg(accent.name(), ink.name(), accent.darker(115).name(), fadedAccent.name(QColor::HexArgb),
                                  fadedInk.name(QColor::HexArgb))
                              .arg(corners)
                              .arg(sidePadding));
}

// Sets the font and height alone and keeps the native drawing; the heights match those of
// styleProminentButton(), so both kinds line up side by side.
void sizeStandardButton(QPushButton* button, ORVControlSize size)
{
    button->setFont(ORVFonts::system(size == ORVControlSize::small ? 11 : 13));
    button->setFixedHeight(size == ORVControlSize::small ? 20 : size == ORVControlSize::regular ? 24 : 28);
}

namespace {
// Declared ahead because the symbol painter below uses it before its definition.
QLinearGradient standardGradient(const QRectF& rect, const QColor& tint);
} // namespace

void paintGradientSymbol(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& tint)
{
    // A rect that isn't square gets the largest centred square: 40 by 30 gives a 30 by 30 box.
    const double side = std::min(rect.width(), rect.height());
    const QRectF box(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    // The white mark shows through the symbol's cut-out: a white disc a
    // little inside the symbol's own circle, then the symbol in the gradient.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(box.adjusted(side * 0.12, side * 0.12, -side * 0.12, -side * 0.12));
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The gradient is cut to the symbol's shape in a layer of its own; done straight on the
    // target, the composition would also tint the white disc and whatever was painted before. The
    // layer is sized in device pixels, so a side of 28 at a ratio of 1.5 takes 42, and its ratio
    // lets the drawing below keep logical coordinates.
    QImage layer(QSize(int(std::ceil(side * ratio)), int(std::ceil(side * ratio))), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is drawn, as an image mustn't be read
        // while a painter is still active on it.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // The black doesn't show: SourceIn keeps the gradient where the layer already has coverage
        // and takes over that coverage, so just the symbol's alpha matters.
        ORVSymbolSet::paint(p, QRectF(0, 0, side, side), symbol, Qt::black);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(0, 0, side, side), standardGradient(QRectF(0, 0, side, side), tint));
    }
    painter.drawImage(box.topLeft(), layer);
    painter.restore();
}

ORVGradientSymbol::ORVGradientSymbol(QString symbol, QColor tint, int side, QWidget* parent)
    : QWidget(parent)
    , symbol_(std::move(symbol))
    , tint_(tint)
{
    setFixedSize(side, side);
    setAccessibleName(QString());
}

void ORVGradientSymbol::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintGradientSymbol(p, QRectF(rect()), symbol_, tint_);
}

namespace {
void installAccessibleFactory();
} // namespace

ORVActivityIndicator::ORVActivityIndicator(QColor tint, QWidget* parent)
    : QWidget(parent)
    , tint_(tint)
{
    // Comes before the query below, which may itself create the interface and needs the factory in
    // place to get the right kind.
    installAccessibleFactory();
    // The toolkit may already hold an interface for this widget, made before
    // it was an indicator, that reads as an anonymous pane: drop it, so the
    // next question makes the progress bar.
    if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(this); early && early->role() != QAccessible::ProgressBar)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
    setFixedSize(16, 16);
    // Clicks on the indicator fall through to the widget under it, such as the button it is shown
    // on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ORVActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Eight spokes, the leading one darkest, fading behind it.
    constexpr int spokes = 8;
    // phase_ runs from 0 up to but not including 1, so lead is a spoke from 0 to 7.
    const int lead = int(phase_ * spokes) % spokes;
    for (int k = 0; k < spokes; ++k) {
        QColor c = tint_;
        // Counts how many steps spoke k trails the leading one; adding spokes first keeps the
        // remainder from going negative. With lead 2 and k 5 it is (2 - 5 + 8) % 8 = 5.
        const int behind = (lead - k + spokes) % spokes;
        // Fades from the tint's full alpha at the leading spoke to a quarter of it at the one
        // seven steps behind.
        c.setAlphaF(float(tint_.alphaF() * (1.0 - 0.75 * behind / (spokes - 1))));
        p.setPen(QPen(c, 1.75, Qt::SolidLine, Qt::RoundCap));
        // The quarter turn taken off puts spoke 0 at the top; as y grows downwards, rising k goes
        // clockwise.
        const double angle = 2 * M_PI * k / spokes - M_PI / 2;
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(centre + dir * 3.5, centre + dir * 7);
    }
}

void ORVActivityIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Zero means no timer runs. The check stops a second show event from starting another timer,
    // whose id would replace the first and leave that one running; hideEvent() ends it, so a
    // hidden indicator causes no wake-ups.
    if (!timer_)
        timer_ = startTimer(100);
}

void ORVActivityIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (timer_)
        killTimer(timer_);
    timer_ = 0;
}

void ORVActivityIndicator::timerEvent(QTimerEvent*)
{
    // One spoke per tick of 100 ms, a full turn in 0.8 s. An eighth is exact in binary, so the
    // phase doesn't drift and comes back to exactly 0 after eight ticks.
    phase_ = std::fmod(phase_ + 1.0 / 8, 1.0);
    update();
}

// Works once this object is installed as an event filter on its parent, as setButtonBusy() does.
// It just watches: the resize still reaches the parent.
bool ORVActivityIndicator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
    return QWidget::eventFilter(watched, event);
}

// The child with this object name is itself the mark of a busy button, so no separate flag can
// fall out of step with it. A null button gives null.
ORVActivityIndicator* buttonActivity(const QPushButton* button)
{
    return button ? button->findChild<ORVActivityIndicator*>(QStringLiteral("buttonActivity"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void setButtonBusy(QPushButton* button, bool busy, QColor tint)
{
    if (!button)
        return;
    ORVActivityIndicator* shown = buttonActivity(button);
    // A repeated call changes nothing. Without this a second busy call would save the already
    // emptied text as the title, and the button would come back blank.
    if (busy == (shown != nullptr))
        return;
    if (busy) {
        const QString title = button->text();
        button->setProperty("orvBusyTitle", title);
        // The text is about to be cleared, and a screen reader would lose the button's name with
        // it; a name given by the button's maker is left alone.
        if (button->accessibleName().isEmpty())
            button->setAccessibleName(title);
        // Measured while the title is still there, so the button doesn't shrink once its text is
        // gone.
        button->setMinimumWidth(std::max(button->minimumWidth(), button->sizeHint().width()));
        button->setText(QString());
        auto* indicator = new ORVActivityIndicator(tint, button);
        indicator->setObjectName(QStringLiteral("buttonActivity"));
        // 16 is the indicator's fixed side: in a button of 100 by 24 it lands at 42, 4.
        indicator->move((button->width() - 16) / 2, (button->height() - 16) / 2);
        // Centred again whenever the button is laid out.
        button->installEventFilter(indicator);
        indicator->show();
    } else {
        button->setText(button->property("orvBusyTitle").toString());
        // Deleted at once rather than later, so buttonActivity() finds nothing from here on and
        // the button can be made busy again straight away. Its event filter goes with it.
        delete shown;
    }
}

namespace {

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// The one-colour gradient the desktop puts on a tinted tile: a little
// lighter at the top, the tint at the bottom.
QLinearGradient standardGradient(const QRectF& rect, const QColor& tint)
{
    // Runs between the top and bottom of the given rect, in the painter's coordinates, so callers
    // pass the same rect they fill.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, tint.lighter(112));
    gradient.setColorAt(1, tint);
    return gradient;
}

void setLabelColor(QLabel* label, const QColor& color)
{
    // Changes a copy of the label's own palette, which leaves its other roles as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

QFont weighted(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

// What assistive technologies are told about the tile and the row. The
// toolkit would read a row as a group of loose labels and an unnamed switch,
// and a tile as an empty graphic; the row is one item instead, the tile left
// out.
class IconTileAccessible final : public QAccessibleWidget {
public:
    explicit IconTileAccessible(QWidget* tile)
        : QAccessibleWidget(tile, QAccessible::NoRole)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Reported as invisible whether or not the tile is on screen, so that readers pass over
        // it.
        s.invisible = true;
        return s;
    }
    QString text(QAccessible::Text) const override { return {}; }
};

// Presents a row as a single leaf. With a working trailing control it takes on that control's
// role, state and actions; without one it is static text. The control is looked up afresh on every
// question, so the answers follow the trailing widget's present condition.
class CardRowAccessible final : public QAccessibleWidget {
public:
    explicit CardRowAccessible(ORVCardRow* row)
        : QAccessibleWidget(row, QAccessible::StaticText)
        , row_(row)
    {
    }
    // The trailing widget when it is something the user works (it has
    // actions of its own), else none.
    QAccessibleInterface* control() const
    {
        QWidget* trailing = row_->trailing();
        if (!trailing)
            return nullptr;
        // Null and an empty list of actions both count as no control, so callers may use
        // actionInterface() on the result without checking it again.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(trailing);
        if (!iface || !iface->actionInterface() || iface->actionInterface()->actionNames().isEmpty())
            return nullptr;
        return iface;
    }
    QAccessible::Role role() const override
    {
        if (QAccessibleInterface* c = control())
            return c->role();
        return QAccessible::StaticText;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (QAccessibleInterface* c = control()) {
            // Copies the flags that tell how the control can be used and how it stands; the
            // remaining ones, such as being off screen, stay the row's own.
            const QAccessible::State cs = c->state();
            s.checkable = cs.checkable;
            s.checked = cs.checked;
            s.pressed = cs.pressed;
            s.focusable = cs.focusable;
            s.focused = cs.focused;
            s.disabled = cs.disabled;
        }
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        // A name set on the row itself wins; otherwise the name is put together from the row's
        // current texts.
        if (t == QAccessible::Name)
            return row_->accessibleName().isEmpty() ? row_->accessibleSummary() : row_->accessibleName();
        if (t == QAccessible::Description)
            return row_->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    // The tile, the labels and the trailing widget are read as part of the
    // row, not as items of their own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QStringList actionNames() const override
    {
        if (QAccessibleInterface* c = control())
            return c->actionInterface()->actionNames();
        return {};
    }
    // Passes the action on to the trailing control, under the names actionNames() got from it; for
    // a row without one it does nothing.
    void doAction(const QString& name) override
    {
        if (QAccessibleInterface* c = control())
            c->actionInterface()->doAction(name);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ORVCardRow* row_;
};

// The turning indicator is work under way: a busy progress bar without a
// value, where the toolkit would offer an anonymous pane.
class ActivityIndicatorAccessible final : public QAccessibleWidget {
public:
    explicit ActivityIndicatorAccessible(QWidget* indicator)
        : QAccessibleWidget(indicator, QAccessible::ProgressBar)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.busy = true;
        return s;
    }
};

QAccessibleInterface* componentsAccessibleFactory(const QString&, QObject* object)
{
    // The casts go by the object's type at the time of the question. While a base class
    // constructor is still running they fail, and the toolkit falls back to its generic interface;
    // the indicator's constructor has to drop such an early one.
    if (auto* indicator = dynamic_cast<ORVActivityIndicator*>(object))
        return new ActivityIndicatorAccessible(indicator);
    if (auto* row = dynamic_cast<ORVCardRow*>(object))
        return new CardRowAccessible(row);
    if (auto* tile = dynamic_cast<ORVIconTile*>(object))
        return new IconTileAccessible(tile);
    if (auto* icon = dynamic_cast<ORVBadgedAppIcon*>(object))
        return new IconTileAccessible(icon);
    // Null leaves the object to the other factories and the toolkit's own interfaces, which
    // matters because this is asked about objects of every kind.
    return nullptr;
}

void installAccessibleFactory()
{
    // The static's initialiser runs once in the process, so the constructors can call this freely
    // without registering the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(componentsAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// Card.

ORVCard::ORVCard(QWidget* parent)
    : ORVKitView(parent)
    , column_(new QVBoxLayout(this))
{
    // No margins or gaps, so the rows and dividers reach the card's edges and bring their own
    // insets.
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
}

void ORVCard::addWidget(QWidget* widget)
{
    // The layout makes the card the widget's parent, and the card then deletes it with itself.
    column_->addWidget(widget);
}

void ORVCard::paintEvent(QPaintEvent*)
{
    const ORVTheme t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    // Filled first and stroked second, with the border inside the same outline; the child widgets
    // paint on top of both.
    painter.fillPath(ORVDrawing::continuousRoundedRect(r, t.metrics.cornerRadius), color(t.colors.surface));
    ORVDrawing::strokeInside(painter, r, t.metrics.cornerRadius, color(t.colors.border), 1);
}

// Icon tile.

ORVIconTile::ORVIconTile(QString symbol, ORVColor tint, double size, QWidget* parent)
    : ORVKitView(parent)
    , symbol_(std::move(symbol))
    , tint_(std::move(tint))
    , size_(size)
{
    installAccessibleFactory();
    // Rounded up so a fractional size isn't clipped: 28.5 gives a widget of 29, in which
    // paintEvent() still draws 28.5.
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ORVIconTile::setSymbol(const QString& symbol, const ORVColor& tint)
{
    symbol_ = symbol;
    tint_ = tint;
    update();
}

void ORVIconTile::paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& tint,
    const QColor& glyph)
{
    // Corners and glyph scale with the shorter side: a tile of 28 gets a corner radius of 7 and a
    // centred glyph box of 12.88.
    const double size = std::min(rect.width(), rect.height());
    painter.fillPath(ORVDrawing::continuousRoundedRect(rect, size * 0.25), standardGradient(rect, tint));
    const double g = size * 0.46;
    ORVSymbolSet::paint(painter, QRectF(rect.center() - QPointF(g / 2, g / 2), QSizeF(g, g)), symbol, glyph);
}

void ORVIconTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(0, 0, size_, size_), symbol_, color(tint_), color(theme().colors.onAccent));
}

// Card row.

ORVCardRow::ORVCardRow(QString symbol, ORVColor tint, QString title, QString detail, QWidget* trailing, QWidget* parent)
    : ORVKitView(parent)
    , title_(std::move(title))
    , detail_(std::move(detail))
    , tile_(new ORVIconTile(std::move(symbol), std::move(tint), 28))
    , titleLabel_(new QLabel(title_))
    , detailLabel_(new QLabel(detail_))
    , trailing_(trailing)
{
    // The labels above are built from the members, as the arguments have been moved into them by
    // then. The tile and labels start without a parent and get the row as theirs when they join
    // its layout.
    installAccessibleFactory();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    row->addWidget(tile_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 0);
    // Keeps markup in a title or detail from being interpreted; it shows as typed.
    titleLabel_->setTextFormat(Qt::PlainText);
    detailLabel_->setTextFormat(Qt::PlainText);
    detailLabel_->setWordWrap(true);
    titleLabel_->setObjectName(QStringLiteral("title"));
    detailLabel_->setObjectName(QStringLiteral("detail"));
    texts->addWidget(titleLabel_);
    texts->addWidget(detailLabel_);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    if (trailing) {
        row->addWidget(trailing, 0, Qt::AlignVCenter);
        // A switch that flips changes what the row says.
        if (auto* button = qobject_cast<QAbstractButton*>(trailing)) {
            QObject::connect(button, &QAbstractButton::toggled, this, [this] {
                if (!QAccessible::isActive())
                    return;
                // Says which state changed, not its new value: a listener asks the row again and
                // gets the button's present state through CardRowAccessible.
                QAccessible::State changed;
                changed.checked = true;
                QAccessibleStateChangeEvent event(this, changed);
                QAccessible::updateAccessibility(&event);
            });
            // From here the row takes over a button that Tab can reach. The button's own policy is
            // saved first, because the row adopts it; the proxy sends focus meant for the button
            // to the row, and the filter keeps the row's policy in step with the button.
            if (button->focusPolicy() & Qt::TabFocus) {
                trailingPolicy_ = button->focusPolicy();
                button->setFocusProxy(this);
                button->installEventFilter(this);
                followTrailingFocus();
            }
        }
    }
    nameTrailingControl();
}

namespace {
// Gives the button if this key should press it, else null. Space alone counts, the keypad flag
// aside, so Shift+Space does not. The focus proxy shows that the constructor handed the button's
// focus to the row; a button without one handles its own keys.
QAbstractButton* pressedByRow(QWidget* trailing, const QKeyEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(trailing);
    const bool space = event->key() == Qt::Key_Space && !(event->modifiers() & ~Qt::KeypadModifier);
    return button && button->focusProxy() && space && button->isEnabled() && !button->isHidden() ? button : nullptr;
}
} // namespace

void ORVCardRow::followTrailingFocus()
{
    // Without focus while the button is disabled or hidden, so Tab doesn't stop at a row with
    // nothing to press.
    setFocusPolicy(trailing_ && trailing_->isEnabled() && !trailing_->isHidden() ? trailingPolicy_ : Qt::NoFocus);
}

bool ORVCardRow::eventFilter(QObject* watched, QEvent* event)
{
    // trailingPolicy_ stays at no focus unless the constructor took over the button's focus, and
    // then there is nothing to follow.
    if (watched == trailing_ && trailingPolicy_ != Qt::NoFocus) {
        switch (event->type()) {
        case QEvent::EnabledChange:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            followTrailingFocus();
            break;
        default:
            break;
        }
    }
    return ORVKitView::eventFilter(watched, event);
}

void ORVCardRow::keyPressEvent(QKeyEvent* event)
{
    // The first key after a click shows that the keyboard is in use, so the ring that the click
    // held back appears.
    if (clickedIn_) {
        clickedIn_ = false;
        update();
    }
    // The press is accepted and does nothing yet; the click comes with the release. Letting it
    // through would hand Space to the parent widgets, which might act on it too.
    if (pressedByRow(trailing_, event)) {
        event->accept();
        return;
    }
    ORVKitView::keyPressEvent(event);
}

void ORVCardRow::keyReleaseEvent(QKeyEvent* event)
{
    if (QAbstractButton* button = pressedByRow(trailing_, event)) {
        // A held key sends repeated releases as well. Skipping those makes one long press click
        // once, at the real release.
        if (!event->isAutoRepeat())
            button->click();
        event->accept();
        return;
    }
    ORVKitView::keyReleaseEvent(event);
}

void ORVCardRow::focusInEvent(QFocusEvent* event)
{
    // Focus gained by a click draws no ring; focus by Tab, or for another reason, clears the mark
    // and shows it.
    clickedIn_ = event->reason() == Qt::MouseFocusReason;
    ORVKitView::focusInEvent(event);
    if (trailing_)
        trailing_->update();
    update();
}

void ORVCardRow::focusOutEvent(QFocusEvent* event)
{
    ORVKitView::focusOutEvent(event);
    if (trailing_)
        trailing_->update();
    update();
}

void ORVCardRow::paintEvent(QPaintEvent* event)
{
    ORVKitView::paintEvent(event);
    if (!trailing_ || trailing_->isHidden() || !hasFocus() || clickedIn_ || !isActiveWindow())
        return;
    // The ring the application draws round its own controls: 3 points wide,
    // its centre line 2.5 points outside the control, in the accent at 0.55
    // (0.85 with increased contrast), a capsule round a switch.
    QColor ring = theme().colors.accent.resolve(scheme());
    ring.setAlphaF(ORVAppearance::highContrast() ? 0.85f : 0.55f);
    // A pen of 3 centred 2.5 outside covers the band from 1 to 4 points around the control. That
    // fits in the row's margins of 14 and 10, and the trailing widget, painted later, doesn't
    // cover it.
    const QRectF around = QRectF(trailing_->geometry()).adjusted(-2.5, -2.5, 2.5, 2.5);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ring, 3));
    painter.setBrush(Qt::NoBrush);
    // Half the height gives the capsule: around a control 24 high the outline is 29 high, with a
    // radius of 14.5.
    const double radius = around.height() / 2;
    painter.drawRoundedRect(around, radius, radius);
}

// Joins title, detail and the name of a trailing widget that merely informs: "Disk", "12 GB" and a
// label "Full" read as "Disk, 12 GB, Full". Blank parts are left out, so no stray commas are
// spoken.
QString ORVCardRow::accessibleSummary() const
{
    QStringList parts;
    for (const QString& text : { title_, detail_ }) {
        if (!text.trimmed().isEmpty())
            parts.append(text);
    }
    if (trailing_ && !trailing_->isHidden()) {
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(trailing_)) {
            // A control is left out here because CardRowAccessible already reports its role and
            // state, and its name is often the row's title, which would be heard twice.
            const bool control = iface->actionInterface() && !iface->actionInterface()->actionNames().isEmpty();
            const QString name = iface->text(QAccessible::Name);
            if (!control && !name.trimmed().isEmpty())
                parts.append(name);
        }
    }
    return parts.join(QStringLiteral(", "));
}

// When the keyboard focus reaches the trailing switch the toolkit announces
// the switch itself: it carries the row's title unless its maker named it.
void ORVCardRow::nameTrailingControl()
{
    if (!trailing_ || trailing_->focusPolicy() == Qt::NoFocus)
        return;
    // Marks a name that the row itself gave. Such a name may be replaced when the title changes;
    // one given by the widget's maker, which lacks the mark, stays.
    const QVariant given = trailing_->property("_orv_rowNamed");
    if (!trailing_->accessibleName().isEmpty() && !given.toBool())
        return;
    trailing_->setAccessibleName(title_);
    trailing_->setProperty("_orv_rowNamed", true);
}

void ORVCardRow::announceNameChange()
{
    // Spares building the event when no assistive technology is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void ORVCardRow::setTitle(const QString& title)
{
    // The member is set first because nameTrailingControl() reads it, and the announcement comes
    // last so that a listener asking back gets the new name.
    title_ = title;
    titleLabel_->setText(title);
    nameTrailingControl();
    announceNameChange();
}

void ORVCardRow::setTile(const QString& symbol, const ORVColor& tint)
{
    tile_->setSymbol(symbol, tint);
}

void ORVCardRow::setDetail(const QString& detail)
{
    detail_ = detail;
    detailLabel_->setText(detail);
    // The detail is part of the summary that serves as the row's name, so a new detail is a new
    // name too.
    announceNameChange();
}

void ORVCardRow::environmentChanged()
{
    // Labels keep a font and palette of their own, so the theme's values have to be copied into
    // them again here; painting alone wouldn't restyle them.
    const ORVTheme t = theme();
    titleLabel_->setFont(weighted(t.typography.callout, QFont::DemiBold));
    setLabelColor(titleLabel_, color(t.colors.textPrimary));
    detailLabel_->setFont(t.typography.caption);
    setLabelColor(detailLabel_, color(t.colors.textSecondary));
}

// Card divider.

ORVCardDivider::ORVCardDivider(QWidget* parent)
    : ORVKitView(parent)
{
    setFixedHeight(1);
}

void ORVCardDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The line starts after the inset, and its width stops at zero when the widget is narrower
    // than that, rather than going negative.
    painter.fillRect(QRectF(leadingInset, 0, std::max(0.0, width() - leadingInset), 1),
        color(theme().colors.border));
}

// Field chrome.

ORVFieldChrome::Ring ORVFieldChrome::ring(const ORVTheme& theme, ORVColorScheme scheme, bool focused, bool invalid)
{
    // Invalid wins over focused, so a faulty field keeps its danger colour while the user types in
    // it.
    if (invalid)
        return { withOpacity(theme.colors.danger.resolve(scheme), 0.8), 2 };
    if (focused)
        return { withOpacity(theme.colors.accent.resolve(scheme), 0.7), 2 };
    return { theme.colors.border.resolve(scheme), 1 };
}

void ORVFieldChrome::paint(QPainter& painter, const QRectF& rect, const ORVTheme& theme, ORVColorScheme scheme,
    double focus, bool invalid, bool visible)
{
    // With the chrome hidden not even the field's background is painted, and whatever lies behind
    // shows.
    if (!visible)
        return;
    const double radius = theme.metrics.controlCornerRadius;
    painter.fillPath(ORVDrawing::continuousRoundedRect(rect, radius), theme.colors.field.resolve(scheme));
    Ring shown;
    if (invalid) {
        // The danger ring appears at full strength whatever the focus value is; it takes no part
        // in the blending.
        shown = ring(theme, scheme, false, true);
    } else {
        // The focus ring and the border blend while the ring animates.
        const Ring off = ring(theme, scheme, false, false);
        const Ring on = ring(theme, scheme, true, false);
        // Goes from a at focus 0 to b at focus 1. Halfway, the width between 1 and 2 is 1.5, and
        // the colour channels and alpha are mixed the same way.
        const auto mix = [focus](double a, double b) { return a + (b - a) * focus; };
        shown.color = QColor::fromRgbF(float(mix(off.color.redF(), on.color.redF())),
            float(mix(off.color.greenF(), on.color.greenF())), float(mix(off.color.blueF(), on.color.blueF())),
            float(mix(off.color.alphaF(), on.color.alphaF())));
        shown.width = mix(off.width, on.width);
    }
    ORVDrawing::strokeInside(painter, rect, radius, shown.color, shown.width);
}

ORVFieldChromeFrame::ORVFieldChromeFrame(QWidget* parent)
    : ORVKitView(parent)
    , animation_(new QVariantAnimation(this))
{
    animation_->setDuration(120);
    animation_->setEasingCurve(QEasingCurve::OutQuad);
    // The running value drives focus_, and the repaint it asks for turns that into the blended
    // ring.
    QObject::connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        focus_ = value.toDouble();
        update();
    });
}

void ORVFieldChromeFrame::setFocused(bool focused)
{
    if (focused == focused_)
        return;
    focused_ = focused;
    // Stopped before focus_ is set directly below; a running animation would overwrite that with
    // its next step.
    animation_->stop();
    // Nobody would see the animation while the chrome is off or the frame hidden, so the ring
    // jumps to its end state.
    if (!draws_ || !isVisible()) {
        focus_ = focused ? 1 : 0;
        update();
        return;
    }
    // Starts from the present value, not from 0 or 1: when focus goes at 0.6, the ring fades from
    // 0.6 without a jump.
    animation_->setStartValue(focus_);
    animation_->setEndValue(focused ? 1.0 : 0.0);
    animation_->start();
}

void ORVFieldChromeFrame::setInvalid(bool invalid)
{
    if (invalid == invalid_)
        return;
    invalid_ = invalid;
    update();
}

void ORVFieldChromeFrame::setDrawsChrome(bool draws)
{
    draws_ = draws;
    update();
}

void ORVFieldChromeFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ORVFieldChrome::paint(painter, QRectF(rect()), theme(), scheme(), focus_, invalid_, draws_);
}

// Text area.

ORVTextArea::ORVTextArea(QString placeholder, double height, QWidget* parent)
    : ORVFieldChromeFrame(parent)
    , placeholder_(std::move(placeholder))
    , editor_(new QPlainTextEdit(this))
{
    setFixedHeight(int(std::round(height)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 8, 6, 8);
    layout->addWidget(editor_);
    editor_->setFrameShape(QFrame::NoFrame);
    // The editor and its viewport paint no background, so the field and the placeholder, both
    // painted by this widget beneath them, show through.
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setAutoFillBackground(false);
    editor_->setBackgroundVisible(false);
    // Without the document's own margin the layout margins alone set where the text starts.
    editor_->document()->setDocumentMargin(0);
    // Tab moves on to the next control instead of putting a tab into the text, which would trap
    // keyboard users here.
    editor_->setTabChangesFocus(true);
    // Lines wrap at the field's width; longer text scrolls up and down.
    editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->installEventFilter(this);
    // The repaint is needed on each edit because this widget paints the placeholder, which comes
    // and goes with the text. The callback may be unset, and it hears of the user's edits but not
    // of those made by setText().
    QObject::connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        update();
        if (!settingText_ && changed_)
            changed_(editor_->toPlainText());
    });
    describeEditor();
}

QString ORVTextArea::text() const
{
    return editor_->toPlainText();
}

void ORVTextArea::setText(const QString& text)
{
    // Setting equal text again would move the caret to the start and drop the undo history. It
    // matters when the owner sends back the text it has just been given by changed_.
    if (text == editor_->toPlainText())
        return;
    // The editor signals the change before setPlainText() returns, so the flag around it is enough
    // to keep changed_ quiet.
    settingText_ = true;
    editor_->setPlainText(text);
    settingText_ = false;
}

void ORVTextArea::setPlaceholder(const QString& placeholder)
{
    placeholder_ = placeholder;
    describeEditor();
    update();
}

// The placeholder is painted, so a screen reader would never hear it: the
// editor carries it as its description, unless its maker gave one.
void ORVTextArea::describeEditor()
{
    // The property marks a description that came from here and may follow the placeholder; a
    // description without that mark is someone else's and stays.
    if (!editor_->accessibleDescription().isEmpty() && !editor_->property("_orv_placeholderDescribed").toBool())
        return;
    editor_->setAccessibleDescription(placeholder_);
    editor_->setProperty("_orv_placeholderDescribed", true);
}

QPointF ORVTextArea::placeholderOrigin() const
{
    // Where the editor draws its first line of text: the caret's place in
    // the empty document, so typing starts exactly where the prompt was.
    const QRect caret = editor_->cursorRect(QTextCursor(editor_->document()));
    // The caret's rect is relative to the viewport, while the painting happens in this widget's
    // coordinates.
    return QPointF(editor_->viewport()->mapTo(this, caret.topLeft()));
}

bool ORVTextArea::showsPlaceholder() const
{
    // Asks about the document, not about visible characters: a single space already hides the
    // prompt.
    return editor_->document()->isEmpty();
}

void ORVTextArea::environmentChanged()
{
    const ORVTheme t = theme();
    editor_->setFont(t.typography.body);
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, color(t.colors.textPrimary));
    editor_->setPalette(palette);
}

void ORVTextArea::paintEvent(QPaintEvent* event)
{
    ORVFieldChromeFrame::paintEvent(event);
    if (!showsPlaceholder())
        return;
    const ORVTheme t = theme();
    QPainter painter(this);
    painter.setFont(t.typography.body);
    painter.setPen(color(t.colors.textTertiary));
    const QPointF origin = placeholderOrigin();
    // The 6 and 8 taken off are the layout's right and bottom margins, so the prompt wraps where
    // the text would: in a field 300 wide with its origin at 6, it gets 288.
    painter.drawText(QRectF(origin.x(), origin.y(), width() - origin.x() - 6, height() - origin.y() - 8),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholder_);
}

bool ORVTextArea::eventFilter(QObject* watched, QEvent* event)
{
    // Focus lands on the inner editor, not on this frame, so the ring has to follow the editor's
    // events. They are watched and passed on, and the editor works as usual.
    if (watched == editor_) {
        if (event->type() == QEvent::FocusIn)
            setFocused(true);
        else if (event->type() == QEvent::FocusOut)
            setFocused(false);
    }
    return ORVFieldChromeFrame::eventFilter(watched, event);
}

// Text field.

ORVTextField::ORVTextField(QString placeholder, QWidget* parent)
    : ORVFieldChromeFrame(parent)
    , placeholder_(std::move(placeholder))
    , edit_(new QLineEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 7, 11, 7);
    layout->addWidget(edit_);
    edit_->setFrame(false);
    edit_->setPlaceholderText(placeholder_);
    // The frame paints its own focus ring; the native one on macOS would come on top of it.
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit_->installEventFilter(this);
    // The margins around the edit belong to this widget. They show the text cursor too, and a
    // press on them goes to the edit through mousePressEvent(), so the whole field acts as one
    // target.
    setCursor(Qt::IBeamCursor);
    QObject::connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!settingText_ && changed_)
            changed_(text);
    });
    nameEdit();
}

void ORVTextField::setPlaceholder(const QString& placeholder)
{
    placeholder_ = placeholder;
    edit_->setPlaceholderText(placeholder);
    nameEdit();
}

// The prompt is the field's only label: a screen reader names the field by
// it, unless the field's maker named it.
void ORVTextField::nameEdit()
{
    // As in ORVTextArea, the property tells a name taken from the prompt, which may change with
    // it, from one the maker gave.
    if (!edit_->accessibleName().isEmpty() && !edit_->property("_orv_placeholderNamed").toBool())
        return;
    edit_->setAccessibleName(placeholder_);
    edit_->setProperty("_orv_placeholderNamed", true);
}

void ORVTextField::setContentHints(Qt::InputMethodHints hints)
{
    edit_->setInputMethodHints(hints);
}

QString ORVTextField::text() const
{
    return edit_->text();
}

void ORVTextField::setText(const QString& text)
{
    // Equal text is left alone, as setting it would move the cursor to the end and drop the
    // selection and undo history.
    if (text == edit_->text())
        return;
    settingText_ = true;
    edit_->setText(text);
    settingText_ = false;
}

void ORVTextField::environmentChanged()
{
    const ORVTheme t = theme();
    edit_->setFont(t.typography.body);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, color(t.colors.textPrimary));
    // Here the line edit draws the prompt itself, so the tertiary colour goes into its palette,
    // where ORVTextArea paints its own.
    palette.setColor(QPalette::PlaceholderText, color(t.colors.textTertiary));
    edit_->setPalette(palette);
}

void ORVTextField::mousePressEvent(QMouseEvent* event)
{
    // A disabled edit takes no focus from a press on the margin.
    if (edit_->isEnabled())
        edit_->setFocus(Qt::MouseFocusReason);
    ORVFieldChromeFrame::mousePressEvent(event);
}

bool ORVTextField::eventFilter(QObject* watched, QEvent* event)
{
    // The edit's focus drives the frame's ring; the events themselves go on to the edit.
    if (watched == edit_) {
        if (event->type() == QEvent::FocusIn)
            setFocused(true);
        else if (event->type() == QEvent::FocusOut)
            setFocused(false);
    }
    return ORVFieldChromeFrame::eventFilter(watched, event);
}

// Link button.

void ORVLinkButtonStyle::hoverChanged(bool inside, bool enabled)
{
    // Kept for a disabled link too, and paint() checks both, so a link enabled under the pointer
    // is underlined at its next repaint.
    hovering_ = inside;
    if (inside) {
        // Override cursors form a stack for the whole application, so every one pushed must be
        // taken off exactly once. cursorPushed_ keeps that count for this link: a second enter
        // pushes nothing more.
        if (enabled && !cursorPushed_) {
            QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
            cursorPushed_ = true;
        }
    } else if (cursorPushed_) {
        QGuiApplication::restoreOverrideCursor();
        cursorPushed_ = false;
    }
}

void ORVLinkButtonStyle::release()
{
    // Does nothing when no cursor is held, so it can be called after a normal leave without taking
    // off someone else's cursor.
    if (cursorPushed_) {
        QGuiApplication::restoreOverrideCursor();
        cursorPushed_ = false;
    }
}

void ORVLinkButtonStyle::paint(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
    const ORVTheme& theme, ORVColorScheme scheme, bool enabled, bool pressed) const
{
    QFont shown = font;
    // The line shows that a click would work, so a disabled link gets none even under the pointer.
    shown.setUnderline(hovering_ && enabled);
    painter.save();
    painter.setOpacity(pressed ? 0.6 : 1.0);
    painter.setFont(shown);
    painter.setPen(enabled ? theme.colors.accent.resolve(scheme) : theme.colors.textTertiary.resolve(scheme));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

ORVLinkButton::ORVLinkButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setAttribute(Qt::WA_Hover);
    // Tab can reach the link, but clicking it doesn't take the focus from the field the user was
    // in.
    setFocusPolicy(Qt::TabFocus);
}

ORVLinkButton::~ORVLinkButton()
{
    // A link that goes while it holds the pointing hand gives it back.
    style_.release();
}

void ORVLinkButton::setLinkFont(const QFont& font)
{
    font_ = font;
    // The size hint is measured in this font, so the layout must ask for it again; a repaint alone
    // would leave the old width.
    updateGeometry();
    update();
}

QSize ORVLinkButton::sizeHint() const
{
    // Falls back to the theme's callout font just as paintEvent() does; measuring in another font
    // than the one drawn would cut the text off.
    const QFontMetrics metrics(font_ ? *font_ : ORVKitEnvironment::theme(this).typography.callout);
    return QSize(metrics.horizontalAdvance(text()) + 2, metrics.height() + 2);
}

void ORVLinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ORVTheme t = ORVKitEnvironment::theme(this);
    style_.paint(painter, QRectF(rect()), text(), font_ ? *font_ : t.typography.callout, t,
        ORVKitEnvironment::scheme(this), isEnabled(), isDown());
}

void ORVLinkButton::enterEvent(QEnterEvent* event)
{
    style_.hoverChanged(true, isEnabled());
    update();
    QAbstractButton::enterEvent(event);
}

void ORVLinkButton::leaveEvent(QEvent* event)
{
    style_.hoverChanged(false, isEnabled());
    update();
    QAbstractButton::leaveEvent(event);
}

void ORVLinkButton::changeEvent(QEvent* event)
{
    // The disabled colour and the missing underline are chosen while painting, so a switch needs a
    // repaint to show.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

// Notice.

ORVNotice::ORVNotice(QString symbol, QString text, ORVColor tint, QWidget* parent)
    : ORVKitView(parent)
    , symbol_(std::move(symbol))
    , text_(std::move(text))
    , tint_(std::move(tint))
    , label_(new QLabel(text_))
{
    auto* row = new QHBoxLayout(this);
    // The left margin keeps room for the painted symbol: 12 of inset, 16 of symbol and 10 of gap
    // make 38. It must change together with the symbol's rect in paintEvent().
    row->setContentsMargins(12 + 16 + 10, 12, 12, 12);
    row->setSpacing(0);
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    label_->setObjectName(QStringLiteral("noticeText"));
    row->addWidget(label_, 1);
}

void ORVNotice::setText(const QString& text)
{
    text_ = text;
    label_->setText(text);
}

void ORVNotice::setTint(const ORVColor& tint)
{
    tint_ = tint;
    update();
}

void ORVNotice::environmentChanged()
{
    const ORVTheme t = theme();
    label_->setFont(t.typography.callout);
    setLabelColor(label_, color(t.colors.textPrimary));
}

void ORVNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = color(tint_);
    painter.fillPath(ORVDrawing::continuousRoundedRect(QRectF(rect()), cornerRadius()), withOpacity(tint, 0.09));
    // The symbol beside the first line, in the text's size.
    const QFontMetricsF metrics(theme().typography.callout);
    // The symbol's box is one text line high and starts at 12, the layout's top margin, so it
    // stays beside the first line when the text wraps onto more.
    const double side = std::round(metrics.height());
    ORVSymbolSet::paint(painter, QRectF(12, 12, 16, side), symbol_, tint);
}

// Badged app icon.

ORVBadgedAppIcon::ORVBadgedAppIcon(QString badge, ORVColor tint, QWidget* parent)
    : ORVKitView(parent)
    , badge_(std::move(badge))
    , tint_(std::move(tint))
{
    // Gets the same accessible class as the icon tile, so readers skip this picture too.
    installAccessibleFactory();
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ORVBadgedAppIcon::setBadge(const QString& badge, const ORVColor& tint)
{
    badge_ = badge;
    tint_ = tint;
    update();
}

QRectF ORVBadgedAppIcon::badgeRect() const
{
    const double s = theme().metrics.headerIconSize;
    // The badge is 26 across and sticks out 4 beyond the icon's lower right corner: for an icon of
    // 64 it spans 42 to 68 both ways.
    return QRectF(s - 26 + 4, s - 26 + 4, 26, 26);
}

void ORVBadgedAppIcon::environmentChanged()
{
    const double s = theme().metrics.headerIconSize;
    // The extra 4 is the part of the badge that sticks out; without it the badge would be clipped.
    // An icon of 64 makes a widget of 68.
    setFixedSize(int(std::ceil(s + 4)), int(std::ceil(s + 4)));
}

void ORVBadgedAppIcon::paintEvent(QPaintEvent*)
{
    const ORVTheme t = theme();
    const double s = t.metrics.headerIconSize;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QIcon icon = t.brand.resolvedIcon();
    const double ratio = devicePixelRatioF();
    const QPixmap pixmap = icon.pixmap(QSize(int(std::ceil(s)), int(std::ceil(s))), ratio);
    // An icon that yields no pixmap is left out, and the badge is still painted in its place.
    if (!pixmap.isNull())
        painter.drawPixmap(QRectF(0, 0, s, s), pixmap, QRectF(pixmap.rect()));
    const QRectF badge = badgeRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(standardGradient(badge, color(tint_)));
    painter.drawEllipse(badge);
    QPen ring(color(t.colors.background), 2.5);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    // Drawn in by half the pen's width, so the ring of 2.5 stays inside the badge's 26. In the
    // background colour it looks like a gap between icon and badge.
    painter.drawEllipse(badge.adjusted(1.25, 1.25, -1.25, -1.25));
    ORVSymbolSet::paint(painter, QRectF(badge.center() - QPointF(6.5, 6.5), QSizeF(13, 13)), badge_, Qt::white);
}

// Monospaced text.

ORVMonospacedText::ORVMonospacedText(const QString& text, QWidget* parent)
    : ORVKitView(parent)
    , view_(new QPlainTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setReadOnly(true);
    // Comes after setReadOnly(), which sets the interaction flags itself and would undo the
    // selecting by keyboard.
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Lines stay whole so that columns line up; long ones are reached with the horizontal scroll
    // bar.
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->document()->setDocumentMargin(12);
    view_->viewport()->setAutoFillBackground(false);
    view_->setBackgroundVisible(false);
    view_->setPlainText(text);
}

void ORVMonospacedText::setText(const QString& text)
{
    // Equal text is left alone, which keeps the reader's selection and scroll position when the
    // same content is set again.
    if (view_->toPlainText() == text)
        return;
    view_->setPlainText(text);
    // New text is shown from its beginning, whatever place the old one was scrolled to.
    view_->moveCursor(QTextCursor::Start);
    view_->horizontalScrollBar()->setValue(0);
    view_->verticalScrollBar()->setValue(0);
}

QString ORVMonospacedText::text() const
{
    return view_->toPlainText();
}

void ORVMonospacedText::environmentChanged()
{
    // The size is fixed at 11 and doesn't come from the theme's typography; the text colour does
    // follow the theme.
    view_->setFont(ORVFonts::monospaced(11));
    QPalette palette = view_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, color(theme().colors.textPrimary));
    view_->setPalette(palette);
}

} // namespace orv
