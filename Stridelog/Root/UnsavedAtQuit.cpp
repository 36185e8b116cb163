#include "Stridelog/Root/UnsavedAtQuit.h"

#include "Platform/FileKind.h"
#include "Platform/Log.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <iterator>

namespace stridelog {

namespace {

const char* const kWhyNames[] = { "writeFailed", "writeProtected", "notAFile", "newerVersion" };

} // namespace

bool UnsavedAtQuit::write(const UnsavedAtQuit& note, const QStringList& folders)
{
    QJsonObject object;
    object.insert(QStringLiteral("distanceM"), note.lost.distanceM);
    object.insert(QStringLiteral("clicks"), double(note.lost.clicks.total()));
    object.insert(QStringLiteral("scrollM"), note.lost.scrollM);
    object.insert(QStringLiteral("keyPresses"), double(note.lost.keyPresses.value_or(0)));
    object.insert(QStringLiteral("at"), note.at.toUnix());
    if (note.inMemory)
        object.insert(QStringLiteral("inMemory"), true);
    object.insert(QStringLiteral("why"), QLatin1String(kWhyNames[int(note.why)]));
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    bool written = false;
    for (const QString& folder : folders) {
        if (folder.isEmpty() || !QDir(folder).exists())
            continue;
        QSaveFile file(QDir(folder).filePath(fileName()));
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            written = true;
    }
    return written;
}

std::optional<UnsavedAtQuit> UnsavedAtQuit::take(const QStringList& folders)
{
    std::optional<UnsavedAtQuit> found;
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(fileName());
        if (pathKind(path) != PathKind::regular)
            continue;
        QFile file(path);
        if (!found && file.size() < 4096 && file.open(QIODevice::ReadOnly)) {
            const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
            const auto number = [&](const char* key) {
                const double value = object.value(QLatin1String(key)).toDouble();
                return std::isfinite(value) && value > 0 ? value : 0.0;
            };
            if (!object.isEmpty()) {
                UnsavedAtQuit note;
                note.lost = Totals(number("distanceM"), ClickTotals { int64_t(number("clicks")), 0, 0 },
                    number("scrollM"), 0, int64_t(number("keyPresses")));
                note.at = Instant::fromUnix(number("at"));
                note.inMemory = object.value(QLatin1String("inMemory")).toBool();
                // A note without a reason is an earlier version's.
                note.why = note.inMemory ? Why::writeProtected : Why::writeFailed;
                const QString why = object.value(QLatin1String("why")).toString();
                for (int i = 0; i < int(std::size(kWhyNames)); ++i) {
                    if (why == QLatin1String(kWhyNames[i]))
                        note.why = Why(i);
                }
                found = note;
            }
            file.close();
        }
        QFile::remove(path);
    }
    return found;
}

} // namespace stridelog
