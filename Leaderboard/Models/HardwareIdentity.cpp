#include "Leaderboard/Models/HardwareIdentity.h"

#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QMessageAuthenticationCode>
#include <QUuid>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace stridelog {

namespace {

// A fixed 128-bit application id, as systemd's sd_id128_get_machine_app_specific
// expects: the same machine gives every application a different, unlinkable id.
constexpr unsigned char kApplicationID[16] = {
    0x5e, 0x2b, 0x81, 0x0c, 0x3d, 0x47, 0x4f, 0x19, 0x9a, 0x61, 0x0e, 0xd2, 0x7c, 0x35, 0xb4, 0x48,
};

} // namespace

std::optional<QString> HardwareIdentity::fromMachineID(const QByteArray& machineIDText)
{
    QByteArray text = machineIDText;
    if (text.endsWith('\n'))
        text.chop(1);
    if (text.size() != 32)
        return std::nullopt;
    for (char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return std::nullopt;
    }
    const QByteArray machineID = QByteArray::fromHex(text);
    if (machineID.count('\0') == machineID.size())
        return std::nullopt; // all zero: not initialised
    const QByteArray mac = QMessageAuthenticationCode::hash(
        QByteArray(reinterpret_cast<const char*>(kApplicationID), sizeof kApplicationID), machineID,
        QCryptographicHash::Sha256);
    QByteArray id = mac.left(16);
    // Mark it a version-4, RFC 4122 UUID, as systemd does.
    id[6] = static_cast<char>((id[6] & 0x0F) | 0x40);
    id[8] = static_cast<char>((id[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(id).toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> HardwareIdentity::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A machine id is 33 bytes; anything longer is not one.
    const QByteArray text = file.read(64);
    return fromMachineID(text);
}

QCoro::Task<std::optional<QString>> MachineIDHardwareIdentity::hardwareUUID()
{
    // File input stays off the caller's thread (the leaderboard client's).
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path = m_path]() {
        promise->addResult(HardwareIdentity::read(path));
        promise->finish();
    });
    co_return co_await future;
}

} // namespace stridelog
