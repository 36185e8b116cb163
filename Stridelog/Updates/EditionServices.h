#pragma once
// The services of the distribution edition: in the directly distributed
// edition the update coordinator over our feed updater, and the interface
// provider that shows it. Built once by the launch into Services' `channel`
// slot; the coordinator starts at the launch's step for services. Main
// thread only.
#include "Stridelog/Updates/DirectEditionSurfaces.h"
#include "Stridelog/Updates/FeedUpdater.h"
#include "Stridelog/Updates/UpdateCoordinator.h"

#include <QProcessEnvironment>
#include <QSettings>
#include <QString>

#include <functional>
#include <memory>

namespace stridelog {

struct EditionServices {
    std::shared_ptr<UpdateCoordinator> updates;
    std::shared_ptr<DirectEditionSurfaces> surfaces;

    // Where a copy may update itself: the folder of the running program,
    // unpacked by the user under /opt or ~/Applications.
    static UpdateEligibility::LocationRule desktopLocationRule(const QString& homePath);

    // The edition's services for this process, or none in an edition that
    // does not update itself. `install` hands a verified package to the
    // desktop and answers whether a program took it.
    static std::shared_ptr<EditionServices> live(const QString& channel, const QProcessEnvironment& environment,
        FeedUpdater::Install install);

    // The updater's own settings file, updates.ini in the settings folder
    // (`config`), private: the folder made 0700 with every part it makes,
    // the file 0600 before the toolkit first writes it (which keeps a
    // file's mode). One an earlier build kept in the toolkit's per-vendor
    // folder (`earlierConfig`, ~/.config/OrvoWorks/Stridelog) moves there
    // once.
    static std::shared_ptr<QSettings> settingsFile(const QString& config, const QString& earlierConfig);
    // Where downloaded packages wait: "Updates" in the cache folder.
    static QString downloadFolder(const QString& cache);
};

} // namespace stridelog
