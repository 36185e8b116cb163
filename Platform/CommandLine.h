#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace stridelog {

// What one of our programs accepts on its command line. The programs read it
// before they create their application object, so --help and --version answer
// without a display and without reaching a running instance.
struct CommandLineOption {
    QString name; // without the dashes: "add" is given as --add
    QString valueName; // empty: the option takes no value
    QString help;
};

struct CommandLine {
    QString program; // "stridelog"
    QString summary; // one sentence under the usage line of --help
    std::vector<CommandLineOption> options; // besides --help and --version
    QString positionalSyntax; // "[stridelog://…]"; empty: none accepted
    QString positionalHelp; // a paragraph after the options
    std::function<bool(const QString&)> acceptsPositional; // none: every positional argument is refused
    QString version; // "1.0.0 (build 1)"
};

struct ParsedCommandLine {
    enum class Outcome { run, help, version, usageError };
    Outcome outcome = Outcome::run;
    QString problem; // for usageError: what was wrong
    std::map<QString, QStringList> values; // every value of an option with a value, in order
    QStringList flags; // options without a value that were given
    QStringList positional;

    bool has(const QString& flag) const { return flags.contains(flag); }
    QStringList valuesOf(const QString& option) const;
};

// The answer the program gives before it starts: what goes to standard output
// and standard error, and the exit status. None when the program is to run.
// --help and --version answer with status 0; a wrong option or argument gets
// a short usage on standard error and status 2.
struct CommandLineAnswer {
    QString out;
    QString err;
    int exitCode = 0;
};

// `arguments` without the program's own name (argv[1…]). Qt's own options
// (-platform, -session, -style, -name and the like, with one or two dashes)
// are passed over, with their values, for the application object to read.
ParsedCommandLine parseCommandLine(const CommandLine& line, const QStringList& arguments);
QString commandLineHelp(const CommandLine& line);
QString commandLineUsage(const CommandLine& line);
std::optional<CommandLineAnswer> commandLineAnswer(const CommandLine& line, const ParsedCommandLine& parsed);

// argv as text, without argv[0].
QStringList commandLineArguments(int argc, char** argv);
// Parses, prints the answer when there is one and gives its exit status; none
// when the program is to run with `parsed`.
std::optional<int> answerCommandLine(const CommandLine& line, int argc, char** argv, ParsedCommandLine& parsed);

} // namespace stridelog
