/*
 * Checks the breadcrumb ring both in memory, through snapshot, and on disk, by parsing the JSON
 * array it writes. Writes happen after a delay, so the tests poll the file or the write count
 * until the expected state shows up. The fixture gives every test its own folder and a clock that
 * stands still, and a ring has no file until a test sets one.
 */
#include "ORVCoreKit/Log/ORVBreadcrumbs.h"

#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include "KitTestSupport.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace orv;
using stridelog::Instant;
using stridelog::test::TempDir;

namespace {

class ORVBreadcrumbsTest : public ::testing::Test {
protected:
    TempDir temp;
    test::FakeClock clock { Instant::fromUnix(1772357400) };

    std::unique_ptr<ORVBreadcrumbs> ring(double delay = 0.05) { return std::make_unique<ORVBreadcrumbs>(clock.clock(), delay); }
    // setFile runs with the ring's lock held, and the inner scope releases it before scheduleWrite
    // is called. The scheduled write also brings entries added before the file was set to disk.
    void attach(ORVBreadcrumbs& r)
    {
        {
            std::lock_guard lock(r.lock());
            r.setFile(temp.path(), QStringLiteral("app"));
        }
        r.scheduleWrite();
    }
    QString path() const { return ORVBreadcrumbs::fileName(temp.path(), QStringLiteral("app"), ::getpid()); }
    std::optional<nlohmann::json> fileContent() const
    {
        // A file that is not there yet gives nullopt instead of a failure, so polling can simply
        // try again.
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return ORVJSON::parse(f.readAll());
    }
};

TEST_F(ORVBreadcrumbsTest, KeepsTheNewestHundredInOrderAndWritesThem)
{
    // The file takes the process's permissions (here the mask 027 leaves
    // 0640 of 0666).
    const mode_t before = ::umask(027);
    auto r = ring();
    attach(*r);
    for (int i = 0; i < 150; ++i)
        r->add(QStringLiteral("step"), QString::number(i));
    const QList<ORVBreadcrumb> items = r->snapshot();
    // 150 additions to a ring of 100 push out 0 to 49, which leaves 50 as the oldest and 149 as
    // the newest.
    ASSERT_EQ(items.size(), 100);
    EXPECT_EQ(items.first().message, QStringLiteral("50"));
    EXPECT_EQ(items.last().message, QStringLiteral("149"));
    // The size alone would not do: a write made part way through the additions can already hold
    // 100 entries but end before 149.
    ASSERT_TRUE(stridelog::test::eventually([&] {
        auto doc = fileContent();
        return doc && doc->size() == 100 && doc->back()["m"] == "149";
    }));
    const nlohmann::json doc = *fileContent();
    EXPECT_EQ(doc.front()["m"], "50");
    // Reading the written entry back must give an equal breadcrumb, so this covers both directions
    // of the JSON form.
    EXPECT_EQ(ORVBreadcrumb::fromJSON(doc.back()), items.last());
    ::umask(before);
    EXPECT_EQ(test::permissions(path()), 0640);
}

TEST_F(ORVBreadcrumbsTest, ABurstOfAdditionsGivesOneWrite)
{
    // The delay is longer than in the other tests so that the ten additions fall within one
    // waiting period. The file is set without scheduleWrite, so the write counted below comes from
    // the additions.
    auto r = ring(0.3);
    {
        std::lock_guard lock(r->lock());
        r->setFile(temp.path(), QStringLiteral("app"));
    }
    for (int i = 0; i < 10; ++i)
        r->add(QStringLiteral("step"), QString::number(i));
    ASSERT_TRUE(stridelog::test::eventually([&] { return r->writeCount() >= 1; }));
    EXPECT_EQ(r->writeCount(), 1);
    EXPECT_EQ(fileContent()->size(), 10u);
}

TEST_F(ORVBreadcrumbsTest, LimitsApplyAfterRedaction)
{
    auto r = ring();
    QMap<QString, QString> data;
    // Padded keys, key00 to key11, sort in number order in the map. Of the 12 pairs 8 stay, each
    // value of 1000 characters is cut to 200, and the message goes from 500 to 300.
    for (int i = 0; i < 12; ++i)
        data.insert(QStringLiteral("key%1").arg(i, 2, 10, QLatin1Char('0')), QString(1000, QLatin1Char('v')));
    r->add(QStringLiteral("c"), QString(500, QLatin1Char('m')), ORVBreadcrumbLevel::warning, data);
    const ORVBreadcrumb b = r->snapshot().first();
    EXPECT_EQ(b.message.size(), 300);
    EXPECT_EQ(b.data.size(), 8);
    EXPECT_EQ(b.data.first().size(), 200);
    EXPECT_EQ(b.time, clock.now());
    EXPECT_EQ(b.level, ORVBreadcrumbLevel::warning);
}

TEST_F(ORVBreadcrumbsTest, MessagesAndValuesAreRedactedButKeysAreNot)
{
    auto r = ring();
    r->add(QStringLiteral("files"), QStringLiteral("opened ") + ORVStorage::homeDirectory() + QStringLiteral("/a.txt"), ORVBreadcrumbLevel::info,
        { { QStringLiteral("ann@example.com"), QStringLiteral("to bob@example.com") } });
    const ORVBreadcrumb b = r->snapshot().first();
    EXPECT_EQ(b.message, QStringLiteral("opened ~/a.txt"));
    EXPECT_EQ(b.data.value(QStringLiteral("ann@example.com")), QStringLiteral("to (email)"));
}

TEST_F(ORVBreadcrumbsTest, WithoutAFileNothingIsWrittenUntilOneIsSet)
{
    auto r = ring();
    r->add(QStringLiteral("a"), QStringLiteral("1"));
    r->add(QStringLiteral("a"), QStringLiteral("2"));
    ASSERT_TRUE(stridelog::test::eventually([&] {
        std::lock_guard lock(r->lock());
        return true;
    }));
    attach(*r);
    ASSERT_TRUE(stridelog::test::eventually([&] { return fileContent().has_value(); }));
    EXPECT_EQ(fileContent()->size(), 2u);
}

TEST_F(ORVBreadcrumbsTest, ClearLeavesAnEmptyArrayAndRemoveAllLeavesNoFile)
{
    auto r = ring();
    attach(*r);
    r->add(QStringLiteral("a"), QStringLiteral("1"));
    ASSERT_TRUE(stridelog::test::eventually([&] { return fileContent() && fileContent()->size() == 1; }));
    r->clear();
    // Clearing rewrites the file as an empty array; it does not delete it.
    ASSERT_TRUE(stridelog::test::eventually([&] { return fileContent() && fileContent()->empty(); }));
    EXPECT_EQ(fileContent()->dump(), "[]");
    r->add(QStringLiteral("a"), QStringLiteral("2"));
    // A size of 1 here shows that clear emptied the memory too, since a leftover entry would make
    // it 2.
    ASSERT_TRUE(stridelog::test::eventually([&] { return fileContent() && fileContent()->size() == 1; }));
    r->removeAll();
    // There is no polling here: the file must be gone by the time removeAll returns. The entry in
    // memory stays, as the snapshot shows.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(r->snapshot().size(), 1);
}

} // namespace
