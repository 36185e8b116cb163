#pragma once
// Installing a verified update on this desktop: an archive or a
// distribution package goes to xdg-open, whose exit says whether a program
// (its archive tool or installer) took it; any other file is only shown in
// the file manager, so that nothing downloaded is ever run by Stridelog
// itself. A package no program took is shown in the file manager too, for
// the user to install by hand, and answered as not taken. Main thread.
#include "Stridelog/Updates/FeedUpdater.h"

#include <functional>

namespace stridelog::PackageHandOver {

// The updater's install input. `quit` ends the application through its
// normal path; it is called only once a program took the package.
FeedUpdater::Install make(std::function<void()> quit);

} // namespace stridelog::PackageHandOver
