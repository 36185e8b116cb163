#pragma once
// The operating system's own crash reports of the product's processes: files
// "<executable>-<anything>.ips" whose first line is a JSON header (report
// type "309", bundle identifier, time, version, build). A report confirms a
// crash the kit only knew as an unclean exit, its redacted text goes into the
// crash report, and a report that matches no record becomes a record of its
// own. This system keeps no such folder: folder() names one that does not
// exist, so scans find nothing unless a folder is given (tests, imports).
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "ORVCoreKit/Crash/ORVCrashRecord.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orv {

struct ORVSystemCrashReport {
    QString name;    // file name with its extension
    QString url;     // path of the file
    QString process; // id of the process whose executable name starts the file name
    Instant time;    // header "timestamp", else the file's modification time
    QString version;
    QString build;
    bool operator==(const ORVSystemCrashReport&) const = default;

    // The file's first `limit` bytes as text (invalid UTF-8 replaced), with
    // identifying JSON values removed and the redactor's rules applied.
    std::optional<QString> text(qsizetype limit) const;
};

namespace ORVSystemCrashReports {

inline constexpr qsizetype kHeaderLimit = 4096;
inline constexpr double kMatchBefore = 2;  // seconds before a record's start
inline constexpr double kMatchAfter = 60;  // seconds after it was detected

using Candidates = QList<QPair<ORVProcess, QString>>;

// The user's "Library/Logs/DiagnosticReports" folder.
QString folder();
QList<ORVSystemCrashReport> scan(const QList<ORVProcess>& processes, Instant since, const QString& folder);
std::optional<ORVSystemCrashReport> report(const QString& path, const Candidates& candidates, Instant since);
std::optional<nlohmann::json> header(const QString& path);
std::optional<Instant> date(const QString& timestamp);
// Attaches reports to records that lack one, and makes records of the rest
// for guarded processes; answers the new records.
QList<ORVCrashRecord> attach(const QList<ORVSystemCrashReport>& reports, QList<ORVCrashRecord>& records, const QSet<QString>& guarded,
    Instant now);

} // namespace ORVSystemCrashReports

} // namespace orv
