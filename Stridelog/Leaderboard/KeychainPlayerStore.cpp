#include "Stridelog/Leaderboard/KeychainPlayerStore.h"

#include "ORVCoreKit/Storage/ORVKeychain.h"

#include <qcoro/qcorofuture.h>

namespace stridelog {

namespace {

// The answer of a keychain call; the kit's thread ending first reads as a
// failure.
QCoro::Task<orv::ORVKeychainAnswer> answerOf(QFuture<orv::ORVKeychainAnswer> future)
{
    co_await future;
    if (future.isCanceled() || future.resultCount() == 0)
        co_return orv::ORVKeychainAnswer { orv::ORVKeychainStatus::otherError, {}, {} };
    co_return future.result();
}

} // namespace

KeychainPlayerStore::KeychainFailure::KeychainFailure(std::int32_t status)
    : m_status(status)
    , m_what("keychain status " + std::to_string(status) + " ("
             + orv::ORVKeychain::statusName(static_cast<orv::ORVKeychainStatus>(status)).toStdString() + ")")
{
}

QString KeychainPlayerStore::standardService(const std::optional<QString>& applicationIdentifier)
{
    const QString base = applicationIdentifier && !applicationIdentifier->isEmpty() ? *applicationIdentifier
                                                                                     : QStringLiteral("com.orvoworks.stridelog");
    return base + QStringLiteral(".leaderboard");
}

KeychainPlayerStore::KeychainPlayerStore(QString service)
    : m_service(std::move(service))
{
}

bool KeychainPlayerStore::isKeychainAvailable()
{
    return orv::ORVKeychain::isAvailable();
}

QCoro::Task<std::optional<PlayerRecord>> KeychainPlayerStore::load()
{
    // Missing, locked or no keychain: not joined here.
    QCoro::Task<PlayerStoreReading> reading = read();
    const PlayerStoreReading answer = co_await std::move(reading);
    co_return answer.record;
}

QCoro::Task<PlayerStoreReading> KeychainPlayerStore::read()
{
    QFuture<orv::ORVKeychainAnswer> call = orv::ORVKeychain::read(m_service, kAccount);
    const orv::ORVKeychainAnswer answer = co_await answerOf(std::move(call));
    if (answer.status == orv::ORVKeychainStatus::itemNotFound)
        co_return PlayerStoreReading {};
    // Without a keyring on this session (QtKeychain then answers in several
    // ways) nothing was ever kept that a new player could be written over:
    // as empty as a missing item.
    if (!answer.ok())
        co_return PlayerStoreReading { std::nullopt, orv::ORVKeychain::isAvailable() };
    co_return PlayerStoreReading { PlayerRecord::fromKeychainData(answer.data), false };
}

QCoro::Task<void> KeychainPlayerStore::save(PlayerRecord record)
{
    // An encoding failure throws before anything is written.
    const QByteArray data = record.keychainData();
    QFuture<orv::ORVKeychainAnswer> call = orv::ORVKeychain::write(m_service, kAccount, data);
    const orv::ORVKeychainAnswer answer = co_await answerOf(std::move(call));
    if (!answer.ok())
        throw KeychainFailure(static_cast<std::int32_t>(answer.status));
}

QCoro::Task<void> KeychainPlayerStore::remove()
{
    QFuture<orv::ORVKeychainAnswer> call = orv::ORVKeychain::remove(m_service, kAccount);
    const orv::ORVKeychainAnswer answer = co_await answerOf(std::move(call));
    if (!answer.ok() && answer.status != orv::ORVKeychainStatus::itemNotFound)
        throw KeychainFailure(static_cast<std::int32_t>(answer.status));
}

} // namespace stridelog
