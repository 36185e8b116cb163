#pragma once
// This machine's stable hardware identity for the player record's binding:
// derived from the systemd machine id by a keyed one-way hash, so neither the
// record nor anything else of ours ever holds the raw id.
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace stridelog {

class HardwareIdentity {
public:
    virtual ~HardwareIdentity() = default;

    // This machine's identity string, or nothing when it cannot be read.
    virtual QCoro::Task<std::optional<QString>> hardwareUUID() = 0;

    // The identity of the machine whose id file is at `path`: HMAC-SHA-256
    // keyed with the 128-bit machine id over a constant of this application,
    // its first 16 bytes written as an upper-case UUID (the scheme of
    // systemd's application-specific machine ids). Absent when the file is
    // missing, unreadable, or holds no valid, initialised id.
    static std::optional<QString> read(const QString& path = QStringLiteral("/etc/machine-id"));

    // The same derivation from an id's text (32 hexadecimal digits, optionally
    // followed by a line break).
    static std::optional<QString> fromMachineID(const QByteArray& machineIDText);
};

// The application's identity: read from the machine-id file off the caller's
// thread (on the shared thread pool), then handed back to it.
class MachineIDHardwareIdentity final : public HardwareIdentity {
public:
    explicit MachineIDHardwareIdentity(QString path = QStringLiteral("/etc/machine-id"))
        : m_path(std::move(path))
    {
    }

    QCoro::Task<std::optional<QString>> hardwareUUID() override;

private:
    QString m_path;
};

} // namespace stridelog
