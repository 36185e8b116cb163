/*
 * Runs FeedUpdater through whole update cycles against a loopback HTTP server, then checks its URL
 * rule and the Ed25519 verification on their own. UpdateServer serves a feed and a package signed
 * with a key made on the spot, and hands the updater matching inputs, so each test changes just
 * the part it is about. Reports turns the updater's signals into a list of short names, and tests
 * wait until the last one tells that the cycle ended. The order matters: the server comes first
 * because the updater's callbacks point into it, and Reports is connected before start() so that
 * no signal is missed.
 */
#include "Stridelog/Updates/FeedUpdater.h"
#include "Stridelog/Updates/Ed25519.h"
#include "Stridelog/Updates/PackageHandOver.h"
#include "Stridelog/Updates/UpdateCoordinator.h"

#include "ORVCoreKit/LoopbackService.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/FakeXdgOpen.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>

#include <gtest/gtest.h>

using namespace stridelog;
using orv::test::LoopbackService;

namespace {

// A fresh Ed25519 key pair, made by the test.
struct SigningKey {
    // The pointer owns the OpenSSL key and frees it with EVP_PKEY_free. Each SigningKey makes its
    // own pair, so two of them never verify each other's signatures.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key { EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
        &EVP_PKEY_free };

    QByteArray publicKey() const
    {
        QByteArray bytes(32, '\0');
        // Goes in as the size of the buffer and comes back as the number of bytes written; a raw
        // Ed25519 public key has 32.
        size_t length = 32;
        EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(bytes.data()), &length);
        return bytes;
    }
    QByteArray sign(const QByteArray& message) const
    {
        // An Ed25519 signature is always 64 bytes, so the buffer can be sized before signing.
        QByteArray signature(64, '\0');
        size_t length = 64;
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // The digest argument stays null because Ed25519 does its own hashing; naming a digest
        // here makes OpenSSL refuse.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key.get());
        // Signs the message in a single call, since OpenSSL offers no piecewise update and final
        // steps for plain Ed25519.
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
            reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
        EVP_MD_CTX_free(context);
        return signature;
    }
};

// Every report of the updater, in order, as short names.
struct Reports {
    QStringList names;
    // Empty until the updater says a package is ready; calling it before then would throw.
    std::function<void()> installNow;
    // The handlers keep this object's address, so it must stay where it is while the updater can
    // still emit. A copy would not receive later reports, because the handlers would go on writing
    // to the first object.
    explicit Reports(FeedUpdater& updater)
    {
        QObject::connect(&updater, &SoftwareUpdater::didFinishLoadingFeed, [this] { names << QStringLiteral("feed"); });
        QObject::connect(&updater, &SoftwareUpdater::didFindValidUpdate,
            [this](const UpdateItem& item) { names << QStringLiteral("found ") + item.displayVersion; });
        QObject::connect(&updater, &SoftwareUpdater::didNotFindUpdate, [this] { names << QStringLiteral("none"); });
        QObject::connect(&updater, &SoftwareUpdater::willDownloadUpdate, [this] { names << QStringLiteral("download"); });
        QObject::connect(&updater, &SoftwareUpdater::didDownloadUpdate, [this] { names << QStringLiteral("downloaded"); });
        // An error without a code is written as 0, so "failed 0" means that no code was given.
        QObject::connect(&updater, &SoftwareUpdater::failedToDownloadUpdate, [this](const UpdaterError& e) {
            names << QStringLiteral("failed %1").arg(e.code.value_or(0));
        });
        // The action is kept, not run, so that a test can look at the state between "ready" and
        // the install and choose the moment itself.
        QObject::connect(&updater, &SoftwareUpdater::willInstallUpdateOnQuit,
            [this](const UpdateItem&, const std::function<void()>& action) {
                names << QStringLiteral("ready");
                installNow = action;
            });
        QObject::connect(&updater, &SoftwareUpdater::willInstallUpdate, [this] { names << QStringLiteral("install"); });
        QObject::connect(&updater, &SoftwareUpdater::didAbort, [this](const UpdaterError& e) {
            names << QStringLiteral("aborted %1 %2").arg(e.code.value_or(0)).arg(e.message);
        });
        QObject::connect(&updater, &SoftwareUpdater::didFinishUpdateCycle,
            [this](const std::optional<UpdaterError>& e) {
                names << (e ? QStringLiteral("cycle error %1").arg(e->code.value_or(0)) : QStringLiteral("cycle"));
            });
    }
    // Matches both "cycle" and "cycle error N", so waiting ends on success and on failure alike.
    // The empty check must come first because last() needs an element. A name added later, by an
    // install for instance, makes this false again.
    bool finished() const { return !names.isEmpty() && names.last().startsWith(QLatin1String("cycle")); }
};

struct UpdateServer {
    LoopbackService server;
    SigningKey signer;
    // Must stay ahead of settings and downloads, whose initialisers ask it for their paths;
    // members are initialised in the order they are declared.
    test::TempDir dir;
    std::shared_ptr<QSettings> settings
        = std::make_shared<QSettings>(dir.file(QStringLiteral("s.ini")), QSettings::IniFormat);
    QString downloads = dir.file(QStringLiteral("Updates"));
    QStringList installed;

    FeedUpdater::Inputs inputs()
    {
        FeedUpdater::Inputs in;
        in.feedURL = QUrl(server.baseURL().toString() + QStringLiteral("/feed.json"));
        // Taken from the server's own signer, so whatever that signer signs verifies, and a test
        // gets a bad signature by signing other bytes or none.
        in.publicKey = signer.publicKey();
        // The number the feed's build is measured against: tests serve 43 for an update and 42 for
        // none.
        in.runningBuild = QStringLiteral("42");
        in.settings = settings;
        in.downloadFolder = downloads;
        // The test server speaks plain HTTP, which the updater fetches only from a loopback
        // address and only with this switch on.
        in.allowLoopbackHttp = true;
        in.firstCheckDelayMs = 60 * 60 * 1000; // no scheduled check during the test
        // Notes the path and answers at once that the package was handed over. The closure points
        // into this object, so the server must outlive the updater.
        in.install = [this](const QString& path, const FeedUpdater::InstallAnswer& answer) {
            installed << path;
            answer(true);
        };
        return in;
    }
    // Publishes the feed and the package together. A negative size announces the file's true size;
    // any other value is announced as given, which lets a test make feed and file disagree. The
    // name becomes both the last part of the URL and the path the server answers on.
    void serveFeed(const QByteArray& build, const QByteArray& file, const QByteArray& signature, qint64 size = -1,
        const QByteArray& name = "Stridelog-1.5.tar.gz")
    {
        QJsonObject feed;
        feed.insert(QStringLiteral("version"), QStringLiteral("1.5"));
        feed.insert(QStringLiteral("build"), QString::fromLatin1(build));
        feed.insert(QStringLiteral("url"), QString(server.baseURL().toString() + u'/' + QString::fromLatin1(name)));
        feed.insert(QStringLiteral("size"), double(size < 0 ? file.size() : size));
        feed.insert(QStringLiteral("signature"), QString::fromLatin1(signature.toBase64()));
        server.on("GET", "/feed.json",
            LoopbackService::Answer::json(200, QJsonDocument(feed).toJson(QJsonDocument::Compact)));
        server.on("GET", "/" + name, LoopbackService::Answer::text(200, "application/octet-stream", file));
    }
    // A folder that was never created also gives an empty list, so "no file left" holds whether or
    // not the updater made the folder.
    QStringList files() const { return QDir(downloads).entryList(QDir::Files); }
};

// 24 bytes repeated 2000 times, 48,000 in all.
const QByteArray package = QByteArray("stridelog package bytes ").repeated(2000);

TEST(FeedUpdater, SignedDownloadIsOfferedAndInstalledOnlyOnRequest)
{
    UpdateServer s;
    s.serveFeed("43", package, s.signer.sign(package));
    FeedUpdater updater(s.inputs());
    Reports reports(updater);
    ASSERT_TRUE(updater.start(nullptr));
    updater.checkForUpdates();
    ASSERT_TRUE(test::eventually([&] { return reports.finished(); }));
    EXPECT_EQ(reports.names,
        (QStringList { QStringLiteral("feed"), QStringLiteral("found 1.5"), QStringLiteral("download"),
            QStringLiteral("downloaded"), QStringLiteral("ready"), QStringLiteral("cycle") }));
    EXPECT_EQ(s.files(), QStringList { QStringLiteral("Stridelog-1.5.tar.gz") });
    // "ready" only offers the package: nothing may reach the installer until installNow is called.
    EXPECT_TRUE(s.installed.isEmpty());
    EXPECT_TRUE(updater.lastUpdateCheckDate().has_value());
    // Installing at quit needs the user's choice.
    EXPECT_FALSE(updater.installAtQuitIfAllowed());
    ASSERT_TRUE(reports.installNow);
    reports.installNow();
    ASSERT_EQ(s.installed.size(), 1);
    QFile file(s.installed.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), package);
}

// Install and Relaunch through this desktop's hand-over, with the test's
// launcher on the PATH. xdg-open starts whatever the desktop has, so only
// its exit says whether a program took the package. One no program took
// (as xdg-utils exits 3) aborts the install, takes back the receipt and
// keeps the application running, with the package shown for the user to
// install by hand; one a program took quits the application. A file that is
// no package the desktop installs is never handed to a program, only shown.
struct HandOverRow {
    // programTakesIt sets how the fake launcher exits, while quits is the expected outcome. They
    // differ in the last row, where the launcher would succeed but the file is not one to hand
    // over.
    const char* name;
    QByteArray file;
    bool programTakesIt;
    bool quits;
};

TEST(FeedUpdater, OnlyAPackageAProgramTookQuitsTheApplication)
{
    const HandOverRow rows[] = {
        { "no program for the archive", "Stridelog-1.5.tar.gz", false, false },
        { "a program took the archive", "Stridelog-1.5.tar.gz", true, true },
        { "not a package the desktop installs", "Stridelog-1.5.AppImage", true, false },
    };
    for (const HandOverRow& row : rows) {
        // Each row gets its own server, settings and folder, so a receipt or package from one row
        // cannot satisfy the next.
        UpdateServer s;
        test::FakeXdgOpen desktop(s.dir.file(QStringLiteral("desktop")));
        ASSERT_TRUE(row.programTakesIt ? desktop.install("exit 0") : desktop.installFailing()) << row.name;
        s.serveFeed("43", package, s.signer.sign(package), -1, row.file);
        FeedUpdater::Inputs in = s.inputs();
        int quits = 0;
        // Replaces the recording installer from inputs() with the real hand-over; its quit action
        // only counts, since really quitting would end the test run.
        in.install = PackageHandOver::make([&quits] { ++quits; });
        FeedUpdater updater(in);
        Reports reports(updater);
        // As the coordinator does when the install begins.
        QObject::connect(&updater, &SoftwareUpdater::willInstallUpdate,
            [&s](const UpdateItem& item) { UpdateCoordinator::writeReceipt(*s.settings, item); });
        ASSERT_TRUE(updater.start(nullptr));
        updater.checkForUpdates();
        ASSERT_TRUE(test::eventually([&] { return reports.finished(); })) << row.name;
        // Read before the install begins, because the path is needed afterwards to work out the
        // addresses and to check that the file is still there.
        const QString path = updater.verifiedPackage();
        ASSERT_FALSE(path.isEmpty()) << row.name;
        ASSERT_TRUE(reports.installNow) << row.name;
        reports.installNow();

        // The desktop's answer: the application quits, or the install is
        // aborted.
        const QString aborted = QStringLiteral("aborted %1 not handed over").arg(UpdaterErrorCode::installFailed);
        // Waits for either outcome, so a wrong one fails in the checks below with its row named
        // instead of running into the time limit.
        ASSERT_TRUE(test::eventually([&] { return quits > 0 || reports.names.contains(aborted); })) << row.name;
        EXPECT_EQ(quits, row.quits ? 1 : 0) << row.name;
        EXPECT_EQ(reports.names.contains(aborted), !row.quits) << row.name << reports.names.join(u',').toStdString();
        EXPECT_EQ(s.settings->contains(QLatin1String(UpdateKeys::receipt)), row.quits) << row.name;
        // What the desktop was given: the package to open, and its folder
        // to show when no program took it.
        QStringList expected;
        // By row: an archive nobody takes gives the package and then its folder, an archive that
        // is taken gives the package alone, and the AppImage gives the folder alone.
        if (row.file.endsWith(".tar.gz"))
            expected << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        if (!row.quits)
            expected << QUrl::fromLocalFile(QFileInfo(path).absolutePath()).toString(QUrl::FullyEncoded);
        // The launcher is a separate program and may note an address later than the updater
        // reports. Waiting for at least the expected number lets the exact comparison below catch
        // an extra one.
        ASSERT_TRUE(test::eventually([&] { return desktop.addresses().size() >= expected.size(); })) << row.name;
        EXPECT_EQ(desktop.addresses(), expected) << row.name;
        EXPECT_TRUE(QFileInfo::exists(path)) << row.name << ": the package stays for the user";
    }
}

// At quit the application ends whatever the desktop answers, and the answer
// may come after the updater is gone, or never: a late one changes nothing.
TEST(FeedUpdater, InstallAtQuitHandsOverAndALateAnswerTellsNobody)
{
    UpdateServer s;
    s.serveFeed("43", package, s.signer.sign(package));
    FeedUpdater::Inputs in = s.inputs();
    FeedUpdater::InstallAnswer late;
    in.install = [&](const QString& path, FeedUpdater::InstallAnswer answer) {
        s.installed << path;
        // Keeps the answer instead of giving it, which leaves the hand-over open until the test
        // calls late().
        late = std::move(answer);
    };
    // Held by pointer so that the test can destroy the updater while the answer is still
    // outstanding.
    auto updater = std::make_unique<FeedUpdater>(in);
    // This is the user's choice that installing at quit depends on: the first test leaves it
    // alone, and there installAtQuitIfAllowed() returns false.
    updater->setAutomaticallyDownloadsUpdates(true);
    Reports reports(*updater);
    ASSERT_TRUE(updater->start(nullptr));
    updater->checkForUpdates();
    ASSERT_TRUE(test::eventually([&] { return reports.finished(); }));
    EXPECT_TRUE(updater->installAtQuitIfAllowed());
    ASSERT_EQ(s.installed.size(), 1);
    ASSERT_TRUE(late);
    // The hand-over clears the verified package even though no answer has come, and so the second
    // call below finds nothing to install.
    EXPECT_TRUE(updater->verifiedPackage().isEmpty()) << "handed over twice at quit";
    EXPECT_FALSE(updater->installAtQuitIfAllowed());
    // No coordinator is connected in this test, so the receipt is written by hand. A refusal that
    // still had effect would be expected to take it back, as in the hand-over test.
    s.settings->setValue(QLatin1String(UpdateKeys::receipt), QStringLiteral("{\"version\":\"1.5\",\"build\":\"43\"}"));
    updater.reset();
    // The updater is already destroyed, so the callback must notice that and touch neither the
    // updater nor the receipt.
    late(false);
    EXPECT_TRUE(s.settings->contains(QLatin1String(UpdateKeys::receipt)));
}

TEST(FeedUpdater, BadOrMissingSignatureOrSizeIsAFailedDownloadAndLeavesNoFile)
{
    struct Case {
        const char* name;
        QByteArray signatureOf;
        bool emptySignature;
        qint64 announcedSize;
        int code;
    };
    // Each case breaks one thing. The first two announce the true size, so only the signature can
    // fail. The last two carry a good signature over the 48,000 bytes but announce 47,999 and
    // 48,001, so only the size can fail.
    const Case cases[] = {
        { "other bytes signed", QByteArray("something else"), false, -1, UpdaterErrorCode::signatureInvalid },
        { "no signature", QByteArray(), true, -1, UpdaterErrorCode::signatureInvalid },
        { "larger than announced", package, false, package.size() - 1, UpdaterErrorCode::sizeMismatch },
        { "smaller than announced", package, false, package.size() + 1, UpdaterErrorCode::sizeMismatch },
    };
    for (const Case& c : cases) {
        UpdateServer s;
        s.serveFeed("43", package, c.emptySignature ? QByteArray() : s.signer.sign(c.signatureOf), c.announcedSize);
        FeedUpdater updater(s.inputs());
        Reports reports(updater);
        ASSERT_TRUE(updater.start(nullptr));
        updater.checkForUpdates();
        ASSERT_TRUE(test::eventually([&] { return reports.finished(); })) << c.name;
        EXPECT_TRUE(reports.names.contains(QStringLiteral("failed %1").arg(c.code))) << c.name << reports.names.join(u',').toStdString();
        EXPECT_FALSE(reports.names.contains(QStringLiteral("ready"))) << c.name;
        // The rejected download must be gone from the folder as well as unreported: a leftover
        // file could be mistaken for a verified package.
        EXPECT_TRUE(s.files().isEmpty()) << c.name;
        EXPECT_TRUE(updater.verifiedPackage().isEmpty()) << c.name;
    }
}

TEST(FeedUpdater, SameBuildIsNoUpdateAndBrokenFeedFailsTheCycle)
{
    {
        UpdateServer s;
        s.serveFeed("42", package, s.signer.sign(package));
        FeedUpdater updater(s.inputs());
        Reports reports(updater);
        ASSERT_TRUE(updater.start(nullptr));
        updater.checkForUpdates();
        ASSERT_TRUE(test::eventually([&] { return reports.finished(); }));
        EXPECT_EQ(reports.names, (QStringList { QStringLiteral("feed"), QStringLiteral("none"), QStringLiteral("cycle") }));
        // One request means that only the feed was fetched; the package was on offer but never
        // asked for.
        EXPECT_EQ(s.server.requests().size(), 1u);
    }
    {
        UpdateServer s;
        // Valid JSON, but with the version alone and no build, url, size or signature, so it is
        // the content that fails and not the parsing.
        s.server.on("GET", "/feed.json", LoopbackService::Answer::json(200, "{\"version\":\"1.5\"}"));
        FeedUpdater updater(s.inputs());
        Reports reports(updater);
        ASSERT_TRUE(updater.start(nullptr));
        updater.checkForUpdates();
        ASSERT_TRUE(test::eventually([&] { return reports.finished(); }));
        EXPECT_EQ(reports.names.last(), QStringLiteral("cycle error %1").arg(UpdaterErrorCode::feedMalformed));
    }
    {
        UpdateServer s;
        s.server.on("GET", "/feed.json", LoopbackService::Answer::json(500, "{}"));
        FeedUpdater updater(s.inputs());
        Reports reports(updater);
        ASSERT_TRUE(updater.start(nullptr));
        updater.checkForUpdates();
        ASSERT_TRUE(test::eventually([&] { return reports.finished(); }));
        // Comparing the whole list shows that a server error gives no "feed" report: the cycle
        // ends with its error and nothing before it.
        EXPECT_EQ(reports.names, QStringList { QStringLiteral("cycle error %1").arg(UpdaterErrorCode::feedUnreachable) });
    }
}

TEST(FeedUpdater, DailyCheckRunsWhileAutomaticChecksAreOn)
{
    UpdateServer s;
    s.serveFeed("42", package, s.signer.sign(package));
    auto in = s.inputs();
    // No test code asks for a check here. With no delay the scheduled one falls due as soon as
    // events are processed, which happens while waiting below.
    in.firstCheckDelayMs = 0;
    FeedUpdater updater(in);
    Reports reports(updater);
    ASSERT_TRUE(updater.start(nullptr));
    ASSERT_TRUE(test::eventually([&] { return reports.finished(); }));
    EXPECT_EQ(s.server.requests().size(), 1u);

    UpdateServer off;
    auto quiet = off.inputs();
    quiet.firstCheckDelayMs = 0;
    FeedUpdater stopped(quiet);
    // Set before start(), so the choice is already in force when the first scheduled check falls
    // due.
    stopped.setAutomaticallyChecksForUpdates(false);
    ASSERT_TRUE(stopped.start(nullptr));
    // The scheduled check falls due at once and is skipped: the timer is rearmed for a day.
    QCoreApplication::processEvents();
    // A second round lets anything queued by the first one run, so a request started late would
    // still be seen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(off.server.requests().empty());
}

TEST(FeedUpdater, OnlyHttpsOrLoopbackHttpIsFetched)
{
    struct Case {
        const char* url;
        bool loopback;
        bool fetchable;
    };
    // HTTPS passes without the loopback switch. Plain HTTP needs both a loopback host and the
    // switch, as the second, third and fourth rows show by changing one at a time. A user name in
    // the address rules out even HTTPS, and the switch does not open up other schemes.
    const Case cases[] = {
        { "https://u.example.org/f", false, true },
        { "http://u.example.org/f", true, false },
        { "http://127.0.0.1:8080/f", false, false },
        { "http://127.0.0.1:8080/f", true, true },
        { "https://user@u.example.org/f", false, false },
        { "file:///etc/passwd", true, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeedUpdater::isFetchable(QUrl(QString::fromLatin1(c.url)), c.loopback), c.fetchable) << c.url;
}

TEST(Ed25519, VerifiesOnlyTheExactBytes)
{
    SigningKey key;
    const QByteArray message("exact bytes");
    const QByteArray signature = key.sign(message);
    EXPECT_TRUE(Ed25519::verify(key.publicKey(), message, signature));
    // The message grows from 11 bytes to 12. A check that treated it as a C string would stop at
    // the zero byte and wrongly accept it.
    EXPECT_FALSE(Ed25519::verify(key.publicKey(), message + '\0', signature));
    QByteArray flipped = signature;
    // Flips a single bit, the smallest change a signature can have.
    flipped[3] = char(flipped[3] ^ 1);
    EXPECT_FALSE(Ed25519::verify(key.publicKey(), message, flipped));
    EXPECT_FALSE(Ed25519::verify(SigningKey().publicKey(), message, signature));
    // A key of 31 bytes, and below it a signature of 63, must be refused as false; OpenSSL expects
    // 32 and 64.
    EXPECT_FALSE(Ed25519::verify(key.publicKey().left(31), message, signature));
    EXPECT_FALSE(Ed25519::verify(key.publicKey(), message, signature.left(63)));
}

} // namespace
