// On the GUI thread: the feedback preview (the report Send would post, with
// diagnostics and their redacted logs) and attaching a 512 KiB text file
// through the intake.
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Feedback/ORVFeedback.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVFeedbackUI/ORVAttachmentIntake.h"
#include "ORVFeedbackUI/ORVFeedbackComposeView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orv;

namespace {

// Creates the one QApplication on the first call and returns it afterwards. The argument count and
// array are static because QApplication keeps referring to them for as long as it lives.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = { name, nullptr };
    static QApplication* instance = [] {
        // Has to be set before the constructor runs, which is when Qt picks its platform plugin;
        // with "offscreen" no display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// Sets up a context, its log and a compose view once, then times only the building of the
// previewed report. The folder is declared before the context and so outlives it.
void FeedbackPreviewWithDiagnostics(benchmark::State& state)
{
    app();
    QTemporaryDir root;
    ORVConfiguration configuration(QStringLiteral("stridelog"), QStringLiteral("pk"));
    configuration.storage = ORVStorageLocation::custom(root.path());
    ORVCoreContext context(configuration, ORVBundle {});
    ORVLogOptions options;
    options.captureStandardError = false;
    options.mirrorToUnifiedLog = false;
    context.log()->open(root.path() + QStringLiteral("/Logs"), QStringLiteral("app"), options);
    // A day of log lines with addresses and home paths to redact.
    for (int i = 0; i < 4000; ++i)
        context.log()->write(QStringLiteral("bench"),
            QStringLiteral("line %1 user ada@example.com in %2/Documents").arg(i).arg(QDir::homePath()), ORVLogLevel::info);
    // Done before timing starts, so that no log line is still waiting to be written while the
    // preview is measured.
    context.log()->flush();
    ORVFeedback feedback(context, ORVFeedbackOptions {}, nullptr);
    ORVFeedbackComposeView compose(&feedback, std::nullopt, {});
    compose.setMessage(QStringLiteral("Counting stops after the laptop wakes from sleep."));
    for (auto _ : state) {
        ORVReport report = compose.previewedReport();
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(FeedbackPreviewWithDiagnostics)->Unit(benchmark::kMillisecond);

// Times taking in a file by its path and adding it to a list; the file is written once,
// beforehand.
void AttachTextFileOf512KiB(benchmark::State& state)
{
    app();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("steps.log"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray line = QByteArrayLiteral("07:12 wake, 2381 steps, ada@example.com\n");
        QByteArray bytes;
        // Whole lines first, then filler up to the exact size: a line is 40 bytes, so 13107 of
        // them make 524280 and 8 bytes of "x" complete 524288.
        while (bytes.size() + line.size() <= 524'288)
            bytes += line;
        bytes.append(524'288 - bytes.size(), 'x');
        f.write(bytes);
    }
    for (auto _ : state) {
        // A new list for each iteration, so attachments do not pile up and every add starts from
        // empty.
        QList<ORVReport::Attachment> list;
        ORVAttachmentIntake::add(list, ORVAttachmentIntake::fromFiles({ path }));
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(AttachTextFileOf512KiB)->Unit(benchmark::kMillisecond);

} // namespace

// The generated main creates no QApplication, which is why both benchmarks call app() before
// anything else.
BENCHMARK_MAIN();
