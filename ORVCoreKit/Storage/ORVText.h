#pragma once
// Text limits of the kit. "Characters" are what a person sees as one
// character (extended grapheme clusters), so a flag or an accented letter
// written with a combining mark is never split.
#include <QByteArray>
#include <QString>

namespace orv::text {

// The number of user-perceived characters.
qsizetype characterCount(const QString& text);
// The first `count` user-perceived characters (the whole text when shorter).
QString prefixCharacters(const QString& text, qsizetype count);

// The last `maxBytes` bytes of the UTF-8 form, decoded again; the bytes of a
// character the cut split at the start become U+FFFD. Whole when it fits.
QString suffixUtf8(const QString& text, qsizetype maxBytes);
QString suffixUtf8(const QByteArray& utf8, qsizetype maxBytes);

// Strict standard base64 (RFC 4648, "=" padding, no line breaks): the
// decoded bytes, or false when the text is not exactly that.
bool decodeStrictBase64(const QString& text, QByteArray* out);

} // namespace orv::text
