/*
 * Looks for an older live process of the same user running the same executable, using nothing but
 * /proc. earlierInstance() gathers the matching processes with candidatesFromProc(), takes its own
 * launch date from that same list, and lets earlierCandidate() choose by rank. The ranking touches
 * no system state, so it can be run on made-up candidates. Nothing is kept between calls: each one
 * scans /proc afresh.
 */
#include "OdometerPlatform/RunningInstance.h"

#include "Platform/Log.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace stridelog {

RunningInstanceCheck::RunningInstanceCheck(QString bundleIdentifier, int32_t processIdentifier)
    : m_bundleIdentifier(std::move(bundleIdentifier))
    , m_processIdentifier(processIdentifier)
{
}

std::optional<RunningInstanceCheck> RunningInstanceCheck::forCurrentProcess(
    const std::optional<QString>& bundleIdentifier)
{
    if (!bundleIdentifier)
        return std::nullopt;
    return RunningInstanceCheck(*bundleIdentifier, static_cast<int32_t>(::getpid()));
}

// The result is an index into `candidates`, not a process identifier. With own rank (100.0, 500),
// candidates (100.0, 480) and (90.0, 700) both rank below it, and the second is chosen because the
// date is compared before the identifier.
std::optional<size_t> RunningInstanceCheck::earlierCandidate(
    const std::vector<Candidate>& candidates, int32_t processIdentifier, std::optional<Instant> launchDate)
{
    // Missing dates all become the same value, so between two undated processes the lower
    // identifier decides.
    const Instant distantPast(-std::numeric_limits<double>::infinity());
    const auto rank = [&](std::optional<Instant> date, int32_t pid) {
        return std::pair(date.value_or(distantPast).secondsSinceReference, pid);
    };
    const auto own = rank(launchDate, processIdentifier);
    std::optional<size_t> chosen;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        if (c.processIdentifier == processIdentifier || c.isTerminated)
            continue;
        const auto r = rank(c.launchDate, c.processIdentifier);
        if (!(r < own))
            continue;
        if (!chosen || r < rank(candidates[*chosen].launchDate, candidates[*chosen].processIdentifier))
            chosen = i;
    }
    return chosen;
}

namespace {

// The program a process runs, as its /proc entry names it (relative to the
// open /proc folder); empty when it cannot be read (another user's process,
// a kernel thread, a process that ended meanwhile).
std::string executableAt(int procFolder, const char* entry)
{
    char link[64];
    std::snprintf(link, sizeof link, "%s/exe", entry);
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(procFolder, link, target, sizeof target);
    // readlinkat() cuts a long path silently and adds no terminator, so a result that fills the
    // buffer may be incomplete and counts as unreadable.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
        return {};
    return std::string(target, static_cast<size_t>(length));
}

// The boot time and the clock ticks that /proc start times count in.
std::optional<double> bootTime()
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : stat.readAll().split('\n'))
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toDouble();
    return std::nullopt;
}

struct ProcStat {
    char state = '?';
    double startSeconds = 0; // since boot
};

std::optional<ProcStat> readProcStat(int32_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    // The command name may hold spaces and parentheses: fields follow the last ')'.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // Skipping ") " makes fields[0] the state, the third field of the line; the start time, the
    // 22nd, is therefore fields[19], which is why at least 20 are required.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 20 || fields[0].isEmpty())
        return std::nullopt;
    ProcStat result;
    result.state = fields[0].at(0);
    // The start time is in clock ticks: at 100 ticks a second, 12345 becomes 123.45 s.
    result.startSeconds = fields[19].toDouble() / static_cast<double>(::sysconf(_SC_CLK_TCK));
    return result;
}

} // namespace

std::vector<RunningInstanceCheck::Candidate> RunningInstanceCheck::candidatesFromProc(int32_t ownProcess)
{
    // Runs before every launch over every process of the machine, so it reads
    // /proc with plain system calls: the link of each of this user's
    // processes, and the stat line only of those running this program.
    std::vector<Candidate> candidates;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return candidates;
    const int procFolder = ::dirfd(proc);
    const std::string ownExecutable = executableAt(procFolder, std::to_string(ownProcess).c_str());
    // An empty path must end the scan here: processes whose link cannot be read also give an empty
    // string and would all match.
    if (ownExecutable.empty()) {
        ::closedir(proc);
        return candidates;
    }
    const std::optional<double> boot = bootTime();
    const uid_t uid = ::getuid();
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        // strtol() sets errno on overflow but does not clear it on success, so an old value would
        // reject a good entry.
        errno = 0;
        const long number = std::strtol(entry->d_name, &end, 10);
        // Keeps only entries that are a number from end to end, dropping names such as "self", and
        // checks the range before the narrowing cast.
        if (end == entry->d_name || *end != '\0' || errno != 0 || number < 0 || number > INT32_MAX)
            continue;
        const auto pid = static_cast<int32_t>(number);
        struct stat info {};
        if (::fstatat(procFolder, entry->d_name, &info, 0) != 0 || info.st_uid != uid)
            continue;
        if (executableAt(procFolder, entry->d_name) != ownExecutable)
            continue;
        // The process may have ended since its link was read; it is then skipped.
        const std::optional<ProcStat> stat = readProcStat(pid);
        if (!stat)
            continue;
        Candidate candidate;
        candidate.processIdentifier = pid;
        candidate.isTerminated = stat->state == 'Z' || stat->state == 'X';
        // Every date in one scan uses the same boot time, so the order follows the start ticks;
        // without a boot time all stay undated.
        if (boot)
            candidate.launchDate = Instant::fromUnix(*boot + stat->startSeconds);
        // This process is listed too: earlierInstance() reads its own launch date from its entry.
        candidates.push_back(candidate);
    }
    ::closedir(proc);
    return candidates;
}

std::optional<int32_t> RunningInstanceCheck::earlierInstance() const
{
    const std::vector<Candidate> candidates = candidatesFromProc(m_processIdentifier);
    // If no entry matches, this stays empty and ranks as the distant past, so no dated candidate
    // can come before this process.
    std::optional<Instant> ownLaunch;
    for (const Candidate& c : candidates)
        if (c.processIdentifier == m_processIdentifier)
            ownLaunch = c.launchDate;
    const std::optional<size_t> index = earlierCandidate(candidates, m_processIdentifier, ownLaunch);
    if (!index)
        return std::nullopt;
    return candidates[*index].processIdentifier;
}

} // namespace stridelog
