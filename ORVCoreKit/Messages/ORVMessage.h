#pragma once
// One in-app message as the support service publishes it (announcement,
// what's new or survey; banner or sheet), with its JSON form (the service's
// list and the cache file share it). Decoding is strict for the message and
// tolerant in two places: a survey drops the questions it cannot read, and a
// condition it cannot read is kept as one that never hides its question.
// Survey rules decide which questions show, which answers count and whether
// a form may be sent. Plain values, any thread.
#include "ORVCoreKit/Core/ORVClock.h"
#include "ORVCoreKit/Json/ORVJSONValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orv {

using ORVSurveyAnswers = QMap<QString, ORVJSONValue>;

struct ORVMessage {
    enum class Kind { announcement, whatsNew, survey };
    enum class Style { banner, sheet };

    struct Action {
        QString title;
        QUrl url;
        bool operator==(const Action&) const = default;
    };

    struct Condition {
        enum class Op { lte, gte, eq, neq, in, unknown };
        QString question;
        Op op = Op::unknown;
        QString opText; // as written; what an unknown operator carries
        ORVJSONValue value;
        bool complete = false; // all three keys were readable

        bool operator==(const Condition& other) const
        {
            return question == other.question && op == other.op && (op != Op::unknown || opText == other.opText) && value == other.value
                && complete == other.complete;
        }
        static Op opFromText(const QString& text);
        // Never fails.
        static Condition fromJSON(const nlohmann::json& value);
        nlohmann::json toJSON() const;
    };

    struct Question {
        enum class Kind { nps, scale, slider, rating, choice, text };
        struct Option {
            QString id;
            QString title;
            bool operator==(const Option&) const = default;
        };

        QString id;
        Kind type = Kind::text;
        QString prompt;
        bool required = false;
        std::optional<qint64> scale;
        std::optional<double> min;
        std::optional<double> max;
        std::optional<double> step;
        std::optional<QString> unit;
        std::optional<QString> minLabel;
        std::optional<QString> maxLabel;
        std::optional<qint64> maxLength;
        std::optional<bool> multiline;
        std::optional<QString> placeholder;
        std::optional<QList<Option>> options;
        std::optional<bool> multiple;
        std::optional<Condition> showIf;

        bool operator==(const Question&) const = default;
        bool isNumeric() const { return type != Kind::choice && type != Kind::text; }
        static Question fromJSON(const nlohmann::json& value); // throws ORVDecodingError
        nlohmann::json toJSON() const;
    };

    struct Survey {
        QList<Question> questions;
        bool operator==(const Survey&) const = default;

        QMap<QString, bool> visibility(const ORVSurveyAnswers& answers) const;
        QList<Question> visibleQuestions(const ORVSurveyAnswers& answers) const;
        ORVSurveyAnswers relevantAnswers(const ORVSurveyAnswers& answers) const;
        bool isComplete(const ORVSurveyAnswers& answers) const;
        static Survey fromJSON(const nlohmann::json& value); // throws when "questions" is missing
        nlohmann::json toJSON() const;
    };

    QString id;
    Kind kind = Kind::announcement;
    Style style = Style::banner;
    qint64 priority = 0;
    QString title;
    QString body;
    std::optional<Action> action;
    std::optional<QString> dismissTitle;
    std::optional<Instant> startsAt;
    std::optional<Instant> endsAt;
    ORVJSONValue::Object targeting;
    std::optional<Survey> survey;
    std::optional<bool> test;
    std::optional<QString> revision;

    bool operator==(const ORVMessage&) const = default;
    bool isTest() const { return test.value_or(false); }
    // The id, or for a test message "<id>@<revision>".
    QString seenKey() const;

    static ORVMessage fromJSON(const nlohmann::json& value); // throws ORVDecodingError
    nlohmann::json toJSON() const;
};

// Whether the answer to the referenced question satisfies the condition.
bool isSatisfied(const ORVMessage::Condition& condition, const std::optional<ORVJSONValue>& answer, const ORVMessage::Question& question);

} // namespace orv
