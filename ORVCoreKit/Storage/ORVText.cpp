/*
 * Measures and cuts text without shared state: by grapheme cluster from the front, by UTF-8 bytes
 * from the back, and with a strict base64 decoder beside them.
 */
#include "ORVCoreKit/Storage/ORVText.h"

#include <QTextBoundaryFinder>

namespace orv::text {

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each step lands on the end of one cluster and -1 follows the last, so an empty text counts 0
    // and "e" plus a combining accent counts 1.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString prefixCharacters(const QString& text, qsizetype count)
{
    if (text.size() <= count)
        return text; // never more characters than code units
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype position = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            return text;
        position = next;
        ++seen;
    }
    // The position is in UTF-16 code units, not clusters: for "e", a combining accent and "x" with
    // count 1, it is 2, which keeps the accent.
    return text.left(position);
}

// For "aé" (61 C3 A9) and a limit of 1, only A9 is left, which decodes to U+FFFD.
QString suffixUtf8(const QByteArray& utf8, qsizetype maxBytes)
{
    if (utf8.size() <= maxBytes)
        return QString::fromUtf8(utf8);
    // Decoding replaces the continuation bytes of a split character with U+FFFD.
    return QString::fromUtf8(utf8.right(maxBytes));
}

QString suffixUtf8(const QString& text, qsizetype maxBytes)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return text;
    return suffixUtf8(utf8, maxBytes);
}

bool decodeStrictBase64(const QString& text, QByteArray* out)
{
    // "QQ==" passes and "QQ" fails here; an empty text passes and decodes to no bytes.
    if (text.size() % 4 != 0)
        return false;
    qsizetype padding = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool alphabet = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
        if (c == u'=') {
            ++padding;
            continue;
        }
        if (!alphabet || padding > 0)
            return false; // a character after padding, or outside the alphabet
    }
    if (padding > 2)
        return false;
    // Only ASCII characters get this far, so toLatin1 loses nothing. `out` is written on success
    // alone and may be null when the caller only wants the check.
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    if (out)
        *out = *result;
    return true;
}

} // namespace orv::text
