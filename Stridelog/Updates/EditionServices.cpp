/*
 * Puts together the update services for the "direct" channel and answers null for any other. It
 * opens the private settings file, gathers the location, environment and build values into the
 * coordinator's inputs, and gives the coordinator a factory that makes the feed updater from the
 * same values. The interface surfaces then share that coordinator. One settings object serves both
 * the coordinator and the updater, so both see the same choices.
 */
#include "Stridelog/Updates/EditionServices.h"

#include "Stridelog/Launch/AppInfoConfig.h"
#include "Stridelog/Launch/ServiceAddress.h"
#include "Stridelog/Updates/FeedUpdater.h"
#include "Stridelog/Updates/UpdateBuildSettings.h"

#include "Platform/FileKind.h"
#include "Platform/Log.h"
#include "Platform/Places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stridelog {

// The home path is captured by value, so the rule can be kept and called after this function's
// argument is gone.
UpdateEligibility::LocationRule EditionServices::desktopLocationRule(const QString& homePath)
{
    return [homePath](const QUrl& location) { return UpdateEligibility::isUnpackedCopy(location, homePath); };
}

std::shared_ptr<QSettings> EditionServices::settingsFile(const QString& config, const QString& earlierConfig)
{
    const QString path = QDir(config).filePath(QStringLiteral("updates.ini"));
    if (!config.isEmpty() && makePrivateFolder(config)) {
        const QString earlier = earlierConfig.isEmpty() ? QString() : QDir(earlierConfig).filePath(QStringLiteral("updates.ini"));
        // The move must come before the open below, which creates the new file and would make this
        // test fail from then on. A file already at the new path wins, and the earlier one is then
        // left where it is.
        if (!earlier.isEmpty() && earlier != path && !QFileInfo::exists(path) && QFileInfo(earlier).isFile()) {
            if (QFile::rename(earlier, path)) {
                // The vendor's folders go once empty; others' settings stay.
                QDir().rmdir(earlierConfig);
                QDir().rmdir(QFileInfo(earlierConfig).absolutePath());
            }
        }
        // A named pipe (or a folder, or a device) in the file's place would
        // hold the start in its open: such a file counts as missing, and
        // this run's choices stay in memory without touching it.
        if (!mayOpenAsFile(path, log::updates()))
            return std::make_shared<QSettings>(QString(), QSettings::IniFormat);
        const QByteArray native = QFile::encodeName(path);
        // O_NOFOLLOW makes the open fail on a symbolic link in the file's place, and O_NONBLOCK
        // keeps it from waiting if a pipe appears there after the check above.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd >= 0) {
            struct stat info {};
            // The mode given to open counts only for a file it creates, so an existing or moved
            // one is tightened here: 0644 & 077 leaves 044, which is not zero, and the file
            // becomes 0600.
            if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0)
                ::fchmod(fd, 0600);
            ::close(fd);
        }
    }
    return std::make_shared<QSettings>(path, QSettings::IniFormat);
}

// FeedUpdater::start() deletes the files it finds in this folder, so nothing else may be kept
// there.
QString EditionServices::downloadFolder(const QString& cache)
{
    return QDir(cache).filePath(QStringLiteral("Updates"));
}

std::shared_ptr<EditionServices> EditionServices::live(
    const QString& channel, const QProcessEnvironment& environment, FeedUpdater::Install install)
{
    if (channel != QLatin1String("direct"))
        return nullptr;
    auto services = std::make_shared<EditionServices>();
    const Places places = Places::current();
    const std::shared_ptr<QSettings> settings
        = settingsFile(places.config, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));

    UpdateCoordinator::Inputs inputs;
    // Links resolved: a copy linked into /opt from elsewhere is judged where it is.
    const QString folder = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    // canonicalFilePath() is empty when the path cannot be resolved; the unresolved folder is used
    // then.
    inputs.location = QUrl::fromLocalFile(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder);
    inputs.isInstalled = desktopLocationRule(QDir::homePath());
    for (const QString& key : environment.keys())
        inputs.environment.insert(key, environment.value(key));
    inputs.feedURL = QString::fromUtf8(updatebuild::feedURL);
    inputs.publicKey = QString::fromUtf8(updatebuild::publicKey);
    inputs.version = QString::fromUtf8(appinfo::shortVersion);
    inputs.build = QString::fromUtf8(appinfo::buildVersion);
    inputs.settings = settings;
    const bool loopback = environment.value(QLatin1String(LeaderboardAddress::loopbackSwitch)) == QLatin1String("1");
    const QString cache = places.cache;
    // The lambda copies `inputs` as they stand here, so every field it reads must be set above
    // this line. Its copy has no makeUpdater of its own yet, and so holds no cycle.
    inputs.makeUpdater = [inputs, settings, install, loopback, cache]() -> std::unique_ptr<SoftwareUpdater> {
        FeedUpdater::Inputs feed;
        feed.feedURL = QUrl(inputs.feedURL.trimmed(), QUrl::StrictMode);
        // A key that does not decode becomes an empty array, which FeedUpdater::start() refuses by
        // its length.
        feed.publicKey = UpdateEligibility::decodedPublicKey(inputs.publicKey).value_or(QByteArray());
        feed.runningBuild = inputs.build;
        feed.settings = settings;
        feed.downloadFolder = downloadFolder(cache);
        feed.install = install;
        feed.allowLoopbackHttp = loopback;
        return std::make_unique<FeedUpdater>(std::move(feed));
    };
    // Read before the next line moves `inputs` away.
    const bool packaged = UpdateEligibility::isPackageManagerCopy(inputs.location);
    services->updates = std::make_shared<UpdateCoordinator>(std::move(inputs));
    services->surfaces = std::make_shared<DirectEditionSurfaces>(services->updates,
        AppVersion { QString::fromUtf8(appinfo::shortVersion), QString::fromUtf8(appinfo::buildVersion) },
        &Instant::now, packaged);
    return services;
}

} // namespace stridelog
