#pragma once
// Whether this copy may update itself, decided once at launch from where the
// copy lives, the process environment and the build's feed address and
// signing key. The first issue that applies wins, in this order: a test
// runner, design-time previews, a debug build, the copy's location, the feed
// address, the signing key. No issue means updating is possible.
#include "SoftwareUpdate/State/AppUpdateState.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace stridelog {

namespace UpdateEligibility {

// Present with any value (empty too): the process runs under a test runner.
// The last is the support kit's own test marker.
inline const QStringList& testEnvironmentKeys()
{
    static const QStringList keys { QStringLiteral("XCTestConfigurationFilePath"),
        QStringLiteral("XCTestBundlePath"), QStringLiteral("XCTestSessionIdentifier"),
        QStringLiteral("ORVCOREKIT_TEST_HARNESS") };
    return keys;
}
// Exactly "1": the process draws design-time previews.
inline constexpr const char* previewEnvironmentKey = "XCODE_RUNNING_FOR_PREVIEWS";
// Bytes of a decoded Ed25519 public key.
inline constexpr int publicKeyLength = 32;

// Whether the copy at `location` sits where updating it in place is sound.
using LocationRule = std::function<bool(const QUrl& location)>;

// The application-bundle rule: a file URL whose path ends in ".app"
// (case-sensitive) inside /Applications or /Users/<name>/Applications, at any
// depth below them.
bool isInstalledInApplications(const QUrl& bundleURL);

// The rule for this desktop: `location` is the folder holding the running
// program. A copy the user unpacked themselves, one folder or deeper below
// /opt or below their own ~/Applications. Never a copy of the package
// manager (/usr, /usr/local …), a build folder or anything else: those are
// updated by whoever put them there.
bool isUnpackedCopy(const QUrl& location, const QString& homePath);

// Whether the copy at `location` (the folder holding the running program,
// links resolved) is the one the system's package manager installed: its
// programs' folder /usr/bin. Such a copy never updates itself (it is not
// an unpacked copy either); the package manager keeps it up to date. A copy
// installed by hand to /usr/local, /opt or elsewhere is not.
bool isPackageManagerCopy(const QUrl& location);

// The first issue that applies, or none.
std::optional<UpdateIssue> evaluate(const QUrl& location, const QHash<QString, QString>& environment,
    const std::optional<QUrl>& feedURL, const std::optional<QString>& publicKey, bool isDebugBuild,
    const LocationRule& isInstalled = &isInstalledInApplications);

// The 32 key bytes of a usable key text (trimmed standard Base64), or none.
std::optional<QByteArray> decodedPublicKey(const QString& text);

} // namespace UpdateEligibility

} // namespace stridelog
