/*
 * Turns the list of placed widgets into a JSON array and back, and moves it to and from disk.
 * Loading checks the file before its bytes are decoded, and decoding drops bad rows one by one
 * instead of refusing the whole list. Saving prepares the folder, then replaces the file with the
 * encoded rows.
 */
#include "StridelogWidgets/Placement/WidgetPlacements.h"

#include "Platform/Places.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace stridelog::WidgetPlacements {

namespace {
constexpr qint64 maximumFileSize = 64 * 1024;
constexpr int maximumCoordinate = 1 << 20;
} // namespace

QString defaultPath()
{
    return Places::current().widgetPlacementsFile;
}

std::vector<WidgetPlacement> decode(const QByteArray& json)
{
    std::vector<WidgetPlacement> out;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        return out;
    for (const QJsonValue& value : document.array()) {
        // Only accepted rows count towards the limit; skipped ones use up no room.
        if (out.size() >= maximumCount)
            break;
        const QJsonObject row = value.toObject();
        const std::optional<WidgetKind> kind = WidgetKinds::fromIdentifier(row.value(QStringLiteral("kind")).toString());
        const std::optional<WidgetFamilyKind> family = fromRawValue<WidgetFamilyKind>(row.value(QStringLiteral("family")).toString());
        const QJsonValue x = row.value(QStringLiteral("x"));
        const QJsonValue y = row.value(QStringLiteral("y"));
        if (!kind || !family || !WidgetKinds::supports(*kind, *family) || !x.isDouble() || !y.isDouble())
            continue;
        // Must come before the casts below, as converting a double that int cannot hold is
        // undefined. The casts cut towards zero: 12.9 becomes 12 and -12.9 becomes -12.
        if (!(std::abs(x.toDouble()) < maximumCoordinate) || !(std::abs(y.toDouble()) < maximumCoordinate))
            continue;
        out.push_back({ *kind, *family, QPoint(int(x.toDouble()), int(y.toDouble())) });
    }
    return out;
}

QByteArray encode(const std::vector<WidgetPlacement>& placements)
{
    QJsonArray rows;
    for (const WidgetPlacement& p : placements)
        rows.append(QJsonObject { { QStringLiteral("kind"), WidgetKinds::info(p.kind).identifier },
            { QStringLiteral("family"), rawValue(p.family) }, { QStringLiteral("x"), p.position.x() },
            { QStringLiteral("y"), p.position.y() } });
    return QJsonDocument(rows).toJson(QJsonDocument::Indented);
}

std::vector<WidgetPlacement> load(const QString& path)
{
    QFile file(path);
    // The size is tested before reading, so an oversized file is not pulled into memory; exactly
    // 65536 bytes still passes.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > maximumFileSize || !file.open(QIODevice::ReadOnly))
        return {};
    return decode(file.readAll());
}

bool save(const QString& path, const std::vector<WidgetPlacement>& placements)
{
    if (!makePrivateFolder(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before the rows are written, so they are not readable by others meanwhile.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(encode(placements));
    // Also returns false if the write above failed, and then leaves the old file in place.
    return file.commit();
}

} // namespace stridelog::WidgetPlacements
