#pragma once
// The identity a monitor reports in its EDID block: vendor, product and
// serial numbers and its name, and a display UUID made from them so that
// the same monitor gets the same key on every connection.
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace stridelog {

struct EdidInfo {
    uint32_t vendor = 0; // the three-letter manufacturer code as its 16-bit number
    uint32_t model = 0; // product code
    uint32_t serial = 0; // serial number, 0 when the monitor gives none
    QString serialText; // the serial-number descriptor, empty when absent
    QString name; // the monitor-name descriptor, trimmed; empty when absent

    friend bool operator==(const EdidInfo&, const EdidInfo&) = default;
};

namespace Edid {

// Reads the base block; nothing for fewer than 128 bytes or a wrong header.
// A wrong checksum is tolerated: many monitors ship with one.
std::optional<EdidInfo> parse(QByteArrayView bytes);

// A name-based UUID (upper case, no braces) from the base block. Monitors
// that report no serial at all are told apart by the connector they use.
QString displayUuid(QByteArrayView bytes, const EdidInfo& info, const QString& connector);

// The UUID of one named part of the screen whose UUID is given (a RandR
// monitor showing only part of an output): the same part of the same
// screen gets the same UUID, two parts two different ones.
QString partUuid(const QString& displayUuid, const QString& part);

} // namespace Edid

} // namespace stridelog
