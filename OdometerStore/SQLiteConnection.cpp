/*
 * Opens SQLite databases, runs SQL on them and turns failing result codes into thrown SQLiteError
 * values. A call such as scalarInt64() goes through queryFirst() to prepare(), which takes a
 * Statement from the cache or compiles one, then binds, steps, reads the columns and resets. The
 * cache shares one Statement per SQL text, so whatever uses it has to leave it reset. Error
 * messages are read from the connection handle and must be fetched before another call on that
 * handle replaces them. close() finalizes the cached statements and cuts their link to the
 * connection before it lets the handle go.
 */
#include "OdometerStore/SQLiteConnection.h"

#include <atomic>

#include <sqlite3.h>

#include <limits>

namespace stridelog {

namespace {

constexpr int kMisuse = SQLITE_MISUSE; // 21

QString fromUtf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// Decimal text with an optional sign; anything else, or overflow, gives 0.
int64_t parseVersion(const QString& text)
{
    if (text.isEmpty())
        return 0;
    qsizetype i = 0;
    bool negative = false;
    // A sign with no digits after it, such as "-", ends at the size check below and gives 0.
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size())
        return 0;
    // Accumulate as a negative number so that INT64_MIN parses too.
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return 0;
        const int digit = c.unicode() - u'0';
        // Tests before multiplying, because signed overflow is undefined. Division truncates
        // toward zero: with -922337203685477580 so far, digit 8 has that same value as its limit
        // and passes, giving exactly INT64_MIN, while digit 9 has the limit -922337203685477579
        // and is refused.
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10)
            return 0;
        value = value * 10 - digit;
    }
    if (!negative) {
        // "9223372036854775808" without a minus ends up here: its negative fits, but negating it
        // would overflow.
        if (value == std::numeric_limits<int64_t>::min())
            return 0;
        value = -value;
    }
    return value;
}

} // namespace

// what_ is built by description(), which reads the other three fields, so they must stay declared
// before it in the class. The text is fixed here: changing a field later does not change what().
SQLiteError::SQLiteError(int32_t code_, int32_t extendedCode_, QString message_)
    : code(code_)
    , extendedCode(extendedCode_)
    , message(std::move(message_))
    , what_(description().toStdString())
{
}

// The low byte of an extended code is its primary code: 1555 (primary key constraint) gives 1555 &
// 0xFF = 19 (constraint).
SQLiteError SQLiteError::fromResult(int result, QString message)
{
    return SQLiteError(result & 0xFF, result, std::move(message));
}

QString SQLiteError::description() const
{
    return QStringLiteral("SQLite error ") + QString::number(code) + QStringLiteral(" (")
        + QString::number(extendedCode) + QStringLiteral("): ") + message;
}

SQLiteError connectionClosedError() { return SQLiteError(kMisuse, kMisuse, QStringLiteral("connection closed")); }
SQLiteError statementFinalizedError() { return SQLiteError(kMisuse, kMisuse, QStringLiteral("statement finalized")); }

// ROLLBACK can fail simply because SQLite has already ended the transaction itself, as it may
// after a full disk or an I/O error. A closed connection is ignored in the same way.
void rollbackQuietly(SQLiteConnection& db)
{
    try {
        db.execute(QStringLiteral("ROLLBACK"));
    } catch (const SQLiteError&) {
    }
}

// ---------------------------------------------------------------------------
// Statement

Statement::Statement(const QString& sql, SQLiteConnection& connection)
    : sql_(sql)
    , connection_(&connection)
{
    if (!connection.isOpen())
        throw connectionClosedError();
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* handle = nullptr;
    // With no tail pointer passed, the first statement of the text is compiled and anything after
    // it is ignored. Several statements in one text are a job for SQLiteConnection::execute().
    const int result = sqlite3_prepare_v2(connection.handle(), utf8.constData(), -1, &handle, nullptr);
    if (result != SQLITE_OK || !handle) {
        sqlite3_finalize(handle);
        // An empty or comment-only text prepares to no statement with SQLITE_OK.
        throw connection.errorFor(result == SQLITE_OK ? SQLITE_MISUSE : result);
    }
    // Stored on success alone: when the constructor throws, the destructor does not run, so the
    // failing path above has to release the handle itself.
    handle_ = handle;
}

Statement::~Statement() { finalize(); }

void Statement::finalize()
{
    if (handle_) {
        sqlite3_finalize(handle_);
        handle_ = nullptr;
    }
}

void Statement::throwFailure(int result) const
{
    if (connection_)
        throw connection_->errorFor(result);
    throw SQLiteError::fromResult(result, QStringLiteral("no connection"));
}

void Statement::bind(SQLiteValues values)
{
    if (!handle_)
        throw statementFinalizedError();
    // SQLite numbers parameters from 1. Parameters beyond the given values stay NULL after a
    // reset(); a value too many fails with SQLITE_RANGE.
    int position = 1;
    for (const SQLiteValue& value : values) {
        int result = SQLITE_OK;
        switch (value.kind()) {
        case SQLiteValue::Kind::integer:
            result = sqlite3_bind_int64(handle_, position, value.asInteger());
            break;
        case SQLiteValue::Kind::real:
            result = sqlite3_bind_double(handle_, position, value.asReal());
            break;
        case SQLiteValue::Kind::text: {
            // utf8 dies at the end of this case, before the statement is stepped, so
            // SQLITE_TRANSIENT is needed to make SQLite take its own copy.
            const QByteArray utf8 = value.asText().toUtf8();
            // Up to the terminating zero, as SQLite's own text functions read it.
            result = sqlite3_bind_text(handle_, position, utf8.constData(), -1, SQLITE_TRANSIENT);
            break;
        }
        case SQLiteValue::Kind::blob: {
            const QByteArray& bytes = value.asBlob();
            // sqlite3_bind_blob turns a null pointer into NULL. A zeroblob of length 0 does not
            // depend on the pointer, so an empty blob stays distinct from NULL.
            if (bytes.isEmpty())
                result = sqlite3_bind_zeroblob(handle_, position, 0);
            else
                result = sqlite3_bind_blob(handle_, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case SQLiteValue::Kind::null:
            result = sqlite3_bind_null(handle_, position);
            break;
        }
        if (result != SQLITE_OK)
            throwFailure(result);
        ++position;
    }
}

bool Statement::step()
{
    if (!handle_)
        throw statementFinalizedError();
    // After true the row stays current for the column readers until the next step or reset. A
    // failure leaves the statement un-reset, which is why callers that reuse it reset in their
    // catch blocks.
    const int result = sqlite3_step(handle_);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    throwFailure(result);
}

void Statement::reset()
{
    if (!handle_)
        return;
    // The result is ignored because sqlite3_reset repeats the error of the last step, which step()
    // has already thrown. It keeps the bindings, hence the separate call to clear them.
    sqlite3_reset(handle_);
    sqlite3_clear_bindings(handle_);
}

void Statement::run(SQLiteValues values)
{
    if (!handle_)
        throw statementFinalizedError();
    try {
        // Reset comes first, since SQLite refuses to bind to a statement that is part-way through
        // its rows. Logging follows bind(), so a statement whose values fail to bind is not
        // logged.
        reset();
        bind(values);
        if (connection_)
            connection_->logStatement(sql_);
        while (step()) { }
    } catch (...) {
        reset();
        throw;
    }
    reset();
}

std::optional<QString> Statement::firstText()
{
    if (!handle_)
        throw statementFinalizedError();
    // This also drops values bound earlier, so parameters in the SQL would read as NULL. A NULL
    // column gives a present but empty text; absent means no row.
    reset();
    std::optional<QString> text;
    try {
        if (step())
            text = this->text(0);
    } catch (...) {
        reset();
        throw;
    }
    reset();
    return text;
}

// The column readers do not check the handle: call them after step() has returned true, with a
// column index inside the row.
bool Statement::isNull(int column) const { return sqlite3_column_type(handle_, column) == SQLITE_NULL; }
int64_t Statement::int64(int column) const { return sqlite3_column_int64(handle_, column); }
double Statement::real(int column) const { return sqlite3_column_double(handle_, column); }

QString Statement::text(int column) const
{
    // Fetch the text before its size: this call converts the value to UTF-8, and
    // sqlite3_column_bytes then counts the bytes of that form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle_, column));
    if (!text)
        return QString();
    return QString::fromUtf8(text, sqlite3_column_bytes(handle_, column));
}

SQLiteValue Statement::value(int column) const
{
    // The type is asked before any reader runs, because a reader's conversion can leave the
    // reported type undefined.
    switch (sqlite3_column_type(handle_, column)) {
    case SQLITE_INTEGER:
        return SQLiteValue(int64(column));
    case SQLITE_FLOAT:
        return SQLiteValue(real(column));
    case SQLITE_TEXT:
        return SQLiteValue(text(column));
    case SQLITE_BLOB:
        return SQLiteValue(blob(column).value_or(QByteArray()));
    default:
        return SQLiteValue::null();
    }
}

std::optional<QByteArray> Statement::blob(int column) const
{
    // sqlite3_column_blob returns a null pointer for a zero-length blob as well as for NULL, so
    // the type has to tell them apart.
    if (sqlite3_column_type(handle_, column) == SQLITE_NULL)
        return std::nullopt;
    const void* data = sqlite3_column_blob(handle_, column);
    const int size = sqlite3_column_bytes(handle_, column);
    if (!data || size <= 0)
        return QByteArray();
    return QByteArray(static_cast<const char*>(data), size);
}

// ---------------------------------------------------------------------------
// Connection

uint64_t SQLiteConnection::nextSerial()
{
    // Atomic, as connections may be opened on different threads. The first serial is 1, and a
    // failed open uses one up too, since members are initialised before the constructor body runs.
    static std::atomic<uint64_t> next { 0 };
    return ++next;
}

SQLiteConnection::SQLiteConnection(const QString& path, bool readOnly, bool create)
    : path_(path)
    , readOnly_(readOnly)
{
    // readOnly wins over create. With neither, a missing file is an error instead of a new
    // database.
    int flags = readOnly ? SQLITE_OPEN_READONLY
        : create         ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
                         : SQLITE_OPEN_READWRITE;
    // A link where a database belongs could lead anywhere: it is refused.
    if (path != QLatin1String(":memory:"))
        flags |= SQLITE_OPEN_NOFOLLOW;
    openWithFlags(path.toUtf8(), flags);
}

SQLiteConnection::SQLiteConnection(const QString& path, ImageTag)
    : path_(path)
    , readOnly_(true)
{
    // Every byte of the path that could be read as URI syntax is escaped.
    const QByteArray uri = QByteArrayLiteral("file:") + path.toUtf8().toPercentEncoding("/")
        + QByteArrayLiteral("?immutable=1");
    openWithFlags(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

std::unique_ptr<SQLiteConnection> SQLiteConnection::openImage(const QString& path)
{
    // std::make_unique cannot reach the private constructor, so new is called here, inside the
    // class.
    return std::unique_ptr<SQLiteConnection>(new SQLiteConnection(path, ImageTag {}));
}

void SQLiteConnection::openWithFlags(const QByteArray& name, int flags)
{
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(name.constData(), &handle, flags, nullptr);
    if (result == SQLITE_OK && handle) {
        sqlite3_extended_result_codes(handle, 1);
        handle_ = handle;
        return;
    }
    // SQLite usually hands back a handle even when opening fails. Its message must be copied
    // before the close, and the close must happen here because a throwing constructor skips the
    // destructor.
    const QString message = handle ? fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("cannot open ") + path_;
    sqlite3_close_v2(handle);
    throw SQLiteError::fromResult(result == SQLITE_OK ? SQLITE_CANTOPEN : result, message);
}

bool SQLiteConnection::isWritable() const { return handle_ && sqlite3_db_readonly(handle_, "main") == 0; }

SQLiteConnection::~SQLiteConnection() { close(); }

SQLiteError SQLiteConnection::errorFor(int result) const
{
    return SQLiteError::fromResult(result, handle_ ? fromUtf8(sqlite3_errmsg(handle_)) : QStringLiteral("no connection"));
}

void SQLiteConnection::logStatement(const QString& sql)
{
    if (statementLog)
        statementLog->append(sql);
}

void SQLiteConnection::execute(const QString& sql)
{
    if (!handle_)
        throw connectionClosedError();
    logStatement(sql);
    char* error = nullptr;
    // Execution stops at the first failing statement; outside a transaction, the statements before
    // it keep their effect.
    const int result = sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (result == SQLITE_OK) {
        sqlite3_free(error);
        return;
    }
    if (error) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        throw SQLiteError::fromResult(result, message);
    }
    throw errorFor(result);
}

std::shared_ptr<Statement> SQLiteConnection::prepare(const QString& sql)
{
    if (!handle_)
        throw connectionClosedError();
    const auto found = cache_.constFind(sql);
    if (found != cache_.constEnd()) {
        (*found)->reset();
        return *found;
    }
    auto statement = std::make_shared<Statement>(sql, *this);
    // Inserted after construction, so SQL that fails to compile leaves the cache as it was. The
    // key is the exact text: a different case or spacing makes another entry.
    cache_.insert(sql, statement);
    return statement;
}

std::optional<std::optional<QString>> SQLiteConnection::scalarText(const QString& sql, SQLiteValues values)
{
    // The return type is spelled out because the two branches return different types, which a
    // lambda cannot deduce into one.
    return queryFirst(sql, values, [](Statement& row) -> std::optional<QString> {
        if (row.isNull(0))
            return std::nullopt;
        return row.text(0);
    });
}

std::optional<int64_t> SQLiteConnection::scalarInt64(const QString& sql, SQLiteValues values)
{
    // A NULL column reads as 0 here, the same as a stored 0.
    return queryFirst(sql, values, [](Statement& row) { return row.int64(0); });
}

int64_t SQLiteConnection::totalChanges() const
{
    return handle_ ? int64_t(sqlite3_total_changes64(handle_)) : 0;
}

int64_t SQLiteConnection::userVersion()
{
    Statement statement(QStringLiteral("PRAGMA user_version"), *this);
    if (!statement.step() || statement.isNull(0))
        return 0;
    return parseVersion(statement.text(0));
}

bool SQLiteConnection::quickCheck()
{
    Statement statement(QStringLiteral("PRAGMA quick_check"), *this);
    QStringList rows;
    while (statement.step())
        rows.append(statement.text(0));
    // Damage is reported as rows of messages, possibly just one, so the text counts as well as the
    // number. The size test also keeps front() off an empty list.
    return rows.size() == 1 && rows.front() == QLatin1String("ok");
}

bool SQLiteConnection::integrityCheck()
{
    Statement statement(QStringLiteral("PRAGMA integrity_check"), *this);
    QStringList rows;
    while (statement.step())
        rows.append(statement.text(0));
    return rows.size() == 1 && rows.front() == QLatin1String("ok");
}

QStringList SQLiteConnection::integrityCheckMessages()
{
    QStringList rows;
    try {
        // Built inside the try, so a closed connection or a failed prepare gives an empty list.
        Statement statement(QStringLiteral("PRAGMA integrity_check"), *this);
        while (statement.step())
            rows.append(statement.text(0));
    } catch (const SQLiteError&) {
        // Only adds detail to a log line: what was read is enough.
    }
    return rows;
}

void SQLiteConnection::close()
{
    // Callers may still hold shared pointers to these statements after the cache is emptied.
    // Finalizing first makes their later use throw, and lets sqlite3_close_v2 free the database at
    // once instead of waiting for them.
    for (const std::shared_ptr<Statement>& statement : std::as_const(cache_)) {
        statement->finalize();
        statement->connection_ = nullptr;
    }
    cache_.clear();
    if (handle_) {
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
}

} // namespace stridelog
