/*
 * Builds the painted controls and labels of the feedback screens and gives their painted parts a
 * meaning for assistive technology. Labels and attachment chips take their font and colour when
 * made, while the other painted controls look theirs up in ORVKitEnvironment or the kit view's
 * theme at each paint. Shadows take a route of their own: a caster calls
 * ORVShadowBackdrop::follow, which puts a watch on the caster and a painter on its parent, and the
 * parent then calls paintCastShadows between its own painting and its children's. Accessibility
 * roles come from two factories installed at first use, one for widgets marked by a property and
 * one for the stage heading and backdrop.
 */
#include "ORVFeedbackUI/ORVFeedbackWidgets.h"

#include "ORVCoreKitUI/ORVFigureLabel.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "ORVCoreKitUI/ORVStage.h"
#include "ORVCoreKitUI/ORVSymbolSet.h"
#include "ORVCoreKitUI/ORVTextBlock.h"
#include "ORVReportUI/ORVFailureText.h"
#include "ORVReportUI/ORVReportPreview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <array>
#include <vector>

#include <algorithm>
#include <cmath>

namespace orv {

namespace ORVFeedbackWidgets {

namespace {

// Starts from the label's current palette so that its other roles survive. Both text roles get the
// colour, so the result is the same whichever one a label draws with; LimitedLabel reads
// WindowText.
void paint(QLabel* l, const QFont& font, const QColor& color)
{
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    l->setPalette(p);
}

// The width of the text's longest line, unwrapped.
int naturalWidth(const QString& text, const QFont& font)
{
    // Splits at hard line breaks and keeps the widest piece. Lines measuring 40 and 55 give 57:
    // the 2 extra leave room for rounding, so a label of exactly this width does not wrap its last
    // word.
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest + 2;
}

// A wrapping label that asks for its longest line's full width. A plain wrapping QLabel proposes a
// folded, narrower shape instead, which would break lines even where the row has room.
class FlexibleLabel final : public QLabel {
public:
    using QLabel::QLabel;
    // The height follows from the width through QLabel::heightForWidth, which relies on the word
    // wrap that flexibleLabel turns on.
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        const int w = naturalWidth(text(), font()) + m.left() + m.right();
        return { w, heightForWidth(w) };
    }
    // With an average character of 7, a long text can shrink to 56 wide, while a text whose hint
    // is 30 keeps 30, so the minimum never exceeds the hint.
    QSize minimumSizeHint() const override
    {
        // A few words' width; the height for it is asked through
        // heightForWidth once the row has placed it.
        const int w = std::min(sizeHint().width(), QFontMetrics(font()).averageCharWidth() * 8);
        return { w, QFontMetrics(font()).lineSpacing() };
    }
};

// A label cut off at a number of lines, which QLabel cannot do itself. Measuring and painting both
// go through block(), so the height it asks for and the lines it draws come from the same layout.
class LimitedLabel final : public QLabel {
public:
    LimitedLabel(const QString& text, int maxLines, QWidget* parent)
        : QLabel(text, parent)
        , maxLines_(maxLines)
    {
        setWordWrap(true);
        // The painted text may stop at the line limit, so the whole text is given as the
        // accessible name. It is taken once, from the constructor's argument.
        setAccessibleName(text);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The margins come off before measuring and the vertical ones go back on after. The floor
        // of 1 keeps the text width positive when the margins use up the whole width, and rounding
        // up keeps the last line from being clipped.
        const QMargins m = contentsMargins();
        return int(std::ceil(block().height(std::max(1, width - m.left() - m.right())))) + m.top() + m.bottom();
    }
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        const int w = int(std::ceil(block().naturalWidth())) + 2 + m.left() + m.right();
        return { w, heightForWidth(w) };
    }
    QSize minimumSizeHint() const override
    {
        return { std::min(sizeHint().width(), QFontMetrics(font()).averageCharWidth() * 8), QFontMetrics(font()).lineSpacing() };
    }
    // Made afresh at every call, so a font or palette set after construction, as limitedLabel
    // does, is picked up without any cache to invalidate.
    ORVTextBlock block() const
    {
        return ORVTextBlock(text(), font(), palette().color(QPalette::WindowText), Qt::AlignLeft, maxLines_);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // QLabel's own painting is left out entirely; calling it as well would draw the text a
        // second time, without the line limit.
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        block().paint(painter, QRectF(contentsRect()));
    }

private:
    int maxLines_;
};

} // namespace

// Plain text format keeps markup in the string from being interpreted, which also keeps it in step
// with naturalWidth, since that measures the raw characters.
QLabel* flexibleLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* l = new FlexibleLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    paint(l, font, color);
    return l;
}

QLabel* limitedLabel(const QString& text, const QFont& font, const QColor& color, int maxLines, QWidget* parent)
{
    auto* l = new LimitedLabel(text, maxLines, parent);
    l->setTextFormat(Qt::PlainText);
    paint(l, font, color);
    return l;
}

QLabel* figureLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* l = new ORVFigureLabel(text, parent);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    l->setPalette(p);
    return l;
}

// Unlike flexibleLabel and limitedLabel, this leaves sizing to QLabel, so with `wraps` on the hint
// is QLabel's folded shape.
QLabel* label(const QString& text, const QFont& font, const QColor& color, bool wraps, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wraps);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    l->setPalette(p);
    return l;
}

// Empties a layout and its nested layouts, deleting their widgets at once. It must not run from a
// signal of one of those widgets, because the sender would be destroyed while still on the call
// stack; retire() is the deferred way for a single widget.
void clear(QLayout* layout)
{
    if (!layout)
        return;
    // takeAt hands over ownership of the item, so index 0 is a new item each time and the loop
    // ends when the layout is empty.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            delete w;
        else if (QLayout* inner = item->layout())
            clear(inner);
        // An item does not own its widget, hence the separate delete above. A nested layout is its
        // own item, so this line frees the layout that was just emptied.
        delete item;
    }
}

// Hiding makes the widget disappear now, while deleteLater waits for the event loop, so a handler
// of the widget that is still running can finish. Null is accepted.
void retire(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

QString byteCount(qint64 bytes)
{
    return ORVByteCount::text(bytes);
}

namespace {

// The kit's widgets carry no role of their own; a marked widget gets one of
// these interfaces instead of its default one.
constexpr const char* kHeading = "_orv_heading";
constexpr const char* kDecorative = "_orv_decorative";

class HeadingAccessible final : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Heading)
    {
    }
    // An accessible name set on the widget wins; without one, a label is announced by the text it
    // shows. Any other kind of widget falls through to Qt's answer.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (const auto* shown = qobject_cast<const QLabel*>(widget()))
                return shown->text();
        return QAccessibleWidget::text(t);
    }
};

// The widget stays visible on screen but reports itself invisible and without a role, so that
// screen readers pass over it.
class DecorativeAccessible final : public QAccessibleWidget {
public:
    explicit DecorativeAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

// Null means this factory has no answer, and Qt goes on to its other factories and its default
// interface. A widget carrying both marks counts as a heading, since that one is tested first.
QAccessibleInterface* markedFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (widget->property(kHeading).toBool())
        return new HeadingAccessible(widget);
    if (widget->property(kDecorative).toBool())
        return new DecorativeAccessible(widget);
    return nullptr;
}

void installMarkedFactory()
{
    // The local static runs the installation at the first call and never again, however many
    // widgets are marked.
    static const bool installed = [] {
        QAccessible::installFactory(markedFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// Qt keeps the first interface it made for a widget (a label that was given
// its text may already have one): one of the wrong kind is dropped, and the
// next question makes the marked one.
void replaceInterface(QWidget* widget, QAccessible::Role role)
{
    // queryAccessibleInterface creates an interface when there is none, so the mark and the
    // factory must be in place before this call. Then a fresh one already has the right role and
    // is kept, as is one from an earlier marking.
    if (QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(widget); existing && existing->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

void markHeading(QWidget* widget)
{
    // The order matters: factory, then property, then replacement. If the old interface were
    // replaced before the property was set, Qt could make and keep another default one.
    installMarkedFactory();
    widget->setProperty(kHeading, true);
    replaceInterface(widget, QAccessible::Heading);
}

void markDecorative(QWidget* widget)
{
    installMarkedFactory();
    widget->setProperty(kDecorative, true);
    replaceInterface(widget, QAccessible::NoRole);
}

// The wording depends on where the view sits: both the strings and the brand come from its
// environment.
QString failureText(const std::exception& error, const QWidget* view)
{
    return ORVFailureText::of(error, ORVKitEnvironment::strings(view), ORVKitEnvironment::theme(view).brand);
}

} // namespace ORVFeedbackWidgets

ORVSymbolButton::ORVSymbolButton(QString symbol, QColor color, double side, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
    , color_(std::move(color))
    , side_(side)
{
    // Reachable with the Tab key, but a click does not move the focus, so the field being typed in
    // keeps it.
    setFocusPolicy(Qt::TabFocus);
}

void ORVSymbolButton::setSymbolColor(const QColor& color)
{
    color_ = color;
    update();
}

// Hides the drawing, not the widget: the button keeps its place in the layout and still takes
// clicks.
void ORVSymbolButton::setSymbolVisible(bool visible)
{
    symbolVisible_ = visible;
    update();
}

QSize ORVSymbolButton::sizeHint() const
{
    // Two points of room on every side of the symbol: a side of 14 asks for 18 by 18, and
    // paintEvent then centres the symbol 2 points in.
    const int side = int(std::ceil(side_)) + 4;
    return { side, side };
}

void ORVSymbolButton::paintEvent(QPaintEvent*)
{
    if (!symbolVisible_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = color_;
    // The factors scale the colour's own alpha, so a tint that is already translucent stays in
    // proportion. Disabled is tested first and the two are not combined.
    if (!isEnabled())
        tint.setAlphaF(tint.alphaF() * 0.35);
    else if (isDown())
        tint.setAlphaF(tint.alphaF() * 0.6);
    const QRectF box((width() - side_) / 2, (height() - side_) / 2, side_, side_);
    ORVSymbolSet::paint(painter, box, symbol_, tint);
}

namespace {

constexpr const char* kBackdrop = "_orvShadowBackdrop";

// On the widget behind the casters: its own painting first, then the
// casters' shadows, before its children paint.
class BackdropPainter final : public QObject {
public:
    // Owned by the surface and gone with it. The property marks the surface as taken, so that
    // CasterWatch::attach does not add a second painter, which would draw the shadows twice.
    explicit BackdropPainter(QWidget* surface)
        : QObject(surface)
    {
        surface->setProperty(kBackdrop, true);
        surface->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        // The event is passed on here and then swallowed by returning true; otherwise the surface
        // would paint again over the shadows. Calling event() directly bypasses event filters, so
        // this does not recurse. The cast to QObject is needed because event() is protected in
        // QWidget but public in QObject, and the virtual call still reaches the surface's own
        // override.
        auto* surface = static_cast<QWidget*>(watched);
        // The surface paints as it would, then the shadows go over it.
        static_cast<QObject*>(surface)->event(event);
        QPainter painter(surface);
        painter.setRenderHint(QPainter::Antialiasing);
        for (QObject* child : surface->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            const auto* caster = dynamic_cast<const ORVShadowCaster*>(child);
            if (!widget || !caster || !widget->isVisibleTo(surface))
                continue;
            // The geometry is in the surface's coordinates, matching the painter. Save and restore
            // shield the next caster from changed state, such as the opacity a disabled category
            // button sets.
            painter.save();
            caster->paintCastShadows(painter, QRectF(widget->geometry()));
            painter.restore();
        }
        return true;
    }
};

// On a caster: keeps its parent a backdrop, repainted where it goes.
class CasterWatch final : public QObject {
public:
    explicit CasterWatch(QWidget* caster)
        : QObject(caster)
    {
        // The parent is attached at once because no ParentChange arrives for a parent given at
        // construction. The watch is the caster's child and ends with it.
        caster->installEventFilter(this);
        attach(caster->parentWidget());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* caster = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::ParentChange:
            attach(caster->parentWidget());
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::EnabledChange:
            // The shadow lies on the parent, outside the caster's own area, so a change of the
            // caster's place, visibility or enabled state has to repaint the parent.
            if (QWidget* surface = caster->parentWidget())
                surface->update();
            break;
        default:
            break;
        }
        // The watch merely observes; the caster still receives each of these events.
        return false;
    }

private:
    static void attach(QWidget* surface)
    {
        // A caster wrapping another (a list entry around its row) passes
        // the shadows on to the widget behind it.
        if (surface && !dynamic_cast<ORVShadowCaster*>(surface) && !surface->property(kBackdrop).toBool())
            new BackdropPainter(surface);
    }
};

} // namespace

void ORVShadowBackdrop::follow(QWidget* caster)
{
    new CasterWatch(caster);
}

ORVCategoryButton::ORVCategoryButton(Form form, QString symbol, QString title, bool selected, QWidget* parent)
    : QAbstractButton(parent)
    , form_(form)
    , symbol_(std::move(symbol))
    , selected_(selected)
{
    // Tiles cast no shadow, so they leave their parent without a backdrop painter.
    if (form_ == Form::capsule)
        ORVShadowBackdrop::follow(this);
    setText(title);
    setAccessibleName(title);
    // The checked state exposes the selection to assistive technology. Size and colours follow
    // `selected_` instead, so toggling by itself does not restyle the button.
    setCheckable(true);
    setChecked(selected);
    if (form_ == Form::tile)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ORVCategoryButton::sizeHint() const
{
    const ORVTheme theme = ORVKitEnvironment::theme(this);
    if (form_ == Form::tile) {
        QFont font = theme.typography.caption;
        font.setWeight(QFont::Medium);
        // Padding, symbol, gap, caption, padding: a caption 15 high gives 10 + 17 + 6 + 15 + 10 =
        // 58. These numbers must stay in step with paintEvent, which centres the same 17 + 6 +
        // caption block.
        return { QFontMetrics(font).horizontalAdvance(text()) + 16, 10 + 17 + 6 + QFontMetrics(font).height() + 10 };
    }
    QFont font = theme.typography.body;
    // Measured in the weight it is painted in; the heavier selected title is usually wider and
    // would not fit a width measured in Medium.
    font.setWeight(selected_ ? QFont::DemiBold : QFont::Medium);
    return { 14 + 13 + 7 + QFontMetrics(font).horizontalAdvance(text()) + 14, 32 };
}

void ORVCategoryButton::paintEvent(QPaintEvent*)
{
    const ORVTheme theme = ORVKitEnvironment::theme(this);
    const ORVColorScheme scheme = ORVKitEnvironment::scheme(this);
    const QColor accent = theme.colors.accent.resolve(scheme);
    const QColor primary = theme.colors.textPrimary.resolve(scheme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = accent;
    if (form_ == Form::tile) {
        const double radius = theme.metrics.controlCornerRadius + 2;
        if (selected_)
            fill.setAlphaF(0.12);
        else {
            fill = primary;
            fill.setAlphaF(0.04);
        }
        painter.fillPath(ORVDrawing::continuousRoundedRect(r, radius), fill);
        if (selected_) {
            QColor edge = accent;
            edge.setAlphaF(0.6);
            ORVDrawing::strokeInside(painter, r, radius, edge, 1);
        }
        const QColor content = selected_ ? accent : theme.colors.textSecondary.resolve(scheme);
        QFont font = theme.typography.caption;
        font.setWeight(QFont::Medium);
        const QFontMetricsF metrics(font);
        // At the hinted height of 58 with a caption 15 high, the block starts at (58 - 38) / 2 =
        // 10 and the caption at 10 + 23 = 33, where 23 is the symbol's 17 plus the gap of 6.
        const double top = (height() - 17 - 6 - metrics.height()) / 2;
        ORVSymbolSet::paint(painter, QRectF((width() - 20) / 2.0, top, 20, 17), symbol_, content);
        painter.setFont(font);
        painter.setPen(content);
        painter.drawText(QRectF(0, top + 23, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
            metrics.elidedText(text(), Qt::ElideRight, width() - 8));
        return;
    }
    const double radius = r.height() / 2;
    const QPainterPath shape = ORVDrawing::capsule(r);
    QColor edge;
    if (selected_) {
        fill.setAlphaF(0.12);
        painter.fillPath(shape, fill);
        edge = accent;
        edge.setAlphaF(0.5);
        ORVDrawing::strokeInside(painter, r, radius, edge, 1);
    } else {
        // Its shadow falls below it, painted by the widget behind.
        painter.fillPath(shape, theme.colors.stageCard.resolve(scheme));
        edge = primary;
        edge.setAlphaF(0.1);
        ORVDrawing::strokeInside(painter, r, radius, edge, 0.5);
    }
    QFont font = theme.typography.body;
    font.setWeight(selected_ ? QFont::DemiBold : QFont::Medium);
    ORVSymbolSet::paint(painter, QRectF(14, (height() - 13) / 2.0, 13, 13), symbol_,
        selected_ ? accent : theme.colors.textSecondary.resolve(scheme));
    painter.setFont(font);
    painter.setPen(selected_ ? accent : primary);
    // The title starts at 34, which is the 14 padding, the 13 symbol and the 7 gap from sizeHint.
    // A title 60 wide gives a button of 108 and a text box of 64, so 4 points are spare against
    // rounding.
    painter.drawText(QRectF(34, 0, width() - 34 - 10, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// Called by the parent's backdrop painter with this button's geometry in the parent's coordinates.
// A selected capsule has a translucent fill through which a shadow would show, and it casts none.
void ORVCategoryButton::paintCastShadows(QPainter& painter, const QRectF& rect) const
{
    if (form_ != Form::capsule || selected_)
        return;
    const ORVTheme theme = ORVKitEnvironment::theme(this);
    const ORVColorScheme scheme = ORVKitEnvironment::scheme(this);
    // Matches the half opacity of paintEvent, so the shadow fades together with the button. The
    // caller restores the painter afterwards.
    if (!isEnabled())
        painter.setOpacity(0.5);
    // The stage shade at 25 %, blurred 1.5 and a point down.
    QColor shade = theme.colors.stageShade.resolve(scheme);
    shade.setAlphaF(shade.alphaF() * 0.25f);
    // The same half-point inset as in paintEvent, so the shadow follows the painted outline and
    // not the widget's edge.
    ORVDrawing::paintShadows(painter, ORVDrawing::capsule(rect.adjusted(0.5, 0.5, -0.5, -0.5)),
        theme.colors.stageCard.resolve(scheme), { { shade, 1.5, QPointF(0, 1) } });
}

ORVAttachmentChip::ORVAttachmentChip(const ORVReport::Attachment& attachment, std::function<void()> remove, QWidget* parent)
    : ORVKitView(parent)
    , name_(attachment.name)
{
    // The look is read from the parent once and baked into the pixmap and the labels of this chip.
    const ORVTheme t = ORVKitEnvironment::theme(parent);
    const ORVColorScheme s = ORVKitEnvironment::scheme(parent);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* icon = new QLabel(this);
    const bool picture = attachment.type == ORVReport::Attachment::Kind::screenshot;
    icon->setPixmap(ORVSymbolSet::icon(picture ? QStringLiteral("photo") : QStringLiteral("doc"), t.colors.textSecondary.resolve(s), 14)
                        .pixmap(14, 14, QIcon::Normal));
    row->addWidget(icon);
    auto* name = ORVFeedbackWidgets::label({}, t.typography.caption, t.colors.textPrimary.resolve(s), false, this);
    // Cutting the middle keeps the start of the name and its extension readable within 280 points;
    // the tooltip carries the name in full.
    name->setText(QFontMetrics(t.typography.caption).elidedText(attachment.name, Qt::ElideMiddle, 280));
    name->setToolTip(attachment.name);
    row->addWidget(name);
    row->addWidget(ORVFeedbackWidgets::label(ORVFeedbackWidgets::byteCount(attachment.byteCount()), t.typography.caption,
        t.colors.textTertiary.resolve(s), false, this));
    // The row's spacing falls on both sides of the flexible space; a box
    // layout puts none next to a spacer item, so a fixed space of one
    // spacing keeps the remove button 16 points from the size however tight.
    row->addSpacing(row->spacing());
    row->addStretch(1);
    auto* button = new ORVSymbolButton(QStringLiteral("xmark.circle.fill"), t.colors.textTertiary.resolve(s), 14, this);
    button->setAccessibleName(ORVKitEnvironment::strings(parent).string(ORVStringKey::feedbackRemoveAttachment, t.brand));
    button->setToolTip(button->accessibleName());
    // The callback moves into the connection and lives as long as it does, at most until the chip
    // or its button is destroyed. It is called without a check, so `remove` must not be empty.
    QObject::connect(button, &QAbstractButton::clicked, this, [remove = std::move(remove)] { remove(); });
    row->addWidget(button);
    remove_ = button;
}

ORVStageCardView::ORVStageCardView(double cornerRadius, QWidget* parent)
    : ORVKitView(parent)
    , radius_(cornerRadius)
{
    ORVShadowBackdrop::follow(this);
}

void ORVStageCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves a margin around the card, deepest at the bottom: a widget of 100 by 50 gets
    // a card of 96 by 46 at (2, 1). paintCastShadows must use the same inset, or the shadow and
    // the card drift apart.
    const QRectF card = QRectF(rect()).adjusted(2, 1, -2, -3);
    ORVStageCard::paintFill(painter, card, radius_, theme().colors.stageCard.resolve(scheme()));
    ORVStageCard::paintEdge(painter, card, radius_, scheme());
}

void ORVStageCardView::paintCastShadows(QPainter& painter, const QRectF& rect) const
{
    const ORVTheme t = theme();
    ORVStageCard::paintShadows(painter, rect.adjusted(2, 1, -2, -3), radius_, t.colors.stageCard.resolve(scheme()),
        t.colors, scheme());
}

namespace {

// The painted heading's pieces, each an element of its own to a screen
// reader: the eyebrow row (named by the eyebrow as written), the headline,
// which alone carries the header role, and the subline.
class StageHeadingPiece final : public QAccessibleInterface {
public:
    enum class Kind { eyebrow, headline, subline };

    StageHeadingPiece(ORVStageHeadingView* view, Kind kind)
        : view_(view)
        , kind_(kind)
    {
    }
    // An assistive client may hold a piece longer than the view exists. The QPointer turns null
    // then, and the methods that use the view test it first.
    bool isValid() const override { return view_ != nullptr; }
    // There is no QObject behind a piece, which is why it is registered by hand in
    // StageHeadingAccessible::child.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !view_)
            return {};
        const ORVStageHeading& heading = view_->heading();
        switch (kind_) {
        case Kind::eyebrow: return heading.spokenEyebrow().value_or(QString());
        case Kind::headline: return heading.spokenHeadline().value_or(QString());
        case Kind::subline: return heading.spokenSubline().value_or(QString());
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!view_)
            return {};
        // Laid out anew from the view's current width, theme and scheme, so the rectangle follows
        // a resize. A piece absent from the layout gives an empty rectangle; the others are mapped
        // to screen coordinates, as Qt expects.
        const ORVStageHeading::Layout layout = view_->heading().layout(view_->width(), view_->theme(), view_->scheme());
        const std::optional<QRectF> piece = kind_ == Kind::eyebrow ? layout.eyebrowRow
            : kind_ == Kind::headline                              ? layout.headline
                                                                   : layout.subline;
        if (!piece)
            return {};
        const QRect local = piece->toAlignedRect();
        return QRect(view_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return kind_ == Kind::headline ? QAccessible::Heading : QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !view_ || !view_->isVisible();
        return s;
    }
    Kind kind() const { return kind_; }

private:
    QPointer<ORVStageHeadingView> view_;
    Kind kind_;
};

// The heading itself groups its pieces and says nothing of its own.
class StageHeadingAccessible final : public QAccessibleWidget {
public:
    explicit StageHeadingAccessible(ORVStageHeadingView* view)
        : QAccessibleWidget(view, QAccessible::Grouping)
        , view_(view)
    {
    }
    // The pieces were registered by hand, so they are unregistered and deleted here together with
    // their group.
    ~StageHeadingAccessible() override
    {
        for (const QAccessible::Id id : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(pieces().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const std::vector<StageHeadingPiece::Kind> shown = pieces();
        if (index < 0 || index >= int(shown.size()))
            return nullptr;
        // The slot comes from the kind and not from the index, because indices shift as pieces
        // come and go. Without an eyebrow, index 0 is the headline, yet it keeps slot 1 and with
        // it the same interface and id.
        const int slot = int(shown[size_t(index)]);
        // Made at the first request and kept; an id of 0 means not registered yet. This fills a
        // cache from a const method, hence the mutable array.
        if (!ids_[size_t(slot)])
            ids_[size_t(slot)] = QAccessible::registerAccessibleInterface(new StageHeadingPiece(view_, shown[size_t(index)]));
        return QAccessible::accessibleInterface(ids_[size_t(slot)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Pieces are tested in reading order with screen coordinates; a point between them belongs
        // to none and gives null.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c->rect().contains(x, y))
                return c;
        return nullptr;
    }

private:
    // The pieces that show, in reading order.
    std::vector<StageHeadingPiece::Kind> pieces() const
    {
        std::vector<StageHeadingPiece::Kind> shown;
        const ORVStageHeading& heading = view_->heading();
        if (heading.spokenEyebrow())
            shown.push_back(StageHeadingPiece::Kind::eyebrow);
        if (heading.spokenHeadline())
            shown.push_back(StageHeadingPiece::Kind::headline);
        if (heading.spokenSubline())
            shown.push_back(StageHeadingPiece::Kind::subline);
        return shown;
    }

    ORVStageHeadingView* view_;
    // One slot for each StageHeadingPiece::Kind, indexed by its value, so a new kind needs a
    // larger array.
    mutable std::array<QAccessible::Id, 3> ids_ {};
};

// The backdrop is scenery, so it is reported without a role and as invisible, whatever the screen
// shows.
class StageBackdropAccessible final : public QAccessibleWidget {
public:
    explicit StageBackdropAccessible(QWidget* view)
        : QAccessibleWidget(view, QAccessible::NoRole)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface* stageAccessibleFactory(const QString&, QObject* object)
{
    if (auto* heading = dynamic_cast<ORVStageHeadingView*>(object))
        return new StageHeadingAccessible(heading);
    if (auto* backdrop = dynamic_cast<ORVStageBackdrop*>(object))
        return new StageBackdropAccessible(backdrop);
    return nullptr;
}

void installStageAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(stageAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

ORVStageHeadingView::ORVStageHeadingView(ORVStageHeading heading, QWidget* parent)
    : ORVKitView(parent)
    , heading_(std::move(heading))
{
    installStageAccessibleFactory();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Layouts ask for heightForWidth when the size policy carries this flag; the heading's height
    // depends on how its text wraps at the given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ORVStageHeadingView::heightForWidth(int width) const
{
    // Rounded up, so that a fractional height does not cut off the last line.
    return int(std::ceil(heading_.height(width, theme(), scheme())));
}

void ORVStageHeadingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    heading_.paint(painter, QRectF(rect()), theme(), scheme());
}

ORVStageBackdrop::ORVStageBackdrop(QWidget* parent)
    : ORVKitView(parent)
{
    installStageAccessibleFactory();
}

void ORVStageBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ORVStageBackground::paint(painter, QRectF(rect()), theme().colors, scheme());
}

// Covers `over`, which must not be null, and stays hidden until setTargeted(true). Mouse events
// pass through to the controls beneath.
ORVDropHighlight::ORVDropHighlight(QWidget* over)
    : QWidget(over)
{
    setObjectName(QStringLiteral("dropHighlight"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    ORVFeedbackWidgets::markDecorative(this);
    setGeometry(over->rect());
    // No layout places the highlight, so it follows its parent's size through this filter.
    over->installEventFilter(this);
    hide();
}

void ORVDropHighlight::setTargeted(bool targeted)
{
    // Size and stacking are brought up to date before it shows, since children added while it was
    // hidden lie above it.
    if (targeted) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    setVisible(targeted);
}

bool ORVDropHighlight::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // A child laid over later must not cover the highlight.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible())
        raise();
    // The parent's events are watched and not consumed, so its own resize and child handling goes
    // on as usual.
    return QWidget::eventFilter(watched, event);
}

void ORVDropHighlight::paintEvent(QPaintEvent*)
{
    const ORVTheme theme = ORVKitEnvironment::theme(this);
    const QColor accent = theme.colors.accent.resolve(ORVKitEnvironment::scheme(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(6, 6, -6, -6);
    QColor fill = accent;
    // Multiplied into the accent's own alpha: an opaque accent gives a fill of 6 %, one at half
    // alpha 3 %. The controls stay readable under it, and the edge is drawn in the full accent.
    fill.setAlphaF(float(accent.alphaF() * 0.06));
    painter.fillPath(ORVDrawing::continuousRoundedRect(box, theme.metrics.cornerRadius), fill);
    ORVDrawing::strokeInside(painter, box, theme.metrics.cornerRadius, accent, 2);
}

} // namespace orv
