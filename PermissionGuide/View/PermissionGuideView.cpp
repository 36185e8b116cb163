/*
 * Draws the guide's content in one of two phases that lie over each other: the guiding content
 * with its steps, and the done row shown once the permission is granted. The model holds the
 * status, phase and step index; a change in it reaches `modelChanged`, which refreshes the chips,
 * switches the phase, moves the carousel and lays everything out again. No layout object is used:
 * `arrange` both measures and places the parts, so height requests and real geometry come from the
 * same sums. A timer advances the model's step index while the view is visible and the pointer is
 * away. User actions leave through the callbacks in `Actions`.
 */
#include "PermissionGuide/View/PermissionGuideView.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "PermissionGuide/DragTile/AppDragTile.h"
#include "StridelogCards/TenthsDrumMark.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/Render/RenderMode.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace T = StridelogTypography;

namespace {

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

bool increased(const ViewEnvironment& environment)
{
    return environment.displayPreferences.contrast == ContrastLevel::increased;
}

// Shared by measuring and drawing, so that both break the lines at the same places.
constexpr int wrappedFlags = int(Qt::AlignLeading | Qt::AlignTop | Qt::TextWordWrap);

// Wrapped lines of `text` in `font` at `width`, one line at least. The
// lines are measured as `drawWrapped` lays them out too: a line set in a
// fallback face (Japanese in its CJK face) is taller than the font's own
// line spacing, and counting lines at that spacing cut the last one off.
double wrappedHeight(const QString& text, const QFont& font, double width)
{
    const double counted
        = ScreenText::lineCount(text, font, std::max(1.0, width)) * std::ceil(QFontMetricsF(font).lineSpacing());
    // The rectangle is far taller than a text needs, so only the width limits the lines. That
    // width is kept at 1 or more, because a narrow carousel can ask with zero or less.
    const QRectF laid = QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), wrappedFlags, text);
    return std::max(counted, std::ceil(laid.height()));
}

void drawWrapped(QPainter& painter, const QString& text, const QFont& font, const QRectF& rect)
{
    painter.setFont(font);
    painter.drawText(rect, wrappedFlags, text);
}

// The application's mark, 36 points square.
class MarkView final : public QWidget {
public:
    explicit MarkView(QWidget* parent)
        : QWidget(parent)
    {
        Accessibility::setHidden(this);
        setFixedSize(36, 36);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        TenthsDrumMark::paint(painter, QRectF(rect()));
    }
};

// Paints a named symbol in one tint and hides it from screen readers. It has no colour of its own
// until `setTint` is called, which `applyLook` does at the end of `build`.
class SymbolView final : public QWidget {
public:
    SymbolView(QString name, double side, QWidget* parent)
        : QWidget(parent)
        , name_(std::move(name))
    {
        Accessibility::setHidden(this);
        setFixedSize(int(side), int(side));
    }
    void setTint(const QColor& tint)
    {
        tint_ = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(painter, QRectF(rect()), name_, tint_);
    }

private:
    QString name_;
    QColor tint_;
};

// The plain close control: a small cross in the secondary ink, 18 points
// square with 10 points of padding, all of it clickable.
class CloseGlyph final : public QAbstractButton {
public:
    CloseGlyph(const QString& label, QWidget* parent)
        : QAbstractButton(parent)
    {
        setToolTip(label);
        setAccessibleName(label);
        setCursor(Qt::ArrowCursor);
        setFixedSize(38, 38);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Looked up at each paint, because this button is not an `EnvironmentWidget` and keeps no
        // theme between paints.
        const StridelogTheme theme = ViewEnvironment::of(this).theme();
        QColor ink = theme.ink(InkLevel::label2);
        if (isDown())
            ink = theme.ink(InkLevel::label);
        // A cross of 10 points centred in the 38: 14 + 10 + 14. The focus ring below is centred
        // the same way: 9 + 20 + 9.
        Symbols::paint(painter, QRectF(14, 14, 10, 10), QStringLiteral("xmark"), ink);
        if (hasFocus()) {
            painter.setPen(QPen(theme.focusRing(), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(9, 9, 20, 20));
        }
    }
};

} // namespace

// The status as a coloured dot and word in a faint capsule of the same
// colour; never wraps or shrinks.
class GuideStatusChip final : public EnvironmentWidget {
public:
    explicit GuideStatusChip(QWidget* parent)
        : EnvironmentWidget(parent)
    {
        Accessibility::setRole(this, QAccessible::StaticText);
        setObjectName(QStringLiteral("guideStatusChip"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void set(QString text, QColor colour, QString accessible)
    {
        text_ = std::move(text);
        colour_ = std::move(colour);
        setAccessibleName(accessible);
        // The size hint depends on the text. The view's `arrange` reads that hint to place the
        // chip, so the text has to be set before the parts are laid out.
        updateGeometry();
        update();
    }
    const QString& text() const { return text_; }
    const QColor& colour() const { return colour_; }

    QSize sizeHint() const override
    {
        // Width is 7 of padding, the 7 point dot, 4 between, the text, and 7 of padding.
        // `paintEvent` starts the text at 18, the sum of the first three, so the two must change
        // together.
        const QFontMetricsF metrics(font());
        return QSize(int(std::ceil(7 + 7 + 4 + metrics.horizontalAdvance(text_) + 7)),
            int(std::ceil(std::max(7.0, metrics.height()) + 4)));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ViewEnvironment& env = environment();
        const QRectF bounds(rect());
        painter.setPen(Qt::NoPen);
        // Increased contrast gets a stronger capsule; the text itself is drawn in the label ink,
        // not in the status colour.
        painter.setBrush(withAlpha(colour_, increased(env) ? 0.22 : 0.14));
        painter.drawPath(orv::ORVDrawing::capsule(bounds));
        painter.setBrush(colour_);
        painter.drawEllipse(QRectF(7, (bounds.height() - 7) / 2, 7, 7));
        painter.setPen(env.theme().ink(InkLevel::label));
        painter.setFont(font());
        painter.drawText(QRectF(18, 0, bounds.width() - 18, bounds.height()), int(Qt::AlignLeading | Qt::AlignVCenter), text_);
    }

private:
    // Hides `QWidget::font()`, so measuring and painting use this one font whatever font the
    // widget inherits.
    QFont font() const { return T::system(11, QFont::Medium); }
    QString text_;
    QColor colour_;
};

// One step at a time: the counter "k/n" in the accent colour, then the step,
// coming in from the trailing edge (a cross-fade with reduced motion). Every
// step is measured, so the carousel keeps the height of the tallest.
class StepCarousel final : public EnvironmentWidget {
public:
    StepCarousel(QStringList steps, std::function<QString(int, int, const QString&)> label, QWidget* parent)
        : EnvironmentWidget(parent)
        , steps_(std::move(steps))
        , label_(std::move(label))
    {
        // One element read as "step k of n" with its text; the counter is
        // painted and not read again.
        Accessibility::setRole(this, QAccessible::StaticText);
        setObjectName(QStringLiteral("guideStepCarousel"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The height follows from how the steps wrap, so the policy has to announce it along with
        // `hasHeightForWidth`.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    int count() const { return int(steps_.size()); }
    // The index starts at -1 and is set from outside, so it is clamped here before it is used to
    // read a step. With no steps the upper bound stays 0 instead of -1, which `std::clamp`
    // requires.
    int shown() const { return std::clamp(index_, 0, std::max(0, count() - 1)); }
    QString counter() const { return QString::number(shown() + 1) + u'/' + QString::number(count()); }
    QString step() const { return count() > 0 ? steps_.at(shown()) : QString(); }
    void setAccent(const QColor& accent)
    {
        accent_ = accent;
        update();
    }

    void setIndex(int index)
    {
        // The view calls this at every model change, also when only the status changed; without
        // this return a running move would start over.
        if (index == index_)
            return;
        // Taken before the index changes: it is the step that fades out during the move.
        previous_ = shown();
        index_ = index;
        if (label_ && count() > 0)
            setAccessibleName(label_(shown() + 1, count(), step()));
        const ViewEnvironment& env = environment();
        // Nobody sees a move in a hidden or offscreen carousel, so the new step is shown complete
        // at once. The view's constructor comes this way for the first step.
        if (env.renderMode == RenderMode::offscreen || !isVisible()) {
            progress_ = 1;
            update();
            return;
        }
        // Made at the first animated move and used again after that, so the signal is connected
        // once and each tick reads the current `reduced_`.
        if (!animation_) {
            animation_ = new QVariantAnimation(this);
            animation_->setStartValue(0.0);
            animation_->setEndValue(1.0);
            QObject::connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
                const double t = value.toDouble();
                // `t` runs evenly from 0 to 1 and is turned into seconds for the spring. The
                // result is capped at 1 because `paintEvent` uses it as an opacity and as the
                // share of the way covered.
                progress_ = reduced_ ? t : std::min(1.0, springPosition(t * springSeconds, 0.35, 1));
                update();
            });
        }
        reduced_ = !env.displayPreferences.allowsMotion();
        // A new step may arrive during a move: the old run ends here, before the duration and
        // curve change.
        animation_->stop();
        animation_->setDuration(reduced_ ? 200 : int(springSeconds * 1000));
        // Reduced motion: a plain cross-fade that eases in and out; else the
        // spring shapes the motion itself.
        animation_->setEasingCurve(reduced_ ? easeInOut() : QEasingCurve(QEasingCurve::Linear));
        // Back to the start, so the next paint shows the previous step in full and the new one not
        // yet.
        progress_ = 0;
        animation_->start();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The same width that `paintEvent` leaves beside the counter. If one changes alone, the
        // text wraps differently from what was measured and may be cut off.
        const double textWidth = width - counterWidth() - 8;
        double tallest = std::ceil(QFontMetricsF(stepFont()).lineSpacing());
        for (const QString& each : steps_)
            tallest = std::max(tallest, wrappedHeight(each, stepFont(), textWidth));
        // The 2 points are the space above the text, which starts at y = 2 in `paintEvent`.
        return int(std::ceil(tallest)) + 2;
    }
    QSize sizeHint() const override { return QSize(240, heightForWidth(240)); }
    QSize minimumSizeHint() const override { return QSize(120, heightForWidth(120)); }
    const QVariantAnimation* animation() const { return animation_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::Antialiasing);
        const StridelogTheme theme = environment().theme();
        const double left = counterWidth() + 8;
        const QRectF textRect(left, 2, width() - left, height() - 2);
        // Counter and step share the first baseline.
        const double baseline = 2 + QFontMetricsF(stepFont()).ascent();
        painter.setPen(accent_);
        T::drawFigure(painter, QPointF(0, baseline), counter(), counterFont());
        // Set after the counter is drawn: the clip keeps a sliding step from running over the
        // counter or out of the text's area.
        painter.setClipRect(textRect);
        painter.setPen(theme.ink(InkLevel::label));
        // The old step fades where it stands; only the new one slides. Once the progress is 1 it
        // is not drawn at all.
        if (progress_ < 1 && previous_ >= 0 && previous_ < count()) {
            painter.setOpacity(1 - progress_);
            drawWrapped(painter, steps_.at(previous_), stepFont(), textRect);
        }
        painter.setOpacity(progress_);
        // The new step comes in from beyond the trailing edge (clipped).
        const double slide = reduced_ ? 0 : (1 - progress_) * textRect.width();
        // The trailing edge is on the left in a right-to-left layout, so the offset changes its
        // sign.
        const double direction = layoutDirection() == Qt::RightToLeft ? -1 : 1;
        drawWrapped(painter, step(), stepFont(), textRect.translated(direction * slide, 0));
    }

private:
    static constexpr double springSeconds = 0.5;
    static QEasingCurve easeInOut()
    {
        // The common ease-in-out: a cubic Bézier through (0.42, 0), (0.58, 1).
        QEasingCurve easing(QEasingCurve::BezierSpline);
        easing.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return easing;
    }
    static QFont stepFont() { return T::system(12); }
    // Its digits keep one advance (drawFigure), so the step text never moves.
    static QFont counterFont() { return T::system(11, QFont::DemiBold); }
    double counterWidth() const
    {
        // Room for the last counter, such as "12/12" with twelve steps, which has at least as many
        // digits as any other. The step text then keeps its left edge as the counter grows from
        // "9/12" to "10/12".
        const QString widest = QString::number(count()) + u'/' + QString::number(count());
        return std::ceil(T::figureWidth(widest, counterFont()));
    }

    QStringList steps_;
    std::function<QString(int, int, const QString&)> label_;
    QColor accent_;
    // No real step has this index, so the first `setIndex(0)` counts as a change and sets the
    // accessible name.
    int index_ = -1;
    int previous_ = -1;
    double progress_ = 1;
    bool reduced_ = false;
    QVariantAnimation* animation_ = nullptr;
};

// Builds the parts, then listens to the model, then takes over its present state. The order
// matters: `modelChanged` uses the chips, the restart hint and both phase containers without
// testing them for null.
PermissionGuideView::PermissionGuideView(std::shared_ptr<GuideModel> model, GuidedPermission permission,
    PermissionGuideStyle style, QUrl fileURL, Actions actions, std::shared_ptr<ShellClock> clock,
    std::optional<bool> screenReader, QWidget* parent)
    : EnvironmentWidget(parent)
    , m_model(std::move(model))
    , m_permission(std::move(permission))
    , m_style(std::move(style))
    , m_fileURL(std::move(fileURL))
    , m_actions(std::move(actions))
    , m_clock(clock ? std::move(clock) : ShellClock::system())
{
    setObjectName(QStringLiteral("permissionGuideView"));
    setAccessibleName(m_permission.copy.panelLabel);
    // Lets a click give the view the keyboard focus, which it needs for the Escape key in
    // `keyPressEvent`.
    setFocusPolicy(Qt::ClickFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_rotation = m_clock->makeTimer();
    m_rotation->fired = [this]() {
        // Only the model's index is changed here; the carousel is moved by `modelChanged`. The
        // remainder leads from the last step back to the first: with three steps, 2 becomes 0.
        if (m_carousel && !m_hovering && m_carousel->count() > 0)
            m_model->setStepIndex((m_model->stepIndex() + 1) % m_carousel->count());
        // Decides afresh whether another turn follows, so the rotation ends here if the phase has
        // changed since the last one.
        scheduleRotation();
    };
    // A given value overrides the system's answer. The choice between carousel and list is made
    // once, here; a screen reader started later does not change it.
    build(screenReader.value_or(QAccessible::isActive()));
    m_observer = m_model->observe([this]() { modelChanged(); });
    // `m_shownGranted` is still empty, so this first call settles the phase without a fade and
    // hides the other container.
    modelChanged();
}

PermissionGuideView::~PermissionGuideView()
{
    // The observer holds a bare `this`, and the model is shared and may outlive the view.
    m_model->forget(m_observer);
}

// Creates the parts without placing them; `arrange` gives them their geometry. Some exist only for
// certain permissions, so their pointers stay null otherwise and serve as the test for them
// elsewhere.
void PermissionGuideView::build(bool screenReader)
{
    const GuidedPermission::Copy& copy = m_permission.copy;
    const auto text = [](const QString& value, QFont font, InkLevel ink, QWidget* parent) {
        return new ScreenText(value, ScreenText::Style { std::move(font), ink, {}, 0 }, parent);
    };

    // Guiding: header, drag row, footer.
    m_guiding = new QWidget(this);
    m_parts.mark = new MarkView(m_guiding);
    m_parts.title = text(copy.title, T::system(13, QFont::DemiBold), InkLevel::label, m_guiding);
    m_parts.title->setObjectName(QStringLiteral("guideTitle"));
    m_chip = new GuideStatusChip(m_guiding);
    m_parts.reason = text(copy.reason, T::system(12), InkLevel::label2, m_guiding);
    // A screen reader gets every step at once.
    if (!screenReader && copy.steps.size() > 1) {
        m_carousel = new StepCarousel(copy.steps, copy.stepLabel, m_guiding);
    } else {
        for (int i = 0; i < copy.steps.size(); ++i) {
            ScreenText* line
                = text(QString::number(i + 1) + QStringLiteral(". ") + copy.steps.at(i), T::system(12), InkLevel::label, m_guiding);
            if (copy.stepLabel)
                line->setAccessibleName(copy.stepLabel(i + 1, int(copy.steps.size()), copy.steps.at(i)));
            m_listed.push_back(line);
        }
    }
    // The drag row belongs to permissions whose entry is added by hand. `arrange` tests
    // `m_dragTile` for the whole row, so its parts have to be created together.
    if (m_permission.grantKind == PermissionGrantKind::manualAdd) {
        m_parts.divider = new QWidget(m_guiding);
        m_parts.divider->setObjectName(QStringLiteral("guideDivider"));
        // A plain widget paints no background of its own as a child; with this it fills itself
        // with the palette's window colour, which `applyLook` sets to the separator colour.
        m_parts.divider->setAutoFillBackground(true);
        m_dragTile = new AppDragTile(m_fileURL, copy.dragLabel, copy.dragHint, QColor(), m_guiding);
        // Beside the tile and the button the texts may get less width than
        // a long word ("Anmeldebildschirm"): such a word breaks inside
        // itself rather than running past the row.
        const auto breaking = [](const QString& value, QFont font, InkLevel ink, QWidget* parent) {
            ScreenText::Style style { std::move(font), ink, {}, 0 };
            style.breaksWords = true;
            return new ScreenText(value, style, parent);
        };
        m_parts.caption = breaking(copy.dragCaption, T::system(12, QFont::Medium), InkLevel::label, m_guiding);
        m_parts.plus = breaking(copy.plusFallback, T::system(11), InkLevel::label2, m_guiding);
        m_showInFiles = new PushButton(copy.showInFinder, PushButtonStyle { PushButtonKind::standard, 24 },
            [this]() {
                // The callbacks may be empty, and calling an empty `std::function` throws.
                if (m_actions.showInFinder)
                    m_actions.showInFinder();
            },
            m_guiding);
        m_showInFiles->setObjectName(QStringLiteral("guideShowInFiles"));
    }
    m_restartHint = text(copy.restartHint, T::system(11), InkLevel::label2, m_guiding);
    m_restartHint->setObjectName(QStringLiteral("guideRestartHint"));
    m_openPane = new PushButton(copy.openPane, PushButtonStyle { PushButtonKind::primary, 24 },
        [this]() {
            if (m_actions.openPane)
                m_actions.openPane();
        },
        m_guiding);
    m_openPane->setObjectName(QStringLiteral("guideOpenPane"));

    // Granted: the done row.
    m_done = new QWidget(this);
    m_parts.doneMark = new MarkView(m_done);
    auto* check = new SymbolView(QStringLiteral("checkmark.circle.fill"), 22, m_done);
    // Kept as a plain widget pointer, since `SymbolView` is local to this source file; `applyLook`
    // casts it back and depends on the type made here.
    m_check = check;
    // The title and body are read as one element.
    m_parts.doneText = new QWidget(m_done);
    m_parts.doneText->setObjectName(QStringLiteral("guideDoneText"));
    Accessibility::setRole(m_parts.doneText, QAccessible::StaticText);
    m_parts.doneText->setAccessibleName(copy.doneTitle + QStringLiteral(". ") + copy.doneBody);
    m_parts.doneTitle = text(copy.doneTitle, T::system(13, QFont::DemiBold), InkLevel::label, m_parts.doneText);
    m_parts.doneBody = text(copy.doneBody, T::system(12), InkLevel::label2, m_parts.doneText);
    for (QWidget* part : { static_cast<QWidget*>(m_parts.doneTitle), static_cast<QWidget*>(m_parts.doneBody) }) {
        Accessibility::setHidden(part);
        // A text names itself as it is made; drop the interface kept then.
        Accessibility::setRole(part, QAccessible::StaticText);
    }
    m_doneChip = new GuideStatusChip(m_done);

    // A child of the view rather than of a phase container, so it stays in place and clickable
    // while the phases fade.
    m_close = new CloseGlyph(copy.close, this);
    m_close->setObjectName(QStringLiteral("guideClose"));
    QObject::connect(m_close, &QAbstractButton::clicked, this, [this]() {
        if (m_actions.close)
            m_actions.close();
    });
    // Above both containers, which cover the whole view and would otherwise take its clicks.
    m_close->raise();
    // Comes last because it uses the open button and the checkmark without testing them.
    applyLook();
}

// Lays the parts out for `width` (when `apply`) and returns the height they
// take. One function for both, so the height asked for a width is the height
// the parts then get.
int PermissionGuideView::arrange(int width, bool apply) const
{
    // When only measuring, nothing is moved, so `heightForWidth` can ask for any width without
    // disturbing the shown parts.
    const auto place = [apply](QWidget* widget, double x, double y, double w, double h) {
        if (apply && widget)
            widget->setGeometry(QRect(int(std::round(x)), int(std::round(y)), int(std::round(w)), int(std::round(h))));
    };
    const auto textHeight = [](const ScreenText* text, double w) { return double(text->heightForWidth(int(w))); };
    const double left = 16;
    const double right = width - 16;
    double y = 12;

    if (m_model->phase() == GuideModel::Phase::granted) {
        // Mark, checkmark, texts, chip (with room for the close button).
        const QSize chip = m_doneChip->sizeHint();
        // The 22 points and the margin of 16 add up to 38, the width of the close button in the
        // corner, so the chip ends where the button begins.
        const double chipX = right - 22 - chip.width();
        // The texts start at 98: margin 16, mark 36, space 12, checkmark 22, space 12.
        const double textX = left + 36 + 12 + 22 + 12;
        // The row's spacing falls on both sides of the space before the
        // chip: 12 + 12 at the least.
        const double textW = std::max(40.0, chipX - 12 - 12 - textX);
        const double titleH = textHeight(m_parts.doneTitle, textW);
        const double bodyH = textHeight(m_parts.doneBody, textW);
        // The row is as tall as its tallest part, and each part is then centred in it.
        const double rowH = std::max({ 36.0, titleH + 2 + bodyH, double(chip.height()) });
        place(m_parts.doneMark, left, y + (rowH - 36) / 2, 36, 36);
        place(m_check, left + 48, y + (rowH - 22) / 2, 22, 22);
        const double textTop = y + (rowH - titleH - 2 - bodyH) / 2;
        place(m_parts.doneText, textX, textTop, textW, titleH + 2 + bodyH);
        // These two are children of `doneText`, so their positions count from its corner and not
        // from the view's.
        place(m_parts.doneTitle, 0, 0, textW, titleH);
        place(m_parts.doneBody, 0, titleH + 2, textW, bodyH);
        place(m_doneChip, chipX, y + (rowH - chip.height()) / 2, chip.width(), chip.height());
        return int(std::ceil(y + rowH + 12));
    }

    // Header: the mark, then a column with room for the close button, and
    // the row's spacing before the space that closes the row.
    const double columnX = left + 36 + 12;
    // At width 380 this is 364 - 34 - 64 = 266 points. The reason and the steps use all of it; the
    // title shares it with the chip.
    const double columnW = std::max(60.0, right - 12 - 22 - columnX);
    const QSize chip = m_chip->sizeHint();
    const double titleW = std::max(40.0, columnW - 8 - chip.width());
    const double titleH = textHeight(m_parts.title, titleW);
    place(m_parts.title, columnX, y, titleW, titleH);
    // The chip's text on the title's first line.
    place(m_chip, columnX + titleW + 8, y - 1, chip.width(), chip.height());
    // The chip starts 1 point above the title, so only its height less 1 counts below `y`.
    double columnY = y + std::max(titleH, double(chip.height()) - 1) + 4;
    const double reasonH = textHeight(m_parts.reason, columnW);
    place(m_parts.reason, columnX, columnY, columnW, reasonH);
    columnY += reasonH + 4 + 2;
    if (m_carousel) {
        // Measured with the same width the carousel then gets. Its height covers the tallest step,
        // so turning the steps does not change the panel's height.
        const double h = m_carousel->heightForWidth(int(columnW));
        place(m_carousel, columnX, columnY, columnW, h);
        columnY += h;
    } else {
        for (std::size_t i = 0; i < m_listed.size(); ++i) {
            const double h = textHeight(m_listed[i], columnW);
            place(m_listed[i], columnX, columnY, columnW, h);
            // The 2 points go between the lines, not after the last one.
            columnY += h + (i + 1 < m_listed.size() ? 2 : 0);
        }
    }
    place(m_parts.mark, left, y, 36, 36);
    // A short column still leaves room for the mark, which is 36 points tall.
    y = std::max(y + 36, columnY);

    if (m_dragTile) {
        y += 10;
        place(m_parts.divider, left, y, right - left, 1);
        y += 1 + 10;
        const QSize button = m_showInFiles->sizeHint();
        const double textX = left + AppDragTile::side + 12;
        // Tile, texts, button: one row at every width; the row's spacing
        // on both sides of the space before the button.
        const double textW = std::max(40.0, right - button.width() - 12 - 12 - textX);
        const double captionH = textHeight(m_parts.caption, textW);
        const double plusH = textHeight(m_parts.plus, textW);
        const double textsH = captionH + 3 + plusH;
        const double rowH = std::max({ AppDragTile::side, textsH, double(button.height()) });
        place(m_dragTile, left, y + (rowH - AppDragTile::side) / 2, AppDragTile::side, AppDragTile::side);
        const double textTop = y + (rowH - textsH) / 2;
        place(m_parts.caption, textX, textTop, textW, captionH);
        place(m_parts.plus, textX, textTop + captionH + 3, textW, plusH);
        place(m_showInFiles, right - button.width(), y + (rowH - button.height()) / 2, button.width(), button.height());
        y += rowH;
    }

    // Footer: the restart hint at the leading end, the button at the trailing.
    y += 10;
    const QSize button = m_openPane->sizeHint();
    double rowH = button.height();
    // Read from the model and not from the label's visibility, so a height can be asked for before
    // `modelChanged` has shown or hidden the label.
    const bool hint = m_model->showsRestartHint();
    const double hintW = std::max(40.0, right - left - button.width() - 10 - 10);
    // A hidden hint adds no height, and the row is then as tall as the button.
    const double hintH = hint ? textHeight(m_restartHint, hintW) : 0;
    rowH = std::max(rowH, hintH);
    if (hint)
        place(m_restartHint, left, y + (rowH - hintH) / 2, hintW, hintH);
    place(m_openPane, right - button.width(), y + (rowH - button.height()) / 2, button.width(), button.height());
    return int(std::ceil(y + rowH + 12));
}

// Brings every part in line with the model. It can be called at any time after `build` and
// repeated freely: the phase and the carousel act only on a real change.
void PermissionGuideView::modelChanged()
{
    const GuidedPermission::Copy& copy = m_permission.copy;
    const ViewEnvironment& env = environment();
    const ColorScheme scheme = env.colorScheme;
    const ContrastLevel contrast = env.displayPreferences.contrast;
    // The text and colour for a status that is neither granted nor refused, including `unknown`.
    QString text = copy.statusChecking;
    QColor colour = env.theme().ink(InkLevel::label2);
    if (m_model->status() == PermissionStatus::granted) {
        text = copy.statusOn;
        colour = m_style.positive(scheme, contrast);
    } else if (m_model->status() == PermissionStatus::notGranted) {
        text = copy.statusOff;
        colour = m_style.pending(scheme, contrast);
    }
    const QString spoken = copy.permissionName + QStringLiteral(": ") + text;
    m_chip->set(text, colour, spoken);
    // Both chips get the same content, so the status reads alike on either side of a phase change.
    m_doneChip->set(text, colour, spoken);
    const bool granted = m_model->phase() == GuideModel::Phase::granted;
    // Compared with the phase last shown, so a change of status or step alone does not start the
    // fade again.
    if (!m_shownGranted || *m_shownGranted != granted) {
        const bool first = !m_shownGranted;
        m_shownGranted = granted;
        // The fade is for a change the user can see: not for the first state, a hidden or
        // offscreen view, or reduced motion.
        showPhase(granted, !first && isVisible() && env.renderMode != RenderMode::offscreen
                && env.displayPreferences.allowsMotion());
    }
    m_restartHint->setVisible(m_model->showsRestartHint());
    if (m_carousel)
        m_carousel->setIndex(m_model->stepIndex());
    // The hint or the phase may have changed the height needed, so a layout around the view has to
    // ask again.
    updateGeometry();
    // Done here as well as in `resizeEvent`, because the view may keep its size and then no resize
    // event comes.
    arrange(width(), true);
}

void PermissionGuideView::showPhase(bool granted, bool animated)
{
    QWidget* incoming = granted ? m_done : m_guiding;
    QWidget* outgoing = granted ? m_guiding : m_done;
    // A running fade is removed first: its tick writes to the two opacity effects, which Qt
    // deletes as soon as a widget gets another effect or none.
    if (m_phaseFade) {
        m_phaseFade->stop();
        delete m_phaseFade;
        m_phaseFade = nullptr;
    }
    const auto settle = [incoming, outgoing]() {
        // Setting no effect also deletes the old one, so at rest the content is painted directly
        // and not through an effect.
        incoming->setGraphicsEffect(nullptr);
        outgoing->setGraphicsEffect(nullptr);
        outgoing->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        outgoing->setVisible(false);
        incoming->setVisible(true);
    };
    if (!animated) {
        // Goes straight to the end state, the same one a finished fade arrives at.
        settle();
        return;
    }
    // The new content fades in over the old, which fades out and takes no
    // clicks while it goes.
    auto* in = new QGraphicsOpacityEffect(incoming);
    // Set before the widget is made visible, so the new content does not flash up at full
    // strength.
    in->setOpacity(0);
    incoming->setGraphicsEffect(in);
    auto* out = new QGraphicsOpacityEffect(outgoing);
    out->setOpacity(1);
    outgoing->setGraphicsEffect(out);
    outgoing->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    incoming->setVisible(true);
    outgoing->setVisible(true);
    m_phaseFade = new QVariantAnimation(this);
    m_phaseFade->setDuration(phaseFadeMs);
    m_phaseFade->setEasingCurve(EasedAnimation::curve());
    m_phaseFade->setStartValue(0.0);
    m_phaseFade->setEndValue(1.0);
    // The widgets own the effects; these bare pointers hold because `settle` runs on `finished`,
    // after the last value.
    QObject::connect(m_phaseFade, &QVariantAnimation::valueChanged, this, [in, out](const QVariant& value) {
        in->setOpacity(value.toDouble());
        out->setOpacity(1 - value.toDouble());
    });
    QObject::connect(m_phaseFade, &QVariantAnimation::finished, this, [this, settle]() {
        settle();
        // Deleted later, since this runs inside the animation's own signal. The pointer is cleared
        // at once so that the next `showPhase` does not delete it again.
        m_phaseFade->deleteLater();
        m_phaseFade = nullptr;
    });
    m_phaseFade->start();
}

const QVariantAnimation* PermissionGuideView::stepAnimation() const
{
    // Null without a carousel, and also until the carousel has made its first animated move.
    return m_carousel ? m_carousel->animation() : nullptr;
}

// Applies the colours that follow from the style and the environment. The chips are not among
// them: their colour also depends on the status, so `modelChanged` sets it.
void PermissionGuideView::applyLook()
{
    const ViewEnvironment& env = environment();
    const QColor accent = m_style.accent(env.colorScheme, env.displayPreferences.contrast);
    if (m_carousel)
        m_carousel->setAccent(accent);
    if (m_dragTile)
        m_dragTile->setOutline(accent);
    // The open-pane button is tinted with the guide's accent.
    m_openPane->setTint(accent);
    static_cast<SymbolView*>(m_check)->setTint(m_style.positive(env.colorScheme, env.displayPreferences.contrast));
    if (m_parts.divider) {
        QPalette palette = m_parts.divider->palette();
        palette.setColor(QPalette::Window, env.theme().control(ControlToken::separator));
        m_parts.divider->setPalette(palette);
    }
}

void PermissionGuideView::environmentChanged()
{
    applyLook();
    // The chips hold finished colours, which have to be worked out again for the new scheme or
    // contrast.
    modelChanged();
    EnvironmentWidget::environmentChanged();
}

int PermissionGuideView::heightForWidth(int width) const
{
    // Follows the model's state as well as the width: the done row and the guiding content give
    // different heights for the same width.
    return arrange(width, false);
}

QSize PermissionGuideView::sizeHint() const
{
    // 380 is also `GuidePlacement::wideMinimum`, the least width wanted for a panel below or above
    // the window.
    return QSize(380, heightForWidth(380));
}

void PermissionGuideView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewEnvironment& env = environment();
    const StridelogTheme theme = env.theme();
    const double radius = m_style.cornerRadius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.surface(ThemeSurface::popover));
    painter.drawPath(orv::ORVDrawing::continuousRoundedRect(QRectF(rect()), radius));
    const bool strong = increased(env);
    const double line = strong ? 1.5 : 1;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(theme.ink(InkLevel::label), strong ? 0.6 : 0.12), line));
    // A stroke lies half on each side of its path. Moved in by half its width, 0.75 for a line of
    // 1.5, it stays whole inside the view, and the radius shrinks by the same amount to keep the
    // curve parallel to the edge.
    const double inset = line / 2;
    painter.drawPath(orv::ORVDrawing::continuousRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius - inset));
}

void PermissionGuideView::resizeEvent(QResizeEvent* event)
{
    EnvironmentWidget::resizeEvent(event);
    // No layout manages the two containers, so they are fitted by hand, the hidden one too, to be
    // ready for the next phase change.
    m_guiding->setGeometry(rect());
    m_done->setGeometry(rect());
    arrange(width(), true);
    // Flush with the top trailing corner on the right; the glyph's own padding gives it its
    // distance from the edge.
    m_close->move(width() - m_close->width(), 0);
}

void PermissionGuideView::keyPressEvent(QKeyEvent* event)
{
    // Escape with a modifier held is not taken and goes on to the base class like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (m_actions.close)
            m_actions.close();
        return;
    }
    EnvironmentWidget::keyPressEvent(event);
}

void PermissionGuideView::setHovering(bool hovering)
{
    // A repeated report of the same state must not restart the wait, or the next step would keep
    // being put off.
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    // Each change starts the wait again: after the pointer leaves, the next
    // step comes a full turn later.
    scheduleRotation();
}

void PermissionGuideView::enterEvent(QEnterEvent* event)
{
    setHovering(true);
    EnvironmentWidget::enterEvent(event);
}

void PermissionGuideView::leaveEvent(QEvent* event)
{
    setHovering(false);
    EnvironmentWidget::leaveEvent(event);
}

void PermissionGuideView::showEvent(QShowEvent* event)
{
    EnvironmentWidget::showEvent(event);
    // The rotation needs a visible view, so it starts here and not in the constructor.
    scheduleRotation();
}

void PermissionGuideView::hideEvent(QHideEvent* event)
{
    // Nothing turns while the view is hidden; `showEvent` starts a full wait again.
    m_rotation->stop();
    EnvironmentWidget::hideEvent(event);
}

void PermissionGuideView::scheduleRotation()
{
    // The one place that decides whether the steps turn. The listed steps have no carousel, and
    // offscreen rendering has to stay still.
    const bool turns = m_carousel && !m_hovering && isVisible() && environment().renderMode != RenderMode::offscreen
        && m_model->phase() == GuideModel::Phase::guiding;
    if (turns)
        m_rotation->start(rotationSeconds);
    else
        m_rotation->stop();
}

bool PermissionGuideView::isRotating() const
{
    return m_rotation->isActive();
}

bool PermissionGuideView::showsDoneRow() const
{
    return m_model->phase() == GuideModel::Phase::granted;
}

bool PermissionGuideView::showsRestartHint() const
{
    // The hint's label sits in the guiding content, so it is not on view in the done row even if
    // the model still asks for it.
    return m_model->showsRestartHint() && m_model->phase() == GuideModel::Phase::guiding;
}

QWidget* PermissionGuideView::statusChip() const
{
    // The chip of the phase that the model is in, which during a fade is the one coming in.
    return showsDoneRow() ? static_cast<QWidget*>(m_doneChip) : static_cast<QWidget*>(m_chip);
}

QWidget* PermissionGuideView::stepCarousel() const
{
    return m_carousel;
}

QString PermissionGuideView::chipText() const
{
    // Reading the guiding chip is enough in both phases, since `modelChanged` writes the same text
    // and colour to the done chip.
    return m_chip->text();
}

QColor PermissionGuideView::chipColor() const
{
    return m_chip->colour();
}

QString PermissionGuideView::carouselCounter() const
{
    return m_carousel ? m_carousel->counter() : QString();
}

QString PermissionGuideView::carouselStep() const
{
    return m_carousel ? m_carousel->step() : QString();
}

QStringList PermissionGuideView::listedSteps() const
{
    // The lines as shown, with their number in front, such as "1. " and the step. The list is
    // empty when the carousel is used.
    QStringList lines;
    for (const ScreenText* line : m_listed)
        lines << line->text();
    return lines;
}

} // namespace stridelog
