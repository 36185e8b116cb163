// The render harness's command line (see stridelog-render.cpp).
#include "StridelogUI/Render/RenderTool.h"

#include "StridelogUI/Foundation/OverlayScrollBars.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/TextFit.h"

#include "Platform/CommandLine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLocale>
#include <QTextStream>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace stridelog {

namespace {

// These defaults hold when an option is not given. An empty scenes or variants list means no
// filter. An empty locales list is filled in later by renderToolMain, so a caller who names one
// locale does not get the default one as well.
struct Options {
    QString out = QStringLiteral("render");
    QStringList scenes;
    QList<QPair<QString, QString>> locales; // identifier, name
    int scale = 2;
    bool list = false;
    // Whole-window scenes at the window's minimum, with every text that
    // reaches past its box reported.
    bool minimum = false;
    // Only these variants ("light", "dark", "light-hc", "dark-hc"); none: all.
    QStringList variants;
};

// The names in this table are the keys renderToolMain reads the parsed values by, so renaming an
// option means changing both places. The entries with an empty value name, minimum and list, are
// read with has(), the others with valuesOf().
CommandLine commandLine(const RenderToolName& name)
{
    CommandLine line;
    line.program = name.program;
    line.version = name.version;
    line.summary = QStringLiteral("Draws the render scenes offscreen into PNG files, one per scene, variant and locale "
                                  "(\"stage/page-dark-hc-en@2x.png\"; a \"/\" in a scene's id makes a folder).");
    line.options = {
        { QStringLiteral("out"), QStringLiteral("DIR"), QStringLiteral("Write the files below DIR (default: render).") },
        { QStringLiteral("scene"), QStringLiteral("PREFIX"),
            QStringLiteral("Only the scenes whose id begins with PREFIX (may be given again).") },
        { QStringLiteral("locale"), QStringLiteral("ID[:NAME]"),
            QStringLiteral("Draw in this locale, named NAME in the files (may be given again; default en_US:en).") },
        { QStringLiteral("scale"), QStringLiteral("N"), QStringLiteral("Pixels per point, 1 to 4 (default 2).") },
        { QStringLiteral("variant"), QStringLiteral("light|dark|light-hc|dark-hc"),
            QStringLiteral("Only this variant (may be given again; default all four).") },
        { QStringLiteral("minimum"), QString(),
            QStringLiteral("Draw whole windows at their minimum size; texts past their box go to standard error.") },
        { QStringLiteral("list"), QString(), QStringLiteral("Name the scenes instead of drawing them.") },
    };
    return line;
}

// A usage error found in an option's value: the same answer as a wrong
// option.
int refuse(const CommandLine& line, const QString& problem)
{
    // A parse result filled in by hand, so that commandLineAnswer words this error as it does one
    // it finds itself. The answer is dereferenced unchecked: this relies on a usage error having
    // one.
    ParsedCommandLine refused;
    refused.outcome = ParsedCommandLine::Outcome::usageError;
    refused.problem = problem;
    const QByteArray err = commandLineAnswer(line, refused)->err.toLocal8Bit();
    std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
    // Status 2 stands for a wrong request, apart from 1 for a run that drew but had failures.
    return 2;
}

} // namespace

int renderToolMain(int argc, char** argv, const RenderToolName& name, const ExtraScenes& extra)
{
    const CommandLine line = commandLine(name);
    ParsedCommandLine parsed;
    // A value here is the finished exit status, so the process ends before a QApplication exists.
    // With no value, parsed holds the options to draw with.
    if (const std::optional<int> answered = answerCommandLine(line, argc, argv, parsed))
        return *answered;
    Options options;
    options.list = parsed.has(QStringLiteral("list"));
    options.minimum = parsed.has(QStringLiteral("minimum"));
    // For out and scale the last value given wins, while scene, locale and variant gather every
    // value.
    if (const QStringList out = parsed.valuesOf(QStringLiteral("out")); !out.isEmpty())
        options.out = out.last();
    options.scenes = parsed.valuesOf(QStringLiteral("scene"));
    for (const QString& value : parsed.valuesOf(QStringLiteral("locale"))) {
        // "de_DE:german" splits into "de_DE" and "german". Splitting keeps empty parts, so
        // parts[0] exists even for an empty value, and ":german" is refused because its first part
        // is empty.
        const QStringList parts = value.split(QLatin1Char(':'));
        if (parts[0].isEmpty())
            return refuse(line, QStringLiteral("--locale needs an identifier"));
        // Without a name the part before the underscore serves: "de_DE" gives files named "de".
        options.locales.append({ parts[0], parts.size() > 1 ? parts[1] : parts[0].section(QLatin1Char('_'), 0, 0) });
    }
    static const QStringList knownVariants { QStringLiteral("light"), QStringLiteral("dark"),
        QStringLiteral("light-hc"), QStringLiteral("dark-hc") };
    for (const QString& value : parsed.valuesOf(QStringLiteral("variant"))) {
        // The drawing loop compares these words with variantName() exactly, so a misspelt one
        // would match nothing and draw no pictures. It is refused here instead.
        if (!knownVariants.contains(value))
            return refuse(line, QStringLiteral("--variant takes light, dark, light-hc or dark-hc"));
        options.variants << value;
    }
    if (const QStringList scales = parsed.valuesOf(QStringLiteral("scale")); !scales.isEmpty()) {
        bool ok = false;
        options.scale = scales.last().toInt(&ok);
        // toInt leaves ok false for text that is not a whole number, such as "2x" or "1.5". Values
        // such as 0 and 5 parse but fall outside the range.
        if (!ok || options.scale < 1 || options.scale > 4)
            return refuse(line, QStringLiteral("--scale takes 1 to 4"));
    }

    // The QApplication constructor picks the platform plugin, so this has to come before it. A
    // platform already set in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(name.program);
    // The application's style, as the program installs it at start: the
    // pictures show its scroll bars and its check boxes' edges.
    OverlayScrollBars::install();
    // The bytes are kept in a variable because the messages below print from its constData()
    // pointer. Inside the locale loop, name means the locale's name and hides the tool's.
    const QByteArray program = name.program.toLocal8Bit();

    if (options.locales.isEmpty())
        options.locales.append({ QStringLiteral("en_US"), QStringLiteral("en") });

    QTextStream out(stdout);
    // Counts texts that overflow as well as files that could not be written; one is enough for
    // exit status 1.
    int failures = 0;
    for (const auto& [identifier, name] : options.locales) {
        const Locale locale(identifier);
        // The views that format by the process's locale (the support kit's
        // dates and sizes) draw as on a system set to this one.
        QLocale::setDefault(QLocale(identifier));
        // Fixtures and scenes are built anew for each locale, with units that follow the locale's
        // measurement system.
        const UIFixtures fixtures = UIFixtures::localized(locale, locale.usesMetricSystem() ? Units::metric : Units::imperial);
        std::vector<RenderScene> scenes = RenderCatalog::everything(fixtures);
        if (extra) {
            // A scene the program draws itself replaces the catalogue's of
            // the same id (the catalogue cannot reach the program's views).
            for (RenderScene& scene : extra(fixtures)) {
                // A replaced scene keeps its place in the order, and a scene with a new id goes to
                // the end.
                const auto same = std::find_if(scenes.begin(), scenes.end(),
                    [&scene](const RenderScene& other) { return other.id() == scene.id(); });
                if (same != scenes.end())
                    *same = std::move(scene);
                else
                    scenes.push_back(std::move(scene));
            }
        }
        // A scene asked for that does not exist is a mistake to say, not an
        // empty run that looks like success.
        for (const QString& prefix : options.scenes) {
            // This runs after the extra scenes are merged, so their ids count too, and before the
            // drawing loop, so a mistyped prefix stops the run before this locale's pictures are
            // drawn.
            const bool found = std::any_of(scenes.begin(), scenes.end(),
                [&prefix](const RenderScene& scene) { return scene.id().startsWith(prefix); });
            if (!found) {
                std::fprintf(stderr, "%s: no scene's id begins with '%s' (--list names them)\n", program.constData(),
                    qPrintable(prefix));
                return 2;
            }
        }
        for (const RenderScene& scene : scenes) {
            // One matching prefix is enough: "settings/displays" takes in
            // "settings/displays-empty" and its siblings.
            const bool wanted = options.scenes.isEmpty()
                || std::any_of(options.scenes.begin(), options.scenes.end(),
                    [&](const QString& prefix) { return scene.id().startsWith(prefix); });
            if (!wanted)
                continue;
            if (options.list) {
                out << scene.id() << '\n';
                continue;
            }
            for (const RenderContext& context : RenderCatalog::variants(locale, name)) {
                if (!options.variants.isEmpty() && !options.variants.contains(context.variantName()))
                    continue;
                QImage image;
                std::optional<QSizeF> pixelSize;
                if (options.minimum) {
                    // The widget must outlive the overflow checks, the rasterizing and the size
                    // read below, so it is held here until the variant is done.
                    const std::unique_ptr<QWidget> view = TextFit::hostSmallest(scene, context);
                    for (const TextFit::Overflow& overflow : TextFit::overflows(*view)) {
                        std::fprintf(stderr, "%s: %s (%s): %s\n", program.constData(), qPrintable(scene.id()),
                            qPrintable(name), qPrintable(TextFit::describe(overflow)));
                        // An overflow makes the run fail, but the picture is still drawn and
                        // written, so the spot can be looked at.
                        ++failures;
                    }
                    // Shortened texts are listed to be looked at, not counted:
                    // many end in "…" on purpose.
                    if (qEnvironmentVariableIsSet("STRIDELOG_RENDER_LIST_ELLIPSES")) {
                        // The variable being set is enough; its value is not read.
                        for (const TextFit::Overflow& run : TextFit::ellipsized(*view))
                            std::fprintf(stderr, "stridelog-render: %s (%s): ends in an ellipsis: %s\n",
                                qPrintable(scene.id()), qPrintable(name), qPrintable(TextFit::describe(run)));
                    }
                    image = rasterize(*view, options.scale);
                    // The size of the view before scaling, handed to fileName. It stays empty for
                    // scenes drawn at their usual size.
                    pixelSize = QSizeF(view->size());
                } else {
                    image = scene.render(context, options.scale);
                }
                const QString path = QDir(options.out).filePath(scene.fileName(context, options.scale, pixelSize));
                // A scene id with a "/" puts its file in a subfolder, which QImageWriter does not
                // create. The result is not checked here, as a missing folder shows up as a failed
                // write below.
                QDir().mkpath(QFileInfo(path).absolutePath());
                QImageWriter writer(path, "png");
                if (!writer.write(image)) {
                    std::fprintf(stderr, "%s: could not write %s: %s\n", program.constData(), qPrintable(path),
                        qPrintable(writer.errorString()));
                    ++failures;
                    // One failed file does not stop the rest. The path is printed after a
                    // successful write, so standard output lists just the files written.
                    continue;
                }
                out << path << '\n';
            }
        }
        // Ids are listed for the first locale alone; going on would name them again for each
        // further locale.
        if (options.list)
            break;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace stridelog
