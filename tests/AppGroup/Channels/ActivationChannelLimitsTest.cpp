// The activation socket stays usable whatever other processes of the user do
// to it: the listener runs in a child process of its own, with few file
// descriptors (RLIMIT_NOFILE lowered), as a program started with a small
// limit has; the test opens more connections than the channel holds, or
// leaves the listener without descriptors for a while, and then hands it a
// link as a second start does.
#include "AppGroup/Channels/ActivationChannel.h"

#include "TestSupport/Eventually.h"
#include "TestSupport/Sanitizer.h"
#include "TestSupport/TempDir.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace stridelog {
namespace {

constexpr const char* kSocketVariable = "STRIDELOG_TEST_CHANNEL_SOCKET";
constexpr const char* kLimitVariable = "STRIDELOG_TEST_CHANNEL_NOFILE";
const QString kLink = QStringLiteral("stridelog://open?tab=history");

// The listener: says "listening", then "message <text>" for each message
// taken; on "fill" it takes every free descriptor ("full"), on "free" gives
// them back ("freed"); ends when its input closes.
TEST(ActivationChannelChild, DISABLED_Listen)
{
    const char* path = std::getenv(kSocketVariable);
    if (!path)
        GTEST_SKIP() << "started only by the channel's limit tests";
    const rlimit limit { rlim_t(std::atoi(std::getenv(kLimitVariable))), rlim_t(std::atoi(std::getenv(kLimitVariable))) };
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    ActivationChannel channel(QString::fromLocal8Bit(path));
    QObject::connect(&channel, &ActivationChannel::activated, [](const QString& message) {
        std::printf("message %s\n", qPrintable(message));
        std::fflush(stdout);
    });
    ASSERT_TRUE(channel.listen());
    std::printf("listening\n");
    std::fflush(stdout);

    std::vector<int> taken;
    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char bytes[64];
        const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got <= 0) {
            loop.quit();
            return;
        }
        pending.append(bytes, got);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray command = pending.left(end);
            pending.remove(0, end + 1);
            if (command == "fill") {
                for (int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC); descriptor >= 0;
                     descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
                    taken.push_back(descriptor);
                std::printf("full\n");
            } else if (command == "free") {
                for (const int descriptor : taken)
                    ::close(descriptor);
                taken.clear();
                std::printf("freed\n");
            }
            std::fflush(stdout);
        }
    });
    loop.exec();
}

// The child process running the listener above.
class Listener {
public:
    Listener(const QString& path, int descriptorLimit)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kSocketVariable), path);
        environment.insert(QString::fromLatin1(kLimitVariable), QString::number(descriptorLimit));
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=ActivationChannelChild.DISABLED_Listen"),
                QStringLiteral("--gtest_also_run_disabled_tests") });
    }
    ~Listener()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }
    void send(const QByteArray& command) { m_process.write(command + '\n'); }
    // Waits for a line of its output.
    bool said(const QString& line)
    {
        return test::eventually([&] {
            m_output += QString::fromLocal8Bit(m_process.readAllStandardOutput());
            return m_output.split(QLatin1Char('\n')).contains(line);
        });
    }
    bool logged(const QString& text)
    {
        return test::eventually([&] {
            m_log += QString::fromLocal8Bit(m_process.readAllStandardError());
            return m_log.contains(text);
        });
    }
    std::string output()
    {
        m_output += QString::fromLocal8Bit(m_process.readAllStandardOutput());
        m_log += QString::fromLocal8Bit(m_process.readAllStandardError());
        return QString(m_output + m_log).toStdString();
    }

private:
    QProcess m_process;
    QString m_output;
    QString m_log;
};

// A connection that sends nothing; -1 when the listener's queue took none.
int idleConnection(const QString& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Whether the listener has closed the connection (end of file).
bool closedByListener(int descriptor)
{
    char byte = 0;
    return ::recv(descriptor, &byte, 1, MSG_DONTWAIT) == 0;
}

struct CrowdCase {
    const char* name;
    int processes; // each holding its connections
    int connectionsEach;
    int listenerDescriptors; // the listener's RLIMIT_NOFILE
};

class ActivationChannelCrowd : public ::testing::TestWithParam<CrowdCase> { };

// More connections than the listener could take descriptors for: it holds
// a few per process and a few more in all, closes the others at once and
// idle ones after a few seconds, and a second start's link still arrives.
TEST_P(ActivationChannelCrowd, ALinkArrivesThroughMoreConnectionsThanTheListenerHolds)
{
    const CrowdCase& c = GetParam();
    test::TempDir folder;
    const QString path = folder.path() + QStringLiteral("/app.activation");
    Listener listener(path, c.listenerDescriptors);
    ASSERT_TRUE(listener.said(QStringLiteral("listening"))) << listener.output();

    std::vector<int> mine;
    std::vector<pid_t> others;
    if (c.processes == 1) {
        for (int index = 0; index < c.connectionsEach; ++index)
            if (const int descriptor = idleConnection(path); descriptor >= 0)
                mine.push_back(descriptor);
        ASSERT_GT(int(mine.size()), c.listenerDescriptors);
    } else {
        for (int process = 0; process < c.processes; ++process) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                for (int index = 0; index < c.connectionsEach; ++index)
                    idleConnection(path);
                for (;;)
                    ::pause();
            }
            others.push_back(child);
        }
    }

    ActivationChannel::Delivery delivery = ActivationChannel::Delivery::notDelivered;
    {
        std::jthread sender([&] { delivery = ActivationChannel::deliver(path, kLink, 5000, 5000); });
    }
    EXPECT_EQ(delivery, ActivationChannel::Delivery::taken) << listener.output();
    EXPECT_TRUE(listener.said(QStringLiteral("message ") + kLink)) << listener.output();
    // Every connection left idle is closed in the end.
    if (!mine.empty()) {
        EXPECT_TRUE(test::eventually([&] {
            return std::all_of(mine.begin(), mine.end(), [](int descriptor) { return closedByListener(descriptor); });
        }));
    }
    for (const int descriptor : mine)
        ::close(descriptor);
    for (const pid_t child : others) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, ActivationChannelCrowd,
    ::testing::Values(CrowdCase { "OneProcess", 1, 300, 64 }, CrowdCase { "ManyProcesses", 12, 4, 40 }),
    [](const auto& info) { return std::string(info.param.name); });

// With no descriptor left (other files fill the table), a connection cannot
// be taken: the listener keeps listening and takes it once descriptors are
// free again.
TEST(ActivationChannelLimits, AListenerOutOfDescriptorsKeepsListening)
{
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizers need descriptors of their own to check the listener (UBSan opens a pipe "
                        "to look at memory), so a process without any cannot run under them";
    test::TempDir folder;
    const QString path = folder.path() + QStringLiteral("/app.activation");
    Listener listener(path, 64);
    ASSERT_TRUE(listener.said(QStringLiteral("listening"))) << listener.output();
    listener.send("fill");
    ASSERT_TRUE(listener.said(QStringLiteral("full"))) << listener.output();

    ActivationChannel::Delivery delivery = ActivationChannel::Delivery::notDelivered;
    std::jthread sender([&] { delivery = ActivationChannel::deliver(path, kLink, 20000, 20000); });
    ASSERT_TRUE(listener.logged(QStringLiteral("cannot take a connection"))) << listener.output();
    listener.send("free");
    ASSERT_TRUE(listener.said(QStringLiteral("freed"))) << listener.output();
    sender.join();
    EXPECT_EQ(delivery, ActivationChannel::Delivery::taken) << listener.output();
    EXPECT_TRUE(listener.said(QStringLiteral("message ") + kLink)) << listener.output();
}

} // namespace
} // namespace stridelog
