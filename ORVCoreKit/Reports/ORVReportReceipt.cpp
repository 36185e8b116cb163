/*
 * Writes a receipt to JSON and reads it back with the same keys, so the two methods must change
 * together. The key style is handed down to the nested issue and update objects, which are built
 * or read by their own writer or reader.
 */
#include "ORVCoreKit/Reports/ORVReportReceipt.h"

#include "ORVCoreKit/Storage/ORVCoding.h"

namespace orv {

using coding::json;

nlohmann::json ORVReportReceipt::toJSON(ORVKeyStyle style) const
{
    coding::ObjectWriter w(style);
    w.set("id", coding::text(id));
    w.setOptional("conversation", conversation, [](bool b) { return json(b); });
    w.setOptional("issue", issue, [style](const Issue& i) {
        coding::ObjectWriter iw(style);
        iw.set("status", coding::text(i.status)).set("resolvedIn", coding::text(i.resolvedIn));
        return iw.take();
    });
    w.setOptional("update", update, [style](const Update& u) {
        coding::ObjectWriter uw(style);
        // The fully encoded form is what the strict parsing in fromJSON can take back.
        uw.set("version", coding::text(u.version)).set("build", u.build).set("url", coding::text(u.url.toString(QUrl::FullyEncoded)));
        return uw.take();
    });
    return w.take();
}

ORVReportReceipt ORVReportReceipt::fromJSON(const nlohmann::json& value, ORVKeyStyle style)
{
    coding::ObjectReader r(value, style);
    ORVReportReceipt receipt;
    receipt.id = r.string("id");
    receipt.conversation = r.optionalBoolean("conversation");
    // Without an issue the member stays empty, but one that is present is read with both its
    // fields.
    if (const json* v = r.find("issue")) {
        coding::ObjectReader i(*v, style, r.path("issue"));
        receipt.issue = Issue { i.string("status"), i.string("resolvedIn") };
    }
    if (const json* v = r.find("update")) {
        coding::ObjectReader u(*v, style, r.path("update"));
        Update update;
        update.version = u.string("version");
        update.build = u.int64("build");
        // Kept as text so that the failure below can quote what was received, which a rejected
        // QUrl may no longer hold.
        const QString address = u.string("url");
        update.url = QUrl(address, QUrl::StrictMode);
        if (address.isEmpty() || !update.url.isValid())
            coding::fail(u.path("url"), "Not a URL: " + address.toStdString());
        receipt.update = update;
    }
    return receipt;
}

} // namespace orv
