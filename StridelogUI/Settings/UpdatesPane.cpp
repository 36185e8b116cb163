/*
 * Fills the Updates pane from top to bottom: the update rows, the What's New row and the release
 * history. build() takes the version from the model and uses it for the version row, to look up
 * the release notes and to start the history.
 */
#include "StridelogUI/Settings/UpdatesPane.h"

#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Providers/DirectUIProvider.h"
#include "StridelogUI/Settings/ReleaseHistory.h"
#include "StridelogUI/Settings/SettingsModel.h"

#include <QVBoxLayout>

namespace stridelog {

namespace {
namespace S = UIStrings::Settings;

// Turns an empty translation into nullopt, so a row is told it has no second line instead of
// getting a blank one.
std::optional<QString> updatesUnlessEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

UpdatesPane::UpdatesPane(SettingsModel& model, QWidget* parent)
    // Nothing it shows changes with the settings.
    : SettingsPaneBody(nullptr, parent)
    , model_(model)
{
    setObjectName(QStringLiteral("updatesPane"));
    // The first build is asked for here, once model_ is bound: a virtual call made in the base
    // constructor would not reach this class's build().
    rebuild();
}

void UpdatesPane::build(QVBoxLayout* column, const ViewEnvironment& env)
{
    const Localizer& t = env.localizer;
    const QString version = model_.appVersion().version;

    // Null both without a direct provider and when that provider has no section to offer; either
    // way the version row takes its place.
    std::unique_ptr<QWidget> rows = env.directUI ? env.directUI->updatesSection() : nullptr;
    if (rows) {
        column->addWidget(rows.release());
    } else {
        auto* section = new StageSection(t(S::updatesTitle), std::nullopt,
            { new StageRow(t(S::updatesVersion, { version }), updatesUnlessEmpty(t(S::updatesAppStore))) });
        section->setObjectName(QStringLiteral("updatesVersion"));
        column->addWidget(section);
    }

    QPointer<UpdatesPane> self(this);
    whatsNew_ = new StageButton(t(S::updatesWhatsNewButton), false, [self] {
        if (!self)
            return;
        // The router is looked up at the click, so the button uses the one in the environment
        // then; without a router the click does nothing.
        if (const std::shared_ptr<Router>& router = ViewEnvironment::of(self).router)
            router->route(Route::whatsNew());
    });
    whatsNew_->setObjectName(QStringLiteral("showWhatsNew"));
    // Read with the row's title, which says what it shows.
    whatsNew_->setSpokenLabel(t(S::updatesWhatsNewTitle) + QStringLiteral(", ") + t(S::updatesWhatsNewButton));
    whatsNew_->setEnabled(env.releaseNotes.entry(version).has_value());
    column->addWidget(new StageSection(t(S::updatesWhatsNewTitle), std::nullopt,
        { new StageRow(t(S::updatesWhatsNewTitle), updatesUnlessEmpty(t(S::updatesWhatsNewSub)), std::nullopt, whatsNew_) }));

    history_ = new ReleaseHistorySection(version);
    column->addWidget(history_);
}

} // namespace stridelog
