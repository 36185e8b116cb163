#pragma once
// The composition root's diagnostics service: starts the support kit (once)
// and hands the interface its feedback surface, which starts as the surface
// it was made with and becomes a new FeedbackHost on every start(). Main
// thread only.
#include "StridelogUI/Feedback/FeedbackSurface.h"

#include <QObject>

#include <memory>

namespace stridelog {

class StridelogCore;

class DiagnosticsService final : public QObject {
    Q_OBJECT
public:
    DiagnosticsService(std::shared_ptr<StridelogCore> core, std::shared_ptr<FeedbackSurface> feedback,
        QObject* parent = nullptr);

    // The unavailable surface of a build without a usable key.
    static std::shared_ptr<FeedbackSurface> unconfiguredSurface();

    const std::shared_ptr<FeedbackSurface>& feedback() const { return feedback_; }
    // Configures the kit (only the first call in the process does) and
    // publishes a new feedback host.
    void start();

Q_SIGNALS:
    void feedbackChanged();

private:
    std::shared_ptr<StridelogCore> core_;
    std::shared_ptr<FeedbackSurface> feedback_;
};

} // namespace stridelog
