/*
 * Builds a text entry that has two faces, and a spinner that turns in steps. The entry's makeFace
 * gives either a QLineEdit, whose user edits are written to the binding, or a FieldReplica, which
 * reads the same binding at each paint and draws through the static paintReplica. Both faces take
 * their font and height from the same static functions, so they agree in size. The spinner's state
 * is step_ and animation_: showing, hiding and environment changes all go through refresh, which
 * starts or removes the animation, and each new step asks for a repaint.
 */
#include "StridelogUI/PageKit/StageTextField.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/RootEnvironment.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace stridelog {

namespace {

// The field's still face.
class FieldReplica final : public EnvironmentWidget {
public:
    // The field is used only here, for its label, and the pointer is not kept. The binding is
    // kept, so a later repaint draws the text as it is then.
    FieldReplica(const StageTextField* field, QString prompt, Binding<QString> text, bool large, bool monospaced)
        : prompt_(std::move(prompt))
        , text_(std::move(text))
        , large_(large)
        , monospaced_(monospaced)
    {
        setObjectName(QStringLiteral("fieldReplica"));
        Accessibility::setRole(this, QAccessible::EditableText);
        setAccessibleName(field->label());
        Accessibility::setValue(this, text_.get());
        setFixedHeight(int(StageTextField::replicaHeight(large)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return QSize(160, int(StageTextField::replicaHeight(large_))); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        StageTextField::paintReplica(painter, QRectF(rect()), text_.get(), prompt_, large_, monospaced_,
            environment().theme(), isEnabled());
    }

private:
    QString prompt_;
    Binding<QString> text_;
    bool large_;
    bool monospaced_;
};

} // namespace

StageTextField::StageTextField(QString label, QString prompt, Binding<QString> text, bool large, bool monospaced,
    std::function<void()> onSubmit, QWidget* parent)
    : TwoFaced(parent)
    , label_(std::move(label))
    , prompt_(std::move(prompt))
    , text_(std::move(text))
    , large_(large)
    , monospaced_(monospaced)
    , onSubmit_(std::move(onSubmit))
{
    setObjectName(QStringLiteral("stageTextField"));
    // Comes after the members are set, because makeFace reads the label, prompt, binding and size
    // flags. The base constructor could not do this itself: a virtual call made there would not
    // reach this class's makeFace.
    build();
}

QFont StageTextField::font(bool large, bool monospaced)
{
    const double size = large ? 13 : 12;
    return monospaced ? StridelogTypography::monospaced(size) : StridelogTypography::system(size);
}

StageTextField::Shown StageTextField::shown(const QString& text, const QString& prompt)
{
    if (text.isEmpty())
        return { prompt, InkLevel::label3 };
    return { text, InkLevel::label };
}

void StageTextField::paintReplica(QPainter& painter, const QRectF& rect, const QString& text, const QString& prompt,
    bool large, bool monospaced, const StridelogTheme& theme, bool enabled)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the opacity the painter already has, so a caller that draws faded keeps its
    // own fade; restore() puts the old value back.
    painter.setOpacity(painter.opacity() * ControlFace::opacity(enabled));
    painter.fillPath(orv::ORVDrawing::continuousRoundedRect(rect, radius), theme.surface(ThemeSurface::content));
    orv::ORVDrawing::strokeInside(painter, rect, radius, theme.control(ControlToken::controlStroke), 0.5);
    const Shown what = shown(text, prompt);
    const QFont f = font(large, monospaced);
    // Only the sides are padded, so the text centres over the full height. A rect 100 wide leaves
    // 84 for the text; one 10 wide would leave -6, which the elision below takes as 0.
    const QRectF box = rect.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    painter.setFont(f);
    painter.setPen(theme.ink(what.ink));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(f).elidedText(what.text, Qt::ElideMiddle, std::max(0.0, box.width())));
    painter.restore();
}

QWidget* StageTextField::makeFace(bool live)
{
    if (!live)
        return new FieldReplica(this, prompt_, text_, large_, monospaced_);
    auto* edit = new QLineEdit(text_.get());
    edit->setStyle(menuStyle());
    edit->setPlaceholderText(prompt_);
    edit->setAccessibleName(label_);
    // Empty, the toolkit gives readers the placeholder as the field's
    // description, which they speak after its name like a value (a goal's
    // "8.7"): the field says it is empty instead.
    if (!prompt_.isEmpty()) {
        const QString empty = environment().localizer(UIStrings::Common::fieldEmptyA11y);
        const auto describe = [edit, empty] { edit->setAccessibleDescription(edit->text().isEmpty() ? empty : QString()); };
        describe();
        // Follows textChanged, which also fires when code sets the text, so the description cannot
        // lag behind the content. With the edit as context, the connection ends when the edit is
        // deleted.
        connect(edit, &QLineEdit::textChanged, edit, describe);
    }
    edit->setFont(font(large_, monospaced_));
    // Names, codes and keys: no input method guessing or correcting words.
    edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // The large size is a taller box.
    edit->setFixedHeight(int(replicaHeight(large_)));
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // textEdited fires for the user's edits but not for setText, so text put in by code is not
    // written back to the binding.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& value) { text_.set(value); });
    connect(edit, &QLineEdit::returnPressed, this, [this] {
        // The action may be left empty, and calling an empty std::function throws.
        if (onSubmit_)
            onSubmit_();
    });
    // Focus given to the field as a whole lands in the line edit, where typing goes.
    setFocusProxy(edit);
    return edit;
}

StageSpinner::StageSpinner(const QString& label, QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("stageSpinner"));
    Accessibility::setRole(this, QAccessible::Animation);
    setAccessibleName(label);
    setFixedSize(sizeHint());
}

QSize StageSpinner::sizeHint() const
{
    return QSize(int(side), int(side));
}

void StageSpinner::paint(QPainter& painter, const QRectF& rect, const QColor& color, int step)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center());
    painter.rotate(45.0 * step);
    // Lies above the centre, which is now the origin: it reaches from 2.8 to 7.2 units out, so it
    // stays inside the half side of 8 at every angle.
    const QRectF spoke(-0.9, -5 - 2.2, 1.8, 4.4);
    for (int i = 0; i < spokes; ++i) {
        QColor c = color;
        // Scales the colour's own alpha, so a translucent ink stays translucent: at alpha 0.5 the
        // spokes run from 0.125 to 0.5. The brightest is drawn last, one eighth behind the
        // faintest, so it leads a fading tail as the wheel turns clockwise.
        c.setAlphaF(float(color.alphaF() * spokeOpacity(i)));
        painter.fillPath(orv::ORVDrawing::capsule(spoke), c);
        painter.rotate(45);
    }
    painter.restore();
}

// Brings the animation in line with visibility, render mode and the motion preference. It can be
// called at any time and repeatedly, so every event that touches one of these conditions simply
// calls it.
void StageSpinner::refresh()
{
    const ViewEnvironment& environment = this->environment();
    const bool turns = isVisible() && environment.renderMode == RenderMode::live
        && environment.displayPreferences.allowsMotion();
    if (!turns) {
        // Deleting null does nothing, and the QPointer clears itself, so the next start builds a
        // new animation from step 0.
        delete animation_.data();
        step_ = 0;
        update();
        return;
    }
    // Already turning: a restart would make the wheel jump back on each environment change.
    if (animation_)
        return;
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0);
    // The whole number rises by one every 800 / 8 = 100 ms. The end value 8 is the same position
    // as 0, hence the remainder below; comparing with step_ then saves a repaint when the loop
    // passes from 8 to 0.
    animation->setEndValue(spokes);
    animation->setDuration(periodMs);
    animation->setLoopCount(-1);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int step = value.toInt() % spokes;
        if (step != step_) {
            step_ = step;
            update();
        }
    });
    animation_ = animation;
    animation->start();
}

void StageSpinner::showEvent(QShowEvent* event)
{
    refresh();
    EnvironmentWidget::showEvent(event);
}

void StageSpinner::hideEvent(QHideEvent* event)
{
    EnvironmentWidget::hideEvent(event);
    // By the time Qt delivers the hide event isVisible() is false, so this removes the animation
    // and a hidden spinner costs no timer ticks.
    refresh();
}

void StageSpinner::environmentChanged()
{
    refresh();
    EnvironmentWidget::environmentChanged();
}

void StageSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), InkHierarchy::color(this, HierarchicalStyle::secondary), step_);
}

} // namespace stridelog
