#pragma once
// Reads a damaged database file page by page, without SQLite: the rows its
// intact b-tree pages still hold when the way to them (a table's root page,
// an interior page, the header) is lost. Every page is taken as hostile
// bytes: each offset, length, varint, cell and overflow chain is checked
// against the page and the file, and no walk can loop.
//
// A page reached from a table's root (through pages that read) belongs to
// that table; a page no root reaches is given to the one table, among those
// whose tree did not read whole, whose row shape every record on it has
// (column count, and each column's storage class as the schema declares
// it); a page that more than one shape fits is left alone, so no row is
// filed under the wrong table.
#include "OdometerStore/SQLiteConnection.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace stridelog::PageSalvage {

// The storage classes a column of the schema accepts.
enum class Affinity {
    integer, // stored as an integer
    real, // a real, or an integer when the value is whole (SQLite stores it so)
    text,
    blob,
    any,
};

struct Column {
    Affinity affinity = Affinity::any;
    bool notNull = false;
    // The INTEGER PRIMARY KEY of a table with rowids: NULL in the record,
    // its value is the cell's rowid.
    bool rowid = false;
};

// The row shape of one b-tree: a table or an index, its columns in the
// order its records hold them.
struct Shape {
    QString tree;
    bool rowidTable = false; // a table b-tree; otherwise an index b-tree (indexes, tables without rowid)
    bool kept = false; // a table whose rows are wanted; an index is only recognised
    std::vector<Column> columns;
    // For each record column, its place among the table's own columns.
    std::vector<int> columnOf;
};

struct Found {
    // Per table, its rows in the table's own column order: first those of
    // the pages its root reaches, then those of pages no root reached.
    std::map<QString, std::vector<std::vector<SQLiteValue>>> rows;
    // Per table, how many of its rows come first, from pages its root reaches.
    std::map<QString, size_t> reached;
    int pageSize = 0; // 0: the file's pages could not be told
    int64_t pages = 0;
    int64_t orphanPagesTaken = 0; // pages no intact root reached, given to a table
    int64_t orphanPagesLeft = 0; // such pages that parsed but fitted no table, or more than one
    // Trees whose walk from their root met a page that did not read, and
    // tables whose root is not known because the schema did not read whole.
    std::vector<QString> incomplete;
};

// The shapes of every table and index `db` declares (a database the store's
// migrations made).
std::vector<Shape> shapesOf(SQLiteConnection& db);

// The page size a file's own pages are laid out in: the header's when page
// 1 reads in it, else the one size page 1's b-tree reads in, checked against
// the file's size and the kinds of the pages after it; 0 when none or more
// than one fits.
int judgedPageSize(QByteArrayView file, int64_t fileSize);

// Every row of the kept shapes that the file's pages yield.
Found read(QByteArrayView file, const std::vector<Shape>& shapes);
Found readFile(const QString& path, const std::vector<Shape>& shapes);

} // namespace stridelog::PageSalvage
