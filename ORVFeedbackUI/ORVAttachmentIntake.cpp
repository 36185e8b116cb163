#include "ORVFeedbackUI/ORVAttachmentIntake.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

namespace orv::ORVAttachmentIntake {

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

Merge merge(const Candidates& candidates, const QList<Attachment>& current)
{
    Merge result { current, 0 };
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

Candidates fromDrop(const QMimeData& data, qint64 nowSeconds)
{
    Candidates out;
    if (data.hasUrls()) {
        for (const QUrl& url : data.urls())
            out.append(url.isLocalFile() ? Attachment::fromFile(url.toLocalFile()) : std::nullopt);
        return out;
    }
    // Image bytes as offered, in the first image format the drag names.
    const QMimeDatabase types;
    for (const QString& format : data.formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        const QMimeType type = types.mimeTypeForName(format);
        if (!type.isValid())
            continue;
        const QByteArray bytes = data.data(format);
        if (bytes.isEmpty())
            break;
        const QString suffix = type.preferredSuffix().isEmpty() ? QStringLiteral("png") : type.preferredSuffix();
        out.append(Attachment::fromData(bytes, QStringLiteral("image-%1.%2").arg(nowSeconds).arg(suffix), type.name()));
        return out;
    }
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        out.append(image.isNull() ? std::nullopt : Attachment::fromImage(image, QStringLiteral("image-%1").arg(nowSeconds)));
        return out;
    }
    if (!data.formats().isEmpty())
        out.append(std::nullopt);
    return out;
}

bool offersAttachments(const QMimeData& data)
{
    return data.hasUrls() || data.hasImage();
}

QString chooserFilter()
{
    const QMimeDatabase types;
    QStringList patterns;
    for (const QString& name : Attachment::acceptedTypes())
        for (const QString& glob : types.mimeTypeForName(name).globPatterns())
            if (!patterns.contains(glob))
                patterns << glob;
    return QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
}

Seams& seams()
{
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
    if (merged.refused > 0 && seams().beep)
        seams().beep();
    return merged.refused;
}

} // namespace orv::ORVAttachmentIntake
