/*
 * Pins the support links, the system version text and the mail link by comparing complete strings.
 * The mail case works in the order a caller needs: the body is built first, then passed with the
 * address and subject to the URL builder.
 */
#include "StridelogFeatures/SupportKit/SupportContact.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

TEST(SupportContact, SitePages)
{
    const QString site = QStringLiteral("https://stridelog.orvoworks.com");
    EXPECT_EQ(SupportContact::pageURL().toString(), site + QStringLiteral("/support"));
    EXPECT_EQ(SupportContact::helpURL().toString(), site + QStringLiteral("/help/"));
    EXPECT_EQ(SupportContact::helpURL(QStringLiteral("getting-started")).toString(),
        site + QStringLiteral("/help/getting-started/"));
    // A missing, null or malformed topic leads to the help index instead of an error. The
    // malformed ones have a capital, a hyphen at either end, a doubled hyphen, an underscore, a
    // path step or a letter outside ASCII.
    for (const std::optional<QString>& bad : { std::optional<QString>(), std::optional<QString>(QString()),
             std::optional<QString>(QStringLiteral("Setup")), std::optional<QString>(QStringLiteral("-setup")),
             std::optional<QString>(QStringLiteral("setup-")), std::optional<QString>(QStringLiteral("set--up")),
             std::optional<QString>(QStringLiteral("set_up")), std::optional<QString>(QStringLiteral("../admin")),
             std::optional<QString>(QStringLiteral("café")) }) {
        SCOPED_TRACE(bad.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(SupportContact::helpURL(bad).toString(), site + QStringLiteral("/help/"));
    }
}

TEST(SupportContact, SystemVersionLeavesOutAZeroPatch)
{
    // Only a zero patch is dropped. A zero minor stays, so 14.0.0 reads 14.0 and not 14.
    EXPECT_EQ(SupportContact::systemVersion({ 14, 5, 0 }), QStringLiteral("14.5"));
    EXPECT_EQ(SupportContact::systemVersion({ 15, 1, 2 }), QStringLiteral("15.1.2"));
    EXPECT_EQ(SupportContact::systemVersion({ 14, 0, 0 }), QStringLiteral("14.0"));
}

TEST(SupportContact, MailURLEncodesEverythingButTheAddress)
{
    const QString body = SupportContact::mailBody(QStringLiteral("Stridelog 1.0 (7) · Linux 12"));
    // The empty lines leave room to write above the dash and the version line. Breaks are CRLF,
    // the form mailto bodies use.
    EXPECT_EQ(body, QStringLiteral("\r\n\r\n\r\n\u2014\r\nStridelog 1.0 (7) · Linux 12"));
    const std::optional<QUrl> url
        = SupportContact::mailURL(SupportContact::address(), QStringLiteral("Help & tips? a=b/c"), body);
    ASSERT_TRUE(url);
    // FullyEncoded keeps the escapes that a plain toString would partly decode. In the subject, &
    // and = have to appear as %26 and %3D, or they would read as separators of the query; the dash
    // becomes its three UTF-8 bytes, %E2%80%94.
    EXPECT_EQ(url->toString(QUrl::FullyEncoded),
        QStringLiteral("mailto:support@orvoworks.com?subject=Help%20%26%20tips%3F%20a%3Db%2Fc"
                       "&body=%0D%0A%0D%0A%0D%0A%E2%80%94%0D%0AStridelog%201.0%20%287%29%20%C2%B7%20Linux%2012"));
}

} // namespace
