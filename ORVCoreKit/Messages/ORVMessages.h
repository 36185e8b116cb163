#pragma once
// In-app messages: the list the support service publishes ("/v1/messages",
// with its entity tag, cached in "Cache/messages.json"), which message to
// show now (showing window, targeting, priority; test messages first and
// always), what the user has seen and answered ("Messages/state.json"),
// survey answers ("/v1/surveys/responses") and the kit's usage events for
// them. A tester's key goes with every request when one applies.
//
// Threads: every call may come from any thread; one lock guards list, tag
// and state and is never held across files, network or signals. Fetches run
// on the runner "com.orvoworks.core.messages"; didChange()
// ("ORVMessagesDidChange") is emitted on the main thread.
#include "ORVCoreKit/Core/ORVCoreComponents.h"
#include "ORVCoreKit/Messages/ORVMessage.h"

#include <QObject>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orv {

class ORVCoreContext;
class ORVRefreshLoop;
class ORVTaskRunner;
struct ORVTargetingContext;

namespace ORVHash {
// SHA-256 of the UTF-8 bytes as 64 lower-case hex digits.
QString sha256Hex(const QString& text);
} // namespace ORVHash

class ORVMessages : public QObject, public ORVMessagesComponent {
    Q_OBJECT
public:
    static constexpr const char* kDidChangeNotification = "ORVMessagesDidChange";
    static constexpr const char* kCacheFile = "Cache/messages.json";
    static constexpr const char* kStateFile = "Messages/state.json";
    static constexpr const char* kStoredTestKey = "ORVCoreTestKey";
    // Test keys begin with the kit's prefix, a two-letter tag and "_".
    static constexpr const char* kTestKeyPrefix = "orv_tk_";
    static constexpr double kFirstFetchDelay = 5;
    static constexpr double kFetchTimeout = 15;
    static constexpr double kSurveyTimeout = 20;
    static constexpr double kTimerSlack = 60;

    struct State {
        QSet<QString> seen;
        QSet<QString> answered;
        bool operator==(const State&) const = default;
    };

    static std::unique_ptr<ORVMessages> create(ORVCoreContext& context, ORVMessagesOptions options);
    static std::function<std::unique_ptr<ORVMessagesComponent>(ORVCoreContext&)> factory();
    ~ORVMessages() override;

    void start() override;
    void forgetLocalState() override;
    QCoro::Task<> refresh();

    QList<ORVMessage> messages() const;
    State state() const;
    QList<ORVMessage> eligibleMessages() const;
    std::optional<ORVMessage> nextEligible() const;
    void markShown(const ORVMessage& message);
    void trackAction(const QString& action, const ORVMessage& message);
    bool isAnswered(const ORVMessage& message) const;
    bool isAnswered(const QString& id) const;
    void resetState();
    // Sends the relevant answers; then remembers the survey as answered.
    // Throws ORVTransportError; nothing is recorded then.
    QCoro::Task<> submitSurvey(ORVMessage message, ORVSurveyAnswers answers);
    std::optional<QString> testKey() const;

    static QList<ORVMessage> eligible(const QList<ORVMessage>& list, const QSet<QString>& seen, Instant now, const ORVTargetingContext& context);

    // Where the stored tester key is read ("ORVCoreTestKey" in the
    // application's settings unless replaced).
    void setStoredTestKeyReader(std::function<std::optional<QString>()> reader) { storedTestKey_ = std::move(reader); }

Q_SIGNALS:
    void didChange(orv::ORVMessages* messages);

private:
    ORVMessages(ORVCoreContext& context, ORVMessagesOptions options);
    void saveState();
    void count(const QString& event, const QMap<QString, QString>& properties) const;

    ORVCoreContext& context_;
    const ORVMessagesOptions options_;
    std::function<std::optional<QString>()> storedTestKey_;
    mutable std::mutex lock_;
    QList<ORVMessage> messages_;
    std::optional<QString> etag_;
    State state_;
    std::unique_ptr<ORVRefreshLoop> loop_;
};

} // namespace orv
