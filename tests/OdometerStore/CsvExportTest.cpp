// The CSV export on a real store file: the exact bytes, safe fields, numbers
// that do not follow the user's locale, and a destination that is replaced
// only by a finished file and only when it is a regular file.
#include "StoreFixture.h"
#include "StoreTestSupport.h"

#include "OdometerStore/CsvExport.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

using namespace stridelog;
using namespace stridelog::test;

namespace {

const QString kB = QStringLiteral("geo:1920x1080");
const QByteArray kHeader = "date,hour,utc_offset,display,display_key,distance_m,clicks_left,clicks_right,"
                           "clicks_other,scroll_m,scroll_sessions,key_presses\n";

struct FieldCase {
    const char* name;
    const char* text;
    const char* field;
};

class CsvField : public ::testing::TestWithParam<FieldCase> { };

TEST_P(CsvField, QuotesWhatNeedsItAndDefusesFormulas)
{
    EXPECT_EQ(CsvExport::field(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().field));
}

INSTANTIATE_TEST_SUITE_P(Texts, CsvField,
    ::testing::Values(FieldCase { "plain", "Built-in Retina Display", "Built-in Retina Display" },
        FieldCase { "empty", "", "" }, FieldCase { "comma", "DELL U2720Q, left", "\"DELL U2720Q, left\"" },
        FieldCase { "quote", "The \"big\" one", "\"The \"\"big\"\" one\"" },
        FieldCase { "lineFeed", "a\nb", "\"a\nb\"" }, FieldCase { "carriageReturn", "a\rb", "\"a\rb\"" },
        FieldCase { "crlf", "a\r\nb", "\"a\r\nb\"" }, FieldCase { "unicode", "Écran ☀", "Écran ☀" },
        FieldCase { "equals", "=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\"" },
        FieldCase { "plus", "+1", "'+1" }, FieldCase { "minus", "-2+3", "'-2+3" },
        FieldCase { "at", "@SUM(A1)", "'@SUM(A1)" }, FieldCase { "tab", "\t=1", "'\t=1" },
        FieldCase { "innerEquals", "a=b", "a=b" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvDecimal, SixDecimalsWithAPoint)
{
    EXPECT_EQ(CsvExport::decimal(1234.5), QByteArray("1234.500000"));
    EXPECT_EQ(CsvExport::decimal(0.1234567), QByteArray("0.123457"));
    EXPECT_EQ(CsvExport::decimal(0), QByteArray("0.000000"));
    EXPECT_EQ(CsvExport::decimal(1e15), QByteArray("1000000000000000.000000"));
}

class CsvExportTest : public StoreTest {
protected:
    QString exportPath() const { return dir.file(QStringLiteral("Export/Stridelog-2026-03-15.csv")); }
    QByteArray exportNow()
    {
        await(store->exportCSV(exportPath()));
        return readBytes(exportPath());
    }
    // The errno of the file error an export to `path` fails with; 0 when it succeeds.
    int exportErrorNumber(const QString& path)
    {
        try {
            await(store->exportCSV(path));
        } catch (const FileSystemError& failure) {
            return failure.errorNumber();
        }
        return 0;
    }
    QStringList exportFolder() const
    {
        QStringList names
            = QDir(dir.file(QStringLiteral("Export"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
        names.sort();
        return names;
    }
};

TEST_F(CsvExportTest, EmptyStoreGivesTheHeaderOnlyInAPrivateFile)
{
    EXPECT_EQ(exportNow(), kHeader);
    EXPECT_EQ(fileMode(exportPath()), 0600u);
    EXPECT_EQ(fileMode(dir.file(QStringLiteral("Export"))), 0700u);
}

TEST_F(CsvExportTest, PointerRowsThenKeyRowsInTheirOrder)
{
    DisplaySighting named = sighting(kA, dayKey("2026-03-15"));
    named.name = QStringLiteral("=cmd|' /C calc'!A0, \"left\"");
    StoreDelta delta;
    delta.displays = { named, sighting(kB, dayKey("2026-03-15")) };
    const LocalHour ten = hourAt(kBaseUnix);
    const LocalHour eleven = hourAt(kBaseUnix + 3600);
    delta.buckets = { storedBucket(eleven, kA, 2), storedBucket(ten, kA, 0.1234567, 3, 1, 2, 1234.5, 4),
        storedBucket(ten, kB, 0, 1), storedBucket(hourAt(kBaseUnix + 7200), kB, 0) };
    delta.keyHours = { KeyHour { eleven, 9 }, KeyHour { ten, 12 } };
    apply(delta, ApplyReason::flush);
    // A placeholder display: an empty name.
    StoreDelta later;
    later.buckets = { storedBucket(hourAt(kBaseUnix - 86400), QStringLiteral("geo:800x600"), 1) };
    apply(later, ApplyReason::flush);

    const QByteArray expected = kHeader
        + "2026-03-14,10,0,,geo:800x600,1.000000,0,0,0,0.000000,0,\n"
          "2026-03-15,10,0,Display geo:1920x1080,geo:1920x1080,0.000000,1,0,0,0.000000,0,\n"
          "2026-03-15,10,0,\"'=cmd|' /C calc'!A0, \"\"left\"\"\",geo:2880x1800,0.123457,3,1,2,1234.500000,4,\n"
          "2026-03-15,11,0,\"'=cmd|' /C calc'!A0, \"\"left\"\"\",geo:2880x1800,2.000000,0,0,0,0.000000,0,\n"
          "2026-03-15,10,0,,,,,,,,,12\n"
          "2026-03-15,11,0,,,,,,,,,9\n";
    EXPECT_EQ(exportNow(), expected);
}

TEST_F(CsvExportTest, RepeatedClockHourKeepsItsTwoLinesApart)
{
    // The hour 01:00 that repeats when New York's clocks go back.
    const Calendar newYork = calendarIn("America/New_York");
    const LocalHour first = LocalHour::containing(Instant::fromUnix(1793509200), newYork); // 05:00Z = 01:00 EDT
    const LocalHour second = LocalHour::containing(Instant::fromUnix(1793512800), newYork); // 06:00Z = 01:00 EST
    ASSERT_EQ(first.hour, second.hour);
    StoreDelta delta;
    delta.buckets = { storedBucket(first, kA, 1), storedBucket(second, kA, 2) };
    apply(delta, ApplyReason::flush);
    const QList<QByteArray> lines = exportNow().split('\n');
    ASSERT_EQ(lines.size(), 4); // header, two lines, the empty text after the last line feed
    EXPECT_TRUE(lines[1].startsWith("2026-11-01,1,-14400,")) << lines[1].constData();
    EXPECT_TRUE(lines[2].startsWith("2026-11-01,1,-18000,")) << lines[2].constData();
}

// A locale of our own whose decimal separator is a comma (built with
// localedef into a private folder, as the machine may have none installed).
class CommaLocale {
public:
    explicit CommaLocale(const QString& folder)
    {
        const QString source = folder + QStringLiteral("/comma.src");
        writeBytes(source, "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\n"
                           "END LC_NUMERIC\n");
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
            { QStringLiteral("-c"), QStringLiteral("-i"), source, QStringLiteral("-f"),
                QStringLiteral("ANSI_X3.4-1968"), folder + QStringLiteral("/xx_COMMA") });
        if (!localedef.waitForFinished(30'000) || !QFileInfo::exists(folder + QStringLiteral("/xx_COMMA/LC_NUMERIC")))
            return;
        previousPath_ = qgetenv("LOCPATH");
        qputenv("LOCPATH", QFile::encodeName(folder));
        previous_ = std::setlocale(LC_NUMERIC, nullptr);
        active_ = std::setlocale(LC_NUMERIC, "xx_COMMA") != nullptr;
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, previous_.c_str());
        if (previousPath_.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", previousPath_);
    }
    bool active() const { return active_; }

private:
    bool active_ = false;
    std::string previous_ = "C";
    QByteArray previousPath_;
};

TEST_F(CsvExportTest, NumbersIgnoreTheProcessLocale)
{
    StoreDelta delta;
    delta.buckets = { storedBucket(hourAt(kBaseUnix), kA, 1234.5, 0, 0, 0, 0.25) };
    apply(delta, ApplyReason::flush);

    const TempDir localeDir;
    const CommaLocale comma(localeDir.path());
    if (!comma.active())
        GTEST_SKIP() << "localedef could not build a test locale";
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.6f", 1234.5);
    ASSERT_STREQ(printed, "1234,500000") << "the comma locale is in force";

    EXPECT_TRUE(exportNow().contains(",1234.500000,0,0,0,0.250000,0,\n"));
}

TEST_F(CsvExportTest, AnExistingFileIsReplacedButAFolderIsNeverTouched)
{
    QDir().mkpath(dir.file(QStringLiteral("Export")));
    writeBytes(exportPath(), "an older export that is longer than the new one\n");
    EXPECT_EQ(exportNow(), kHeader);

    // A folder at the destination: the export fails and the folder keeps its contents.
    const QString folder = dir.file(QStringLiteral("Export/Stridelog-2026-03-16.csv"));
    QDir().mkpath(folder);
    writeBytes(folder + QStringLiteral("/keep.txt"), "mine");
    StoreLogCapture log;
    const int error = exportErrorNumber(folder);
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(readBytes(folder + QStringLiteral("/keep.txt")), QByteArray("mine"));
    EXPECT_EQ(log.count(QStringLiteral("exportCSV(to:) failed: POSIX 21 ")), 1);

    // A symbolic link at the destination is not followed or replaced either.
    const QString target = dir.file(QStringLiteral("elsewhere.txt"));
    writeBytes(target, "other");
    const QString link = dir.file(QStringLiteral("Export/link.csv"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_THROW(await(store->exportCSV(link)), FileSystemError);
    EXPECT_EQ(readBytes(target), QByteArray("other"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(exportFolder(), (QStringList { "Stridelog-2026-03-15.csv", "Stridelog-2026-03-16.csv", "link.csv" }))
        << "no temporary file is left behind";
}

TEST_F(CsvExportTest, KeysAndDaysReadFromTheFileAreEscapedLikeNames)
{
    // Rows a damaged or planted file could hold: keys and day texts that
    // would split a row, end a line or run as a formula.
    StoreDelta delta;
    delta.buckets = { storedBucket(hourAt(kBaseUnix), kA, 1) };
    apply(delta, ApplyReason::flush);
    plant("UPDATE display SET key = '=HYPERLINK(\"x\"),' || char(13) || char(10) || 'next'");
    plant("UPDATE hour_bucket SET local_day = '@SUM(A1)'");
    plant("INSERT INTO key_hour VALUES (0, 0, '+1,2', 3, 4)");
    const QByteArray expected = kHeader
        + "'@SUM(A1),10,0,,\"'=HYPERLINK(\"\"x\"\"),\r\nnext\",1.000000,0,0,0,0.000000,0,\n"
          "\"'+1,2\",3,0,,,,,,,,,4\n";
    EXPECT_EQ(exportNow(), expected);
}

TEST_F(CsvExportTest, ATargetNamingAFolderFailsWithoutCreatingAnything)
{
    for (const char* target : { "Export/new/", "Export/new/.", "Export/new/.." }) {
        const QString path = dir.file(QString::fromLatin1(target));
        const int error = exportErrorNumber(path);
        EXPECT_EQ(error, EISDIR) << target;
        EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("Export")))) << target;
    }
}

TEST_F(CsvExportTest, AFailureHalfWayLeavesThePreviousExportAndNoPartialFile)
{
    StoreDelta delta;
    delta.buckets = { storedBucket(hourAt(kBaseUnix), kA, 3) };
    apply(delta, ApplyReason::flush);
    const QByteArray first = exportNow();
    // The key rows' table is gone: the pointer rows are already written when
    // the second query fails.
    plant("DROP TABLE key_hour");
    const StoreError error = storeErrorOf([&] { await(store->exportCSV(exportPath())); });
    EXPECT_EQ(error.kind(), StoreError::Kind::sqlite);
    EXPECT_EQ(readBytes(exportPath()), first);
    EXPECT_EQ(exportFolder(), QStringList { QStringLiteral("Stridelog-2026-03-15.csv") });

    const QString fresh = dir.file(QStringLiteral("Export/Stridelog-2026-03-17.csv"));
    EXPECT_THROW(await(store->exportCSV(fresh)), StoreError);
    EXPECT_FALSE(QFileInfo::exists(fresh)) << "no file at a new destination after a failure";
}

TEST_F(CsvExportTest, LargeExportIsWrittenWhole)
{
    // More than one 64 KiB chunk of lines.
    StoreDelta delta;
    for (int hour = 0; hour < 3000; ++hour)
        delta.buckets.push_back(storedBucket(hourAt(kBaseUnix + hour * 3600.0), kA, 1));
    apply(delta, ApplyReason::flush);
    const QList<QByteArray> lines = exportNow().split('\n');
    ASSERT_EQ(lines.size(), 3002);
    EXPECT_TRUE(lines[3000].endsWith(",1.000000,0,0,0,0.000000,0,"));
    EXPECT_TRUE(lines[3001].isEmpty());
}

} // namespace
