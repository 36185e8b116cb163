/*
 * Builds the list of render scenes from fixed data, each with a name, a size and a function that
 * makes the widget. The section cases come from a table and share sectionView(); the footnote, the
 * welcome pages and the feedback page have their own functions. Because those functions can run
 * after all() has returned, they copy what they need, and the controls are owned by the widgets or
 * shared pointers made with them.
 */
#include "Stridelog/Updates/UpdateRenderScenes.h"

#include "Stridelog/Updates/DirectEditionSurfaces.h"
#include "Stridelog/Updates/FixedUpdateControl.h"
#include "StridelogUI/Feedback/FeedbackUnavailableView.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/Updates/UpdatesSection.h"
#include "StridelogUI/Welcome/WelcomeRenderScenes.h"

#include <QPainter>
#include <QVBoxLayout>

namespace stridelog::UpdateRenderScenes {

namespace {

// The stage colour behind a column, as a stage page paints it.
class StageBackdrop final : public EnvironmentWidget {
public:
    // Adding the content to the layout makes it a child of this widget, so deleting the backdrop
    // deletes the whole scene below it. Zero margins leave no border of its own.
    explicit StageBackdrop(QWidget* content)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The colour is looked up at each paint, so a change of scheme or contrast shows with the
        // next repaint.
        QPainter painter(this);
        const ViewEnvironment& env = environment();
        painter.fillRect(rect(), StagePalette(env.colorScheme, env.displayPreferences.contrast).stage);
    }
};

constexpr RenderSize sectionSize = RenderSize::width(620, 80, 700);

// One row of the table in all(). The pending version, the receipt and the automatic choice reach
// the view only through a control, so a row without a state ignores them; `packaged` counts in
// either case.
struct SectionCase {
    const char* name;
    std::optional<AppUpdateState> state; // none: no control at all
    std::optional<QString> pending;
    std::optional<UpdateReceipt> last;
    bool automaticChecks = true;
    bool packaged = false; // the copy the package manager installed
};

// The section on a stage column, as the settings pane shows it; the control
// lives as long as the view.
QWidget* sectionView(const SectionCase& c, Instant now)
{
    auto* column = new StageColumn;
    FixedUpdateControl* control = nullptr;
    // Without a state the pointer stays null and the section is built with no control.
    if (c.state) {
        // Owned by the column as its QObject parent. The setters run before the section exists, so
        // the section starts from the finished values.
        control = new FixedUpdateControl(*c.state, column);
        control->setAutomaticallyChecksForUpdates(c.automaticChecks);
        control->setPendingInstallVersion(c.pending);
        control->setLastCompletedUpdate(c.last);
    }
    column->addWidget(new UpdatesSection(control, AppVersion { QStringLiteral("1.4"), QStringLiteral("120") },
        [now] { return now; }, c.packaged));
    return new StageBackdrop(column);
}

} // namespace

std::vector<RenderScene> all(const UIFixtures& fixtures)
{
    // The times in the table derive from the fixtures' clock: "idle" lies 3 * 3600 = 10800 before
    // it, "up-to-date" 26 * 3600 = 93600.
    const Instant now = fixtures.now;
    // Fields a row leaves out keep their defaults: automatic checks on, not packaged.
    // "unavailable-location" and "packaged" hold the same state and differ only in the last flag,
    // and "never-checked" alone turns checks off.
    const std::vector<SectionCase> cases {
        { "unavailable-location", AppUpdateState::unavailable(UpdateIssue::notInstalledInApplications), {}, {} },
        { "packaged", AppUpdateState::unavailable(UpdateIssue::notInstalledInApplications), {}, {}, true, true },
        { "unavailable", AppUpdateState::unavailable(UpdateIssue::missingFeedURL), {}, {} },
        { "no-updater", std::nullopt, {}, {} },
        { "never-checked", AppUpdateState::idle(), {}, {}, false },
        { "idle", AppUpdateState::idle(now - 3 * 3600), {}, {} },
        { "up-to-date", AppUpdateState::upToDate(now - 26 * 3600), {}, {} },
        { "available", AppUpdateState::updateAvailable(QStringLiteral("1.5")), {}, {} },
        { "failed", AppUpdateState::failed(QStringLiteral("UPDATER_CHECK_FAILED_2001")), {}, {} },
        { "checking", AppUpdateState::checking(), {}, {} },
        { "ready", AppUpdateState::readyToInstall(), QStringLiteral("1.5"),
            UpdateReceipt { QStringLiteral("1.4"), QStringLiteral("120") } },
    };
    std::vector<RenderScene> scenes;
    // The row and the time are captured by value, since `cases` is gone once all() returns. The
    // row "idle" becomes the scene "updates/section-idle".
    for (const SectionCase& c : cases)
        scenes.emplace_back(QStringLiteral("updates/section-") + QString::fromLatin1(c.name), sectionSize,
            std::set<RenderFlag> {}, [c, now](const RenderContext&) { return sectionView(c, now); });
    scenes.emplace_back(QStringLiteral("updates/welcome-footnote"), RenderSize::width(520, 40, 120),
        std::set<RenderFlag> {}, [](const RenderContext&) {
            auto* column = new StageColumn;
            // The backdrop takes the column at once, so returning it hands over the column,
            // footnote and control together.
            auto* backdrop = new StageBackdrop(column);
            // A copy that checks: the footnote names the switch.
            auto* control = new FixedUpdateControl(AppUpdateState::idle(), backdrop);
            column->addWidget(new WelcomeUpdatesFootnote(false, control));
            return backdrop;
        });
    // The tour's last page as this edition shows it, with the footnote
    // about updates under the choices: of a copy that checks, of the copy
    // the package manager installed, and of an unpacked copy outside the
    // places the updater works in.
    struct Copy {
        const char* suffix;
        bool packaged;
        AppUpdateState state;
    };
    // The two unavailable copies share one state; only `packaged` tells them apart. The suffix
    // "-packaged" gives "updates/welcome-choices-packaged".
    for (const Copy& copy : { Copy { "", false, AppUpdateState::idle() },
             Copy { "-packaged", true, AppUpdateState::unavailable(UpdateIssue::notInstalledInApplications) },
             Copy { "-elsewhere", false, AppUpdateState::unavailable(UpdateIssue::notInstalledInApplications) } })
        scenes.emplace_back(QStringLiteral("updates/welcome-choices") + QLatin1String(copy.suffix),
            RenderCatalog::Sizes::welcome, std::set<RenderFlag> {}, [fixtures, copy](const RenderContext&) {
                // The control has no parent here: shared pointers own it, and the lambda given to
                // the frame keeps the surfaces alive for as long as the frame holds it.
                auto surfaces = std::make_shared<DirectEditionSurfaces>(
                    std::make_shared<FixedUpdateControl>(copy.state),
                    AppVersion { QStringLiteral("1.4"), QStringLiteral("120") }, [now = fixtures.now] { return now; },
                    copy.packaged);
                return new EnvironmentFrame(
                    WelcomeRenderScenes::view(WelcomePage::choices, 1.0, std::nullopt, fixtures),
                    [surfaces](ViewEnvironment& env) { env.directUI = surfaces; });
            });
    scenes.emplace_back(QStringLiteral("feedback/unavailable"), RenderCatalog::Sizes::windowMinimum,
        std::set<RenderFlag> {}, [](const RenderContext&) {
            return new FeedbackUnavailableView(AppVersion { QStringLiteral("1.4"), QStringLiteral("120") });
        });
    return scenes;
}

} // namespace stridelog::UpdateRenderScenes
