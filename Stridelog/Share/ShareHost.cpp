/*
 * Saves and shares finished PNG images and moves exported CSV files to a place the user picks.
 * Dialogs, menu, clipboard, viewer and messages are reached through Ports, a set of functions that
 * desktop() fills with Qt ones. An operation is a coroutine that puts a question through a port,
 * waits on the returned QFuture, then checks that the host still exists before it touches a
 * member. An image to share is first written to a private folder, and the menu then decides
 * whether it is copied, opened or saved. Images report their end by signals, CSV files by the
 * task's result.
 */
#include "Stridelog/Share/ShareHost.h"

#include "Platform/Places.h"
#include "Stridelog/Routing/DesktopOpener.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorofuture.h>

#include <unistd.h>

namespace stridelog {

namespace {

// Our own folder only: a real folder (not a link) that belongs to this user.
bool isOurFolder(const QString& path)
{
    // isDir follows links, so it is also true for a link to a folder; isSymLink is what turns that
    // case down. This matters because the folder is emptied recursively and private files are
    // written into it.
    const QFileInfo info(path);
    return info.exists() && info.isDir() && !info.isSymLink() && info.ownerId() == ::getuid();
}

// An already finished future, so that a port left unset can be awaited like one that has answered.
template <typename T>
QFuture<T> ready(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

} // namespace

// The data goes to a temporary file, which takes its place at path only on commit; a return before
// that leaves an existing file as it was.
bool writeAtomically(const QString& path, const QByteArray& data, bool privateFile)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before any data is written, so the content of a private file is not readable by others
    // even for a moment.
    if (privateFile && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // The buffer is written out before the commit: Qt's commit still puts
    // the file in place when that last write fails (a full disk), leaving
    // the user an empty file for a saved one.
    if (file.write(data) != data.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A port may be left empty: the host tests each one before it calls it.
ShareHost::Ports ShareHost::Ports::desktop(std::function<void(const UIString&, const UIString&)> alert,
    std::function<void(const UIString&, const UIString&, const QString&)> couldNotOpen,
    std::function<void(const std::optional<UsagePayload>&)> track, std::function<Localizer()> localizer,
    std::function<QWidget*()> mainWindow)
{
    Ports ports;
    ports.alert = std::move(alert);
    ports.couldNotOpen = std::move(couldNotOpen);
    ports.track = std::move(track);
    ports.localizer = std::move(localizer);
    // The active window comes first, so that a question appears over the dialog the user is in. A
    // hidden main window counts as none; a save dialog then opens without a parent, while a share
    // fails.
    ports.window = [mainWindow]() -> QWidget* {
        if (QWidget* active = QApplication::activeWindow())
            return active;
        QWidget* main = mainWindow ? mainWindow() : nullptr;
        return main && main->isVisible() ? main : nullptr;
    };
    ports.chooseSaveFile = [](const SaveQuestion& question) {
        // The promise is shared because both handlers below need it and it cannot be copied.
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        auto* dialog = new QFileDialog(question.window.data(), question.title);
        dialog->setObjectName(QStringLiteral("shareSaveDialog"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(question.filter);
        dialog->setDefaultSuffix(question.defaultSuffix);
        // Images start in Pictures and other files in Documents; if that folder does not exist,
        // the dialog starts in the home folder.
        const auto place = question.defaultSuffix == QLatin1String("png") ? QStandardPaths::PicturesLocation
                                                                          : QStandardPaths::DocumentsLocation;
        const QString folder = QStandardPaths::writableLocation(place);
        dialog->setDirectory(QFileInfo(folder).isDir() ? folder : QDir::homePath());
        dialog->selectFile(question.suggestedName);
        if (question.window)
            dialog->setWindowModality(Qt::WindowModal);
        // A promise takes one answer here, but two signals can give it. After the user accepts
        // card.png, finished answers with the path; the dialog then deletes itself, and the empty
        // answer from destroyed is dropped.
        auto answered = std::make_shared<bool>(false);
        auto answer = [promise, answered](std::optional<QString> path) {
            if (*answered)
                return;
            *answered = true;
            promise->addResult(std::move(path));
            promise->finish();
        };
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
            const QStringList files = dialog->selectedFiles();
            answer(result == QDialog::Accepted && !files.isEmpty() ? std::optional<QString>(files.front())
                                                                   : std::nullopt);
        });
        // A dialog that goes with its window (the application quitting) is
        // a cancel, never an answer left open.
        QObject::connect(dialog, &QObject::destroyed, [answer] { answer(std::nullopt); });
        // open returns at once, so the caller has the future before the user has answered.
        dialog->open();
        return promise->future();
    };
    ports.chooseShareAction = [](QWidget* window, QPoint at, const Localizer& t) {
        auto promise = std::make_shared<QPromise<std::optional<ShareMenuChoice>>>();
        promise->start();
        // Does the same work as in the save dialog: the first answer counts and later ones are
        // dropped.
        auto answered = std::make_shared<bool>(false);
        auto answer = [promise, answered](std::optional<ShareMenuChoice> choice) {
            if (*answered)
                return;
            *answered = true;
            promise->addResult(choice);
            promise->finish();
        };
        auto* menu = new QMenu(window);
        menu->setObjectName(QStringLiteral("shareMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const std::pair<UIString, ShareMenuChoice> items[] = {
            { UIStrings::Share::menuCopy, ShareMenuChoice::copyImage },
            { UIStrings::Share::menuSaveAs, ShareMenuChoice::saveAs },
            { UIStrings::Share::menuOpen, ShareMenuChoice::openInViewer },
        };
        for (const auto& [title, choice] : items) {
            QAction* action = menu->addAction(t(title));
            const ShareMenuChoice chosen = choice;
            QObject::connect(action, &QAction::triggered, menu, [answer, chosen] { answer(chosen); });
        }
        // The menu hides before it reports the item chosen: a dismissal is
        // known only once the hiding has run its course.
        QObject::connect(menu, &QMenu::aboutToHide, menu, [answer] {
            // Choosing Copy runs in this order: aboutToHide queues the empty answer, triggered
            // answers with copyImage, and the queued one finds the question already answered.
            // Without the delay every choice would count as a dismissal.
            QTimer::singleShot(0, [answer] { answer(std::nullopt); });
        });
        QObject::connect(menu, &QObject::destroyed, [answer] { answer(std::nullopt); });
        menu->popup(at);
        return promise->future();
    };
    ports.copyImage = [](const QImage& image) { QGuiApplication::clipboard()->setImage(image); };
    // Launched is not shown: the opener's answer says whether a program took
    // the image (an xdg-open that finds none fails).
    ports.openInViewer = [](const QString& path) {
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        // Taken before the opener is called, so it is there however soon the answer comes. The
        // callback's copy of the promise keeps it alive until then.
        QFuture<bool> future = promise->future();
        DesktopOpener::open(QUrl::fromLocalFile(path), [promise](bool taken) {
            promise->addResult(taken);
            promise->finish();
        });
        return future;
    };
    return ports;
}

// An empty folder name is skipped, since QDir reads an empty path as the current folder. As the
// folder is cleared here, two hosts must not use the same one at the same time.
ShareHost::ShareHost(Ports ports, QString shareFolder, QObject* parent)
    : QObject(parent)
    , ports_(std::move(ports))
    , folder_(std::move(shareFolder))
{
    // What an earlier run offered is gone with it; only our own folder is
    // ever removed.
    if (!folder_.isEmpty() && isOurFolder(folder_))
        QDir(folder_).removeRecursively();
}

// With a runtime folder of /run/user/1000 the result is that path, the application's folder name
// and "share". Without a runtime folder the result is empty, and ensureFolder then refuses every
// share.
QString ShareHost::standardShareFolder()
{
    const QString runtime = xdg::runtimeDirOrReplacement();
    if (runtime.isEmpty())
        return {};
    return runtime + QLatin1Char('/') + QLatin1String(Places::folderName) + QStringLiteral("/share");
}

Localizer ShareHost::localizer() const
{
    return ports_.localizer ? ports_.localizer() : Localizer::defaults();
}

QString ShareHost::lookup(const CopyText& text) const
{
    return localizer().resolve(text);
}

bool ShareHost::ensureFolder() const
{
    // Checked again after it is made, because something may already have stood at that path. This
    // runs for each share, since the folder can disappear while the program is running.
    return !folder_.isEmpty() && makePrivateFolder(folder_) && isOurFolder(folder_);
}

// A slash would be read as a folder and must not stay in the name: "Week 3/4: steps" becomes "Week
// 3-4- steps.png".
QString ShareHost::shareFileName(const QString& baseName)
{
    QString name = baseName;
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    // The sheet's name as it comes ("Stridelog .png" for an untitled card);
    // only a blank one, which no catalogue gives, takes the product's name.
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Stridelog");
    return name + QStringLiteral(".png");
}

// The point is in the window's own coordinates. An anchor at (20, 10) sized 100 × 30 gives its
// lower left corner, (20, 40); an anchor without a size gives the middle, (400, 300) in a window
// of 800 × 600.
QPoint ShareHost::menuPoint(const QRectF& anchor, const QSize& window)
{
    if (anchor == QRectF(0, 0, 0, 0) || anchor.isNull())
        return QPoint(window.width() / 2, window.height() / 2);
    return QPointF(anchor.left(), anchor.bottom()).toPoint();
}

// An open sheet shows the failure itself; the alert is for when there is none, so the user is told
// once.
void ShareHost::fail()
{
    if (activeSheet_) {
        activeSheet_->setFailure(ShareFailure::saveFailed);
        return;
    }
    if (ports_.alert)
        ports_.alert(UIStrings::Errors::shareTitle, UIStrings::Errors::shareMessage);
}

// The task is left to run by itself and its end is told by imageSaved. runSave takes its arguments
// by value, so they last through the wait for the user.
void ShareHost::saveImage(const QByteArray& png, const QString& suggestedName)
{
    runSave(png, suggestedName);
}

QCoro::Task<void> ShareHost::runSave(QByteArray png, QString suggestedName)
{
    QPointer<ShareHost> self(this);
    // The event of the card as it is now, whatever the sheet does meanwhile.
    const std::optional<UsagePayload> event = activeSheet_ ? activeSheet_->usageEvent() : std::nullopt;
    SaveQuestion question;
    question.title = lookup(UIStrings::Share::savePanelTitle.copyText());
    question.suggestedName = suggestedName + QStringLiteral(".png");
    question.filter = QStringLiteral("PNG (*.png)");
    question.defaultSuffix = QStringLiteral("png");
    question.window = ports_.window ? ports_.window() : nullptr;
    QFuture<std::optional<QString>> asking = ports_.chooseSaveFile ? ports_.chooseSaveFile(question)
                                                                   : ready<std::optional<QString>>(std::nullopt);
    const std::optional<QString> path = co_await asking;
    // The host may have been deleted while the dialog was open, so this test has to come before
    // any use of a member. The locals are still valid, as they belong to the coroutine.
    if (!self)
        co_return;
    if (!path) {
        // An empty path stands for both a cancel and a failure; only a failure also shows a
        // message.
        Q_EMIT imageSaved(QString());
        co_return;
    }
    if (!writeAtomically(*path, png)) {
        fail();
        Q_EMIT imageSaved(QString());
        co_return;
    }
    // A successful save clears the failure an earlier attempt left on the sheet. The sheet is
    // looked up again because it may have closed during the wait.
    if (activeSheet_)
        activeSheet_->setFailure(std::nullopt);
    if (event && ports_.track)
        ports_.track(event);
    Q_EMIT imageSaved(*path);
}

// Works like saveImage: the arguments are copied into the task, and shareFinished tells the end.
void ShareHost::shareImage(const QByteArray& png, const QRectF& anchor)
{
    runShare(png, anchor);
}

QCoro::Task<void> ShareHost::runShare(QByteArray png, QRectF anchor)
{
    QPointer<ShareHost> self(this);
    const QString base = activeSheet_
        ? activeSheet_->suggestedFileName([this](const CopyText& text) { return lookup(text); })
        : QStringLiteral("Stridelog");
    if (!ensureFolder()) {
        fail();
        Q_EMIT shareFinished(false);
        co_return;
    }
    const QString path = folder_ + QLatin1Char('/') + shareFileName(base);
    // The file is written before the menu appears, so a failure shows before the user has chosen
    // anything. It is readable by its owner only, unlike a file saved to a place the user picked.
    if (!writeAtomically(path, png, true)) {
        fail();
        Q_EMIT shareFinished(false);
        co_return;
    }
    QWidget* window = ports_.window ? ports_.window() : nullptr;
    // The menu needs a window to be placed in, so the file just written is of no use and is
    // removed.
    if (!window) {
        QFile::remove(path);
        fail();
        Q_EMIT shareFinished(false);
        co_return;
    }
    // A newer share replaces an older one still open.
    pendingEvent_ = activeSheet_ ? activeSheet_->usageEvent() : std::nullopt;
    // Marks this share as the current one. If a.png is waiting and b.png is then shared, the
    // answer for a.png finds b.png here and ends without acting.
    pendingFile_ = path;
    const QPoint at = window->mapToGlobal(menuPoint(anchor, window->size()));
    QFuture<std::optional<ShareMenuChoice>> asking = ports_.chooseShareAction
        ? ports_.chooseShareAction(window, at, localizer())
        : ready<std::optional<ShareMenuChoice>>(std::nullopt);
    const std::optional<ShareMenuChoice> choice = co_await asking;
    if (!self)
        co_return;
    if (pendingFile_ != path) // replaced by a newer share
        co_return;
    // Copied out before the reset, so nothing is left pending while the choice is carried out.
    const std::optional<UsagePayload> event = pendingEvent_;
    pendingEvent_.reset();
    pendingFile_.reset();
    if (!choice) {
        QFile::remove(path);
        Q_EMIT shareFinished(false);
        co_return;
    }
    switch (*choice) {
    case ShareMenuChoice::copyImage: {
        // The clipboard gets an image decoded from the bytes in memory, so this choice does not
        // depend on the file.
        QImage image;
        image.loadFromData(png, "PNG");
        if (ports_.copyImage)
            ports_.copyImage(image);
        if (event && ports_.track)
            ports_.track(event);
        break;
    }
    case ShareMenuChoice::openInViewer: {
        // The file stays for the viewer to read, until the next launch.
        QFuture<bool> opening = ports_.openInViewer ? ports_.openInViewer(path) : ready<bool>(true);
        const bool opened = co_await opening;
        // This second wait needs its own test, since the host can go while the opener is at work.
        if (!self)
            co_return;
        if (!opened) {
            // The file is there; only a program to show it is missing.
            if (ports_.couldNotOpen)
                ports_.couldNotOpen(UIStrings::Errors::openImageTitle, UIStrings::Errors::openImageMessage, path);
            else
                fail();
            Q_EMIT shareFinished(false);
            co_return;
        }
        if (event && ports_.track)
            ports_.track(event);
        break;
    }
    case ShareMenuChoice::saveAs:
        // The save records its own event once the file is written.
        QFile::remove(path);
        // saveImage returns as soon as its own question is open, so the shareFinished below comes
        // before the save has ended; the result of the save is told by imageSaved.
        saveImage(png, base);
        break;
    }
    Q_EMIT shareFinished(true);
}

// True means that the chosen file holds the export and the exported original was asked to be
// removed. After a cancel or a failure the original stays at exportedPath.
QCoro::Task<bool> ShareHost::saveCSV(const QString& exportedPath, const CSVExportRequest& request)
{
    QPointer<ShareHost> self(this);
    SaveQuestion question;
    question.suggestedName = request.suggestedFileName;
    question.filter = QStringLiteral("CSV (*.csv)");
    question.defaultSuffix = QStringLiteral("csv");
    question.window = ports_.window ? ports_.window() : nullptr;
    QFuture<std::optional<QString>> asking = ports_.chooseSaveFile ? ports_.chooseSaveFile(question)
                                                                   : ready<std::optional<QString>>(std::nullopt);
    const std::optional<QString> target = co_await asking;
    // A cancel is silent; the alert is kept for a file that could not be read or written.
    if (!self || !target)
        co_return false;
    // The chosen file is replaced in one step (a temporary file beside it,
    // then a rename): it is the export or it is as it was.
    QFile source(exportedPath);
    bool moved = false;
    if (source.open(QIODevice::ReadOnly)) {
        const QByteArray data = source.readAll();
        source.close();
        moved = source.error() == QFileDevice::NoError && writeAtomically(*target, data);
    }
    if (!moved) {
        // Uses the alert directly and not fail(), which would put an image failure on an open
        // share sheet.
        if (ports_.alert)
            ports_.alert(UIStrings::Errors::exportTitle, UIStrings::Errors::exportMessage);
        co_return false;
    }
    // Comes after the write succeeded, so a copy of the export exists at every moment.
    QFile::remove(exportedPath);
    co_return true;
}

} // namespace stridelog
