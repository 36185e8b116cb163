#pragma once
// Our own small updater. It reads a JSON feed over https:
//
//   {"version": "1.5", "build": "150", "url": "https://…/Stridelog-1.5.tar.gz",
//    "size": 123456, "signature": "<Base64 Ed25519 signature of the file>"}
//
// once a day while automatic checks are on, and when the user asks. A build
// newer than the running one is downloaded into the cache folder, checked
// for its size and then for its signature over the exact bytes against the
// build's public key; a file that fails either is deleted and reported as a
// failed download. Only a verified file is offered. Nothing downloaded is
// ever run by Stridelog: installing hands the verified package to the
// desktop (its installer or archive tool), only when the user asked for it
// (Install and Relaunch, or at quit once they turned that on). The feed's
// address and public key are the build settings STRIDELOG_UPDATE_FEED_URL and
// STRIDELOG_UPDATE_PUBLIC_KEY, empty by default: the updater then stays inert
// and logs one "updater inert: <code>" line.
// Main thread only.
#include "Stridelog/Updates/SoftwareUpdater.h"

#include <QByteArray>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QFile;

namespace stridelog {

class FeedUpdater final : public SoftwareUpdater {
    Q_OBJECT

public:
    // Whether the desktop took the package: true once a program took it,
    // false when none did. Called once, on the main thread, at once or
    // later; one handed over at quit may never answer.
    using InstallAnswer = std::function<void(bool taken)>;
    // Hands the verified package at `path` to the desktop and answers.
    using Install = std::function<void(const QString& path, InstallAnswer answer)>;

    struct Inputs {
        QUrl feedURL;
        QByteArray publicKey; // 32 bytes
        QString runningBuild;
        std::shared_ptr<QSettings> settings;
        QString downloadFolder;
        // Hands the verified package to the desktop; an answer of false
        // (nothing took it) aborts the install.
        Install install;
        // Plain http to a loopback host (the tests' own server) only.
        bool allowLoopbackHttp = false;
        int checkIntervalSeconds = 24 * 60 * 60;
        // The first scheduled check waits this long after the start.
        int firstCheckDelayMs = 60 * 1000;
        qint64 maxDownloadBytes = 512LL * 1024 * 1024;
        std::function<Instant()> now = &Instant::now;
    };

    // Key of the last completed check's date in the settings.
    static constexpr const char* lastCheckKey = "StridelogUpdateLastCheck";

    explicit FeedUpdater(Inputs inputs, QObject* parent = nullptr);
    ~FeedUpdater() override;

    bool start(UpdaterError* error) override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool on) override;
    bool automaticallyDownloadsUpdates() const override;
    void setAutomaticallyDownloadsUpdates(bool on) override;
    std::optional<Instant> lastUpdateCheckDate() const override;
    bool canCheckForUpdates() const override { return m_started && !m_busy; }
    void checkForUpdates() override;
    void applicationWillTerminate() override { installAtQuitIfAllowed(); }

    // The application quits: installs a verified update when the user
    // allowed installing at quit. True when the package went to the desktop
    // (whose answer may come after the quit, or never).
    bool installAtQuitIfAllowed();

    // The verified package waiting to be installed; empty: none.
    QString verifiedPackage() const { return m_verifiedPath; }

    // The feed's address or a download's is one we fetch from.
    static bool isFetchable(const QUrl& url, bool allowLoopbackHttp);

private:
    struct Offer {
        UpdateItem item;
        QUrl url;
        qint64 size = 0;
        QByteArray signature;
    };
    void check();
    void scheduleNext();
    void setBusy(bool busy);
    void onFeed(QNetworkReply* reply);
    void download(const Offer& offer);
    void onDownloaded(QNetworkReply* reply, const Offer& offer);
    void failDownload(int code, const QString& message);
    void finishCycle(std::optional<UpdaterError> error);
    void install();
    void notHandedOver();

    Inputs m_inputs;
    QNetworkAccessManager* m_network = nullptr;
    QTimer m_schedule;
    bool m_started = false;
    bool m_busy = false;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_partial;
    QString m_verifiedPath;
    std::optional<UpdateItem> m_verifiedItem;
};

} // namespace stridelog
