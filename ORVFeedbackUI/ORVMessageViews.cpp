/*
 * Builds the widgets that show a message (strip, sheet, survey) and the notices for a version
 * below the minimum, and decides when each is on screen. ORVMessagePresenter asks ORVMessages for
 * the next eligible message, marks it shown and places it as a banner or a window; the pressed
 * button comes back as an action string through a callback that fires once, and handleDone tracks
 * it. The survey keeps its answers in one map and rebuilds its column from that map when the
 * questions in sight change. ORVMinimumVersionGate does the same from minimum_ and dismissed_.
 * Widgets being replaced are retired, not deleted, because the click being handled may come from
 * one of them.
 */
#include "ORVFeedbackUI/ORVMessageViews.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "ORVCoreKit/Storage/ORVText.h"

#include "ORVCoreKit/Core/ORVCore.h"
#include "ORVCoreKit/Messages/ORVMessages.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKitUI/ORVComponents.h"
#include "ORVCoreKitUI/ORVFigureLabel.h"
#include "ORVCoreKitUI/ORVMarkdownText.h"
#include "ORVCoreKitUI/ORVMotion.h"
#include "ORVCoreKitUI/ORVSymbolSet.h"
#include "ORVCoreKitUI/ORVTextBlock.h"
#include "ORVFeedbackUI/ORVFeedbackWidgets.h"
#include "ORVFeedbackUI/ORVKitComponents.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QAbstractButton>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QTextCursor>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace orv {

namespace {

using ORVFeedbackWidgets::figureLabel;
using ORVFeedbackWidgets::label;

// The alpha replaces the colour's own, it does not multiply it: a theme colour that is already
// half transparent comes out at exactly `a`.
QColor tinted(QColor color, double a)
{
    color.setAlphaF(a);
    return color;
}

// A push button of the kit's message views at `size`; a prominent one is
// the bordered prominent main action.
QPushButton* smallButton(const QString& title, bool prominent, QWidget* parent,
    ORVControlSize size = ORVControlSize::regular)
{
    // Auto-default is switched off because in a dialog Qt otherwise lets a focused push button
    // take over Return; here only a button made prominent is marked as the default.
    auto* button = new QPushButton(title, parent);
    button->setDefault(prominent);
    button->setAutoDefault(false);
    if (prominent)
        styleProminentButton(button, ORVKitEnvironment::theme(parent), ORVKitEnvironment::scheme(parent), size);
    else
        sizeStandardButton(button, size);
    return button;
}

// A symbol drawn as vectors at any scale, a square of `side` points.
class ORVSymbolMark : public QWidget {
public:
    ORVSymbolMark(QString symbol, QColor tint, int side, QWidget* parent)
        : QWidget(parent)
        , symbol_(std::move(symbol))
        , tint_(tint)
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ORVSymbolSet::paint(painter, QRectF(rect()), symbol_, tint_);
    }

private:
    QString symbol_;
    QColor tint_;
};

// A survey's number cell: the number on a rounded rectangle (radius 6) that
// takes its share of the row, at least 28 points high; the chosen one in the
// accent's colours.
class ORVNumberCell final : public QAbstractButton {
public:
    // Fill and ink are worked out once, from `selected`, and paintEvent does not look at the
    // checked state. A click therefore changes the cell's look only because setAnswer rebuilds the
    // row with new cells. The checked state is set for assistive technology.
    ORVNumberCell(const QString& number, bool selected, const ORVTheme& theme, ORVColorScheme scheme, QWidget* parent)
        : QAbstractButton(parent)
        , selected_(selected)
        , fill_(selected ? theme.colors.accent.resolve(scheme) : tinted(theme.colors.textPrimary.resolve(scheme), 0.06))
        , ink_(selected ? theme.colors.onAccent.resolve(scheme) : theme.colors.textPrimary.resolve(scheme))
    {
        setText(number);
        setAccessibleName(number);
        setCheckable(true);
        setChecked(selected);
        QFont font = theme.typography.callout;
        font.setWeight(QFont::Medium);
        setFont(font);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(28);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // The width comes from the same equal-digit measure the painting uses, so a cell does not
        // change size between numbers with the same count of digits. The expanding policy then
        // stretches it to its share of the row.
        const QFontMetrics metrics(font());
        return { figureWidth() + 8, std::max(28, metrics.height() + 8) };
    }
    QSize minimumSizeHint() const override { return { figureWidth() + 4, 28 }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a point in on each side keeps the antialiased edge inside the widget, where it
        // would otherwise be cut by the clip.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill_);
        painter.drawPath(ORVDrawing::continuousRoundedRect(area, 6));
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(tinted(palette().color(QPalette::Highlight), 0.8), 2));
            painter.drawPath(ORVDrawing::continuousRoundedRect(area.adjusted(1, 1, -1, -1), 5));
        }
        // The numbers keep one advance per digit.
        paintFigure(painter, QRectF(rect()), text(), font(), ink_, Qt::AlignHCenter);
    }

private:
    int figureWidth() const
    {
        // Equal digits must be set before the width is read, and the result is rounded up so a
        // fractional width cannot cut the last digit: 14.2 gives 15.
        ORVTextBlock block(text(), font(), ink_, Qt::AlignLeft, 1);
        block.setEqualDigits(true);
        return int(std::ceil(block.naturalWidth()));
    }

    bool selected_;
    QColor fill_;
    QColor ink_;
};

// An empty function means the started kit's messages, looked up again at each call; a given one is
// used as it is, which lets a caller supply its own component.
std::function<ORVMessages*()> orShared(std::function<ORVMessages*()> messages)
{
    return messages ? std::move(messages) : ORVKitComponents::sharedMessages();
}

} // namespace

// MARK: - Banner

ORVMessageBanner::ORVMessageBanner(ORVMessage message, ORVMessageDone done, QWidget* parent)
    : ORVKitView(parent)
    , message_(std::move(message))
{
    const ORVTheme t = ORVKitEnvironment::theme(parent);
    const ORVColorScheme s = ORVKitEnvironment::scheme(parent);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(16, 10, 16, 10);
    h->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(ORVSymbolSet::icon(message_.kind == ORVMessage::Kind::whatsNew ? QStringLiteral("sparkles") : QStringLiteral("megaphone.fill"),
        t.colors.accent.resolve(s), 16)
                        .pixmap(16, 16));
    h->addWidget(icon);
    // The column has no parent widget yet, and neither have the labels put in it; Qt gives them
    // this banner as parent when h->addLayout takes the column in.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QFont titleFont = t.typography.callout;
    titleFont.setWeight(QFont::DemiBold);
    texts->addWidget(label(message_.title, titleFont, t.colors.textPrimary.resolve(s), true));
    if (!message_.body.isEmpty()) {
        auto* body = new ORVMarkdownText(message_.body, this);
        body->setObjectName(QStringLiteral("bannerBody"));
        // Two lines, the second cut with "…" when the body runs on.
        body->setLineLimit(2);
        texts->addWidget(body);
    }
    // The texts take the free width, as the flexible space after them would;
    // the space keeps the row's 12 on both of its sides, so the button that
    // follows stays 24 from the texts however narrow the banner.
    h->addLayout(texts, 1);
    h->addSpacing(h->spacing());
    // Both buttons hold a copy of `once`, and the copies share this one callback. Whichever is
    // pressed first empties it, so the other finds nothing left to call.
    auto shared = std::make_shared<ORVMessageDone>(std::move(done));
    auto once = [shared](const QString& action) {
        if (*shared) {
            // The callback is moved out and the shared slot emptied before the call, so a press
            // that arrives while it runs does nothing, and the callable stays alive in the local
            // until it returns.
            ORVMessageDone callback = std::move(*shared);
            *shared = {};
            callback(action);
        }
    };
    if (message_.action) {
        auto* action = smallButton(message_.action->title, true, this, ORVControlSize::small);
        connect(action, &QPushButton::clicked, this, [once] { once(QStringLiteral("primary")); });
        h->addWidget(action);
        action_ = action;
    }
    auto* close = new ORVSymbolButton(QStringLiteral("xmark"), t.colors.textSecondary.resolve(s), 11, this);
    // The button shows only a symbol, so its name has to be set for a screen reader; the tooltip
    // repeats it for the pointer.
    close->setAccessibleName(ORVKitEnvironment::strings(parent).string(ORVStringKey::close, t.brand));
    close->setToolTip(close->accessibleName());
    connect(close, &QAbstractButton::clicked, this, [once] { once(QStringLiteral("dismiss")); });
    h->addWidget(close);
    close_ = close;
}

void ORVMessageBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), tinted(color(theme().colors.accent), 0.1));
    // The line lies inside the banner on its last row, so it adds nothing to the height: in a
    // banner 52 high it covers 51 to 52.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), color(theme().colors.border));
}

// MARK: - Survey

namespace ORVSurveyLimits {

// The whole numbers of a scale question, from min to max, at most kMaxCells of them. Fractions are
// dropped toward zero and a missing bound becomes 1 or 10: min 2.7 with no max gives 2 to 10. A
// max below min is raised to it, so min 5 and max 2 give the single cell 5, and the list holds at
// least the lower bound.
QList<qint64> scaleCells(const ORVMessage::Question& question)
{
    auto whole = [](std::optional<double> v, qint64 fallback) {
        // Infinity and NaN are refused and the rest clamped before the cast, because converting a
        // double that does not fit into qint64 is undefined. The clamp also keeps ++v in the loop
        // far from overflow.
        if (!v || !std::isfinite(*v))
            return fallback;
        return qint64(std::clamp(*v, -1e15, 1e15));
    };
    const qint64 lo = whole(question.min, 1);
    const qint64 hi = std::max(lo, whole(question.max, 10));
    QList<qint64> cells;
    for (qint64 v = lo; v <= hi && cells.size() < kMaxCells; ++v)
        cells << v;
    return cells;
}

// A missing scale counts as 5, and the result stays between 1 and kMaxStars, so a scale of 0 or
// below still draws one star.
int ratingStars(const ORVMessage::Question& question)
{
    const qint64 scale = question.scale.value_or(5);
    return int(std::clamp<qint64>(scale, 1, kMaxStars));
}

// The limit counts characters. Missing, zero and negative lengths all fall back to the default,
// and a large one is held to 100,000, which also makes the cast to int exact.
int textLimit(const ORVMessage::Question& question)
{
    if (!question.maxLength || *question.maxLength <= 0)
        return kDefaultTextLength;
    return int(std::min<qint64>(*question.maxLength, 100'000));
}

// Turns a question's optional numbers into a range the slider code can divide by: max ends at
// least 1 above min, and step ends above zero. A bound or step that is missing or not finite
// leaves the struct's default in place.
Slider slider(const ORVMessage::Question& question)
{
    Slider s;
    if (question.min && std::isfinite(*question.min))
        s.min = std::clamp(*question.min, -1e12, 1e12);
    if (question.max && std::isfinite(*question.max))
        s.max = std::clamp(*question.max, -1e12, 1e12);
    // Runs after both bounds are set, since a max at or below min can come from the message or
    // from a default: min 20 and max 10 become 20 to 21. The step rule below needs this positive
    // width.
    s.max = std::max(s.max, s.min + 1);
    if (question.step && std::isfinite(*question.step))
        s.step = *question.step;
    // At most a thousand steps across the range.
    s.step = std::max(s.step, (s.max - s.min) / 1000);
    // By now a zero, negative or tiny step has been raised as well: 0 to 100 with step 0.01 comes
    // out with step 0.1, which gives 1000 positions.
    return s;
}

double sliderValue(const Slider& slider, double position)
{
    return slider.min + std::round((position - slider.min) / slider.step) * slider.step;
}

// Writes a value for the slider's labels: whole numbers without a fraction, others with at most
// two digits in the locale's notation, then a space and the unit if there is one. 3.0 gives "3",
// 2.5 goes from "2.50" to "2.5", and 1.999 goes from "2.00" to "2".
QString number(double value, const std::optional<QString>& unit, const QLocale& locale)
{
    QString text;
    // The bound lies just under 2 to the power 53, below which a double holds each whole number
    // exactly and the cast to qint64 loses nothing.
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 9e15) {
        text = QString::number(qint64(value));
    } else {
        text = locale.toString(value, 'f', 2);
        // Up to two fraction digits: the zeros at the end go, and the
        // separator with them.
        const QString point = locale.decimalPoint();
        // The zeros are cut only when a separator is present; without this test a text such as
        // "100" would lose digits that count.
        if (text.contains(point)) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(point))
                text.chop(point.size());
        }
    }
    if (unit)
        text += QLatin1Char(' ') + *unit;
    return text;
}

} // namespace ORVSurveyLimits

// The answers are taken as given and not pruned here; ORVMessageSheet passes them already reduced
// to the relevant ones. The first rebuild runs without animation because no column exists yet.
ORVSurveyView::ORVSurveyView(ORVMessage message, ORVSurveyAnswers answers, ORVMessageDone done, Submit submit, QWidget* parent)
    : ORVKitView(parent)
    , message_(std::move(message))
    , answers_(std::move(answers))
    , done_(std::move(done))
    , submitter_(std::move(submit))
{
    root_ = new QVBoxLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// The one place that changes answers_. No value removes the entry, so an unanswered question has
// no key rather than a null one. Pruning comes after the change because the new answer may be what
// hides another question.
void ORVSurveyView::storeAnswer(const QString& question, const std::optional<ORVJSONValue>& value)
{
    if (value)
        answers_.insert(question, *value);
    else
        answers_.remove(question);
    // Answers of questions that are no longer visible go.
    if (message_.survey)
        answers_ = message_.survey->relevantAnswers(answers_);
}

// For inputs that can be replaced after one press (cells, stars, check boxes): the whole column is
// rebuilt to show the new choice. A slider or text field goes through setAnswerInPlace instead,
// since a rebuild at each move or keystroke would take the control away from the user.
void ORVSurveyView::setAnswer(const QString& question, const std::optional<ORVJSONValue>& value)
{
    storeAnswer(question, value);
    rebuild();
    Q_EMIT stateChanged();
}

// Stores without touching the column as long as the same questions stay in sight, so a drag or
// typing goes on in the same widget. A rebuild happens only when the list of visible ids differs
// from the one last built.
void ORVSurveyView::setAnswerInPlace(const QString& question, const std::optional<ORVJSONValue>& value)
{
    storeAnswer(question, value);
    QStringList visible;
    if (message_.survey)
        for (const auto& q : message_.survey->visibleQuestions(answers_))
            visible << q.id;
    if (visible != shownQuestions_) {
        // The answer shows or hides a question: the column is built again,
        // and the input the user is working in takes the focus back.
        QWidget* focused = QApplication::focusWidget();
        // Read before rebuild, which retires the focused input. Focus outside this view is left
        // where it is.
        const bool hadFocus = focused && isAncestorOf(focused);
        rebuild();
        if (hadFocus)
            if (QWidget* input = findChild<QWidget*>(QStringLiteral("surveyInput:") + question); input && input->isVisibleTo(this)) {
                // The named input of a text question is a wrapper whose focus proxy is the real
                // editor; the cursor is then moved to the end so typing goes on after the stored
                // text.
                QWidget* target = input->focusProxy() ? input->focusProxy() : input;
                target->setFocus(Qt::OtherFocusReason);
                if (auto* edit = qobject_cast<QPlainTextEdit*>(target))
                    edit->moveCursor(QTextCursor::End);
            }
    } else if (submit_) {
        // With the column left standing, the submit button is the one part that depends on the
        // answers, because this one may complete the survey or leave it incomplete.
        submit_->setEnabled(canSubmit());
    }
    Q_EMIT stateChanged();
}

// Both the button's enabled state and submit() rest on this test. sending_ blocks a second send
// while one is under way and sent_ blocks any after a success.
bool ORVSurveyView::canSubmit() const
{
    return !sending_ && !sent_ && message_.survey && message_.survey->isComplete(answers_);
}

// Picks the submitter, marks the view as sending and rebuilds it with a busy button, then runs the
// send as a coroutine that comes back to this view on success or failure. A failure leaves the
// answers in place, so the user can send again.
void ORVSurveyView::submit()
{
    if (!canSubmit())
        return;
    Submit submitter = submitter_;
    if (!submitter) {
        // Without the kit's messages component there is nowhere to send to:
        // nothing happens.
        if (!ORVKitComponents::sharedMessages()())
            return;
        submitter = [](ORVMessage m, ORVSurveyAnswers a) -> QCoro::Task<> {
            // Asked for again when the submitter runs, since the check above was made earlier and
            // its pointer was not kept.
            ORVMessages* messages = ORVKitComponents::sharedMessages()();
            if (!messages)
                co_return;
            // `m` and `a` are parameters by value, so they live in this coroutine's frame until
            // the awaited send has ended, even if submitSurvey holds on to references to them.
            QCoro::Task<> task = messages->submitSurvey(m, a);
            co_await task;
        };
    }
    sending_ = true;
    rebuild();
    // The lambda captures nothing on purpose of lifetime: captures would live in `run`, which is
    // gone when submit() returns, while parameters are copied into the coroutine's frame. That
    // also keeps the submitter itself, with what it captured, alive across the await.
    auto run = [](QPointer<ORVSurveyView> self, Submit submitter, ORVMessage message, ORVSurveyAnswers answers) -> QCoro::Task<> {
        std::optional<QString> failure;
        bool failed = false;
        try {
            QCoro::Task<> task = submitter(message, answers);
            co_await task;
        } catch (const ORVTransportError& error) {
            failed = true;
            failure = ORVFeedbackWidgets::failureText(error, self);
        } catch (const std::exception&) {
            failed = true;
        }
        // The view may have been destroyed while the send was under way; the QPointer is then
        // null, and from here on the code touches members.
        if (!self)
            co_return;
        // Cleared before rebuild, which reads it for the busy mark and, through canSubmit, for the
        // enabled state of the new button.
        self->sending_ = false;
        if (failed) {
            self->error_ = failure;
        } else {
            self->sent_ = true;
            self->error_.reset();
        }
        self->rebuild();
        Q_EMIT self->stateChanged();
    };
    // QCoro starts a task at once and lets it run on when the returned Task is dropped, so
    // submit() returns at the first suspension. The message and answers are copies, and later
    // changes in the view do not reach the send.
    run(QPointer(this), submitter, message_, message_.survey ? message_.survey->relevantAnswers(answers_) : answers_);
}

// Reached from the survey's buttons and from the sheet's cancel. finished_ is set before the call
// because the callback may close the window, and a second call then reports nothing.
void ORVSurveyView::leave()
{
    if (finished_ || !done_)
        return;
    finished_ = true;
    done_(QStringLiteral("primary"));
}

// Builds one question as a child of content_, which rebuild() must have replaced already, and
// hands it back for the caller to place. It shows the stored answer as it is now; the controls
// write back through setAnswer or setAnswerInPlace and hold copies of what they need, because they
// outlive this call.
QWidget* ORVSurveyView::buildQuestion(const ORVMessage::Question& question)
{
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    auto* box = new QWidget(content_);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    v->addWidget(label(question.prompt, t.typography.headline, t.colors.textPrimary.resolve(s), true));
    const QString id = question.id;
    // setAnswerInPlace finds the input again by this name after a rebuild. In a row or list of
    // controls the first one carries it.
    const QString inputName = QStringLiteral("surveyInput:") + id;
    const std::optional<ORVJSONValue> current = answers_.contains(id) ? std::optional(answers_.value(id)) : std::nullopt;
    // This helper and numberCells capture by reference, so they may be called only while
    // buildQuestion runs; the connected lambdas inside them capture by value.
    auto boundLabels = [&](const QString& low, const QString& high, QBoxLayout* into) {
        auto* labels = new QHBoxLayout;
        // The default 8 on both sides of the flexible space between the
        // bounds (a box layout puts none next to a spacer item): long
        // labels never run into each other.
        labels->setSpacing(8);
        auto* lowLabel = label(low, t.typography.caption, t.colors.textSecondary.resolve(s));
        lowLabel->setObjectName(QStringLiteral("surveyLowLabel"));
        labels->addWidget(lowLabel);
        labels->addSpacing(labels->spacing());
        labels->addStretch(1);
        auto* highLabel = label(high, t.typography.caption, t.colors.textSecondary.resolve(s));
        highLabel->setObjectName(QStringLiteral("surveyHighLabel"));
        labels->addWidget(highLabel);
        into->addLayout(labels);
    };
    auto numberCells = [&](const QList<qint64>& cells, std::optional<QString> low, std::optional<QString> high) {
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        for (qint64 value : cells) {
            // An answer that is not a whole number matches no cell, and the row then shows nothing
            // chosen.
            const bool selected = current && current->intValue() == value;
            auto* cell = new ORVNumberCell(QString::number(value), selected, t, s, box);
            if (row->isEmpty())
                cell->setObjectName(inputName);
            connect(cell, &QAbstractButton::clicked, this, [this, id, value] { setAnswer(id, ORVJSONValue::number(double(value))); });
            row->addWidget(cell, 1);
        }
        column->addLayout(row);
        if (low || high)
            boundLabels(low.value_or(QString()), high.value_or(QString()), column);
        v->addLayout(column);
    };
    switch (question.type) {
    case ORVMessage::Question::Kind::nps: {
        QList<qint64> cells;
        for (qint64 i = 0; i <= 10; ++i)
            cells << i;
        numberCells(cells, question.minLabel.value_or(text(ORVStringKey::surveyNPSLow)), question.maxLabel.value_or(text(ORVStringKey::surveyNPSHigh)));
        break;
    }
    case ORVMessage::Question::Kind::scale:
        numberCells(ORVSurveyLimits::scaleCells(question), question.minLabel, question.maxLabel);
        break;
    case ORVMessage::Question::Kind::rating: {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        // Zero means no answer and fills no star, as the stars count from 1. For an answer of 3,
        // stars 1 to 3 are filled but only the third is checked, so a screen reader hears one
        // choice.
        const qint64 chosen = current ? current->intValue().value_or(0) : 0;
        for (int i = 1; i <= ORVSurveyLimits::ratingStars(question); ++i) {
            auto* star = new ORVSymbolButton(i <= chosen ? QStringLiteral("star.fill") : QStringLiteral("star"),
                t.colors.warning.resolve(s), 20, box);
            star->setAccessibleName(QString::number(i));
            star->setCheckable(true);
            star->setChecked(i == chosen);
            star->setFocusPolicy(Qt::StrongFocus);
            if (i == 1)
                star->setObjectName(inputName);
            connect(star, &QAbstractButton::clicked, this, [this, id, i] { setAnswer(id, ORVJSONValue::number(double(i))); });
            row->addWidget(star);
        }
        row->addStretch(1);
        v->addLayout(row);
        break;
    }
    case ORVMessage::Question::Kind::slider: {
        const auto range = ORVSurveyLimits::slider(question);
        const QLocale locale;
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* sliderControl = new QSlider(Qt::Horizontal, box);
        sliderControl->setObjectName(inputName);
        // QSlider works in whole positions, so the range is counted in steps: 0 to 10 by 0.5 gives
        // positions 0 to 20, a page step of 2, and position 7 stands for 3.5. The step rule in
        // ORVSurveyLimits::slider holds the count to 1000, so the cast to int fits.
        const int steps = int(std::round((range.max - range.min) / range.step));
        sliderControl->setRange(0, std::max(0, steps));
        sliderControl->setSingleStep(1);
        sliderControl->setPageStep(std::max(1, steps / 10));
        sliderControl->setAccessibleName(question.prompt);
        QPalette tint = sliderControl->palette();
        tint.setColor(QPalette::Highlight, t.colors.accent.resolve(s));
        sliderControl->setPalette(tint);
        const std::optional<double> value = current ? current->doubleValue() : std::nullopt;
        // Unanswered, the thumb rests at the midpoint and nothing is stored.
        const double shownValue = value ? *value : (range.min + range.max) / 2;
        // Set after setRange, which bounds it, and before valueChanged is connected, so placing
        // the thumb is not taken for an answer. For 0 to 10 by 0.5 the midpoint 5 becomes position
        // 10.
        sliderControl->setValue(int(std::round((shownValue - range.min) / range.step)));
        QFont valueFont = t.typography.callout;
        // The number is shown only for a stored answer; until then a dash in the tertiary colour
        // stands in its place, and the first move changes both text and ink.
        valueFont.setWeight(QFont::Medium);
        // The value keeps one advance per digit as the slider moves.
        QLabel* valueText = figureLabel(value ? ORVSurveyLimits::number(*value, question.unit, locale) : QString(QChar(0x2013)),
            valueFont, value ? t.colors.textPrimary.resolve(s) : t.colors.textTertiary.resolve(s));
        valueText->setMinimumWidth(56);
        valueText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QColor answeredInk = t.colors.textPrimary.resolve(s);
        const QPointer<QLabel> shown(valueText);
        const std::optional<QString> unit = question.unit;
        // Every move stores, by pointer, wheel or keyboard alike.
        connect(sliderControl, &QSlider::valueChanged, this, [this, id, range, shown, answeredInk, unit](int position) {
            // Position 7 of a range from 0 by 0.5 gives 3.5; the same function that snaps free
            // values is used, so stored and displayed numbers agree.
            const double stored = ORVSurveyLimits::sliderValue(range, range.min + position * range.step);
            // The label is brought up to date before setAnswerInPlace, which may rebuild the
            // column and retire this very label.
            if (shown) {
                shown->setText(ORVSurveyLimits::number(stored, unit, QLocale()));
                QPalette p = shown->palette();
                p.setColor(QPalette::WindowText, answeredInk);
                shown->setPalette(p);
            }
            setAnswerInPlace(id, ORVJSONValue::number(stored));
        });
        row->addWidget(sliderControl, 1);
        row->addWidget(valueText);
        column->addLayout(row);
        // Bounds without a label of their own show the numbers the slider really uses, after the
        // corrections to min and max, with the unit.
        boundLabels(question.minLabel.value_or(ORVSurveyLimits::number(range.min, question.unit, locale)),
            question.maxLabel.value_or(ORVSurveyLimits::number(range.max, question.unit, locale)), column);
        v->addLayout(column);
        break;
    }
    case ORVMessage::Question::Kind::choice: {
        const bool multiple = question.multiple.value_or(false);
        // Only string items are taken as option ids. An answer that is not an array, or a missing
        // one, leaves the list empty and no box checked.
        QStringList chosen;
        if (const auto items = current ? current->arrayValue() : std::nullopt)
            for (const ORVJSONValue& item : *items)
                if (const auto text = item.stringValue())
                    chosen << *text;
        auto* options = new QVBoxLayout;
        options->setSpacing(4);
        for (const auto& option : question.options.value_or(QList<ORVMessage::Question::Option>())) {
            auto* box2 = new QCheckBox(option.title, box);
            if (options->isEmpty())
                box2->setObjectName(inputName);
            box2->setChecked(chosen.contains(option.id));
            const QString optionID = option.id;
            // `chosen` is the answer as it stood when the boxes were built; it stays right because
            // setAnswer rebuilds them after each click. With a and b stored, ticking c gives a, b,
            // c when several are allowed and just c otherwise.
            connect(box2, &QCheckBox::clicked, this, [this, id, optionID, multiple, chosen](bool on) {
                QStringList next = multiple ? chosen : QStringList();
                // Removing the id first, in both directions, means it cannot end up in the list
                // twice.
                next.removeAll(optionID);
                if (on)
                    next << optionID;
                // Nothing ticked is stored as no answer rather than as an empty array, so the
                // question counts as unanswered.
                if (next.isEmpty()) {
                    setAnswer(id, std::nullopt);
                    return;
                }
                ORVJSONValue::Array items;
                for (const QString& n : next)
                    items.push_back(ORVJSONValue::string(n));
                setAnswer(id, ORVJSONValue::array(items));
            });
            options->addWidget(box2);
        }
        v->addLayout(options);
        break;
    }
    case ORVMessage::Question::Kind::text: {
        const int limit = ORVSurveyLimits::textLimit(question);
        const QString placeholder = question.placeholder.value_or(QString());
        const QString typed = current ? current->stringValue().value_or(QString()) : QString();
        // The field shows the answer as stored: cut to the limit, and empty
        // while only blanks were typed. Each edit is stored at once.
        const auto store = [this, id, limit](const QString& entered) -> QString {
            // Returning an empty text that differs from the blanks typed makes the caller clear
            // the field, so what is seen matches what is stored.
            if (entered.trimmed().isEmpty()) {
                setAnswerInPlace(id, std::nullopt);
                return QString();
            }
            // Cut by characters as a person counts them, so an emoji takes
            // one place and no cut splits it.
            const QString kept = text::prefixCharacters(entered, limit);
            setAnswerInPlace(id, ORVJSONValue::string(kept));
            return kept;
        };
        if (question.multiline.value_or(true)) {
            auto* area = new ORVTextArea(placeholder, 70, box);
            area->setObjectName(inputName);
            area->setFocusProxy(area->editor());
            // The stored text goes in before the change callback is set, so filling the field is
            // not handled as an edit.
            area->setText(typed);
            // store() can rebuild the column and retire this area, so the delayed correction
            // checks that it still exists.
            const QPointer<ORVTextArea> guarded(area);
            area->setOnTextChanged([store, guarded](const QString& entered) {
                const QString kept = store(entered);
                // Not inside the editor's own change: once control is back.
                if (kept != entered)
                    QTimer::singleShot(0, guarded, [guarded, kept] {
                        if (!guarded)
                            return;
                        guarded->setText(kept);
                        guarded->editor()->moveCursor(QTextCursor::End);
                    });
            });
            v->addWidget(area);
        } else {
            auto* field = new ORVTextField(placeholder, box);
            field->setObjectName(inputName);
            field->setFocusProxy(field->lineEdit());
            // As in the multi-line case, filled before the callback is set.
            field->setText(typed);
            const QPointer<ORVTextField> guarded(field);
            field->setOnTextChanged([store, guarded](const QString& entered) {
                const QString kept = store(entered);
                if (kept != entered)
                    QTimer::singleShot(0, guarded, [guarded, kept] {
                        if (guarded)
                            guarded->setText(kept);
                    });
            });
            v->addWidget(field);
        }
        break;
    }
    }
    return box;
}

// A question card's place in the column while the card comes or goes, with
// the gap above it: as tall as the share of both in sight, the card (or, for
// one leaving, its last picture) at its lower edge, so it moves down from
// above the place's top edge as the place opens, and faded. At rest it is
// the card's place exactly, the gap above the card.
class ORVSurveyView::CardSlot final : public QWidget {
public:
    // Takes over the card as a child, which the slot places by hand, with no layout of its own.
    // The gap belongs to the slot and is 0 for the first item, which has nothing above it.
    CardSlot(QWidget* card, int gap, QWidget* parent)
        : QWidget(parent)
        , card_(card)
        , gap_(gap)
    {
        card_->setParent(this);
        setSizePolicy(card_->sizePolicy());
    }
    // For a card that leaves: the real widget goes with the old column and only its picture moves.
    // Mouse events pass through, since a picture has nothing to press.
    CardSlot(QPixmap picture, QSize size, int gap, QWidget* parent)
        : QWidget(parent)
        , picture_(std::move(picture))
        , pictureSize_(size)
        , gap_(gap)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QWidget* card() const { return card_; }

    // Sets one frame. With a gap of 16 and a card 84 high, a share of 0.5 fixes the slot at 50;
    // the card keeps its full 84 and starts at -34, so its lower part shows. The resting flag goes
    // first because place() and the size hints depend on it.
    void setState(double share, double opacity)
    {
        resting_ = false;
        opacity_ = opacity;
        setFixedHeight(int(std::lround(share * (gap_ + cardHeight()))));
        if (card_) {
            // One effect serves all frames and is made at the first; the picture variant fades in
            // paintEvent instead.
            auto* fade = qobject_cast<QGraphicsOpacityEffect*>(card_->graphicsEffect());
            if (!fade) {
                fade = new QGraphicsOpacityEffect(card_);
                card_->setGraphicsEffect(fade);
            }
            fade->setOpacity(opacity);
        }
        place();
        update();
    }
    // Ends the movement and hands sizing back to the layout. The limits that setFixedHeight left
    // behind must be undone, or the slot would keep its last height when the card's text wraps
    // anew. Removing the effect deletes it, as the widget owns it.
    void rest()
    {
        resting_ = true;
        opacity_ = 1;
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        if (card_) {
            card_->setGraphicsEffect(nullptr);
            setSizePolicy(card_->sizePolicy());
        }
        updateGeometry();
        place();
    }

    // While moving, the fixed height alone decides, so the card's own hints are held back; at rest
    // they pass through with the gap added. The height-for-width pair below follows the same rule.
    QSize sizeHint() const override { return card_ && resting_ ? card_->sizeHint() + QSize(0, gap_) : QWidget::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        return card_ && resting_ ? card_->minimumSizeHint() + QSize(0, gap_) : QWidget::minimumSizeHint();
    }
    bool hasHeightForWidth() const override { return card_ && resting_ ? card_->hasHeightForWidth() : false; }
    int heightForWidth(int width) const override { return card_ && resting_ ? card_->heightForWidth(width) + gap_ : -1; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    void paintEvent(QPaintEvent*) override
    {
        if (picture_.isNull())
            return;
        QPainter painter(this);
        painter.setOpacity(opacity_);
        // Lower edges are aligned, so the part that no longer fits is cut at the top. The widget's
        // size is used, not the pixmap's, because on a high-density screen a grabbed picture
        // counts more pixels than points.
        painter.drawPixmap(0, height() - pictureSize_.height(), picture_);
    }

private:
    // The card's full height, whatever share of it is in sight. Wrapped text makes it depend on
    // the width, so it is asked again for each frame.
    int cardHeight() const
    {
        if (!card_)
            return pictureSize_.height();
        // The width the place has, or before it is laid out, the column's.
        const int w = width() > 0 ? width() : parentWidget() ? parentWidget()->width() : 0;
        return card_->hasHeightForWidth() && w > 0 ? card_->heightForWidth(w) : card_->sizeHint().height();
    }
    void place()
    {
        if (!card_)
            return;
        // At rest the card takes what the layout gave the slot, less the gap; while moving it
        // keeps its full height and slides instead of being squeezed.
        const int h = resting_ ? height() - gap_ : cardHeight();
        card_->setGeometry(0, height() - h, width(), h);
    }

    // Null in a slot made for a picture; the methods use that to tell the two kinds apart.
    QWidget* card_ = nullptr;
    QPixmap picture_;
    QSize pictureSize_;
    int gap_ = 0;
    bool resting_ = true;
    double opacity_ = 1;
};

ORVSurveyView::~ORVSurveyView()
{
    // Gone while questions move: the clock stops before the cards go.
    if (questionClock_) {
        // Cut off first, so the clock's lambdas, which read moving_, cannot run while the view is
        // being taken down.
        QObject::disconnect(questionClock_, nullptr, this, nullptr);
        questionClock_->stop();
    }
}

bool ORVSurveyView::isAnimatingQuestions() const
{
    return questionClock_ && questionClock_->state() != QAbstractAnimation::Stopped;
}

// The ids the column was last built for. A question whose picture is still fading out is not among
// them.
QStringList ORVSurveyView::shownQuestions() const
{
    return shownQuestions_;
}

// Jumps to the end state. It runs when the clock finishes and at the start of each rebuild, and
// with nothing moving it changes nothing.
void ORVSurveyView::finishQuestionAnimation()
{
    if (questionClock_) {
        QObject::disconnect(questionClock_, nullptr, this, nullptr);
        questionClock_->stop();
    }
    // The end as if nothing had moved: the cards that came in at rest in
    // their places, those that left gone.
    for (const auto& [slot, entering] : std::as_const(moving_)) {
        if (!slot)
            continue;
        // A card that came in stays inside its slot from then on, so the column need not be built
        // again just to drop the wrapper. One that left is hidden first, which frees its place at
        // once, before the deletion in the event loop.
        if (entering) {
            slot->rest();
        } else {
            slot->hide();
            slot->deleteLater();
        }
    }
    moving_.clear();
}

// Drives the slots rebuild() put into moving_, all from one clock, so the cards that come and
// those that go move together.
void ORVSurveyView::animateQuestions()
{
    const bool reduced = theme().reducesMotion;
    if (!questionClock_)
        questionClock_ = ORVMotion::makeClock(this, QStringLiteral("questionAnimation"), 0);
    // Under reduced motion the cards only fade, in a short plain fade, and
    // the column does not spring: a card that comes in takes its whole
    // place at once, one that leaves keeps its place until it has faded.
    questionClock_->setDuration(reduced ? kReducedFadeMilliseconds : ORVMotion::springMilliseconds(kQuestionResponse));
    const auto apply = [this, reduced](double t) {
        const double e = reduced ? QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(t) : ORVMotion::springOnClock(t, kQuestionResponse);
        for (const auto& [slot, entering] : std::as_const(moving_)) {
            if (!slot)
                continue;
            // At a progress of 0.25 an entering card shows a quarter of its place and opacity, a
            // leaving one three quarters.
            const double shown = entering ? e : 1 - e;
            slot->setState(reduced ? 1 : shown, shown);
        }
    };
    // The first frame is applied before the clock starts; otherwise the cards that come in could
    // be painted once at full size.
    apply(0);
    // The clock is reused, so the handlers of an earlier run go before new ones are connected.
    QObject::disconnect(questionClock_, nullptr, this, nullptr);
    QObject::connect(questionClock_, &QVariantAnimation::valueChanged, this, [apply](const QVariant& value) { apply(value.toDouble()); });
    QObject::connect(questionClock_, &QVariantAnimation::finished, this, [this] { finishQuestionAnimation(); });
    questionClock_->start();
}

// Replaces the whole column from the current state: the thanks once sent, otherwise the visible
// questions, an error notice and the buttons. When the set of questions changed on screen, it also
// prepares the slots for animateQuestions. The old column is only retired here, so the control
// whose click led to this call lives until its handler has returned.
void ORVSurveyView::rebuild()
{
    // A change still under way ends where it was going first, so the cards
    // that leave now are pictured as they stand.
    finishQuestionAnimation();
    // Stays empty once the survey is sent, so the recorded list then says that no question is
    // shown.
    QStringList visible;
    if (!sent_ && message_.survey)
        for (const auto& question : message_.survey->visibleQuestions(answers_))
            visible << question.id;
    // Moves only between two builds that both show questions, with different ones in sight, and
    // only on screen. The rebuilds when a send starts or fails keep the same questions and so swap
    // the column without motion.
    const bool animates = content_ && !sent_ && builtAnswering_
        && visible != shownQuestions_ && isVisible() && window()->isVisible();
    // Pictures of the cards that leave, taken before their column goes.
    QHash<QString, std::pair<QPixmap, QSize>> leaving;
    if (animates)
        for (const QString& id : std::as_const(shownQuestions_))
            if (!visible.contains(id))
                if (QWidget* card = cards_.value(id))
                    leaving.insert(id, { card->grab(), card->size() });
    // These pointers lead into the column that is retired next, so they go with it.
    cards_.clear();
    ORVFeedbackWidgets::retire(content_);
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    content_ = new QWidget(this);
    auto* v = new QVBoxLayout(content_);
    v->setContentsMargins(0, 0, 0, 0);
    constexpr int gap = 16;
    v->setSpacing(gap);
    // While cards come or go the gaps are drawn items of their own, so that
    // a moving card's place opens and closes with the gap above it; at rest
    // the column stands as with the layout's spacing.
    int items = 0;
    if (animates)
        v->setSpacing(0);
    // Puts the gap in front of an item, except the first, while the layout's own spacing is 0.
    // Slots go past this helper because they carry their gap inside.
    const auto add = [&](QWidget* widget) {
        if (animates && items > 0)
            v->addSpacing(gap);
        v->addWidget(widget);
        ++items;
    };
    // The old button belongs to the retired column. In the thanks state the pointer stays null,
    // and setAnswerInPlace tests for that.
    submit_ = nullptr;
    if (sent_) {
        // The thanks: the sent mark beside the text, both in the success colour.
        auto* thanks = new QWidget(content_);
        thanks->setObjectName(QStringLiteral("surveyThanks"));
        auto* row = new QHBoxLayout(thanks);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        const QColor success = t.colors.success.resolve(s);
        // The mark as tall as the text's ascent, centred on its first line.
        const QFontMetrics metrics(t.typography.headline);
        const int side = metrics.ascent();
        auto* mark = new ORVSymbolMark(t.symbols.sent, success, side, thanks);
        ORVFeedbackWidgets::markDecorative(mark);
        auto* markHolder = new QWidget(thanks);
        markHolder->setFixedSize(side, metrics.height());
        mark->setParent(markHolder);
        mark->move(0, (metrics.height() - side) / 2);
        row->addWidget(markHolder, 0, Qt::AlignTop);
        row->addWidget(label(text(ORVStringKey::surveyThanks), t.typography.headline, success, true), 1, Qt::AlignTop);
        add(thanks);
    } else if (message_.survey) {
        // Walks all questions, not just the visible ones, so the picture of a leaving card stands
        // at its old place between its neighbours.
        for (const auto& question : message_.survey->questions) {
            const bool shown = visible.contains(question.id);
            if (!shown && !leaving.contains(question.id))
                continue;
            if (!shown) {
                // The references bind to the temporary pair that value() returns, and the language
                // keeps it alive to the end of this block.
                const auto& [picture, size] = leaving.value(question.id);
                auto* slot = new CardSlot(picture, size, items > 0 ? gap : 0, content_);
                v->addWidget(slot);
                ++items;
                moving_.append({ slot, false });
                continue;
            }
            QWidget* card = buildQuestion(question);
            cards_.insert(question.id, card);
            // Cards that were there before go in as they are, and without animation so do all the
            // others; only a newly visible question gets a slot.
            if (!animates || shownQuestions_.contains(question.id)) {
                add(card);
                continue;
            }
            auto* slot = new CardSlot(card, items > 0 ? gap : 0, content_);
            v->addWidget(slot);
            ++items;
            moving_.append({ slot, true });
        }
        // The notice stays through rebuilds caused by further answers, until another send ends and
        // replaces or clears the error.
        if (error_)
            add(new ORVNotice(t.symbols.offline, *error_, t.colors.danger, content_));
    }
    auto* buttons = new QHBoxLayout;
    // The default 8, not the column's gap (which is none while questions
    // move and their gaps are drawn items).
    buttons->setSpacing(8);
    buttons->addStretch(1);
    if (sent_) {
        auto* done = smallButton(text(ORVStringKey::done), true, content_, ORVControlSize::large);
        connect(done, &QPushButton::clicked, this, [this] { leave(); });
        buttons->addWidget(done);
        setDefaultButton(done);
        setCancelButton(done);
    } else {
        auto* notNow = smallButton(message_.dismissTitle.value_or(text(ORVStringKey::notNow)), false, content_, ORVControlSize::large);
        connect(notNow, &QPushButton::clicked, this, [this] { leave(); });
        buttons->addWidget(notNow);
        auto* send = smallButton(text(ORVStringKey::surveySubmit), true, content_, ORVControlSize::large);
        send->setEnabled(canSubmit());
        connect(send, &QPushButton::clicked, this, [this] { submit(); });
        buttons->addWidget(send);
        submit_ = send;
        // While sending, a small activity indicator stands in for the title.
        setButtonBusy(send, sending_, t.colors.onAccent.resolve(s));
        setDefaultButton(send);
        setCancelButton(notNow);
    }
    // Stands in for the spacing above the buttons that the layout would add if it had not been set
    // to 0.
    if (animates && items > 0)
        v->addSpacing(gap);
    v->addLayout(buttons);
    // The flexible space starts the row and keeps the row's spacing before
    // the first button: a box layout puts none next to a spacer item.
    buttons->insertSpacing(1, buttons->spacing());
    root_->addWidget(content_);
    // Recorded only now, because the loop above compares with the list of the previous build to
    // tell new cards from old ones.
    shownQuestions_ = visible;
    builtAnswering_ = !sent_;
    // The list can differ without leaving a slot to move, for example when only the order changed;
    // the clock is then not started.
    if (animates && !moving_.isEmpty())
        animateQuestions();
}

// MARK: - Sheet

ORVMessageSheet::ORVMessageSheet(ORVMessage message, ORVSurveyAnswers surveyAnswers, ORVMessageDone done, ORVSurveyView::Submit submit,
    QWidget* parent)
    : ORVKitView(parent)
    , message_(std::move(message))
{
    auto shared = std::make_shared<ORVMessageDone>(std::move(done));
    // The survey view gets a copy of this function, and the copies share the one callback, so the
    // sheet reports once whichever button or key ends it.
    done_ = [shared](const QString& action) {
        if (*shared) {
            ORVMessageDone callback = std::move(*shared);
            *shared = {};
            callback(action);
        }
    };
    const ORVTheme t = ORVKitEnvironment::theme(parent);
    const ORVColorScheme s = ORVKitEnvironment::scheme(parent);
    // Only the width is fixed; the height follows the content, and the dialog's layout keeps the
    // window to it.
    setFixedWidth(480);
    auto* v = new QVBoxLayout(this);
    const int pad = int(t.metrics.windowPadding);
    v->setContentsMargins(pad, pad, pad, pad);
    v->setSpacing(int(t.metrics.spacing));
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* icon = new QLabel(this);
    ORVFeedbackWidgets::markDecorative(icon);
    icon->setPixmap(t.brand.resolvedIcon().pixmap(48, 48));
    icon->setFixedSize(48, 48);
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* sheetTitle = label(message_.title, t.typography.title, t.colors.textPrimary.resolve(s), true);
    ORVFeedbackWidgets::markHeading(sheetTitle);
    texts->addWidget(sheetTitle);
    if (!message_.body.isEmpty())
        texts->addWidget(new ORVMarkdownText(message_.body, this));
    header->addLayout(texts, 1);
    v->addLayout(header);
    // The test is whether the message carries a survey, not what its kind says. The survey brings
    // its own buttons, so the constructor ends here and dismiss_ and action_ are not assigned.
    if (message_.survey) {
        // Stored answers to questions that are not visible at the start are dropped before the
        // view sees them.
        ORVSurveyAnswers start = message_.survey->relevantAnswers(surveyAnswers);
        survey_ = new ORVSurveyView(message_, start, done_, std::move(submit), this);
        v->addWidget(survey_);
        return;
    }
    auto* buttons = new QHBoxLayout;
    // The default 8 between the buttons, not the sheet's column spacing.
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* dismiss = smallButton(message_.dismissTitle.value_or(ORVKitEnvironment::strings(parent).string(ORVStringKey::close, t.brand)), false, this, ORVControlSize::large);
    connect(dismiss, &QPushButton::clicked, this, [this] { done_(QStringLiteral("dismiss")); });
    buttons->addWidget(dismiss);
    dismiss_ = dismiss;
    setCancelButton(dismiss);
    if (message_.action) {
        auto* action = smallButton(message_.action->title, true, this, ORVControlSize::large);
        connect(action, &QPushButton::clicked, this, [this] { done_(QStringLiteral("primary")); });
        buttons->addWidget(action);
        action_ = action;
        setDefaultButton(action);
    }
    v->addLayout(buttons);
    // The flexible space starts the row and keeps the row's spacing before
    // the first button (a box layout puts none next to a spacer item).
    buttons->insertSpacing(1, buttons->spacing());
}

// What Escape runs. A survey is left through its own method, so finished_ is kept there; other
// messages report the dismiss action.
void ORVMessageSheet::cancel()
{
    if (survey_)
        survey_->leave();
    else
        done_(QStringLiteral("dismiss"));
}

// MARK: - Presenter

namespace {

// The sheet's window: Escape is the sheet's own dismiss; closing the
// window otherwise reports nothing.
class ORVSheetDialog : public QDialog {
public:
    ORVSheetDialog(QWidget* parent, std::function<void()> cancel)
        : QDialog(parent)
        , cancel_(std::move(cancel))
    {
    }
    // With cancel_ set this does not close the window itself: it tells the sheet, whose callback
    // then closes it. Once cancel_ is empty it is the plain dialog behaviour.
    void reject() override
    {
        if (cancel_)
            cancel_();
        else
            QDialog::reject();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            reject();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        // Must come before the base call: QDialog::closeEvent calls the virtual reject(), which
        // would otherwise report a dismiss for a window that is only being closed.
        cancel_ = {};
        QDialog::closeEvent(event);
    }

private:
    std::function<void()> cancel_;
};

} // namespace

// The content takes the stretch in a column without margins, so a banner inserted at index 0
// pushes it down and the content gives up that height.
ORVMessagePresenter::ORVMessagePresenter(QWidget* content, std::function<ORVMessages*()> messages, QWidget* parent)
    : ORVKitView(parent)
    , content_(content)
    , messages_(orShared(std::move(messages)))
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(content_, 1);
    follow();
}

// Connects to the messages component once it exists. It is called again at each show and each
// presentNext, because the kit may start later than this view is built; comparing with followed_
// prevents a second connection, which would present twice per change.
void ORVMessagePresenter::follow()
{
    ORVMessages* messages = messages_ ? messages_() : nullptr;
    if (!messages || followed_ == messages)
        return;
    followed_ = messages;
    connect(messages, &ORVMessages::didChange, this, [this] { presentNext(); });
}

void ORVMessagePresenter::showEvent(QShowEvent* event)
{
    ORVKitView::showEvent(event);
    follow();
    presentNext();
}

// Places at most one message at a time: while a sheet or a banner stands, it returns without
// asking for the next. A banner on its way out no longer counts, as clearBanner has already let go
// of it.
void ORVMessagePresenter::presentNext()
{
    if (sheet_ || banner_)
        return;
    follow();
    ORVMessages* messages = messages_ ? messages_() : nullptr;
    if (!messages)
        return;
    const std::optional<ORVMessage> next = messages->nextEligible();
    if (!next)
        return;
    if (next->kind == ORVMessage::Kind::survey && messages->isAnswered(*next)) {
        // Retired without reaching the screen, marked shown all the same.
        messages->markShown(*next);
        return;
    }
    messages->markShown(*next);
    // A copy, which the callbacks below capture by value, since they run long after this call has
    // returned.
    const ORVMessage message = *next;
    // A survey goes into the window even when its style says banner, because the strip has no room
    // for questions.
    if (message.kind != ORVMessage::Kind::survey && message.style == ORVMessage::Style::banner) {
        // The banner reports once: one on its way out answers no second
        // press.
        auto* banner = new ORVMessageBanner(message, [this, message](const QString& action) {
            // Tracking and the signal come first, while the banner still counts as shown; only
            // then is the place freed.
            handleDone(message, action);
            clearBanner();
        }, this);
        // Set before finishBannerAnimation, which puts a banner into the column only if it is the
        // current one; the one still leaving is not, and so is retired.
        banner_ = banner;
        // One still leaving is gone first.
        finishBannerAnimation();
        if (animatesBanner())
            animateBanner(banner, true);
        else
            column_->insertWidget(0, banner);
        Q_EMIT placed();
        return;
    }
    // The dialog's parent is the window, not this presenter, so it can outlive the presenter; its
    // callbacks therefore check a QPointer.
    QPointer<ORVMessagePresenter> self(this);
    auto* dialog = new ORVSheetDialog(window(), [self] {
        if (self && self->sheetView_)
            self->sheetView_->cancel();
    });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(message.title);
    ORVKitEnvironment::applyAppearance(dialog);
    dialog->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new ORVMessageSheet(message, {}, [self, message](const QString& action) {
        if (!self)
            return;
        self->handleDone(message, action);
        // Closing goes through closeEvent, which empties the dialog's cancel function, so this
        // does not report a second action.
        if (self->sheet_)
            self->sheet_->close();
    }, {}, dialog);
    layout->addWidget(view);
    // The window keeps to the layout's size hint, so it grows and shrinks with the survey when
    // questions come and go, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    sheet_ = dialog;
    sheetView_ = view;
    dialog->show();
    Q_EMIT placed();
}

void ORVMessagePresenter::clearBanner()
{
    ORVMessageBanner* leaving = banner_;
    // Let go before any movement starts, so presentNext may place the next message while this one
    // is still leaving.
    banner_ = nullptr;
    if (!leaving)
        return;
    if (!animatesBanner()) {
        finishBannerAnimation();
        ORVFeedbackWidgets::retire(leaving);
        return;
    }
    // One still coming in turns back from where it stands.
    const double from = moving_ == leaving ? bannerShown_ : 1;
    finishBannerAnimation();
    // Out of the layout, or the column would go on setting the geometry that layOutMovingBanner
    // sets by hand.
    column_->removeWidget(leaving);
    animateBanner(leaving, false, from);
}

ORVMessagePresenter::~ORVMessagePresenter()
{
    // Gone while a banner moves: its clock stops before the banner goes.
    if (bannerClock_) {
        QObject::disconnect(bannerClock_, nullptr, this, nullptr);
        bannerClock_->stop();
    }
}

bool ORVMessagePresenter::animatesBanner() const
{
    // The banner's spring runs under reduced motion too: only the views
    // whose design says so keep still there.
    return isVisible() && window()->isVisible();
}

bool ORVMessagePresenter::isAnimatingBanner() const
{
    return bannerClock_ && bannerClock_->state() != QAbstractAnimation::Stopped;
}

// The moving banner comes first, so one that is leaving is still reported although banner_ no
// longer points to it.
QWidget* ORVMessagePresenter::shownBanner() const
{
    if (moving_)
        return moving_;
    return banner_;
}

// The height at the presenter's full width: title and body wrap, so a narrower window makes a
// taller banner.
int ORVMessagePresenter::bannerHeight(QWidget* banner) const
{
    return banner->hasHeightForWidth() ? banner->heightForWidth(width()) : banner->sizeHint().height();
}

// Moves a banner in or out on one reused clock. `from` matters only on the way out, as the share
// in sight at the start; an entering one starts at 0.
void ORVMessagePresenter::animateBanner(ORVMessageBanner* banner, bool entering, double from)
{
    if (!bannerClock_)
        bannerClock_ = ORVMotion::makeClock(this, QStringLiteral("bannerAnimation"), ORVMotion::springMilliseconds(kBannerResponse));
    // While it moves the banner stands outside the column, above the
    // content, and the column's top margin is the part of it in sight: the
    // content moves down (or up) with it.
    moving_ = banner;
    movingIn_ = entering;
    if (!entering) {
        // Its buttons take no press on the way out.
        banner->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (banner->isAncestorOf(QApplication::focusWidget()))
            banner->clearFocus();
    }
    auto* fade = new QGraphicsOpacityEffect(banner);
    banner->setGraphicsEffect(fade);
    banner->show();
    banner->raise();
    // The start is laid out before the clock runs, so the banner is not seen for a moment at its
    // old or default geometry.
    layOutMovingBanner(entering ? 0 : from);
    QObject::disconnect(bannerClock_, nullptr, this, nullptr);
    QObject::connect(bannerClock_, &QVariantAnimation::valueChanged, this, [this, from](const QVariant& value) {
        const double e = ORVMotion::springOnClock(value.toDouble(), kBannerResponse);
        // On the way out the spring is scaled to the start: from 0.4, at a progress of 0.5, a
        // share of 0.2 is in sight.
        layOutMovingBanner(movingIn_ ? e : from * (1 - e));
    });
    QObject::connect(bannerClock_, &QVariantAnimation::finished, this, [this] { finishBannerAnimation(); });
    bannerClock_->start();
}

// Places one frame. For a banner 60 high and a share of 0.25, 15 are in sight: the column's top
// margin becomes 15 and the banner starts at -45, so its lower edge meets the top of the content.
void ORVMessagePresenter::layOutMovingBanner(double shown)
{
    if (!moving_)
        return;
    // Kept so that a resize can lay out the same share again and bannerProgress can report it.
    bannerShown_ = shown;
    const int height = bannerHeight(moving_);
    const int inSight = int(std::lround(shown * height));
    column_->setContentsMargins(0, inSight, 0, 0);
    moving_->setGeometry(0, inSight - height, width(), height);
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(moving_->graphicsEffect()))
        fade->setOpacity(shown);
}

// Ends a movement at once, either because the clock ran out or because another change needs the
// place. With nothing moving it only stops the clock.
void ORVMessagePresenter::finishBannerAnimation()
{
    if (bannerClock_) {
        QObject::disconnect(bannerClock_, nullptr, this, nullptr);
        bannerClock_->stop();
    }
    ORVMessageBanner* moved = moving_;
    // Cleared before the rest, so a resize set off by the layout changes below no longer moves the
    // banner by hand.
    moving_ = nullptr;
    if (!moved)
        return;
    // The end as if nothing had moved: the banner in the column above the
    // content, or gone.
    column_->setContentsMargins(0, 0, 0, 0);
    moved->setGraphicsEffect(nullptr);
    // Only a banner that came in and is still the current one joins the column; one on its way
    // out, or already replaced, is retired.
    if (movingIn_ && moved == banner_)
        column_->insertWidget(0, moved);
    else
        ORVFeedbackWidgets::retire(moved);
}

double ORVMessagePresenter::bannerProgress() const
{
    if (moving_)
        return bannerShown_;
    return banner_ ? 1 : 0;
}

void ORVMessagePresenter::resizeEvent(QResizeEvent* event)
{
    ORVKitView::resizeEvent(event);
    // A new width may change the banner's height through wrapping, so margin and position are
    // worked out again for the same share.
    if (moving_)
        layOutMovingBanner(bannerShown_);
}

// Without a messages component nothing is tracked, but the action still opens its address and the
// signal is still sent. Only "primary" on a message with an action opens anything.
void ORVMessagePresenter::handleDone(const ORVMessage& message, const QString& action)
{
    if (ORVMessages* messages = messages_ ? messages_() : nullptr)
        messages->trackAction(action, message);
    if (action == QLatin1String("primary") && message.action)
        ORVCoreKitUI::openServiceURL(message.action->url);
    Q_EMIT finished(action);
}

// MARK: - Gate

ORVUpdateRequiredView::ORVUpdateRequiredView(ORVMinimumVersion minimum, std::function<void()> update, QWidget* parent)
    : ORVKitView(parent)
{
    const ORVTheme t = ORVKitEnvironment::theme(parent);
    const ORVColorScheme s = ORVKitEnvironment::scheme(parent);
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto* column = new QWidget(this);
    column->setMaximumWidth(420);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(40, 40, 40, 40);
    v->setSpacing(14);
    auto* icon = new QLabel(column);
    ORVFeedbackWidgets::markDecorative(icon);
    icon->setPixmap(t.brand.resolvedIcon().pixmap(72, 72));
    v->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = label(ORVKitEnvironment::strings(parent).string(ORVStringKey::updateRequiredTitle, t.brand), t.typography.title,
        t.colors.textPrimary.resolve(s), true);
    title->setAlignment(Qt::AlignHCenter);
    ORVFeedbackWidgets::markHeading(title);
    v->addWidget(title);
    auto* detail = label(minimum.message.value_or(ORVKitEnvironment::strings(parent).string(ORVStringKey::updateRequiredDetail, t.brand)),
        t.typography.callout, t.colors.textSecondary.resolve(s), true);
    detail->setAlignment(Qt::AlignHCenter);
    v->addWidget(detail);
    if (minimum.url) {
        auto* button = smallButton(ORVKitEnvironment::strings(parent).string(ORVStringKey::updateNow, t.brand), true, column,
            ORVControlSize::large);
        connect(button, &QPushButton::clicked, this, [update = std::move(update)] { update(); });
        v->addWidget(button, 0, Qt::AlignHCenter);
        update_ = button;
    }
    auto* row = new QHBoxLayout;
    // Equal stretches on both sides, and above and below, keep the column centred while its width
    // stops at 420.
    row->addStretch(1);
    row->addWidget(column);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

void ORVUpdateRequiredView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), tinted(color(theme().colors.background), 0.97));
}

// Empty functions fall back to the started kit: its remote config, looked up at each use, and
// ORVCore::track for the events.
ORVMinimumVersionGate::ORVMinimumVersionGate(QWidget* content, std::function<ORVRemoteConfig*()> config, ORVUsageTracker track, QWidget* parent)
    : ORVKitView(parent)
    , content_(content)
    , config_(config ? std::move(config) : ORVKitComponents::sharedConfig())
    , track_(track ? std::move(track) : [](const QString& event, const ORVEventProperties& properties) { ORVCore::track(event, properties); })
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(content_, 1);
    follow();
}

void ORVMinimumVersionGate::follow()
{
    ORVRemoteConfig* config = config_ ? config_() : nullptr;
    if (!config || followed_ == config)
        return;
    followed_ = config;
    connect(config, &ORVRemoteConfig::didChange, this, [this] { refresh(); });
}

void ORVMinimumVersionGate::showEvent(QShowEvent* event)
{
    ORVKitView::showEvent(event);
    refresh();
}

// Compares the config's answer with the minimum on display and rebuilds only on a difference, so
// repeated change signals do not replace the strip or take the focus from the update button.
void ORVMinimumVersionGate::refresh()
{
    if (fixture_)
        return;
    follow();
    ORVRemoteConfig* config = config_ ? config_() : nullptr;
    // A config that is missing counts like a version that meets the minimum: a notice on display
    // is taken down, and nothing happens if there was none.
    if (!config || !config->isBelowMinimum()) {
        if (minimum_) {
            minimum_.reset();
            apply();
        }
        return;
    }
    // minimum_ still holds the earlier state here, so the event is tracked when a notice first
    // appears and not when its text or address changes.
    if (!minimum_)
        track_(QStringLiteral("orv_update_prompt"), { { QStringLiteral("action"), QStringLiteral("shown") } });
    const std::optional<ORVMinimumVersion> next = config->minimum();
    if (next == minimum_)
        return;
    minimum_ = next;
    apply();
}

void ORVMinimumVersionGate::update()
{
    if (!minimum_ || !minimum_->url)
        return;
    // Copied before tracking, so the address to open does not depend on minimum_ staying as it is
    // while track_ runs.
    const QUrl url = *minimum_->url;
    track_(QStringLiteral("orv_update_prompt"), { { QStringLiteral("action"), QStringLiteral("update") } });
    ORVCoreKitUI::openServiceURL(url);
}

void ORVMinimumVersionGate::later()
{
    track_(QStringLiteral("orv_update_prompt"), { { QStringLiteral("action"), QStringLiteral("later") } });
    // Hides the strip for later refreshes too. A blocking minimum is not affected, as apply()
    // tests this flag only for the strip.
    dismissed_ = true;
    apply();
}

// Draws the state of minimum_ and dismissed_ from scratch: a strip above the content, a screen
// over it, or neither. Old parts are retired because later() arrives here from a click on a button
// in the strip.
void ORVMinimumVersionGate::apply()
{
    ORVFeedbackWidgets::retire(banner_);
    ORVFeedbackWidgets::retire(overlay_);
    banner_ = nullptr;
    overlay_ = nullptr;
    bannerUpdate_ = nullptr;
    notNow_ = nullptr;
    // A minimum that does not say whether it blocks is treated as one that does not.
    const bool blocking = minimum_ && minimum_->blocking.value_or(false);
    if (minimum_ && !blocking && !dismissed_) {
        const ORVTheme t = theme();
        const ORVColorScheme s = scheme();
        class Strip : public ORVKitView {
        public:
            using ORVKitView::ORVKitView;

        protected:
            void paintEvent(QPaintEvent*) override
            {
                QPainter painter(this);
                painter.fillRect(rect(), tinted(color(theme().colors.warning), 0.12));
            }
        };
        auto* strip = new Strip(this);
        auto* h = new QHBoxLayout(strip);
        h->setContentsMargins(16, 8, 16, 8);
        h->setSpacing(10);
        auto* icon = new QLabel(strip);
        icon->setPixmap(ORVSymbolSet::icon(QStringLiteral("arrow.down.circle.fill"), t.colors.warning.resolve(s), 16).pixmap(16, 16));
        h->addWidget(icon);
        h->addWidget(label(minimum_->message.value_or(text(ORVStringKey::updateRequiredDetail)), t.typography.callout,
                         t.colors.textPrimary.resolve(s), true),
            1);
        if (minimum_->url) {
            auto* update = smallButton(text(ORVStringKey::updateNow), true, strip, ORVControlSize::small);
            // The local button is also called `update` and hides the method of that name, hence
            // the explicit this->.
            connect(update, &QPushButton::clicked, this, [this] { this->update(); });
            h->addWidget(update);
            bannerUpdate_ = update;
        }
        auto* notNow = smallButton(text(ORVStringKey::notNow), false, strip, ORVControlSize::small);
        connect(notNow, &QPushButton::clicked, this, [this] { later(); });
        h->addWidget(notNow);
        notNow_ = notNow;
        column_->insertWidget(0, strip);
        banner_ = strip;
    }
    // What the screen covers is out of reach of the keyboard too: Tab must
    // not walk into the application behind it.
    if (content_)
        content_->setEnabled(!blocking);
    if (blocking) {
        // The screen is a child outside the layout, so it lies over the content instead of beside
        // it; its geometry is set here and again in resizeEvent.
        overlay_ = new ORVUpdateRequiredView(*minimum_, [this] { update(); }, this);
        overlay_->setGeometry(rect());
        overlay_->show();
        overlay_->raise();
        // Disabling the content took the keyboard focus from it, so the update button gets it and
        // can be pressed without the mouse.
        if (overlay_->updateButton())
            overlay_->updateButton()->setFocus();
    }
    // Sent last, when the pointers to the strip, the screen and their buttons already show the new
    // state.
    Q_EMIT changed();
}

void ORVMinimumVersionGate::resizeEvent(QResizeEvent* event)
{
    ORVKitView::resizeEvent(event);
    if (overlay_)
        overlay_->setGeometry(rect());
}

} // namespace orv
