#pragma once
// The kit's texts: every text a kit screen shows is one case of ORVStringKey,
// resolved through a string table (ORVStrings): the host's overrides first,
// then the host's own "ORVCoreKit" table (handed in once at configuration,
// never opened per lookup), then the built-in English text. "{app}" and
// "{team}" are filled from the brand before the caller's placeholders.
#include "ORVCoreKitUI/ORVTheme.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace orv {

enum class ORVStringKey : std::uint8_t {
    done,
    cancel,
    send,
    sending,
    tryAgain,
    copy,
    privacyPolicy,
    emailPlaceholder,
    emailInvalid,
    seeWhatsSent,
    reference,
    download,
    notNow,
    close,
    crashTitle,
    crashTitleMany,
    crashTitleProcess,
    crashSubtitle,
    crashLoopTitle,
    crashLoopSubtitle,
    crashReportRow,
    crashReportsRow,
    crashRequired,
    crashLogsRow,
    crashLogsDetail,
    crashMacRow,
    crashMacDetail,
    // The same line for a computer whose firmware names no model.
    crashMacDetailNoModel,
    crashNoteLabel,
    crashNotePlaceholder,
    crashEmailPrompt,
    crashAutoSend,
    crashAutoSendDetail,
    crashDontSend,
    crashSend,
    crashRecoveryLabel,
    crashRecoveryTryAgain,
    crashRecoveryTryAgainDetail,
    crashRecoveryStop,
    crashRecoveryStopDetail,
    crashSentTitle,
    crashSentDetail,
    crashKnownFix,
    crashUpdateAvailable,
    crashUpdateDetail,
    crashContinue,
    crashWindowTitle,
    crashCollecting,
    previewTitle,
    previewSummary,
    previewSummaryDetail,
    previewEverything,
    previewEverythingDetail,
    previewFooter,
    previewShownSeparately,
    previewImageDetail,
    previewBinaryDetail,
    feedbackWindowTitle,
    feedbackTitle,
    feedbackSubtitle,
    feedbackNewMessage,
    feedbackConversations,
    feedbackEmailHint,
    feedbackIncludeDiagnostics,
    feedbackIncludeDiagnosticsDetail,
    feedbackAttach,
    feedbackAttachScreenshot,
    feedbackDropHint,
    feedbackRemoveAttachment,
    feedbackSentTitle,
    feedbackSentDetail,
    feedbackSendAnother,
    feedbackReplyPlaceholder,
    feedbackStatusWaiting,
    feedbackStatusAnswered,
    feedbackStatusClosed,
    feedbackStatusSending,
    feedbackStatusExpired,
    feedbackYou,
    feedbackSeen,
    feedbackNotSent,
    feedbackDelete,
    feedbackRemove,
    feedbackDiagnosticsRequest,
    feedbackDiagnosticsSend,
    feedbackEmpty,
    feedbackExpiredNotice,
    feedbackStageHeadline,
    feedbackStageDropHint,
    feedbackEmailLabel,
    feedbackStarted,
    feedbackToday,
    feedbackYesterday,
    surveySubmit,
    surveyThanks,
    surveyNPSLow,
    surveyNPSHigh,
    updateRequiredTitle,
    updateRequiredDetail,
    updateNow,
    privacyTitle,
    privacyUsage,
    privacyUsageDetail,
    privacyErrors,
    privacyErrorsDetail,
    privacyCrashes,
    privacyCrashesAsk,
    privacyCrashesAutomatic,
    privacyCrashesNever,
    privacyResetIdentifiers,
    privacyResetDetail,
    privacyExport,
    privacyDelete,
    privacyDeleteConfirm,
    privacyDeleteDetail,
    privacyDeleted,
    transportTooLarge,
    transportRejected,
    transportBusy,
    transportOffline,
    transportUnreadableAnswer,
    transportNotAllowed,
    privacySeeUsage
};

namespace ORVStringKeys {
inline constexpr int count = 123;
// Every case in declaration order.
const std::array<ORVStringKey, count>& allCases();
// "crash.title", the key text of the host table.
QString rawValue(ORVStringKey key);
// The case whose key text equals `text` exactly; nothing for any other text.
std::optional<ORVStringKey> fromRawValue(const QString& text);
QString englishDefault(ORVStringKey key);
} // namespace ORVStringKeys

// Hashes the key text, so a table keyed by the key hashes its raw value.
size_t qHash(ORVStringKey key, size_t seed = 0);

class ORVStrings {
public:
    using Values = QMap<QString, QString>;
    // The host's table: key text -> text.
    using Table = QHash<QString, QString>;

    QHash<ORVStringKey, QString> overrides;
    QString tableName = QStringLiteral("ORVCoreKit");
    // The locale the kit writes its dates and numbers in, as an ICU name
    // ("fr_CH", "de_US"): the language the host speaks in, which a user may
    // have picked apart from the system's. Empty: the process's locale.
    QString localeName;

    ORVStrings() = default;
    explicit ORVStrings(QHash<ORVStringKey, QString> overrides);

    // The host's table named `tableName`, read once by the host (one per
    // language) and shared by every copy of this table.
    void setHostTable(std::shared_ptr<const Table> table) { hostTable_ = std::move(table); }
    const std::shared_ptr<const Table>& hostTable() const { return hostTable_; }

    // Qt's locale of localeName (its language, and its region where Qt
    // knows the pair), else the process's.
    QLocale locale() const { return localeName.isEmpty() ? QLocale() : QLocale(localeName); }

    // Override, else a non-empty host table entry, else the English text;
    // then "{app}", "{team}" from the brand, then each of `values` ("count"
    // fills "{count}"). A placeholder without a value stays as written.
    QString string(ORVStringKey key, const ORVBrand& brand, const Values& values = {}) const;

    // No overrides, no host table, table name "ORVCoreKit".
    static const ORVStrings& standard();
    // The process-wide table (main thread), first the standard one.
    static ORVStrings current();
    static void setCurrent(const ORVStrings& strings);
    // string() of the current table with the current theme's brand.
    static QString currentString(ORVStringKey key, const Values& values = {});

private:
    std::shared_ptr<const Table> hostTable_;
};

} // namespace orv
