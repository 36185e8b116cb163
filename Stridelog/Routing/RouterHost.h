#pragma once
// What the router needs of the composition root. The root implements it and
// hands it to the router (weakly) once it exists; until then, and after it
// is gone, routes that need it skip those steps. Main thread only.
#include "StridelogFeatures/Settings/LoginItemPolicy.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace stridelog {

// Saving and sharing images for the screens, and placing the CSV export
// (the share host).
class ShareHosting {
public:
    virtual ~ShareHosting() = default;
    // A save dialog for the PNG data with the suggested file name.
    virtual void saveImage(const QByteArray& png, const QString& suggestedName) = 0;
    // The sharing menu for the PNG data, at `anchor` in the key window.
    virtual void shareImage(const QByteArray& png, const QRectF& anchor) = 0;
    // A save dialog for the CSV file the store exported at `exportedPath`;
    // true once the file is where the user chose, false when cancelled or
    // when it could not be put there (the host has said so).
    virtual QCoro::Task<bool> saveCSV(const QString& exportedPath, const CSVExportRequest& request) = 0;
};

class RouterHost {
public:
    virtual ~RouterHost() = default;

    // Keyboard counting is set up (the keyboard tab and pane exist).
    virtual bool hasKeyboard() const = 0;
    // Challenges are shown.
    virtual bool challengesEnabled() const = 0;
    // The leaderboard is offered.
    virtual bool leaderboardAvailable() const = 0;
    // Nothing while the share host is not there.
    virtual ShareHosting* shareHost() = 0;
    // Opens a badge (none: the badge collection) or a year's stamps on the
    // challenges screen; false while the challenge screens are not there.
    virtual bool openBadge(const std::optional<QString>& badgeID) = 0;
    virtual bool openStamps(int year) = 0;
    // Starts the CSV export and returns at once.
    virtual void exportCSV() = 0;
    // The data folder.
    virtual QString supportDirectory() const = 0;
    // Closes the menu-bar popover when it is shown.
    virtual void closePopover() = 0;
};

} // namespace stridelog
