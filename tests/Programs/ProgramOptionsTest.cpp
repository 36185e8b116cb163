// Every program the build makes, run as a user runs it from a shell: --help
// and --version answer in the program's own name and exit 0, and an unknown
// option (also one that could be a file's name) is refused with status 2,
// nothing written. Run without a display or a session bus, in an empty
// working folder and home, so an answer that reached for either, or a
// program that took the option for a folder, shows.
#include "BuiltPrograms.h"
#include "ProgramVersion.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace {

// One row of the table below. Its two texts exclude each other: the test demands that the stream
// which was not described stays empty, so a row setting both could not pass.
struct Case {
    const char* name;
    const char* argument;
    int exitCode;
    // What standard output or standard error begins with; %1 is the
    // program's name.
    const char* out;
    // Null when the answer belongs on standard output. Only the beginning is compared, so usage
    // lines after the given text may change freely.
    const char* err;
};

// The version text is joined to its neighbours by literal concatenation, so the macro must expand
// to a string literal. The newline after it pins the end: a program printing further characters
// behind the version on that line fails. Both refused arguments must be quoted back exactly as
// they were given.
const Case kCases[] = {
    { "help", "--help", 0, "Usage: %1 [--help] [--version]", nullptr },
    { "version", "--version", 0, "%1 " STRIDELOG_VERSION_TEXT "\n", nullptr },
    { "unknownOption", "--frobnicate", 2, nullptr, "%1: unknown option '--frobnicate'\nUsage: %1 [--help] [--version]" },
    { "optionLookingPath", "-icons", 2, nullptr, "%1: unknown option '-icons'\nUsage: %1 [--help] [--version]" },
};

// The defaults stand for a run that never ended: not finished, and an exit code of -1 that no row
// expects.
struct Answer {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Lists everything at any depth, as paths relative to the folder. Hidden and system entries are
// included because a stray dot file or a dangling link would otherwise go unnoticed. An untouched
// folder gives an empty list.
QStringList entriesBelow(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    return entries;
}

// The parameter pairs a program's path with a row. GoogleTest builds a new fixture for each pair,
// so both temporary folders start empty and no program sees what an earlier one left.
class ProgramOptions : public ::testing::TestWithParam<std::tuple<const char*, Case>> {
protected:
    QString program() const { return QString::fromUtf8(std::get<0>(GetParam())); }
    // Takes what follows the last slash: /build/bin/stridelog gives stridelog, the name expected
    // in the program's own texts.
    QString name() const { return program().section(QLatin1Char('/'), -1); }
    const Case& row() const { return std::get<1>(GetParam()); }

    // Runs the program with one argument and collects what it said. A program that cannot start or
    // does not end in time returns the untouched defaults, so callers must look at finished before
    // the other fields.
    Answer run(const QString& argument)
    {
        // Begins with the inherited environment and changes only what matters here, so that
        // settings such as library search paths still reach the program.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too: an inherited offscreen value would let a program start its
        // user interface without a display and hide the very mistake looked for.
        for (const char* variable : { "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM" })
            environment.remove(QString::fromLatin1(variable));
        // Created before the start because a runtime directory is expected to exist. The config,
        // data and cache folders below are only named, so finding one of them afterwards means
        // that the program made it.
        QDir().mkpath(home.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        QProcess process;
        process.setProcessEnvironment(environment);
        // A file written under a relative name, such as the option itself, lands in this empty
        // folder.
        process.setWorkingDirectory(work.path());
        process.start(program(), { argument });
        Answer answer;
        // Two minutes, in milliseconds: a limit for a program that hangs, for example one that
        // opened a window instead of answering.
        if (!process.waitForFinished(120000)) {
            process.kill();
            // Waits for the killed process to be gone before the QProcess is destroyed, which must
            // not happen while its child still runs.
            process.waitForFinished();
            return answer;
        }
        // After a crash the exit code means nothing, so a crash counts as not finished.
        answer.finished = process.exitStatus() == QProcess::NormalExit;
        answer.exitCode = process.exitCode();
        answer.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        answer.err = QString::fromLocal8Bit(process.readAllStandardError());
        return answer;
    }

    QTemporaryDir work;
    QTemporaryDir home;
};

TEST_P(ProgramOptions, AnswersInItsOwnNameAndWritesNothing)
{
    // An invalid QTemporaryDir has an empty path, and the program would then run in the test's own
    // working folder.
    ASSERT_TRUE(work.isValid() && home.isValid());
    const Answer answer = run(QString::fromUtf8(row().argument));
    // Stops here on failure, since the exit code and texts would only be defaults.
    ASSERT_TRUE(answer.finished) << "did not end by itself";
    EXPECT_EQ(answer.exitCode, row().exitCode) << answer.out.toStdString() << answer.err.toStdString();
    // arg() replaces both %1 in the usage rows: for stridelog the error must begin "stridelog:
    // unknown option '--frobnicate'" and go on with "Usage: stridelog".
    if (row().out) {
        const QString expected = QString::fromUtf8(row().out).arg(name());
        EXPECT_TRUE(answer.out.startsWith(expected)) << answer.out.toStdString();
        EXPECT_EQ(answer.err, QString()) << "a question answered on standard output leaves standard error quiet";
    }
    if (row().err) {
        const QString expected = QString::fromUtf8(row().err).arg(name());
        EXPECT_TRUE(answer.err.startsWith(expected)) << answer.err.toStdString();
        EXPECT_EQ(answer.out, QString());
        EXPECT_LE(answer.err.count(QLatin1Char('\n')), 4) << "a short usage, not the whole help";
    }
    EXPECT_EQ(entriesBelow(work.path()), QStringList()) << "the argument was taken for a file";
    // The run folder is the one that run() made itself; one more entry fails.
    EXPECT_EQ(entriesBelow(home.path()), QStringList { QStringLiteral("run") }) << "the answer wrote in the home";
}

// Crosses every built program with every row, so a program added to the build's list is tested
// without a change here.
INSTANTIATE_TEST_SUITE_P(Built, ProgramOptions,
    ::testing::Combine(::testing::ValuesIn(kBuiltPrograms), ::testing::ValuesIn(kCases)),
    [](const ::testing::TestParamInfo<std::tuple<const char*, Case>>& info) {
        // stridelog-render with the row help becomes stridelog-render_help, then
        // stridelog_render_help. Only the file name is used, so two programs of the same name in
        // different folders would clash.
        std::string name = QString::fromUtf8(std::get<0>(info.param)).section(QLatin1Char('/'), -1).toStdString()
            + "_" + std::get<1>(info.param).name;
        // GoogleTest accepts only letters, digits and underscores in these names. The cast is
        // needed because isalnum is undefined for negative char values.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// A render program asked for a scene it does not have says so and fails,
// instead of drawing nothing and reporting success.
TEST(RenderPrograms, AnUnknownSceneIsRefused)
{
    int checked = 0;
    for (const char* built : kBuiltPrograms) {
        const QString program = QString::fromUtf8(built);
        const QString name = program.section(QLatin1Char('/'), -1);
        // Compared as whole names, so that stridelog-render-icons is not taken for a render
        // program.
        if (name != QLatin1String("stridelog-render") && name != QLatin1String("stridelog-app-render"))
            continue;
        ++checked;
        QTemporaryDir out;
        QTemporaryDir home;
        ASSERT_TRUE(out.isValid() && home.isValid());
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These programs draw, so unlike the option runs above they get a platform that needs no
        // display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home.path());
        // Without these two, inherited values would lead the program past the temporary home to
        // the user's real folders.
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.remove(QStringLiteral("XDG_CACHE_HOME"));
        process.setProcessEnvironment(environment);
        process.start(program, { QStringLiteral("--scene"), QStringLiteral("nosuchscene"), QStringLiteral("--out"), out.path() });
        ASSERT_TRUE(process.waitForFinished(120000)) << name.toStdString();
        EXPECT_EQ(process.exitCode(), 2) << name.toStdString();
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(err.contains(name + QStringLiteral(": no scene's id begins with 'nosuchscene'"))) << err.toStdString();
        EXPECT_TRUE(QDir(out.path()).isEmpty()) << name.toStdString();
    }
    // Without this count, renaming a render program would leave the loop with nothing to check and
    // the test would still pass.
    EXPECT_EQ(checked, 2);
}

// The build's list is the whole list: the application's own programs are
// among what the case above runs.
TEST(ProgramOptions, TheListHoldsTheApplicationAndItsTools)
{
    QStringList names;
    for (const char* program : kBuiltPrograms)
        names << QString::fromUtf8(program).section(QLatin1Char('/'), -1);
    // The list may hold further programs; only the absence of one of these six fails.
    for (const char* expected : { "stridelog", "stridelog-widgets", "stridelog-crash-reporter", "stridelog-render-icons",
             "stridelog-render", "stridelog-app-render" })
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;
}

} // namespace
