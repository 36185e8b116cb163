/*
 * Pins the rules that decide whether a running copy may update itself. The path tests call the
 * location predicates directly: one for application bundles, one for unpacked Linux copies and one
 * for the package manager's copy. The others call evaluate, which takes the location, environment,
 * feed, key and debug flag and returns the first issue it meets, or nullopt when updates may run.
 * Its last argument replaces the location predicate, which is how the Linux rule joins the same
 * chain of checks.
 */
#include "SoftwareUpdate/Eligibility/UpdateEligibility.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

using namespace UpdateEligibility;

// Standard Base64 of 32 bytes: 44 characters, the last one '='. The 31 and 33 byte keys further
// down also encode to 44 characters, so the length of the text cannot tell them apart; the decoded
// bytes have to be counted.
const QString goodKey = QString::fromLatin1(QByteArray(32, 'k').toBase64());

// Makes a file URL from a path. The tests create none of these folders, so the expected answers
// rest on the path's text and not on what the disk holds.
QUrl file(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

// Applications has to stand directly under the root or under a user's folder in /Users; subfolders
// such as Tools are fine. The same folder on another volume does not count. Both the folder's name
// and the .app suffix are compared with their case, also where the file system would ignore it.
TEST(UpdateEligibility, BundleRuleByPath)
{
    struct Case {
        const char* path;
        bool installed;
    };
    const Case cases[] = {
        { "/Applications/Tools/App.app", true },
        { "/Applications/App.app", true },
        { "/Users/ann/Applications/App.app", true },
        { "/Users/ann/Desktop/App.app", false },
        { "/Volumes/Disk/Applications/App.app", false },
        { "/applications/App.app", false },
        { "/Applications/App.APP", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(isInstalledInApplications(file(c.path)), c.installed) << c.path;
    // The path alone would pass, so this shows that a URL which is not a local file is refused
    // first.
    EXPECT_FALSE(isInstalledInApplications(QUrl(QStringLiteral("https://x.org/Applications/App.app"))));
}

// A copy has to lie below /opt or below the given home's Applications folder. The two folders
// themselves are refused, as are another user's home and a different spelling of the case. The
// last row begins like an accepted path but leads to /home/ann/src/Stridelog, so a plain
// comparison of prefixes would wrongly let it through.
TEST(UpdateEligibility, LinuxRuleByFolder)
{
    struct Case {
        const char* path;
        bool installed;
    };
    const Case cases[] = {
        { "/opt/stridelog", true },
        { "/opt/stridelog/bin", true },
        { "/opt", false },
        { "/home/ann/Applications/Stridelog", true },
        { "/home/ann/Applications/Stridelog/bin", true },
        { "/home/ann/Applications", false },
        { "/home/ann/applications/Stridelog", false },
        { "/home/bob/Applications/Stridelog", false },
        { "/usr/bin", false },
        { "/usr/local/bin", false },
        { "/home/ann/src/stridelog/build/test/Stridelog", false },
        { "/home/ann/Applications/../src/Stridelog", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(isUnpackedCopy(file(c.path), QStringLiteral("/home/ann")), c.installed) << c.path;
    // With "/" as the home, its Applications folder would be /Applications and this path would
    // match. Such a home must not open that folder to the rule.
    EXPECT_FALSE(isUnpackedCopy(file("/Applications/X"), QStringLiteral("/")));
}

// Only the package manager's programs' folder is its copy: one installed by
// hand, unpacked or built elsewhere keeps the texts of an unpacked copy.
TEST(UpdateEligibility, PackageManagerCopyIsTheOneInUsrBin)
{
    // The folder has to be /usr/bin itself, with or without a final slash. The last row begins
    // with it but leads to /usr/local/bin, so neither a prefix nor the unresolved text is enough.
    const std::pair<const char*, bool> cases[] = {
        { "/usr/bin", true },
        { "/usr/bin/", true },
        { "/usr/local/bin", false },
        { "/usr/lib/stridelog", false },
        { "/opt/stridelog/bin", false },
        { "/home/ann/Applications/Stridelog", false },
        { "/home/ann/src/stridelog/build/package/Stridelog", false },
        { "/usr/bin/../local/bin", false },
    };
    for (const auto& [path, packaged] : cases)
        EXPECT_EQ(isPackageManagerCopy(file(path)), packaged) << path;
    EXPECT_FALSE(isPackageManagerCopy(QUrl(QStringLiteral("https://example.org/usr/bin"))));
}

// Most rows spoil one input of the usable row, so the issue can have only one source. Rows with
// several faults fix the order: a test marker is reported before a bad key, and a wrong location
// before a missing feed and key.
TEST(UpdateEligibility, FirstIssueWins)
{
    const QUrl installed = file("/Applications/App.app");
    const QUrl elsewhere = file("/Users/ann/Desktop/App.app");
    const std::optional<QUrl> feed = QUrl(QStringLiteral("https://updates.example.org/feed.json"));
    const QHash<QString, QString> none;
    struct Case {
        const char* name;
        QUrl location;
        QHash<QString, QString> environment;
        // Nothing configured and an empty URL are different inputs that must give the same issue.
        // The key below likewise treats absent and blank alike.
        std::optional<QUrl> feed;
        std::optional<QString> key;
        bool debug;
        // nullopt expects no issue at all, so updates may run.
        std::optional<UpdateIssue> issue;
    };
    // A test marker counts by being present, even with an empty value, while the preview variable
    // counts only when it is exactly "1". White space around a key is trimmed, but a space inside
    // makes it invalid. A build placeholder that was never replaced counts as missing, not as
    // invalid. The URL-safe row repeats byte 0xfb because three of them encode as "-_v7" there and
    // as "+/v7" in the standard alphabet: the text is sure to hold the two characters that differ.
    const Case cases[] = {
        { "usable", installed, none, feed, goodKey, false, std::nullopt },
        { "test key with empty value", installed, { { QStringLiteral("XCTestBundlePath"), QString() } }, feed,
            goodKey, false, UpdateIssue::runningTests },
        { "kit's test marker beats a bad key", installed,
            { { QStringLiteral("ORVCOREKIT_TEST_HARNESS"), QStringLiteral("1") } }, feed, QStringLiteral("bad"),
            false, UpdateIssue::runningTests },
        { "preview 1", installed, { { QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS"), QStringLiteral("1") } }, feed,
            goodKey, false, UpdateIssue::runningPreview },
        { "preview 0 ignored", installed, { { QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS"), QStringLiteral("0") } },
            feed, goodKey, false, std::nullopt },
        { "preview true ignored", installed,
            { { QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS"), QStringLiteral("true") } }, feed, goodKey, false,
            std::nullopt },
        { "debug", installed, none, feed, goodKey, true, UpdateIssue::debugBuild },
        { "location beats feed and key", elsewhere, none, std::nullopt, std::nullopt, false,
            UpdateIssue::notInstalledInApplications },
        { "no feed", installed, none, std::nullopt, goodKey, false, UpdateIssue::missingFeedURL },
        { "empty feed", installed, none, QUrl(), goodKey, false, UpdateIssue::missingFeedURL },
        { "capital scheme", installed, none, QUrl(QStringLiteral("HTTPS://u.example.org/f")), goodKey, false,
            std::nullopt },
        { "http", installed, none, QUrl(QStringLiteral("http://u.example.org/f")), goodKey, false,
            UpdateIssue::insecureFeedURL },
        { "no host", installed, none, QUrl(QStringLiteral("https:///f")), goodKey, false,
            UpdateIssue::insecureFeedURL },
        { "no key", installed, none, feed, std::nullopt, false, UpdateIssue::missingPublicKey },
        { "blank key", installed, none, feed, QStringLiteral(" \n\t"), false, UpdateIssue::missingPublicKey },
        { "placeholder key", installed, none, feed, QStringLiteral("$(UPDATE_KEY)"), false,
            UpdateIssue::missingPublicKey },
        { "padded key", installed, none, feed, QStringLiteral("  ") + goodKey + QStringLiteral("\n"), false,
            std::nullopt },
        { "space inside", installed, none, feed, goodKey.left(10) + QStringLiteral(" ") + goodKey.mid(10), false,
            UpdateIssue::invalidPublicKey },
        { "31 bytes", installed, none, feed, QString::fromLatin1(QByteArray(31, 'k').toBase64()), false,
            UpdateIssue::invalidPublicKey },
        { "33 bytes", installed, none, feed, QString::fromLatin1(QByteArray(33, 'k').toBase64()), false,
            UpdateIssue::invalidPublicKey },
        { "without its padding", installed, none, feed, QString(goodKey).remove(QLatin1Char('=')), false,
            UpdateIssue::invalidPublicKey },
        { "URL-safe alphabet", installed, none, feed,
            QString::fromLatin1(QByteArray(32, '\xfb').toBase64(QByteArray::Base64UrlEncoding)), false,
            UpdateIssue::invalidPublicKey },
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(c.location, c.environment, c.feed, c.key, c.debug), c.issue) << c.name;
}

// Feed and key are good in both calls, so only the rule passed in can decide. A location it
// refuses is still reported as notInstalledInApplications, whatever folders the rule itself
// accepts.
TEST(UpdateEligibility, LocationRuleIsTheCallers)
{
    // evaluate hands the rule nothing but the URL, so the home folder is bound here.
    const auto linux = [](const QUrl& url) { return isUnpackedCopy(url, QStringLiteral("/home/ann")); };
    const std::optional<QUrl> feed = QUrl(QStringLiteral("https://updates.example.org/feed.json"));
    EXPECT_EQ(evaluate(file("/opt/stridelog"), {}, feed, goodKey, false, linux), std::nullopt);
    EXPECT_EQ(evaluate(file("/usr/bin"), {}, feed, goodKey, false, linux), UpdateIssue::notInstalledInApplications);
}

} // namespace
} // namespace stridelog
