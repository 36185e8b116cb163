/*
 * Compares relativePhrase with a table of English phrases for instants a given number of seconds
 * before one fixed now, so no case depends on the real clock. A negative offset puts the instant
 * after now. One German case shows that the phrase follows the locale passed in.
 */
#include "Platform/DateFormat.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

TEST(RelativePhrase, LargestUnitAndFutureAsNow)
{
    const Instant now(800000000.0);
    const Locale en(QStringLiteral("en_US"));
    struct Case {
        double secondsBefore;
        const char* english;
    };
    const Case cases[] = {
        { 0, "now" },
        { -10, "now" },
        { 30, "30 seconds ago" },
        { 5 * 60 + 20, "5 minutes ago" },
        { 2 * 3600, "2 hours ago" },
        { 86400, "yesterday" },
        { 3 * 86400, "3 days ago" },
        { 14 * 86400, "2 weeks ago" },
        { 400 * 86400, "last year" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(relativePhrase(now - c.secondsBefore, now, en), QString::fromUtf8(c.english)) << c.secondsBefore;
    EXPECT_EQ(relativePhrase(now - 2 * 3600, now, Locale(QStringLiteral("de_DE"))), QStringLiteral("vor 2 Stunden"));
}

} // namespace
} // namespace stridelog
