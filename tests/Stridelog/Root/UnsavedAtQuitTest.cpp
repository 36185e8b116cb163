// The quit's note of counts it could not store keeps why the file took
// nothing, so that the next start says the real reason; a note an earlier
// version wrote, without a reason, reads as it always did.
#include "Stridelog/Root/UnsavedAtQuit.h"
#include "TestSupport/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace stridelog::test {
namespace {

TEST(UnsavedAtQuit, KeepsWhyTheFileTookNothing)
{
    using Why = UnsavedAtQuit::Why;
    for (const Why why : { Why::writeFailed, Why::writeProtected, Why::notAFile, Why::newerVersion }) {
        TempDir folder;
        UnsavedAtQuit note { Totals(12.5, ClickTotals { 5, 0, 0 }, 0, 0, 0), Instant::fromUnix(1773568800), true };
        note.why = why;
        ASSERT_TRUE(UnsavedAtQuit::write(note, { folder.path() }));
        const std::optional<UnsavedAtQuit> read = UnsavedAtQuit::take({ folder.path() });
        ASSERT_TRUE(read);
        EXPECT_EQ(read->why, why);
        EXPECT_EQ(read->lost.clicks.total(), 5);
        EXPECT_FALSE(UnsavedAtQuit::take({ folder.path() })) << "taken once";
    }
}

TEST(UnsavedAtQuit, AnEarlierVersionsNoteReadsAsItWasMeant)
{
    const struct {
        const char* json;
        UnsavedAtQuit::Why why;
    } cases[] = {
        { R"({"distanceM":1,"clicks":2,"at":1773568800})", UnsavedAtQuit::Why::writeFailed },
        { R"({"distanceM":1,"clicks":2,"at":1773568800,"inMemory":true})", UnsavedAtQuit::Why::writeProtected },
        { R"({"distanceM":1,"clicks":2,"at":1773568800,"why":"somethingNew"})", UnsavedAtQuit::Why::writeFailed },
    };
    for (const auto& c : cases) {
        TempDir folder;
        QFile file(folder.file(UnsavedAtQuit::fileName()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.json);
        file.close();
        const std::optional<UnsavedAtQuit> read = UnsavedAtQuit::take({ folder.path() });
        ASSERT_TRUE(read) << c.json;
        EXPECT_EQ(read->why, c.why) << c.json;
    }
}

} // namespace
} // namespace stridelog::test
