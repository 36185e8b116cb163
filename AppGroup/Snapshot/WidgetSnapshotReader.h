#pragma once
// Loads the widget snapshot file and says what it found: a usable snapshot,
// no file yet, a file that cannot be used, or one written by a newer
// application. Stateless; safe from any thread. Never throws, never logs,
// never changes the file.
#include "ActivityModel/Widget/WidgetSnapshot.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace stridelog {

namespace WidgetSnapshotReader {

class Outcome {
public:
    enum class Case {
        snapshot, // read and decoded
        missing, // nothing at the path
        unreadable, // cannot be read, not JSON, not an object, not a snapshot
        newerVersion, // declares a format version above 1
    };

    static Outcome decoded(WidgetSnapshot snapshot) { return Outcome(Case::snapshot, std::move(snapshot)); }
    static Outcome missing() { return Outcome(Case::missing, std::nullopt); }
    static Outcome unreadable() { return Outcome(Case::unreadable, std::nullopt); }
    static Outcome newerVersion() { return Outcome(Case::newerVersion, std::nullopt); }

    Case kind() const { return case_; }
    // The snapshot of the `snapshot` case; nothing otherwise.
    const std::optional<WidgetSnapshot>& snapshot() const { return snapshot_; }

    bool operator==(const Outcome&) const = default;

private:
    Outcome(Case c, std::optional<WidgetSnapshot> snapshot)
        : case_(c)
        , snapshot_(std::move(snapshot))
    {
    }
    Case case_;
    std::optional<WidgetSnapshot> snapshot_;
};

// The most a snapshot file may hold; a real one is a few kilobytes, so a
// larger file is not a snapshot and is not read into memory.
inline constexpr qint64 maximumFileSize = 1024 * 1024;

// Reads the file at `filePath`. Only a regular file (symbolic links are
// followed) of at most maximumFileSize bytes is read; a folder, device, pipe
// or socket in its place is unreadable, a path where nothing exists missing.
Outcome outcomeAt(const QString& filePath) noexcept;
// The outcome of a file's bytes.
Outcome outcomeOf(QByteArrayView bytes) noexcept;
// The snapshot of outcomeAt / outcomeOf, or nothing.
std::optional<WidgetSnapshot> readAt(const QString& filePath) noexcept;
std::optional<WidgetSnapshot> read(QByteArrayView bytes) noexcept;

} // namespace WidgetSnapshotReader

} // namespace stridelog
