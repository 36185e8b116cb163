/*
 * Builds the page that stands in for feedback conversations and the support mail link behind its
 * main button. FeedbackDestination::page() picks between this view and a surface's own page. The
 * view hands its links to the environment's router, so it opens nothing itself. Texts and colours
 * are fixed as widgets are made, so rebuild() runs at construction and again at each environment
 * change, replacing the whole page. The version for the mail comes from the view's argument, else
 * from the one registered at start, else from the application object.
 */
#include "StridelogUI/Feedback/FeedbackUnavailableView.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "StridelogFeatures/SupportKit/SupportContact.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StageRows.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSysInfo>
#include <QVBoxLayout>

namespace stridelog {

namespace W = UIStrings::Window;

namespace FeedbackMail {

QString runningSystem()
{
    return QSysInfo::prettyProductName();
}

namespace {

// Kept inside a function, so it exists from the first call on, whichever file's start-up code
// makes it. There is no lock around later reads and writes, hence the main-thread rule.
std::optional<AppVersion>& registeredVersion()
{
    static std::optional<AppVersion> version;
    return version;
}

} // namespace

// Passing no version clears the registration, and applicationVersion() falls back to the
// application object again.
void setProgramVersion(std::optional<AppVersion> version)
{
    registeredVersion() = std::move(version);
}

AppVersion applicationVersion()
{
    if (const std::optional<AppVersion>& registered = registeredVersion())
        return *registered;
    // With "2.1" set on the application, the footer then reads "Stridelog 2.1 () · <system>".
    return AppVersion { QCoreApplication::applicationVersion(), QString() };
}

QString footer(const Localizer& localizer, const AppVersion& version, const QString& system)
{
    return localizer(W::feedbackMailFooter, { version.version, version.build, system });
}

std::optional<QUrl> url(const Localizer& localizer, const AppVersion& version, const QString& system)
{
    return SupportContact::mailURL(SupportContact::address(), localizer(W::feedbackMailSubject),
        SupportContact::mailBody(footer(localizer, version, system)));
}

} // namespace FeedbackMail

namespace {

// A plain text button in the stage's accent ink, 13 points, with the link
// pointer: announced as a button and pressed by a screen reader as by a
// click.
class FeedbackLink final : public EnvironmentWidget, public Accessibility::Pressable {
public:
    FeedbackLink(QString title, std::function<void()> action)
        : title_(std::move(title))
        , action_(std::move(action))
    {
        // The role goes in before the name: setting a name can make Qt create and keep an
        // accessibility interface, which should already be the painted button's.
        Accessibility::setRole(this, QAccessible::Button);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Reads the member, since the parameter has been moved from by now.
        setAccessibleName(title_);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // Measured in the font paintEvent() draws with, as the widget's own font may differ. A
        // title 90 wide asks for 92, one pixel spare on each side of the centred text.
        const QFontMetrics metrics(font13());
        return QSize(metrics.horizontalAdvance(title_) + 2, metrics.height() + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font13());
        const ViewEnvironment& env = environment();
        painter.setPen(StagePalette(env.colorScheme, env.displayPreferences.contrast).accentInk);
        painter.drawText(rect(), Qt::AlignCenter, title_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that was pressed even when the pointer has left it,
        // so the bounds check lets a user cancel by dragging off.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_)
            action_();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return is the main key and Enter the keypad's. Other keys go to the base class, as do
        // these when there is no action.
        if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && action_)
            action_();
        else
            EnvironmentWidget::keyPressEvent(event);
    }
    // Reached through the accessibility reader's press action, which needs an enabled widget and a
    // pressable role such as the Button set in the constructor.
    void accessiblePress() override
    {
        if (action_)
            action_();
    }

private:
    // The interface's typeface, as the note above, not the desktop's
    // default font a widget starts with.
    static QFont font13() { return orv::ORVFonts::system(13); }
    QString title_;
    std::function<void()> action_;
};

// The note under the button: 12 points, secondary, lines centred, and
// selectable (the support address in it can be copied).
QLabel* selectableNote(const QString& text, const ViewEnvironment& env)
{
    auto* note = new QLabel(text);
    note->setObjectName(QStringLiteral("feedbackNote"));
    // Shown literally, so characters such as "<" in a translation are not taken for markup.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    note->setFont(orv::ORVFonts::system(12));
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, env.theme().ink(InkLevel::label2));
    palette.setColor(QPalette::Text, env.theme().ink(InkLevel::label2));
    note->setPalette(palette);
    return note;
}

} // namespace

FeedbackUnavailableView::FeedbackUnavailableView(std::optional<AppVersion> appVersion, QWidget* parent)
    : EnvironmentWidget(parent)
    , appVersion_(std::move(appVersion))
    , supportURL_(SupportContact::pageURL())
    , guideURL_(SupportContact::helpURL())
    , layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("feedbackUnavailable"));
    layout_->setContentsMargins(0, 0, 0, 0);
    // Leaves page_ set before the constructor returns.
    rebuild();
}

void FeedbackUnavailableView::writeToUs()
{
    const Localizer& localizer = environment().localizer;
    // Resolved at the click, so a version registered after this view was made still counts when
    // none was passed in.
    const AppVersion version = appVersion_.value_or(FeedbackMail::applicationVersion());
    if (const std::optional<QUrl> mail = FeedbackMail::url(localizer, version, FeedbackMail::runningSystem()))
        environment().router->route(Route::openURL(*mail));
}

void FeedbackUnavailableView::openSupportPage()
{
    environment().router->route(Route::openURL(supportURL_));
}

void FeedbackUnavailableView::openUserGuide()
{
    environment().router->route(Route::openURL(guideURL_));
}

void FeedbackUnavailableView::environmentChanged()
{
    rebuild();
    EnvironmentWidget::environmentChanged();
}

// Makes a complete new page before the old one goes. Pointers taken from page() or to its buttons
// are therefore out of date after an environment change and must be fetched again.
void FeedbackUnavailableView::rebuild()
{
    const Localizer& localizer = environment().localizer;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);
    // The handlers capture this view, which is sound because the buttons sit in a page the view
    // owns and go no later than it does.
    auto* write = StageButton::prominent(localizer(W::feedbackUnavailableWrite), true, false, [this] { writeToUs(); });
    write->setObjectName(QStringLiteral("feedbackWrite"));
    column->addWidget(write, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(selectableNote(localizer(W::feedbackUnavailableNote, { SupportContact::address() }), environment()));
    column->addSpacing(14);
    auto* support = new FeedbackLink(localizer(W::feedbackUnavailableSupport), [this] { openSupportPage(); });
    support->setObjectName(QStringLiteral("feedbackSupport"));
    column->addWidget(support, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* guide = new FeedbackLink(localizer(W::feedbackUnavailableGuide), [this] { openUserGuide(); });
    guide->setObjectName(QStringLiteral("feedbackGuide"));
    column->addWidget(guide, 0, Qt::AlignHCenter);

    auto* next = new StagePage(localizer(W::sidebarFeedback), localizer(W::feedbackUnavailableHeadline),
        localizer(W::feedbackUnavailableSubline), nullptr, { content });
    if (page_) {
        // Taking a widget out of a layout neither hides nor deletes it. Hiding keeps the old page
        // from showing beside the new one until the event loop deletes it, and the delayed
        // deletion spares a button whose handler may still be running.
        layout_->removeWidget(page_);
        page_->hide();
        page_->deleteLater();
    }
    page_ = next;
    layout_->addWidget(page_);
    // Both size methods below answer from page_, so the enclosing layout has to ask again after
    // the swap.
    updateGeometry();
}

int FeedbackUnavailableView::heightForWidth(int width) const
{
    return page_ ? page_->heightForWidth(width) : 0;
}

QSize FeedbackUnavailableView::sizeHint() const
{
    return page_ ? page_->sizeHint() : QSize();
}

// The requested conversation is ignored, and with no version passed the mail uses the registered
// one.
QWidget* UnavailableFeedbackSurface::page(const std::optional<QString>&)
{
    return new FeedbackUnavailableView();
}

namespace FeedbackDestination {

QWidget* page(FeedbackSurface* surface, const std::optional<QString>& openConversation,
    const std::optional<AppVersion>& appVersion)
{
    // The fallback covers three cases: no surface, a surface whose availability rules out
    // conversations, and one that returns no page. The version given here matters to the fallback
    // alone.
    if (surface && FeedbackAvailabilityRules::showsConversations(surface->availability()))
        if (QWidget* own = surface->page(openConversation))
            return own;
    return new FeedbackUnavailableView(appVersion);
}

} // namespace FeedbackDestination

} // namespace stridelog
