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
};

} // namespace stridelog
