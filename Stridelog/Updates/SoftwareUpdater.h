#pragma once
// The updater the update coordinator drives, by the operations it needs and
// nothing more: start, the two automatic choices, the last check's date, the
// flag that says whether a check may start now, a manual check, and its
// reports as signals on the main thread. The live one is FeedUpdater; the
// tests drive the coordinator through a scripted one.
#include "Platform/Instant.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace stridelog {

// An update the feed offers.
struct UpdateItem {
    QString displayVersion; // "1.4.2"
    QString build;          // the build number, compared with the running one
};

// An error report. `code` is present only when the updater itself raised it
// (its own domain); other errors carry none.
struct UpdaterError {
    std::optional<int> code;
    QString message;
};

// The updater's own error codes.
namespace UpdaterErrorCode {
inline constexpr int noUpdate = 1001;      // the feed offers nothing newer
inline constexpr int feedUnreachable = 2001; // the feed could not be fetched
inline constexpr int feedMalformed = 2002; // the feed is not what we read
inline constexpr int downloadFailed = 3001; // the file could not be fetched or stored
inline constexpr int signatureInvalid = 3002; // missing or bad signature; the file is deleted
inline constexpr int sizeMismatch = 3003; // the file is not the size the feed named
inline constexpr int installFailed = 3004; // the desktop would not take the package
inline constexpr int cancelled = 4007;     // the user cancelled
} // namespace UpdaterErrorCode

class SoftwareUpdater : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts the scheduled checks; nothing else happens before. False with
    // the error when it cannot start.
    virtual bool start(UpdaterError* error) = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual bool automaticallyDownloadsUpdates() const = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool on) = 0;
    virtual std::optional<Instant> lastUpdateCheckDate() const = 0;
    virtual bool canCheckForUpdates() const = 0;
    // A check the user asked for.
    virtual void checkForUpdates() = 0;
    // The application quits: an update waiting to be installed is installed
    // now when the user allowed installing at quit.
    virtual void applicationWillTerminate() { }

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);
    void didFinishLoadingFeed();
    void didFindValidUpdate(const stridelog::UpdateItem& item);
    void didNotFindUpdate();
    void willDownloadUpdate();
    void didDownloadUpdate();
    void failedToDownloadUpdate(const stridelog::UpdaterError& error);
    void userDidCancelDownload();
    void didAbort(const stridelog::UpdaterError& error);
    // A verified update waits; `installNow` installs it at once. The updater
    // itself installs it when the application quits, if the user allowed that.
    void willInstallUpdateOnQuit(const stridelog::UpdateItem& item, const std::function<void()>& installNow);
    void willInstallUpdate(const stridelog::UpdateItem& item);
    void didFinishUpdateCycle(const std::optional<stridelog::UpdaterError>& error);
};

} // namespace stridelog
