#include "Stridelog/Root/UnsavedAtQuit.h"

#include "Platform/FileKind.h"
#include "Platform/Log.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <unistd.h>

#include <cmath>
#include <iterator>

namespace stridelog {

namespace {

const char* const kWhyNames[] = { "writeFailed", "writeProtected", "notAFile", "newerVersion" };

// A new file in one step (a temporary file beside it, then a rename), or
// nothing. The buffer is written out before the commit: Qt's commit still
// renames when that last write fails (a full disk), leaving an empty note.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // What a session counted is the user's alone, as every other file of ours.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// On a full disk: the note over the reserve's blanks, which takes none of
// the space there is not, then the reserve renamed to the note. A write cut
// short leaves the reserve, never a note; the rename replaces the note's
// name in one step.
bool writeIntoReserve(const QString& folder, const QByteArray& bytes)
{
    const QString reserve = QDir(folder).filePath(UnsavedAtQuit::reserveFileName());
    if (pathKind(reserve) != PathKind::regular || bytes.size() > UnsavedAtQuit::reserveSize)
        return false;
    QFile file(reserve);
    if (file.size() < bytes.size() || !file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    QByteArray padded = bytes;
    padded.append(QByteArray(file.size() - bytes.size(), ' '));
    const bool written = file.write(padded) == padded.size() && ::fdatasync(file.handle()) == 0;
    file.close();
    if (!written)
        return false;
    return ::rename(QFile::encodeName(reserve).constData(),
               QFile::encodeName(QDir(folder).filePath(UnsavedAtQuit::fileName())).constData())
        == 0;
}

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
        if (writeWhole(QDir(folder).filePath(fileName()), bytes) || writeIntoReserve(folder, bytes))
            written = true;
        else
            qCWarning(log::launch(), "the note of the counts lost at quit could not be written in %s", qPrintable(folder));
    }
    return written;
}

bool UnsavedAtQuit::reserve(const QString& folder)
{
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    const QString path = QDir(folder).filePath(reserveFileName());
    if (pathKind(path) == PathKind::regular && QFileInfo(path).size() == reserveSize)
        return true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    // Blanks: the note is written over them, and what is left of them after
    // it is white space a reader passes over.
    const QByteArray blanks(reserveSize, ' ');
    if (file.write(blanks) != blanks.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
