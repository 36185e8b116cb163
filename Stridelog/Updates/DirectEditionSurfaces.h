#pragma once
// The directly distributed edition's part of the interface: the update
// control (the coordinator, or none where the edition has no updater), the
// running version and the wall clock, handed to every hosted window through
// the view environment. One for the life of the process; main thread only.
#include "StridelogUI/Providers/DirectUIProvider.h"
#include "StridelogUI/Settings/SettingsActions.h"
#include "StridelogUI/Updates/DirectUpdateControlling.h"

#include <functional>
#include <memory>

namespace stridelog {

class DirectEditionSurfaces final : public DirectUIProvider {
public:
    // `packaged`: the running copy came with the system's package manager
    // (UpdateEligibility::isPackageManagerCopy), which keeps it up to date;
    // the updates section and the welcome's footnote say so.
    DirectEditionSurfaces(std::shared_ptr<DirectUpdateControlling> updates, AppVersion version,
        std::function<Instant()> now = &Instant::now, bool packaged = false);

    const std::shared_ptr<DirectUpdateControlling>& updates() const { return m_updates; }
    const AppVersion& version() const { return m_version; }
    bool packaged() const { return m_packaged; }

    std::unique_ptr<QWidget> updatesSection() override;
    // Always the footnote.
    std::unique_ptr<QWidget> welcomeUpdatesFootnote() override;

private:
    std::shared_ptr<DirectUpdateControlling> m_updates;
    AppVersion m_version;
    std::function<Instant()> m_now;
    bool m_packaged;
};

} // namespace stridelog
