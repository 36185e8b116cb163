/*
 * Turns leaderboard failures into comparable values with a ready-made text. The named constructors
 * start from the plain case, add the payload and rebuild the text, which is stored in the object
 * so that what() only hands out a pointer. Name refusals carry their own fixed texts and a table
 * of raw strings, and an error that wraps one quotes its raw string.
 */
#include "Leaderboard/Client/LeaderboardError.h"

#include "ActivityModel/Coding/RawValue.h"

namespace stridelog {

// Ties each reason to its raw string for both directions of conversion. The specialization has to
// come before the first use of the conversion helpers for this type. The array size is fixed: a
// fifth entry does not compile until the 4 is raised.
template <>
struct RawValues<NameRefusal::Reason> {
    static constexpr std::array<std::pair<NameRefusal::Reason, const char*>, 4> table { {
        { NameRefusal::Reason::format, "format" },
        { NameRefusal::Reason::reserved, "reserved" },
        { NameRefusal::Reason::blocked, "blocked" },
        { NameRefusal::Reason::rateLimited, "rate_limited" },
    } };
};

namespace {

// Returns string literals, so the pointer stays valid for the whole run and what() allocates
// nothing.
const char* reasonWhat(NameRefusal::Reason reason)
{
    switch (reason) {
    case NameRefusal::Reason::format:
        return "player name refused: format";
    case NameRefusal::Reason::reserved:
        return "player name refused: reserved";
    case NameRefusal::Reason::blocked:
        return "player name refused: blocked";
    case NameRefusal::Reason::rateLimited:
        return "player name refused: rate_limited";
    }
    // Reached only by a value outside the enum; the switch has no default, which lets compilers
    // warn about a reason that was left out.
    return "player name refused";
}

} // namespace

NameRefusal::NameRefusal(Reason reason, std::optional<Instant> retryAt)
    : m_reason(reason)
    , m_retryAt(retryAt)
{
}

std::optional<NameRefusal::Reason> NameRefusal::reasonFromRawValue(QStringView raw)
{
    return fromRawValue<Reason>(raw);
}

QString NameRefusal::rawValue(Reason reason)
{
    // The namespace must be spelled out: an unqualified call would find this member function first
    // and recurse without end.
    return stridelog::rawValue(reason);
}

QList<NameRefusal::Reason> NameRefusal::allReasons()
{
    const auto cases = allCases<Reason>();
    return QList<Reason>(cases.cbegin(), cases.cend());
}

const char* NameRefusal::what() const noexcept
{
    return reasonWhat(m_reason);
}

LeaderboardError::LeaderboardError(Case errorCase)
    : m_case(errorCase)
{
    // Gives a case without payload its text at once; the named constructors call describe() again
    // after setting their payload, since the text does not follow the fields by itself.
    describe();
}

// With status 503 and a delay of 30 the text becomes "leaderboard error: retryable (status 503)
// retry after 30 s"; an absent value drops its part.
LeaderboardError LeaderboardError::retryable(std::optional<int> status, std::optional<double> retryAfter)
{
    LeaderboardError error(Case::retryable);
    error.m_status = status;
    error.m_retryAfter = retryAfter;
    error.describe();
    return error;
}

LeaderboardError LeaderboardError::nameRefused(const NameRefusal& refusal)
{
    LeaderboardError error(Case::nameRefused);
    error.m_refusal = refusal;
    error.describe();
    return error;
}

LeaderboardError LeaderboardError::rejected(int status, const QString& code)
{
    LeaderboardError error(Case::rejected);
    error.m_status = status;
    error.m_code = code;
    error.describe();
    return error;
}

// Borrows the code field as a mark. isStoreUnreadable() compares with the same literal, so both
// must change together.
LeaderboardError LeaderboardError::storeUnreadable()
{
    LeaderboardError error(Case::storage);
    error.m_code = QStringLiteral("unreadable");
    error.describe();
    return error;
}

QString LeaderboardError::caseName() const
{
    return caseName(m_case);
}

QString LeaderboardError::caseName(Case errorCase)
{
    switch (errorCase) {
    case Case::retryable:
        return QStringLiteral("retryable");
    case Case::nameRefused:
        return QStringLiteral("nameRefused");
    case Case::rejected:
        return QStringLiteral("rejected");
    case Case::tokenRevoked:
        return QStringLiteral("tokenRevoked");
    case Case::playerGone:
        return QStringLiteral("playerGone");
    case Case::codeInvalid:
        return QStringLiteral("codeInvalid");
    case Case::periodFrozen:
        return QStringLiteral("periodFrozen");
    case Case::blocked:
        return QStringLiteral("blocked");
    case Case::boardClosed:
        return QStringLiteral("boardClosed");
    case Case::unreadableAnswer:
        return QStringLiteral("unreadableAnswer");
    case Case::notJoined:
        return QStringLiteral("notJoined");
    case Case::closed:
        return QStringLiteral("closed");
    case Case::migrationPending:
        return QStringLiteral("migrationPending");
    case Case::storage:
        return QStringLiteral("storage");
    case Case::storeUnavailable:
        return QStringLiteral("storeUnavailable");
    }
    // Only for a value outside the enum; a new case needs its own branch above, or its text ends
    // after the colon.
    return QString();
}

// Builds the text from nothing each time, so a second call replaces the first text and does not
// add to it.
void LeaderboardError::describe()
{
    QString text = QStringLiteral("leaderboard error: ") + caseName();
    switch (m_case) {
    case Case::retryable:
        if (m_status)
            text += QStringLiteral(" (status %1)").arg(*m_status);
        if (m_retryAfter)
            text += QStringLiteral(" retry after %1 s").arg(*m_retryAfter);
        break;
    case Case::rejected:
        // The number is filled in first and the service's code last, so a percent marker inside
        // the code is left as it is. An error built from the bare case has no status and shows 0.
        text += QStringLiteral(" (status %1, %2)").arg(m_status.value_or(0)).arg(m_code);
        break;
    case Case::storage:
        if (!m_code.isEmpty())
            text += QStringLiteral(" (") + m_code + QLatin1Char(')');
        break;
    case Case::nameRefused:
        if (m_refusal)
            text += QStringLiteral(" (") + NameRefusal::rawValue(m_refusal->reason()) + QLatin1Char(')');
        break;
    default:
        break;
    }
    m_what = text.toStdString();
}

const char* LeaderboardError::what() const noexcept
{
    // The pointer belongs to this object's string: it is valid only while the error lives and is
    // not assigned to.
    return m_what.c_str();
}

// Payloads count only for the cases that use them, and the text is not compared. An absent status
// equals only another absent one, so network() differs from retryable(503).
bool operator==(const LeaderboardError& a, const LeaderboardError& b)
{
    if (a.m_case != b.m_case)
        return false;
    switch (a.m_case) {
    case LeaderboardError::Case::retryable:
        return a.m_status == b.m_status && a.m_retryAfter == b.m_retryAfter;
    case LeaderboardError::Case::nameRefused:
        return a.m_refusal == b.m_refusal;
    case LeaderboardError::Case::rejected:
        return a.m_status == b.m_status && a.m_code == b.m_code;
    default:
        // A case without payload equals only itself; the keyring's
        // "unreadable" mark on `storage` picks a text, it is no payload.
        return true;
    }
}

} // namespace stridelog
