#pragma once
// The one record the kit sends to the support service (the body of a POST to
// "/v1/reports") and keeps in the outbox until it is delivered. Four kinds
// share one flat set of optional sections. Written with wire keys (snake
// case) in request bodies and with stored keys (as declared) in kit files;
// keys of the free-form maps (context, breadcrumb data) are never converted.
// Limits are applied by the make() constructors only, never when reading.
#include "ORVCoreKit/Log/ORVBreadcrumb.h"
#include "ORVCoreKit/Core/ORVClientInfo.h"
#include "ORVCoreKit/Storage/ORVJSON.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

class QImage;

namespace orv {

// Words "crash", "hang", "error", "feedback".
enum class ORVReportKind { crash, hang, error, feedback };
QString rawValue(ORVReportKind kind);
std::optional<ORVReportKind> reportKindFromRawValue(const QString& text);

struct ORVReport {
    using Kind = ORVReportKind;

    struct Crash {
        struct Occurrence {
            static constexpr qsizetype kMaxReasonCharacters = 500;
            QString process;
            Instant time;
            QString version;
            QString build;
            bool startup = false;
            std::optional<QString> signal;
            std::optional<QString> exception;
            std::optional<QString> reason;
            bool operator==(const Occurrence&) const = default;
            // Cuts a reason to its first 500 characters.
            static Occurrence make(QString process, Instant time, QString version, QString build, bool startup, std::optional<QString> signal,
                std::optional<QString> exception, std::optional<QString> reason);
        };
        static constexpr qsizetype kMaxOccurrences = 20;
        QString process;
        bool loop = false;
        QList<Occurrence> occurrences;
        bool operator==(const Crash&) const = default;
        // Keeps the last 20 occurrences.
        static Crash make(QString process, bool loop, QList<Occurrence> occurrences);
    };

    struct Hang {
        QString process;
        qint64 durationMs = 0;
        std::optional<qint64> samples;
        std::optional<qint64> matchingSamples;
        bool operator==(const Hang&) const = default;
    };

    struct ErrorInfo {
        static constexpr qsizetype kMaxMessageCharacters = 1000;
        QString domain;
        qint64 code = 0;
        std::optional<QString> type;
        std::optional<QString> message;
        bool handled = true;
        bool operator==(const ErrorInfo&) const = default;
        // Cuts a message to its first 1000 characters.
        static ErrorInfo make(QString domain, qint64 code, std::optional<QString> type, std::optional<QString> message, bool handled);
    };

    struct Stack {
        struct Frame {
            qint64 i = -1;    // index into the report's images; -1: no known image
            quint64 o = 0;    // offset from the image's load address (the address when i is -1)
            std::optional<QString> s; // symbol
            bool operator==(const Frame&) const = default;
        };
        struct Thread {
            std::optional<QString> name;
            bool crashed = false;
            QList<Frame> frames; // innermost first
            bool operator==(const Thread&) const = default;
        };
        QList<Thread> threads;
        bool operator==(const Stack&) const = default;
        nlohmann::json toJSON(ORVKeyStyle style) const;
        static Stack fromJSON(const nlohmann::json& value, ORVKeyStyle style, const std::string& path = {}); // throws ORVDecodingError
    };

    struct Image {
        QString name;
        QString uuid;
        QString arch;
        bool operator==(const Image&) const = default;
        nlohmann::json toJSON(ORVKeyStyle style) const;
        static Image fromJSON(const nlohmann::json& value, ORVKeyStyle style, const std::string& path = {}); // throws ORVDecodingError
    };

    struct Attachment {
        // Words "log", "crash_report", "handler", "metrickit", "screenshot", "file", "text".
        enum class Kind { log, crashReport, handler, metrickit, screenshot, file, text };

        static constexpr qsizetype kMaxTextBytes = 1'048'576;
        static constexpr qsizetype kMaxFileBytes = 3'145'728;
        static constexpr qsizetype kMaxTextFileBytes = 524'288;
        static constexpr qint64 kMaxReadableFileBytes = 12'582'912;
        static constexpr qsizetype kMaxNameCharacters = 120;

        QString name;
        Kind type = Kind::file;
        QString contentType;
        QString encoding; // "utf8" or "base64"
        QString content;
        bool operator==(const Attachment&) const = default;

        // A text attachment: sanitized name, "utf8", at most the last
        // 1,048,576 UTF-8 bytes of the text.
        static Attachment text(const QString& name, Kind type, const QString& text, const QString& contentType);
        // A binary attachment: sanitized name, "base64", standard base64.
        static Attachment data(const QString& name, Kind type, const QByteArray& bytes, const QString& contentType);
        // Letters, digits, ".", "_", "-" and space stay; every other Unicode
        // scalar becomes "_"; at most 120 characters; "attachment" when empty.
        static QString sanitizedName(const QString& name);
        // The payload size: decoded bytes for "base64" (0 when invalid), else
        // the UTF-8 length.
        qint64 byteCount() const;

        // Builders for things a person attaches. Each answers a complete
        // attachment or nothing when the thing is not accepted.
        static std::optional<Attachment> fromFile(const QString& path);
        static std::optional<Attachment> fromData(const QByteArray& bytes, const QString& name, const std::optional<QString>& contentType);
        static std::optional<Attachment> fromImageData(const QByteArray& bytes, const QString& name);
        static std::optional<Attachment> fromImage(const QImage& image, const QString& name);
        // The content types a person may attach: PNG, JPEG, PDF, plain text,
        // JSON and log files (MIME names).
        static const QList<QString>& acceptedTypes();

        // This attachment under a name not yet used (name-2.ext, name-3.ext,
        // ...); the chosen name is added to the set.
        Attachment withUniqueName(QSet<QString>& used) const;
        static QList<Attachment> deduplicated(const QList<Attachment>& attachments);

        nlohmann::json toJSON(ORVKeyStyle style) const;
        static Attachment fromJSON(const nlohmann::json& value, ORVKeyStyle style, const std::string& path = {});
    };

    qint64 schema = 1;
    Kind kind = Kind::error;
    QString supportId;
    ORVClientInfo client;
    std::optional<Instant> occurredAt;
    std::optional<QString> category;
    std::optional<QString> message;
    std::optional<QString> email;
    std::optional<QString> threadToken;
    std::optional<Crash> crash;
    std::optional<Hang> hang;
    std::optional<ErrorInfo> error;
    std::optional<Stack> stack;
    std::optional<QList<Image>> images;
    std::optional<QList<ORVBreadcrumb>> breadcrumbs;
    std::optional<QMap<QString, QString>> context;
    QList<Attachment> attachments;

    bool operator==(const ORVReport&) const = default;

    nlohmann::json toJSON(ORVKeyStyle style) const;
    static ORVReport fromJSON(const nlohmann::json& value, ORVKeyStyle style); // throws ORVDecodingError

    // The wire bytes: compact, or indented for the what-is-sent preview.
    QByteArray encoded(bool pretty = false) const;

    // Trimmed, at most 254 characters, and of the form x@y.zz.
    static bool isValidEmail(const QString& address);
};

QString rawValue(ORVReport::Attachment::Kind kind);
std::optional<ORVReport::Attachment::Kind> attachmentKindFromRawValue(const QString& text);

size_t qHash(const ORVReport::Image& image, size_t seed = 0);

} // namespace orv
