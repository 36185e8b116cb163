// Usage events from the composition root, and the launch's own span, reach
// the support kit's own usage telemetry (its real day record, kept in a
// private folder, nothing sent) while the kit runs; a build without an
// ingest key records nothing.
#include "RootLaunch.h"

#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"
#include "ORVCoreKit/Core/ORVCore.h"
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Reports/ORVOutbox.h"
#include "AppGroup/Naming/StoreNaming.h"
#include "TestSupport/Eventually.h"
#include "ORVCoreKit/Telemetry/ORVDayRecord.h"
#include "ORVCoreKit/Telemetry/ORVEventSchema.h"
#include "ORVCoreKit/Telemetry/ORVTelemetry.h"
#include "ActivityModel/App/UsageEvents.h"
#include "Stridelog/SupportKit/StridelogCore.h"
#include "StridelogFeatures/SupportKit/FeatureUsageEvents.h"
#include "TestSupport/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

// The tests that need a running kit pass this key to door(); the test that passes an empty QString
// expects the kit never to start.
const QString kUsableIngestKey = QStringLiteral("orv_pk_") + QString(32, u'b');

// A kit whose start makes a facade with the real telemetry component over
// a private folder (not shared with the process, never launched: nothing
// goes out).
class UsageEventsTest : public ::testing::Test {
protected:
    // Both closures hold the fixture's this pointer, so the door must not be used after the
    // fixture is gone. They write to and read from the same core member: start fills it, and
    // shared hands it out.
    std::shared_ptr<StridelogCore> door(const QString& key)
    {
        StridelogCore::Kit kit;
        kit.start = [this](const orv::ORVConfiguration& configuration) {
            ++starts;
            // The parameter is const, so a copy is changed. Only the storage place and two logging
            // switches differ; everything else, the key included, stays as the door set it.
            orv::ORVConfiguration local = configuration;
            local.storage = orv::ORVStorageLocation::custom(kitFolder.path());
            local.logging.captureStandardError = false;
            local.logging.mirrorToUnifiedLog = false;
            orv::ORVCoreDependencies dependencies;
            // The tests read the day record right after trackUsage without waiting. That relies on
            // the kit doing its work on the calling thread; a background runner would make those
            // reads a race.
            dependencies.runner = orv::ORVTaskRunner::currentThread();
            dependencies.components.telemetry = orv::ORVTelemetry::factory();
            core = orv::ORVCore::make(local, std::move(dependencies));
            // The tests expect isRunning() to be true although this returns false, so the result
            // is not what tells the door that the kit runs.
            return false;
        };
        // Reads core at each call instead of capturing its value, because core is still null when
        // the door is built and is filled only once start has run.
        kit.shared = [this] { return core; };
        return std::make_shared<StridelogCore>(key, DistributionChannel::direct, std::move(kit));
    }

    // The events of today's record, as "name {props}".
    QStringList recordedEvents() const
    {
        // Equal events share one entry with a count, which is added after the properties: two
        // plain exports read "csv_exported {} x2", not two entries.
        QStringList events;
        // A kit that never started, or one with another telemetry class, gives an empty list
        // instead of a crash. An empty result therefore proves nothing by itself, and tests that
        // expect one also check isRunning().
        auto* telemetry = core ? dynamic_cast<orv::ORVTelemetry*>(core->telemetry()) : nullptr;
        if (!telemetry)
            return events;
        for (const orv::ORVDayRecord& day : telemetry->currentFile().days)
            for (const orv::ORVEventCount& event : day.events) {
                QStringList props;
                for (auto it = event.props.cbegin(); it != event.props.cend(); ++it)
                    props.append(it.key() + u'=' + it.value());
                events.append(event.name + QStringLiteral(" {") + props.join(u',') + QStringLiteral("} x")
                    + QString::number(event.count));
            }
        return events;
    }

    // The spans of the kept days, as "name xcount".
    QStringList recordedSpans() const
    {
        QStringList spans;
        auto* telemetry = core ? dynamic_cast<orv::ORVTelemetry*>(core->telemetry()) : nullptr;
        if (!telemetry)
            return spans;
        for (const orv::ORVDayRecord& day : telemetry->currentFile().days)
            for (const orv::ORVSpanHistogram& span : day.spans)
                spans.append(span.name + QStringLiteral(" x") + QString::number(span.count));
        return spans;
    }

    // The usage dimensions of the kept days.
    QMap<QString, QString> recordedDimensions() const
    {
        QMap<QString, QString> dimensions;
        auto* telemetry = core ? dynamic_cast<orv::ORVTelemetry*>(core->telemetry()) : nullptr;
        // Merges the days into one map; where two days hold the same key, the later day in the
        // file wins.
        if (telemetry)
            for (const orv::ORVDayRecord& day : telemetry->currentFile().days)
                dimensions.insert(day.dimensions);
        return dimensions;
    }

    // Declared before core because members are destroyed in reverse order: the fixture lets go of
    // the kit first, and its folder goes afterwards.
    test::TempDir kitFolder;
    // Counts calls of the start closure, so a test can tell a kit that was never started from one
    // that started and recorded nothing.
    int starts = 0;
    // Null until the start closure runs. Tests that dereference it first assert that the kit is
    // running.
    std::shared_ptr<orv::ORVCore> core;
};

TEST_F(UsageEventsTest, TheRootsEventsReachTheRunningKitsTelemetry)
{
    test::RootLaunch fixture;
    fixture.supportKit = door(kUsableIngestKey);
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    ASSERT_TRUE(fixture.supportKit->isRunning()) << "the launch starts diagnostics";
    EXPECT_EQ(recordedDimensions().value(QStringLiteral("channel")), QStringLiteral("direct"))
        << "the distribution channel is a dimension of the usage records";

    environment->trackUsage(UsageEvents::csvExported());
    environment->trackUsage(UsageEvents::widgetAdded(WidgetFamilyKind::large));
    environment->trackUsage(UsageEvents::csvExported());
    // Three calls give two entries: the second export raises the count of the first entry, which
    // keeps its place ahead of widget_added.
    EXPECT_EQ(recordedEvents(),
        (QStringList { QStringLiteral("csv_exported {} x2"), QStringLiteral("widget_added {size=large} x1") }));

    // The user's usage consent withdrawn: the kit counts nothing more.
    const QStringList before = recordedEvents();
    // Compared with the list taken before, not with an empty one: withdrawing consent stops the
    // counting, but the events already in the record stay.
    core->consent().setUsage(false);
    environment->trackUsage(UsageEvents::csvExported());
    EXPECT_EQ(recordedEvents(), before);
    environment->shutDown();
}

TEST_F(UsageEventsTest, TheLaunchRecordsItsSpanOnceInTheRunningKit)
{
    test::RootLaunch fixture;
    fixture.supportKit = door(kUsableIngestKey);
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    ASSERT_TRUE(fixture.supportKit->isRunning());
    // Comparing the whole list checks two things at once: the launch was timed exactly once, and
    // no other span was recorded.
    EXPECT_EQ(recordedSpans(), QStringList { QStringLiteral("launch x1") })
        << "the kit this door started holds the launch's length, and nothing else is timed";
    // What the root does after the launch times nothing more.
    environment->trackUsage(UsageEvents::csvExported());
    EXPECT_EQ(recordedSpans(), QStringList { QStringLiteral("launch x1") });
    environment->shutDown();
}

// The program ships the application's event table as the kit's schema, with
// the launch span declared beside it: strict, so only the declared events
// count, and the launch's length still kept.
TEST(ShippedUsageSchema, IsTheEventTableWithTheLaunchSpan)
{
    // The ":/" path is a Qt resource built into the test binary, so this reads no file from disk.
    QFile shipped(QStringLiteral(":/orv-schema.json"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QJsonObject document = QJsonDocument::fromJson(shipped.readAll()).object();
    EXPECT_EQ(document.value(QStringLiteral("performance")).toObject().keys(), QStringList { QStringLiteral("launch") });
    // The launch span is the one intended difference between the two documents. It is checked by
    // itself above and then replaced with an empty object, so the comparison below covers all the
    // rest, key by key.
    document.insert(QStringLiteral("performance"), QJsonObject());
    EXPECT_EQ(document, QJsonDocument::fromJson(UsageEventBuilder::schemaJSON()).object());

    // Name and folder together lead to the resource opened above, this time through the kit's own
    // reader, which shows that the kit understands what the program ships.
    const orv::ORVEventSchema schema = orv::ORVEventSchema::load(QStringLiteral("orv-schema"), QStringLiteral(":/"));
    EXPECT_TRUE(schema.strict());
    EXPECT_EQ(schema.performance(), QSet<QString> { QStringLiteral("launch") });
    // Adding an event to the table or removing one means changing this number too.
    EXPECT_EQ(schema.events().size(), 10);
}

TEST_F(UsageEventsTest, UnderTheShippedSchemaOnlyDeclaredEventsCount)
{
    test::RootLaunch fixture;
    fixture.supportKit = door(kUsableIngestKey);
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    ASSERT_TRUE(fixture.supportKit->isRunning());
    // Goes straight to the kit's telemetry, since UsageEvents is the application's own way to make
    // events. The strict schema must drop this name while the declared export after it still
    // counts.
    core->telemetry()->track(QStringLiteral("made_up_event"), {});
    environment->trackUsage(UsageEvents::csvExported());
    EXPECT_EQ(recordedEvents(), QStringList { QStringLiteral("csv_exported {} x1") });
    EXPECT_EQ(recordedSpans(), QStringList { QStringLiteral("launch x1") });
    environment->shutDown();
}

TEST_F(UsageEventsTest, AFailedExportIsReportedToTheRunningKit)
{
    test::RootLaunch fixture;
    fixture.supportKit = door(kUsableIngestKey);
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    ASSERT_TRUE(fixture.supportKit->isRunning());
    // The kit's outbox, as its launch makes it, with no way out.
    core->context().setOutbox(orv::ORVOutbox::create(kitFolder.file(QStringLiteral("Outbox")),
        [] { return std::optional<orv::ORVTransport>(); }, [](orv::ORVReportKind) { return true; },
        core->context().log(), orv::ORVTaskRunner::currentThread()));
    // A file where the export folder goes: the store cannot write there.
    const QString exportFolder = QDir(fixture.dataFolder).filePath(StoreNaming::exportFolder());
    // rmdir removes only an empty folder and its result is not needed: if anything still occupies
    // the path, opening the blocker below fails and stops the test.
    QDir().rmdir(exportFolder);
    QFile blocker(exportFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << exportFolder.toStdString();
    blocker.close();

    test::await(environment->exportCSV());
    EXPECT_EQ(fixture.alertTitles, QStringList { QStringLiteral("Couldn’t export your data") });
    const std::shared_ptr<orv::ORVOutbox> outbox = core->context().outbox();
    // Finishing the export does not promise that the report is already filed, so the count is
    // polled.
    ASSERT_TRUE(test::eventually([&] { return outbox->pendingCount() == 1; }));
    // value(0) yields an empty name when there is no entry, so the open fails with a message
    // instead of an out-of-range access.
    QFile report(outbox->entryFiles().value(0));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << report.fileName().toStdString();
    EXPECT_TRUE(report.readAll().contains("\"operation\":\"export_csv\""));
    EXPECT_TRUE(recordedEvents().isEmpty()) << "no csv_exported for a failed export";
    environment->shutDown();
}

TEST_F(UsageEventsTest, WithoutAnIngestKeyNothingIsRecordedOrSent)
{
    test::RootLaunch fixture;
    fixture.supportKit = door(QString());
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    environment->trackUsage(UsageEvents::csvExported());
    environment->trackUsage(UsageEvents::keyboardToggled(true));
    // Configured and running are separate states: the door counts as configured here even though
    // its kit never starts.
    EXPECT_TRUE(fixture.supportKit->isConfigured());
    EXPECT_FALSE(fixture.supportKit->isRunning());
    EXPECT_EQ(starts, 0) << "the kit never starts, so it has nothing to send";
    EXPECT_EQ(core, nullptr);
    // Hidden entries are included so that a dot file would count as well. Only the start closure
    // gives this folder to the kit.
    EXPECT_TRUE(QDir(kitFolder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << "no telemetry file";
    environment->shutDown();
}

} // namespace
} // namespace stridelog
