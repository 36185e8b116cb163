/*
 * Turns argv into either a parsed request to run with or an answer the program prints before it
 * starts. The arguments are walked once, from left to right, and the outcome of that walk decides
 * the rest: help, version and usage errors become text with an exit status, while a plain run
 * yields no answer. Help, version and the first refusal end the walk at once, so later arguments
 * go unexamined. Only the last function prints; the others just build values, and the sole shared
 * state is two constant lists of Qt option names.
 */
#include "Platform/CommandLine.h"

#include <algorithm>

#include <cstdio>

namespace stridelog {

namespace {

// The options Qt's application object reads itself (and removes from the
// arguments it hands on): a session manager restarts us with -session, a
// user may pick a style or a platform. Qt accepts them with one dash or two.
const QStringList& qtOptionsWithValue()
{
    // Stored without dashes, because the parser strips one or two dashes before it looks a name up
    // here.
    static const QStringList names { QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"), QStringLiteral("qmljsdebugger"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"), QStringLiteral("qwindowtitle"),
        QStringLiteral("session"), QStringLiteral("display"), QStringLiteral("geometry"), QStringLiteral("name"),
        QStringLiteral("style"), QStringLiteral("stylesheet"), QStringLiteral("visual") };
    return names;
}

// Qt options that stand alone. The parser passes over them only without an inline value: -sync is
// skipped, -sync=1 is refused as unknown.
const QStringList& qtFlags()
{
    static const QStringList names { QStringLiteral("reverse"), QStringLiteral("nograb"), QStringLiteral("dograb"),
        QStringLiteral("sync"), QStringLiteral("widgetcount") };
    return names;
}

// Exact, case-sensitive match; the first entry wins if a name is declared twice. The pointer
// refers into line.options, so it holds only while that vector is unchanged.
const CommandLineOption* findOption(const CommandLine& line, const QString& name)
{
    for (const CommandLineOption& option : line.options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// Starts from a fresh result, so whatever was parsed before the error is dropped and a usage error
// carries only its problem text.
ParsedCommandLine refused(QString problem)
{
    ParsedCommandLine parsed;
    parsed.outcome = ParsedCommandLine::Outcome::usageError;
    parsed.problem = std::move(problem);
    return parsed;
}

} // namespace

// An option that was not given yields an empty list. Options without a value are recorded in
// `flags` and are not found here.
QStringList ParsedCommandLine::valuesOf(const QString& option) const
{
    const auto found = values.find(option);
    return found == values.end() ? QStringList() : found->second;
}

ParsedCommandLine parseCommandLine(const CommandLine& line, const QStringList& arguments)
{
    ParsedCommandLine parsed;
    bool optionsEnded = false;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        // A lone "-" is positional, and after "--" so is everything else, even "--help" or a
        // second "--".
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            // The function object is tested first because calling an empty std::function throws.
            if (!line.acceptsPositional || !line.acceptsPositional(argument))
                return refused(line.positionalSyntax.isEmpty()
                        ? QStringLiteral("unexpected argument '%1'").arg(argument)
                        : QStringLiteral("'%1' is not a link Stridelog opens").arg(argument));
            parsed.positional.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help") || argument == QLatin1String("-?")) {
            // The first of --help and --version wins; nothing else is looked at.
            parsed.outcome = ParsedCommandLine::Outcome::help;
            return parsed;
        }
        if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            parsed.outcome = ParsedCommandLine::Outcome::version;
            return parsed;
        }
        const bool twoDashes = argument.startsWith(QLatin1String("--"));
        QString name = argument.mid(twoDashes ? 2 : 1);
        std::optional<QString> inlineValue;
        // Splits at the first '=' only: "--add=a=b" gives the name "add" and the value "a=b".
        // "--add=" gives a value that is present but empty, which differs from no value at all.
        // The value must be copied out before the name is cut.
        if (const qsizetype equals = name.indexOf(QLatin1Char('=')); equals >= 0) {
            inlineValue = name.mid(equals + 1);
            name.truncate(equals);
        }
        // The program's own options need two dashes; with one dash the name is tried only against
        // Qt's lists below. Since this comes first, a declared option takes precedence over a Qt
        // option of the same name when written with two dashes.
        if (const CommandLineOption* option = twoDashes ? findOption(line, name) : nullptr) {
            if (option->valueName.isEmpty()) {
                if (inlineValue)
                    return refused(QStringLiteral("option '--%1' takes no value").arg(name));
                if (!parsed.flags.contains(name))
                    parsed.flags.append(name);
                continue;
            }
            // The next argument is taken as the value whatever it looks like: in "--add --help",
            // "--help" becomes the value of add and no help is shown. Advancing the index keeps
            // the loop from reading it again.
            if (!inlineValue) {
                if (index + 1 >= arguments.size())
                    return refused(QStringLiteral("option '--%1' needs a %2").arg(name, option->valueName));
                inlineValue = arguments[++index];
            }
            // Repeated options accumulate: "--add a --add=b" leaves the list a, b.
            parsed.values[name].append(*inlineValue);
            continue;
        }
        // The condition also advances the index, but only when there is no inline value: "-style
        // x" uses up two arguments, "-style=x" one. Nothing is stored, as Qt reads these from argv
        // itself.
        if (qtOptionsWithValue().contains(name)) {
            if (!inlineValue && ++index >= arguments.size())
                return refused(QStringLiteral("option '%1' needs a value").arg(argument));
            continue;
        }
        if (qtFlags().contains(name) && !inlineValue)
            continue;
        return refused(QStringLiteral("unknown option '%1'").arg(argument));
    }
    return parsed;
}

// One line without a final newline; both the help text and the error answer append their own line
// breaks.
QString commandLineUsage(const CommandLine& line)
{
    QString usage = QStringLiteral("Usage: ") + line.program + QStringLiteral(" [--help] [--version]");
    for (const CommandLineOption& option : line.options) {
        usage += QStringLiteral(" [--") + option.name;
        if (!option.valueName.isEmpty())
            usage += QLatin1Char(' ') + option.valueName;
        usage += QLatin1Char(']');
    }
    if (!line.positionalSyntax.isEmpty())
        usage += QLatin1Char(' ') + line.positionalSyntax;
    return usage;
}

QString commandLineHelp(const CommandLine& line)
{
    // Rows are gathered before any text is written because the column width depends on the longest
    // name.
    struct Row {
        QString names;
        QString help;
    };
    std::vector<Row> rows { { QStringLiteral("-h, --help"), QStringLiteral("Show this help and exit.") },
        { QStringLiteral("-v, --version"), QStringLiteral("Show the version and exit.") } };
    for (const CommandLineOption& option : line.options) {
        QString names = QStringLiteral("--") + option.name;
        if (!option.valueName.isEmpty())
            names += QLatin1Char(' ') + option.valueName;
        rows.push_back({ names, option.help });
    }
    qsizetype width = 0;
    for (const Row& row : rows)
        width = std::max(width, row.names.size());

    QString text = commandLineUsage(line) + QStringLiteral("\n\n") + line.summary + QStringLiteral("\n\nOptions:\n");
    // Pads names to two columns past the longest. With only the built-in rows the longest has 13
    // characters, so the 10 of "-h, --help" are followed by 5 spaces.
    for (const Row& row : rows)
        text += QStringLiteral("  ") + row.names.leftJustified(width + 2) + row.help + QLatin1Char('\n');
    if (!line.positionalHelp.isEmpty())
        text += QLatin1Char('\n') + line.positionalHelp + QLatin1Char('\n');
    return text;
}

std::optional<CommandLineAnswer> commandLineAnswer(const CommandLine& line, const ParsedCommandLine& parsed)
{
    switch (parsed.outcome) {
    case ParsedCommandLine::Outcome::run:
        return std::nullopt;
    case ParsedCommandLine::Outcome::help:
        return CommandLineAnswer { commandLineHelp(line), QString(), 0 };
    case ParsedCommandLine::Outcome::version:
        return CommandLineAnswer { line.program + QLatin1Char(' ') + line.version + QLatin1Char('\n'), QString(), 0 };
    // Leaves the switch for the shared return below, the only answer that writes to standard error
    // and has a nonzero status.
    case ParsedCommandLine::Outcome::usageError:
        break;
    }
    // Exit status 2: the usage was wrong (as getopt-based tools answer).
    return CommandLineAnswer { QString(),
        line.program + QStringLiteral(": ") + parsed.problem + QLatin1Char('\n') + commandLineUsage(line)
            + QStringLiteral("\nTry '") + line.program + QStringLiteral(" --help' for more.\n"),
        2 };
}

// Starts at 1 to leave out the program name; an argc of 0 or 1 gives an empty list. Bytes are
// decoded in the local 8-bit encoding, the one answerCommandLine encodes its output in.
QStringList commandLineArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

// `parsed` is overwritten in every case, also when an exit status is returned.
std::optional<int> answerCommandLine(const CommandLine& line, int argc, char** argv, ParsedCommandLine& parsed)
{
    parsed = parseCommandLine(line, commandLineArguments(argc, argv));
    const std::optional<CommandLineAnswer> answer = commandLineAnswer(line, parsed);
    if (!answer)
        return std::nullopt;
    const QByteArray out = answer->out.toLocal8Bit();
    const QByteArray err = answer->err.toLocal8Bit();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
    // Standard output may be buffered, so the answer is pushed out before the caller acts on the
    // status.
    std::fflush(stdout);
    return answer->exitCode;
}

} // namespace stridelog
