// A monitor's identity from its EDID block, and the display UUID made of it.
#include "OdometerPlatform/Edid.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// A base block: manufacturer "DEL", product 0xA0C3, serial 0x4C3B2A19, with a
// name descriptor and a serial-text descriptor.
QByteArray sampleEdid(uint32_t serial = 0x4C3B2A19, const char* name = "DELL U2720Q", bool serialText = true)
{
    QByteArray bytes(128, '\0');
    const unsigned char header[8] = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>(header[i]);
    // "DEL": D=4, E=5, L=12 in five-bit letters.
    const uint16_t vendor = (4 << 10) | (5 << 5) | 12;
    bytes[8] = static_cast<char>(vendor >> 8);
    bytes[9] = static_cast<char>(vendor & 0xFF);
    bytes[10] = static_cast<char>(0xC3);
    bytes[11] = static_cast<char>(0xA0);
    for (int i = 0; i < 4; ++i)
        bytes[12 + i] = static_cast<char>((serial >> (8 * i)) & 0xFF);
    auto descriptor = [&](int offset, unsigned char tag, const char* text) {
        bytes[offset + 3] = static_cast<char>(tag);
        int i = 0;
        for (; text[i] && i < 13; ++i)
            bytes[offset + 5 + i] = text[i];
        if (i < 13)
            bytes[offset + 5 + i++] = 0x0A;
        for (; i < 13; ++i)
            bytes[offset + 5 + i] = 0x20;
    };
    // The first descriptor is a detailed timing (non-zero start).
    bytes[54] = 0x01;
    if (name)
        descriptor(72, 0xFC, name);
    if (serialText)
        descriptor(90, 0xFF, "ABC123");
    return bytes;
}

} // namespace

TEST(Edid, ReadsNumbersAndDescriptors)
{
    const std::optional<EdidInfo> info = Edid::parse(sampleEdid());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->vendor, 0x10ACu);
    EXPECT_EQ(info->model, 0xA0C3u);
    EXPECT_EQ(info->serial, 0x4C3B2A19u);
    EXPECT_EQ(info->name, QStringLiteral("DELL U2720Q"));
    EXPECT_EQ(info->serialText, QStringLiteral("ABC123"));
}

TEST(Edid, RejectsShortOrHeaderlessBlocks)
{
    EXPECT_FALSE(Edid::parse(sampleEdid().left(127)));
    QByteArray broken = sampleEdid();
    broken[0] = 0x01;
    EXPECT_FALSE(Edid::parse(broken));
    EXPECT_FALSE(Edid::parse(QByteArray()));
}

TEST(Edid, UuidIsStableAndTellsSerialLessTwinsApartByConnector)
{
    const QByteArray edid = sampleEdid();
    const EdidInfo info = *Edid::parse(edid);
    const QString uuid = Edid::displayUuid(edid, info, QStringLiteral("DP-1"));
    EXPECT_EQ(uuid, Edid::displayUuid(edid, info, QStringLiteral("DP-1")));
    EXPECT_EQ(uuid, uuid.toUpper());
    EXPECT_EQ(uuid.size(), 36);
    // A monitor with a serial keeps its UUID on another connector.
    EXPECT_EQ(uuid, Edid::displayUuid(edid, info, QStringLiteral("HDMI-1")));

    // Two identical monitors without serials differ by where they are plugged in.
    const QByteArray twin = sampleEdid(0, "DELL U2720Q", false);
    const EdidInfo twinInfo = *Edid::parse(twin);
    EXPECT_NE(Edid::displayUuid(twin, twinInfo, QStringLiteral("DP-1")),
        Edid::displayUuid(twin, twinInfo, QStringLiteral("DP-2")));
}
