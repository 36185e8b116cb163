/*
 * Draws and measures the self-painted pieces of the welcome window. Texts arrive already resolved,
 * while colours are read from the view environment at each paint, so a new theme needs a repaint
 * and not a rebuild. The headline and the lede lay out their text with the same settings when
 * measuring and when painting, so the sizes they report match what is drawn. The top-bar button
 * and the step dots take new content through setters, which tell the layout as well as asking for
 * a repaint, because their width depends on that content.
 */
#include "StridelogUI/Welcome/WelcomeViewParts.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "ORVCoreKitUI/ORVTextBlock.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Render/RenderMode.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace stridelog {

namespace {

QFont headlineFont(double size)
{
    QFont font = orv::ORVFonts::serif(size, QFont::Medium);
    // Absolute spacing stays at −0.4 whatever the point size, so the width of a line does not
    // shrink exactly in step with its size. The fitting below has to measure again for this
    // reason.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return font;
}

// The asterisks only mark emphasis and must not be spoken: "one *two* three" is announced as "one
// two three".
QString withoutAsterisks(QString text)
{
    return text.remove(QLatin1Char('*'));
}

} // namespace

WelcomeHeadline::WelcomeHeadline(QString text, QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(std::move(text))
{
    Accessibility::setRole(this, QAccessible::Heading);
    setObjectName(QStringLiteral("welcomeHeadline"));
    setAccessibleName(withoutAsterisks(text_));
    setFixedHeight(38);
}

namespace {

// Measuring and painting both get their block here, so a size found to fit while measuring also
// fits when painted. The colours have no effect on the width, which is why measuring passes plain
// black for both.
orv::ORVTextBlock headlineBlock(const QString& text, double size, QColor ink, QColor accent, int maxLines)
{
    orv::ORVTextBlock block
        = orv::ORVTextBlock::emphasized(text, headlineFont(size), std::move(ink), std::move(accent), Qt::AlignHCenter, maxLines);
    block.setLetterSpacing(-0.4);
    return block;
}

} // namespace

WelcomeHeadline::Fit WelcomeHeadline::fit(const QString& text, double width)
{
    // Measured as drawn: emphasised pieces are set in italics.
    const auto natural = [&text](double size) { return headlineBlock(text, size, Qt::black, Qt::black, 0).naturalWidth(); };
    const double full = natural(fullSize);
    // Text with no width, such as an empty string, keeps the full size and never reaches the
    // division below.
    if (full <= width || full <= 0)
        return { fullSize, false };
    double size = std::max(smallestSize, std::floor(fullSize * width / full * 10) / 10);
    // Scaling the letters leaves their spacing and hinting behind: step down
    // until the line fits, or the smallest size is reached.
    while (size > smallestSize && natural(size) > width)
        size = std::max(smallestSize, std::round(size * 10 - 1) / 10);
    // The loop ends either on a size that fits or at the smallest one, so `truncated` is true just
    // when the text is too wide even at 24.
    return { size, natural(size) > width };
}

WelcomeHeadline::Fit WelcomeHeadline::fitted() const
{
    return fit(text_, width() - 2 * inset);
}

void WelcomeHeadline::paintEvent(QPaintEvent*)
{
    if (text_.isEmpty())
        return;
    const StridelogTheme theme = environment().theme();
    const double w = width() - 2 * inset;
    // Past the smallest size the one line is cut with an ellipsis.
    const orv::ORVTextBlock block
        = headlineBlock(text_, fit(text_, w).size, theme.ink(InkLevel::label), theme.palette().accentInk, 1);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The block is centred in the widget's height, so a headline set smaller stays on the same
    // middle line.
    const double h = block.height(w);
    block.paint(painter, QRectF(inset, (height() - h) / 2, w, h));
}

WelcomeLede::WelcomeLede(QString text, QWidget* parent)
    : WelcomeLede(std::move(text), 15, Qt::AlignHCenter, 500, parent)
{
}

WelcomeLede::WelcomeLede(QString text, double size, Qt::Alignment alignment, int maxWidth, QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(std::move(text))
    , size_(size)
    , alignment_(alignment)
    , maxWidth_(maxWidth)
{
    Accessibility::setRole(this, QAccessible::StaticText);
    setObjectName(QStringLiteral("welcomeText"));
    setAccessibleName(text_);
}

// Measures at the narrower of the offered width and the maximum, exactly as the painting does: a
// lede offered 640 is measured at 500. The two must stay alike, or the last line could be cut.
// Empty text takes no height at all.
int WelcomeLede::heightForWidth(int width) const
{
    if (text_.isEmpty())
        return 0;
    const orv::ORVTextBlock block(text_, orv::ORVFonts::system(size_), Qt::black, alignment_);
    return int(std::ceil(block.height(std::min(maxWidth_, width))));
}

QSize WelcomeLede::sizeHint() const
{
    return QSize(640, heightForWidth(640));
}

void WelcomeLede::paintEvent(QPaintEvent*)
{
    const StridelogTheme theme = environment().theme();
    const orv::ORVTextBlock block(text_, orv::ORVFonts::system(size_), theme.ink(InkLevel::label2), alignment_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = std::min(maxWidth_, width());
    block.paint(painter, QRectF((width() - w) / 2, 0, w, height()));
}

WelcomeTopBarButton::WelcomeTopBarButton(
    QString title, std::optional<QString> symbol, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
{
    setText(title);
    setCursor(Qt::ArrowCursor);
    // Focus comes by Tab and not by a click, so pressing the button leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // Tab reaches it, so it shows where the keys are: the module's ring
    // round the capsule it is pressed on.
    DrawnFocusContainer::attach(this, FocusShape::capsule, false);
    // An empty action is allowed: calling an empty std::function would throw, so it is checked
    // first.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

// The state is asked of `isOn` at each reading and never copied here, so whatever the closure
// captures must live as long as the button.
void WelcomeTopBarButton::makeToggle(std::function<bool()> isOn)
{
    isOn_ = std::move(isOn);
    // Read as a check box, with its state: as a push button it would be
    // read "pressed" when on and nothing at all when off.
    Accessibility::setToggle(this, QAccessible::CheckBox);
}

void WelcomeTopBarButton::setContent(const QString& title, const std::optional<QString>& symbol)
{
    setText(title);
    symbol_ = symbol;
    updateGeometry();
    update();
}

// The paddings and the symbol's 15 + 5 repeat the numbers of the painting below and must change
// with them. A title 40 wide with a symbol gives 9 + 20 + 40 + 9 = 78.
QSize WelcomeTopBarButton::sizeHint() const
{
    const double text = QFontMetricsF(orv::ORVFonts::system(12)).horizontalAdvance(this->text());
    const double symbolWidth = symbol_ ? 15 + 5 : 0;
    return QSize(int(std::ceil(9 + symbolWidth + text + 9)), 24);
}

bool WelcomeTopBarButton::event(QEvent* event)
{
    // This class derives from QAbstractButton and not from EnvironmentWidget, so it has to watch
    // for the environment's change itself to be repainted in the new colours.
    if (event->type() == ViewEnvironment::changeEventType())
        update();
    return QAbstractButton::event(event);
}

bool WelcomeTopBarButton::hitButton(const QPoint& position) const
{
    // Tests the middle of the pixel and not its top left corner: the press at (0, 0) is looked up
    // at (0.5, 0.5), which lies outside the rounded end.
    return orv::ORVDrawing::capsule(QRectF(rect())).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void WelcomeTopBarButton::paintEvent(QPaintEvent*)
{
    const StridelogTheme theme = ViewEnvironment::of(this).theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    if (isDown()) {
        painter.fillPath(orv::ORVDrawing::capsule(bounds), theme.ink(InkLevel::label4));
    }
    const QColor ink = theme.ink(InkLevel::label2);
    double x = 9;
    if (symbol_) {
        Symbols::paint(painter, QRectF(x, (height() - 15) / 2.0, 15, 15), *symbol_, ink);
        x += 15 + 5;
    }
    const QFont font = orv::ORVFonts::system(12);
    painter.setFont(font);
    painter.setPen(ink);
    const QFontMetricsF metrics(font);
    // The text is placed by its baseline. With a height of 24, an ascent of 11 and a descent of 3
    // the baseline is at 16, and the text spans 5 to 19, centred.
    painter.drawText(QPointF(x, (height() + metrics.ascent() - metrics.descent()) / 2), text());
}

WelcomeStepDots::WelcomeStepDots(QWidget* parent)
    : EnvironmentWidget(parent)
{
    Accessibility::setRole(this, QAccessible::StaticText);
    setObjectName(QStringLiteral("welcomeSteps"));
}

// `current` counts from 0. An index outside the range highlights no dot.
void WelcomeStepDots::setStep(int current, int count, const QString& label)
{
    current_ = current;
    count_ = count;
    setAccessibleName(label);
    updateGeometry();
    update();
}

QSize WelcomeStepDots::sizeHint() const
{
    // Five dots take 5 × 8 + 4 × 8 = 72. The max keeps a count of 0 from giving a negative width.
    return QSize(count_ * 8 + std::max(0, count_ - 1) * 8, 8);
}

void WelcomeStepDots::paintEvent(QPaintEvent*)
{
    const StridelogTheme theme = environment().theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double top = (height() - 8) / 2.0;
    for (int i = 0; i < count_; ++i) {
        painter.setBrush(theme.ink(i == current_ ? InkLevel::label2 : InkLevel::label3));
        painter.drawEllipse(QRectF(i * 16, top, 8, 8));
    }
}

// `examples` is kept as a bare pointer and handed on at each paint, so its owner must outlive this
// view.
WelcomeStageView::WelcomeStageView(
    WelcomePage page, const WelcomeExamples* examples, QString unit, QString line, QWidget* parent)
    : EnvironmentWidget(parent)
    , page_(page)
    , examples_(examples)
    , unit_(std::move(unit))
    , line_(std::move(line))
{
    Accessibility::setRole(this, QAccessible::Graphic);
    setObjectName(QStringLiteral("welcomeStage"));
    // The stage's frame is 300 high; its caption may reach a few points
    // below it, into the space above the headline, as it would unclipped.
    setFixedSize(640, 320);
    setAttribute(Qt::WA_TranslucentBackground);
}

void WelcomeStageView::setProgress(double progress)
{
    // A tick that brings the same progress costs no repaint of the stage.
    if (progress == progress_)
        return;
    progress_ = progress;
    update();
}

void WelcomeStageView::paintEvent(QPaintEvent*)
{
    const ViewEnvironment& env = environment();
    WelcomeStageInputs inputs;
    inputs.theme = env.theme();
    inputs.locale = env.locale;
    inputs.examples = examples_;
    inputs.unit = unit_;
    inputs.line = line_;
    QPainter painter(this);
    paintWelcomeStage(painter, page_, inputs, progress_);
}

} // namespace stridelog
