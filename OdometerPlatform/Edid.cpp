/*
 * Reads a monitor's identity out of raw EDID bytes and derives stable UUIDs from it. parse()
 * checks length and header before it reads any field. displayUuid() takes the same bytes together
 * with parse()'s result, which decides whether the connector becomes part of the key. partUuid()
 * hashes a display UUID once more with a part's name.
 */
#include "OdometerPlatform/Edid.h"

#include <QUuid>

namespace stridelog::Edid {

namespace {

constexpr unsigned char kHeader[8] = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };
constexpr int kBlockSize = 128;
// Each descriptor spans 18 bytes, so the last one ends at byte 125, inside the 128 that parse()
// requires.
constexpr int kDescriptorOffsets[4] = { 54, 72, 90, 108 };
constexpr unsigned char kNameTag = 0xFC;
constexpr unsigned char kSerialTag = 0xFF;

// Our own namespace for display UUIDs.
const QUuid& uuidNamespace()
{
    // Every UUID made here depends on this value: changing it changes the key of every display.
    static const QUuid value(QStringLiteral("{6f3c2a41-94d7-4b8e-a1f2-5d0c7e9b3a64}"));
    return value;
}

// `index` must lie within the length parse() has checked.
unsigned char at(QByteArrayView bytes, int index)
{
    return static_cast<unsigned char>(bytes[index]);
}

// Descriptor text: up to 13 printable ASCII bytes, ended by a line feed.
QString descriptorText(QByteArrayView bytes, int offset)
{
    QString text;
    for (int i = offset + 5; i < offset + 18; ++i) {
        const unsigned char c = at(bytes, i);
        if (c == 0x0A || c == 0x00)
            break;
        if (c >= 0x20 && c < 0x7F)
            text.append(QLatin1Char(static_cast<char>(c)));
    }
    return text.trimmed();
}

} // namespace

std::optional<EdidInfo> parse(QByteArrayView bytes)
{
    if (bytes.size() < kBlockSize)
        return std::nullopt;
    for (int i = 0; i < 8; ++i)
        if (at(bytes, i) != kHeader[i])
            return std::nullopt;
    EdidInfo info;
    // High byte first here, low byte first below: bytes 0x12 0x34 give vendor 0x1234 but model
    // 0x3412.
    info.vendor = (uint32_t(at(bytes, 8)) << 8) | at(bytes, 9);
    info.model = uint32_t(at(bytes, 10)) | (uint32_t(at(bytes, 11)) << 8);
    info.serial = uint32_t(at(bytes, 12)) | (uint32_t(at(bytes, 13)) << 8) | (uint32_t(at(bytes, 14)) << 16)
        | (uint32_t(at(bytes, 15)) << 24);
    for (const int offset : kDescriptorOffsets) {
        // Display descriptors start with three zero bytes, then their tag.
        if (at(bytes, offset) != 0 || at(bytes, offset + 1) != 0 || at(bytes, offset + 2) != 0)
            continue;
        const unsigned char tag = at(bytes, offset + 3);
        // The first descriptor with usable text wins; a blank one leaves room for a later one.
        if (tag == kNameTag && info.name.isEmpty())
            info.name = descriptorText(bytes, offset);
        else if (tag == kSerialTag && info.serialText.isEmpty())
            info.serialText = descriptorText(bytes, offset);
    }
    return info;
}

QString displayUuid(QByteArrayView bytes, const EdidInfo& info, const QString& connector)
{
    // Only the base block counts, so differing bytes after it do not change the UUID.
    QByteArray seed = bytes.first(std::min<qsizetype>(bytes.size(), kBlockSize)).toByteArray();
    if (info.serial == 0 && info.serialText.isEmpty())
        seed.append(connector.toUtf8());
    return QUuid::createUuidV5(uuidNamespace(), seed).toString(QUuid::WithoutBraces).toUpper();
}

QString partUuid(const QString& displayUuid, const QString& part)
{
    const QByteArray seed = displayUuid.toUtf8() + '/' + part.toUtf8();
    return QUuid::createUuidV5(uuidNamespace(), seed).toString(QUuid::WithoutBraces).toUpper();
}

} // namespace stridelog::Edid
