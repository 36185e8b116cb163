// System crash reports from a fixture folder (this system writes none).
#include "ORVCoreKit/Crash/ORVSystemCrashReports.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/time.h>

using namespace orv;
using stridelog::test::TempDir;

namespace {

// Guarded by default and without a bundle identifier, as suits a helper program.
ORVProcess process(const char* id, const char* executable, std::optional<QString> bundle = std::nullopt, bool guarded = true)
{
    ORVProcess p;
    p.id = QString::fromLatin1(id);
    p.executableName = QString::fromLatin1(executable);
    p.bundleIdentifier = bundle;
    p.guarded = guarded;
    return p;
}

class ORVSystemCrashReportsTest : public ::testing::Test {
protected:
    // Writes a report of a one-line JSON header followed by the body, then sets its modification
    // time. The file is closed first, because a later flush would overwrite that time. The
    // fraction of a second goes into the microseconds, so 10.5 becomes 10 and 500,000.
    QString write(const QString& name, const QByteArray& header, Instant modified, const QByteArray& rest = "\n{\"details\":1}\n")
    {
        const QString path = temp.file(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(header + rest);
        f.close();
        const double t = modified.toUnix();
        timeval times[2] { { long(t), long((t - long(t)) * 1e6) }, { long(t), long((t - long(t)) * 1e6) } };
        ::utimes(QFile::encodeName(path).constData(), times);
        return path;
    }
    // The extra text goes in before the closing brace and therefore has to start with a comma.
    static QByteArray header(const char* extra = "") { return QByteArray("{\"bug_type\":\"309\",\"app_version\":\"1.2\",\"build_version\":\"7\"") + extra + "}"; }

    TempDir temp;
    const Instant since = Instant::fromUnix(1772300000);
    // The first executable name is also the start of the second, so a helper's file name fits
    // both. The helper has no bundle identifier, which leaves nothing to compare with the one in a
    // report.
    const QList<ORVProcess> processes { process("app", "Stridelog", QStringLiteral("com.orvoworks.stridelog")), process("helper", "Stridelog-Helper") };
};

TEST_F(ORVSystemCrashReportsTest, FilesBelongToTheLongestMatchingExecutableName)
{
    // This name starts with "Stridelog-" as well as "Stridelog-Helper-", and the longer start
    // decides. Its header has no timestamp, so the modification time is used.
    write(QStringLiteral("Stridelog-Helper-2026-01-01.ips"), header(), since + 10);
    write(QStringLiteral("Stridelog-2026-01-01.ips"), header(",\"timestamp\":\"2026-03-01 09:30:00.25 +0100\""), since + 20);
    const QList<ORVSystemCrashReport> reports = ORVSystemCrashReports::scan(processes, since, temp.path());
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].process, QStringLiteral("helper"));
    EXPECT_EQ(reports[0].time, since + 10);
    EXPECT_EQ(reports[0].version, QStringLiteral("1.2"));
    EXPECT_EQ(reports[0].build, QStringLiteral("7"));
    EXPECT_EQ(reports[1].process, QStringLiteral("app"));
    // The header's timestamp wins over the modification time: 09:30:00.25 at one hour ahead of UTC
    // is 08:30:00.25 UTC. That is later than the helper's time, hence the second place in the
    // list.
    EXPECT_EQ(reports[1].time, Instant::fromUnix(1772353800.25));
}

struct FileCase {
    const char* name;
    const char* file;
    QByteArray content;
    // Seconds after the bound. Zero is refused, so a file has to be strictly newer.
    double modifiedAfterSince;
    bool accepted;
};

class ORVSystemCrashReportFiles : public ORVSystemCrashReportsTest, public ::testing::WithParamInterface<FileCase> { };

TEST_P(ORVSystemCrashReportFiles, Accepted)
{
    const QString path = write(QString::fromLatin1(GetParam().file), GetParam().content, since + GetParam().modifiedAfterSince);
    ORVSystemCrashReports::Candidates candidates;
    for (const ORVProcess& p : processes)
        candidates.append({ p, p.executableName + QLatin1Char('-') });
    // The processes are listed with the application first. After the swap a helper's file meets
    // the helper's entry before the shorter "Stridelog-", which it would also fit and whose bundle
    // identifier would then be compared.
    std::swap(candidates[0], candidates[1]); // longest name start first
    EXPECT_EQ(ORVSystemCrashReports::report(path, candidates, since).has_value(), GetParam().accepted);
}

// The last function turns the case name into the test name, so names have to be unique and made of
// letters, digits or underscores. In the last case the JSON is valid and only the length of its
// first line, over 5,000 bytes, rules it out.
INSTANTIATE_TEST_SUITE_P(Cases, ORVSystemCrashReportFiles,
    ::testing::Values(FileCase { "Good", "Stridelog-1.ips", "{\"bug_type\":\"309\"}", 1, true },
        FileCase { "UpperCaseExtension", "Stridelog-1.IPS", "{\"bug_type\":\"309\"}", 1, false },
        FileCase { "OtherExtension", "Stridelog-1.crash", "{\"bug_type\":\"309\"}", 1, false },
        FileCase { "OtherProgram", "Firefox-1.ips", "{\"bug_type\":\"309\"}", 1, false },
        FileCase { "ModifiedExactlyAtTheBound", "Stridelog-1.ips", "{\"bug_type\":\"309\"}", 0, false },
        FileCase { "BugTypeAsNumber", "Stridelog-1.ips", "{\"bug_type\":309}", 1, false },
        FileCase { "BugTypeMissing", "Stridelog-1.ips", "{\"app_version\":\"1\"}", 1, false },
        FileCase { "OtherBundle", "Stridelog-1.ips", "{\"bug_type\":\"309\",\"bundleID\":\"com.example\"}", 1, false },
        FileCase { "SameBundle", "Stridelog-1.ips", "{\"bug_type\":\"309\",\"bundleID\":\"com.orvoworks.stridelog\"}", 1, true },
        FileCase { "HelperHasNoBundleToCheck", "Stridelog-Helper-1.ips", "{\"bug_type\":\"309\",\"bundleID\":\"com.example\"}", 1, true },
        FileCase { "NotAnObject", "Stridelog-1.ips", "[1,2]", 1, false },
        FileCase { "EmptyObject", "Stridelog-1.ips", "{}", 1, false },
        FileCase { "HeaderLongerThan4096Bytes", "Stridelog-1.ips", "{\"bug_type\":\"309\",\"pad\":\"" + QByteArray(5000, 'x') + "\"}", 1, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ORVSystemCrashReportsTest, TimestampForms)
{
    EXPECT_EQ(ORVSystemCrashReports::date(QStringLiteral("2026-03-01 09:30:00.25 +0100")), Instant::fromUnix(1772353800.25));
    // An offset behind UTC is added: 09:30 at -0230 is 12:00 UTC, 9,000 seconds after 09:30 UTC.
    EXPECT_EQ(ORVSystemCrashReports::date(QStringLiteral("2026-03-01 09:30:00 -0230")), Instant::fromUnix(1772357400 + 9000));
    EXPECT_EQ(ORVSystemCrashReports::date(QStringLiteral("2026-03-01T09:30:00Z")), std::nullopt);
    // The form is right but the day does not exist, and it is refused instead of rolling over into
    // March.
    EXPECT_EQ(ORVSystemCrashReports::date(QStringLiteral("2026-02-30 09:30:00 +0000")), std::nullopt);
}

// A record for the application whose crash lies somewhere between its start and the moment it was
// noticed.
ORVCrashRecord recordAt(const char* id, Instant started, Instant detected)
{
    ORVCrashRecord r;
    r.id = QString::fromLatin1(id);
    r.process = QStringLiteral("app");
    r.started = started;
    r.detected = detected;
    return r;
}

ORVSystemCrashReport reportAt(const char* name, Instant time, const char* process = "app")
{
    return { QString::fromLatin1(name), QString(), QString::fromLatin1(process), time, QStringLiteral("1"), QStringLiteral("2") };
}

TEST_F(ORVSystemCrashReportsTest, MatchingPrefersTheNearestReportAndMakesRecordsOfTheRest)
{
    const Instant t = Instant::fromUnix(1772357400);
    QList<ORVCrashRecord> records { recordAt("a", t - 500, t), recordAt("b", t - 500, t + 1000) };
    // "late.ips" comes 30 seconds after record a was detected and still belongs to it, so the
    // window reaches a little past detection. "orphan.ips" is too late for both records.
    const QList<ORVSystemCrashReport> reports { reportAt("early.ips", t - 100), reportAt("late.ips", t + 30), reportAt("orphan.ips", t + 5000),
        reportAt("unguarded.ips", t + 6000, "helper") };
    // attach() changes the records in place and also returns those it added. The third argument
    // names the processes for which an unmatched report may become a record, so the helper's
    // report adds nothing.
    const QList<ORVCrashRecord> added = ORVSystemCrashReports::attach(reports, records, { QStringLiteral("app") }, t + 9000);
    EXPECT_EQ(records[0].systemReport, QStringLiteral("late.ips")); // 30 s nearer than 100 s
    // "late.ips" would be nearer to this record too, 970 seconds against 1,100, but a report
    // attached to one record is not given to another.
    EXPECT_EQ(records[1].systemReport, QStringLiteral("early.ips")); // the remaining one inside its window
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0].id, QStringLiteral("ips-orphan.ips"));
    EXPECT_EQ(added[0].pid, 0);
    EXPECT_EQ(added[0].evidence, ORVCrashRecord::Evidence::systemReport);
    EXPECT_EQ(added[0].crashedAt, t + 5000);
    EXPECT_EQ(added[0].detected, t + 9000);
    EXPECT_EQ(records.size(), 3);

    // Scanning the same reports again changes nothing.
    const QList<ORVCrashRecord> before = records;
    // The later detection time must not reach the record made from "orphan.ips" in the first pass.
    // The comparison below would show such a change as well as a duplicate.
    EXPECT_TRUE(ORVSystemCrashReports::attach(reports, records, { QStringLiteral("app") }, t + 9500).isEmpty());
    EXPECT_EQ(records, before);

    // Two equally near candidates: the older (first) one.
    QList<ORVCrashRecord> tie { recordAt("c", t - 100, t) };
    // Both reports are 10 seconds away. The process list is empty here, and the match is made all
    // the same.
    ORVSystemCrashReports::attach({ reportAt("x.ips", t - 10), reportAt("y.ips", t + 10) }, tie, {}, t);
    EXPECT_EQ(tie[0].systemReport, QStringLiteral("x.ips"));
}

TEST_F(ORVSystemCrashReportsTest, TextIsCutAndRedacted)
{
    const QString path = write(QStringLiteral("Stridelog-9.ips"), header(), since + 1,
        "\n{\"crashReporterKey\":\"ABC-123\",\"contact\":\"someone@example.com\"}\n" + QByteArray(500, 'z'));
    const ORVSystemCrashReport report { QStringLiteral("Stridelog-9.ips"), path, QStringLiteral("app"), since, {}, {} };
    // The filler starts at byte 123: 58 bytes of header, a newline, 62 bytes of the second line
    // and another newline. A limit of 120 ends just before it and keeps the key that has to be
    // removed.
    const std::optional<QString> text = report.text(120);
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->contains(QLatin1String("ABC-123")));
    EXPECT_FALSE(text->contains(QLatin1Char('z'))); // cut before the filler
    const ORVSystemCrashReport gone { {}, temp.file(QStringLiteral("gone.ips")), {}, since, {}, {} };
    // A file that has disappeared since the scan gives no text. In the same way, scanning a folder
    // that does not exist gives an empty list.
    EXPECT_FALSE(gone.text(10));
    EXPECT_TRUE(ORVSystemCrashReports::scan(processes, since, temp.file(QStringLiteral("no-folder"))).isEmpty());
}

} // namespace
