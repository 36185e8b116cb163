/*
 * Writes a snapshot by creating its folder, encoding it and handing the bytes to the atomic
 * replacement.
 */
#include "AppGroup/Snapshot/WidgetSnapshotWriter.h"

#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "AppGroup/Files/FileSystem.h"

namespace stridelog {

QString WidgetSnapshotWriter::url() const { return joinPath(directory_, naming_.widgetSnapshotFileName()); }

void WidgetSnapshotWriter::write(const WidgetSnapshot& snapshot) const
{
    DefaultFileSystem().createDirectory(directory_);
    // Encoding ends before the file is touched, so an encoder error cannot cost the previous
    // snapshot.
    const QByteArray bytes = snapshot.encoded();
    writeFileAtomically(url(), bytes);
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

} // namespace stridelog
