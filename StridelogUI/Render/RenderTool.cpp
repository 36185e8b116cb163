// The render harness's command line (see stridelog-render.cpp).
#include "StridelogUI/Render/RenderTool.h"

#include "StridelogUI/Foundation/OverlayScrollBars.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/TextFit.h"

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

int usage(const char* message)
{
    std::fprintf(stderr, "stridelog-render: %s\n"
                         "usage: stridelog-render [--out DIR] [--scene PREFIX]... [--locale ID[:NAME]]... "
                         "[--scale N] [--variant light|dark|light-hc|dark-hc]... [--minimum] [--list]\n",
        message);
    return 2;
}

} // namespace

int renderToolMain(int argc, char** argv, const ExtraScenes& extra)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("stridelog-render"));
    // The application's style, as the program installs it at start: the
    // pictures show its scroll bars and its check boxes' edges.
    OverlayScrollBars::install();

    Options options;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (arg == QLatin1String("--list")) {
            options.list = true;
        } else if (arg == QLatin1String("--minimum")) {
            options.minimum = true;
        } else if (arg == QLatin1String("--out")) {
            const auto v = value();
            if (!v)
                return usage("--out needs a folder");
            options.out = *v;
        } else if (arg == QLatin1String("--scene")) {
            const auto v = value();
            if (!v)
                return usage("--scene needs an id prefix");
            options.scenes << *v;
        } else if (arg == QLatin1String("--locale")) {
            const auto v = value();
            if (!v)
                return usage("--locale needs an identifier");
            const QStringList parts = v->split(QLatin1Char(':'));
            options.locales.append({ parts[0], parts.size() > 1 ? parts[1] : parts[0].section(QLatin1Char('_'), 0, 0) });
        } else if (arg == QLatin1String("--variant")) {
            const auto v = value();
            static const QStringList known { QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("light-hc"),
                QStringLiteral("dark-hc") };
            if (!v || !known.contains(*v))
                return usage("--variant takes light, dark, light-hc or dark-hc");
            options.variants << *v;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::printf("usage: %s [--out DIR] [--scene PREFIX]... [--locale ID[:NAME]]... [--scale N]\n"
                        "       [--variant light|dark|light-hc|dark-hc]... [--minimum] [--list]\n"
                        "Draws the render scenes offscreen into PNG files below DIR (default: render),\n"
                        "one per scene, variant and locale; --list names the scenes instead.\n",
                qPrintable(QFileInfo(args[0]).fileName()));
            return 0;
        } else if (arg == QLatin1String("--scale")) {
            const auto v = value();
            bool ok = false;
            const int scale = v ? v->toInt(&ok) : 0;
            if (!ok || scale < 1 || scale > 4)
                return usage("--scale takes 1 to 4");
            options.scale = scale;
        } else {
            return usage("unknown option");
        }
    }
    if (options.locales.isEmpty())
        options.locales.append({ QStringLiteral("en_US"), QStringLiteral("en") });

    QTextStream out(stdout);
    int failures = 0;
    for (const auto& [identifier, name] : options.locales) {
        const Locale locale(identifier);
        // The views that format by the process's locale (the support kit's
        // dates and sizes) draw as on a system set to this one.
        QLocale::setDefault(QLocale(identifier));
        const UIFixtures fixtures = UIFixtures::localized(locale, locale.usesMetricSystem() ? Units::metric : Units::imperial);
        std::vector<RenderScene> scenes = RenderCatalog::everything(fixtures);
        if (extra) {
            // A scene the program draws itself replaces the catalogue's of
            // the same id (the catalogue cannot reach the program's views).
            for (RenderScene& scene : extra(fixtures)) {
                const auto same = std::find_if(scenes.begin(), scenes.end(),
                    [&scene](const RenderScene& other) { return other.id() == scene.id(); });
                if (same != scenes.end())
                    *same = std::move(scene);
                else
                    scenes.push_back(std::move(scene));
            }
        }
        for (const RenderScene& scene : scenes) {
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
                    const std::unique_ptr<QWidget> view = TextFit::hostSmallest(scene, context);
                    for (const TextFit::Overflow& overflow : TextFit::overflows(*view)) {
                        std::fprintf(stderr, "stridelog-render: %s (%s): %s\n", qPrintable(scene.id()),
                            qPrintable(name), qPrintable(TextFit::describe(overflow)));
                        ++failures;
                    }
                    image = rasterize(*view, options.scale);
                    pixelSize = QSizeF(view->size());
                } else {
                    image = scene.render(context, options.scale);
                }
                const QString path = QDir(options.out).filePath(scene.fileName(context, options.scale, pixelSize));
                QDir().mkpath(QFileInfo(path).absolutePath());
                QImageWriter writer(path, "png");
                if (!writer.write(image)) {
                    std::fprintf(stderr, "stridelog-render: could not write %s: %s\n", qPrintable(path),
                        qPrintable(writer.errorString()));
                    ++failures;
                    continue;
                }
                out << path << '\n';
            }
        }
        if (options.list)
            break;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace stridelog
