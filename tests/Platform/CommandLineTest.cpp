/*
 * Checks how an argument list becomes an outcome, and how that outcome becomes text and an exit
 * code. One sample description, linksLine(), feeds both steps: parseCommandLine() reads the
 * arguments against it, then commandLineAnswer() turns the parsed result into output. The answer
 * step takes the same description as the parser, because its usage line lists the options found
 * there. For a plain run there is no answer, and the test treats that as the sign to carry on.
 */
#include "Platform/CommandLine.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using stridelog::CommandLine;
using stridelog::ParsedCommandLine;
using Outcome = ParsedCommandLine::Outcome;

CommandLine linksLine()
{
    CommandLine line;
    line.program = QStringLiteral("stridelog");
    line.summary = QStringLiteral("Counts.");
    // The second field names the value an option takes. With "kind" filled in, a bare --add is a
    // usage error; with the empty string, autostart is a flag and --autostart=yes is the error.
    line.options = { { QStringLiteral("add"), QStringLiteral("kind"), QStringLiteral("Place a widget.") },
        { QStringLiteral("autostart"), QString(), QStringLiteral("Started at login.") } };
    // Shown as it stands at the end of the usage line. Which arguments are accepted is decided by
    // the predicate below, so the two must be kept in step by hand.
    line.positionalSyntax = QStringLiteral("[stridelog://…]");
    line.acceptsPositional = [](const QString& argument) { return argument.startsWith(QLatin1String("stridelog:")); };
    line.version = QStringLiteral("1.0.0 (build 7)");
    return line;
}

struct Case {
    const char* name;
    QStringList arguments;
    Outcome outcome;
    // Compared only when the outcome is run; rows with another outcome leave it empty.
    QStringList positional;
};

class CommandLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineCases, Outcome)
{
    const ParsedCommandLine parsed = stridelog::parseCommandLine(linksLine(), GetParam().arguments);
    // The parser's own problem text is printed on a mismatch, since the outcome alone does not say
    // which argument was refused.
    EXPECT_EQ(parsed.outcome, GetParam().outcome) << parsed.problem.toStdString();
    if (parsed.outcome == Outcome::run) {
        EXPECT_EQ(parsed.positional, GetParam().positional);
    }
}

// Arguments are judged from left to right and the first decisive one wins, so --help before
// --bogus gives help and the reverse gives a usage error. In the qtSession row, -session must
// swallow 10abc as its value; left over as a positional, it would fail the link predicate.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineCases,
    ::testing::Values(Case { "none", {}, Outcome::run, {} },
        Case { "link", { QStringLiteral("stridelog://open?tab=history") }, Outcome::run,
            { QStringLiteral("stridelog://open?tab=history") } },
        Case { "help", { QStringLiteral("--help") }, Outcome::help, {} },
        Case { "shortHelp", { QStringLiteral("-h") }, Outcome::help, {} },
        Case { "version", { QStringLiteral("--version") }, Outcome::version, {} },
        Case { "helpBeforeUnknown", { QStringLiteral("--help"), QStringLiteral("--bogus") }, Outcome::help, {} },
        Case { "unknownBeforeHelp", { QStringLiteral("--bogus"), QStringLiteral("--help") }, Outcome::usageError, {} },
        Case { "unknownLong", { QStringLiteral("--bogus") }, Outcome::usageError, {} },
        Case { "unknownShort", { QStringLiteral("-x") }, Outcome::usageError, {} },
        Case { "notALink", { QStringLiteral("notes.txt") }, Outcome::usageError, {} },
        Case { "otherScheme", { QStringLiteral("https://example.org/") }, Outcome::usageError, {} },
        Case { "linkAfterDashes", { QStringLiteral("--"), QStringLiteral("stridelog://open") }, Outcome::run,
            { QStringLiteral("stridelog://open") } },
        // A session manager restarts the program with Qt's -session option.
        Case { "qtSession", { QStringLiteral("-session"), QStringLiteral("10abc"), QStringLiteral("stridelog://x") },
            Outcome::run, { QStringLiteral("stridelog://x") } },
        Case { "qtStyleEquals", { QStringLiteral("--style=fusion") }, Outcome::run, {} },
        Case { "qtPlatformWithoutValue", { QStringLiteral("-platform") }, Outcome::usageError, {} },
        Case { "qtFlag", { QStringLiteral("-reverse") }, Outcome::run, {} },
        Case { "valueMissing", { QStringLiteral("--add") }, Outcome::usageError, {} },
        Case { "flagWithValue", { QStringLiteral("--autostart=yes") }, Outcome::usageError, {} },
        // Our own options have two dashes; one dash is no abbreviation of them.
        Case { "ownOptionOneDash", { QStringLiteral("-autostart") }, Outcome::usageError, {} }),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CommandLine, ValuesAndFlagsAreKeptInOrder)
{
    const ParsedCommandLine parsed = stridelog::parseCommandLine(linksLine(),
        { QStringLiteral("--add"), QStringLiteral("Stridelog.small"), QStringLiteral("--autostart"),
            QStringLiteral("--add=Stridelog.large:medium") });
    ASSERT_EQ(parsed.outcome, Outcome::run) << parsed.problem.toStdString();
    // Both spellings, "--add value" and "--add=value", feed one list in the order given. The colon
    // in Stridelog.large:medium is part of the value and is not split here.
    EXPECT_EQ(parsed.valuesOf(QStringLiteral("add")),
        QStringList({ QStringLiteral("Stridelog.small"), QStringLiteral("Stridelog.large:medium") }));
    EXPECT_TRUE(parsed.has(QStringLiteral("autostart")));
}

TEST(CommandLine, AnswersHelpVersionAndMisuse)
{
    const CommandLine line = linksLine();
    const auto help = stridelog::commandLineAnswer(line, stridelog::parseCommandLine(line, { QStringLiteral("-h") }));
    // Stops the test before the answer is dereferenced below.
    ASSERT_TRUE(help);
    EXPECT_EQ(help->exitCode, 0);
    EXPECT_TRUE(help->err.isEmpty());
    EXPECT_TRUE(help->out.startsWith(QStringLiteral("Usage: stridelog [--help] [--version] [--add kind] [--autostart] [stridelog://…]\n")))
        << help->out.toStdString();
    EXPECT_TRUE(help->out.contains(QLatin1String("  --add kind     Place a widget.\n"))) << help->out.toStdString();

    const auto version = stridelog::commandLineAnswer(line, stridelog::parseCommandLine(line, { QStringLiteral("--version") }));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->exitCode, 0);
    // Program name, a space, the version text and a newline, taken from the description.
    EXPECT_EQ(version->out, QStringLiteral("stridelog 1.0.0 (build 7)\n"));

    const auto misuse = stridelog::commandLineAnswer(line, stridelog::parseCommandLine(line, { QStringLiteral("--bogus") }));
    ASSERT_TRUE(misuse);
    // Misuse differs from help in both channel and code: the text goes to err with code 2, while
    // out stays empty for anything reading the normal output.
    EXPECT_EQ(misuse->exitCode, 2);
    EXPECT_TRUE(misuse->out.isEmpty());
    EXPECT_TRUE(misuse->err.startsWith(QLatin1String("stridelog: unknown option '--bogus'\nUsage: stridelog ")))
        << misuse->err.toStdString();
    // Short: the problem, the usage line and where to read more.
    EXPECT_EQ(misuse->err.count(QLatin1Char('\n')), 3);

    // An empty argument list parses as run, so there is nothing to print and no exit code to
    // return.
    EXPECT_FALSE(stridelog::commandLineAnswer(line, stridelog::parseCommandLine(line, {})));
}

} // namespace
