#pragma once
// The payloads of the application's feature-usage events (validated against
// the usage schema; an invalid payload is never recorded), and the maker's
// list of its other applications shown in the About pane.
#include "ActivityModel/Catalogs/ChallengeCatalog.h"
#include "ActivityModel/App/UsageEvents.h"
#include "StridelogFeatures/Share/ShareCardKind.h"
#include "StridelogFeatures/Widgets/WidgetFamilyKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace stridelog {

namespace UsageEvents {

// "none", "base", "stretch": the "result" values in level order.
const QStringList& challengeResultValues();

std::optional<UsagePayload> onboardingCompleted();
std::optional<UsagePayload> shareCardSaved(const ShareCardType& type, ShareCardFormat format);
std::optional<UsagePayload> keyboardToggled(bool on);
std::optional<UsagePayload> widgetAdded(WidgetFamilyKind family);
std::optional<UsagePayload> csvExported();
std::optional<UsagePayload> calibrationChanged();
std::optional<UsagePayload> challengeMonthClosed(ChallengeLevel result);
std::optional<UsagePayload> leaderboardJoined();
std::optional<UsagePayload> leaderboardLeft();

} // namespace UsageEvents

struct OrvoWorksApp {
    QString name;
    QString line; // one-line English description
    QUrl url;
    QString icon; // image name "OrvoWorksApp-<name lower case, no spaces>"; also the identity

    const QString& id() const { return icon; }
    bool operator==(const OrvoWorksApp&) const = default;
};

namespace OrvoWorksApps {
// The maker's other applications, built once.
const QList<OrvoWorksApp>& others();
// The maker's own web site.
const QUrl& studioURL();
} // namespace OrvoWorksApps

} // namespace stridelog
