/*
 * Builds kit contexts over a folder the test picks, reads back what they logged, and runs copies
 * of the test program as child processes. makeContext opens the log as "app" in "<root>/Logs", and
 * kitLogHas reads that same name and folder, so the two must change together. runChildren hands
 * work to its children through environment variables and takes their results back as marked lines
 * on standard output.
 */
#include "KitTestSupport.h"

#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Reports/ORVTransport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orv::test {

std::unique_ptr<ORVCoreContext> makeContext(ORVConfiguration configuration, const QString& root, ORVClock clock, std::optional<QUrl> service,
    ORVBundle bundle, ORVLogLevel level)
{
    configuration.storage = ORVStorageLocation::custom(root);
    auto context = std::make_unique<ORVCoreContext>(std::move(configuration), std::move(bundle), std::move(clock));
    ORVLogOptions log;
    log.captureStandardError = false;
    log.mirrorToUnifiedLog = false;
    log.minimumLevel = level;
    context->log()->open(root + QStringLiteral("/Logs"), QStringLiteral("app"), log);
    if (service)
        context->setTransport(ORVTransport(*service, QStringLiteral("stridelog"), QStringLiteral("pk"), QStringLiteral("c")));
    return context;
}

bool kitLogHas(ORVCoreContext& context, const QString& root, const QString& text)
{
    // Flushing first puts lines still on their way into the file. A log file that cannot be opened
    // counts as not holding the text.
    context.log()->flush();
    QFile f(ORVLog::fileName(root + QStringLiteral("/Logs"), QStringLiteral("app")));
    return f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).contains(text);
}

int permissions(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // The mask drops the file type and the set-id and sticky bits, so a folder with mode 040700
    // gives 0700.
    return static_cast<int>(st.st_mode & 0777);
}

QStringList runChildren(const QString& role, const QString& argument, int count)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORV_CHILD_ROLE"), role);
        env.insert(QStringLiteral("ORV_CHILD_ARG"), argument);
        env.insert(QStringLiteral("ORV_CHILD_INDEX"), QString::number(i));
        p->setProcessEnvironment(env);
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments({ QStringLiteral("--gtest_filter=ORVChildProcess.Run") });
        children.push_back(std::move(p));
    }
    // Starting is kept apart from waiting so that the children overlap; waiting in this loop would
    // run them one after another.
    for (auto& p : children)
        p->start();
    QStringList outputs;
    // Waiting in creation order makes outputs[i] belong to the child with index i, whichever
    // finishes first.
    for (auto& p : children) {
        EXPECT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        // Keep only the lines the child's work printed.
        QStringList lines;
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            // gtest prints its own progress to the same output, so results carry a mark: "OUT 42"
            // gives "42".
            if (line.startsWith(QLatin1String("OUT ")))
                lines << line.mid(4);
        }
        outputs << lines.join(QLatin1Char('\n'));
    }
    return outputs;
}

} // namespace orv::test
