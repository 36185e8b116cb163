#pragma once
// Where shared and saved card images and the CSV export end: the share host
// writes a card image into the private share folder and offers it through
// the share menu (copy the image, save it elsewhere, open it in the default
// viewer), saves images where the user picks in a save dialog, and moves the
// exported CSV file to the place the user picks, replacing it atomically.
// Failures show in the open share sheet, else as an alert; usage events are
// recorded only for a menu choice or a successful save.
//
// The dialogs, the menu, the clipboard and the viewer are ports the
// composition root fills with the desktop's and tests answer. Main thread.
#include "ActivityModel/App/UsageEvents.h"
#include "Stridelog/Routing/RouterHost.h"
#include "StridelogFeatures/Settings/LoginItemPolicy.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Share/ShareSheetState.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

class QWidget;

namespace stridelog {

// The choices of the share menu.
enum class ShareMenuChoice { copyImage, saveAs, openInViewer };

class ShareHost final : public QObject, public ShareHosting {
    Q_OBJECT
public:
    // A save dialog's question.
    struct SaveQuestion {
        QString title; // empty: none
        QString suggestedName; // with its extension
        QString filter; // "PNG image (*.png)"
        QString defaultSuffix; // "png"
        QPointer<QWidget> window; // the dialog is window-modal over it; none: free-standing
    };

    struct Ports {
        // The chosen path, or none when the user cancelled.
        std::function<QFuture<std::optional<QString>>(const SaveQuestion&)> chooseSaveFile;
        // The menu at `globalPoint`; none when it was dismissed.
        std::function<QFuture<std::optional<ShareMenuChoice>>(QWidget* window, QPoint globalPoint, const Localizer&)>
            chooseShareAction;
        std::function<void(const QImage&)> copyImage;
        // Whether a program took the image (the desktop's: as soon as the
        // opener knows, DesktopOpener::open).
        std::function<QFuture<bool>(const QString& path)> openInViewer;
        // A modal alert with one OK button.
        std::function<void(const UIString& title, const UIString& message)> alert;
        // The alert that no program opened `path`, with the path to copy.
        std::function<void(const UIString& title, const UIString& message, const QString& path)> couldNotOpen;
        std::function<void(const std::optional<UsagePayload>&)> track;
        std::function<Localizer()> localizer;
        // The window a menu or dialog belongs to: the active one, else the
        // main window; none when the application shows no window.
        std::function<QWidget*()> window;

        // The desktop's: Qt's file dialog, a QMenu, the clipboard, the
        // default viewer; alerts, usage and the localizer as given.
        static Ports desktop(std::function<void(const UIString&, const UIString&)> alert,
            std::function<void(const UIString&, const UIString&, const QString&)> couldNotOpen,
            std::function<void(const std::optional<UsagePayload>&)> track, std::function<Localizer()> localizer,
            std::function<QWidget*()> mainWindow);
    };

    // `shareFolder` is made private (0700) when first needed; at creation the
    // host removes what an earlier run left there, when it is ours.
    ShareHost(Ports ports, QString shareFolder, QObject* parent = nullptr);

    // The private share folder under the user's runtime directory.
    static QString standardShareFolder();

    // The sheet on screen (weak).
    void setActiveSheet(ShareSheetState* sheet) { activeSheet_ = sheet; }
    ShareSheetState* activeSheet() const { return activeSheet_; }

    void saveImage(const QByteArray& png, const QString& suggestedName) override;
    void shareImage(const QByteArray& png, const QRectF& anchor) override;
    QCoro::Task<bool> saveCSV(const QString& exportedPath, const CSVExportRequest& request) override;

    // The share file's name for a base name: "/" and ":" become "-"; empty
    // becomes "Stridelog"; ".png" added.
    static QString shareFileName(const QString& baseName);
    // Where a menu shows for `anchor` (window coordinates, top left origin;
    // all zero: the window's centre): below the anchor's leading edge.
    static QPoint menuPoint(const QRectF& anchor, const QSize& window);

    // The file a menu is open for (tests).
    const std::optional<QString>& pendingShareFile() const { return pendingFile_; }

Q_SIGNALS:
    // A save, share or CSV move finished (for tests): the path written, or
    // empty when nothing was.
    void imageSaved(const QString& path);
    void shareFinished(bool chose);

private:
    QCoro::Task<void> runSave(QByteArray png, QString suggestedName);
    QCoro::Task<void> runShare(QByteArray png, QRectF anchor);
    void fail();
    bool ensureFolder() const;
    Localizer localizer() const;
    QString lookup(const CopyText& text) const;

    Ports ports_;
    QString folder_;
    QPointer<ShareSheetState> activeSheet_;
    std::optional<UsagePayload> pendingEvent_;
    std::optional<QString> pendingFile_;
};

// Writes `data` to `path` atomically (a temporary file beside it, then a
// rename), with owner-only permissions when `privateFile` is set; the
// target is left as it was on failure.
bool writeAtomically(const QString& path, const QByteArray& data, bool privateFile = false);

} // namespace stridelog
