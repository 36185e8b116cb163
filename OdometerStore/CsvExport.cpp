#include "OdometerStore/CsvExport.h"

#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/SQLiteConnection.h"

#include <cerrno>
#include <charconv>

namespace stridelog::CsvExport {

namespace {

const QString kPointerRows = QStringLiteral(
    "SELECT h.local_day, h.local_hour, h.utc_offset, d.name, d.key,\n"
    "       SUM(h.distance_m), SUM(h.clicks_left), SUM(h.clicks_right), SUM(h.clicks_other),\n"
    "       SUM(h.scroll_m), SUM(h.scroll_sessions)\n"
    "FROM hour_bucket h JOIN display d ON d.id = h.display_id\n"
    "GROUP BY h.local_day, h.local_hour, h.utc_offset, h.display_id\n"
    "HAVING SUM(h.distance_m) > 0 OR SUM(h.clicks_left + h.clicks_right + h.clicks_other) > 0\n"
    "    OR SUM(h.scroll_m) > 0 OR SUM(h.scroll_sessions) > 0\n"
    "ORDER BY MIN(h.hour_start), d.key");

const QString kKeyRows = QStringLiteral(
    "SELECT local_day, local_hour, utc_offset, SUM(key_presses) FROM key_hour\n"
    "GROUP BY local_day, local_hour, utc_offset\n"
    "HAVING SUM(key_presses) > 0\n"
    "ORDER BY MIN(hour_start)");

// The buffer is written out once it holds this much.
constexpr qsizetype kChunk = 65'536;
constexpr qsizetype kReserved = 66'560;

QByteArray integer(int64_t value)
{
    return QByteArray::number(qlonglong(value));
}

// One line at a time into a reused buffer, written out in large chunks.
class LineWriter {
public:
    explicit LineWriter(AtomicFile& file)
        : file_(file)
    {
        buffer_.reserve(kReserved);
    }

    void append(const QByteArray& line)
    {
        buffer_.append(line);
        buffer_.append('\n');
        if (buffer_.size() >= kChunk)
            flush();
    }

    void flush()
    {
        if (!buffer_.isEmpty())
            file_.write(buffer_);
        buffer_.clear(); // keeps the capacity
    }

private:
    AtomicFile& file_;
    QByteArray buffer_;
};

// Steps through every row of a cached statement without holding the result set.
template <class Row>
void eachRow(SQLiteConnection& db, const QString& sql, Row row)
{
    const std::shared_ptr<Statement> statement = db.prepare(sql);
    db.logStatement(sql);
    try {
        while (statement->step())
            row(*statement);
    } catch (...) {
        statement->reset();
        throw;
    }
    statement->reset();
}

} // namespace

QString header()
{
    return QStringLiteral("date,hour,utc_offset,display,display_key,distance_m,clicks_left,clicks_right,"
                          "clicks_other,scroll_m,scroll_sessions,key_presses");
}

QString field(QStringView text)
{
    QString value = text.toString();
    // A spreadsheet runs a cell that starts like a formula; shown as text
    // instead. Tab and carriage return count too, as spreadsheets skip them.
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    if (!value.isEmpty() && kFormulaStarts.contains(value.front()))
        value.prepend(u'\'');
    const bool quoted = value.contains(u',') || value.contains(u'"') || value.contains(u'\n') || value.contains(u'\r');
    if (!quoted)
        return value;
    value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + value + u'"';
}

QByteArray decimal(double value)
{
    // std::to_chars never looks at the process locale (printf would).
    char digits[400];
    const std::to_chars_result result
        = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return QByteArrayLiteral("0.000000");
    return QByteArray(digits, result.ptr - digits);
}

void write(SQLiteConnection& db, const QString& path)
{
    // A target naming a folder is refused before anything is created.
    const QStringView last = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    if (last.isEmpty() || last == u"." || last == u"..")
        throw FileSystemError(EISDIR, QStringLiteral("exportCSV"), path);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash > 0)
        DefaultFileSystem().createDirectory(path.left(slash));

    AtomicFile file(path, AtomicFile::Replace::regularFileOnly);
    LineWriter lines(file);
    lines.append(header().toUtf8());

    eachRow(db, kPointerRows, [&](Statement& row) {
        // Every text read from the file goes through the same escaping: a
        // damaged or planted row must not break the rows or run as a formula.
        QByteArray line = field(row.text(0)).toUtf8();
        line += ',' + integer(row.int64(1)) + ',' + integer(row.int64(2)) + ',' + field(row.text(3)).toUtf8() + ','
            + field(row.text(4)).toUtf8() + ',' + decimal(row.real(5)) + ',' + integer(row.int64(6)) + ','
            + integer(row.int64(7)) + ',' + integer(row.int64(8)) + ',' + decimal(row.real(9)) + ','
            + integer(row.int64(10)) + ',';
        lines.append(line);
    });

    eachRow(db, kKeyRows, [&](Statement& row) {
        QByteArray line = field(row.text(0)).toUtf8();
        line += ',' + integer(row.int64(1)) + ',' + integer(row.int64(2)) + ",,,,,,,,," + integer(row.int64(3));
        lines.append(line);
    });

    lines.flush();
    file.commit();
}

} // namespace stridelog::CsvExport
