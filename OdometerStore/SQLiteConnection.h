#pragma once
// The store's thin layer over the SQLite 3 C interface: one connection owning
// one database handle and a cache of prepared statements, values bound by
// position, and every failing result code turned into one error type.
//
// Not thread-safe by design: a connection and its statements are used by one
// thread at a time (the store's own thread, or the task that opens the store
// before that thread exists).
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace stridelog {

// A failing SQLite result: the primary code (result & 0xFF), the full extended
// code and SQLite's own message (or one of the layer's own, below).
class SQLiteError : public std::exception {
public:
    SQLiteError(int32_t code, int32_t extendedCode, QString message);
    // Built from a raw result: code = result & 0xFF, extendedCode = result.
    static SQLiteError fromResult(int result, QString message);

    int32_t code = 0;
    int32_t extendedCode = 0;
    QString message;

    // "SQLite error 5 (517): database is locked"
    QString description() const;
    // SQLITE_CORRUPT (11) or SQLITE_NOTADB (26): the database image is damaged.
    bool isCorruption() const { return code == 11 || code == 26; }

    const char* what() const noexcept override { return what_.c_str(); }
    friend bool operator==(const SQLiteError& a, const SQLiteError& b)
    {
        return a.code == b.code && a.extendedCode == b.extendedCode && a.message == b.message;
    }

private:
    std::string what_;
};

// A value bound to a statement parameter.
class SQLiteValue {
public:
    enum class Kind { integer, real, text, blob, null };

    SQLiteValue()
        : value_(std::monostate {})
    {
    }
    SQLiteValue(int64_t v)
        : value_(v)
    {
    }
    SQLiteValue(int v)
        : value_(int64_t(v))
    {
    }
    SQLiteValue(double v)
        : value_(v)
    {
    }
    SQLiteValue(QString v)
        : value_(std::move(v))
    {
    }
    SQLiteValue(const char*) = delete; // say which: text(QStringLiteral) or blob
    SQLiteValue(QByteArray v)
        : value_(std::move(v))
    {
    }
    SQLiteValue(std::nullptr_t)
        : value_(std::monostate {})
    {
    }

    static SQLiteValue integer(int64_t v) { return SQLiteValue(v); }
    static SQLiteValue real(double v) { return SQLiteValue(v); }
    static SQLiteValue text(QString v) { return SQLiteValue(std::move(v)); }
    static SQLiteValue blob(QByteArray v) { return SQLiteValue(std::move(v)); }
    static SQLiteValue null() { return SQLiteValue(); }

    Kind kind() const { return Kind(value_.index()); }
    int64_t asInteger() const { return std::get<int64_t>(value_); }
    double asReal() const { return std::get<double>(value_); }
    const QString& asText() const { return std::get<QString>(value_); }
    const QByteArray& asBlob() const { return std::get<QByteArray>(value_); }

    // Equal when case and payload are equal (reals numerically, blobs byte by byte).
    friend bool operator==(const SQLiteValue& a, const SQLiteValue& b) { return a.value_ == b.value_; }

private:
    std::variant<int64_t, double, QString, QByteArray, std::monostate> value_;
};

using SQLiteValues = std::span<const SQLiteValue>;

class SQLiteConnection;

// One prepared statement. A statement never keeps its connection alive: when
// the connection closes, every statement it prepared is finalized and further
// use fails with "statement finalized".
class Statement {
public:
    // sqlite3_prepare_v2 of the whole text; throws SQLiteError.
    Statement(const QString& sql, SQLiteConnection& connection);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const { return sql_; }
    bool isFinalized() const { return handle_ == nullptr; }

    // Binds to positions 1, 2, 3 …; the first failing bind throws.
    void bind(SQLiteValues values);
    // One step: true for a row, false when done; anything else throws.
    bool step();
    // sqlite3_reset then sqlite3_clear_bindings.
    void reset();
    // Reset, bind, log, step to the end (rows ignored), reset; throws on failure
    // after resetting, so no binding or pending step survives into the next use.
    void run(SQLiteValues values = {});
    void run(std::initializer_list<SQLiteValue> values) { run(SQLiteValues(values.begin(), values.size())); }
    // Reset, one step, column 0 as text when a row came, reset.
    std::optional<QString> firstText();

    // Column readers for row functions.
    bool isNull(int column) const;
    int64_t int64(int column) const;
    double real(int column) const;
    QString text(int column) const;       // NULL reads as the empty text
    std::optional<QByteArray> blob(int column) const; // absent for NULL, empty for a zero-length blob
    // The column as the value of its own storage class.
    SQLiteValue value(int column) const;

private:
    friend class SQLiteConnection;
    [[noreturn]] void throwFailure(int result) const;
    void finalize();

    QString sql_;
    sqlite3_stmt* handle_ = nullptr;
    SQLiteConnection* connection_ = nullptr; // non-owning; cleared when the connection closes
};

// One open database handle with its statement cache.
class SQLiteConnection {
public:
    // Opens a file path or ":memory:". Flags: read-only; else read-write, with
    // create when asked. Turns on extended result codes. Throws SQLiteError;
    // a half-opened handle is closed first.
    SQLiteConnection(const QString& path, bool readOnly, bool create);
    // A file opened read-only as an unchanging image: no locks are taken and
    // no "-wal" or "-shm" file is read or created next to it (for backups and
    // quarantined copies, which nothing else writes).
    static std::unique_ptr<SQLiteConnection> openImage(const QString& path);
    ~SQLiteConnection();
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;

    const QString& path() const { return path_; }
    bool isReadOnly() const { return readOnly_; }
    // Different for every connection the process opens, so that what is
    // derived from one database is never taken for another's.
    uint64_t serial() const { return serial_; }
    // Whether SQLite can write the main database: false for a read-only open
    // and for a read-write open that SQLite had to downgrade (a write-protected
    // file).
    bool isWritable() const;
    bool isOpen() const { return handle_ != nullptr; }
    sqlite3* handle() const { return handle_; }
    // Rows this connection has inserted, changed or deleted since it opened
    // (sqlite3_total_changes64; rolled-back ones included); 0 when closed.
    int64_t totalChanges() const;

    // When present, every statement's SQL is appended just before it runs.
    // Absent after opening; the application never sets it (tests do).
    std::optional<QStringList> statementLog;

    // SQL without parameters, one or more statements, rows ignored.
    void execute(const QString& sql);

    // The cached statement for exactly this text (reset, bindings cleared),
    // else a newly prepared one added to the cache.
    std::shared_ptr<Statement> prepare(const QString& sql);

    // Prepares (cached), binds, steps through every row and returns the row
    // function's results in order. The statement is reset and its bindings
    // cleared when done and on any failure; a row function's exception passes
    // through unchanged.
    template <class Map>
    auto query(const QString& sql, SQLiteValues values, Map&& map)
        -> std::vector<std::invoke_result_t<Map&, Statement&>>;
    template <class Map>
    auto query(const QString& sql, std::initializer_list<SQLiteValue> values, Map&& map)
    {
        return query(sql, SQLiteValues(values.begin(), values.size()), std::forward<Map>(map));
    }
    // As query, one step: the first row mapped, or absent without a row.
    template <class Map>
    auto queryFirst(const QString& sql, SQLiteValues values, Map&& map)
        -> std::optional<std::invoke_result_t<Map&, Statement&>>;
    template <class Map>
    auto queryFirst(const QString& sql, std::initializer_list<SQLiteValue> values, Map&& map)
    {
        return queryFirst(sql, SQLiteValues(values.begin(), values.size()), std::forward<Map>(map));
    }

    // First column of the first row as text, keeping three outcomes apart:
    // no row (absent), a NULL column (present, holding absent), a text.
    std::optional<std::optional<QString>> scalarText(const QString& sql, SQLiteValues values = {});
    // First column of the first row as an integer; absent without a row.
    std::optional<int64_t> scalarInt64(const QString& sql, SQLiteValues values = {});

    // "PRAGMA user_version" through a one-off statement, read as decimal text;
    // NULL, empty, malformed or overflowing text gives 0. Step errors throw.
    int64_t userVersion();
    // "PRAGMA quick_check": true only for exactly one row reading "ok". Throws.
    bool quickCheck();
    // "PRAGMA integrity_check": as quickCheck(), and also compares every
    // index with its table (a damaged index page hides rows from the reads
    // that use it, which quick_check cannot see). Throws.
    bool integrityCheck();
    // "PRAGMA integrity_check" rows; never throws (an error ends the list).
    QStringList integrityCheckMessages();

    // Finalizes every cached statement, empties the cache and closes the
    // handle. Harmless when repeated; the destructor runs it.
    void close();

    // Error for a failing result on this connection: SQLite's text for the
    // connection, or "no connection" once the handle is gone.
    SQLiteError errorFor(int result) const;
    void logStatement(const QString& sql);

private:
    struct ImageTag { };
    SQLiteConnection(const QString& path, ImageTag);
    void openWithFlags(const QByteArray& name, int flags);

    QString path_;
    bool readOnly_ = false;
    const uint64_t serial_ = nextSerial();
    static uint64_t nextSerial();
    sqlite3* handle_ = nullptr;
    QHash<QString, std::shared_ptr<Statement>> cache_;
};

// Errors the layer makes itself (SQLITE_MISUSE).
SQLiteError connectionClosedError();
SQLiteError statementFinalizedError();

// "ROLLBACK", ignoring its own failure: the failure that led here is the one
// that counts.
void rollbackQuietly(SQLiteConnection& db);

// Runs work between "BEGIN IMMEDIATE" and "COMMIT". A failing begin is thrown
// as it is; a failure of the work or of the commit rolls back and is passed on.
template <class Work>
auto inImmediateTransaction(SQLiteConnection& db, Work&& work)
{
    db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
            work();
            db.execute(QStringLiteral("COMMIT"));
        } else {
            auto result = work();
            db.execute(QStringLiteral("COMMIT"));
            return result;
        }
    } catch (...) {
        rollbackQuietly(db);
        throw;
    }
}

template <class Map>
auto SQLiteConnection::query(const QString& sql, SQLiteValues values, Map&& map)
    -> std::vector<std::invoke_result_t<Map&, Statement&>>
{
    std::shared_ptr<Statement> statement = prepare(sql);
    std::vector<std::invoke_result_t<Map&, Statement&>> rows;
    try {
        statement->reset();
        statement->bind(values);
        logStatement(sql);
        while (statement->step())
            rows.push_back(map(*statement));
    } catch (...) {
        statement->reset();
        throw;
    }
    statement->reset();
    return rows;
}

template <class Map>
auto SQLiteConnection::queryFirst(const QString& sql, SQLiteValues values, Map&& map)
    -> std::optional<std::invoke_result_t<Map&, Statement&>>
{
    std::shared_ptr<Statement> statement = prepare(sql);
    std::optional<std::invoke_result_t<Map&, Statement&>> row;
    try {
        statement->reset();
        statement->bind(values);
        logStatement(sql);
        if (statement->step())
            row.emplace(map(*statement));
    } catch (...) {
        statement->reset();
        throw;
    }
    statement->reset();
    return row;
}

} // namespace stridelog
