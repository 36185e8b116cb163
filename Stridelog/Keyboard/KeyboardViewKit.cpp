#include "Stridelog/Keyboard/KeyboardViewKit.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "ORVCoreKitUI/ORVRichText.h"

#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace stridelog {

namespace {

class SymbolWidget final : public QWidget {
public:
    SymbolWidget(QString name, QColor color, double side, std::optional<QColor> circle, QSizeF box)
        : name_(std::move(name))
        , color_(std::move(color))
        , side_(side)
        , circle_(std::move(circle))
    {
        setObjectName(QStringLiteral("keyboardSymbol"));
        // Drawn beside words that say the same: never read on its own.
        Accessibility::setHidden(this);
        setFixedSize(box.toSize());
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(QPointF(0, 0), QSizeF(size()));
        if (circle_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*circle_);
            painter.drawEllipse(frame);
        }
        QRectF glyph(0, 0, side_, side_);
        glyph.moveCenter(frame.center());
        Symbols::paint(painter, glyph, name_, color_);
    }

private:
    QString name_;
    QColor color_;
    double side_;
    std::optional<QColor> circle_;
};

QString trimmed(QString text)
{
    static const QString marks = QStringLiteral(": \u00A0\u202F\uFF1A\t\n");
    while (!text.isEmpty() && marks.contains(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && marks.contains(text.back()))
        text.chop(1);
    return text;
}

// Where the focused control sits in a view, so that the same control of the
// next build can be found: its nearest named widget (by name and place among
// the view's widgets of that name) and the way down from it.
struct FocusPlace {
    QString name;
    qsizetype ordinal = -1;
    QList<qsizetype> path;

    static std::optional<FocusPlace> of(const QWidget& view, QWidget* focus)
    {
        FocusPlace place;
        QWidget* named = focus;
        while (named && named != &view && named->objectName().isEmpty()) {
            QWidget* parent = named->parentWidget();
            if (!parent)
                return std::nullopt;
            place.path.prepend(parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).indexOf(named));
            named = parent;
        }
        if (!named || named == &view)
            return std::nullopt;
        place.name = named->objectName();
        place.ordinal = view.findChildren<QWidget*>(place.name).indexOf(named);
        return place;
    }

    QWidget* in(const QWidget& view) const
    {
        const QList<QWidget*> named = view.findChildren<QWidget*>(name);
        if (ordinal < 0 || ordinal >= named.size())
            return nullptr;
        QWidget* widget = named[ordinal];
        for (const qsizetype index : path) {
            const QList<QWidget*> children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            if (index < 0 || index >= children.size())
                return nullptr;
            widget = children[index];
        }
        return widget;
    }
};

} // namespace

KeyboardAlertPresenter modalKeyboardAlerts(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    return [owner](const KeyboardAlert& alert) {
        QMessageBox box(owner ? owner->window() : nullptr);
        box.setWindowModality(Qt::WindowModal);
        box.setWindowTitle(QGuiApplication::applicationDisplayName());
        box.setText(alert.title);
        box.setAccessibleName(alert.title);
        box.setInformativeText(alert.message);
        QList<QAbstractButton*> buttons;
        for (int i = 0; i < alert.buttons.size(); ++i) {
            const auto role = alert.destructive == i ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole;
            buttons.append(box.addButton(alert.buttons[i], role));
        }
        // A destructive first answer is never the default: Return answers
        // the cancelling one, as Escape does.
        const bool cancelValid = alert.cancel && *alert.cancel >= 0 && *alert.cancel < buttons.size();
        const int defaultIndex = alert.destructive == 0 && cancelValid ? *alert.cancel : 0;
        if (defaultIndex < buttons.size()) {
            box.setDefaultButton(static_cast<QPushButton*>(buttons[defaultIndex]));
            buttons[defaultIndex]->setFocus();
        }
        if (cancelValid)
            box.setEscapeButton(buttons[*alert.cancel]);
        box.exec();
        const int chosen = int(buttons.indexOf(box.clickedButton()));
        return chosen < 0 ? alert.cancel.value_or(0) : chosen;
    };
}

KeyboardView::KeyboardView(QWidget* parent)
    : EnvironmentWidget(parent)
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

void KeyboardView::rebuild()
{
    if (building_)
        return;
    building_ = true;
    // The focused control goes with the old content. Hidden while it has the
    // focus, it would hand the focus on down the view, and a scroll view
    // around the view follows that hand-over (the pane jumped down as the
    // user opened an editor). It lets go first, and the same control of the
    // new content takes the focus back, where the view's scroll left it.
    // The window's own focus, not the application's: with a sheet over the
    // window (the consent sheet this change opened) the control still is
    // the one the window gives the keyboard back to when the sheet goes.
    std::optional<FocusPlace> focusPlace;
    QWidget* top = window();
    if (QWidget* focus = top->focusWidget(); focus && isAncestorOf(focus)) {
        focusPlace = FocusPlace::of(*this, focus);
        focus->clearFocus();
    }
    KeyboardKit::clear(layout_);
    builtFor_ = builtFor();
    build(layout_);
    building_ = false;
    // What was just built missed the change that caused the rebuild if it
    // is under way: tell it now.
    // Nested views rebuild on it, so each child is held weakly.
    QList<QPointer<QWidget>> built;
    for (QWidget* child : findChildren<QWidget*>())
        built.append(child);
    for (const QPointer<QWidget>& child : std::as_const(built)) {
        if (!child)
            continue;
        QEvent event(ViewEnvironment::changeEventType());
        QCoreApplication::sendEvent(child, &event);
    }
    // Children added to a view already shown stay hidden until told.
    if (isVisible()) {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->show();
    }
    if (focusPlace && !top->focusWidget()) {
        QWidget* again = focusPlace->in(*this);
        if (again && again->isEnabled() && (again->focusPolicy() & Qt::TabFocus))
            again->setFocus(Qt::OtherFocusReason);
    }
    updateGeometry();
    update();
}

void KeyboardView::rebuildLater()
{
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

QString KeyboardView::builtFor() const
{
    const ViewEnvironment& env = environment();
    const StridelogTheme theme = env.theme();
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(int(env.renderMode))
        .arg(int(theme.scheme()))
        .arg(int(theme.contrast()))
        .arg(env.locale.identifier())
        .arg(env.localizer(UIStrings::Keyboard::inputKeys))
        .arg(quintptr(env.router.get()));
}

bool KeyboardView::event(QEvent* event)
{
    if (event->type() == QEvent::Show && !building_ && builtFor() != builtFor_)
        rebuild();
    return EnvironmentWidget::event(event);
}

void KeyboardView::environmentChanged()
{
    rebuild();
    EnvironmentWidget::environmentChanged();
}

namespace KeyboardKit {

TextView* text(const QString& text, double points, int weight, InkLevel ink, Qt::Alignment alignment,
    double lineSpacing)
{
    return new TextView(text, TextView::Style { points, weight, ink, alignment, 0, lineSpacing });
}

QString markdownToHtml(const QString& markdown)
{
    // Links keep their text: [text](address) reads "text".
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]*)\\]\\(([^)]*)\\)"));
    QString plain = markdown;
    plain.replace(link, QStringLiteral("\\1"));
    if (plain.count(QStringLiteral("**")) % 2 != 0)
        return orv::ORVRichText::escaped(plain);
    QString html;
    const QStringList strong = plain.split(QStringLiteral("**"));
    for (qsizetype i = 0; i < strong.size(); ++i) {
        QString part = orv::ORVRichText::escaped(strong[i]);
        if (i % 2 == 1)
            part = QStringLiteral("<b>") + part + QStringLiteral("</b>");
        html += part;
    }
    return html;
}

QLabel* markdownLabel(const QString& markdown, double points, const StridelogTheme& theme, double lineSpacing)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // The interface's own typeface, as every other text beside it, not the
    // desktop's default font a label starts with.
    label->setFont(orv::ORVFonts::system(points));
    QString html = markdownToHtml(markdown);
    if (lineSpacing > 0)
        // The rich-text layout's own line distance: each line's height plus
        // the spacing. It puts the spacing after the last line too, which the
        // label takes back with a negative bottom margin (whole points, never
        // more than was added).
        html = QStringLiteral("<p style=\"margin:0; -qt-line-height-type:line-distance; line-height:%1px\">%2</p>")
                   .arg(lineSpacing)
                   .arg(html);
    label->setText(html);
    if (lineSpacing > 0)
        label->setContentsMargins(0, 0, 0, -int(std::floor(lineSpacing)));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, theme.ink(InkLevel::label));
    label->setPalette(palette);
    label->setAccessibleName(QString(markdown).remove(QStringLiteral("**")));
    return label;
}

QWidget* symbol(const QString& name, const QColor& color, double side, QSizeF box)
{
    return new SymbolWidget(name, color, side, std::nullopt, box);
}

QWidget* badge(const QString& name, const QColor& circle)
{
    return new SymbolWidget(name, Qt::white, 9, circle, QSizeF(18, 18));
}

std::pair<QString, QString> tidyLabel(const QString& text, const Locale& locale)
{
    const qsizetype first = text.indexOf(QStringLiteral("**"));
    const qsizetype second = first < 0 ? -1 : text.indexOf(QStringLiteral("**"), first + 2);
    if (second < 0)
        return { QString(), text };
    const QString label = trimmed(text.mid(first + 2, second - first - 2));
    QString body = trimmed(text.mid(second + 2).remove(QStringLiteral("**")));
    if (!body.isEmpty())
        body = locale.toUpper(body.left(1)) + body.mid(1);
    return { label, body };
}

QColor neverColor(const StridelogTheme& theme)
{
    QColor color = theme.ink(InkLevel::label);
    color.setAlphaF(theme.isDark() ? 0.58 : 0.56);
    return color;
}

bool countingSwitchReadsOn(KeyboardViewState state)
{
    return state.kind() != KeyboardViewState::Case::unavailable && state.kind() != KeyboardViewState::Case::off;
}

std::vector<double> keyPressBars(const std::vector<HourBar>& hours)
{
    std::vector<double> values;
    values.reserve(hours.size());
    for (const HourBar& bar : hours)
        values.push_back(double(bar.totals.keyPresses.value_or(0)));
    return values;
}

void clear(QBoxLayout* layout)
{
    // Each control goes once the event loop is back: the one whose click
    // led to the rebuild may be among them, still inside its own event (the
    // counting switch calls its handler and then reads its value again).
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        else if (auto* inner = qobject_cast<QBoxLayout*>(item->layout()))
            clear(inner);
        delete item;
    }
}

} // namespace KeyboardKit

} // namespace stridelog
