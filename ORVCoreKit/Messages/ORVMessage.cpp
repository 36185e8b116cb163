/*
 * Reads messages and their surveys from JSON, writes them back, and works out from the answers
 * given so far which questions are shown. Reading is strict: a missing required key or a wrong
 * type throws ORVDecodingError and fails the message. Two things are softer: a question that
 * cannot be read is left out of its survey, and a malformed condition is ignored. Visibility is
 * computed in one pass over the questions in order; the list of shown questions, the filtered
 * answers and the completeness test all build on that pass, so they agree with each other.
 */
#include "ORVCoreKit/Messages/ORVMessage.h"

#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Json/ORVJsonStrings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace orv {

namespace {

using json = nlohmann::json;

// Answers and operands are doubles, so comparisons allow a tiny difference: 0.1 + 0.2 counts as
// equal to 0.3.
constexpr double kTolerance = 0.000000001;

using jsonstrings::qs;
using jsonstrings::ss;

// For required keys. A null is returned like any other value and then fails in the typed reader,
// so a required field cannot be null. The reference points into object and lives no longer than it
// does.
const json& messageMember(const json& object, const char* key)
{
    if (!object.is_object())
        throw ORVDecodingError("Expected an object.");
    auto it = object.find(key);
    if (it == object.end())
        throw ORVDecodingError(std::string("Missing key ") + key);
    return *it;
}

// A missing key and a null mean the same here: no value. The pointer is into object, so it must
// not outlive it.
const json* optional(const json& object, const char* key)
{
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

QString string(const json& value, const char* key)
{
    if (!value.is_string())
        throw ORVDecodingError(std::string("Expected a string at ") + key);
    return qs(value.get_ref<const std::string&>());
}

qint64 integer(const json& value, const char* key)
{
    // Refused first, because reading an unsigned number above the signed range as int64 would wrap
    // it to a negative one.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        throw ORVDecodingError(std::string("Out of range at ") + key);
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    // 5.0 reads as 5, as the service's JSON reader would.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 5.5 fails the whole-number test, and so does NaN, which is not equal to itself. The
        // bound stays just below 2^63, about 9.223e18, from where the conversion to qint64 would
        // be undefined; it also refuses infinity.
        if (std::trunc(d) == d && std::fabs(d) < 9.2e18)
            return static_cast<qint64>(d);
    }
    throw ORVDecodingError(std::string("Expected an integer at ") + key);
}

double number(const json& value, const char* key)
{
    if (!value.is_number())
        throw ORVDecodingError(std::string("Expected a number at ") + key);
    return value.get<double>();
}

bool boolean(const json& value, const char* key)
{
    if (!value.is_boolean())
        throw ORVDecodingError(std::string("Expected a Boolean at ") + key);
    return value.get<bool>();
}

Instant date(const json& value, const char* key)
{
    const QString text = string(value, key);
    auto instant = Instant::fromIso8601(text);
    if (!instant)
        throw ORVDecodingError("Not an ISO 8601 date");
    return *instant;
}

// Calls the reader only for a value that is there and not null. An optional field may thus be left
// out, but one of the wrong type still throws.
template <class T, class Read>
std::optional<T> read(const json& object, const char* key, Read r)
{
    const json* v = optional(object, key);
    if (!v)
        return std::nullopt;
    return r(*v, key);
}

// The words must match the table in Question::fromJSON, or a question written here would not read
// back. The final return serves only a value outside the enum.
const char* kindText(ORVMessage::Question::Kind kind)
{
    using K = ORVMessage::Question::Kind;
    switch (kind) {
    case K::nps: return "nps";
    case K::scale: return "scale";
    case K::slider: return "slider";
    case K::rating: return "rating";
    case K::choice: return "choice";
    case K::text: return "text";
    }
    return "text";
}

// Missing, null, empty text and an empty list all count as no answer. Text made only of spaces
// does count as an answer, since nothing is trimmed here.
bool isEmptyAnswer(const std::optional<ORVJSONValue>& answer)
{
    if (!answer || answer->isNull())
        return true;
    if (auto s = answer->stringValue())
        return s->isEmpty();
    if (auto a = answer->arrayValue())
        return a->empty();
    return false;
}

} // namespace

// --- Condition --------------------------------------------------------------

ORVMessage::Condition::Op ORVMessage::Condition::opFromText(const QString& t)
{
    if (t == QLatin1String("lte")) return Op::lte;
    if (t == QLatin1String("gte")) return Op::gte;
    if (t == QLatin1String("eq")) return Op::eq;
    if (t == QLatin1String("neq")) return Op::neq;
    if (t == QLatin1String("in")) return Op::in;
    // An operator not known here is no error: visibility ignores the condition and shows the
    // question.
    return Op::unknown;
}

ORVMessage::Condition ORVMessage::Condition::fromJSON(const nlohmann::json& value)
{
    // Parts of the wrong type are left unset instead of throwing, unlike in the other readers;
    // whether the condition counts is decided below from what was found.
    std::optional<QString> question, op;
    std::optional<ORVJSONValue> operand;
    if (value.is_object()) {
        if (auto it = value.find("question"); it != value.end() && it->is_string())
            question = qs(it->get<std::string>());
        if (auto it = value.find("op"); it != value.end() && it->is_string())
            op = qs(it->get<std::string>());
        // A "value" that is present but null still counts as an operand, so such a condition can
        // be complete.
        if (auto it = value.find("value"); it != value.end())
            operand = ORVJSONValue::fromJSON(*it);
    }
    Condition c;
    c.question = question.value_or(QString());
    // Kept as it came, so toJSON writes an unknown operator back unchanged.
    c.opText = op.value_or(QString());
    c.value = operand.value_or(ORVJSONValue::null());
    // Only a whole condition gets a known operator; anything less is ignored.
    c.complete = question && op && operand;
    c.op = c.complete ? opFromText(*op) : Op::unknown;
    return c;
}

nlohmann::json ORVMessage::Condition::toJSON() const
{
    // An incomplete condition is written without its value, so that it
    // reads back as the ignored condition it was.
    json out { { "question", ss(question) }, { "op", ss(opText) } };
    if (complete)
        out["value"] = value.toJSON();
    return out;
}

// Compares according to the type of the question referred to, not of the one being shown: numbers
// within the tolerance, choices by selected text, free text by its words. An empty answer
// satisfies nothing, not even neq, so a follow-up question stays hidden until the earlier one is
// answered.
bool isSatisfied(const ORVMessage::Condition& condition, const std::optional<ORVJSONValue>& answer, const ORVMessage::Question& question)
{
    using Op = ORVMessage::Condition::Op;
    if (isEmptyAnswer(answer))
        return false;
    const ORVJSONValue& v = condition.value;
    if (question.isNumeric()) {
        const auto a = answer->doubleValue();
        if (!a)
            return false;
        switch (condition.op) {
        // The tolerance widens both bounds: with operand 6, an answer of 6.0000000005 still passes
        // lte. An operand that is not a number makes each of these comparisons false, neq
        // included.
        case Op::lte: return v.doubleValue() && *a <= *v.doubleValue() + kTolerance;
        case Op::gte: return v.doubleValue() && *a >= *v.doubleValue() - kTolerance;
        case Op::eq: return v.doubleValue() && std::fabs(*v.doubleValue() - *a) < kTolerance;
        case Op::neq: return v.doubleValue() && !(std::fabs(*v.doubleValue() - *a) < kTolerance);
        case Op::in: {
            const auto items = v.arrayValue();
            if (!items)
                return false;
            for (const ORVJSONValue& item : *items) {
                if (auto n = item.doubleValue(); n && std::fabs(*n - *a) < kTolerance)
                    return true;
            }
            return false;
        }
        case Op::unknown: return false;
        }
        return false;
    }
    if (question.type == ORVMessage::Question::Kind::choice) {
        // The answer may be one text or a list of texts; both become a list, so the operators
        // below need only one rule. List items that are not text are passed over.
        QStringList selected;
        if (auto items = answer->arrayValue()) {
            for (const ORVJSONValue& item : *items) {
                if (auto s = item.stringValue())
                    selected.push_back(*s);
            }
        } else if (auto s = answer->stringValue()) {
            selected.push_back(*s);
        }
        switch (condition.op) {
        // With several selections, eq means "is among them": when a and b are selected, eq a
        // holds, neq a fails and neq c holds. For in, one selected item from the operand's list is
        // enough.
        case Op::eq: return v.stringValue() && selected.contains(*v.stringValue());
        case Op::neq: return v.stringValue() && !selected.contains(*v.stringValue());
        case Op::in: {
            const auto items = v.arrayValue();
            if (!items)
                return false;
            for (const ORVJSONValue& item : *items) {
                if (auto s = item.stringValue(); s && selected.contains(*s))
                    return true;
            }
            return false;
        }
        // Options have no order, so lte and gte are false here.
        default: return false;
        }
    }
    const auto a = answer->stringValue();
    const auto b = v.stringValue();
    if (!a || !b)
        return false;
    // Outer spaces and letter case do not count, so " Yes " equals "yes". For text only eq and neq
    // can hold; the other operators are false.
    const bool equal = a->trimmed().toLower() == b->trimmed().toLower();
    switch (condition.op) {
    case Op::eq: return equal;
    case Op::neq: return !equal;
    default: return false;
    }
}

// --- Question ---------------------------------------------------------------

ORVMessage::Question ORVMessage::Question::fromJSON(const nlohmann::json& value)
{
    Question q;
    q.id = string(messageMember(value, "id"), "id");
    const QString type = string(messageMember(value, "type"), "type");
    static const QMap<QString, Kind> kinds { { QStringLiteral("nps"), Kind::nps }, { QStringLiteral("scale"), Kind::scale },
        { QStringLiteral("slider"), Kind::slider }, { QStringLiteral("rating"), Kind::rating }, { QStringLiteral("choice"), Kind::choice },
        { QStringLiteral("text"), Kind::text } };
    // Throwing here costs only this question, because Survey::fromJSON catches the error and goes
    // on with the next one.
    auto kind = kinds.constFind(type);
    if (kind == kinds.constEnd())
        throw ORVDecodingError("Unknown question type");
    q.type = *kind;
    q.prompt = string(messageMember(value, "prompt"), "prompt");
    q.required = boolean(messageMember(value, "required"), "required");
    // Absent fields stay unset and no default is filled in, so toJSON writes only those that had a
    // value.
    q.scale = read<qint64>(value, "scale", integer);
    q.min = read<double>(value, "min", number);
    q.max = read<double>(value, "max", number);
    q.step = read<double>(value, "step", number);
    q.unit = read<QString>(value, "unit", string);
    q.minLabel = read<QString>(value, "min_label", string);
    q.maxLabel = read<QString>(value, "max_label", string);
    q.maxLength = read<qint64>(value, "max_length", integer);
    q.multiline = read<bool>(value, "multiline", boolean);
    q.placeholder = read<QString>(value, "placeholder", string);
    if (const json* options = optional(value, "options")) {
        if (!options->is_array())
            throw ORVDecodingError("Expected an array at options");
        QList<Option> list;
        // One broken option fails the whole question. An empty array is kept as an empty list,
        // distinct from no options at all, and is written back as such.
        for (const json& o : *options)
            list.push_back({ string(messageMember(o, "id"), "id"), string(messageMember(o, "title"), "title") });
        q.options = list;
    }
    q.multiple = read<bool>(value, "multiple", boolean);
    if (const json* condition = optional(value, "show_if"))
        q.showIf = Condition::fromJSON(*condition);
    return q;
}

nlohmann::json ORVMessage::Question::toJSON() const
{
    json out { { "id", ss(id) }, { "type", kindText(type) }, { "prompt", ss(prompt) }, { "required", required } };
    if (scale) out["scale"] = *scale;
    if (min) out["min"] = *min;
    if (max) out["max"] = *max;
    if (step) out["step"] = *step;
    if (unit) out["unit"] = ss(*unit);
    if (minLabel) out["min_label"] = ss(*minLabel);
    if (maxLabel) out["max_label"] = ss(*maxLabel);
    if (maxLength) out["max_length"] = *maxLength;
    if (multiline) out["multiline"] = *multiline;
    if (placeholder) out["placeholder"] = ss(*placeholder);
    if (options) {
        json list = json::array();
        for (const Option& o : *options)
            list.push_back(json { { "id", ss(o.id) }, { "title", ss(o.title) } });
        out["options"] = list;
    }
    if (multiple) out["multiple"] = *multiple;
    if (showIf) out["show_if"] = showIf->toJSON();
    return out;
}

// --- Survey -----------------------------------------------------------------

ORVMessage::Survey ORVMessage::Survey::fromJSON(const nlohmann::json& value)
{
    const json& questions = messageMember(value, "questions");
    if (!questions.is_array())
        throw ORVDecodingError("Expected an array at questions");
    // A missing or malformed list fails the survey, but a list in which no question can be read
    // gives a survey without questions.
    Survey s;
    for (const json& q : questions) {
        try {
            s.questions.push_back(Question::fromJSON(q));
        } catch (const ORVDecodingError&) {
            // A question this version cannot read is left out.
        }
    }
    return s;
}

nlohmann::json ORVMessage::Survey::toJSON() const
{
    json list = json::array();
    for (const Question& q : questions)
        list.push_back(q.toJSON());
    return json { { "questions", list } };
}

// Judges each question from the ones before it. Hiding carries on down the chain: if the second
// question is hidden, a third that depends on it is hidden too, even when answers still holds an
// old answer to the second.
QMap<QString, bool> ORVMessage::Survey::visibility(const ORVSurveyAnswers& answers) const
{
    QMap<QString, bool> visible;
    QMap<QString, Question> seen;
    for (const Question& q : questions) {
        bool shown = true;
        // A question without a condition, or with one that is to be ignored, is always shown.
        if (q.showIf && q.showIf->op != Condition::Op::unknown) {
            shown = false;
            auto referenced = seen.constFind(q.showIf->question);
            // A condition that names a later question, its own question or one that was left out
            // finds nothing in seen, so the question stays hidden.
            if (referenced != seen.constEnd() && visible.value(q.showIf->question)) {
                std::optional<ORVJSONValue> answer;
                if (auto a = answers.constFind(q.showIf->question); a != answers.constEnd())
                    answer = *a;
                shown = isSatisfied(*q.showIf, answer, *referenced);
            }
        }
        // Entered only after its own condition is judged. If two questions share an id, the later
        // result replaces the earlier one, and visibleQuestions applies it to both.
        visible.insert(q.id, shown);
        seen.insert(q.id, q);
    }
    return visible;
}

QList<ORVMessage::Question> ORVMessage::Survey::visibleQuestions(const ORVSurveyAnswers& answers) const
{
    const QMap<QString, bool> visible = visibility(answers);
    QList<Question> out;
    for (const Question& q : questions) {
        if (visible.value(q.id))
            out.push_back(q);
    }
    return out;
}

ORVSurveyAnswers ORVMessage::Survey::relevantAnswers(const ORVSurveyAnswers& answers) const
{
    const QMap<QString, bool> visible = visibility(answers);
    ORVSurveyAnswers out;
    for (auto it = answers.constBegin(); it != answers.constEnd(); ++it) {
        // value() gives false for an unknown key, so answers to ids the survey does not have are
        // dropped along with those of hidden questions.
        if (visible.value(it.key()))
            out.insert(it.key(), it.value());
    }
    return out;
}

bool ORVMessage::Survey::isComplete(const ORVSurveyAnswers& answers) const
{
    const ORVSurveyAnswers relevant = relevantAnswers(answers);
    // A required question counts only while it is shown, so an unanswered one behind an unmet
    // condition does not block completion. The test is whether an entry exists, whatever its
    // value; a survey with nothing required is complete from the start.
    for (const Question& q : visibleQuestions(answers)) {
        if (q.required && !relevant.contains(q.id))
            return false;
    }
    return true;
}

// --- Message ----------------------------------------------------------------

QString ORVMessage::seenKey() const
{
    // In a test message the revision is part of the key, so a new revision has a new key: id "m1"
    // with revision "3" gives "m1@3", and "m1@" without a revision. Otherwise the key is the id
    // alone, whatever the revision.
    return isTest() ? id + QLatin1Char('@') + revision.value_or(QString()) : id;
}

ORVMessage ORVMessage::fromJSON(const nlohmann::json& value)
{
    ORVMessage m;
    m.id = string(messageMember(value, "id"), "id");
    const QString kind = string(messageMember(value, "kind"), "kind");
    // An unknown kind, like an unknown style below, fails the whole message; no default is put in
    // its place.
    if (kind == QLatin1String("announcement"))
        m.kind = Kind::announcement;
    else if (kind == QLatin1String("whats_new"))
        m.kind = Kind::whatsNew;
    else if (kind == QLatin1String("survey"))
        m.kind = Kind::survey;
    else
        throw ORVDecodingError("Unknown message kind");
    const QString style = string(messageMember(value, "style"), "style");
    if (style == QLatin1String("banner"))
        m.style = Style::banner;
    else if (style == QLatin1String("sheet"))
        m.style = Style::sheet;
    else
        throw ORVDecodingError("Unknown message style");
    m.priority = integer(messageMember(value, "priority"), "priority");
    m.title = string(messageMember(value, "title"), "title");
    m.body = string(messageMember(value, "body"), "body");
    // The action may be absent, but once present it needs both a title and an address that parses,
    // or the message fails. StrictMode refuses malformed text where QUrl's default mode would try
    // to correct it.
    if (const json* action = optional(value, "action")) {
        const QString urlText = string(messageMember(*action, "url"), "url");
        const QUrl url(urlText, QUrl::StrictMode);
        if (urlText.isEmpty() || !url.isValid())
            throw ORVDecodingError("The action's url is not an address.");
        m.action = Action { string(messageMember(*action, "title"), "title"), url };
    }
    m.dismissTitle = read<QString>(value, "dismiss_title", string);
    m.startsAt = read<Instant>(value, "starts_at", date);
    m.endsAt = read<Instant>(value, "ends_at", date);
    const json& targeting = messageMember(value, "targeting");
    // Checked first because the dereference below needs objectValue to hold something. The content
    // is kept as generic values and not interpreted, so entries of any name are carried along.
    if (!targeting.is_object())
        throw ORVDecodingError("Expected an object at targeting");
    m.targeting = *ORVJSONValue::fromJSON(targeting).objectValue();
    if (const json* survey = optional(value, "survey"))
        m.survey = Survey::fromJSON(*survey);
    m.test = read<bool>(value, "test", boolean);
    m.revision = read<QString>(value, "revision", string);
    return m;
}

nlohmann::json ORVMessage::toJSON() const
{
    // Indexed by the enum's number, so the order must follow the declaration of Kind, and the
    // words must be those fromJSON compares with.
    static const char* kinds[] = { "announcement", "whats_new", "survey" };
    json out { { "id", ss(id) }, { "kind", kinds[static_cast<int>(kind)] }, { "style", style == Style::banner ? "banner" : "sheet" },
        { "priority", priority }, { "title", ss(title) }, { "body", ss(body) }, { "targeting", ORVJSONValue::object(targeting).toJSON() } };
    if (action)
        out["action"] = json { { "title", ss(action->title) }, { "url", ss(action->url.toString()) } };
    if (survey)
        out["survey"] = survey->toJSON();
    if (test)
        out["test"] = *test;
    if (revision)
        out["revision"] = ss(*revision);
    if (dismissTitle)
        out["dismiss_title"] = ss(*dismissTitle);
    // Written as text, which must stay in a form that Instant::fromIso8601 accepts, or the message
    // would no longer read back.
    if (startsAt)
        out["starts_at"] = ss(ORVJSON::string(*startsAt));
    if (endsAt)
        out["ends_at"] = ss(ORVJSON::string(*endsAt));
    return out;
}

} // namespace orv
