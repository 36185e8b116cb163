/*
 * Decodes and encodes the board side of the service: visibility, standings, board pages, score
 * results, caps and the status answer. Private decode and encode helpers do the field work, and
 * the public fromJson and toJson members wrap them with decodeBody and dump. Caps exist in two
 * JSON shapes, a flat local one used by BoardCaps and ScorePolicy and a nested one used by
 * StatusAnswer, which are not interchangeable. The standard score policy is a shared constant that
 * fills gaps in the caps a status answer gives. Standing::topPercent is the one real calculation,
 * turning a rank into a rounded percentage.
 */
#include "Leaderboard/Models/BoardModels.h"

#include "ActivityModel/Coding/RawValue.h"
#include "Leaderboard/Client/WireCoding.h"

namespace stridelog {

// These texts are the wire form of the cases; changing one changes both what is written and what
// visibilityFromRawValue finds. decodeVisibility compares with its own literals, so it has to be
// kept in step.
template <>
struct RawValues<Visibility> {
    static constexpr std::array<std::pair<Visibility, const char*>, 3> table { {
        { Visibility::closed, "closed" },
        { Visibility::team, "team" },
        { Visibility::all, "all" },
    } };
};

template <>
struct RawValues<ReportReason> {
    static constexpr std::array<std::pair<ReportReason, const char*>, 3> table { {
        { ReportReason::offensive, "offensive" },
        { ReportReason::impersonation, "impersonation" },
        { ReportReason::other, "other" },
    } };
};

using namespace wire;

namespace {

// The cases are held in a local so that both iterators come from the same container.
template <typename E>
QList<E> caseList()
{
    const auto cases = allCases<E>();
    return QList<E>(cases.cbegin(), cases.cend());
}

// An unknown text falls back to closed, so a new visibility level is not mistaken for a wider one.
// A value that is not a string is left to readString to reject.
Visibility decodeVisibility(const Json& value, const QStringList& path)
{
    const QString text = jsoncoding::readString(value, path);
    return text == u"team" ? Visibility::team : text == u"all" ? Visibility::all : Visibility::closed;
}

ReportReason decodeReportReason(const Json& value, const QStringList& path)
{
    const QString text = jsoncoding::readString(value, path);
    const std::optional<ReportReason> reason = reportReasonFromRawValue(text);
    // Strict where decodeVisibility is lenient: an unknown reason is a decoding error. The
    // dereference below relies on fail not returning, because the optional is empty in this
    // branch.
    if (!reason) {
        jsoncoding::fail(JsonDecodingError::Kind::dataCorrupted, path,
                         QStringLiteral("Cannot initialize ReportReason from invalid String value ") + text);
    }
    return *reason;
}

BoardEntry decodeEntry(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    BoardEntry entry;
    // The rank is required for a listed entry, while decodePosition accepts a position without
    // one.
    entry.rank = object.requireInt("rank");
    entry.name = object.optionalString("name");
    entry.tag = object.optionalString("tag");
    // The default depends on the name, which must therefore be read first: without "hidden", a
    // nameless entry counts as hidden and one named "Runner" does not. An explicit value wins over
    // this in both cases.
    entry.hidden = optionalBool(object, "hidden").value_or(!entry.name.has_value());
    entry.value = object.requireDouble("value");
    entry.entryID = object.optionalString("entry_id");
    return entry;
}

OrderedJson encodeEntry(const BoardEntry& entry)
{
    OrderedJson object = OrderedJson::object();
    object["rank"] = entry.rank;
    if (entry.name)
        object["name"] = orderedText(*entry.name);
    if (entry.tag)
        object["tag"] = orderedText(*entry.tag);
    // Always written: a nameless entry with hidden false would otherwise come back as hidden,
    // through the decoder's default.
    object["hidden"] = entry.hidden;
    object["value"] = orderedNumber(entry.value, "value");
    if (entry.entryID)
        object["entry_id"] = orderedText(*entry.entryID);
    return object;
}

BoardPosition decodePosition(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    BoardPosition position;
    position.rank = optionalInt(object, "rank");
    position.percentile = optionalInt(object, "percentile");
    // A missing value becomes 0.0 and cannot be told from a real zero afterwards; rank and
    // percentile stay unset instead.
    position.value = object.optionalDouble("value").value_or(0.0);
    position.entryID = object.optionalString("entry_id");
    return position;
}

OrderedJson encodePosition(const BoardPosition& position)
{
    OrderedJson object = OrderedJson::object();
    if (position.rank)
        object["rank"] = *position.rank;
    if (position.percentile)
        object["percentile"] = *position.percentile;
    object["value"] = orderedNumber(position.value, "value");
    if (position.entryID)
        object["entry_id"] = orderedText(*position.entryID);
    return object;
}

QList<BoardEntry> decodeEntries(const ObjectReader& object, std::string_view key)
{
    QList<BoardEntry> entries;
    // This test must come before the next statement, which dereferences the result of find without
    // checking it. A missing list counts as an empty one.
    if (!object.has(key))
        return entries;
    const Json& list = *object.find(key);
    const QStringList path = object.pathTo(key);
    // Looping over an object would take its member values for entries, so the type is settled
    // first.
    if (!list.is_array())
        jsoncoding::failType(path, "an array", list);
    // Each entry's position goes into its path, so an error in the second one points at "1" below
    // the list's key. A single bad entry fails the whole list.
    int index = 0;
    for (const Json& item : list)
        entries.append(decodeEntry(item, path + QStringList { QString::number(index++) }));
    return entries;
}

OrderedJson encodeEntries(const QList<BoardEntry>& entries)
{
    OrderedJson list = OrderedJson::array();
    for (const BoardEntry& entry : entries)
        list.push_back(encodeEntry(entry));
    return list;
}

// The flat local shape: all three keys are required and the last is camel case. The service's
// shape, read by decodeWireBoard, nests the numbers under "caps" and spells it "hours_per_day".
BoardCaps decodeLocalCaps(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    return BoardCaps { object.requireString("unit"), object.requireDouble("hourly"), object.requireInt("hoursPerDay") };
}

// The unnamed string is the board key that encodeBoardMap passes to its callback. Taking it lets
// this function be handed over directly, without a lambda.
OrderedJson encodeLocalCaps(const BoardCaps& caps, const std::string&)
{
    OrderedJson object = OrderedJson::object();
    object["unit"] = orderedText(caps.unit);
    object["hourly"] = orderedNumber(caps.hourly, "hourly");
    object["hoursPerDay"] = caps.hoursPerDay;
    return object;
}

NameRulesAnswer decodeNameRules(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    // Three of these are optional integers in a row, so the initializers must follow the member
    // order; a swap would compile.
    return NameRulesAnswer { optionalInt(object, "min_length"), optionalInt(object, "max_length"),
                             optionalInt(object, "max_changes_per_30_days"), optionalStringList(object, "reserved") };
}

OrderedJson encodeNameRules(const NameRulesAnswer& rules)
{
    OrderedJson object = OrderedJson::object();
    if (rules.minLength)
        object["min_length"] = *rules.minLength;
    if (rules.maxLength)
        object["max_length"] = *rules.maxLength;
    if (rules.maxChangesPer30Days)
        object["max_changes_per_30_days"] = *rules.maxChangesPer30Days;
    // An unset list writes no key, while a list that is set but empty writes [], which keeps the
    // two states apart.
    if (rules.reserved) {
        OrderedJson list = OrderedJson::array();
        for (const QString& word : *rules.reserved)
            list.push_back(orderedText(word));
        object["reserved"] = list;
    }
    return object;
}

// One board of a status answer's "boards": every key optional, each checked
// for its type. The caps in force fall back on the standard caps of the same
// board; a board without them, or with caps not above zero, is left out.
std::optional<BoardCaps> decodeWireBoard(const LeaderboardBoard& board, const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    // Unit and caps are read before any decision to drop the board, so a value of the wrong type
    // is still an error for a board that would be left out.
    const std::optional<QString> unit = object.optionalString("unit");
    std::optional<double> hourly;
    std::optional<int64_t> hoursPerDay;
    if (object.has("caps")) {
        const ObjectReader caps = object.requireObject("caps");
        hourly = caps.optionalDouble("hourly");
        hoursPerDay = optionalInt(caps, "hours_per_day");
    }
    const auto& standard = ScorePolicy::standard().boards;
    const auto found = standard.constFind(board);
    // Points into the static standard policy, so it stays valid for the whole function. It is null
    // for a board the standard policy does not list.
    const BoardCaps* fallback = found == standard.cend() ? nullptr : &*found;

    // Only a missing number is filled in. For the pointer board, {"caps":{"hourly":2000}} gives
    // unit "m", 2000.0 an hour and 16 hours, but an explicit hourly of 0 is not replaced and drops
    // the board below.
    if (!hourly && fallback)
        hourly = fallback->hourly;
    // Written as a negated comparison so that NaN is rejected too; *hourly <= 0.0 would let it
    // through.
    if (!hourly || !(*hourly > 0.0))
        return std::nullopt;
    if (!hoursPerDay && fallback)
        hoursPerDay = fallback->hoursPerDay;
    if (!hoursPerDay || *hoursPerDay <= 0)
        return std::nullopt;
    // A board unknown to the standard policy is kept when it brings both caps itself; if it names
    // no unit, it gets an empty one.
    return BoardCaps { unit.value_or(fallback ? fallback->unit : QString()), *hourly, *hoursPerDay };
}

} // namespace

// ---- LeaderboardBoard ---------------------------------------------------------

QList<LeaderboardBoard> LeaderboardBoard::all()
{
    // Names the same three boards as ScorePolicy::standard(). A new built-in board has to be added
    // to both, or its caps have no fallback.
    return { pointer(), scroll(), clicks() };
}

LeaderboardBoard LeaderboardBoard::fromJson(QByteArrayView json)
{
    return decodeBody(json, [](const Json& value, const QStringList& path) {
        // Any string makes a board, including one that is not in all(), so boards the service adds
        // later still decode.
        return LeaderboardBoard(jsoncoding::readString(value, path));
    });
}

QByteArray LeaderboardBoard::toJson() const
{
    return jsoncoding::dump(orderedText(m_rawValue));
}

size_t qHash(const LeaderboardBoard& board, size_t seed) noexcept
{
    // Only the raw text is hashed, so two boards with the same text land in the same place for a
    // given seed.
    return qHash(board.rawValue(), seed);
}

// ---- Visibility and ReportReason ---------------------------------------------

QString rawValue(Visibility visibility)
{
    // The explicit template argument keeps this from calling itself, since overload resolution
    // prefers a non-template function.
    return stridelog::rawValue<Visibility>(visibility);
}

std::optional<Visibility> visibilityFromRawValue(QStringView raw)
{
    return fromRawValue<Visibility>(raw);
}

QList<Visibility> allVisibilities()
{
    return caseList<Visibility>();
}

Visibility visibilityFromJson(QByteArrayView json)
{
    return decodeBody(json, decodeVisibility);
}

QByteArray toJson(Visibility visibility)
{
    return jsoncoding::dump(orderedText(rawValue(visibility)));
}

QString rawValue(ReportReason reason)
{
    return stridelog::rawValue<ReportReason>(reason);
}

std::optional<ReportReason> reportReasonFromRawValue(QStringView raw)
{
    return fromRawValue<ReportReason>(raw);
}

QList<ReportReason> allReportReasons()
{
    return caseList<ReportReason>();
}

ReportReason reportReasonFromJson(QByteArrayView json)
{
    // Fails on an unknown reason, whereas reportReasonFromRawValue returns an empty optional that
    // the caller can handle.
    return decodeBody(json, decodeReportReason);
}

QByteArray toJson(ReportReason reason)
{
    return jsoncoding::dump(orderedText(rawValue(reason)));
}

// ---- Standing -------------------------------------------------------------------

std::optional<int64_t> Standing::topPercent() const
{
    // A closed board or a missing rank gives no figure, even when a percentile is present.
    // Rejecting players <= 0 also keeps the division below from dividing by zero.
    if (!open || !rank || *rank <= 0 || players <= 0)
        return std::nullopt;
    // 128-bit arithmetic: 100 × rank and the sums below cannot overflow for
    // any 64-bit rank, count or percentile, so hostile numbers give an exact
    // figure (then clamped) instead of undefined behaviour.
    __extension__ using Wide = __int128;
    // Adding players - 1 before dividing rounds up: rank 7 of 120 gives (700 + 119) / 120 = 6. A
    // percentile sent by the service is used as it is, without this step.
    Wide p = percentile ? Wide(*percentile) : (Wide(100) * *rank + players - 1) / players;
    // Rounds up to a multiple of five, so 6 becomes 10 / 5 * 5 = 10 and 5 stays 5.
    Wide q = (p + 4) / 5 * 5;
    // The floor catches zero and negative percentiles: -20 becomes -15 above and then 5.
    if (q <= 5)
        q = 5;
    // The ceiling matters when the rank exceeds the player count: rank 300 of 200 gives 150, which
    // is cut to 100.
    if (q > 100)
        q = 100;
    // The value now lies between 5 and 100, so narrowing it loses nothing.
    return static_cast<int64_t>(q);
}

Standing Standing::fromJson(QByteArrayView json)
{
    return decodeBody(json, decodeStanding);
}

QByteArray Standing::toJson() const
{
    return jsoncoding::dump(encodeStanding(*this));
}

// ---- Board pages ----------------------------------------------------------------

BoardEntry BoardEntry::fromJson(QByteArrayView json)
{
    return decodeBody(json, decodeEntry);
}

QByteArray BoardEntry::toJson() const
{
    return jsoncoding::dump(encodeEntry(*this));
}

BoardPosition BoardPosition::fromJson(QByteArrayView json)
{
    return decodeBody(json, decodePosition);
}

QByteArray BoardPosition::toJson() const
{
    return jsoncoding::dump(encodePosition(*this));
}

BoardPage BoardPage::fromJson(QByteArrayView json)
{
    return decodeBody(json, [](const Json& value, const QStringList& path) {
        const ObjectReader object(value, path);
        BoardPage page;
        // Period and board identify the page and are required. The counts, flags and lists after
        // them have defaults, and a page that does not say it is open is taken as not open.
        page.period = requireMonthKey(object, "period");
        page.board = LeaderboardBoard(object.requireString("board"));
        page.players = optionalInt(object, "players").value_or(0);
        page.minPlayers = optionalInt(object, "min_players").value_or(0);
        page.open = optionalBool(object, "open").value_or(false);
        page.frozen = optionalBool(object, "frozen").value_or(false);
        page.top = decodeEntries(object, "top");
        page.around = decodeEntries(object, "around");
        // Left unset when the key is absent, so a caller can tell "no position" from a position
        // without a rank.
        if (object.has("you"))
            page.you = decodePosition(object.require("you"), object.pathTo("you"));
        return page;
    });
}

QByteArray BoardPage::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object["period"] = orderedText(period.string());
    object["board"] = orderedText(board.rawValue());
    object["players"] = players;
    object["min_players"] = minPlayers;
    object["open"] = open;
    object["frozen"] = frozen;
    // Both lists are written even when empty; only "you" can be missing from the output.
    object["top"] = encodeEntries(top);
    object["around"] = encodeEntries(around);
    if (you)
        object["you"] = encodePosition(*you);
    return jsoncoding::dump(object);
}

// ---- Scores answer --------------------------------------------------------------

ScoresAnswer ScoresAnswer::fromJson(QByteArrayView json)
{
    return decodeBody(json, [](const Json& value, const QStringList& path) {
        const ObjectReader object(value, path);
        ScoresAnswer answer;
        // The two maps are read independently, so an answer may bring either one, both or neither;
        // a missing one stays empty.
        if (object.has("accepted"))
            answer.accepted = decodeBoardMap<double>(object.require("accepted"), object.pathTo("accepted"), decodeDouble);
        if (object.has("standings")) {
            answer.standings = decodeBoardMap<Standing>(object.require("standings"), object.pathTo("standings"),
                                                        decodeStanding);
        }
        return answer;
    });
}

QByteArray ScoresAnswer::toJson() const
{
    OrderedJson object = OrderedJson::object();
    // The board's key goes to orderedNumber as the label of the number, where other encoders pass
    // a fixed field name.
    object["accepted"] = encodeBoardMap(accepted, [](double value, const std::string& key) { return orderedNumber(value, key); });
    object["standings"] = encodeBoardMap(standings, [](const Standing& standing, const std::string&) {
        return encodeStanding(standing);
    });
    return jsoncoding::dump(object);
}

size_t qHash(const ReportedName& name, size_t seed) noexcept
{
    // Both fields take part, so the same entry in two periods normally hashes differently. Equal
    // names must hash equally, so a field ignored by the comparison must not be mixed in here.
    return qHashMulti(seed, name.entryID, name.period);
}

// ---- Caps and policy ------------------------------------------------------------

BoardCaps BoardCaps::fromJson(QByteArrayView json)
{
    return decodeBody(json, decodeLocalCaps);
}

QByteArray BoardCaps::toJson() const
{
    // The empty braces fill the board key parameter, which encodeLocalCaps ignores.
    return jsoncoding::dump(encodeLocalCaps(*this, {}));
}

const ScorePolicy& ScorePolicy::standard()
{
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid; decodeWireBoard relies on that. C++ guarantees that concurrent first calls build
    // it once.
    static const ScorePolicy policy { {
        { LeaderboardBoard::pointer(), BoardCaps { QStringLiteral("m"), 1500.0, 16 } },
        { LeaderboardBoard::scroll(), BoardCaps { QStringLiteral("m"), 1500.0, 16 } },
        { LeaderboardBoard::clicks(), BoardCaps { QStringLiteral("count"), 5000.0, 16 } },
    } };
    return policy;
}

ScorePolicy ScorePolicy::fromJson(QByteArrayView json)
{
    return decodeBody(json, [](const Json& value, const QStringList& path) {
        const ObjectReader object(value, path);
        // Uses the strict local decoder: "boards" and every cap in it must be complete, with no
        // fallback on the standard policy.
        return ScorePolicy { decodeBoardMap<BoardCaps>(object.require("boards"), object.pathTo("boards"), decodeLocalCaps) };
    });
}

QByteArray ScorePolicy::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object["boards"] = encodeBoardMap(boards, encodeLocalCaps);
    return jsoncoding::dump(object);
}

// ---- Name rules -----------------------------------------------------------------

NameRulesAnswer NameRulesAnswer::fromJson(QByteArrayView json)
{
    return decodeBody(json, decodeNameRules);
}

QByteArray NameRulesAnswer::toJson() const
{
    return jsoncoding::dump(encodeNameRules(*this));
}

// ---- Status answer --------------------------------------------------------------

StatusAnswer StatusAnswer::fromJson(QByteArrayView json)
{
    return decodeBody(json, [](const Json& value, const QStringList& path) {
        const ObjectReader object(value, path);
        StatusAnswer answer;
        if (object.has("visibility"))
            answer.visibility = decodeVisibility(object.require("visibility"), object.pathTo("visibility"));
        // Without this object, or without "current" in it, the answer fails; the closing date may
        // be missing.
        const ObjectReader period = object.requireObject("period");
        answer.period = requireMonthKey(period, "current");
        answer.closesAt = optionalDate(period, "closes_at");
        answer.minPlayers = optionalInt(object, "min_players").value_or(0);
        // An absent "boards" gives the whole standard policy, but an empty object gives a policy
        // with no boards at all. The fallback for missing caps works within a board that is listed
        // and does not add boards that are not.
        if (object.has("boards")) {
            const Json& boards = object.require("boards");
            const QStringList boardsPath = object.pathTo("boards");
            const ObjectReader checked(boards, boardsPath);
            for (auto it = boards.begin(); it != boards.end(); ++it) {
                const LeaderboardBoard board(QString::fromStdString(it.key()));
                // A board whose caps cannot be used is skipped without failing the answer, so
                // policy.boards can hold fewer boards than the JSON.
                if (const auto caps = decodeWireBoard(board, it.value(), boardsPath + QStringList { board.rawValue() }))
                    answer.policy.boards.insert(board, *caps);
            }
        } else {
            answer.policy = ScorePolicy::standard();
        }
        if (object.has("names"))
            answer.nameRules = decodeNameRules(object.require("names"), object.pathTo("names"));
        return answer;
    });
}

QByteArray StatusAnswer::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object["visibility"] = orderedText(rawValue(visibility));
    OrderedJson periodObject = OrderedJson::object();
    periodObject["current"] = orderedText(period.string());
    if (closesAt)
        periodObject["closes_at"] = orderedDate(*closesAt);
    object["period"] = periodObject;
    object["min_players"] = minPlayers;
    // Writes the nested shape that decodeWireBoard reads, not the one from encodeLocalCaps. The
    // key is present even for an empty policy; without it, reading the result back would bring in
    // the standard policy. Caps filled in from the standard policy are written as explicit
    // numbers.
    object["boards"] = encodeBoardMap(policy.boards, [](const BoardCaps& caps, const std::string&) {
        OrderedJson board = OrderedJson::object();
        board["unit"] = orderedText(caps.unit);
        OrderedJson capsObject = OrderedJson::object();
        capsObject["hourly"] = orderedNumber(caps.hourly, "hourly");
        capsObject["hours_per_day"] = caps.hoursPerDay;
        board["caps"] = capsObject;
        return board;
    });
    if (nameRules)
        object["names"] = encodeNameRules(*nameRules);
    return jsoncoding::dump(object);
}

} // namespace stridelog
