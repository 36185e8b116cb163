#pragma once
// Bringing a store file up to the current schema: each missing step in its own
// transaction, the version kept in "PRAGMA user_version"; a populated file
// without a version is adopted only when its tables match a known version
// exactly, and a file of a newer program is never changed.
#include <QString>
#include <QStringView>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

class SQLiteConnection;

struct Migration {
    int version = 0;                               // the file's version after the step
    std::function<void(SQLiteConnection&)> apply; // the step's DDL
};

namespace Migrations {

// A populated file without a version whose tables match no known version.
class AdoptionError : public std::exception {
public:
    enum class Kind { unrecognisedSchema };
    Kind kind() const { return Kind::unrecognisedSchema; }
    const char* what() const noexcept override { return "Migrations.AdoptionError.unrecognisedSchema"; }
};

// The steps 1, 2 and 3 in ascending order.
const std::vector<Migration>& all();

// Applies every step above the file's version up to the target (clamped to
// 1 ... 3) and returns the versions applied. Throws StoreError(readOnly) for a
// file newer than this program, AdoptionError, or the failing SQLiteError.
std::vector<int> run(SQLiteConnection& db, int target);

// The version adopt() would give an unversioned file, without changing it;
// absent for a populated file matching no known version. Throws SQLiteError.
std::optional<int64_t> adoptableVersion(SQLiteConnection& db);

// The version an unversioned file is adopted at (its own version, 0, when it
// has no schema rows at all). Throws AdoptionError or SQLiteError.
int64_t adopt(SQLiteConnection& db);

// Schema SQL with comments removed and every run of white space or comments
// collapsed to one space (none at either end); quoted runs stay as they are.
QString normalisedSQL(QStringView sql);

} // namespace Migrations

} // namespace stridelog
