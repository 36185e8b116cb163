/*
 * Decides from a copy's location, environment, feed address and key whether updating is possible.
 * evaluate() returns at the first check that applies, and its caller passes in the location rule
 * to use. The location rules work on the path text alone, cleaned first, and do not look at the
 * file system. The key text is decoded here only to judge it; evaluate() does not hand the bytes
 * on.
 */
#include "SoftwareUpdate/Eligibility/UpdateEligibility.h"

#include <QDir>

namespace stridelog::UpdateEligibility {

namespace {

// Components of an absolute, cleaned path, the first being "/".
QStringList components(const QString& path)
{
    // "/opt/app" gives "/", "opt", "app", so index 1 is the top folder.
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.prepend(QStringLiteral("/"));
    return parts;
}

} // namespace

bool isInstalledInApplications(const QUrl& bundleURL)
{
    if (!bundleURL.isLocalFile())
        return false;
    // Cleaning comes before the folder tests, so "/Applications/../tmp/X.app" is judged as
    // "/tmp/X.app" and refused.
    const QString path = QDir::cleanPath(bundleURL.toLocalFile());
    if (!path.startsWith(QLatin1Char('/')) || !path.endsWith(QLatin1String(".app")))
        return false;
    const QString name = path.section(QLatin1Char('/'), -1);
    // The suffix alone is four characters; a bundle needs a name before it.
    if (name.size() <= 4)
        return false;
    const QStringList parts = components(path);
    if (parts.size() >= 3 && parts[1] == QLatin1String("Applications"))
        return true;
    // "/Users/x/Applications/X.app" has exactly five parts.
    return parts.size() >= 5 && parts[1] == QLatin1String("Users") && parts[3] == QLatin1String("Applications");
}

bool isUnpackedCopy(const QUrl& location, const QString& homePath)
{
    if (!location.isLocalFile())
        return false;
    const QString raw = location.toLocalFile();
    if (!raw.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = components(QDir::cleanPath(raw));
    // "..": a path that climbs out of where it claims to be.
    if (parts.contains(QLatin1String("..")))
        return false;
    // Three parts mean at least one folder below /opt; /opt itself has two.
    if (parts.size() >= 3 && parts[1] == QLatin1String("opt"))
        return true;
    const QString home = QDir::cleanPath(homePath);
    // An empty or relative home is refused, and so is "/", which would let a top-level
    // /Applications pass as the user's own.
    if (!home.startsWith(QLatin1Char('/')) || home == QLatin1String("/"))
        return false;
    const QStringList homeParts = components(home);
    // Room for "Applications" and one folder below it: a home of "/home/x" has three parts, so
    // five are needed. This also keeps the indexing below in range.
    if (parts.size() < homeParts.size() + 2)
        return false;
    for (qsizetype i = 0; i < homeParts.size(); ++i)
        if (parts[i] != homeParts[i])
            return false;
    return parts[homeParts.size()] == QLatin1String("Applications");
}

bool isPackageManagerCopy(const QUrl& location)
{
    if (!location.isLocalFile())
        return false;
    const QString raw = location.toLocalFile();
    // An exact match: "/usr/bin/" passes once cleaned, a folder below it does not.
    return raw.startsWith(QLatin1Char('/')) && QDir::cleanPath(raw) == QLatin1String("/usr/bin");
}

std::optional<QByteArray> decodedPublicKey(const QString& text)
{
    const QByteArray trimmed = text.trimmed().toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    // The length is that of the decoded bytes; 32 of them take 44 characters with padding.
    if (!decoded || decoded.decoded.size() != publicKeyLength)
        return std::nullopt;
    // Qt also takes a text without its "=" padding; standard Base64 does not,
    // and a key that is not written the one standard way is refused rather
    // than guessed at.
    if (decoded.decoded.toBase64() != trimmed)
        return std::nullopt;
    // Latin-1 turns characters it cannot hold into '?', which Base64 refuses;
    // a text that changed on the way is therefore never accepted.
    if (QString::fromLatin1(trimmed) != text.trimmed())
        return std::nullopt;
    return decoded.decoded;
}

std::optional<UpdateIssue> evaluate(const QUrl& location, const QHash<QString, QString>& environment,
    const std::optional<QUrl>& feedURL, const std::optional<QString>& publicKey, bool isDebugBuild,
    const LocationRule& isInstalled)
{
    // These checks come first, so a test run reports itself whatever the location, feed or key.
    for (const QString& key : testEnvironmentKeys())
        if (environment.contains(key))
            return UpdateIssue::runningTests;
    const auto preview = environment.constFind(QLatin1String(previewEnvironmentKey));
    if (preview != environment.constEnd() && *preview == QLatin1String("1"))
        return UpdateIssue::runningPreview;
    if (isDebugBuild)
        return UpdateIssue::debugBuild;
    // An empty rule counts as not installed; calling it would throw.
    if (!isInstalled || !isInstalled(location))
        return UpdateIssue::notInstalledInApplications;
    if (!feedURL || feedURL->isEmpty())
        return UpdateIssue::missingFeedURL;
    // An https address without a host is refused too.
    if (feedURL->scheme().toLower() != QLatin1String("https") || feedURL->host().isEmpty())
        return UpdateIssue::insecureFeedURL;
    const QString key = publicKey.value_or(QString()).trimmed();
    // Such texts count as missing, not invalid. Neither "$" nor "@" belongs to the Base64
    // alphabet, so no usable key is turned away.
    if (key.isEmpty() || key.startsWith(QLatin1String("$(")) || key.startsWith(QLatin1String("@")))
        return UpdateIssue::missingPublicKey;
    if (!decodedPublicKey(key))
        return UpdateIssue::invalidPublicKey;
    return std::nullopt;
}

} // namespace stridelog::UpdateEligibility
