/*
 * Holds the feedback surface the interface shows and replaces it once the kit has been configured.
 */
#include "Stridelog/SupportKit/DiagnosticsService.h"

#include "Stridelog/SupportKit/FeedbackHost.h"
#include "Stridelog/SupportKit/StridelogCore.h"

namespace stridelog {

DiagnosticsService::DiagnosticsService(std::shared_ptr<StridelogCore> core, std::shared_ptr<FeedbackSurface> feedback,
    QObject* parent)
    : QObject(parent)
    , core_(std::move(core))
    , feedback_(std::move(feedback))
{
}

std::shared_ptr<FeedbackSurface> DiagnosticsService::unconfiguredSurface()
{
    return std::make_shared<UnavailableFeedbackSurface>(FeedbackAvailability::unconfigured);
}

void DiagnosticsService::start()
{
    // Must come first: FeedbackHost settles its availability in its constructor, from the core's
    // state at that moment.
    core_->configureOnce();
    feedback_ = std::make_shared<FeedbackHost>(core_);
    // Sent after the swap, so feedback() already returns the new host.
    Q_EMIT feedbackChanged();
}

} // namespace stridelog
