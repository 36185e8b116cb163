#pragma once
// The support service's answer to a delivered report: the identifier it
// filed the report under, whether it opened a conversation, the known issue
// it matched and an update it offers. Read with the wire decoder ("resolved_in"
// and "resolvedIn" both match); unknown keys are ignored.
#include "ORVCoreKit/Storage/ORVJSON.h"

#include <QString>
#include <QUrl>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orv {

struct ORVReportReceipt {
    struct Issue {
        QString status;
        QString resolvedIn;
        bool operator==(const Issue&) const = default;
    };
    struct Update {
        QString version;
        qint64 build = 0;
        QUrl url;
        bool operator==(const Update&) const = default;
    };

    QString id;
    std::optional<bool> conversation;
    std::optional<Issue> issue;
    std::optional<Update> update;

    bool operator==(const ORVReportReceipt&) const = default;

    nlohmann::json toJSON(ORVKeyStyle style = ORVKeyStyle::wire) const;
    // Throws ORVDecodingError for anything that is not a whole receipt.
    static ORVReportReceipt fromJSON(const nlohmann::json& value, ORVKeyStyle style = ORVKeyStyle::wire);
};

} // namespace orv
