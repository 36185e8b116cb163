/*
 * Checks how the redactor strips personal details from free text and from JSON text. For plain
 * text the rules are the home folder, the account name in other home paths, email addresses and
 * configured patterns. JSON text goes through a separate call that blanks the values of
 * identifying members. Many cases also state what must stay, since redacting too much would make a
 * report useless.
 */
#include "ORVCoreKit/Storage/ORVRedactor.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Leaves the patterns at their default; a test that needs some assigns them afterwards.
ORVRedactor redactor(const QString& home, const QString& account, bool emails = true)
{
    ORVRedactor r;
    r.homeDirectory = home;
    r.accountName = account;
    r.redactsEmails = emails;
    return r;
}

TEST(ORVRedactor, HomeFolderBecomesTilde)
{
    // The trailing slash on the home folder must not matter: the text has it once followed by a
    // slash, which is kept, and once at the very end without one.
    const ORVRedactor r = redactor(QStringLiteral("/home/alice/"), QStringLiteral("alice"));
    EXPECT_EQ(r.redact(QStringLiteral("opened /home/alice/Documents/a.txt and /home/alice")), QStringLiteral("opened ~/Documents/a.txt and ~"));
}

TEST(ORVRedactor, AccountNameInOtherHomeCopiesNeedsMoreThanTwoCharacters)
{
    // A path under another copy of the home folder (a backup volume).
    const QString text = QStringLiteral("/mnt/backup/home/%1/notes and /Volumes/Old/Users/%1/x");
    // The recorded home lies elsewhere, so only the account name rule can touch these paths. Two
    // letters are too few and the text stays, while three are enough. A single arg call fills both
    // %1 places.
    EXPECT_EQ(redactor(QStringLiteral("/srv/homes/al"), QStringLiteral("al")).redact(text.arg(QStringLiteral("al"))), text.arg(QStringLiteral("al")));
    EXPECT_EQ(redactor(QStringLiteral("/srv/homes/bob"), QStringLiteral("bob")).redact(text.arg(QStringLiteral("bob"))),
        QStringLiteral("/mnt/backup/home/USER/notes and /Volumes/Old/Users/USER/x"));
    // Under the recorded home folder both become "~".
    EXPECT_EQ(redactor(QStringLiteral("/srv/homes/al"), QStringLiteral("al")).redact(QStringLiteral("/srv/homes/al/x")), QStringLiteral("~/x"));
    EXPECT_EQ(redactor(QStringLiteral("/srv/homes/bob"), QStringLiteral("bob")).redact(QStringLiteral("/srv/homes/bob/x")), QStringLiteral("~/x"));
}

struct EmailCase {
    const char* name;
    const char* input;
    const char* redacted;
};

class ORVRedactorEmails : public ::testing::TestWithParam<EmailCase> { };

TEST_P(ORVRedactorEmails, AreReplacedWhole)
{
    EXPECT_EQ(redactor(QStringLiteral("/home/zed"), QStringLiteral("zed")).redact(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().redacted));
}

// Punctuation around an address survives: the full stop, the comma and the colon are not part of
// it, but x+ before the name is. The last label needs at least two letters, so b.io matches and
// y.z does not.
INSTANTIATE_TEST_SUITE_P(Texts, ORVRedactorEmails,
    ::testing::Values(EmailCase { "endOfSentence", "Write to ann.lee@example.co.uk.", "Write to (email)." },
        EmailCase { "gluedWord", "contact:x+ann.lee@example.com now", "contact:(email) now" },
        EmailCase { "twoAddresses", "a@b.io,c@d.org", "(email),(email)" }, EmailCase { "noTld", "user@localhost stays", "user@localhost stays" },
        EmailCase { "shortTld", "x@y.z stays", "x@y.z stays" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVRedactor, EmailRuleCanBeOff)
{
    EXPECT_EQ(redactor(QStringLiteral("/home/zed"), QStringLiteral("zed"), false).redact(QStringLiteral("ann@example.com.")),
        QStringLiteral("ann@example.com."));
}

TEST(ORVRedactor, ConfiguredPatternsRunInOrderWithTemplates)
{
    ORVRedactor r = redactor(QStringLiteral("/home/zed"), QStringLiteral("zed"));
    // The second pattern works on the output of the first: token=abc becomes token=<abc:hidden>,
    // then hidden becomes $0. In the other order hidden would remain, as the input does not
    // contain it. The backslash makes the dollar sign literal instead of a reference to the match.
    r.patterns = { { QStringLiteral(R"(token=(\w+))"), QStringLiteral("token=<$1:hidden>") }, { QStringLiteral("hidden"), QStringLiteral("\\$0") } };
    EXPECT_EQ(r.redact(QStringLiteral("token=abc end")), QStringLiteral("token=<abc:$0> end"));
    // An invalid pattern changes nothing.
    r.patterns = { { QStringLiteral("(unclosed"), QStringLiteral("x") } };
    // The text equals the broken pattern, so falling back to a literal search would show up as x.
    EXPECT_EQ(r.redact(QStringLiteral("(unclosed")), QStringLiteral("(unclosed"));
}

TEST(ORVRedactor, JSONValuesOfIdentifyingMembersAreRemoved)
{
    const ORVRedactor r = redactor(QStringLiteral("/home/zed"), QStringLiteral("zed"));
    const QString report = QStringLiteral(R"({"machineIdentifier"   :"ABC-123","sleepWakeUUID":  "X", "other":"keep", "mail":"ann@example.com", "path":"/home/zed/a"})");
    // The spacing around the colon is normalized only for removed members. The home path is still
    // shortened, but the address stays although the email rule is on, so this call does not apply
    // it. The raw string needs its own delimiter because the expected text contains a closing
    // parenthesis followed by a quote.
    EXPECT_EQ(r.redactJSONValues(report),
        QStringLiteral(R"x({"machineIdentifier" : "(removed)","sleepWakeUUID" : "(removed)", "other":"keep", "mail":"ann@example.com", "path":"~/a"})x"));
}

} // namespace
