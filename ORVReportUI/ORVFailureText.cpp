/*
 * Turns a caught exception into one text for the user, first asking whether it is an
 * ORVTransportError and then choosing by its kind.
 */
#include "ORVReportUI/ORVFailureText.h"

#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKitUI/ORVTheme.h"

namespace orv::ORVFailureText {

QString of(const std::exception& error, const ORVStrings& strings, const ORVBrand& brand)
{
    const auto* transport = dynamic_cast<const ORVTransportError*>(&error);
    if (!transport)
        return QString::fromUtf8(error.what());
    const auto text = [&](ORVStringKey key) { return strings.string(key, brand); };
    switch (transport->kind()) {
    case ORVTransportError::Kind::rejected:
        // Status 413 is HTTP's answer for a body that is too large, so it gets the size text even
        // when the service sent a message.
        if (transport->status() == 413)
            return text(ORVStringKey::transportTooLarge);
        return transport->message().isEmpty() ? text(ORVStringKey::transportRejected) : transport->message();
    case ORVTransportError::Kind::busy:
        return text(ORVStringKey::transportBusy);
    case ORVTransportError::Kind::offline:
        return text(ORVStringKey::transportOffline);
    case ORVTransportError::Kind::unreadableAnswer:
        return text(ORVStringKey::transportUnreadableAnswer);
    case ORVTransportError::Kind::notAllowed:
        return text(ORVStringKey::transportNotAllowed);
    }
    // Reached only by a kind that has no case above.
    return transport->description();
}

} // namespace orv::ORVFailureText
