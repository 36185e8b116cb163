#pragma once
// Where the feedback conversations live between launches: the thread tokens
// in one keychain item (never in a file), the conversations in
// "Feedback/conversations.json" (0600). All reading and writing runs on the
// serial queue "com.orvoworks.core.feedback", in the order asked; a token map
// whose keychain write failed is written again with every later save until
// it succeeds or the store is cleared. At quit the main thread waits for the
// queued work, so the last changes reach the disk.
#include "ORVCoreKit/Feedback/ORVConversation.h"
#include "ORVCoreKit/Storage/ORVKeychain.h"

#include <QMap>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orv {

class ORVStorage;
class ORVTaskRunner;

using ORVTokenMap = QMap<QString, QString>;

class ORVFeedbackBackend {
public:
    virtual ~ORVFeedbackBackend() = default;
    virtual ORVTokenMap loadTokens() = 0;
    virtual bool saveTokens(const ORVTokenMap& tokens) = 0;
    virtual void deleteTokens() = 0;
    virtual QList<ORVConversation> loadConversations() = 0;
    virtual void saveConversations(const QList<ORVConversation>& conversations) = 0;
    virtual void deleteConversations() = 0;
    // Whether tokens can be kept at all (a keychain answers).
    virtual bool keepsTokens() = 0;
    // From any thread, as the process ends: a load under way stops waiting
    // for what it reads (its result is not used).
    virtual void giveUpLoads() { }
};

// The keychain item and the storage root.
class ORVFeedbackDiskBackend : public ORVFeedbackBackend {
public:
    static constexpr const char* kFile = "Feedback/conversations.json";
    ORVFeedbackDiskBackend(ORVKeychainItem keychain, std::shared_ptr<ORVStorage> storage);
    ORVTokenMap loadTokens() override;
    bool saveTokens(const ORVTokenMap& tokens) override;
    void deleteTokens() override;
    QList<ORVConversation> loadConversations() override;
    void saveConversations(const QList<ORVConversation>& conversations) override;
    void deleteConversations() override;
    bool keepsTokens() override;
    void giveUpLoads() override;

private:
    ORVKeychainItem keychain_;
    std::shared_ptr<ORVStorage> storage_;
    std::atomic<bool> loadsGivenUp_ { false };
    // On the store's queue. A keychain that failed or did not answer the
    // load may still hold tokens the caller never saw: they are read again
    // before a save and carried into every save, so that a save never
    // replaces them with only the caller's.
    bool storedTokensUnread_ = false;
    ORVTokenMap carriedTokens_;
};

class ORVFeedbackStore {
public:
    struct Snapshot {
        ORVTokenMap tokens;
        QList<ORVConversation> conversations;
        bool operator==(const Snapshot&) const = default;
    };

    explicit ORVFeedbackStore(std::unique_ptr<ORVFeedbackBackend> backend);
    ~ORVFeedbackStore();

    // Reads on the queue; `done` runs on the thread of `receiver`.
    void load(QObject* receiver, std::function<void(Snapshot)> done);
    void save(std::optional<ORVTokenMap> tokens, std::optional<QList<ORVConversation>> conversations);
    void clear();
    // Blocks until everything queued before has run (never from the queue).
    void waitForPendingWork();
    // As the process ends: a load under way gives up (its `done` never
    // runs), then what is queued runs to its end, saves included.
    void finishPendingWork();
    // Known after the first load: whether tokens can be kept.
    bool keepsTokens() const { return keepsTokens_.load(); }
    bool hasFailedTokens() const;

private:
    void post(std::function<void(ORVFeedbackBackend&)> work);

    std::shared_ptr<ORVFeedbackBackend> backend_;
    std::shared_ptr<ORVTaskRunner> queue_;
    mutable std::mutex failedLock_;
    std::optional<ORVTokenMap> failedTokens_;
    std::atomic<bool> keepsTokens_ { true };
    std::atomic<bool> ending_ { false };
    QMetaObject::Connection quitConnection_;
};

} // namespace orv
