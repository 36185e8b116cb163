#pragma once
// This computer's leaderboard player, kept as one item of the user's keychain
// (the Secret Service) and nowhere else: without a keychain, loading finds no
// player and saving fails, and the leaderboard reports itself unavailable.
//
// The item: the store's service, the account "player", the record's keychain
// JSON as its secret. Calls may come from any thread with an event loop; they
// reach the keychain in the order they were made (the kit runs every keychain
// call of the process in turn on one thread) and resume on the caller's thread.
#include "Leaderboard/Models/PlayerStoring.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace stridelog {

class KeychainPlayerStore final : public PlayerStoring {
public:
    // A save or removal the keychain refused, with its status code (the
    // support kit's ORVKeychainStatus).
    class KeychainFailure : public std::exception {
    public:
        explicit KeychainFailure(std::int32_t status);
        std::int32_t status() const { return m_status; }
        const char* what() const noexcept override { return m_what.c_str(); }

    private:
        std::int32_t m_status;
        std::string m_what;
    };

    static inline const QString kAccount = QStringLiteral("player");

    // The application's service: its identifier followed by ".leaderboard",
    // "com.orvoworks.stridelog.leaderboard" when it has none.
    static QString standardService(const std::optional<QString>& applicationIdentifier);

    explicit KeychainPlayerStore(QString service);

    const QString& service() const { return m_service; }

    // Whether a keychain serves this session at all. Blocks for one bus round
    // trip.
    static bool isKeychainAvailable();

    // None also when the item does not decode or the keychain fails.
    QCoro::Task<std::optional<PlayerRecord>> load() override;
    // Unreadable on any failure but a missing item or no keychain at all: a
    // locked keychain whose unlock was dismissed or not answered in time, a
    // refusal.
    QCoro::Task<PlayerStoreReading> read() override;
    // Throws KeychainFailure when the keychain did not keep the record.
    QCoro::Task<void> save(PlayerRecord record) override;
    // Removing a missing item succeeds; throws KeychainFailure otherwise.
    QCoro::Task<void> remove() override;

private:
    QString m_service;
};

} // namespace stridelog
