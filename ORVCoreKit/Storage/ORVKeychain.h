#pragma once
// The system keychain: the desktop's Secret Service, reached through
// QtKeychain. Secrets live there and nowhere else: there is no plain-file
// fallback, so without a keychain every call fails and the feature that asked
// reports itself unavailable.
//
// QtKeychain runs one job at a time through an executor that is not safe to
// share between threads, so every job of the process runs on one thread of
// the kit's ("ORVKeychain"), in the order the calls were made. Callers on any
// thread get a future; each call ends within kTimeoutMs, also when the
// keychain never answers (a prompt nobody sees, a hung daemon).
#include <QByteArray>
#include <QFuture>
#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>

namespace orv {

// How a keychain call ended: QtKeychain's own codes, plus the kit's time-out.
enum class ORVKeychainStatus : std::int32_t {
    success = 0,
    itemNotFound = 1,
    couldNotDelete = 2,
    deniedByUser = 3,
    accessDenied = 4, // e.g. a locked keyring
    noBackend = 5, // no Secret Service on the session bus
    notImplemented = 6,
    otherError = 7,
    timedOut = 100, // no answer within ORVKeychain::kTimeoutMs
};

struct ORVKeychainAnswer {
    ORVKeychainStatus status = ORVKeychainStatus::otherError;
    QByteArray data; // the secret of a successful read; empty otherwise
    QString message; // the keychain's own words on a failure (never a secret)

    bool ok() const { return status == ORVKeychainStatus::success; }
};

class ORVKeychain {
public:
    static constexpr int kTimeoutMs = 20'000;

    // The secret stored for (service, account).
    static QFuture<ORVKeychainAnswer> read(const QString& service, const QString& account);
    // Stores the bytes for (service, account), replacing an earlier secret.
    static QFuture<ORVKeychainAnswer> write(const QString& service, const QString& account, const QByteArray& data);
    // Removes the secret; removing a missing one succeeds.
    static QFuture<ORVKeychainAnswer> remove(const QString& service, const QString& account);

    // Blocks the calling thread until the call ends (at most kTimeoutMs).
    // Never call it on the keychain's own thread.
    static ORVKeychainAnswer wait(QFuture<ORVKeychainAnswer> future);
    // As wait(), but returns (otherError) as soon as `givenUp` holds: the
    // call still ends on the keychain's thread, its answer unread.
    static ORVKeychainAnswer wait(QFuture<ORVKeychainAnswer> future, const std::atomic<bool>& givenUp);

    // Whether a Secret Service is running on the session bus or can be
    // started there. Blocks for one bus round trip.
    static bool isAvailable();

    // "success", "itemNotFound", … for log lines.
    static QString statusName(ORVKeychainStatus status);
};

// One item of the keychain, named by service and account. Failures of any
// kind read as none or write as false; nothing is logged here.
//
// The label the keychain shows is QtKeychain's ("<account>@<service>"): the
// Secret Service through QtKeychain offers no label of our own choosing, so
// `label` is kept for the item's owner and for callers that name it.
struct ORVKeychainItem {
    QString service;
    QString account;
    QString label;

    // Blocking (see ORVKeychain::wait): the stored bytes, or none when the
    // item is missing or the keychain failed.
    std::optional<QByteArray> read() const;
    // The same, given up (none) once `givenUp` holds.
    std::optional<QByteArray> read(const std::atomic<bool>& givenUp) const;
    // Stores the bytes in place of any earlier ones; whether that worked.
    bool write(const QByteArray& data) const;
    // Deletes the item; true also when there was none.
    bool remove() const;

    bool operator==(const ORVKeychainItem&) const = default;
};

} // namespace orv
