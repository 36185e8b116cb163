/*
 * Builds a new widget on each call and lends it the update control as a raw pointer, null where
 * there is no updater, so the control must live at least as long as those widgets.
 */
#include "Stridelog/Updates/DirectEditionSurfaces.h"

#include "StridelogUI/Updates/UpdatesSection.h"

namespace stridelog {

DirectEditionSurfaces::DirectEditionSurfaces(
    std::shared_ptr<DirectUpdateControlling> updates, AppVersion version, std::function<Instant()> now, bool packaged)
    : m_updates(std::move(updates))
    , m_version(std::move(version))
    , m_now(std::move(now))
    , m_packaged(packaged)
{
}

std::unique_ptr<QWidget> DirectEditionSurfaces::updatesSection()
{
    return std::make_unique<UpdatesSection>(m_updates.get(), m_version, m_now, m_packaged);
}

std::unique_ptr<QWidget> DirectEditionSurfaces::welcomeUpdatesFootnote()
{
    return std::make_unique<WelcomeUpdatesFootnote>(m_packaged, m_updates.get());
}

} // namespace stridelog
