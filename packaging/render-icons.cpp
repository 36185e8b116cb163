// stridelog-render-icons [--] <folder>: renders, when the program is built, the
// icons the package installs into an icon theme tree under <folder>: the
// application's icon from the one drawing of it (WelcomeAppIcon) as a
// scalable SVG and as PNGs of every size a desktop asks for, and the tray's
// symbolic glyph (MenuBarGlyph) for panels that recolour their icons.
#include "StridelogUI/MenuBar/MenuBarGlyph.h"
#include "StridelogUI/Welcome/WelcomeAppIcon.h"

#include "Platform/CommandLine.h"
#include "ProgramVersion.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

stridelog::CommandLine commandLine()
{
    stridelog::CommandLine line;
    line.program = QStringLiteral("stridelog-render-icons");
    line.version = QStringLiteral(STRIDELOG_VERSION_TEXT);
    line.summary = QStringLiteral("Renders Stridelog's icons into an icon theme tree under the folder (hicolor/…): the "
                                  "application's icon as SVG and PNGs of 16 to 512 pixels, and the panel's glyph.");
    line.positionalSyntax = QStringLiteral("folder");
    // A folder whose name begins with a dash comes after "--".
    line.acceptsPositional = [](const QString&) { return true; };
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    const stridelog::CommandLine line = commandLine();
    stridelog::ParsedCommandLine parsed;
    if (const std::optional<int> answered = stridelog::answerCommandLine(line, argc, argv, parsed))
        return *answered;
    if (parsed.positional.size() != 1) {
        parsed.outcome = stridelog::ParsedCommandLine::Outcome::usageError;
        parsed.problem = parsed.positional.isEmpty() ? QStringLiteral("the folder is missing")
                                                     : QStringLiteral("only one folder is taken");
        const QByteArray err = stridelog::commandLineAnswer(line, parsed)->err.toLocal8Bit();
        std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = parsed.positional.front();
    const QString root = folder + QStringLiteral("/hicolor/");
    const QString name = QString::fromLatin1(stridelog::WelcomeAppIcon::themeName);
    bool written = writeFile(root + QStringLiteral("scalable/apps/") + name + QStringLiteral(".svg"), stridelog::WelcomeAppIcon::scalableSvg());
    for (const int side : { 16, 22, 24, 32, 48, 64, 128, 256, 512 }) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        written = stridelog::WelcomeAppIcon::image(side).save(&buffer, "PNG") && written;
        written = writeFile(root + QStringLiteral("%1x%1/apps/").arg(side) + name + QStringLiteral(".png"), png) && written;
    }
    // The glyph under the names panels look for: "-symbolic" for hosts that
    // refill symbolic icons in their own colour, "-panel" for those that
    // read a panel icon of the theme.
    const QByteArray glyph = stridelog::MenuBarGlyph::symbolicSvg(1.0);
    written = writeFile(root + QStringLiteral("symbolic/apps/stridelog-symbolic.svg"),
                  stridelog::MenuBarGlyph::symbolicIconSvg())
        && written;
    written = writeFile(root + QStringLiteral("scalable/apps/stridelog-panel.svg"), glyph) && written;
    if (!written) {
        std::fprintf(stderr, "stridelog-render-icons: cannot write the icons under %s\n", qPrintable(folder));
        return 1;
    }
    return 0;
}
