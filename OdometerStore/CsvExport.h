#pragma once
// The CSV export of every stored hourly count, to open in a spreadsheet.
//
// UTF-8 without a byte-order mark, one record per line ended by "\n", twelve
// comma-separated fields: date, hour, utc_offset, display, display_key,
// distance_m, clicks_left, clicks_right, clicks_other, scroll_m,
// scroll_sessions, key_presses. Pointer rows (devices summed per hour and
// display, ordered by hour start, then display key) come first, then key
// rows (eight empty fields before the count). Decimals are "%.6f" with a
// point whatever the user's locale; integers plain decimal.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace stridelog {

class SQLiteConnection;

namespace CsvExport {

// "date,hour,utc_offset,display,display_key,distance_m,clicks_left,...".
QString header();

// A text field: quoted (inner quotes doubled) when it holds a comma, a double
// quote, a line feed or a carriage return. A text a spreadsheet would run as
// a formula (starting with "=", "+", "-" or "@", also after leading tab or
// carriage return) is first prefixed with "'" so that it shows as text.
QString field(QStringView text);

// "%.6f" in the C locale: 1234.5 -> "1234.500000".
QByteArray decimal(double value);

// Writes the whole export in one pass over the two grouped queries, through
// a private temporary file that replaces the file at `path` only when
// complete. Only a regular file at `path` is replaced (a folder there fails
// the export untouched). Creates missing parent folders (0700). Throws
// FileSystemError or SQLiteError; after a failure `path` is as it was.
void write(SQLiteConnection& db, const QString& path);

} // namespace CsvExport

} // namespace stridelog
