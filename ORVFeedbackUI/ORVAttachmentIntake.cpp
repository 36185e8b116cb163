/*
 * Turns chosen files and dropped data into candidate attachments and merges them into a list of at
 * most five. The builders put an empty candidate where a file or image could not be read, so the
 * item still counts when add() runs the merge, writes the result back and beeps if anything was
 * refused. The test for a hovering drag and the reading of the drop share the same helpers, so
 * both recognise files and images by the same rules.
 */
#include "ORVFeedbackUI/ORVAttachmentIntake.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

#include <optional>

namespace orv::ORVAttachmentIntake {

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

Merge merge(const Candidates& candidates, const QList<Attachment>& current)
{
    Merge result { current, 0 };
    // A list at or over the limit has no room. With 4 attachments there is room for 1, so three
    // good candidates give taken 1 and refused 2.
    const qsizetype room = current.size() < kLimit + 1 ? kLimit - current.size() : 0;
    qsizetype taken = 0;
    for (const auto& candidate : candidates) {
        if (!candidate || taken >= room)
            continue;
        result.attachments.append(*candidate);
        ++taken;
    }
    result.refused = candidates.size() - taken;
    return result;
}

Candidates fromFiles(const QStringList& paths)
{
    Candidates out;
    out.reserve(paths.size());
    for (const QString& path : paths)
        out.append(Attachment::fromFile(path));
    return out;
}

namespace {

// The files a drag offers; a web address is not one.
QList<QUrl> fileURLs(const QMimeData& data)
{
    QList<QUrl> files;
    if (!data.hasUrls())
        return files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            files.append(url);
    return files;
}

// An image format the drag names that this system knows.
std::optional<QMimeType> offeredImageType(const QMimeData& data)
{
    const QMimeDatabase types;
    for (const QString& format : data.formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        const QMimeType type = types.mimeTypeForName(format);
        if (type.isValid())
            return type;
    }
    return std::nullopt;
}

bool offersImage(const QMimeData& data)
{
    return data.hasImage() || offeredImageType(data).has_value();
}

} // namespace

Candidates fromDrop(const QMimeData& data, qint64 nowSeconds)
{
    Candidates out;
    // Files first; a browser's image drag also names the picture's web
    // address, which is no file: the image it carries is taken instead.
    if (const QList<QUrl> files = fileURLs(data); !files.isEmpty()) {
        for (const QUrl& url : files)
            out.append(Attachment::fromFile(url.toLocalFile()));
        return out;
    }
    // Image bytes as offered, in the first image format the drag names.
    if (const std::optional<QMimeType> type = offeredImageType(data)) {
        const QByteArray bytes = data.data(type->name());
        // A drag can name a format and still deliver no bytes; the decoded image below is tried
        // then.
        if (!bytes.isEmpty()) {
            const QString suffix = type->preferredSuffix().isEmpty() ? QStringLiteral("png") : type->preferredSuffix();
            out.append(Attachment::fromData(bytes, QStringLiteral("image-%1.%2").arg(nowSeconds).arg(suffix), type->name()));
            return out;
        }
    }
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        // The empty candidate makes the merge refuse one item, so an unreadable image sounds the
        // alert instead of passing unnoticed.
        out.append(image.isNull() ? std::nullopt : Attachment::fromImage(image, QStringLiteral("image-%1").arg(nowSeconds)));
        return out;
    }
    return out;
}

bool offersAttachments(const QMimeData& data)
{
    return !fileURLs(data).isEmpty() || offersImage(data);
}

QString chooserFilter()
{
    const QMimeDatabase types;
    QStringList patterns;
    for (const QString& name : Attachment::acceptedTypes())
        for (const QString& glob : types.mimeTypeForName(name).globPatterns())
            if (!patterns.contains(glob))
                patterns << glob;
    // For the globs *.png and *.jpg the result is "(*.png *.jpg)"; a glob shared by two types was
    // added once above.
    return QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
}

Seams& seams()
{
    // One instance for the process, returned by reference, so a function put in its place stays in
    // effect for later calls.
    static Seams instance {
        [] { QApplication::beep(); },
        [](QWidget* parent) -> std::optional<QStringList> {
            const QStringList files = QFileDialog::getOpenFileNames(parent, {}, {}, chooserFilter());
            if (files.isEmpty())
                return std::nullopt;
            return files;
        },
    };
    return instance;
}

qsizetype add(QList<Attachment>& list, const Candidates& candidates)
{
    Merge merged = merge(candidates, list);
    list = std::move(merged.attachments);
    // Calling an empty std::function throws, hence the test before the beep.
    if (merged.refused > 0 && seams().beep)
        seams().beep();
    return merged.refused;
}

} // namespace orv::ORVAttachmentIntake
