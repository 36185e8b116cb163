#pragma once
// The Feedback destination's page while conversations inside Stridelog are
// not available: a stage page offering an e-mail to the support mailbox
// ("Write to Us", which opens the user's mail app on a new message with a
// footer naming the version and the running system), the support page and
// the user guide. It navigates only through the environment's router.
// Main thread only.
#include "StridelogUI/Feedback/FeedbackSurface.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Settings/SettingsActions.h"

#include <QUrl>

#include <optional>

class QVBoxLayout;

namespace stridelog {

class Localizer;
class StagePage;

namespace FeedbackMail {
// "Debian GNU/Linux 12 (bookworm)": the running distribution's name and
// version as the system describes itself.
QString runningSystem();
// The version when none is given: the one the program registered as it
// started (main thread, before any window), else the application object's
// version and no build.
AppVersion applicationVersion();
void setProgramVersion(std::optional<AppVersion> version);
// The footer "Stridelog <version> (<build>) · <system>"; missing values stay
// empty and the parentheses stay.
QString footer(const Localizer& localizer, const AppVersion& version, const QString& system);
// The mailto link to the support mailbox with the subject and the body
// (three CR LF, an em dash, the footer); nothing when no link can be formed.
std::optional<QUrl> url(const Localizer& localizer, const AppVersion& version, const QString& system);
} // namespace FeedbackMail

class FeedbackUnavailableView final : public EnvironmentWidget {
public:
    explicit FeedbackUnavailableView(std::optional<AppVersion> appVersion = std::nullopt, QWidget* parent = nullptr);

    StagePage* page() const { return page_; }
    // What the three actions do, for the tests and assistive technologies.
    void writeToUs();
    void openSupportPage();
    void openUserGuide();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void environmentChanged() override;

private:
    void rebuild();

    std::optional<AppVersion> appVersion_;
    // Built once and kept.
    QUrl supportURL_;
    QUrl guideURL_;
    QVBoxLayout* layout_;
    StagePage* page_ = nullptr;
};

// The Feedback destination: the surface's own page while it shows
// conversations, else the page above. The caller owns the page.
namespace FeedbackDestination {
QWidget* page(FeedbackSurface* surface, const std::optional<QString>& openConversation,
    const std::optional<AppVersion>& appVersion);
} // namespace FeedbackDestination

} // namespace stridelog
