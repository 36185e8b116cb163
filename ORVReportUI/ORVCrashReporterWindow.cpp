/*
 * Brings up the crash reporter, either inside an application when its core announces found crashes
 * or as the whole job of a helper program. Both routes go through present(), which loads a model
 * asynchronously and opens a window only if there is something left to show. One identifier ties
 * the window to ORVWindowHost for opening, raising and closing, and lets the helper's hook
 * recognise it. Core, theme and strings are read from shared state, so they must be in place
 * before presenting.
 */
#include "ORVReportUI/ORVCrashReporterWindow.h"

#include "ORVCoreKit/Core/ORVCore.h"
#include "ORVCoreKit/Crash/ORVCrashCaptureService.h"
#include "ORVCoreKit/Crash/ORVCrashReporting.h"
#include "ORVCoreKitUI/ORVKitEnvironment.h"
#include "ORVCoreKitUI/ORVWindowHost.h"
#include "ORVReportUI/ORVCrashReporterModel.h"
#include "ORVReportUI/ORVCrashReporterView.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

namespace orv {

namespace {

bool& observerInstalled()
{
    static bool installed = false;
    return installed;
}

// Null when there is no core, no crash service, no reporting front, or a front of another class.
// The pointer is borrowed: the local reference to the core ends on return.
ORVCrashReporting* sharedCrashReporting()
{
    const std::shared_ptr<ORVCore> core = ORVCore::shared();
    if (!core || !core->crashes() || !core->crashes()->hasReportingFront())
        return nullptr;
    return qobject_cast<ORVCrashReporting*>(core->crashes()->reportingFront());
}

// Both parameters are taken by value so that they live in the coroutine's frame across the wait;
// references could dangle once present() has returned.
QCoro::Task<> presentLoaded(std::shared_ptr<ORVCrashReporterModel> model, std::function<void()> onClose)
{
    QCoro::Task<> loading = model->load();
    co_await std::move(loading);
    const ORVCrashReporterModel::Phase::Kind phase = model->phase().kind;
    // A report that went out without asking gets no window, so the recovery choice is applied
    // here, before onClose, in the same order as the window's close handler does it.
    if (phase == ORVCrashReporterModel::Phase::Kind::sent && model->sentSilently()) {
        model->applyRecovery();
        if (onClose)
            onClose();
        co_return;
    }
    if (phase == ORVCrashReporterModel::Phase::Kind::nothing) {
        if (onClose)
            onClose();
        co_return;
    }
    // If a reporter window is already up, it keeps its own model and handler. The model loaded
    // here is released on return, and this call's onClose does not run.
    if (ORVWindowHost::shared().bringForward(QString::fromLatin1(ORVCrashReporterWindow::identifier)))
        co_return;
    // The window's view and its close handler hold the model from here.
    ORVCrashReporterModel* kept = model.get();
    // Without a QObject parent, the shared pointer alone decides when the model is deleted.
    kept->setParent(nullptr);
    // std::function may copy its closure, so the copies share one heap holder instead of each
    // keeping a reference to the model. The handler deletes that holder and therefore must run no
    // more than once.
    auto* holder = new std::shared_ptr<ORVCrashReporterModel>(std::move(model));
    ORVCrashReporterWindow::open(kept, [holder, onClose] {
        (*holder)->applyRecovery();
        if (onClose)
            onClose();
        // The model goes once the window has closed and the handler ran.
        std::shared_ptr<ORVCrashReporterModel> last = std::move(*holder);
        delete holder;
    });
}

} // namespace

void ORVCrashReporterWindow::installCrashFoundObserver(ORVCore& core)
{
    if (observerInstalled())
        return;
    // Set before connecting and never cleared: later calls do nothing, even with a different core,
    // so one announcement cannot present twice.
    observerInstalled() = true;
    // Queued, so present() runs from the event loop after the emitting code has returned.
    QObject::connect(&core, &ORVCore::crashesFound, qApp, [](QObject*) { present(); }, Qt::QueuedConnection);
}

bool ORVCrashReporterWindow::isObserverInstalled()
{
    return observerInstalled();
}

void ORVCrashReporterWindow::present(std::function<void()> onClose)
{
    ORVCrashReporting* crashes = sharedCrashReporting();
    // Returns without calling onClose. A caller that waits for it must check for crash reporting
    // first, as the helper's main does.
    if (!crashes)
        return;
    // deleteLater postpones the deletion to the event loop, so the last reference may be dropped
    // while the model's own code is still on the stack.
    auto model = std::shared_ptr<ORVCrashReporterModel>(new ORVCrashReporterModel(crashes), [](ORVCrashReporterModel* m) {
        if (m)
            m->deleteLater();
    });
    // The task is dropped on purpose: a QCoro coroutine starts at once and runs on without it. If
    // loading never suspends, onClose can run before this call returns.
    presentLoaded(std::move(model), std::move(onClose));
}

void ORVCrashReporterWindow::open(ORVCrashReporterModel* model, std::function<void()> onClose)
{
    const QString id = QString::fromLatin1(identifier);
    const ORVTheme theme = ORVTheme::current();
    const ORVStrings strings = ORVStrings::current();
    const QString title = strings.string(ORVStringKey::crashWindowTitle, theme.brand);
    auto* view = new ORVCrashReporterView(model, [] { close(); });
    ORVKitEnvironment::setTheme(view, theme);
    ORVKitEnvironment::setStrings(view, strings);
    ORVWindowHost::Opening opening { id, title, QSize(int(theme.metrics.reporterWidth), 600), false, std::move(onClose) };
    ORVWindowHost::shared().open(opening, view);
}

void ORVCrashReporterWindow::close()
{
    ORVWindowHost::shared().close(QString::fromLatin1(identifier));
}

// The helper program.

ORVConfiguration ORVCrashReporterHelper::helperConfiguration(ORVConfiguration configuration)
{
    // The argument is a copy, so the host's configuration stays as it was. Capture, hang detection
    // and the automatic presentation are off because the helper only reports earlier crashes and
    // calls present() itself.
    configuration.crashReporting.captureSignals = false;
    configuration.crashReporting.metricKit = false;
    configuration.crashReporting.hangThreshold = std::nullopt;
    configuration.crashReporting.presentation = ORVCrashPresentation::none();
    configuration.telemetry.enabled = false;
    configuration.feedback.conversations = false;
    configuration.remoteConfig.enabled = false;
    configuration.messages.enabled = false;
    // The helper is not the application: its own start must not count as a
    // launch of a guarded process (sessions, unclean exits, crash loops).
    configuration.process = QStringLiteral("crash-reporter");
    return configuration;
}

namespace {

// The helper's menus, on its window: the application's (Hide, Quit), Edit
// (on the focused text) and Window (Close).
void addHelperMenus(QWidget* window)
{
    if (!window->layout())
        return;
    auto* bar = new QMenuBar(window);
    QMenu* app = bar->addMenu(QCoreApplication::applicationName());
    QObject::connect(app->addAction(QStringLiteral("Hide")), &QAction::triggered, window, &QWidget::showMinimized);
    app->actions().last()->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    app->addSeparator();
    QAction* quit = app->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    // Quit ends the helper as it is: unlike closing the window it applies no
    // recovery choice (which could start the held program again). exit()
    // closes no window on the way, so no close handler runs either.
    QObject::connect(quit, &QAction::triggered, window, [] { QCoreApplication::exit(0); });
    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    // The focused widget is looked up when the action fires, not when the menu is built. QLineEdit
    // and QPlainTextEdit name these slots alike, so one name serves both; with focus elsewhere
    // nothing happens. The captured pointers refer to string literals and outlive the table below.
    const auto onFocus = [](const char* lineSlot, const char* textSlot) {
        return [lineSlot, textSlot] {
            QWidget* focus = QApplication::focusWidget();
            if (auto* line = qobject_cast<QLineEdit*>(focus))
                QMetaObject::invokeMethod(line, lineSlot);
            else if (auto* text = qobject_cast<QPlainTextEdit*>(focus))
                QMetaObject::invokeMethod(text, textSlot);
        };
    };
    const struct {
        const char* title;
        const char* keys;
        const char* slot;
    } editing[] = { { "Undo", "Ctrl+Z", "undo" }, { "Redo", "Ctrl+Shift+Z", "redo" }, { nullptr, nullptr, nullptr },
        { "Cut", "Ctrl+X", "cut" }, { "Copy", "Ctrl+C", "copy" }, { "Paste", "Ctrl+V", "paste" },
        { "Select All", "Ctrl+A", "selectAll" } };
    for (const auto& entry : editing) {
        // The entry with null pointers stands for the separator between Redo and Cut.
        if (!entry.title) {
            edit->addSeparator();
            continue;
        }
        QAction* action = edit->addAction(QString::fromLatin1(entry.title));
        action->setShortcut(QKeySequence(QString::fromLatin1(entry.keys)));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(action, &QAction::triggered, window, onFocus(entry.slot, entry.slot));
    }
    QMenu* windowMenu = bar->addMenu(QStringLiteral("Window"));
    QAction* closing = windowMenu->addAction(QStringLiteral("Close"));
    closing->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    QObject::connect(closing, &QAction::triggered, window, [] { ORVCrashReporterWindow::close(); });
    window->layout()->setMenuBar(bar);
}

} // namespace

// Needs an existing QApplication. Returns 0 when reporting is off or the flow ends before the
// event loop starts, otherwise the loop's exit status.
int ORVCrashReporterHelper::main(const ORVConfiguration& configuration, const ORVTheme& theme, const ORVStrings& strings,
    std::function<void(QWidget*)> prepareReporter)
{
    ORVCoreDependencies dependencies;
    dependencies.components.crashCapture = ORVCrashCaptureService::factory();
    ORVCore::start(helperConfiguration(configuration), std::move(dependencies));
    ORVTheme::setCurrent(theme);
    ORVStrings::setCurrent(strings);
    QApplication::setQuitOnLastWindowClosed(true);
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(theme.brand.resolvedIcon());
    if (!sharedCrashReporting()) {
        // Crash reporting is off: nothing can be presented.
        ORVCore::stopShared();
        return 0;
    }
    // Installed before present() so that it is there when the window opens. Other windows of the
    // host are left alone, and prepareReporter runs after the menus are added.
    ORVWindowHost::shared().setPrepareWindow([prepareReporter = std::move(prepareReporter)](QWidget* window) {
        if (window->property(ORVWindowHost::identifierProperty).toString() != QLatin1String(ORVCrashReporterWindow::identifier))
            return;
        addHelperMenus(window);
        if (prepareReporter)
            prepareReporter(window);
    });
    bool ended = false;
    ORVCrashReporterWindow::present([&ended] {
        ended = true;
        QCoreApplication::quit();
    });
    // quit() has no effect before exec() starts. If the callback already ran inside present(), for
    // example with nothing to report, entering the loop would leave the helper running without a
    // window.
    const int status = ended ? 0 : QApplication::exec();
    ORVCore::stopShared();
    return status == 0 ? 0 : status;
}

} // namespace orv
