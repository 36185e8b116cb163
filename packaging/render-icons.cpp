// stridelog-render-icons <folder>: renders, when the program is built, the
// icons the package installs into an icon theme tree under <folder>: the
// application's icon from the one drawing of it (WelcomeAppIcon) as a
// scalable SVG and as PNGs of every size a desktop asks for, and the tray's
// symbolic glyph (MenuBarGlyph) for panels that recolour their icons.
#include "StridelogUI/MenuBar/MenuBarGlyph.h"
#include "StridelogUI/Welcome/WelcomeAppIcon.h"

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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: stridelog-render-icons <folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor/");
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
    written = writeFile(root + QStringLiteral("symbolic/apps/stridelog-symbolic.svg"), glyph) && written;
    written = writeFile(root + QStringLiteral("scalable/apps/stridelog-panel.svg"), glyph) && written;
    if (!written) {
        std::fprintf(stderr, "stridelog-render-icons: cannot write the icons under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
