/*
 * Draws the crash reporter from an ORVCrashReporterModel and writes the user's edits back into it.
 * build() makes the collecting face and the form once; environmentChanged() applies theme and
 * texts and ends in refresh(), which also runs on the model's changed() and copies its state into
 * the widgets. refreshing_ keeps that copying from being taken for a click on a switch. A change
 * of phase swaps the faces in showFace() and, while on screen, lets animatePhase() move the
 * stage's height and the failure notice together. The sent face is made when its phase is first
 * reached.
 */
#include "ORVReportUI/ORVCrashReporterView.h"

#include "ORVCoreKit/Core/ORVClientInfo.h"
#include "ORVCoreKit/Core/ORVSystem.h"
#include "ORVCoreKitUI/ORVComponents.h"
#include "ORVCoreKitUI/ORVDrawing.h"
#include "ORVCoreKitUI/ORVFonts.h"
#include "ORVCoreKitUI/ORVMotion.h"
#include "ORVCoreKitUI/ORVStageControls.h"
#include "ORVCoreKitUI/ORVSymbolSet.h"
#include "ORVCoreKitUI/ORVTheme.h"
#include "ORVReportUI/ORVKitLocale.h"
#include "ORVReportUI/ORVReportPreview.h"
#include "Platform/Calendar.h"
#include "Platform/DateFormat.h"
#include "ORVCoreKitUI/ORVRichText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QShortcut>
#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeZone>
#include <QVariantAnimation>

#include <qcoro/qcorotask.h>

#include <cmath>

namespace orv {

namespace {

using Kind = ORVCrashReporterModel::Phase::Kind;

// Multiplies the colour's own alpha instead of replacing it: alpha 0.8 faded by 0.5 ends at 0.4.
// Callers that want an absolute alpha divide by the colour's alpha first. A factor above 1
// strengthens the colour, as makePlain() does with 2 for its pressed fill.
QColor faded(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

void paintLabel(QLabel* label, const QFont& font, const QColor& color)
{
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    // A label inside a button takes the button's text role.
    palette.setColor(QPalette::ButtonText, color);
    label->setPalette(palette);
}

// Plain text format matters because some of these labels show configured texts or values from the
// service; Qt's automatic detection could take part of them for markup. A label made without a
// parent gets one when its layout is installed on a widget.
QLabel* wrapping(QWidget* parent = nullptr)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A wrapping text with `extra` points between its lines, beyond the font's
// own line spacing. Screen readers and callers get the plain text.
void setLeadedText(QLabel* label, const QString& text, double extra)
{
    // The metrics come from the label's font as it is now, so paintLabel() has to run first;
    // environmentChanged() does so before it calls refresh(). With a line spacing of 16 and 1.5
    // extra, the style asks for 17.50 pixels. The text is escaped because the label now reads
    // markup.
    const QFontMetricsF metrics(label->font());
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<div style=\"line-height: %1px\">%2</div>")
                       .arg(metrics.lineSpacing() + extra, 0, 'f', 2)
                       .arg(orv::ORVRichText::escaped(text)));
    label->setAccessibleName(text);
    // subtitle() reads this property back, since the label's own text() would return the markup.
    label->setProperty("_orv_plainText", text);
}

// A widget's background as a continuous rounded rectangle (a capsule when
// `radius` is negative), painted under whatever the widget itself draws; a
// style sheet's rounded background has plain circular corners.
class ContinuousFill final : public QObject {
public:
    explicit ContinuousFill(QWidget* widget)
        : QObject(widget)
    {
        // The class has no meta-object of its own, so findChild() in setContinuousFill() matches
        // on QObject and this name; another direct child with the same name would be mistaken for
        // the fill.
        setObjectName(QStringLiteral("continuousFill"));
        widget->installEventFilter(this);
    }
    QColor fill;
    double radius = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the widget's own paint event, and its painter ends with this
        // block. Returning false then lets the widget paint, so its text lands on top of the fill.
        if (event->type() == QEvent::Paint) {
            auto* widget = static_cast<QWidget*>(watched);
            QPainter painter(widget);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF box(widget->rect());
            painter.fillPath(ORVDrawing::continuousRoundedRect(box, radius < 0 ? box.height() / 2 : radius), fill);
        }
        return false;
    }
};

// Reuses the fill object the widget already has, so a theme change alters its colour in place
// instead of adding a second filter that would go on painting the old colour.
void setContinuousFill(QWidget* widget, const QColor& fill, double radius)
{
    auto* background = widget->findChild<ContinuousFill*>(QStringLiteral("continuousFill"), Qt::FindDirectChildrenOnly);
    if (!background)
        background = new ContinuousFill(widget);
    background->fill = fill;
    background->radius = radius;
    widget->update();
}

QFont weighted(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

// The colours are written into the style sheet as text, so this has to be called again after a
// change of theme or scheme. In the dark scheme the pressed fill doubles alpha 40 to about 80 of
// 255. On focus the padding shrinks from 5 and 14 to 2 and 11, which with the 3 point border keeps
// the button's size.
void makePlain(QPushButton* button, const ORVTheme& theme, ORVColorScheme scheme)
{
    const QColor text = theme.colors.textPrimary.resolve(scheme);
    const QColor fill = scheme == ORVColorScheme::dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 18);
    // Focused, it shows the ring the application draws round its controls
    // (3 points in the accent at 0.55), inside its edge, where a style sheet
    // can draw, in place of the style's dotted frame; the padding gives back
    // the border's room.
    QColor ring = theme.colors.accent.resolve(scheme);
    ring.setAlphaF(ORVAppearance::highContrast() ? 0.85f : 0.55f);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: %1; color: %2; border: none; border-radius: 6px; padding: 5px 14px; }"
        "QPushButton:focus { border: 3px solid %5; padding: 2px 11px; outline: none; }"
        "QPushButton:pressed { background: %3; }"
        "QPushButton:disabled { color: %4; }")
                              .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb),
                                  faded(fill, 2).name(QColor::HexArgb), faded(text, 0.4).name(QColor::HexArgb),
                                  ring.name(QColor::HexArgb)));
}

// The ring the application draws round its own controls, for a control of
// the reporter that draws none: 3 points wide, its centre line 2.5 points
// outside the control, in the accent at 0.55 (0.85 with increased contrast),
// with the control's corners grown by as much (a capsule when `radius` is
// negative). It shows while the control, or `keys` (the widget in it that
// takes them), has the keys by the keyboard in the active window: by Tab,
// Shift-Tab or a shortcut, or a key pressed since a click. The ring reaches
// beyond the control, so an overlay on the control's window draws it, where
// no tight parent (the card) cuts it off; it takes no clicks.
class KeyboardRing final : public QObject {
public:
    // The ring becomes a child object of the control and is deleted with it, so the caller has
    // nothing to keep.
    static void attach(QWidget* control, double radius, QWidget* keys = nullptr)
    {
        new KeyboardRing(control, radius, keys ? keys : control);
    }

protected:
    // Focus and key events count only from keys_. A click gives a mouse focus reason, which leaves
    // navigated_ false until a key is pressed. Geometry, visibility and activation events also
    // come from the control and from the ancestors that place() watches; each of them places the
    // overlay anew or hides it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == keys_) {
            switch (event->type()) {
            case QEvent::FocusIn: {
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                navigated_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                    || reason == Qt::ShortcutFocusReason;
                place();
                break;
            }
            case QEvent::KeyPress:
                if (!navigated_) {
                    navigated_ = true;
                    place();
                }
                break;
            case QEvent::FocusOut:
                navigated_ = false;
                place();
                break;
            default:
                break;
            }
        }
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Keeps a plain pointer to the ring and reads control and radius through it while painting;
    // the pointer holds because the ring deletes its overlay in its destructor.
    class Overlay final : public QWidget {
    public:
        Overlay(KeyboardRing* ring, QWidget* parent)
            : QWidget(parent)
            , ring_(ring)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setAttribute(Qt::WA_NoSystemBackground);
            setFocusPolicy(Qt::NoFocus);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QWidget* control = ring_->control_;
            if (!control)
                return;
            // Theme and scheme are looked up from the control, not from the overlay, whose parent
            // is the window and may lie outside the control's environment.
            const ORVTheme theme = ORVKitEnvironment::theme(control);
            QColor color = theme.colors.accent.resolve(ORVKitEnvironment::scheme(control));
            color.setAlphaF(ORVAppearance::highContrast() ? 0.85f : 0.55f);
            // For a control 100 wide the overlay is 110 wide. Taking off the margin gives the
            // control's box, 5 to 105, and the outset moves the line's centre to 2.5 and 107.5.
            // The 3 point pen adds 1.5 outwards, so the ring reaches 4 points beyond the control,
            // within the margin of 5.
            const QRectF around = QRectF(kMargin, kMargin, width() - 2 * kMargin, height() - 2 * kMargin)
                                      .adjusted(-kOutset, -kOutset, kOutset, kOutset);
            const double radius = ring_->radius_ < 0 ? around.height() / 2 : ring_->radius_ + kOutset;
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(color, 3));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(around, radius, radius);
        }

    private:
        KeyboardRing* ring_;
    };

    static constexpr double kOutset = 2.5;
    // The ring's reach beyond the control, and a pixel for its smoothing.
    static constexpr int kMargin = 5;

    // When `keys` is the control itself the filter is installed twice on one widget; Qt then keeps
    // a single installation, so an event is still handled once.
    KeyboardRing(QWidget* control, double radius, QWidget* keys)
        : QObject(control)
        , control_(control)
        , keys_(keys)
        , radius_(radius)
    {
        keys->installEventFilter(this);
        control->installEventFilter(this);
    }
    // The overlay is a child of the window, not of the ring, so it would outlive the control. If
    // the window deleted it first, the guarded pointer is null and the delete does nothing.
    ~KeyboardRing() override { delete overlay_.data(); }

    bool shows() const { return navigated_ && keys_->hasFocus() && control_->isVisible() && control_->isActiveWindow(); }

    // Puts the overlay over the control's present place, or hides it. It is made at the first need
    // because attach() runs while the form is being built, before the control has reached its
    // final window. A control that is itself the window gets no ring, as there is nothing around
    // it to draw on.
    void place()
    {
        QWidget* host = control_->window();
        if (host == control_ || !shows()) {
            if (overlay_)
                overlay_->hide();
            return;
        }
        // The control moves with its ancestors (a notice shown above it).
        for (QWidget* w = control_->parentWidget(); w && w != host; w = w->parentWidget()) {
            // An ancestor is added once, when the ring first shows beneath it. A deleted ancestor
            // leaves an empty entry behind, which matches no live widget.
            if (!watched_.contains(w)) {
                w->installEventFilter(this);
                watched_.append(w);
            }
        }
        // When the view has moved into another window, the old overlay still belongs to the former
        // one and is replaced, since its coordinates and stacking are those of its parent.
        if (!overlay_ || overlay_->parentWidget() != host) {
            delete overlay_.data();
            overlay_ = new Overlay(this, host);
        }
        overlay_->setGeometry(
            QRect(control_->mapTo(host, QPoint(0, 0)), control_->size()).adjusted(-kMargin, -kMargin, kMargin, kMargin));
        overlay_->show();
        overlay_->raise();
        overlay_->update();
    }

    QPointer<QWidget> control_;
    QWidget* keys_;
    double radius_;
    bool navigated_ = false;
    QPointer<QWidget> overlay_;
    QList<QPointer<QWidget>> watched_;
};

// "See exactly what's sent": eye, text, chevron; the whole row is the target.
class SeeWhatsSentButton final : public QAbstractButton {
public:
    explicit SeeWhatsSentButton(QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("seeWhatsSent"));
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return QSize(200, metrics.height() + 20);
    }

protected:
    // Places are measured from both edges: the eye takes 14 to 30, the text starts at 36, the
    // chevron ends 14 before the right edge. At a width of 400 the text may run to 366 and the
    // chevron starts at 376, so they do not touch.
    void paintEvent(QPaintEvent*) override
    {
        const ORVTheme theme = ORVKitEnvironment::theme(this);
        const ORVColorScheme scheme = ORVKitEnvironment::scheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = theme.colors.accent.resolve(scheme);
        if (isDown())
            painter.setOpacity(0.6);
        const double h = height();
        ORVSymbolSet::paint(painter, QRectF(14, h / 2 - 7, 16, 14), QStringLiteral("eye"), accent);
        painter.setFont(font());
        painter.setPen(accent);
        painter.drawText(QRectF(36, 0, width() - 70, h), Qt::AlignLeft | Qt::AlignVCenter, text());
        ORVSymbolSet::paint(painter, QRectF(width() - 14 - 10, h / 2 - 5, 10, 10), QStringLiteral("chevron.right"),
            faded(theme.colors.textPrimary.resolve(scheme), 0.35));
    }
};

// A checkbox in the theme's colours: a rounded square, filled with the
// accent and a white check when on. Widgets laid out in it (from
// `labelInset` on) are its label: the whole of it is the control.
class KitCheckBox final : public QAbstractButton {
public:
    static constexpr int labelInset = 16 + 8;
    KitCheckBox()
    {
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
    }
    // Without a layout the control is the bare 16 point box. With one, the labels decide the size,
    // but it does not fall below the box.
    QSize sizeHint() const override { return layout() ? QAbstractButton::sizeHint().expandedTo(QSize(16, 16)) : QSize(16, 16); }
    QSize minimumSizeHint() const override
    {
        return layout() ? QAbstractButton::minimumSizeHint().expandedTo(QSize(16, 16)) : QSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ORVTheme theme = ORVKitEnvironment::theme(this);
        const ORVColorScheme scheme = ORVKitEnvironment::scheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.5);
        const QRectF box = QRectF(1, 1, 14, 14);
        if (isChecked()) {
            painter.fillPath(ORVDrawing::continuousRoundedRect(box, 4), theme.colors.accent.resolve(scheme));
            ORVSymbolSet::paint(painter, box.adjusted(2.5, 2.5, -2.5, -2.5), QStringLiteral("checkmark"), Qt::white);
        } else {
            painter.fillPath(ORVDrawing::continuousRoundedRect(box, 4), theme.colors.field.resolve(scheme));
            QColor edge = theme.colors.textPrimary.resolve(scheme);
            edge.setAlphaF(0.35f);
            ORVDrawing::strokeInside(painter, box, 4, edge, 1);
        }
    }
};

// A switch at the small size for the logs row.
class SmallSwitch final : public ORVStageSwitch {
public:
    using ORVStageSwitch::ORVStageSwitch;
    QSize sizeHint() const override { return QSize(32, 18); }
};

// Screen readers: a recovery row is one button named by its texts and
// announced as selected while it is the choice; the sent view's badge is
// decoration and left out.
constexpr const char* kHiddenFromReaders = "_orv_hiddenFromReaders";

class RecoveryRowAccessible final : public QAccessibleWidget {
public:
    explicit RecoveryRowAccessible(ORVRecoveryRow* row)
        : QAccessibleWidget(row, QAccessible::Button)
        , row_(row)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = row_->isSelected();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        // A name set on the row wins; otherwise it is put together from title and detail when
        // asked for, so it follows setTexts().
        if (t == QAccessible::Name)
            return row_->accessibleName().isEmpty() ? row_->accessibleSummary() : row_->accessibleName();
        return QAccessibleWidget::text(t);
    }
    // The title and detail labels are child widgets of the row. Reporting no children keeps a
    // reader from meeting them again after the row's name, which already holds their texts.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // A disabled row offers no action. doAction() tests again, since a reader may act on names it
    // fetched earlier, and it goes through click(), the same path a mouse takes.
    QStringList actionNames() const override
    {
        if (!row_->isEnabled())
            return {};
        return { pressAction() };
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && row_->isEnabled())
            row_->click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ORVRecoveryRow* row_;
};

class HiddenAccessible final : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget)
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

// Qt asks this for objects of the whole application, not just the reporter's, so it returns null
// for what it does not know and Qt goes on to its other factories. The class name passed in is not
// needed: the row is told by its type, decoration by its property.
QAccessibleInterface* reporterAccessibleFactory(const QString&, QObject* object)
{
    if (auto* row = dynamic_cast<ORVRecoveryRow*>(object))
        return new RecoveryRowAccessible(row);
    if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->property(kHiddenFromReaders).toBool())
        return new HiddenAccessible(widget);
    return nullptr;
}

void installReporterAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(reporterAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QString processNameOf(const QString& id, const QList<ORVProcess>& processes)
{
    for (const ORVProcess& p : processes) {
        if (p.id == id)
            return p.displayName;
    }
    return id;
}

} // namespace

// Recovery row.

ORVRecoveryRow::ORVRecoveryRow(QString symbol, QString title, QString detail, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
    , title_(wrapping())
    , detail_(wrapping())
{
    installReporterAccessibleFactory();
    // Selection lives in selected_ and is set by refresh() from the model. A checkable button
    // would flip itself on a click, and a second click on the chosen row would clear it.
    setCheckable(false);
    auto* row = new QHBoxLayout(this);
    // The left margin leaves room for what paintEvent() draws: 12, the circle's 15, 12, the
    // symbol's 20, 12, so the texts start at 71. The same numbers stand in paintEvent() and have
    // to change together with these.
    row->setContentsMargins(12 + 15 + 12 + 20 + 12, 8, 12, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    detail_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTexts(title, detail);
}

// The comparison comes before the labels are set. refresh() calls this whenever the model changes,
// which includes typing in the note, so an event for equal texts would make readers repeat the
// name at each keystroke.
void ORVRecoveryRow::setTexts(const QString& title, const QString& detail)
{
    const bool changed = title != title_->text() || detail != detail_->text();
    title_->setText(title);
    detail_->setText(detail);
    if (changed && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// Blank parts are dropped, so a row without detail is named by its title alone, with no trailing
// comma.
QString ORVRecoveryRow::accessibleSummary() const
{
    QStringList parts;
    for (const QString& text : { title_->text(), detail_->text() }) {
        if (!text.trimmed().isEmpty())
            parts.append(text);
    }
    return parts.join(QStringLiteral(", "));
}

// In the event, `selected` marks which state changed, not its new value. A reader then asks
// state(), which reads selected_, so the field has to be set before the event goes out.
void ORVRecoveryRow::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void ORVRecoveryRow::style()
{
    const ORVTheme theme = ORVKitEnvironment::theme(this);
    const ORVColorScheme scheme = ORVKitEnvironment::scheme(this);
    paintLabel(title_, weighted(theme.typography.callout, QFont::Medium), theme.colors.textPrimary.resolve(scheme));
    paintLabel(detail_, theme.typography.caption, theme.colors.textSecondary.resolve(scheme));
}

// Styles the labels before the row is first shown, on Polish, and again on events in the
// application's own range, from QEvent::User up, without telling these apart.
bool ORVRecoveryRow::event(QEvent* event)
{
    if (event->type() == QEvent::Polish || event->type() >= QEvent::User)
        style();
    return QAbstractButton::event(event);
}

void ORVRecoveryRow::paintEvent(QPaintEvent*)
{
    const ORVTheme theme = ORVKitEnvironment::theme(this);
    const ORVColorScheme scheme = ORVKitEnvironment::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF r = QRectF(rect());
    const QColor accent = theme.colors.accent.resolve(scheme);
    const QColor primary = theme.colors.textPrimary.resolve(scheme);
    // The idle fill is to end at alpha 0.035 whatever the text colour's own alpha. As faded()
    // multiplies, that alpha is divided out first: for 0.85 the factor is about 0.041, and 0.85
    // times 0.041 is 0.035 again. The floor of 0.01 prevents a division by zero for a transparent
    // colour.
    painter.fillPath(ORVDrawing::continuousRoundedRect(r, 9), selected_ ? faded(accent, 0.1) : faded(primary, 0.035 / std::max(0.01, double(primary.alphaF()))));
    if (selected_)
        ORVDrawing::strokeInside(painter, r, 9, faded(accent, 0.55), 1);
    const double mid = r.height() / 2;
    ORVSymbolSet::paint(painter, QRectF(12, mid - 7.5, 15, 15),
        selected_ ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
        selected_ ? accent : theme.colors.textSecondary.resolve(scheme));
    ORVSymbolSet::paint(painter, QRectF(12 + 15 + 12, mid - 7, 20, 14), symbol_, theme.colors.textSecondary.resolve(scheme));
}

// The sent view's badge: springs in once when first shown. It holds its
// place in the column (86 x 86 below 8 points of room) and paints on a layer
// beside it that reaches a few points past each side, as the spring's
// overshoot draws the circle a little larger than its place.
class ORVCrashReporterView::SentView::Badge final : public QWidget {
public:
    static constexpr int overshootRoom = 4;

    // The layer is a sibling of the badge, not its child, because a child would be clipped to the
    // badge's box. No layout knows the layer, so the badge passes on its own moves, resizes,
    // showing and hiding. A parent is required: without one the layer would become a window.
    explicit Badge(QWidget* parent)
        : QWidget(parent)
        , layer_(new Layer(this, parent))
    {
        installReporterAccessibleFactory();
        setProperty(kHiddenFromReaders, true);
        setFixedSize(86, 86 + 8);
    }
    // Written by the spring's clock and by settle(), and read by the layer while it paints, so a
    // write shows only after refresh(). It can go past 1 while the spring overshoots.
    double progress = 0;
    void refresh() { layer_->update(); }
    QWidget* layer() const { return layer_; }

protected:
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        place();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        place();
        layer_->show();
        layer_->raise();
    }
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        layer_->hide();
    }

private:
    class Layer final : public QWidget {
    public:
        Layer(Badge* badge, QWidget* parent)
            : QWidget(parent)
            , badge_(badge)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setProperty(kHiddenFromReaders, true);
            setObjectName(QStringLiteral("sentBadgeLayer"));
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            const ORVTheme theme = ORVKitEnvironment::theme(this);
            const QColor success = theme.colors.success.resolve(ORVKitEnvironment::scheme(this));
            const double progress = badge_->progress;
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // The layer begins 4 points before the badge on each side, so the centre lies at 47
            // across and, below the 8 points of room, at 55 down.
            const QPointF centre(overshootRoom + 43, overshootRoom + 8 + 43);
            // The circle grows from 51.6 at progress 0 to 86 at 1. At a progress of 1.08 it would
            // be about 88.8 wide, 1.4 points beyond each side, which the layer's 4 points take in.
            const double circle = 86 * (0.6 + 0.4 * progress);
            painter.setPen(Qt::NoPen);
            painter.setBrush(faded(success, 0.14));
            painter.drawEllipse(centre, circle / 2, circle / 2);
            // The mark grows from 18 to 45 points, faster in proportion than the circle. Its
            // opacity follows the same progress, clamped because an overshoot would pass 1.
            const double mark = 54 * (0.4 + 0.6 * progress) * (45.0 / 54.0);
            painter.setOpacity(std::clamp(progress, 0.0, 1.0));
            // The theme's sent symbol: its mark white, its disc the success
            // colour's gradient.
            paintGradientSymbol(
                painter, QRectF(centre - QPointF(mark / 2, mark / 2), QSizeF(mark, mark)), theme.symbols.sent, success);
        }

    private:
        Badge* badge_;
    };

    void place()
    {
        layer_->setGeometry(geometry().adjusted(-overshootRoom, -overshootRoom, overshootRoom, overshootRoom));
    }

    Layer* layer_;
};

// The known fix and the update offer are made only when the receipt carries them, and
// environmentChanged() tests their pointers before it styles them. Apart from the reference, the
// texts come from environmentChanged(), so the labels and buttons start empty here.
ORVCrashReporterView::SentView::SentView(ORVReportReceipt receipt, bool isLoop, std::function<void()> close, QWidget* parent)
    : ORVKitView(parent)
    , receipt_(std::move(receipt))
    , isLoop_(isLoop)
    , close_(std::move(close))
    , badge_(new Badge(this))
    , title_(wrapping())
    , detail_(wrapping())
    , referenceLabel_(new QLabel)
    , reference_(new QLabel)
    , pill_(new QWidget)
    , closeButton_(new QPushButton)
{
    setObjectName(QStringLiteral("sentView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, 36, 36, 26);
    column->setSpacing(16);
    column->addWidget(badge_, 0, Qt::AlignHCenter);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(6);
    title_->setAlignment(Qt::AlignHCenter);
    detail_->setAlignment(Qt::AlignHCenter);
    heading->addWidget(title_);
    heading->addWidget(detail_);
    column->addLayout(heading);

    auto* pillRow = new QHBoxLayout(pill_);
    pillRow->setContentsMargins(12, 6, 12, 6);
    pillRow->setSpacing(6);
    reference_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    reference_->setObjectName(QStringLiteral("reference"));
    reference_->setText(receipt_.id);
    pillRow->addWidget(referenceLabel_);
    pillRow->addWidget(reference_);
    pill_->setObjectName(QStringLiteral("referencePill"));
    column->addWidget(pill_, 0, Qt::AlignHCenter);

    if (receipt_.issue) {
        knownFix_ = new ORVNotice(QStringLiteral("wrench.and.screwdriver"), {}, ORVTheme::current().colors.accent);
        knownFix_->setObjectName(QStringLiteral("knownFix"));
        column->addWidget(knownFix_);
    }
    if (receipt_.update) {
        update_ = new QWidget;
        update_->setObjectName(QStringLiteral("updateOffer"));
        auto* row = new QHBoxLayout(update_);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        updateIcon_ = new QLabel;
        updateIcon_->setFixedSize(22, 22);
        row->addWidget(updateIcon_);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        updateTitle_ = wrapping();
        updateDetail_ = wrapping();
        texts->addWidget(updateTitle_);
        texts->addWidget(updateDetail_);
        row->addLayout(texts, 1);
        download_ = new QPushButton;
        download_->setObjectName(QStringLiteral("download"));
        row->addWidget(download_);
        const QUrl url = receipt_.update->url;
        QObject::connect(download_, &QPushButton::clicked, this, [url] { ORVCoreKitUI::openServiceURL(url); });
        column->addWidget(update_);
    }
    column->addSpacing(4);
    closeButton_->setObjectName(QStringLiteral("closeReporter"));
    closeButton_->setMinimumWidth(110);
    column->addWidget(closeButton_, 0, Qt::AlignHCenter);
    QObject::connect(closeButton_, &QPushButton::clicked, this, [this] {
        if (close_)
            close_();
    });
    setDefaultButton(closeButton_);
    // Copy takes what is selected of the reference, wherever the keyboard
    // is in the view; with nothing selected it copies nothing, as any
    // selectable text does.
    auto* copying = new QShortcut(QKeySequence::Copy, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(copying, &QShortcut::activated, this, [this] {
        const QString selected = reference_->selectedText();
        if (!selected.isEmpty())
            QGuiApplication::clipboard()->setText(selected);
    });
}

void ORVCrashReporterView::SentView::environmentChanged()
{
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    paintLabel(title_, t.typography.title, color(t.colors.textPrimary));
    title_->setText(text(ORVStringKey::crashSentTitle));
    paintLabel(detail_, t.typography.callout, color(t.colors.textSecondary));
    detail_->setText(text(ORVStringKey::crashSentDetail));
    paintLabel(referenceLabel_, t.typography.callout, color(t.colors.textSecondary));
    referenceLabel_->setText(text(ORVStringKey::reference));
    paintLabel(reference_, weighted(t.typography.monospaced, QFont::DemiBold), color(t.colors.textPrimary));
    // An absolute alpha of 0.06, with the text colour's own alpha divided out as in
    // ORVRecoveryRow::paintEvent(). The negative radius below makes the pill a capsule.
    const QColor pillFill = faded(color(t.colors.textPrimary), 0.1 * 0.6 / std::max(0.01, double(color(t.colors.textPrimary).alphaF())));
    setContinuousFill(pill_, pillFill, -1);
    if (knownFix_) {
        knownFix_->setTint(t.colors.accent);
        knownFix_->setText(text(ORVStringKey::crashKnownFix, { { QStringLiteral("version"), receipt_.issue->resolvedIn } }));
    }
    if (update_) {
        setContinuousFill(update_, faded(color(t.colors.accent), 0.08), 10);
        paintLabel(updateTitle_, weighted(t.typography.callout, QFont::DemiBold), color(t.colors.textPrimary));
        updateTitle_->setText(text(ORVStringKey::crashUpdateAvailable, { { QStringLiteral("version"), receipt_.update->version } }));
        paintLabel(updateDetail_, t.typography.caption, color(t.colors.textSecondary));
        updateDetail_->setText(text(ORVStringKey::crashUpdateDetail));
        download_->setText(text(ORVStringKey::download));
        // 44 pixels at a ratio of 2 make a picture of 22 points, the label's fixed size. The
        // painter below works in points, hence its box of 22.
        QPixmap arrow(44, 44);
        arrow.setDevicePixelRatio(2);
        arrow.fill(Qt::transparent);
        QPainter painter(&arrow);
        painter.setRenderHint(QPainter::Antialiasing);
        ORVSymbolSet::paint(painter, QRectF(0, 0, 22, 22), QStringLiteral("arrow.down.circle.fill"), color(t.colors.accent));
        // Ended by hand, since the painter would otherwise still be open on the pixmap when the
        // label takes it.
        painter.end();
        updateIcon_->setPixmap(arrow);
        sizeStandardButton(download_, ORVControlSize::regular);
        makePlain(download_, t, s);
    }
    closeButton_->setText(text(isLoop_ ? ORVStringKey::crashContinue : ORVStringKey::done));
    closeButton_->setFont(t.typography.body);
    styleProminentButton(closeButton_, t, s, ORVControlSize::large);
}

// Shows the badge in its final state. Called before the first showing, it also keeps showEvent()
// from starting the spring and moving the focus. It does not stop a spring already running, whose
// next value would replace the 1.
void ORVCrashReporterView::SentView::settle()
{
    appeared_ = true;
    badge_->progress = 1;
    badge_->refresh();
}

double ORVCrashReporterView::SentView::badgeProgress() const
{
    return badge_->progress;
}

// appeared_ limits the focus change and the spring to the first showing; hiding the view and
// showing it again leaves the badge as it was.
void ORVCrashReporterView::SentView::showEvent(QShowEvent* event)
{
    ORVKitView::showEvent(event);
    if (appeared_)
        return;
    appeared_ = true;
    // The form's controls are gone: the closing button takes the focus.
    closeButton_->setFocus(Qt::OtherFocusReason);
    // A spring of response 0.45 s and damping 0.62: the badge overshoots a
    // little and settles, under the desktop's reduced motion too (the
    // badge's design has no still variant).
    constexpr double response = 0.45;
    constexpr double damping = 0.62;
    const int span = ORVMotion::dampedSpringMilliseconds(response, damping);
    QVariantAnimation* spring = ORVMotion::makeClock(this, QStringLiteral("sentBadge"), span);
    // The clock's value is treated as a fraction of the span and turned into seconds: with a span
    // of 900 ms, 0.5 becomes 0.45 s. The badge is the context object, so the connection ends with
    // it.
    QObject::connect(spring, &QVariantAnimation::valueChanged, badge_, [this, span](const QVariant& value) {
        badge_->progress = ORVMotion::dampedSpringProgress(value.toDouble() * span / 1000.0, response, damping);
        badge_->refresh();
    });
    spring->start(QAbstractAnimation::DeleteWhenStopped);
}

// What the window measures: the faces at their natural height at the
// window's width, or, while a change of phase animates, a height on its way
// from the old face's to the new one's. The faces keep their own height and
// are cut off below the stage's edge meanwhile, so nothing in them is
// squeezed.
class ORVCrashReporterView::Stage final : public QWidget {
public:
    // Takes the content over as a child but puts it in no layout. That lets the content stay
    // taller than the stage, and it makes the stage responsible for placing it.
    Stage(QWidget* content, QWidget* parent)
        : QWidget(parent)
        , content_(content)
    {
        content_->setParent(this);
        content_->installEventFilter(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    int naturalHeight(int width) const
    {
        QLayout* layout = content_->layout();
        if (!layout)
            return content_->sizeHint().height();
        return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    }
    void setAnimation(std::optional<int> from, double progress)
    {
        from_ = from;
        progress_ = progress;
        updateGeometry();
        place();
    }
    bool hasHeightForWidth() const override { return true; }
    // Between faces the height is interpolated: from 300 towards a natural 500, progress 0.25
    // gives 350. The natural height is measured anew at each call, so a text that grows in the
    // meantime moves the target along.
    int heightForWidth(int width) const override
    {
        const int natural = naturalHeight(width);
        if (!from_)
            return natural;
        return std::max(0, int(std::lround(*from_ + (natural - *from_) * progress_)));
    }
    QSize sizeHint() const override
    {
        const int width = content_->sizeHint().width();
        return QSize(width, heightForWidth(this->width() > 0 ? this->width() : width));
    }
    // A minimum height of 0 lets the window's layout make the stage shorter than its content; the
    // content's own minimum would hold the height up during an animation.
    QSize minimumSizeHint() const override { return QSize(content_->minimumSizeHint().width(), 0); }

protected:
    // With no layout between stage and content, the content's LayoutRequest, as when a face is
    // shown or a text wraps differently, has to be passed on by hand: updateGeometry() tells the
    // stage's parent, place() gives the content its new height.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == content_ && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place() { content_->setGeometry(0, 0, width(), naturalHeight(width())); }
    QWidget* content_;
    std::optional<int> from_;
    double progress_ = 1;
};

// The failure notice's place in the form: as tall as the notice times its
// progress, so what follows moves down with the animation, while the notice
// itself rises from the form's bottom edge into it, fading in (and sinks and
// fades the same way when it leaves), drawn over what it passes.
class ORVCrashReporterView::NoticeSlot final : public QWidget {
public:
    // The slot only keeps room. The notice has to be a child of the same form as the slot, not of
    // the slot, so that it can be drawn outside the slot's box on its way. The effect belongs to
    // the notice once it is set.
    explicit NoticeSlot(ORVNotice* notice, QWidget* parent = nullptr)
        : QWidget(parent)
        , notice_(notice)
        , effect_(new QGraphicsOpacityEffect(notice))
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        notice_->setGraphicsEffect(effect_);
        effect_->setEnabled(false);
        notice_->installEventFilter(this);
    }
    // At 0 both are hidden, and a box layout gives a hidden widget neither height nor spacing.
    // Just above 0 the spacing is already there, which is why animatePhase() starts an entering
    // notice at 0.001 and the floor holds until it has arrived.
    void setProgress(double progress)
    {
        progress_ = progress;
        setVisible(progress > 0);
        notice_->setVisible(progress > 0);
        // Drawn straight, not through the effect, once it is in its place.
        effect_->setEnabled(progress < 1);
        effect_->setOpacity(std::clamp(progress, 0.0, 1.0));
        updateGeometry();
        place();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::lround(noticeHeight(width) * progress_)); }
    QSize sizeHint() const override
    {
        const int width = notice_->sizeHint().width();
        return QSize(width, heightForWidth(this->width() > 0 ? this->width() : width));
    }
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    // x() and y() are the slot's place in the form and fit the notice because both are the form's
    // children. With a form 600 tall, the slot at 480 and progress 0.25, the travel is 120 and the
    // notice's top lies at 480 + 90 = 570; at progress 1 it lies at 480.
    void place()
    {
        QWidget* form = notice_->parentWidget();
        if (!form)
            return;
        const int w = width();
        const int travel = std::max(0, form->height() - y());
        const int top = y() + int(std::lround((1 - progress_) * travel));
        notice_->setGeometry(x(), top, w, noticeHeight(w));
        notice_->raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == notice_ && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::eventFilter(watched, event);
    }
    void moveEvent(QMoveEvent*) override { place(); }
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    int noticeHeight(int width) const
    {
        return notice_->hasHeightForWidth() ? notice_->heightForWidth(width) : notice_->sizeHint().height();
    }
    ORVNotice* notice_;
    QGraphicsOpacityEffect* effect_;
    double progress_ = 0;
};

double ORVCrashReporterView::springProgress(double time)
{
    // A spring of response 0.25 s, critically damped (no overshoot), run
    // over 0.4 s.
    return ORVMotion::springOnClock(time, 0.25);
}

bool ORVCrashReporterView::isAnimatingPhase() const
{
    return phaseAnimation_ && phaseAnimation_->state() == QAbstractAnimation::Running;
}

void ORVCrashReporterView::setFailureProgress(double progress)
{
    failureProgress_ = progress;
    failureSlot_->setProgress(progress);
}

// Starts from wherever things stand: fromHeight is the stage's height before the faces changed,
// failureProgress_ what an earlier run left. One animation object serves all runs, so its old
// handlers, which captured the former start values, are disconnected first; otherwise two sets
// would write to the stage and the notice.
void ORVCrashReporterView::animatePhase(int fromHeight, bool failureEnters, bool failureLeaves)
{
    if (!phaseAnimation_) {
        phaseAnimation_ = new QVariantAnimation(this);
        phaseAnimation_->setObjectName(QStringLiteral("phaseAnimation"));
        phaseAnimation_->setDuration(phaseAnimationMilliseconds);
        phaseAnimation_->setStartValue(0.0);
        phaseAnimation_->setEndValue(1.0);
    }
    phaseAnimation_->stop();
    QObject::disconnect(phaseAnimation_, nullptr, this, nullptr);
    // An entering notice takes its place in the layout from the first frame.
    if (failureEnters)
        setFailureProgress(std::max(failureProgress_, 0.001));
    const double failureFrom = failureProgress_;
    const double failureTo = failureEnters ? 1 : failureLeaves ? 0 : failureProgress_;
    QObject::connect(phaseAnimation_, &QVariantAnimation::valueChanged, this,
        [this, fromHeight, failureFrom, failureTo](const QVariant& value) {
            const double e = springProgress(value.toDouble());
            stage_->setAnimation(fromHeight, e);
            // With equal ends the notice is left alone. A leaving notice at 1 stands at 0.25 when
            // e is 0.75; an entering one does not fall below 0.001, as 0 would hide it and take
            // its room away.
            if (failureFrom != failureTo)
                setFailureProgress(std::max(failureFrom + (failureTo - failureFrom) * e, failureTo > failureFrom ? 0.001 : 0.0));
        });
    // Clearing the start height makes the stage follow its content again. The exact end value
    // matters for a notice that left: only 0 hides it.
    QObject::connect(phaseAnimation_, &QVariantAnimation::finished, this, [this, failureTo] {
        stage_->setAnimation(std::nullopt, 1);
        setFailureProgress(failureTo);
    });
    // The faces are swapped by now, so the stage is held at the old height before the clock gives
    // its first value.
    stage_->setAnimation(fromHeight, 0);
    phaseAnimation_->start();
}

// The view.

ORVCrashReporterView::ORVCrashReporterView(ORVCrashReporterModel* model, std::function<void()> close, QWidget* parent)
    : ORVKitView(parent)
    , model_(model)
    , close_(std::move(close))
{
    setObjectName(QStringLiteral("crashReporter"));
    build();
    if (model_)
        QObject::connect(model_, &ORVCrashReporterModel::changed, this, [this] { refresh(); });
}

// The main process has the id "app" and goes by the brand's application name; another process goes
// by its own display name.
QString ORVCrashReporterView::processName() const
{
    const ORVProcess p = model_ ? model_->process() : ORVProcess::mainProcess();
    return p.id == QLatin1String("app") ? theme().brand.appName : p.displayName;
}

// Describes the last record, however many there are, as process, moment and cause, such as "Helper
// · 09:12 · std::bad_alloc". An exception's name wins over the signal, and a part without a value
// is left out together with its dot.
QString ORVCrashReporterView::reportDetail(const ORVCrashCollection& collection, const QList<ORVProcess>& processes,
    const QString& collectingText, const QDateTime& now, const stridelog::Locale& locale)
{
    if (collection.records.isEmpty())
        return collectingText;
    const ORVCrashRecord& last = collection.records.last();
    QStringList parts;
    parts.append(processNameOf(last.process, processes));
    const QString moment = momentText(last.crashTime(), stridelog::Instant::fromUnix(double(now.toMSecsSinceEpoch()) / 1000.0),
        stridelog::TimeZone::current(), locale);
    if (!moment.isEmpty())
        parts.append(moment);
    if (last.exceptionName)
        parts.append(*last.exceptionName);
    else if (const std::optional<QString> signal = last.signalDescription())
        parts.append(*signal);
    return parts.join(QStringLiteral(" · "));
}

QString ORVCrashReporterView::momentText(
    stridelog::Instant moment, stridelog::Instant now, const stridelog::TimeZone& zone, const stridelog::Locale& locale)
{
    // Skeletons rather than the locale's medium style: that one is numeric
    // in many locales ("26.12.2026"), while the month stays a word here in
    // every locale ("26. Dez. 2026, 09:12"). Empty for a moment that is not
    // finite (a damaged record); the detail then leaves the part out rather
    // than show a made-up date.
    const bool sameDay = stridelog::Calendar(zone).isSameDay(moment, now);
    return stridelog::formatDateFieldsLocaleHour(moment, sameDay ? u"jmm" : u"yMMMdjmm", zone, locale).value_or(QString());
}

// Makes the widgets once, nearly without texts. Symbols, tints and the total width set here are
// set again by environmentChanged(); margins, spacing, the corner radius of the address ring and
// whether there is a privacy link stay as the theme had them at this point.
void ORVCrashReporterView::build()
{
    const ORVTheme t = ORVTheme::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* content = new QWidget;
    faces_ = new QVBoxLayout(content);
    faces_->setContentsMargins(0, 0, 0, 0);
    faces_->setSpacing(0);
    stage_ = new Stage(content, this);
    outer->addWidget(stage_);

    // Collecting face.
    collecting_ = new QWidget;
    auto* collecting = new QVBoxLayout(collecting_);
    collecting->setContentsMargins(60, 60, 60, 60);
    collecting->setSpacing(14);
    auto* spinner = new QProgressBar;
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(120, 6);
    collecting->addWidget(spinner, 0, Qt::AlignHCenter);
    collectingText_ = new QLabel;
    collectingText_->setAlignment(Qt::AlignHCenter);
    collecting->addWidget(collectingText_);
    faces_->addWidget(collecting_);

    // The form.
    form_ = new QWidget;
    form_->setObjectName(QStringLiteral("form"));
    auto* form = new QVBoxLayout(form_);
    form->setContentsMargins(int(t.metrics.windowPadding), 34, int(t.metrics.windowPadding), 22);
    form->setSpacing(int(t.metrics.spacing));

    auto* header = new QHBoxLayout;
    header->setSpacing(18);
    icon_ = new ORVBadgedAppIcon(t.symbols.crash, t.colors.warning);
    header->addWidget(icon_, 0, Qt::AlignTop);
    auto* headings = new QVBoxLayout;
    headings->setSpacing(6);
    title_ = wrapping();
    title_->setObjectName(QStringLiteral("title"));
    subtitle_ = wrapping();
    subtitle_->setObjectName(QStringLiteral("subtitle"));
    headings->addWidget(title_);
    headings->addWidget(subtitle_);
    headings->addStretch(1);
    header->addLayout(headings, 1);
    form->addLayout(header);

    auto* card = new ORVCard;
    required_ = new QLabel;
    required_->setObjectName(QStringLiteral("required"));
    required_->setContentsMargins(7, 2, 7, 2);
    reportRow_ = new ORVCardRow(t.symbols.crashReport, t.colors.warning, {}, {}, required_);
    reportRow_->setObjectName(QStringLiteral("reportRow"));
    logsSwitch_ = new SmallSwitch;
    logsSwitch_->setObjectName(QStringLiteral("includeLogs"));
    logsRow_ = new ORVCardRow(t.symbols.logs, ORVColor(QColor(0x00, 0x7A, 0xFF), QColor(0x0A, 0x84, 0xFF)), {}, {}, logsSwitch_);
    macRow_ = new ORVCardRow(t.symbols.mac, ORVColor(QColor(0x8E, 0x8E, 0x93), QColor(0x98, 0x98, 0x9D)), {}, {});
    macRow_->setObjectName(QStringLiteral("macRow"));
    seeWhatsSent_ = new SeeWhatsSentButton;
    seeWhatsSent_->setFocusPolicy(Qt::TabFocus);
    KeyboardRing::attach(seeWhatsSent_, 0);
    card->addWidget(reportRow_);
    card->addWidget(new ORVCardDivider);
    card->addWidget(logsRow_);
    card->addWidget(new ORVCardDivider);
    card->addWidget(macRow_);
    card->addWidget(new ORVCardDivider);
    card->addWidget(seeWhatsSent_);
    form->addWidget(card);

    auto* noteSection = new QVBoxLayout;
    noteSection->setSpacing(10);
    auto* noteColumn = new QVBoxLayout;
    noteColumn->setSpacing(5);
    noteLabel_ = new QLabel;
    noteColumn->addWidget(noteLabel_);
    note_ = new ORVTextArea({}, 64);
    note_->setObjectName(QStringLiteral("note"));
    noteColumn->addWidget(note_);
    noteSection->addLayout(noteColumn);
    auto* emailRow = new QHBoxLayout;
    emailRow->setSpacing(10);
    email_ = new ORVTextField({});
    email_->setObjectName(QStringLiteral("email"));
    email_->setContentHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // The field's accent edge alone is faint beside the other stops' rings.
    KeyboardRing::attach(email_, t.metrics.controlCornerRadius, email_->lineEdit());
    emailRow->addWidget(email_, 1);
    emailInvalid_ = new QLabel;
    emailInvalid_->setObjectName(QStringLiteral("emailInvalid"));
    emailRow->addWidget(emailInvalid_);
    noteSection->addLayout(emailRow);
    form->addLayout(noteSection);

    recovery_ = new QWidget;
    recovery_->setObjectName(QStringLiteral("recovery"));
    auto* recovery = new QVBoxLayout(recovery_);
    recovery->setContentsMargins(0, 0, 0, 0);
    recovery->setSpacing(8);
    recoveryLabel_ = new QLabel;
    recovery->addWidget(recoveryLabel_);
    recoveryRows_ = new QVBoxLayout;
    recoveryRows_->setSpacing(6);
    recovery->addLayout(recoveryRows_);
    form->addWidget(recovery_);

    // The checkbox's label is its two texts: a click on them toggles it too.
    autoSend_ = new KitCheckBox;
    autoSend_->setObjectName(QStringLiteral("autoSend"));
    auto* autoTexts = new QVBoxLayout(autoSend_);
    autoTexts->setContentsMargins(KitCheckBox::labelInset, 0, 0, 0);
    autoTexts->setSpacing(1);
    autoSendTitle_ = wrapping();
    autoSendDetail_ = wrapping();
    autoSendTitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    autoSendDetail_->setAttribute(Qt::WA_TransparentForMouseEvents);
    autoTexts->addWidget(autoSendTitle_);
    autoTexts->addWidget(autoSendDetail_);
    KeyboardRing::attach(autoSend_, 6);
    form->addWidget(autoSend_);

    // A child of the form but not in its layout: the slot added below keeps the room and moves the
    // notice.
    failure_ = new ORVNotice(t.symbols.offline, {}, t.colors.danger, form_);
    failure_->setObjectName(QStringLiteral("failure"));
    failureSlot_ = new NoticeSlot(failure_);
    failureSlot_->setObjectName(QStringLiteral("failureSlot"));
    form->addWidget(failureSlot_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    if (t.brand.privacyPolicyURL) {
        privacy_ = new ORVLinkButton({});
        privacy_->setObjectName(QStringLiteral("privacyPolicy"));
        const QUrl url = *t.brand.privacyPolicyURL;
        QObject::connect(privacy_, &QAbstractButton::clicked, this, [url] { ORVCoreKitUI::openServiceURL(url); });
        KeyboardRing::attach(privacy_, -1);
        buttons->addWidget(privacy_);
    }
    // The row's spacing on both sides of the flexible space: a box layout
    // puts none next to a spacer item, so a fixed space of one spacing
    // carries the second (the only one when no link comes before it).
    buttons->addSpacing(buttons->spacing());
    buttons->addStretch(1);
    progress_ = new QProgressBar;
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(40, 6);
    buttons->addWidget(progress_);
    sending_ = new QLabel;
    buttons->addWidget(sending_);
    dontSend_ = new QPushButton;
    dontSend_->setObjectName(QStringLiteral("dontSend"));
    buttons->addWidget(dontSend_);
    send_ = new QPushButton;
    send_->setObjectName(QStringLiteral("send"));
    send_->setMinimumWidth(92);
    buttons->addWidget(send_);
    form->addLayout(buttons);
    faces_->addWidget(form_);
    setDefaultButton(send_);
    setCancelButton(dontSend_);

    // Edits go straight into the model.
    QObject::connect(logsSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
        if (model_ && !refreshing_)
            model_->setIncludeLogs(on);
    });
    // No refreshing_ test is needed here: what refresh() puts into the field comes from the model,
    // whose setter ignores an equal value, and that ends the round trip. The same holds for the
    // address.
    note_->setOnTextChanged([this](const QString& text) {
        if (model_)
            model_->setNote(text);
    });
    email_->setOnTextChanged([this](const QString& text) {
        if (model_)
            model_->setEmail(text);
    });
    QObject::connect(autoSend_, &QAbstractButton::toggled, this, [this](bool on) {
        if (model_ && !refreshing_)
            model_->setSendsAutomatically(on);
    });
    QObject::connect(seeWhatsSent_, &QAbstractButton::clicked, this, [this] {
        if (model_)
            ORVReportPreview::present(model_->report());
    });
    // The records are marked dismissed before close_() runs, and nothing of the view is used after
    // it, as closing may end the view.
    QObject::connect(dontSend_, &QPushButton::clicked, this, [this] {
        if (model_)
            model_->dismiss();
        if (close_)
            close_();
    });
    QObject::connect(send_, &QPushButton::clicked, this, [this] {
        if (!model_)
            return;
        // Runs on; the phase tells the view how it goes.
        [](QPointer<ORVCrashReporterModel> model) -> QCoro::Task<> {
            // The model came in as a parameter, not as a capture: a coroutine keeps its parameters
            // in its own frame, whereas captures would live in the temporary lambda, which is gone
            // once the first suspension returns to the click handler.
            if (model) {
                QCoro::Task<> sending = model->send();
                co_await std::move(sending);
            }
        }(model_);
    });
    setFixedWidth(int(t.metrics.reporterWidth));
}

// Fonts and colours are set before refresh(), because setLeadedText() measures the subtitle's
// font. The texts set here do not depend on the model; those that do are left to refresh().
void ORVCrashReporterView::environmentChanged()
{
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    setFixedWidth(int(t.metrics.reporterWidth));
    // The window keeps its content's size: this width whatever the face.
    faces_->addStrut(int(t.metrics.reporterWidth));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color(t.colors.background));
    setPalette(palette);
    paintLabel(collectingText_, t.typography.callout, color(t.colors.textSecondary));
    paintLabel(title_, t.typography.title, color(t.colors.textPrimary));
    paintLabel(subtitle_, t.typography.callout, color(t.colors.textSecondary));
    paintLabel(required_, weighted(t.typography.caption, QFont::Medium), color(t.colors.textSecondary));
    setContinuousFill(required_, faded(color(t.colors.textPrimary), 0.12), -1);
    seeWhatsSent_->setFont(weighted(t.typography.callout, QFont::Medium));
    paintLabel(noteLabel_, weighted(t.typography.caption, QFont::Medium), color(t.colors.textPrimary));
    paintLabel(emailInvalid_, t.typography.caption, color(t.colors.danger));
    paintLabel(recoveryLabel_, weighted(t.typography.caption, QFont::Medium), color(t.colors.textPrimary));
    paintLabel(autoSendTitle_, t.typography.callout, color(t.colors.textPrimary));
    paintLabel(autoSendDetail_, t.typography.caption, color(t.colors.textSecondary));
    paintLabel(sending_, t.typography.callout, color(t.colors.textSecondary));
    if (privacy_)
        privacy_->setLinkFont(t.typography.caption);
    // The button row at the large control size.
    sizeStandardButton(dontSend_, ORVControlSize::large);
    for (QPushButton* button : { dontSend_, send_ })
        button->setFont(t.typography.body);
    makePlain(dontSend_, t, s);
    styleProminentButton(send_, t, s, ORVControlSize::large);
    // Symbols and tints of the theme.
    icon_->setBadge(t.symbols.crash, t.colors.warning);
    reportRow_->setTile(t.symbols.crashReport, t.colors.warning);
    logsRow_->setTile(t.symbols.logs, ORVColor(QColor(0x00, 0x7A, 0xFF), QColor(0x0A, 0x84, 0xFF)));
    macRow_->setTile(t.symbols.mac, ORVColor(QColor(0x8E, 0x8E, 0x93), QColor(0x98, 0x98, 0x9D)));
    failure_->setTint(t.colors.danger);
    // Texts that do not follow the model.
    collectingText_->setText(text(ORVStringKey::crashCollecting));
    logsRow_->setTitle(text(ORVStringKey::crashLogsRow));
    logsRow_->setDetail(text(ORVStringKey::crashLogsDetail));
    macRow_->setTitle(text(ORVStringKey::crashMacRow));
    required_->setText(text(ORVStringKey::crashRequired));
    seeWhatsSent_->setText(text(ORVStringKey::seeWhatsSent));
    noteLabel_->setText(text(ORVStringKey::crashNoteLabel));
    // The label above the note stands apart from it: the note's editor
    // carries it as its name for screen readers.
    note_->editor()->setAccessibleName(text(ORVStringKey::crashNoteLabel));
    note_->setPlaceholder(text(ORVStringKey::crashNotePlaceholder));
    email_->setPlaceholder(text(ORVStringKey::crashEmailPrompt));
    recoveryLabel_->setText(text(ORVStringKey::crashRecoveryLabel));
    autoSendTitle_->setText(text(ORVStringKey::crashAutoSend));
    autoSendDetail_->setText(text(ORVStringKey::crashAutoSendDetail));
    // The drawn checkbox has no text of its own: it is named by its label.
    autoSend_->setAccessibleName(text(ORVStringKey::crashAutoSend));
    autoSend_->setAccessibleDescription(text(ORVStringKey::crashAutoSendDetail));
    sending_->setText(text(ORVStringKey::sending));
    dontSend_->setText(text(ORVStringKey::crashDontSend));
    if (privacy_)
        privacy_->setText(text(ORVStringKey::privacyPolicy));
    // refresh() renews only the texts and the selection of existing recovery rows. Emptying the
    // list makes its size differ from what a hold needs, so the rows are built again with the new
    // environment. Deleting a layout item does not delete its widget, hence the two deletes.
    rows_.clear();
    while (QLayoutItem* item = recoveryRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    refresh();
}

QString ORVCrashReporterView::title() const { return title_->text(); }
QString ORVCrashReporterView::subtitle() const { return subtitle_->property("_orv_plainText").toString(); }
QString ORVCrashReporterView::reportRowTitle() const { return reportRow_->title(); }
QString ORVCrashReporterView::reportRowDetail() const { return reportRow_->detail(); }
QString ORVCrashReporterView::macDetail() const { return macRow_->detail(); }

// Brings the form in line with the model. It runs on each changed(), so also while the user types,
// and therefore sets values on existing widgets where it can. Contents come first, then the face,
// then the animation, which needs the new face to be in place to know its target height.
void ORVCrashReporterView::refresh()
{
    if (!model_)
        return;
    refreshing_ = true;
    const ORVCrashReporterModel& m = *model_;
    const ORVCrashCollection& collection = m.collection();
    const ORVProcess process = m.process();
    const QString count = QString::number(collection.records.size());
    const QString name = processName();

    // Title and subtitle.
    if (collection.hold) {
        const QString crashes = QString::number(collection.hold->second.crashes);
        title_->setText(text(ORVStringKey::crashLoopTitle, { { QStringLiteral("process"), name }, { QStringLiteral("count"), crashes } }));
        setLeadedText(subtitle_, text(ORVStringKey::crashLoopSubtitle, { { QStringLiteral("count"), crashes } }), 1.5);
    } else {
        // A process other than the main one is named whatever the number of crashes. For the main
        // one, a single record or none gives the plain title, two or more give the count.
        if (process.id != QLatin1String("app"))
            title_->setText(text(ORVStringKey::crashTitleProcess, { { QStringLiteral("process"), process.displayName } }));
        else if (collection.records.size() < 2)
            title_->setText(text(ORVStringKey::crashTitle));
        else
            title_->setText(text(ORVStringKey::crashTitleMany, { { QStringLiteral("count"), count } }));
        setLeadedText(subtitle_, text(ORVStringKey::crashSubtitle), 1.5);
    }

    // What is sent.
    reportRow_->setTitle(collection.records.size() < 2 ? text(ORVStringKey::crashReportRow)
                                                       : text(ORVStringKey::crashReportsRow, { { QStringLiteral("count"), count } }));
    const QList<ORVProcess> processes = m.crashes() ? m.crashes()->processes() : QList<ORVProcess>();
    reportRow_->setDetail(reportDetail(collection, processes, text(ORVStringKey::crashCollecting), QDateTime::currentDateTime(),
        kitLocale(strings())));
    {
        const ORVClientInfo client = ORVClientInfo::current(m.crashes() ? m.crashes()->hostBundle() : ORVBundle::main(),
            QStringLiteral("app"), std::nullopt);
        // A computer whose firmware names no model is described without one,
        // rather than with an invented name.
        macRow_->setDetail(text(client.model.isEmpty() ? ORVStringKey::crashMacDetailNoModel : ORVStringKey::crashMacDetail,
            { { QStringLiteral("os"), ORVSystem::osName().isEmpty() ? client.os : ORVSystem::osName() }, { QStringLiteral("model"), client.model },
                { QStringLiteral("version"), client.appVersion }, { QStringLiteral("build"), client.build } }));
    }
    logsSwitch_->setChecked(m.includeLogs());

    // Note and address.
    note_->setText(m.note());
    email_->setText(m.email());
    const bool valid = m.emailIsValid();
    email_->setInvalid(!valid);
    emailInvalid_->setText(text(ORVStringKey::emailInvalid));
    emailInvalid_->setVisible(!valid);

    // Recovery after a crash loop.
    recovery_->setVisible(collection.hold.has_value());
    if (collection.hold) {
        QList<std::pair<QString, std::tuple<QString, QString, QString, ORVCrashRecovery>>> wanted;
        wanted.append({ QStringLiteral("#tryAgain"),
            { QStringLiteral("arrow.clockwise"), text(ORVStringKey::crashRecoveryTryAgain, { { QStringLiteral("process"), name } }),
                text(ORVStringKey::crashRecoveryTryAgainDetail), ORVCrashRecovery::tryAgain() } });
        for (const ORVCrashRecoveryOption& option : m.recoveryOptions())
            wanted.append({ option.id, { option.symbol, option.title, option.detail, ORVCrashRecovery::withOption(option.id) } });
        wanted.append({ QStringLiteral("#stop"),
            { QStringLiteral("pause.circle"), text(ORVStringKey::crashRecoveryStop), text(ORVStringKey::crashRecoveryStopDetail),
                ORVCrashRecovery::stayStopped() } });
        // Rows are rebuilt only when their number changes. A click on a row sets the model's
        // choice, which leads straight back here; rebuilding each time would delete the row while
        // its own click is still being handled.
        if (rows_.size() != wanted.size()) {
            rows_.clear();
            while (QLayoutItem* item = recoveryRows_->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            for (const auto& [id, row] : wanted) {
                const auto& [symbol, rowTitle, detail, choice] = row;
                auto* widget = new ORVRecoveryRow(symbol, rowTitle, detail);
                widget->setObjectName(QStringLiteral("recovery:") + id);
                // `choice` refers into `wanted`, which ends with this call, so the click handler
                // needs a copy of its own.
                const ORVCrashRecovery chosen = choice;
                QObject::connect(widget, &QAbstractButton::clicked, this, [this, chosen] {
                    if (model_)
                        model_->setRecovery(chosen);
                });
                recoveryRows_->addWidget(widget);
                // Shown with the form from now on: a row still hidden would
                // count for nothing when the window measures its content.
                widget->show();
                rows_.append({ widget, choice });
            }
        }
        for (int i = 0; i < rows_.size(); ++i) {
            const auto& row = std::get<1>(wanted[i]);
            rows_[i].first->setTexts(std::get<1>(row), std::get<2>(row));
            rows_[i].first->setSelected(rows_[i].second == m.recovery());
        }
    }

    autoSend_->setChecked(m.sendsAutomatically());

    const Kind phase = m.phase().kind;
    const bool sending = phase == Kind::sending;
    // shownPhase_ is empty until the first refresh(), so the first phase counts as a change but is
    // put in place without animation.
    const bool phaseChanged = !shownPhase_ || *shownPhase_ != phase;
    // While no one sees the form the new face and the notice are in place at
    // once; the desktop's reduced motion keeps the spring, which has no still
    // variant in the form's design.
    const bool animates = shownPhase_ && phaseChanged && isVisible() && window()->isVisible();
    // Read before showFace() swaps the faces, as the height the animation starts from. While an
    // earlier animation runs this is a height on its way, so the new one goes on from there
    // without a jump.
    const int fromHeight = stage_->height();
    // A notice on its way out keeps the text it came with.
    if (phase == Kind::failed)
        failure_->setText(m.phase().message);
    progress_->setVisible(sending);
    sending_->setVisible(sending);
    for (QWidget* input : std::initializer_list<QWidget*> { logsSwitch_, note_, email_, recovery_, autoSend_, dontSend_ })
        input->setEnabled(!sending);
    send_->setText(text(phase == Kind::failed ? ORVStringKey::tryAgain : ORVStringKey::crashSend));
    // The same conditions under which the model's send() would return without doing anything, so
    // an enabled button has something to send.
    send_->setEnabled(!sending && valid && !collection.records.isEmpty());
    refreshing_ = false;
    showFace();
    if (phaseChanged) {
        const bool failed = phase == Kind::failed;
        if (animates) {
            // The notice enters or leaves from its present progress. After a failure, trying again
            // makes it leave; if the new attempt fails while it stands at 0.4, it comes back from
            // 0.4 and not from the bottom.
            animatePhase(fromHeight, failed && failureProgress_ < 1, !failed && failureProgress_ > 0);
        } else {
            // An animation stopped part-way emits no finished(), so the final height and the
            // notice's end state are set here instead.
            if (phaseAnimation_)
                phaseAnimation_->stop();
            stage_->setAnimation(std::nullopt, 1);
            setFailureProgress(failed ? 1 : 0);
        }
        shownPhase_ = phase;
    }
}

// Ready, sending, failed and nothing share the form, so a failed send returns to the same widgets
// with their contents. The sent view is kept once made and merely hidden in other phases.
void ORVCrashReporterView::showFace()
{
    const Kind phase = model_ ? model_->phase().kind : Kind::collecting;
    collecting_->setVisible(phase == Kind::collecting);
    form_->setVisible(phase != Kind::collecting && phase != Kind::sent);
    if (phase == Kind::sent && !sent_) {
        // Reading the receipt relies on the sent phase having been made by Phase::sent(), which
        // fills it; Phase::of() with the same kind would leave it empty.
        sent_ = new SentView(*model_->phase().receipt, model_->isOnHold(), close_);
        faces_->addWidget(sent_);
        setDefaultButton(sent_->closeButton());
        setCancelButton(nullptr);
    }
    if (sent_)
        sent_->setVisible(phase == Kind::sent);
    // The note is where a person starts typing.
    if (form_->isVisible() && !noteFocused_ && window()->isVisible()) {
        // The focus is given once. refresh() comes through here at each keystroke, so without the
        // flag typing an address would throw the cursor back into the note.
        noteFocused_ = true;
        note_->editor()->setFocus(Qt::OtherFocusReason);
    }
}

// refresh() may have chosen the face before the window was visible, when the note could not yet be
// given the focus; this second call makes up for that.
void ORVCrashReporterView::showEvent(QShowEvent* event)
{
    ORVKitView::showEvent(event);
    showFace();
}

} // namespace orv
