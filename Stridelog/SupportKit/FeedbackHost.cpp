/*
 * Connects the kit's conversations to the interface and decides when they are refreshed.
 * FeedbackSync makes one check after launch, and a FeedbackPageRefresher repeats the refresh while
 * its page is shown. FeedbackHost settles its availability once, when it is made, and answers from
 * that afterwards.
 */
#include "Stridelog/SupportKit/FeedbackHost.h"

#include "StridelogUI/Feedback/FeedbackUnavailableView.h"

#include "Stridelog/SupportKit/StridelogCore.h"

#include <QEvent>
#include <QWidget>

#include <chrono>

namespace stridelog {

namespace {

// Fractions of a millisecond are cut off: 1.5 gives 1500, 0.0004 gives 0.
std::chrono::milliseconds milliseconds(double seconds)
{
    return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
}

// The conversations go in as a parameter, not a capture: the coroutine keeps its parameters until
// it ends, while the lambda itself is gone after this statement.
void refreshDetached(std::shared_ptr<FeedbackConversations> conversations)
{
    // Runs on by itself; a failed refresh is the kit's business.
    [](std::shared_ptr<FeedbackConversations> held) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> refresh = held->refresh();
            co_await refresh;
        } catch (const std::exception&) {
        }
    }(std::move(conversations));
}

} // namespace

FeedbackSync::FeedbackSync(FeedbackSyncPolicy policy)
    : policy_(policy)
{
}

void FeedbackSync::start(const std::shared_ptr<FeedbackConversations>& conversations)
{
    if (!conversations)
        return;
    // Done before the launch check is considered, so it applies even when the policy asks for
    // none.
    if (!policy_.pollsInBackground)
        conversations->stopPolling();
    // The timer is kept after it fires, so a later start() doesn't bring a second check.
    if (policy_.checksAtLaunch <= 0 || launchCheck_)
        return;
    launchCheck_ = std::make_unique<QTimer>();
    launchCheck_->setSingleShot(true);
    launchCheck_->setTimerType(Qt::PreciseTimer);
    QObject::connect(launchCheck_.get(), &QTimer::timeout, [conversations] { refreshDetached(conversations); });
    launchCheck_->start(milliseconds(policy_.launchDelay));
}

// A child of the page, so the timer ends with it.
FeedbackPageRefresher::FeedbackPageRefresher(std::shared_ptr<FeedbackConversations> conversations,
    double intervalSeconds, QWidget* page)
    : QObject(page)
    , conversations_(std::move(conversations))
    , page_(page)
    , interval_(milliseconds(intervalSeconds))
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { refreshDetached(conversations_); });
    page->installEventFilter(this);
    // A page already on screen sends no Show event, so its timer has to be started here.
    if (page->isVisible())
        timer_.start(interval_);
}

bool FeedbackPageRefresher::eventFilter(QObject* watched, QEvent* event)
{
    // The toolkit's own show and hide (spontaneous) are a window being
    // minimised and restored: the page stays where it was.
    if (watched == page_ && !event->spontaneous()) {
        // Showing the page starts a full interval; the first refresh comes at its end.
        if (event->type() == QEvent::Show)
            timer_.start(interval_);
        else if (event->type() == QEvent::Hide)
            timer_.stop();
    }
    // The event is only observed, and the page still handles it.
    return false;
}

FeedbackHost::FeedbackHost(std::shared_ptr<StridelogCore> core, QObject* parent)
    : FeedbackSurface(parent)
    , availability_(FeedbackAvailabilityRules::resolve(core->hasUsableKey(), core->isRunning(), false))
    , pageOpenInterval_(core->feedbackSync().policy().pageOpenInterval)
{
    if (availability_ == FeedbackAvailability::ready)
        conversations_ = core->conversations();
    // The kit may hand out no conversations even when the rules said ready; the state is then
    // lowered to match.
    if (FeedbackAvailabilityRules::showsConversations(availability_) && !conversations_)
        availability_ = FeedbackAvailability::notRunning;
    if (conversations_)
        connect(conversations_.get(), &FeedbackConversations::threadsChanged, this, &FeedbackSurface::unreadRepliesChanged);
    // Moved last, because the lines above still use `core`.
    door_ = std::move(core);
}

int64_t FeedbackHost::unreadReplies() const
{
    return conversations_ ? FeedbackBadge::count(conversations_->threads()) : 0;
}

QWidget* FeedbackHost::page(const std::optional<QString>& conversation)
{
    // Without the kit's conversations: the page that offers e-mail instead.
    if (!conversations_)
        return new FeedbackUnavailableView();
    QWidget* page = conversations_->makePage(conversation);
    // Not leaked: the refresher makes the page its parent.
    if (page)
        new FeedbackPageRefresher(conversations_, pageOpenInterval_, page);
    return page;
}

void FeedbackHost::showPrivacyOptions(const QString& title)
{
    if (availability_ == FeedbackAvailability::ready)
        door_->showPrivacyOptions(title);
}

} // namespace stridelog
