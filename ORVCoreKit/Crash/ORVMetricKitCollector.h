#pragma once
// Turns the operating system's diagnostics about the application (crashes,
// hangs, excessive CPU use, excessive disk writes) into report deliveries:
// a kind, error or hang information, a stack with its images made from the
// diagnostic's call-stack tree, and the diagnostic's own JSON as a redacted
// attachment. This system has no diagnostics service that delivers such
// payloads; the conversion is complete and is fed by whatever source
// provides payloads of this shape.
#include "ORVCoreKit/Reports/ORVReport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orv {

// One delivery of diagnostics, as the platform service hands it over.
struct ORVDiagnosticPayload {
    struct Crash {
        std::optional<qint64> signal;
        std::optional<qint64> exceptionType;
        std::optional<QString> terminationReason;
        QByteArray callStackTree; // JSON
        QByteArray json;          // the diagnostic's own JSON
    };
    struct Hang {
        double durationSeconds = 0;
        QByteArray callStackTree;
        QByteArray json;
    };
    struct CPUException {
        double totalCPUTimeSeconds = 0;
        double totalSampledTimeSeconds = 0;
        QByteArray callStackTree;
        QByteArray json;
    };
    struct DiskWriteException {
        double totalWritesCausedMegabytes = 0;
        QByteArray callStackTree;
        QByteArray json;
    };
    QList<Crash> crashes;
    QList<Hang> hangs;
    QList<CPUException> cpuExceptions;
    QList<DiskWriteException> diskWriteExceptions;
};

class ORVMetricKitCollector {
public:
    using Deliver = std::function<void(ORVReportKind, std::optional<ORVReport::ErrorInfo>, std::optional<ORVReport::Hang>,
        std::optional<ORVReport::Stack>, QList<ORVReport::Image>, ORVReport::Attachment)>;

    static constexpr qsizetype kMaxThreads = 8;
    static constexpr qsizetype kMaxPathFrames = 4096;
    static constexpr qsizetype kMaxThreadFrames = 128;
    static constexpr qsizetype kMaxAttachmentBytes = 262'144;

    ORVMetricKitCollector(bool reportCrashes, bool reportHangs, Deliver deliver);

    bool reportCrashes() const { return reportCrashes_; }
    bool reportHangs() const { return reportHangs_; }

    // Calls deliver once per diagnostic, in order, on the calling thread.
    void didReceiveDiagnosticPayloads(const QList<ORVDiagnosticPayload>& payloads) const;

    struct StackResult {
        std::optional<ORVReport::Stack> stack;
        QList<ORVReport::Image> images;
    };
    static StackResult stack(const QByteArray& callStackTree);
    static ORVReport::Attachment jsonAttachment(const QByteArray& json, const QString& name);

private:
    bool reportCrashes_;
    bool reportHangs_;
    Deliver deliver_;
};

} // namespace orv
