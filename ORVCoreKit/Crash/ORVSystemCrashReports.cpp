/*
 * Finds crash report files on disk and pairs them with the kit's crash records. The scan lists a
 * folder, lets report() filter each file and build a value from its header line, and sorts the
 * results by time. attach() then matches those values to records by process and time, and turns
 * leftovers of guarded processes into new records. The file name is the key that keeps one report
 * from serving two records. The text for a report is read only on request, so that can fail even
 * for a file the scan accepted.
 */
#include "ORVCoreKit/Crash/ORVSystemCrashReports.h"

#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVRedactor.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace orv {

std::optional<QString> ORVSystemCrashReport::text(qsizetype limit) const
{
    QFile file(url);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The cut is made in bytes and may split a character or a JSON value, so the redactor can be
    // handed incomplete JSON.
    const QByteArray bytes = file.read(limit);
    // A null result can also mean an empty file, so only a recorded error counts as failure.
    if (bytes.isNull() && file.error() != QFileDevice::NoError)
        return std::nullopt;
    return ORVRedactor().redactJSONValues(QString::fromUtf8(bytes));
}

namespace ORVSystemCrashReports {

QString folder()
{
    return ORVStorage::homeDirectory() + QStringLiteral("/Library/Logs/DiagnosticReports");
}

std::optional<nlohmann::json> header(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(kHeaderLimit);
    const qsizetype newline = head.indexOf('\n');
    // The whole header line, with its line feed, has to fit in the first kHeaderLimit bytes;
    // otherwise the file counts as having no header.
    if (newline < 0)
        return std::nullopt;
    std::optional<nlohmann::json> parsed = ORVJSON::parse(head.left(newline));
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return parsed;
}

std::optional<Instant> date(const QString& timestamp)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{2}))? ([+-])(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch m = pattern.match(timestamp);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks only digits, so an hour of 25 gets this far and is refused here.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    // The sign covers hours and minutes together: "-0330" gives (10800 + 1800) * -1 = -12600
    // seconds.
    const int offset = (m.captured(9).toInt() * 3600 + m.captured(10).toInt() * 60) * (m.captured(8) == QLatin1String("-") ? -1 : 1);
    const QDateTime at(day, time, QTimeZone(offset));
    double seconds = double(at.toSecsSinceEpoch());
    // The optional fraction is in hundredths: "12:30:15.25 +0200" has an offset of 7200 and ends
    // as 10:30:15.25 UTC.
    if (m.hasCaptured(7))
        seconds += m.captured(7).toInt() / 100.0;
    return Instant::fromUnix(seconds);
}

std::optional<ORVSystemCrashReport> report(const QString& path, const Candidates& candidates, Instant since)
{
    // The checks on name and modification time come first because they need no file to be opened.
    const QFileInfo info(path);
    if (info.suffix() != QLatin1String("ips"))
        return std::nullopt;
    const QString name = info.fileName();
    const QPair<ORVProcess, QString>* owner = nullptr;
    for (const auto& candidate : candidates) {
        // The first match wins, so candidates must arrive with the longest prefix first, as scan()
        // sorts them.
        if (name.startsWith(candidate.second)) {
            owner = &candidate;
            break;
        }
    }
    if (!owner)
        return std::nullopt;
    const QDateTime modifiedAt = info.lastModified();
    // A file without a valid modification time is treated as extremely old, and so fails the test
    // against any ordinary start time. The test is strict: a file modified exactly at since is
    // left out.
    const Instant modified = modifiedAt.isValid() ? Instant::fromUnix(modifiedAt.toMSecsSinceEpoch() / 1000.0) : Instant(-1e18);
    if (!(modified > since))
        return std::nullopt;
    const std::optional<nlohmann::json> head = header(path);
    if (!head || head->empty())
        return std::nullopt;
    auto textOf = [&](const char* key) -> std::optional<QString> {
        const auto it = head->find(key);
        if (it == head->end() || !it->is_string())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    };
    // A missing or non-string type reads as nullopt, which differs from "309" and is refused as
    // well.
    if (textOf("bug_type") != QStringLiteral("309"))
        return std::nullopt;
    const std::optional<QString> bundleID = textOf("bundleID");
    // Bundle identifiers can rule a file out only when both sides have one; otherwise the file
    // name decides alone.
    if (owner->first.bundleIdentifier && bundleID && *bundleID != *owner->first.bundleIdentifier)
        return std::nullopt;
    Instant time = modified;
    if (const std::optional<QString> stamp = textOf("timestamp")) {
        if (const std::optional<Instant> parsed = date(*stamp))
            time = *parsed;
    }
    return ORVSystemCrashReport { name, info.absoluteFilePath(), owner->first.id, time, textOf("app_version").value_or(QString()),
        textOf("build_version").value_or(QString()) };
}

QList<ORVSystemCrashReport> scan(const QList<ORVProcess>& processes, Instant since, const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    Candidates candidates;
    for (const ORVProcess& p : processes)
        candidates.append({ p, p.executableName + QLatin1Char('-') });
    // For executables "orv" and "orv-helper", the file "orv-helper-1.ips" starts with both "orv-"
    // and "orv-helper-". Sorting by length puts the 11-character prefix before the 4-character
    // one, so the file goes to the helper.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    QList<ORVSystemCrashReport> reports;
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        if (std::optional<ORVSystemCrashReport> r = report(dir.filePath(entry), candidates, since))
            reports.append(*r);
    }
    std::stable_sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return reports;
}

QList<ORVCrashRecord> attach(const QList<ORVSystemCrashReport>& reports, QList<ORVCrashRecord>& records, const QSet<QString>& guarded,
    Instant now)
{
    // Reports attached in an earlier run are reserved first, so calling this again with the same
    // files does not use them twice.
    QSet<QString> used;
    for (const ORVCrashRecord& r : records) {
        if (r.systemReport)
            used.insert(*r.systemReport);
    }
    for (ORVCrashRecord& record : records) {
        if (record.systemReport)
            continue;
        // A record started at second 100 and detected at 200 accepts reports from 98 to 260, both
        // ends included.
        const Instant from = record.started - kMatchBefore;
        const Instant to = record.detected + kMatchAfter;
        const Instant reference = record.crashTime();
        const ORVSystemCrashReport* chosen = nullptr;
        for (const ORVSystemCrashReport& report : reports) {
            if (report.process != record.process || used.contains(report.name) || report.time < from || report.time > to)
                continue;
            // The report nearest to the crash time wins: for a crash at 150, one at 155 beats one
            // at 140. On a tie the earlier list entry stays. Records choose in list order, so an
            // earlier record may take a report that lies closer to a later one.
            if (!chosen || std::fabs(report.time - reference) < std::fabs(chosen->time - reference))
                chosen = &report;
        }
        if (chosen) {
            record.systemReport = chosen->name;
            used.insert(chosen->name);
        }
    }
    QList<ORVCrashRecord> added;
    for (const ORVSystemCrashReport& report : reports) {
        if (used.contains(report.name) || !guarded.contains(report.process))
            continue;
        ORVCrashRecord r;
        // The id is derived from the file name, so the same file gives the same id each time.
        r.id = QStringLiteral("ips-") + report.name;
        r.process = report.process;
        // ORVSystemCrashReport carries neither a process id nor a start time, so the pid is zero
        // and the crash time also serves as the start.
        r.pid = 0;
        r.started = report.time;
        r.detected = now;
        r.crashedAt = report.time;
        r.version = report.version;
        r.build = report.build;
        r.startup = false;
        r.evidence = ORVCrashRecord::Evidence::systemReport;
        r.systemReport = report.name;
        r.status = ORVCrashRecord::Status::pending;
        used.insert(report.name);
        // The record is copied into both lists; changing a returned one does not change its twin
        // in records.
        records.append(r);
        added.append(r);
    }
    return added;
}

} // namespace ORVSystemCrashReports

} // namespace orv
