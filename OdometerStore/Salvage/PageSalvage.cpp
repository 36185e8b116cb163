#include "OdometerStore/Salvage/PageSalvage.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace stridelog::PageSalvage {

namespace {

constexpr int kHeaderSize = 100;
// More columns than any table of ours: a record claiming more is not one.
constexpr int kMostColumns = 64;
// A payload larger than this is no row of ours (heat grids are a few KiB).
constexpr uint64_t kLargestPayload = uint64_t(1) << 24;

enum PageType : uint8_t {
    indexInterior = 0x02,
    tableInterior = 0x05,
    indexLeaf = 0x0A,
    tableLeaf = 0x0D,
};

bool isBTreeType(uint8_t type)
{
    return type == indexInterior || type == tableInterior || type == indexLeaf || type == tableLeaf;
}

// The file's bytes with every read checked against its end.
class Bytes {
public:
    explicit Bytes(QByteArrayView bytes)
        : data_(reinterpret_cast<const uint8_t*>(bytes.data()))
        , size_(bytes.size())
    {
    }
    int64_t size() const { return size_; }
    bool has(int64_t at, int64_t length) const { return at >= 0 && length >= 0 && at <= size_ && length <= size_ - at; }
    uint8_t u8(int64_t at) const { return data_[at]; }
    uint32_t u16(int64_t at) const { return (uint32_t(data_[at]) << 8) | data_[at + 1]; }
    uint32_t u32(int64_t at) const
    {
        return (uint32_t(data_[at]) << 24) | (uint32_t(data_[at + 1]) << 16) | (uint32_t(data_[at + 2]) << 8)
            | data_[at + 3];
    }
    const uint8_t* at(int64_t offset) const { return data_ + offset; }

private:
    const uint8_t* data_;
    int64_t size_;
};

// A varint at `at`, not reaching `end`: its value and length, or nothing.
std::optional<std::pair<uint64_t, int>> varint(const Bytes& bytes, int64_t at, int64_t end)
{
    uint64_t value = 0;
    for (int length = 1; length <= 9; ++length) {
        const int64_t offset = at + length - 1;
        if (offset >= end || !bytes.has(offset, 1))
            return std::nullopt;
        const uint8_t byte = bytes.u8(offset);
        if (length == 9)
            return std::pair(uint64_t((value << 8) | byte), length);
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80))
            return std::pair(value, length);
    }
    return std::nullopt;
}

// How the file is laid out in pages.
struct Layout {
    int pageSize = 0;
    int usable = 0; // page size less the reserved bytes at each page's end
    uint32_t pageCount = 0;
    int64_t offsetOf(uint32_t page) const { return int64_t(page - 1) * pageSize; }
    bool holds(uint32_t page) const { return page >= 1 && page <= pageCount; }
};

// One cell of a b-tree page, as far as its bytes check.
struct Cell {
    uint32_t child = 0; // interior pages
    int64_t rowid = 0; // table pages
    QByteArray payload; // leaf pages and index interior pages; whole, overflow included
    std::vector<uint32_t> overflowPages;
    bool whole = true; // false: its overflow chain did not check, its payload is not known
};

struct Page {
    uint8_t type = 0;
    std::vector<Cell> cells;
    uint32_t rightChild = 0;
    bool leaf() const { return type == indexLeaf || type == tableLeaf; }
    bool table() const { return type == tableLeaf || type == tableInterior; }
};

// The payload of a cell whose first `local` bytes stand at `at`, with the
// rest on the overflow chain starting at the page named after them. The
// chain must hold exactly the pages the size needs, each in the file, none
// twice.
bool readPayload(const Bytes& bytes, const Layout& layout, int64_t at, uint64_t size, uint64_t local,
    uint32_t firstOverflow, Cell& cell)
{
    cell.payload.resize(qsizetype(size));
    std::memcpy(cell.payload.data(), bytes.at(at), size_t(local));
    uint64_t filled = local;
    uint32_t next = firstOverflow;
    const uint64_t perPage = uint64_t(layout.usable) - 4;
    // A long chain is checked against the pages it took so far in one step.
    std::vector<bool> taken;
    while (filled < size) {
        if (!layout.holds(next) || next == 1 || cell.overflowPages.size() >= layout.pageCount)
            return false;
        if (cell.overflowPages.size() == 32) {
            taken.assign(size_t(layout.pageCount) + 1, false);
            for (const uint32_t page : cell.overflowPages)
                taken[page] = true;
        }
        if (taken.empty() ? std::find(cell.overflowPages.begin(), cell.overflowPages.end(), next) != cell.overflowPages.end()
                          : bool(taken[next]))
            return false;
        if (!taken.empty())
            taken[next] = true;
        const int64_t page = layout.offsetOf(next);
        if (!bytes.has(page, layout.usable))
            return false;
        cell.overflowPages.push_back(next);
        const uint64_t take = std::min(perPage, size - filled);
        std::memcpy(cell.payload.data() + filled, bytes.at(page + 4), size_t(take));
        filled += take;
        next = bytes.u32(page);
    }
    return true;
}

// The bytes of a payload of `size` that stay on the page.
uint64_t localSize(uint64_t size, bool tableLeafCell, int usable)
{
    const uint64_t u = uint64_t(usable);
    const uint64_t most = tableLeafCell ? u - 35 : (u - 12) * 64 / 255 - 23;
    if (size <= most)
        return size;
    const uint64_t least = (u - 12) * 32 / 255 - 23;
    const uint64_t k = least + (size - least) % (u - 4);
    return k <= most ? k : least;
}

// A b-tree page whose header, cell pointers, cells and free blocks all lie
// within its usable bytes, without two cells overlapping; nothing when any
// of it does not check. With `payloads` false, cells are only measured.
std::optional<Page> parsePage(const Bytes& bytes, const Layout& layout, uint32_t number, bool payloads = true)
{
    if (!layout.holds(number))
        return std::nullopt;
    const int64_t base = layout.offsetOf(number);
    if (!bytes.has(base, layout.usable))
        return std::nullopt;
    const int64_t end = base + layout.usable;
    const int64_t header = base + (number == 1 ? kHeaderSize : 0);
    Page page;
    page.type = bytes.u8(header);
    if (!isBTreeType(page.type))
        return std::nullopt;
    const int64_t headerLength = page.leaf() ? 8 : 12;
    const uint32_t cellCount = bytes.u16(header + 3);
    const uint32_t rawContent = bytes.u16(header + 5);
    const int64_t content = base + (rawContent == 0 ? 65536 : int64_t(rawContent));
    const int64_t pointers = header + headerLength;
    if (pointers + 2 * int64_t(cellCount) > content || content > end)
        return std::nullopt;
    if (!page.leaf()) {
        page.rightChild = bytes.u32(header + 8);
        if (!layout.holds(page.rightChild))
            return std::nullopt;
    }
    std::vector<std::pair<int64_t, int64_t>> spans;
    spans.reserve(cellCount);
    page.cells.reserve(cellCount);
    for (uint32_t i = 0; i < cellCount; ++i) {
        const int64_t at = base + bytes.u16(pointers + 2 * int64_t(i));
        if (at < content || at >= end)
            return std::nullopt;
        Cell cell;
        int64_t cursor = at;
        if (!page.leaf()) {
            if (!bytes.has(cursor, 4) || cursor + 4 > end)
                return std::nullopt;
            cell.child = bytes.u32(cursor);
            if (!layout.holds(cell.child))
                return std::nullopt;
            cursor += 4;
        }
        if (page.type == tableInterior) {
            const auto rowid = varint(bytes, cursor, end);
            if (!rowid)
                return std::nullopt;
            cell.rowid = int64_t(rowid->first);
            cursor += rowid->second;
        } else {
            const auto size = varint(bytes, cursor, end);
            if (!size || size->first > kLargestPayload
                || size->first > uint64_t(layout.pageCount) * uint64_t(layout.usable))
                return std::nullopt;
            cursor += size->second;
            if (page.type == tableLeaf) {
                const auto rowid = varint(bytes, cursor, end);
                if (!rowid)
                    return std::nullopt;
                cell.rowid = int64_t(rowid->first);
                cursor += rowid->second;
            }
            const uint64_t local = localSize(size->first, page.type == tableLeaf, layout.usable);
            const bool overflows = local < size->first;
            if (cursor + int64_t(local) + (overflows ? 4 : 0) > end)
                return std::nullopt;
            const uint32_t firstOverflow = overflows ? bytes.u32(cursor + int64_t(local)) : 0;
            // A chain that does not check costs this cell alone: the page's
            // own bytes still account for it.
            if (payloads && !readPayload(bytes, layout, cursor, size->first, local, firstOverflow, cell)) {
                cell.payload.clear();
                cell.overflowPages.clear();
                cell.whole = false;
            }
            cursor += int64_t(local) + (overflows ? 4 : 0);
        }
        // SQLite never makes a cell of fewer than four bytes.
        spans.emplace_back(at, std::max<int64_t>(cursor, at + 4));
        if (spans.back().second > end)
            return std::nullopt;
        page.cells.push_back(std::move(cell));
    }
    std::sort(spans.begin(), spans.end());
    int64_t used = bytes.u8(header + 7); // fragmented bytes
    for (size_t i = 0; i < spans.size(); ++i) {
        if (i > 0 && spans[i].first < spans[i - 1].second)
            return std::nullopt;
        used += spans[i].second - spans[i].first;
    }
    // The free blocks: ascending, within the content area, none overlapping.
    int64_t block = bytes.u16(header + 1);
    int64_t after = content - base;
    for (uint32_t guard = 0; block != 0; ++guard) {
        if (guard > uint32_t(layout.usable) / 4 || block < after || block + 4 > layout.usable)
            return std::nullopt;
        const int64_t size = bytes.u16(base + block + 2);
        if (size < 4 || block + size > layout.usable)
            return std::nullopt;
        used += size;
        after = block + size;
        block = bytes.u16(base + block);
    }
    // Cells, free blocks and fragments fill the content area exactly: a page
    // read in a size other than its own does not.
    if (used != end - content)
        return std::nullopt;
    return page;
}

// One value of a record by its serial type; nothing for the reserved types.
std::optional<int64_t> valueSize(uint64_t serialType)
{
    static constexpr int64_t sizes[] = { 0, 1, 2, 3, 4, 6, 8, 8, 0, 0 };
    if (serialType < 10)
        return sizes[serialType];
    if (serialType < 12)
        return std::nullopt;
    return int64_t((serialType - 12) / 2);
}

bool fits(uint64_t serialType, const Column& column)
{
    if (column.rowid)
        return serialType == 0;
    if (serialType == 0)
        return !column.notNull;
    const bool integer = (serialType >= 1 && serialType <= 6) || serialType == 8 || serialType == 9;
    switch (column.affinity) {
    case Affinity::integer:
        return integer;
    case Affinity::real:
        return integer || serialType == 7;
    case Affinity::text:
        return serialType >= 13 && serialType % 2 == 1;
    case Affinity::blob:
        return serialType >= 12 && serialType % 2 == 0;
    case Affinity::any:
        return true;
    }
    return false;
}

SQLiteValue decode(const uint8_t* data, uint64_t serialType, const Column& column)
{
    if (serialType == 0)
        return SQLiteValue::null();
    if (serialType == 8 || serialType == 9) {
        const int64_t value = int64_t(serialType - 8);
        return column.affinity == Affinity::real ? SQLiteValue(double(value)) : SQLiteValue(value);
    }
    if (serialType <= 7) {
        const int64_t size = *valueSize(serialType);
        uint64_t raw = 0;
        for (int64_t i = 0; i < size; ++i)
            raw = (raw << 8) | data[i];
        if (serialType == 7) {
            double value = 0;
            std::memcpy(&value, &raw, sizeof value);
            return SQLiteValue(value);
        }
        // Sign-extend from the value's width.
        const int shift = int(64 - 8 * size);
        const int64_t value = shift > 0 ? int64_t(raw << shift) >> shift : int64_t(raw);
        return column.affinity == Affinity::real ? SQLiteValue(double(value)) : SQLiteValue(value);
    }
    const int64_t size = *valueSize(serialType);
    const char* chars = reinterpret_cast<const char*>(data);
    if (serialType % 2 == 1)
        return SQLiteValue(QString::fromUtf8(chars, qsizetype(size)));
    return SQLiteValue(QByteArray(chars, qsizetype(size)));
}

// The serial types of a record whose header and values fill its payload
// exactly; nothing when they do not.
std::optional<std::vector<uint64_t>> serialTypes(const QByteArray& payload)
{
    const Bytes bytes(payload);
    const int64_t size = payload.size();
    const auto headerSize = varint(bytes, 0, size);
    if (!headerSize || headerSize->first < uint64_t(headerSize->second) || headerSize->first > uint64_t(size))
        return std::nullopt;
    std::vector<uint64_t> types;
    int64_t cursor = headerSize->second;
    int64_t values = 0;
    const int64_t headerEnd = int64_t(headerSize->first);
    while (cursor < headerEnd) {
        const auto type = varint(bytes, cursor, headerEnd);
        if (!type || types.size() >= size_t(kMostColumns))
            return std::nullopt;
        const std::optional<int64_t> length = valueSize(type->first);
        if (!length || *length > size)
            return std::nullopt;
        values += *length;
        if (values > size)
            return std::nullopt;
        types.push_back(type->first);
        cursor += type->second;
    }
    if (headerEnd + values != size)
        return std::nullopt;
    return types;
}

bool recordFits(const std::vector<uint64_t>& types, const Shape& shape)
{
    if (types.size() != shape.columns.size())
        return false;
    for (size_t i = 0; i < types.size(); ++i) {
        if (!fits(types[i], shape.columns[i]))
            return false;
    }
    return true;
}

// The row a record of `shape` holds, in its table's column order.
std::vector<SQLiteValue> rowOf(const Cell& cell, const std::vector<uint64_t>& types, const Shape& shape)
{
    std::vector<SQLiteValue> row(shape.columns.size());
    const Bytes bytes(cell.payload);
    const auto headerSize = varint(bytes, 0, cell.payload.size());
    int64_t at = int64_t(headerSize->first);
    const auto* data = reinterpret_cast<const uint8_t*>(cell.payload.constData());
    for (size_t i = 0; i < types.size(); ++i) {
        const Column& column = shape.columns[i];
        const size_t place = size_t(shape.columnOf[i]);
        row[place] = column.rowid ? SQLiteValue(cell.rowid) : decode(data + at, types[i], column);
        at += *valueSize(types[i]);
    }
    return row;
}

// The records of a page's cells (leaf cells, and index interior cells,
// which hold rows of their own).
bool holdsRecords(const Page& page) { return page.type != tableInterior; }

// The sqlite_schema table's shape: type, name, tbl_name, rootpage, sql.
Shape schemaShape()
{
    Shape shape;
    shape.tree = QStringLiteral("sqlite_schema");
    shape.rowidTable = true;
    shape.columns = { { Affinity::text, true, false }, { Affinity::text, true, false },
        { Affinity::text, true, false }, { Affinity::integer, false, false }, { Affinity::text, false, false } };
    shape.columnOf = { 0, 1, 2, 3, 4 };
    return shape;
}

// What a walk from a root found.
struct Walk {
    std::vector<std::pair<const Cell*, std::vector<uint64_t>>> records;
    bool complete = true;
};

class Reader {
public:
    Reader(QByteArrayView file, const Layout& layout)
        : bytes_(file)
        , layout_(layout)
        , owner_(size_t(layout.pageCount) + 1, kNone)
    {
    }

    static constexpr int kNone = -1;
    static constexpr int kFree = -2;
    static constexpr int kOverflow = -3;
    static constexpr int kOtherTree = -4;

    const Page* page(uint32_t number)
    {
        if (!layout_.holds(number))
            return nullptr;
        auto found = pages_.find(number);
        if (found == pages_.end())
            found = pages_.emplace(number, parsePage(bytes_, layout_, number)).first;
        return found->second ? &*found->second : nullptr;
    }

    // The freelist's trunk and leaf pages, when the chain checks whole and
    // holds as many pages as the header says.
    void markFreePages(uint32_t trunk, uint32_t count)
    {
        std::vector<uint32_t> free;
        std::vector<bool> seen(owner_.size(), false);
        const auto add = [&](uint32_t page) {
            if (!layout_.holds(page) || seen[page])
                return false;
            seen[page] = true;
            free.push_back(page);
            return true;
        };
        while (trunk != 0) {
            if (free.size() > count || !add(trunk))
                return;
            const int64_t at = layout_.offsetOf(trunk);
            if (!bytes_.has(at, layout_.usable))
                return;
            const uint32_t leaves = bytes_.u32(at + 4);
            if (leaves > uint32_t(layout_.usable / 4 - 2))
                return;
            for (uint32_t i = 0; i < leaves; ++i) {
                if (!add(bytes_.u32(at + 8 + 4 * int64_t(i))))
                    return;
            }
            trunk = bytes_.u32(at);
        }
        if (free.size() != count)
            return;
        for (const uint32_t page : free)
            owner_[page] = kFree;
    }

    // Every page reachable from `root` that reads and is of the tree's
    // kind, marked as `owner`'s; each page at most once.
    Walk walk(uint32_t root, bool table, int owner)
    {
        Walk walk;
        std::vector<uint32_t> pending { root };
        // A child taken already (a loop, or two parents) is not walked again.
        const auto push = [&](uint32_t child) {
            if (!layout_.holds(child) || owner_[child] != kNone)
                walk.complete = false;
            else
                pending.push_back(child);
        };
        while (!pending.empty()) {
            const uint32_t number = pending.back();
            pending.pop_back();
            if (!layout_.holds(number) || owner_[number] != kNone) {
                walk.complete = false;
                continue;
            }
            const Page* found = page(number);
            if (!found || found->table() != table) {
                walk.complete = false;
                continue;
            }
            owner_[number] = owner;
            for (const Cell& cell : found->cells) {
                for (const uint32_t overflow : cell.overflowPages) {
                    if (owner_[overflow] == kNone)
                        owner_[overflow] = kOverflow;
                }
                if (!found->leaf())
                    push(cell.child);
                if (holdsRecords(*found)) {
                    if (auto types = serialTypes(cell.payload))
                        walk.records.emplace_back(&cell, std::move(*types));
                }
            }
            if (!found->leaf())
                push(found->rightChild);
        }
        return walk;
    }

    int owner(uint32_t number) const { return owner_[number]; }
    void setOwner(uint32_t number, int owner) { owner_[number] = owner; }

private:
    Bytes bytes_;
    Layout layout_;
    std::vector<int> owner_; // per page: the shape it belongs to, or one of the marks above
    std::map<uint32_t, std::optional<Page>> pages_;
};

// The page size the header states; 0 when it states none SQLite knows.
int statedSize(const Bytes& bytes)
{
    const uint32_t raw = bytes.u16(16);
    const int stated = raw == 1 ? 65536 : int(raw);
    return stated >= 512 && stated <= 65536 && (stated & (stated - 1)) == 0 ? stated : 0;
}

// Whether page 1 reads, and some page after it is a b-tree page too, when
// pages are `size` bytes.
bool pagesReadIn(const Bytes& bytes, int size, int64_t fileSize, bool wholePages)
{
    if (fileSize < size || (wholePages && fileSize % size != 0) || bytes.size() < size)
        return false;
    Layout layout;
    layout.pageSize = size;
    layout.usable = size;
    layout.pageCount = uint32_t(std::min<int64_t>(fileSize / size, bytes.size() / size));
    const std::optional<Page> first = parsePage(bytes, layout, 1);
    if (!first || (first->type != tableLeaf && first->type != tableInterior))
        return false;
    // Page 1 is the schema table's root: each row it holds is a schema row.
    const Shape schema = schemaShape();
    for (const Cell& cell : first->cells) {
        if (!cell.whole || first->type == tableInterior)
            continue;
        const std::optional<std::vector<uint64_t>> types = serialTypes(cell.payload);
        if (!types || !recordFits(*types, schema))
            return false;
    }
    if (layout.pageCount == 1 || fileSize / size == 1)
        return true;
    for (uint32_t number = 2; number <= std::min<uint32_t>(layout.pageCount, 16); ++number) {
        if (parsePage(bytes, layout, number, false))
            return true;
    }
    return false;
}

int judge(QByteArrayView file, int64_t fileSize, bool wholePages)
{
    const Bytes bytes(file);
    if (bytes.size() < kHeaderSize + 8)
        return 0;
    const int stated = statedSize(bytes);
    if (stated != 0 && pagesReadIn(bytes, stated, fileSize, wholePages))
        return stated;
    int found = 0;
    for (int size = 512; size <= 65536; size *= 2) {
        if (!pagesReadIn(bytes, size, fileSize, wholePages))
            continue;
        if (found)
            return 0; // more than one fits: the pages do not settle it
        found = size;
    }
    return found;
}

// The page size in which the most of pages 2 to 65 read (at least two),
// when one size has the most; 0 otherwise.
int sizeMostPagesReadIn(const Bytes& bytes)
{
    int best = 0, bestCount = 1;
    bool tie = false;
    for (int size = 512; size <= 65536; size *= 2) {
        Layout layout;
        layout.pageSize = size;
        layout.usable = size;
        layout.pageCount = uint32_t(std::min<int64_t>(bytes.size() / size, 0x7FFFFFFF));
        int count = 0;
        for (uint32_t number = 2; number <= std::min<uint32_t>(layout.pageCount, 65); ++number)
            count += parsePage(bytes, layout, number, false) ? 1 : 0;
        if (count > bestCount) {
            best = size;
            bestCount = count;
            tie = false;
        } else if (count == bestCount && best != 0) {
            tie = true;
        }
    }
    return tie ? 0 : best;
}

} // namespace

int judgedPageSize(QByteArrayView file, int64_t fileSize) { return judge(file, fileSize, true); }

std::vector<Shape> shapesOf(SQLiteConnection& db)
{
    struct Declared {
        QString name;
        QString type;
        Affinity affinity;
        bool notNull;
        int key; // place in the primary key, from 1; 0 when not in it
    };
    const auto affinityOf = [](const QString& type) {
        const QString upper = type.toUpper();
        if (upper.contains(QLatin1String("INT")))
            return Affinity::integer;
        if (upper.contains(QLatin1String("CHAR")) || upper.contains(QLatin1String("CLOB"))
            || upper.contains(QLatin1String("TEXT")))
            return Affinity::text;
        if (upper.contains(QLatin1String("BLOB")))
            return Affinity::blob;
        if (upper.contains(QLatin1String("REAL")) || upper.contains(QLatin1String("FLOA"))
            || upper.contains(QLatin1String("DOUB")))
            return Affinity::real;
        return Affinity::any;
    };
    struct Entry {
        QString type, name, table, sql;
    };
    const std::vector<Entry> entries = db.query(
        QStringLiteral("SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_master WHERE type IN ('table', "
                       "'index') AND (name NOT LIKE 'sqlite\\_%' ESCAPE '\\' OR name LIKE 'sqlite\\_autoindex\\_%' "
                       "ESCAPE '\\') ORDER BY rowid"),
        {}, [](Statement& row) { return Entry { row.text(0), row.text(1), row.text(2), row.text(3) }; });
    std::map<QString, std::vector<Declared>> tables;
    std::map<QString, bool> withoutRowid;
    for (const Entry& entry : entries) {
        if (entry.type != QLatin1String("table"))
            continue;
        tables[entry.name] = db.query(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1) "
                                                     "ORDER BY cid"),
            { entry.name }, [&](Statement& row) {
                return Declared { row.text(0), row.text(1), affinityOf(row.text(1)), row.int64(2) != 0, int(row.int64(3)) };
            });
        withoutRowid[entry.name] = entry.sql.toUpper().simplified().contains(QLatin1String("WITHOUT ROWID"));
    }
    std::vector<Shape> shapes;
    for (const Entry& entry : entries) {
        const auto table = tables.find(entry.table);
        if (table == tables.end())
            continue;
        const std::vector<Declared>& columns = table->second;
        const bool noRowid = withoutRowid[entry.table];
        Shape shape;
        shape.tree = entry.name;
        if (entry.type == QLatin1String("table")) {
            shape.rowidTable = !noRowid;
            shape.kept = true;
            const int keyColumns = int(std::count_if(columns.begin(), columns.end(), [](const Declared& c) { return c.key > 0; }));
            std::vector<int> order;
            if (noRowid) {
                // The primary key first, in key order, then the others as declared.
                for (int key = 1; key <= keyColumns; ++key) {
                    for (size_t i = 0; i < columns.size(); ++i) {
                        if (columns[i].key == key)
                            order.push_back(int(i));
                    }
                }
                for (size_t i = 0; i < columns.size(); ++i) {
                    if (columns[i].key == 0)
                        order.push_back(int(i));
                }
            } else {
                for (size_t i = 0; i < columns.size(); ++i)
                    order.push_back(int(i));
            }
            for (const int i : order) {
                const Declared& declared = columns[size_t(i)];
                Column column { declared.affinity, declared.notNull || (noRowid && declared.key > 0), false };
                // Only a column declared "INTEGER PRIMARY KEY" stands for the rowid.
                column.rowid = !noRowid && keyColumns == 1 && declared.key == 1
                    && declared.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
                shape.columns.push_back(column);
                shape.columnOf.push_back(i);
            }
        } else {
            shape.rowidTable = false;
            const auto parts = db.query(QStringLiteral("SELECT cid FROM pragma_index_xinfo(?1) ORDER BY seqno"),
                { entry.name }, [](Statement& row) { return int(row.int64(0)); });
            for (size_t i = 0; i < parts.size(); ++i) {
                const int cid = parts[i];
                if (cid < 0 || size_t(cid) >= columns.size()) {
                    shape.columns.push_back({ Affinity::integer, true, false }); // the rowid
                } else {
                    const Declared& declared = columns[size_t(cid)];
                    shape.columns.push_back({ declared.affinity, declared.notNull || (noRowid && declared.key > 0), false });
                }
                shape.columnOf.push_back(int(i));
            }
        }
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

Found read(QByteArrayView file, const std::vector<Shape>& shapes)
{
    Found found;
    const Bytes bytes(file);
        // A file cut short keeps its whole pages. When page 1 does not read
    // (the schema page damaged), an intact header still tells the size.
    int pageSize = judge(file, file.size(), false);
    if (pageSize == 0 && file.size() >= 2 * 512 && std::memcmp(bytes.at(0), "SQLite format 3", 16) == 0
        && statedSize(bytes) != 0 && file.size() >= 2 * int64_t(statedSize(bytes)))
        pageSize = statedSize(bytes);
    // With page 1 and its header both gone, the size most of the pages
    // after it read in.
    if (pageSize == 0)
        pageSize = sizeMostPagesReadIn(bytes);
    if (pageSize == 0)
        return found;
    Layout layout;
    layout.pageSize = pageSize;
    layout.usable = pageSize;
    layout.pageCount = uint32_t(std::min<int64_t>(file.size() / pageSize, 0x7FFFFFFF));
    // Reserved bytes at each page's end, when the header still says so and
    // page 1 reads with them.
    const bool magicHolds = std::memcmp(bytes.at(0), "SQLite format 3", 16) == 0;
    if (magicHolds && bytes.u8(20) > 0 && pageSize - bytes.u8(20) >= 480) {
        Layout reserved = layout;
        reserved.usable = pageSize - bytes.u8(20);
        if (parsePage(bytes, reserved, 1, false))
            layout = reserved;
    }
    found.pageSize = pageSize;
    found.pages = layout.pageCount;
    Reader reader(file, layout);
    if (statedSize(bytes) == pageSize)
        reader.markFreePages(bytes.u32(32), bytes.u32(36));

    // The roots the schema table names.
    std::map<QString, uint32_t> roots;
    const Shape schema = schemaShape();
    const int schemaOwner = int(shapes.size());
    const Walk schemaWalk = reader.walk(1, true, schemaOwner);
    // With the schema read whole, a table it does not name is not in the file.
    const bool schemaWhole = schemaWalk.complete;
    for (const auto& [cell, types] : schemaWalk.records) {
        if (!recordFits(types, schema))
            continue;
        const std::vector<SQLiteValue> row = rowOf(*cell, types, schema);
        if (row[3].kind() == SQLiteValue::Kind::integer && row[3].asInteger() > 1
            && row[3].asInteger() <= int64_t(layout.pageCount))
            roots.emplace(row[1].asText(), uint32_t(row[3].asInteger()));
    }

    const auto take = [&](const Shape& shape, const Cell& cell, const std::vector<uint64_t>& types) {
        if (shape.kept)
            found.rows[shape.tree].push_back(rowOf(cell, types, shape));
    };

    // Each known tree from its root; the trees of other names only marked.
    std::vector<bool> complete(shapes.size(), false);
    for (size_t i = 0; i < shapes.size(); ++i) {
        const auto root = roots.find(shapes[i].tree);
        if (root == roots.end()) {
            if (!schemaWhole && shapes[i].kept)
                found.incomplete.push_back(shapes[i].tree);
            continue;
        }
        const Walk walk = reader.walk(root->second, shapes[i].rowidTable, int(i));
        complete[i] = walk.complete;
        if (!walk.complete)
            found.incomplete.push_back(shapes[i].tree);
        for (const auto& [cell, types] : walk.records) {
            if (recordFits(types, shapes[i]))
                take(shapes[i], *cell, types);
        }
    }
    for (const auto& [name, root] : roots) {
        if (std::none_of(shapes.begin(), shapes.end(), [&](const Shape& shape) { return shape.tree == name; })) {
            const Page* page = reader.page(root);
            if (page)
                reader.walk(root, page->table(), Reader::kOtherTree);
        }
    }

    for (const auto& [table, rows] : found.rows)
        found.reached[table] = rows.size();

    // The pages no intact root reached, given to the one tree that did not
    // read whole whose shape every record on the page has.
    for (uint32_t number = 2; number <= layout.pageCount; ++number) {
        if (reader.owner(number) != Reader::kNone)
            continue;
        const Page* page = reader.page(number);
        if (!page || !holdsRecords(*page) || page->cells.empty())
            continue;
        // Every cell whose payload is known must be a record.
        std::vector<std::pair<const Cell*, std::vector<uint64_t>>> records;
        records.reserve(page->cells.size());
        bool allRecords = true;
        for (const Cell& cell : page->cells) {
            if (!cell.whole)
                continue;
            auto record = serialTypes(cell.payload);
            if (!record) {
                allRecords = false;
                break;
            }
            records.emplace_back(&cell, std::move(*record));
        }
        if (!allRecords || records.empty()) {
            ++found.orphanPagesLeft;
            continue;
        }
        int fitting = -1;
        int fits = 0;
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (complete[i] || shapes[i].rowidTable != page->table())
                continue;
            if (std::all_of(records.begin(), records.end(), [&](const auto& record) { return recordFits(record.second, shapes[i]); })) {
                fitting = int(i);
                ++fits;
            }
        }
        if (fits != 1) {
            ++found.orphanPagesLeft;
            continue;
        }
        reader.setOwner(number, fitting);
        for (const auto& [cell, types] : records)
            take(shapes[size_t(fitting)], *cell, types);
        if (shapes[size_t(fitting)].kept)
            ++found.orphanPagesTaken;
    }
    return found;
}

Found readFile(const QString& path, const std::vector<Shape>& shapes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return read(bytes, shapes);
}

} // namespace stridelog::PageSalvage
