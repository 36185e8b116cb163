#include "Stridelog/Updates/EditionServices.h"

#include "Stridelog/Launch/AppInfoConfig.h"
#include "Stridelog/Launch/ServiceAddress.h"
#include "Stridelog/Updates/FeedUpdater.h"
#include "Stridelog/Updates/UpdateBuildSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace stridelog {

UpdateEligibility::LocationRule EditionServices::desktopLocationRule(const QString& homePath)
{
    return [homePath](const QUrl& location) { return UpdateEligibility::isUnpackedCopy(location, homePath); };
}

std::shared_ptr<EditionServices> EditionServices::live(
    const QString& channel, const QProcessEnvironment& environment, FeedUpdater::Install install)
{
    if (channel != QLatin1String("direct"))
        return nullptr;
    auto services = std::make_shared<EditionServices>();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    auto settings
        = std::make_shared<QSettings>(QDir(config).filePath(QStringLiteral("updates.ini")), QSettings::IniFormat);

    UpdateCoordinator::Inputs inputs;
    // Links resolved: a copy linked into /opt from elsewhere is judged where it is.
    const QString folder = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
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
    inputs.makeUpdater = [inputs, settings, install, loopback]() -> std::unique_ptr<SoftwareUpdater> {
        FeedUpdater::Inputs feed;
        feed.feedURL = QUrl(inputs.feedURL.trimmed(), QUrl::StrictMode);
        feed.publicKey = UpdateEligibility::decodedPublicKey(inputs.publicKey).value_or(QByteArray());
        feed.runningBuild = inputs.build;
        feed.settings = settings;
        feed.downloadFolder
            = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("Updates"));
        feed.install = install;
        feed.allowLoopbackHttp = loopback;
        return std::make_unique<FeedUpdater>(std::move(feed));
    };
    const bool packaged = UpdateEligibility::isPackageManagerCopy(inputs.location);
    services->updates = std::make_shared<UpdateCoordinator>(std::move(inputs));
    services->surfaces = std::make_shared<DirectEditionSurfaces>(services->updates,
        AppVersion { QString::fromUtf8(appinfo::shortVersion), QString::fromUtf8(appinfo::buildVersion) },
        &Instant::now, packaged);
    return services;
}

} // namespace stridelog
