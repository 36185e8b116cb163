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
    DirectEditionSurfaces(std::shared_ptr<DirectUpdateControlling> updates, AppVersion version,
        std::function<Instant()> now = &Instant::now);

    const std::shared_ptr<DirectUpdateControlling>& updates() const { return m_updates; }
    const AppVersion& version() const { return m_version; }

    std::unique_ptr<QWidget> updatesSection() override;
    // Always the footnote.
    std::unique_ptr<QWidget> welcomeUpdatesFootnote() override;

private:
    std::shared_ptr<DirectUpdateControlling> m_updates;
    AppVersion m_version;
    std::function<Instant()> m_now;
};

} // namespace stridelog
