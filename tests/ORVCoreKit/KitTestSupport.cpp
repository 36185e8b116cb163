#include "KitTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orv::test {

int permissions(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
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
    for (auto& p : children)
        p->start();
    QStringList outputs;
    for (auto& p : children) {
        EXPECT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        // Keep only the lines the child's work printed.
        QStringList lines;
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("OUT ")))
                lines << line.mid(4);
        }
        outputs << lines.join(QLatin1Char('\n'));
    }
    return outputs;
}

} // namespace orv::test
