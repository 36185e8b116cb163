#pragma once
// The one place that writes the widget snapshot file, which the widget host
// reads from the shared data folder. The file is replaced atomically, so a
// reader sees either the whole old file or the whole new one. Holds no state
// besides its two fields and may be called from any thread (the widget sink
// serialises its calls).
#include "AppGroup/Naming/StoreNaming.h"

#include <QByteArray>
#include <QString>

namespace stridelog {

struct WidgetSnapshot;

class WidgetSnapshotWriter {
public:
    WidgetSnapshotWriter(QString directory, StoreNaming naming)
        : directory_(std::move(directory))
        , naming_(std::move(naming))
    {
    }

    const QString& directory() const { return directory_; }
    const StoreNaming& naming() const { return naming_; }
    // directory + "widget-snapshot" + suffix + ".json".
    QString url() const;

    // Creates the folder (private, with its parents), encodes the snapshot and
    // replaces the file atomically. Throws FileSystemError or the encoder's
    // error; the previous file then stays as it was.
    void write(const WidgetSnapshot& snapshot) const;

private:
    QString directory_;
    StoreNaming naming_;
};

// Writes bytes to a new private temporary file beside `path` (random name,
// created exclusively), flushes it to the disk and renames it over `path`.
// Throws FileSystemError; on failure `path` is untouched and the temporary
// file is gone.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace stridelog
