// Turning things a person attaches (files, pasted data, window snapshots)
// into report attachments: which content types are accepted, as what, and
// how large they may be; images in other formats are re-encoded as PNG or
// JPEG.
#include "ORVCoreKit/Storage/ORVFiles.h"
#include "ORVCoreKit/Storage/ORVRedactor.h"
#include "ORVCoreKit/Reports/ORVReport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMimeDatabase>

namespace orv {

namespace {

using Attachment = ORVReport::Attachment;

// Shared by the accepted list, the type checks and the content type written on an attachment, so a
// match and its label cannot drift apart.
const QString kPNG = QStringLiteral("image/png");
const QString kJPEG = QStringLiteral("image/jpeg");
const QString kPDF = QStringLiteral("application/pdf");

// Whether a content type is the named type or one of its subtypes.
bool conforms(const QMimeType& type, const QString& name)
{
    // inherits also follows parent types, so a format derived from text/plain passes as
    // text/plain. An invalid type conforms to nothing.
    return type.isValid() && (type.name() == name || type.inherits(name));
}

bool isImage(const QMimeType& type)
{
    if (!type.isValid())
        return false;
    if (type.name().startsWith(QLatin1String("image/")))
        return true;
    // Catches formats whose own name lies outside image/ but which descend from an image type.
    for (const QString& parent : type.allAncestors()) {
        if (parent.startsWith(QLatin1String("image/")))
            return true;
    }
    return false;
}

QString withoutExtension(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot must have at least one character before it in the last path part: "scan.tiff" gives
    // "scan", while ".tiff" (dot 0, slash -1) stays whole.
    return dot > slash + 1 ? name.left(dot) : name;
}

std::optional<QByteArray> encodeImage(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the writer's own default in place; fromImage passes -1 for PNG.
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

} // namespace

const QList<QString>& Attachment::acceptedTypes()
{
    static const QList<QString> types { kPNG, kJPEG, kPDF, QStringLiteral("text/plain"), QStringLiteral("application/json"), QStringLiteral("text/x-log") };
    return types;
}

std::optional<Attachment> Attachment::fromFile(const QString& path)
{
    const QMimeDatabase db;
    std::optional<QString> contentType;
    QMimeType type = db.mimeTypeForFile(path);
    // The first lookup weighs name and content. If it ends at the generic default type, the
    // extension alone gets a second chance; if that fails too, contentType stays empty and
    // fromData refuses the file.
    if (!type.isValid() || type.isDefault())
        type = db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault())
        contentType = type.name();

    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() > kMaxReadableFileBytes)
        return std::nullopt;
    // The limit is passed again because the file can grow between the size check and the read.
    const std::optional<QByteArray> bytes = files::readAll(path, kMaxReadableFileBytes);
    if (!bytes)
        return std::nullopt;
    return fromData(*bytes, info.fileName(), contentType);
}

std::optional<Attachment> Attachment::fromData(const QByteArray& bytes, const QString& name, const std::optional<QString>& contentType)
{
    if (!contentType)
        return std::nullopt;
    if (bytes.isEmpty())
        return std::nullopt;
    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForName(*contentType);
    if (!type.isValid())
        return std::nullopt;
    // Must come before the isImage test, which PNG and JPEG also meet: here the bytes go on
    // unchanged instead of being encoded again.
    if (conforms(type, kPNG) || conforms(type, kJPEG)) {
        if (bytes.size() > kMaxFileBytes)
            return std::nullopt;
        return data(name, Kind::screenshot, bytes, conforms(type, kPNG) ? kPNG : kJPEG);
    }
    // The extension goes because fromImage adds the one it encoded to: "scan.tiff" becomes
    // "scan.png". The size limit then applies to the encoded result, not to these bytes.
    if (isImage(type))
        return fromImageData(bytes, withoutExtension(name));
    if (conforms(type, kPDF)) {
        if (bytes.size() > kMaxFileBytes)
            return std::nullopt;
        return data(name, Kind::file, bytes, kPDF);
    }
    // PNG, JPEG and PDF have returned by now, so a match here is one of the text types. The limit
    // counts the raw bytes before redaction, and the result is labelled text/plain whichever entry
    // matched.
    for (const QString& accepted : acceptedTypes()) {
        if (!conforms(type, accepted))
            continue;
        if (bytes.size() > kMaxTextFileBytes)
            return std::nullopt;
        const ORVRedactor redactor;
        return text(name, Kind::file, redactor.redact(QString::fromUtf8(bytes)), QStringLiteral("text/plain"));
    }
    return std::nullopt;
}

std::optional<Attachment> Attachment::fromImageData(const QByteArray& bytes, const QString& name)
{
    QImage image;
    if (!image.loadFromData(bytes))
        return std::nullopt;
    return fromImage(image, name);
}

std::optional<Attachment> Attachment::fromImage(const QImage& image, const QString& name)
{
    if (image.isNull())
        return std::nullopt;
    // PNG is tried first because it loses nothing. JPEG at quality 85 steps in when the PNG fails
    // to encode or exceeds kMaxFileBytes; if that is too large as well, there is no attachment.
    if (auto png = encodeImage(image, "png", -1); png && png->size() <= kMaxFileBytes)
        return data(name + QStringLiteral(".png"), Kind::screenshot, *png, kPNG);
    if (auto jpeg = encodeImage(image, "jpeg", 85); jpeg && jpeg->size() <= kMaxFileBytes)
        return data(name + QStringLiteral(".jpg"), Kind::screenshot, *jpeg, kJPEG);
    return std::nullopt;
}

} // namespace orv
