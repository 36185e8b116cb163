#include "OdometerStore/Migrations.h"

#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/StoreError.h"
#include "Platform/Log.h"
#include "OdometerStore/StoreSchema.h"

#include <algorithm>

namespace stridelog::Migrations {

namespace {

struct SchemaRow {
    QString type;
    QString name;
    QString tableName;
    QString sql;
    friend bool operator==(const SchemaRow&, const SchemaRow&) = default;
};

std::vector<SchemaRow> schemaRows(SQLiteConnection& db)
{
    return db.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                   "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"),
        {}, [](Statement& row) {
            return SchemaRow { row.text(0), row.text(1), row.text(2), normalisedSQL(row.text(3)) };
        });
}

bool sameRows(const std::vector<SchemaRow>& a, const std::vector<SchemaRow>& b)
{
    if (a.size() != b.size())
        return false;
    const auto contains = [](const std::vector<SchemaRow>& rows, const SchemaRow& row) {
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    };
    return std::all_of(a.begin(), a.end(), [&](const SchemaRow& row) { return contains(b, row); })
        && std::all_of(b.begin(), b.end(), [&](const SchemaRow& row) { return contains(a, row); });
}

QString versionPragma(int version) { return QStringLiteral("PRAGMA user_version = ") + QString::number(version); }

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

const std::vector<Migration>& all()
{
    // Never destroyed: the store may still be opening on a thread of its own
    // when a quit returns from main and the process's statics go.
    static const std::vector<Migration>& steps = *new std::vector<Migration> {
        { 1, [](SQLiteConnection& db) { db.execute(StoreSchema::version1()); } },
        { 2, [](SQLiteConnection& db) { db.execute(StoreSchema::version2()); } },
        { 3, [](SQLiteConnection& db) { db.execute(StoreSchema::version3()); } },
    };
    return steps;
}

std::vector<int> run(SQLiteConnection& db, int target)
{
    int64_t version = db.userVersion();
    if (version > StoreSchema::currentVersion)
        throw StoreError(StoreError::Kind::readOnly);
    if (version <= 0)
        version = adopt(db);
    const int clamped = std::clamp(target, 1, StoreSchema::currentVersion);

    std::vector<int> applied;
    for (const Migration& step : all()) {
        if (step.version <= version || step.version > clamped)
            continue;
        inImmediateTransaction(db, [&] {
            step.apply(db);
            db.execute(versionPragma(step.version));
        });
        applied.push_back(step.version);
    }
    return applied;
}

std::optional<int64_t> adoptableVersion(SQLiteConnection& db)
{
    const std::vector<SchemaRow> rows = schemaRows(db);
    if (rows.empty())
        return db.userVersion();

    for (int candidate = StoreSchema::currentVersion; candidate >= 1; --candidate) {
        std::vector<SchemaRow> expected;
        {
            SQLiteConnection scratch(QStringLiteral(":memory:"), false, true);
            for (const Migration& step : all()) {
                if (step.version <= candidate)
                    step.apply(scratch);
            }
            expected = schemaRows(scratch);
        }
        if (sameRows(rows, expected))
            return candidate;
    }
    return std::nullopt;
}

int64_t adopt(SQLiteConnection& db)
{
    const bool populated = !schemaRows(db).empty();
    const std::optional<int64_t> version = adoptableVersion(db);
    if (!version) {
        qCCritical(log::store, "a populated store has no schema version and does not match v1, v2 or v3");
        throw AdoptionError();
    }
    if (!populated)
        return *version;
    inImmediateTransaction(db, [&] { db.execute(versionPragma(int(*version))); });
    qCInfo(log::store, "a populated store had no schema version; adopted v%ld with no row changed", long(*version));
    return *version;
}

QString normalisedSQL(QStringView sql)
{
    QString out;
    out.reserve(sql.size());
    bool pendingSpace = false;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == u'-' && next == u'-') {
            i += 2;
            while (i < n && !isLineBreak(sql[i]))
                ++i;
            if (i < n)
                ++i; // the line break goes with the comment
            pendingSpace = true;
            continue;
        }
        if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(u"*/", i + 2);
            i = end < 0 ? n : end + 2;
            pendingSpace = true;
            continue;
        }
        if (c.isSpace()) {
            pendingSpace = true;
            ++i;
            continue;
        }
        if (pendingSpace && !out.isEmpty())
            out += u' ';
        pendingSpace = false;
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            out += sql.mid(i, stop - i);
            i = stop;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace stridelog::Migrations
