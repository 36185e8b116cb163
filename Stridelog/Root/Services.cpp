/*
 * Builds the services chosen at process start and maps a wish for autostart onto the login item.
 * Services::live is the one path through: it makes the login item, wraps the support kit when one
 * is given, resolves the leaderboard address, and then builds the leaderboard services from that
 * address, the tester's key and the ingest key. LoginItemService asks LoginItemPolicy for the step
 * to take, carries it out on its AutostartLoginItem, and reads the status again to report the
 * outcome.
 */
#include "Stridelog/Root/Services.h"

#include "ORVCoreKit/Core/ORVBundle.h"
#include "ORVCoreKit/Core/ORVClientInfo.h"
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "Stridelog/Leaderboard/LeaderboardServices.h"
#include "Stridelog/SupportKit/DiagnosticsService.h"
#include "Stridelog/SupportKit/StridelogCore.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"

#include <QCoreApplication>
#include <QHostAddress>

namespace stridelog {

LoginItemService::LoginItemService(AutostartLoginItem item)
    : m_item(std::move(item))
{
}

std::shared_ptr<LoginItemService> LoginItemService::live()
{
    return std::make_shared<LoginItemService>(
        AutostartLoginItem(AutostartLoginItem::userConfigHome(), QCoreApplication::applicationFilePath()));
}

LoginItemStatus LoginItemService::status() const
{
    return m_item.status();
}

LoginItemOutcome LoginItemService::set(bool on)
{
    // The step depends on both the wish and the present status. After a register or unregister the
    // status is read anew, so the outcome reflects the entry as it now stands, not as it was
    // before.
    switch (LoginItemPolicy::step(on, m_item.status())) {
    case LoginItemStep::registerItem: {
        bool threw = false;
        try {
            m_item.registerItem();
        } catch (const LoginItemError&) {
            threw = true;
        }
        // The session never refuses on the user's behalf.
        return LoginItemPolicy::outcomeOfRegister(threw, false, m_item.status());
    }
    case LoginItemStep::unregisterItem:
        try {
            m_item.unregisterItem();
        } catch (const LoginItemError&) {
        }
        // A failed removal carries no flag of its own, unlike a failed registration: the status
        // left behind tells the policy how it went.
        return LoginItemPolicy::outcomeOfUnregister(m_item.status());
    case LoginItemStep::askForApproval:
        return LoginItemOutcome::needsApproval;
    case LoginItemStep::none:
        break;
    }
    return LoginItemPolicy::outcome(m_item.status());
}


std::optional<QUrl> Services::leaderboardAddressFor(
    const QProcessEnvironment& environment, const std::optional<QString>& hiddenLeaderboardSetting)
{
    const std::optional<QUrl> kit = StridelogCore::Service::fromEnvironment(environment).address;
    // An address named by the environment comes first; the automatic one is only the fallback.
    // Either is just the default that the leaderboard's own setting may override.
    const QUrl kitAddress = kit ? *kit : orv::ORVEnvironment::automatic().baseURL();
    return LeaderboardAddress::resolve(environment, hiddenLeaderboardSetting, kitAddress);
}

Services Services::live(const std::optional<QString>& hiddenLeaderboardSetting,
    const std::shared_ptr<StridelogCore>& supportKit, const std::optional<QString>& storedTestKey)
{
    Services services;
    services.loginItem = LoginItemService::live();
    if (supportKit)
        services.diagnostics
            = std::make_shared<DiagnosticsService>(supportKit, DiagnosticsService::unconfiguredSurface());
    // Must come before the leaderboard services are made, as the scheme check and the server
    // configuration below both read this field.
    services.leaderboardAddress = leaderboardAddressFor(QProcessEnvironment::systemEnvironment(), hiddenLeaderboardSetting);
    // Plain http got this far only for a loopback host behind the tests'
    // switch; the transport the client sends through asks the same, and
    // would otherwise refuse every request as insecure.
    if (services.leaderboardAddress && services.leaderboardAddress->scheme() == QLatin1String("http"))
        orv::ORVTransport::setAllowsLoopbackHTTPForTesting(true);
    const QString ingestKey = StridelogCore::Service::fromEnvironment(QProcessEnvironment::systemEnvironment()).ingestKey;
    services.leaderboard = LeaderboardServices::make(LeaderboardServer::configured(storedTestKey,
        services.leaderboardAddress, ingestKey, StridelogCoreConfiguration::shipped().app));
    return services;
}

} // namespace stridelog
