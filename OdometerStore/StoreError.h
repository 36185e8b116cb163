#pragma once
// The errors of the store's own operations, and the one text under which the
// store writes any error into its log.
#include "OdometerStore/SQLiteConnection.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace stridelog {

class StoreError : public std::exception {
public:
    enum class Kind {
        sqlite,          // a SQLite failure inside a store operation (carried)
        anotherInstance, // the store's lock file is held by another process
        readOnly,        // a write to a store opened read-only (newer schema)
        closed,          // any operation after the store was closed
        invalidDiagonal, // a manual display diagonal that is not accepted
        schemaTooOld,    // a table the database's schema version does not have yet
    };

    explicit StoreError(Kind kind);
    explicit StoreError(SQLiteError error);

    Kind kind() const { return kind_; }
    // Present for Kind::sqlite.
    const std::optional<SQLiteError>& sqliteError() const { return sqlite_; }

    // "StoreError.readOnly", or the carried SQLiteError's description.
    QString description() const;
    const char* what() const noexcept override { return what_.c_str(); }

    friend bool operator==(const StoreError& a, const StoreError& b)
    {
        return a.kind_ == b.kind_ && a.sqlite_ == b.sqlite_;
    }

private:
    Kind kind_;
    std::optional<SQLiteError> sqlite_;
    std::string what_;
};

QString storeErrorKindName(StoreError::Kind kind);

// The public text of any error in the store's log lines: a SQLiteError's
// description; "StoreError.<case>" (or the carried SQLite description); the
// heat-grid codec's "HeatGridCodec.Error.<case>"; otherwise the error's domain
// and numeric code ("POSIX 2" for a file error).
QString describeStoreError(const std::exception& error);
QString describeStoreError(const std::exception_ptr& error);
// The error's full text for a private log argument.
QString fullErrorDescription(const std::exception_ptr& error);

} // namespace stridelog
