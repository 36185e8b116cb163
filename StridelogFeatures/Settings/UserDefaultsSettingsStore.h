#pragma once
// The settings store over QSettings in its INI form in the settings folder
// the places name ($XDG_CONFIG_HOME/stridelog/Stridelog.conf, or
// <suite>.conf beside it for a named suite), one entry per setting named as
// the setting.
//
// The file is text, so every value is written as text whose shape tells its
// kind when read back, by this store, by another instance or by the next run:
//   Boolean   "true" / "false"
//   integer   decimal digits with an optional sign ("42", "-3")
//   floating  a decimal number with a fraction or exponent ("2.5", "1e+300")
//   date      ISO 8601 in UTC with milliseconds ("2025-03-07T10:15:30.250Z")
//   data      JSON text as it stands ("{"none":{}}", "["a"]"), other bytes as
//             QSettings' "@ByteArray(...)"
//   string    any other text as it stands ("metric", "en-GB"); a text that
//             would read as one of the kinds above ("true", "12", "1.5", a
//             date, "{...", "[...") as a JSON string literal ("\"true\"")
// Reading classifies the entry by the same rules, first match wins; an entry
// that is a list or a map (written by another tool) reads as nothing. Text
// starting with "{" or "[" always reads as data, whether or not it is valid
// JSON, so that a damaged JSON entry reads as the key's default. A string
// literal reads as its text only when that text needed quoting, so a quoted
// text an earlier build wrote as it stands reads as written, and every file
// an earlier build wrote reads as it did.
//
// Nothing is cached here: every call opens the settings afresh, and QSettings
// shares one view of each file per process, so a value written through one
// instance is read at once through any other. Safe to use from any thread.
//
// Something other than a file at the settings path (a named pipe, a socket,
// a folder) is never opened: the file counts as missing (one warning line)
// and the values set meanwhile are kept in memory for the process. The
// program's start sets such a thing aside before anything reads the file,
// as it does a file that cannot be read as settings, and holds a file this
// user may not read or write in memory (SettingsFileCheck).
#include "StridelogFeatures/Settings/SettingsStore.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace stridelog {

class UserDefaultsSettingsStore final : public SettingsStore {
public:
    // No suite: the application's own settings file. A suite name that is
    // empty or not a plain file name (".", "..", or holding "/" or "\")
    // cannot be opened and falls back to the application's own file.
    explicit UserDefaultsSettingsStore(std::optional<QString> suiteName = std::nullopt);
    // A store over an explicit INI file, for tests and tools.
    static UserDefaultsSettingsStore atFile(const QString& path);
    // The file at `path` is not to be read or written for the rest of the
    // process (it could not be read as settings, nor be set aside): stores
    // over it keep their values in memory, as for a folder in its place.
    static void holdInMemory(const QString& path);
    // The same for a file that can be read but not written (another user's,
    // or one in a folder this user may not write to): its values are read
    // once now, and the process goes on from them in memory.
    static void holdInMemoryFromFile(const QString& path);

    const std::optional<QString>& suiteName() const { return suiteName_; }
    // The file the store reads and writes.
    QString filePath() const;

    std::optional<SettingsValue> storedValue(const QString& key) const override;
    // The entry's text as written, before any reading of its shape: "1.10"
    // and "1.1" stay apart, and a value stored before this reading existed
    // reads the same. Nothing for an absent entry, a list or a map, or bytes.
    std::optional<QString> storedText(const QString& key) const override;

protected:
    void writeStoredValue(const std::optional<SettingsValue>& value, const QString& key) override;

private:
    QVariant rawValue(const QString& key) const;

    std::optional<QString> suiteName_;
    QString explicitPath_;
};

} // namespace stridelog
