/*
 * Draws single-colour SVG symbols from the resources in a given tint. The public functions share
 * one lookup, which parses a symbol on its first request and answers from a static table
 * afterwards. That table has no lock, so the calls belong on one thread. icon() runs paint() into
 * two pixmaps, so both fit and tint alike.
 */
#include "ORVCoreKitUI/ORVSymbolSet.h"

#include <QFile>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

namespace orv::ORVSymbolSet {

namespace {

QString resourcePath(const QString& name)
{
    return QStringLiteral(":/stridelog/symbols/") + name + QStringLiteral(".svg");
}

// Renderers by name; a missing symbol is remembered as null.
QSvgRenderer* renderer(const QString& name)
{
    // Entries are never removed, and the shared pointers keep each renderer at its address when
    // the table grows, so a returned raw pointer stays usable.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    const auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return it->get();
    std::shared_ptr<QSvgRenderer> made;
    if (QFile::exists(resourcePath(name))) {
        made = std::make_shared<QSvgRenderer>(resourcePath(name));
        if (!made->isValid())
            made.reset();
    }
    cache.insert(name, made);
    return made.get();
}

} // namespace

bool exists(const QString& name)
{
    return renderer(name) != nullptr;
}

double aspectRatio(const QString& name)
{
    QSvgRenderer* svg = renderer(name);
    if (!svg)
        return 1;
    const QRectF box = svg->viewBoxF();
    return box.height() > 0 ? box.width() / box.height() : 1;
}

void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& tint)
{
    QSvgRenderer* svg = renderer(name);
    if (!svg || rect.isEmpty())
        return;
    const double aspect = aspectRatio(name);
    QSizeF size = rect.size();
    // The side with room to spare shrinks: a square symbol in a 20 by 10 rectangle has 2 > 1, so
    // its width becomes 10 and it starts 5 in from the left.
    if (size.width() / size.height() > aspect)
        size.setWidth(size.height() * aspect);
    else
        size.setHeight(size.width() / aspect);
    const QRectF target(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);

    // Render the black drawing at device resolution, then colour it.
    const double scale = (painter.device() ? painter.device()->devicePixelRatioF() : 1.0)
        * std::max(std::abs(painter.worldTransform().m11()), 1.0);
    QImage image(QSize(int(std::ceil(target.width() * scale)), int(std::ceil(target.height() * scale))),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg->render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
        // SourceIn takes the tint's colour but keeps the drawing's coverage, so only the SVG's
        // alpha counts.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), tint);
    }
    // A 16-point symbol at scale 2 has 32 pixels; this ratio makes drawImage lay it out as 16
    // again.
    image.setDevicePixelRatio(scale);
    painter.drawImage(target.topLeft(), image);
}

QIcon icon(const QString& name, const QColor& tint, double side)
{
    if (!exists(name))
        return {};
    QIcon result;
    for (const int scale : { 1, 2 }) {
        const int edge = int(std::ceil(side * scale));
        QPixmap pixmap(edge, edge);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, QRectF(0, 0, edge, edge), name, tint);
        painter.end();
        // Set after painting, because paint() was given the rectangle in pixels.
        pixmap.setDevicePixelRatio(scale);
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace orv::ORVSymbolSet
