/*
 * Shows a bound number to one decimal with a unit, and turns typing and arrow keys into writes to
 * the binding. The binding holds the value: after a write, showValue() reads it back, so the text
 * and the accessible value show what the binding kept, not what was asked for. rebuild() adds or
 * deletes the line edit as the render mode changes, and paintEvent() draws the box and number
 * itself when the mode is not live.
 */
#include "StridelogUI/Controls/DiagonalField.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "Platform/NumberFormat.h"
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace stridelog {

DiagonalField::DiagonalField(const QString& label, Binding<double> value, Range range, double step, QString unit,
    QWidget* parent)
    : EnvironmentWidget(parent)
    , value_(std::move(value))
    , range_(range)
    , step_(step)
    , unit_(std::move(unit))
{
    setObjectName(QStringLiteral("diagonalField"));
    Accessibility::setRole(this, QAccessible::SpinBox);
    // Set before rebuild(), which copies this name to the line edit.
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
    rebuild();
}

QString DiagonalField::format(double value, const Locale& locale)
{
    return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(1)).format(value);
}

std::optional<double> DiagonalField::parse(const QString& text, const Locale& locale)
{
    QString cleaned = text.trimmed();
    // Grouping may be written with (narrow) no-break spaces.
    cleaned.remove(QChar(0x00A0));
    cleaned.remove(QChar(0x202F));
    bool ok = false;
    const double value = locale.toQLocale().toDouble(cleaned, &ok);
    // QLocale also reads "inf" and "nan" as numbers, so a successful conversion alone is not
    // enough.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool DiagonalField::nudge(double amount)
{
    if (!isEnabled())
        return false;
    // The step starts from the bound value, not the rounded text. A value outside the range lands
    // on the nearer bound: 270 with an upper bound of 120 becomes 120, even on Down with a step of
    // 1 (269, then clamped).
    value_.set(range_.clamp(value_.get() + amount));
    showValue();
    return true;
}

bool DiagonalField::commit(const QString& text)
{
    const std::optional<double> parsed = parse(text, environment().locale);
    if (parsed)
        value_.set(*parsed);
    // Runs for dropped text too, which puts the bound value back in the field. Setting the text
    // also clears the edit's modified flag.
    showValue();
    return parsed.has_value();
}

QString DiagonalField::accessibleValue() const
{
    return format(value_.get(), environment().locale) + QLatin1Char(' ') + unit_;
}

QSize DiagonalField::sizeHint() const
{
    // Rounded up so that the unit is not cut: a unit 10.4 wide gives 64 + 6 + 10.4 = 80.4, so 81.
    const double unit = QFontMetricsF(StridelogTypography::body()).horizontalAdvance(unit_);
    return QSize(int(std::ceil(unitX() + unit)), int(fieldHeight));
}

void DiagonalField::rebuild()
{
    // Runs again on each environment change, so an edit that is already there is kept while the
    // mode stays live.
    const bool live = environment().renderMode == RenderMode::live;
    if (live && !edit_) {
        edit_ = new QLineEdit(this);
        edit_->setStyle(menuStyle());
        edit_->setObjectName(QStringLiteral("diagonalEdit"));
        edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit_->setGeometry(0, 0, int(fieldWidth), int(fieldHeight));
        edit_->setAccessibleName(accessibleName());
        edit_->installEventFilter(this);
        connect(edit_, &QLineEdit::editingFinished, this, [this] { commit(edit_->text()); });
        edit_->show();
    } else if (!live && edit_) {
        // Deleting the edit clears the guarded pointer, so showValue() below skips it.
        delete edit_.data();
    }
    showValue();
}

void DiagonalField::showValue()
{
    // setText() does not send editingFinished, so this cannot call commit() again.
    if (edit_)
        edit_->setText(format(value_.get(), environment().locale));
    Accessibility::setValue(this, accessibleValue());
    update();
}

void DiagonalField::environmentChanged()
{
    // A new locale reaches the text here as well, since rebuild() ends by showing the value again.
    rebuild();
    EnvironmentWidget::environmentChanged();
}

bool DiagonalField::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: a line edit being destroyed still sends events, and
    // reading the guarded pointer then would cast a half-destroyed object.
    if (event->type() == QEvent::KeyPress && watched == edit_) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // Take what was typed first, so a step starts from it.
            if (edit_->isModified())
                commit(edit_->text());
            // Unedited text was not committed above, because it is only the rounded value: a bound
            // 23.84 stepped by 0.5 goes to 24.34, not to 24.3.
            const bool handled = nudge(key->key() == Qt::Key_Up ? step_ : -step_);
            if (!handled)
                key->ignore();
            return handled;
        }
    }
    return EnvironmentWidget::eventFilter(watched, event);
}

void DiagonalField::paintEvent(QPaintEvent*)
{
    const ViewEnvironment& env = environment();
    const StridelogTheme theme = env.theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool live = env.renderMode == RenderMode::live;
    // Set before anything is drawn, so box, number and unit fade together.
    if (!live && !isEnabled())
        painter.setOpacity(0.45);
    if (!live) {
        const QRectF field(0, 0, fieldWidth, fieldHeight);
        painter.fillPath(orv::ORVDrawing::continuousRoundedRect(field, 6), theme.surface(ThemeSurface::content));
        orv::ORVDrawing::strokeInside(painter, field, 6, theme.control(ControlToken::controlStroke), 0.5);
        const QFont font = StridelogTypography::body();
        const QString text = format(value_.get(), env.locale);
        const double width = StridelogTypography::figureWidth(text, font);
        const QFontMetricsF metrics(font);
        painter.setPen(theme.ink(InkLevel::label));
        // Ends the number 8 points before the box's right edge and centres it on its baseline:
        // with an ascent of 12 and a descent of 3, y is 12 + 4.5 = 16.5.
        StridelogTypography::drawFigure(painter,
            QPointF(fieldWidth - 8 - width, fieldHeight / 2 + (metrics.ascent() - metrics.descent()) / 2), text, font);
    }
    // The unit is painted in both modes, as the line edit covers only the first 64 points.
    painter.setFont(StridelogTypography::body());
    painter.setPen(theme.ink(InkLevel::label2));
    painter.drawText(QRectF(unitX(), 0, width() - unitX(), fieldHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        unit_);
}

} // namespace stridelog
