/*
 * Shows the form for writing a feedback report and takes that report through sending to a receipt
 * or an error. What the user enters lives in members such as message_, email_ and attachments_,
 * and the widgets are a disposable picture of them: rebuild drops the whole face and makes the one
 * that phase_ and the placement ask for, while refreshLive updates the counter, hint and Send
 * button in place as text changes. send moves the phase to sending and starts a coroutine that
 * ends in finishSend or failSend. setPhase is where phase_ changes, so the crossfade between faces
 * starts there too.
 */
#include "ORVFeedbackUI/ORVFeedbackComposeView.h"

#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKit/Storage/ORVText.h"
#include "ORVCoreKitUI/ORVComponents.h"
#include "ORVCoreKitUI/ORVMotion.h"
#include "ORVCoreKitUI/ORVStageControls.h"
#include "ORVCoreKitUI/ORVSymbolSet.h"
#include "ORVFeedbackUI/ORVAttachmentIntake.h"
#include "ORVFeedbackUI/ORVFeedbackWidgets.h"
#include "ORVFeedbackUI/ORVWindowSnapshot.h"
#include "ORVReportUI/ORVReportPreview.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVariantAnimation>

#include <qcoro/qcorotask.h>

namespace orv {

namespace ORVComposeRules {

bool emailIsAcceptable(const QString& email)
{
    QString trimmed = email;
    while (!trimmed.isEmpty() && (trimmed.front() == u' ' || trimmed.front() == u'\t'))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == u' ' || trimmed.back() == u'\t'))
        trimmed.chop(1);
    return trimmed.isEmpty() || ORVReport::isValidEmail(email);
}

// The two length limits count different things. The minimum of 3 looks at the trimmed message, so
// "  ok  " counts as 2 and cannot go; the maximum looks at the whole text, so with a limit of 5000
// a message of 4998 letters and 3 trailing spaces counts as 5001 and cannot go either. Both count
// through text::characterCount, as the counter does, so the number on screen is the one that
// decides.
bool canSend(const QString& message, const QString& email, qsizetype maxLength, bool sending)
{
    return !sending && text::characterCount(message.trimmed()) >= 3 && text::characterCount(message) <= maxLength
        && emailIsAcceptable(email);
}

QString counter(const QString& message, qsizetype maxLength)
{
    // Both numbers as plain integers, in every language ("62 / 5000").
    return QStringLiteral("%1 / %2").arg(qint64(text::characterCount(message))).arg(qint64(maxLength));
}

// Stands where the thread token goes in the report that previewedReport makes, so the preview
// shows this sentence in that place.
QString previewThreadToken()
{
    return QStringLiteral("(a random secret made when you send, kept only on this computer)");
}

} // namespace ORVComposeRules

namespace {

using ORVFeedbackWidgets::figureLabel;
// The label of a checkbox made of other widgets: a click on it toggles the
// box, as a click on a checkbox's own title does.
class CheckboxLabel final : public QWidget {
public:
    // The box is held weakly: the label and the box are siblings in the form, and either may be
    // destroyed first.
    CheckboxLabel(QAbstractButton* box, QWidget* parent)
        : QWidget(parent)
        , box_(box)
    {
        setAccessibleName(QString());
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // As with a real checkbox, the release decides: pressing here and letting go outside the
        // label leaves the box alone, and so does a click while the box is disabled. The change
        // goes through toggle(), so the box's toggled signal carries it to includeDiagnostics_
        // like a click on the box itself.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && box_ && box_->isEnabled())
            box_->toggle();
        QWidget::mouseReleaseEvent(event);
    }
    // QWidget ignores a press by default and Qt then offers it to the parent, which would also
    // receive the release. Accepting the press keeps the release coming here.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    QPointer<QAbstractButton> box_;
};

// A hairline half a point high in `color`: drawn as a 0.5-point band at the
// top of a one-point row, so on a 2x screen it is one device pixel.
class HalfPointHairline final : public QWidget {
public:
    HalfPointHairline(QColor color, QWidget* parent)
        : QWidget(parent)
        , color_(color)
    {
        setFixedHeight(1);
        // The line takes no part in mouse handling; clicks on it go to what lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const QColor& color() const { return color_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Needed for the fraction: on a 1x screen the band covers half of its pixel row, and
        // antialiasing draws that as about half the strength, so an alpha of 0.08 comes out near
        // 0.04.
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(0, 0, width(), 0.5), color_);
    }

private:
    QColor color_;
};

using ORVFeedbackWidgets::label;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

// Takes the starting values but builds no widgets; those come with the first rebuild, for instance
// from environmentChanged. A category passed in wins even if the feedback component has none with
// that id, in which case selectedCategory returns null and the prompt is empty. Without one the
// first category is taken, and "feedback" when there is no list to take from.
ORVFeedbackComposeView::ORVFeedbackComposeView(ORVFeedback* feedback, std::optional<QString> category,
    std::function<void(const QString&)> onConversation, QWidget* parent)
    : ORVKitView(parent)
    , feedback_(feedback)
    , onConversation_(std::move(onConversation))
{
    if (category)
        category_ = *category;
    else if (feedback && !feedback->categories().isEmpty())
        category_ = feedback->categories().first().id;
    else
        category_ = QStringLiteral("feedback");
    includeDiagnostics_ = feedback ? feedback->options().includeDiagnosticsByDefault : true;
    // Read once, at construction. dragEnterEvent and acceptDrop ask allowsAttachments again, so
    // switching attachments off later still turns drops away.
    setAcceptDrops(allowsAttachments());
    root_ = new QVBoxLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    // The filter sits on the application because the activation of any of its windows, not just
    // the one holding this form, makes eventFilter look again for a window to snapshot.
    qApp->installEventFilter(this);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // Works while the focus is on the form or anything inside it, the message area included. The
    // shortcut does not look at the Send button's enabled state, so send has to check canSend
    // itself.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { send(); });
}

ORVFeedbackComposeView::~ORVFeedbackComposeView()
{
    qApp->removeEventFilter(this);
    // Closed while a change of phase runs: its clock stops before the faces
    // it draws on go.
    if (phaseClock_) {
        QObject::disconnect(phaseClock_, nullptr, this, nullptr);
        phaseClock_->stop();
    }
}

qsizetype ORVFeedbackComposeView::maxLength() const
{
    // 5000 stands in when the feedback component is gone, so the counter and canSend still have a
    // limit to work with.
    return feedback_ ? feedback_->options().maxMessageLength : 5000;
}

bool ORVFeedbackComposeView::allowsAttachments() const
{
    return feedback_ && feedback_->options().allowsAttachments;
}

// Null when the feedback component is gone or no category carries category_. Callers must allow
// for that; the two form builders fall back to an empty prompt.
const ORVFeedbackCategory* ORVFeedbackComposeView::selectedCategory() const
{
    if (!feedback_)
        return nullptr;
    for (const ORVFeedbackCategory& c : feedback_->categories())
        if (c.id == category_)
            return &c;
    return nullptr;
}

// False while a send runs, which disables the button through refreshLive and makes a second call
// to send return at once.
bool ORVFeedbackComposeView::canSend() const
{
    return ORVComposeRules::canSend(message_, email_, maxLength(), phase_ == Phase::sending);
}

void ORVFeedbackComposeView::chooseCategory(const QString& id)
{
    category_ = id;
    // A full rebuild, since both the marked category and the prompt of the message area change.
    // The text typed so far survives because it is kept in message_ and email_ and put back into
    // the new fields.
    rebuild();
    if (messageArea_)
        messageArea_->editor()->setFocus();
}

void ORVFeedbackComposeView::setMessage(const QString& text)
{
    message_ = text;
    // An area that already shows this text is left alone. refreshLive runs in either case, so the
    // counter and the Send button follow message_ even before any area has been built.
    if (messageArea_ && messageArea_->text() != text)
        messageArea_->setText(text);
    refreshLive();
}

void ORVFeedbackComposeView::setEmail(const QString& text)
{
    email_ = text;
    if (emailField_ && emailField_->text() != text)
        emailField_->setText(text);
    refreshLive();
}

ORVNotice* ORVFeedbackComposeView::failureNotice(QWidget* parent) const
{
    const ORVTheme t = theme();
    auto* notice = new ORVNotice(t.symbols.offline, failure_, t.colors.danger, parent);
    // animatePhase finds the notice by this name. Under another name the search comes up empty and
    // the notice appears without its fade.
    notice->setObjectName(QStringLiteral("failureNotice"));
    return notice;
}

void ORVFeedbackComposeView::setIncludeDiagnostics(bool include)
{
    includeDiagnostics_ = include;
}

// The order matters: finish any running change, photograph the old face, then store the phase and
// rebuild, then animate. After the rebuild content_ is already the new face, so a later grab would
// picture the wrong one. Setting the same phase again still rebuilds and emits phaseChanged, but
// does not animate.
void ORVFeedbackComposeView::setPhase(Phase phase)
{
    const Phase from = phase_;
    // A change that is still under way ends where it was going first, so the
    // face that leaves now is drawn as it stands, without a fade on it.
    finishPhaseAnimation();
    // The receipt is one face, and editing, sending and failed share the other. So sending to sent
    // and sent to editing swap faces, editing to sending does not, and sending to failed keeps the
    // form and fades in its notice alone.
    const bool swapsFace = (from == Phase::sent) != (phase == Phase::sent);
    const bool noticeEnters = from != Phase::failed && phase == Phase::failed;
    // While no one sees the form the new face is in place at once; the
    // desktop's reduced motion keeps the crossfade, which moves nothing.
    const bool animates = from != phase && (swapsFace || noticeEnters) && content_ && isVisible() && window()->isVisible();
    QPixmap leaving;
    QRect leavingAt;
    if (animates && swapsFace) {
        // Position and size are taken along with the picture. content_ is a child of this view, as
        // the fading picture will be, so the same rectangle puts the picture exactly where the
        // face was.
        leaving = content_->grab();
        leavingAt = content_->geometry();
    }
    phase_ = phase;
    rebuild();
    if (animates)
        animatePhase(swapsFace ? std::optional<std::pair<QPixmap, QRect>>({ leaving, leavingAt }) : std::nullopt);
    Q_EMIT phaseChanged();
}

bool ORVFeedbackComposeView::isAnimatingPhase() const
{
    return phaseClock_ && phaseClock_->state() != QAbstractAnimation::Stopped;
}

double ORVFeedbackComposeView::outgoingFaceOpacity() const
{
    // 0 both when the old face has faded out and when there is none, as in a change that only
    // brings in the failure notice.
    return outgoing_ ? outgoing_->opacity() : 0;
}

// With a picture of the old face the whole new face fades in beneath it; without one, just the
// failure notice does. Runs after rebuild, since it looks for the entering widget in the new
// content_. If there is nothing to fade it returns before the clock starts, and the new face
// simply stands there.
void ORVFeedbackComposeView::animatePhase(std::optional<std::pair<QPixmap, QRect>> leaving)
{
    if (!phaseClock_)
        phaseClock_ = ORVMotion::makeClock(this, QStringLiteral("phaseAnimation"), ORVMotion::springMilliseconds(kPhaseResponse));
    // The new face (or, within the form, the failure notice that came with
    // the change) fades in as the old face fades out.
    QWidget* entering = content_;
    if (!leaving)
        entering = content_ ? content_->findChild<QWidget*>(QStringLiteral("failureNotice")) : nullptr;
    if (!entering)
        return;
    // Starts at 0 so that the new face does not flash at full strength before the first tick. The
    // widget owns the effect once it is set.
    auto* fade = new QGraphicsOpacityEffect(entering);
    fade->setOpacity(0);
    entering->setGraphicsEffect(fade);
    incoming_ = fade;
    if (leaving) {
        // The face the change leaves, as it last looked, fading out over
        // the new one.
        outgoing_ = new ORVMotion::FadingPicture(leaving->first, this);
        outgoing_->setObjectName(QStringLiteral("outgoingFace"));
        outgoing_->setGeometry(leaving->second);
        outgoing_->show();
        // rebuild has already put the new face into the layout; raising the picture makes sure it
        // fades out on top of that face.
        outgoing_->raise();
    }
    // The clock is made once and used again for later changes, so its connections are renewed for
    // each run. Leftover ones would run the handlers twice per tick.
    QObject::disconnect(phaseClock_, nullptr, this, nullptr);
    QObject::connect(phaseClock_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // One eased value drives both faces, so their opacities add up to 1: at e = 0.25 the new
        // face stands at 0.25 and the old one at 0.75.
        const double e = ORVMotion::springOnClock(value.toDouble(), kPhaseResponse);
        if (incoming_)
            incoming_->setOpacity(e);
        if (outgoing_)
            outgoing_->setOpacity(1 - e);
    });
    QObject::connect(phaseClock_, &QVariantAnimation::finished, this, [this] { finishPhaseAnimation(); });
    phaseClock_->start();
}

// Can be called at any time, also when nothing is running: setPhase calls it before each change
// and the clock calls it at its natural end. The connections go before the stop, so stopping
// cannot lead back into the handlers.
void ORVFeedbackComposeView::finishPhaseAnimation()
{
    if (phaseClock_) {
        QObject::disconnect(phaseClock_, nullptr, this, nullptr);
        phaseClock_->stop();
    }
    // The end as if nothing had moved: no effect left on the new face, the
    // old one gone.
    if (incoming_) {
        // The effect was created with the entering widget as its parent, which is how the widget
        // is found again here. Clearing the effect also deletes it, so it must not be used after
        // this line.
        if (QWidget* faded = qobject_cast<QWidget*>(incoming_->parent()))
            faded->setGraphicsEffect(nullptr);
        incoming_ = nullptr;
    }
    if (outgoing_) {
        delete outgoing_;
        outgoing_ = nullptr;
    }
}

void ORVFeedbackComposeView::send()
{
    // Both the button and the shortcut end up here, so the rules are checked here and not left to
    // the button being disabled.
    if (!canSend() || !feedback_)
        return;
    // This send works with its own copy. A file added while it runs joins the form, not the report
    // on its way; if the send fails, that file is still attached for the next try.
    const QList<ORVReport::Attachment> sent = attachments_;
    // Must come before the coroutine starts. A QCoro task runs at once up to its first suspension,
    // so a send that fails immediately calls failSend from inside run; setting the sending phase
    // after that would cover up the failure.
    setPhase(Phase::sending);
    // The lambda captures nothing and takes everything by value. Parameters are copied into the
    // coroutine's frame and last as long as it does, whereas captures would live in the lambda
    // object, which is gone once send returns.
    auto run = [](QPointer<ORVFeedbackComposeView> self, QPointer<ORVFeedback> feedback, QString category, QString message,
                   QString email, bool diagnostics, QList<ORVReport::Attachment> attachments) -> QCoro::Task<> {
        try {
            QCoro::Task<ORVReportReceipt> task
                = feedback->sendFeedback(category, message, std::optional<QString>(email), diagnostics, attachments);
            const ORVReportReceipt receipt = co_await task;
            // The view may have been closed during the wait. The report still goes out, and the
            // outcome is dropped if there is no view left to show it.
            if (self)
                self->finishSend(receipt);
        } catch (const ORVTransportError& error) {
            // Transport errors get a worded message from failureText; other standard exceptions,
            // handled below, show their own what() text.
            if (self)
                self->failSend(ORVFeedbackWidgets::failureText(error, self));
        } catch (const std::exception& error) {
            if (self)
                self->failSend(QString::fromUtf8(error.what()));
        }
    };
    // The returned task is dropped on purpose: QCoro lets a coroutine run to its end without its
    // Task object, and the outcome comes back through finishSend or failSend.
    run(QPointer(this), feedback_, category_, message_, email_, includeDiagnostics_, sent);
}

void ORVFeedbackComposeView::finishSend(const ORVReportReceipt& receipt)
{
    // A receipt that does not say whether it opened a conversation counts as one that did not, and
    // leads to the receipt page. With a conversation, the callback gets its id and the form goes
    // back to editing without a receipt page; from sending to editing there is no face to swap, so
    // nothing fades.
    if (receipt.conversation.value_or(false)) {
        if (onConversation_)
            onConversation_(receipt.id);
        // The form starts over for the next message, as Send Another does:
        // a file chosen while this one was on its way goes too.
        message_.clear();
        attachments_.clear();
        failure_.clear();
        // Comes after the clearing, because rebuild fills the new message area from message_. The
        // category, the e-mail address and the diagnostics choice stay as they were.
        setPhase(Phase::editing);
        Q_EMIT attachmentsChanged();
        return;
    }
    // Stored before the phase changes: setPhase rebuilds at once and buildReceipt reads the id
    // from receipt_.
    receipt_ = receipt;
    setPhase(Phase::sent);
}

void ORVFeedbackComposeView::failSend(const QString& text)
{
    // Set first, since the rebuild inside setPhase puts this text into the failure notice. The
    // message, address and attachments are left alone, so the user can send again. The notice is
    // built in the failed phase alone, so the text does not show once a new try begins.
    failure_ = text;
    setPhase(Phase::failed);
}

// Made from the same fields that send passes on, so the preview follows the form as it stands now,
// unsent edits included. Without a feedback component it is an empty report.
ORVReport ORVFeedbackComposeView::previewedReport() const
{
    if (!feedback_)
        return {};
    return feedback_->makeReport(category_, message_, email_, includeDiagnostics_, attachments_,
        ORVComposeRules::previewThreadToken());
}

void ORVFeedbackComposeView::previewReport()
{
    if (feedback_)
        ORVReportPreview::present(previewedReport());
}

// Leaves the receipt page for an empty form, keeping category, address and diagnostics choice. The
// focus has to wait until after setPhase: the receipt page has no message area, and the rebuild
// creates the one to focus.
void ORVFeedbackComposeView::sendAnother()
{
    message_.clear();
    attachments_.clear();
    receipt_.reset();
    setPhase(Phase::editing);
    Q_EMIT attachmentsChanged();
    if (messageArea_)
        messageArea_->editor()->setFocus();
}

void ORVFeedbackComposeView::attachFiles()
{
    auto& seams = ORVAttachmentIntake::seams();
    if (!seams.chooseFiles)
        return;
    const std::optional<QStringList> files = seams.chooseFiles(window());
    // No value means nothing was chosen, and the form is left as it is, without a rebuild or a
    // signal.
    if (!files)
        return;
    ORVAttachmentIntake::add(attachments_, ORVAttachmentIntake::fromFiles(*files));
    // The chips are built from attachments_, so a change to the list shows after a rebuild. The
    // signal follows it, and listeners find the form already up to date.
    rebuild();
    Q_EMIT attachmentsChanged();
}

void ORVFeedbackComposeView::attachWindowSnapshot()
{
    ORVAttachmentIntake::add(attachments_, { ORVWindowSnapshot::snapshot(ORVAttachmentIntake::nowSeconds()) });
    rebuild();
    Q_EMIT attachmentsChanged();
}

// Returns whether the drop was taken, not whether anything was added: one that yields no
// candidates still counts as taken, but skips the rebuild and the signal. While a send runs, or
// when attachments are off, the drop is refused.
bool ORVFeedbackComposeView::acceptDrop(const QMimeData& data)
{
    if (!allowsAttachments() || phase_ == Phase::sending)
        return false;
    const ORVAttachmentIntake::Candidates candidates = ORVAttachmentIntake::fromDrop(data, ORVAttachmentIntake::nowSeconds());
    if (candidates.isEmpty())
        return true;
    ORVAttachmentIntake::add(attachments_, candidates);
    rebuild();
    Q_EMIT attachmentsChanged();
    return true;
}

void ORVFeedbackComposeView::removeAttachment(const QString& name)
{
    // Attachments are told apart by name, so this removes every entry with that name. The name may
    // belong to the callback of the chip that was clicked, and the rebuild below retires that
    // chip, so do not read it after the rebuild.
    attachments_.removeIf([&](const ORVReport::Attachment& a) { return a.name == name; });
    rebuild();
    Q_EMIT attachmentsChanged();
}

// Called whenever the form is shown or a window of the application is activated, so it returns
// early if nothing changed. The answer is kept in canSnapshot_ because the button is made anew at
// each rebuild and takes its state from there.
void ORVFeedbackComposeView::probeSnapshot()
{
    const bool can = ORVWindowSnapshot::candidateWindow() != nullptr;
    if (can == canSnapshot_)
        return;
    canSnapshot_ = can;
    if (snapshotButton_)
        snapshotButton_->setEnabled(can);
}

void ORVFeedbackComposeView::environmentChanged()
{
    rebuild();
}

void ORVFeedbackComposeView::showEvent(QShowEvent* event)
{
    ORVKitView::showEvent(event);
    probeSnapshot();
    // The receipt page has no message area to focus; the other phases put the cursor straight into
    // the message.
    if (messageArea_ && phase_ != Phase::sent)
        messageArea_->editor()->setFocus();
}

bool ORVFeedbackComposeView::eventFilter(QObject* watched, QEvent* event)
{
    // Top-level windows only: the test for a widget has to come before the cast, as the filter
    // sees objects of all kinds. The event is passed on to the base class, not consumed.
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        probeSnapshot();
    return ORVKitView::eventFilter(watched, event);
}

void ORVFeedbackComposeView::showDropHighlight(bool shown)
{
    // Created the first time it has to be shown. Hiding before any drag was accepted does nothing.
    if (!dropHighlight_ && shown)
        dropHighlight_ = new ORVDropHighlight(this);
    if (dropHighlight_)
        dropHighlight_->setTargeted(shown);
}

void ORVFeedbackComposeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Refusing at the start means Qt sends no drop for this drag, and the highlight does not light
    // up for content the form cannot attach.
    if (!allowsAttachments() || !ORVAttachmentIntake::offersAttachments(*event->mimeData())) {
        event->ignore();
        return;
    }
    dropTargeted_ = true;
    showDropHighlight(true);
    update();
    event->acceptProposedAction();
}

void ORVFeedbackComposeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    dropTargeted_ = false;
    showDropHighlight(false);
    update();
    ORVKitView::dragLeaveEvent(event);
}

void ORVFeedbackComposeView::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the highlight has to be put out here as well.
    dropTargeted_ = false;
    showDropHighlight(false);
    update();
    if (acceptDrop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ORVFeedbackComposeView::paintEvent(QPaintEvent* event)
{
    ORVKitView::paintEvent(event);
}

// Brings the counter, e-mail hint and Send button in line with the current text without replacing
// widgets, so it can run on each keystroke and leave the cursor alone. Every widget is checked
// first, because the receipt page has none of them and setMessage or setEmail may run before the
// form is built.
void ORVFeedbackComposeView::refreshLive()
{
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    if (counter_) {
        counter_->setText(ORVComposeRules::counter(message_, maxLength()));
        // Exactly at the limit is still fine, matching canSend: 5000 of 5000 keeps the ordinary
        // colour, 5001 turns to the danger colour and disables Send. In text:: the name is the
        // namespace; the text(...) calls below are the member function that looks up strings.
        const bool over = text::characterCount(message_) > maxLength();
        QPalette p = counter_->palette();
        p.setColor(QPalette::WindowText,
            over ? t.colors.danger.resolve(s)
                 : (builtPlacement_ ? t.colors.textTertiary.resolve(s) : t.colors.textSecondary.resolve(s)));
        counter_->setPalette(p);
    }
    const bool acceptable = ORVComposeRules::emailIsAcceptable(email_);
    // An empty address is acceptable, so an untouched field shows the plain hint and no error.
    if (emailField_)
        emailField_->setInvalid(!acceptable);
    if (emailField_)
        // The hint, or the error in its place, is what a screen reader reads
        // with the field.
        emailField_->lineEdit()->setAccessibleDescription(text(acceptable ? ORVStringKey::feedbackEmailHint : ORVStringKey::emailInvalid));
    if (emailHint_) {
        emailHint_->setText(text(acceptable ? ORVStringKey::feedbackEmailHint : ORVStringKey::emailInvalid));
        QPalette p = emailHint_->palette();
        p.setColor(QPalette::WindowText, acceptable ? t.colors.textSecondary.resolve(s) : t.colors.danger.resolve(s));
        emailHint_->setPalette(p);
    }
    if (sendButton_)
        sendButton_->setEnabled(canSend());
}

void ORVFeedbackComposeView::rebuild()
{
    // While the message area has the focus, give it back after the rebuild.
    const bool messageFocused = messageArea_ && messageArea_->editor()->hasFocus();
    // The old face goes first, and all pointers into it are cleared right after. Code that runs
    // between here and the end of the build, or on the receipt page, then finds null and not a
    // widget of the retired face.
    ORVFeedbackWidgets::retire(content_);
    content_ = nullptr;
    sendButton_ = nullptr;
    snapshotButton_ = nullptr;
    messageArea_ = nullptr;
    emailField_ = nullptr;
    counter_ = nullptr;
    emailHint_ = nullptr;
    progress_ = nullptr;
    categoryButtons_.clear();
    // Remembered as it was at build time, so refreshLive picks the counter colour of the form that
    // is really on screen. No value means the standard form and not the stage one.
    builtPlacement_ = ORVKitEnvironment::feedbackStagePlacement(this);
    built_ = true;

    // The receipt page is neither scrolled nor kept live, so it skips the scroll area, refreshLive
    // and the focus step below.
    if (phase_ == Phase::sent) {
        content_ = buildReceipt();
        root_->addWidget(content_);
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    QWidget* form = builtPlacement_ ? buildStage(*builtPlacement_) : buildStandard();
    // The stage form has side margins of 24, so 620 + 48 = 668 leaves 620 for its content. The
    // standard form's 600 includes its padding.
    form->setMaximumWidth(builtPlacement_ ? 620 + 48 : 600);
    centre->addStretch(1);
    // The form gets 100 of 102 shares until it reaches its maximum width, and the two sides split
    // the rest. With 1000 points the stage form stops at 668 and leaves 166 on each side; with 510
    // the shares are 5, 500 and 5, as long as the form's minimum width allows it.
    centre->addWidget(form, 100);
    centre->addStretch(1);
    scroll->setWidget(holder);
    content_ = scroll;
    root_->addWidget(content_);
    // The builders leave the counter and hint empty and do not set whether Send is enabled; this
    // fills them in, so it has to follow the build.
    refreshLive();
    if (messageFocused && messageArea_)
        messageArea_->editor()->setFocus();
}

// The page after a send that opened no conversation, centred by stretches on all four sides. The
// column's 600 includes margins of 40, so the text gets at most 520.
QWidget* ORVFeedbackComposeView::buildReceipt()
{
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    outer->addStretch(1);
    auto* column = new QWidget(page);
    column->setMaximumWidth(600);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(40, 40, 40, 40);
    v->setSpacing(14);
    auto* symbol = new ORVGradientSymbol(t.symbols.sent, t.colors.success.resolve(s), 50, column);
    symbol->setObjectName(QStringLiteral("sentSymbol"));
    v->addWidget(symbol, 0, Qt::AlignHCenter);
    ORVFeedbackWidgets::markDecorative(symbol);
    auto* sentTitle = label(text(ORVStringKey::feedbackSentTitle), t.typography.title, t.colors.textPrimary.resolve(s));
    ORVFeedbackWidgets::markHeading(sentTitle);
    v->addWidget(sentTitle, 0, Qt::AlignHCenter);
    auto* detail = label(text(ORVStringKey::feedbackSentDetail, { { QStringLiteral("id"), receipt_ ? receipt_->id : QString() } }),
        t.typography.callout, t.colors.textSecondary.resolve(s), true);
    detail->setAlignment(Qt::AlignHCenter);
    v->addWidget(detail);
    auto* another = new QPushButton(text(ORVStringKey::feedbackSendAnother), column);
    another->setObjectName(QStringLiteral("sendAnother"));
    styleProminentButton(another, t, s);
    another->setDefault(true);
    connect(another, &QPushButton::clicked, this, [this] { sendAnother(); });
    v->addWidget(another, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(column);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    return page;
}

QWidget* ORVFeedbackComposeView::buildChips()
{
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    for (const ORVReport::Attachment& attachment : attachments_) {
        // A copy, because removeAttachment compares with this name while it takes entries out of
        // attachments_; a reference into that list could change under it.
        const QString name = attachment.name;
        v->addWidget(new ORVAttachmentChip(attachment, [this, name] { removeAttachment(name); }, this));
    }
    box->setVisible(!attachments_.isEmpty());
    return box;
}

// Shared by both forms. The stage form has its link to the report preview in this row; the
// standard form puts that link beside the diagnostics checkbox, so it is left out here.
QWidget* ORVFeedbackComposeView::buildActionRow(bool stage)
{
    const ORVTheme t = theme();
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(stage ? 16 : 8);
    // Without a privacy policy address in the brand there is no link, and the row starts with the
    // next item.
    if (t.brand.privacyPolicyURL) {
        auto* privacy = new ORVLinkButton(text(ORVStringKey::privacyPolicy), row);
        privacy->setLinkFont(stage ? t.typography.callout : t.typography.caption);
        const QUrl url = *t.brand.privacyPolicyURL;
        connect(privacy, &QAbstractButton::clicked, this, [url] { ORVCoreKitUI::openServiceURL(url); });
        h->addWidget(privacy);
    }
    if (stage) {
        auto* preview = new ORVLinkButton(text(ORVStringKey::seeWhatsSent), row);
        preview->setLinkFont(t.typography.callout);
        connect(preview, &QAbstractButton::clicked, this, [this] { previewReport(); });
        h->addWidget(preview);
    }
    // The row's spacing on both sides of the flexible space (a box layout
    // puts none next to a spacer item, so the fixed space carries the second
    // one). Without a link before it the space starts the row and keeps the
    // one spacing towards what follows.
    h->addSpacing(h->spacing());
    h->addStretch(1);
    // Exists during a send only. The step into and out of sending goes through setPhase and its
    // rebuild, so the indicator needs no hiding or stopping of its own.
    if (phase_ == Phase::sending) {
        // The small turning indicator, in the secondary text colour.
        auto* indicator = new ORVActivityIndicator(t.colors.textSecondary.resolve(scheme()), row);
        indicator->setObjectName(QStringLiteral("sendProgress"));
        progress_ = indicator;
        h->addWidget(indicator);
    }
    auto* sendButton = new QPushButton(text(ORVStringKey::send), row);
    if (stage)
        sendButton->setIcon(ORVSymbolSet::icon(QStringLiteral("paperplane.fill"), t.colors.onAccent.resolve(scheme()), 14));
    sendButton->setMinimumWidth(stage ? 70 : 80);
    // The main action on the accent: its title and plane in the on-accent
    // ink stay readable (a white plane on a light button did not).
    styleProminentButton(sendButton, t, scheme(), ORVControlSize::large,
        stage ? ORVButtonShape::capsule : ORVButtonShape::automatic);
    sendButton->setDefault(true);
    sendButton->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText));
    connect(sendButton, &QPushButton::clicked, this, [this] { send(); });
    h->addWidget(sendButton);
    // Whether the button can be pressed is settled by refreshLive at the end of rebuild, not here.
    sendButton_ = sendButton;
    return row;
}

// The form for the window and embedded arrangements, used when there is no stage placement. It
// returns a widget without a parent; rebuild puts it into the scroll area.
QWidget* ORVFeedbackComposeView::buildStandard()
{
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    const bool sending = phase_ == Phase::sending;
    auto* form = new QWidget;
    auto* v = new QVBoxLayout(form);
    const int pad = int(t.metrics.windowPadding);
    v->setContentsMargins(pad, pad, pad, pad);
    v->setSpacing(int(t.metrics.spacing));

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new ORVIconTile(t.symbols.feedback, t.colors.accent, 46, form), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* formTitle = label(text(ORVStringKey::feedbackTitle), t.typography.title, t.colors.textPrimary.resolve(s));
    ORVFeedbackWidgets::markHeading(formTitle);
    titles->addWidget(formTitle);
    titles->addWidget(label(text(ORVStringKey::feedbackSubtitle), t.typography.callout, t.colors.textSecondary.resolve(s), true));
    header->addLayout(titles, 1);
    v->addLayout(header);

    // Category tiles.
    if (feedback_ && !feedback_->categories().isEmpty()) {
        auto* tiles = new QHBoxLayout;
        tiles->setSpacing(8);
        for (const ORVFeedbackCategory& c : feedback_->categories()) {
            auto* tile = new ORVCategoryButton(ORVCategoryButton::Form::tile, c.symbol, c.title, c.id == category_, form);
            tile->setEnabled(!sending);
            // The tile is clicked long after this loop, so the callback keeps its own copy of the
            // id instead of a reference to the loop's category.
            const QString id = c.id;
            connect(tile, &QAbstractButton::clicked, this, [this, id] { chooseCategory(id); });
            tiles->addWidget(tile);
            categoryButtons_ << tile;
        }
        v->addLayout(tiles);
    }

    // Message and counter.
    auto* messageColumn = new QVBoxLayout;
    messageColumn->setSpacing(4);
    const ORVFeedbackCategory* current = selectedCategory();
    messageArea_ = new ORVTextArea(current ? current->prompt : QString(), 150, form);
    // Filled before the change callback is installed, so putting the stored text back does not
    // count as typing. The callback then writes message_ directly and not through setMessage, as
    // the area already shows the text.
    messageArea_->setText(message_);
    messageArea_->setEnabled(!sending);
    messageArea_->setOnTextChanged([this](const QString& changed) {
        message_ = changed;
        refreshLive();
    });
    messageColumn->addWidget(messageArea_);
    QFont counterFont = t.typography.caption;
    // Created empty; refreshLive supplies the numbers and the colour.
    counter_ = figureLabel({}, counterFont, t.colors.textSecondary.resolve(s));
    messageColumn->addWidget(counter_, 0, Qt::AlignRight);
    v->addLayout(messageColumn);

    // Attachments.
    if (allowsAttachments()) {
        auto* section = new QVBoxLayout;
        section->setSpacing(6);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        auto* attach = new QPushButton(ORVSymbolSet::icon(t.symbols.attachment, t.colors.textPrimary.resolve(s), 14),
            text(ORVStringKey::feedbackAttach), form);
        sizeStandardButton(attach, ORVControlSize::small);
        connect(attach, &QPushButton::clicked, this, [this] { attachFiles(); });
        buttons->addWidget(attach);
        auto* snap = new QPushButton(ORVSymbolSet::icon(QStringLiteral("camera.viewfinder"), t.colors.textPrimary.resolve(s), 14),
            text(ORVStringKey::feedbackAttachScreenshot), form);
        sizeStandardButton(snap, ORVControlSize::small);
        // Taken from the last probe, so the button is right immediately after a rebuild, without
        // waiting for the next window activation.
        snap->setEnabled(canSnapshot_);
        connect(snap, &QPushButton::clicked, this, [this] { attachWindowSnapshot(); });
        snapshotButton_ = snap;
        buttons->addWidget(snap);
        buttons->addWidget(label(text(ORVStringKey::feedbackDropHint), t.typography.caption, t.colors.textTertiary.resolve(s)));
        // The flexible space that ends the row keeps the row's 10 after the
        // hint (a box layout puts none next to a spacer item).
        buttons->addSpacing(buttons->spacing());
        buttons->addStretch(1);
        section->addLayout(buttons);
        section->addWidget(buildChips());
        v->addLayout(section);
    }

    // E-mail.
    auto* emailColumn = new QVBoxLayout;
    emailColumn->setSpacing(5);
    emailField_ = new ORVTextField(text(ORVStringKey::emailPlaceholder), form);
    emailField_->setText(email_);
    emailField_->setEnabled(!sending);
    emailField_->setOnTextChanged([this](const QString& changed) {
        email_ = changed;
        refreshLive();
    });
    emailColumn->addWidget(emailField_);
    emailHint_ = label({}, t.typography.caption, t.colors.textSecondary.resolve(s), true);
    emailColumn->addWidget(emailHint_);
    v->addLayout(emailColumn);

    // Diagnostics.
    auto* diagnostics = new QHBoxLayout;
    diagnostics->setSpacing(10);
    auto* toggle = new QCheckBox(form);
    // Set before the connection below, so restoring the stored choice does not run the handler.
    toggle->setChecked(includeDiagnostics_);
    toggle->setAccessibleName(text(ORVStringKey::feedbackIncludeDiagnostics));
    toggle->setAccessibleDescription(text(ORVStringKey::feedbackIncludeDiagnosticsDetail));
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) { includeDiagnostics_ = on; });
    diagnostics->addWidget(toggle, 0, Qt::AlignTop);
    // The checkbox's label is its two texts: a click on them toggles it.
    auto* diagnosticsLabel = new CheckboxLabel(toggle, form);
    diagnosticsLabel->setObjectName(QStringLiteral("includeDiagnosticsLabel"));
    auto* diagnosticsText = new QVBoxLayout(diagnosticsLabel);
    diagnosticsText->setContentsMargins(0, 0, 0, 0);
    diagnosticsText->setSpacing(1);
    for (QLabel* part : { label(text(ORVStringKey::feedbackIncludeDiagnostics), t.typography.callout, t.colors.textPrimary.resolve(s)),
             label(text(ORVStringKey::feedbackIncludeDiagnosticsDetail), t.typography.caption, t.colors.textSecondary.resolve(s), true) }) {
        // Lets clicks on either text fall through to the CheckboxLabel around them, which does the
        // toggling.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        diagnosticsText->addWidget(part);
    }
    diagnostics->addWidget(diagnosticsLabel, 1);
    // The flexible space before the link keeps the row's 10 on both of its
    // sides (a box layout puts none next to a spacer item): the texts wrap
    // 20 points before the link.
    diagnostics->addSpacing(diagnostics->spacing());
    auto* preview = new ORVLinkButton(text(ORVStringKey::seeWhatsSent), form);
    connect(preview, &QAbstractButton::clicked, this, [this] { previewReport(); });
    diagnostics->addWidget(preview, 0, Qt::AlignTop);
    v->addLayout(diagnostics);

    if (phase_ == Phase::failed)
        v->addWidget(failureNotice(form));
    v->addWidget(buildActionRow(false));
    v->addStretch(1);
    return form;
}

// The same fields, callbacks and actions as the standard form, set out as cards. On the page
// placement there is a window title, the heading and categories are centred and the top margin is
// 34; otherwise they lead from the left and the margin is 4. A field added to one form needs its
// counterpart in the other, since both fill the same member pointers.
QWidget* ORVFeedbackComposeView::buildStage(ORVFeedbackStagePlacement placement)
{
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    const bool sending = phase_ == Phase::sending;
    const bool page = placement == ORVFeedbackStagePlacement::page;
    auto* form = new QWidget;
    auto* v = new QVBoxLayout(form);
    v->setContentsMargins(24, page ? 34 : 4, 24, 24);
    v->setSpacing(16);

    auto* heading = new ORVStageHeadingView(ORVStageHeading(page ? std::optional(text(ORVStringKey::feedbackWindowTitle)) : std::nullopt,
                                                text(ORVStringKey::feedbackStageHeadline), text(ORVStringKey::feedbackSubtitle),
                                                page ? ORVStageHeading::Alignment::centre : ORVStageHeading::Alignment::leading),
        form);
    heading->setContentsMargins(0, 0, 0, 6);
    v->addWidget(heading);

    // Category capsules.
    if (feedback_ && !feedback_->categories().isEmpty()) {
        auto* capsules = new QWidget(form);
        auto* flow = new ORVFlowLayout(8, page ? ORVFlowLayout::Alignment::centre : ORVFlowLayout::Alignment::leading, capsules);
        for (const ORVFeedbackCategory& c : feedback_->categories()) {
            auto* capsule = new ORVCategoryButton(ORVCategoryButton::Form::capsule, c.symbol, c.title, c.id == category_, capsules);
            capsule->setEnabled(!sending);
            const QString id = c.id;
            connect(capsule, &QAbstractButton::clicked, this, [this, id] { chooseCategory(id); });
            flow->addWidget(capsule);
            // Kept in the order of the feedback component's categories. rebuild empties the list
            // before building, so it holds the buttons of the current form alone.
            categoryButtons_ << capsule;
        }
        v->addWidget(capsules);
    }

    // Message card.
    auto* messageCard = new ORVStageCardView(12, form);
    auto* mc = new QVBoxLayout(messageCard);
    mc->setContentsMargins(8 + 2, 6 + 1, 8 + 2, 10 + 3);
    mc->setSpacing(8);
    const ORVFeedbackCategory* current = selectedCategory();
    messageArea_ = new ORVTextArea(current ? current->prompt : QString(), 150, messageCard);
    messageArea_->setDrawsChrome(false);
    // Same order as in the standard form: the text goes in first, then the callback is installed.
    messageArea_->setText(message_);
    messageArea_->setEnabled(!sending);
    messageArea_->setOnTextChanged([this](const QString& changed) {
        message_ = changed;
        refreshLive();
    });
    mc->addWidget(messageArea_);
    // Chips, attach buttons and drop hint depend on the same option; with attachments off, the row
    // under the message holds the counter alone.
    if (allowsAttachments()) {
        QWidget* chips = buildChips();
        chips->setContentsMargins(6, 0, 6, 0);
        mc->addWidget(chips);
    }
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(6, 0, 6, 0);
    tools->setSpacing(14);
    const QColor secondary = t.colors.textSecondary.resolve(s);
    if (allowsAttachments()) {
        auto* attach = new ORVSymbolButton(t.symbols.attachment, secondary, 16, messageCard);
        attach->setToolTip(text(ORVStringKey::feedbackAttach));
        attach->setAccessibleName(attach->toolTip());
        attach->setEnabled(!sending);
        // Symbol buttons have no visible title, so the tooltip text serves as the accessible name
        // too.
        connect(attach, &QAbstractButton::clicked, this, [this] { attachFiles(); });
        tools->addWidget(attach);
        auto* snap = new ORVSymbolButton(QStringLiteral("camera.viewfinder"), secondary, 16, messageCard);
        snap->setToolTip(text(ORVStringKey::feedbackAttachScreenshot));
        snap->setAccessibleName(snap->toolTip());
        snap->setEnabled(canSnapshot_ && !sending);
        connect(snap, &QAbstractButton::clicked, this, [this] { attachWindowSnapshot(); });
        snapshotButton_ = snap;
        tools->addWidget(snap);
        tools->addWidget(label(text(ORVStringKey::feedbackStageDropHint), t.typography.caption, secondary));
    }
    // The row's spacing falls on both sides of the 8-point space; a box
    // layout puts none next to a spacer item, so the fixed space carries the
    // second spacing: the counter stays 36 from the hint, and 22 from the
    // row's start when the space starts the row.
    tools->addSpacing(8 + tools->spacing());
    tools->addStretch(1);
    QFont counterFont = t.typography.caption;
    // Starts in the tertiary colour, where the standard form uses the secondary one; refreshLive
    // makes the same distinction through builtPlacement_.
    counter_ = figureLabel({}, counterFont, t.colors.textTertiary.resolve(s));
    tools->addWidget(counter_);
    mc->addLayout(tools);
    v->addWidget(messageCard);

    // E-mail and diagnostics card.
    auto* detailsCard = new ORVStageCardView(12, form);
    auto* dc = new QVBoxLayout(detailsCard);
    dc->setContentsMargins(2, 1, 2, 3);
    dc->setSpacing(0);
    auto* emailRow = new QHBoxLayout;
    emailRow->setContentsMargins(12, 9, 12, 9);
    emailRow->setSpacing(12);
    auto* emailTexts = new QVBoxLayout;
    emailTexts->setSpacing(2);
    emailTexts->addWidget(label(text(ORVStringKey::feedbackEmailLabel), t.typography.body, t.colors.textPrimary.resolve(s)));
    emailHint_ = label({}, t.typography.caption, secondary, true);
    emailTexts->addWidget(emailHint_);
    emailRow->addLayout(emailTexts, 1);
    emailField_ = new ORVTextField(text(ORVStringKey::emailPlaceholder), detailsCard);
    // The row's label names the field; the example address only shows the form.
    emailField_->lineEdit()->setProperty("_orv_placeholderNamed", false);
    emailField_->lineEdit()->setAccessibleName(text(ORVStringKey::feedbackEmailLabel));
    // A fixed width, so the label and hint take all the remaining space and a long error text
    // wraps there without squeezing the field.
    emailField_->setFixedWidth(220);
    emailField_->setText(email_);
    emailField_->setEnabled(!sending);
    emailField_->setOnTextChanged([this](const QString& changed) {
        email_ = changed;
        refreshLive();
    });
    emailRow->addWidget(emailField_);
    dc->addLayout(emailRow);
    // The primary text colour at 8 percent, so the line follows the light or dark scheme along
    // with the text.
    auto* hairline = new HalfPointHairline(withAlpha(t.colors.textPrimary.resolve(s), 0.08), detailsCard);
    hairline->setObjectName(QStringLiteral("detailsHairline"));
    auto* hairlineRow = new QHBoxLayout;
    hairlineRow->setContentsMargins(12, 0, 12, 0);
    hairlineRow->addWidget(hairline);
    dc->addLayout(hairlineRow);
    auto* diagnosticsRow = new QHBoxLayout;
    diagnosticsRow->setContentsMargins(12, 9, 12, 9);
    diagnosticsRow->setSpacing(12);
    auto* diagnosticsTexts = new QVBoxLayout;
    diagnosticsTexts->setSpacing(2);
    diagnosticsTexts->addWidget(label(text(ORVStringKey::feedbackIncludeDiagnostics), t.typography.body, t.colors.textPrimary.resolve(s)));
    diagnosticsTexts->addWidget(label(text(ORVStringKey::feedbackIncludeDiagnosticsDetail), t.typography.caption, secondary, true));
    diagnosticsRow->addLayout(diagnosticsTexts, 1);
    auto* toggle = new ORVStageSwitch(detailsCard);
    toggle->setCheckable(true);
    toggle->setChecked(includeDiagnostics_);
    toggle->setAccessibleName(text(ORVStringKey::feedbackIncludeDiagnostics));
    toggle->setAccessibleDescription(text(ORVStringKey::feedbackIncludeDiagnosticsDetail));
    // Connected after the stored value is set, as in the standard form, and written straight to
    // the member; nothing else on the form depends on this choice, so no refresh follows.
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { includeDiagnostics_ = on; });
    diagnosticsRow->addWidget(toggle);
    dc->addLayout(diagnosticsRow);
    v->addWidget(detailsCard);

    if (phase_ == Phase::failed)
        v->addWidget(failureNotice(form));
    v->addWidget(buildActionRow(true));
    v->addStretch(1);
    return form;
}

} // namespace orv
