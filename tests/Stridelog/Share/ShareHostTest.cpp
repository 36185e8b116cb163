// The share host with its dialogs and menu answered by the test: card images
// saved where the user picks, shared from a private folder through our own
// menu (copy, save as, open), usage recorded only for a choice or a save,
// failures shown in the open sheet or else as an alert, and the CSV export
// put in place atomically.
#include "Stridelog/Share/ShareHost.h"

#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QPromise>
#include <QWidget>

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <sys/mount.h>
#include <sys/stat.h>

using namespace stridelog;

namespace sharehost {

// The result is in and the promise finished before the future is handed out, so code waiting on a
// port can go on without any dialog. The future shares the promise's state and outlives it; a
// promise destroyed before finish() would cancel its future instead.
template <typename T>
QFuture<T> answer(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

// Encodes a plain picture in memory. The size is what tells one test picture from another after a
// round trip, as when the copied image is measured in the menu test.
QByteArray pngOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Keeps the nine permission bits and drops the file type, so a regular file with st_mode 0100600
// gives 0600. A path that cannot be read gives -1, which no real mode equals, so a missing file
// fails the comparison.
int mode(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// The upper members are answers a test sets, the lists are what the host did. The ports capture
// this fixture, so a host must not outlive it; the tests keep theirs in a local variable.
// GoogleTest builds a new fixture for each test, so the records start empty.
class ShareHostFixture : public testing::Test {
protected:
    test::TempDir temp;
    QWidget window;
    // Unset means the dialog was cancelled. The port reads it when it is asked, so a test may set
    // it after the host is made.
    std::optional<QString> savePath; // what the save dialog answers
    std::vector<ShareHost::SaveQuestion> questions;
    // Unset means the menu was dismissed without a choice.
    std::optional<ShareMenuChoice> menuChoice; // what the menu answers
    int menus = 0;
    std::vector<QImage> copied;
    QStringList opened;
    QStringList alerts;
    std::vector<std::optional<UsagePayload>> tracked;
    bool hasWindow = true;

    ShareHost::Ports ports()
    {
        ShareHost::Ports p;
        p.chooseSaveFile = [this](const ShareHost::SaveQuestion& q) {
            questions.push_back(q);
            return answer(savePath);
        };
        // Window, point and texts are ignored; the count alone shows whether a menu was asked for
        // at all.
        p.chooseShareAction = [this](QWidget*, QPoint, const Localizer&) {
            ++menus;
            return answer(menuChoice);
        };
        p.copyImage = [this](const QImage& image) { copied.push_back(image); };
        p.openInViewer = [this](const QString& path) {
            opened << path;
            return answer(true);
        };
        // Keeps the title's key and not its text, so the checks do not depend on a language.
        p.alert = [this](const UIString& title, const UIString&) { alerts << title.key(); };
        p.track = [this](const std::optional<UsagePayload>& event) { tracked.push_back(event); };
        // hasWindow is looked at on each call, so a test can take the window away after the host
        // exists.
        p.window = [this]() -> QWidget* { return hasWindow ? &window : nullptr; };
        return p;
    }

    QString folder() const { return temp.file(QStringLiteral("runtime/stridelog/share")); }
    // Making a host also clears what an earlier run left at folder(), so a test that plants files
    // there must do it first.
    std::unique_ptr<ShareHost> makeHost() { return std::make_unique<ShareHost>(ports(), folder()); }
};

TEST_F(ShareHostFixture, SavesWhereTheUserPicksClearsTheFailureAndCountsOnce)
{
    auto host = makeHost();
    std::unique_ptr<ShareSheetState> sheet(ShareSheetState::fresh(ShareCardType::week()));
    // A failure from an earlier attempt is planted first, so that its clearing by a successful
    // save can be seen.
    sheet->setFailure(ShareFailure::saveFailed);
    host->setActiveSheet(sheet.get());
    savePath = temp.file(QStringLiteral("card.png"));
    const QByteArray png = pngOf(QSize(1080, 1080));
    host->saveImage(png, QStringLiteral("Stridelog This Week"));
    ASSERT_TRUE(test::eventually([&] { return QFile::exists(*savePath); }));
    ASSERT_EQ(questions.size(), 1u);
    // The caller passes a bare name; the host adds the ending for the dialog.
    EXPECT_EQ(questions[0].suggestedName, QStringLiteral("Stridelog This Week.png"));
    EXPECT_EQ(questions[0].title, QStringLiteral("Save Card Image"));
    QFile file(*savePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), png);
    // The file can be there before the host has finished its work on the sheet, so the cleared
    // failure is polled for as well.
    EXPECT_TRUE(test::eventually([&] { return !sheet->failure(); }));
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0], sheet->usageEvent());
}

TEST_F(ShareHostFixture, CancelledSaveWritesAndCountsNothing)
{
    auto host = makeHost();
    // A cancelled save leaves no file to wait for. The signal comes in this case too and marks the
    // point after which nothing more is due.
    QSignalSpy done(host.get(), &ShareHost::imageSaved);
    host->saveImage(pngOf(QSize(4, 4)), QStringLiteral("Stridelog Today"));
    ASSERT_TRUE(test::eventually([&] { return done.count() == 1; }));
    EXPECT_TRUE(tracked.empty());
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(ShareHostFixture, AFailedWriteShowsInTheSheetElseAsAnAlert)
{
    auto host = makeHost();
    // The parent folder is never made, so the write fails although the dialog was answered.
    savePath = temp.file(QStringLiteral("no-such-folder/card.png"));
    std::unique_ptr<ShareSheetState> sheet(ShareSheetState::fresh(ShareCardType::today()));
    host->setActiveSheet(sheet.get());
    host->saveImage(pngOf(QSize(4, 4)), QStringLiteral("x"));
    ASSERT_TRUE(test::eventually([&] { return sheet->failure() == ShareFailure::saveFailed; }));
    EXPECT_TRUE(alerts.isEmpty());
    sheet.reset(); // the sheet went: the host's reference goes with it
    host->saveImage(pngOf(QSize(4, 4)), QStringLiteral("x"));
    // With the sheet destroyed there is nowhere to show the second failure, so it becomes the
    // first and only alert.
    ASSERT_TRUE(test::eventually([&] { return alerts.size() == 1; }));
    EXPECT_EQ(alerts[0], QStringLiteral("error.share.title"));
    EXPECT_TRUE(tracked.empty());
}

// fileStays tells whether the picture is still in the private folder once the share has finished,
// events how many usage events are tracked. An unset choice is a dismissed menu.
struct MenuRow {
    const char* name;
    std::optional<ShareMenuChoice> choice;
    bool fileStays;
    int events;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ShareMenu : public ShareHostFixture, public testing::WithParamInterface<MenuRow> { };

TEST_P(ShareMenu, TheChoiceDecidesTheFileAndTheEvent)
{
    auto host = makeHost();
    std::unique_ptr<ShareSheetState> sheet(ShareSheetState::fresh(ShareCardType::today()));
    host->setActiveSheet(sheet.get());
    menuChoice = GetParam().choice;
    // Set for all rows, but read just when the save dialog is asked, which is the saveAs row.
    savePath = temp.file(QStringLiteral("saved-as.png"));
    QSignalSpy finished(host.get(), &ShareHost::shareFinished);
    const QByteArray png = pngOf(QSize(1080, 1920));
    host->shareImage(png, QRectF(10, 20, 80, 24));
    ASSERT_TRUE(test::eventually([&] { return finished.count() == 1; }));
    // No name is passed to shareImage(): it comes from the active sheet's card, here today's.
    const QString file = folder() + QStringLiteral("/Stridelog Today.png");
    EXPECT_EQ(QFileInfo::exists(file), GetParam().fileStays);
    // The folder stays even in the rows whose file goes; a removed folder would give -1 here.
    EXPECT_EQ(mode(folder()), 0700) << "a private folder";
    if (GetParam().fileStays) {
        EXPECT_EQ(mode(file), 0600);
    }
    if (GetParam().choice == ShareMenuChoice::saveAs) {
        ASSERT_TRUE(test::eventually([&] { return QFile::exists(*savePath); }));
        EXPECT_EQ(questions.at(0).suggestedName, QStringLiteral("Stridelog Today.png"));
    }
    if (GetParam().choice == ShareMenuChoice::copyImage) {
        ASSERT_EQ(copied.size(), 1u);
        EXPECT_EQ(copied[0].size(), QSize(1080, 1920));
    }
    if (GetParam().choice == ShareMenuChoice::openInViewer) {
        EXPECT_EQ(opened, QStringList { file });
    }
    EXPECT_TRUE(test::eventually([&] { return int(tracked.size()) == GetParam().events; }));
    // The wait above tells whether the count was reached; this comparison prints both numbers when
    // it was not.
    EXPECT_EQ(int(tracked.size()), GetParam().events);
    // However the menu was answered, the host holds no file as pending once it has finished.
    EXPECT_FALSE(host->pendingShareFile());
}

// Dismissing removes the file and counts nothing. Copy and open leave it in place and count one
// event. Save as puts the picture where the dialog says, removes the private file and also counts
// one.
INSTANTIATE_TEST_SUITE_P(Choices, ShareMenu,
    testing::Values(MenuRow { "dismissed", std::nullopt, false, 0 },
        MenuRow { "copy", ShareMenuChoice::copyImage, true, 1 },
        MenuRow { "open", ShareMenuChoice::openInViewer, true, 1 },
        MenuRow { "saveAs", ShareMenuChoice::saveAs, false, 1 }),
    [](const testing::TestParamInfo<MenuRow>& info) { return info.param.name; });

// With no active sheet there is no card to name the file after and no usage event to take, so the
// bare program name is used and nothing is tracked.
TEST_F(ShareHostFixture, UntitledShareIsStridelogPNG)
{
    auto host = makeHost();
    menuChoice = ShareMenuChoice::copyImage;
    QSignalSpy finished(host.get(), &ShareHost::shareFinished);
    host->shareImage(pngOf(QSize(4, 4)), QRectF());
    ASSERT_TRUE(test::eventually([&] { return finished.count() == 1; }));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/Stridelog.png")));
    EXPECT_TRUE(tracked.empty()) << "no sheet, no event";
}

TEST_F(ShareHostFixture, WithoutAWindowTheFileGoesAndTheFailureShows)
{
    auto host = makeHost();
    hasWindow = false;
    std::unique_ptr<ShareSheetState> sheet(ShareSheetState::fresh(ShareCardType::today()));
    host->setActiveSheet(sheet.get());
    QSignalSpy finished(host.get(), &ShareHost::shareFinished);
    host->shareImage(pngOf(QSize(4, 4)), QRectF());
    // The share reports its end even when it could not start, so whoever waits for the signal is
    // not left waiting.
    ASSERT_TRUE(test::eventually([&] { return finished.count() == 1; }));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Stridelog Today.png")));
    EXPECT_EQ(sheet->failure(), ShareFailure::saveFailed);
    EXPECT_EQ(menus, 0);
}

struct NameCase {
    const char* name;
    QString base;
    QString file;
};

class ShareFileName : public testing::TestWithParam<NameCase> { };

TEST_P(ShareFileName, SlashesAndColonsBecomeDashes)
{
    EXPECT_EQ(ShareHost::shareFileName(GetParam().base), GetParam().file);
}

// In "Stridelog 10/2026: run" the slash and the colon each become a dash and the space after the
// colon stays, giving "10-2026- run". A name that is empty or all spaces falls back to
// "Stridelog", while "Stridelog " keeps its trailing space: a name with letters in it is not
// trimmed.
INSTANTIATE_TEST_SUITE_P(Names, ShareFileName,
    testing::Values(NameCase { "plain", QStringLiteral("Stridelog Today"), QStringLiteral("Stridelog Today.png") },
        NameCase { "slashColon", QStringLiteral("Stridelog 10/2026: run"), QStringLiteral("Stridelog 10-2026- run.png") },
        NameCase { "untitled", QStringLiteral("Stridelog "), QStringLiteral("Stridelog .png") },
        NameCase { "empty", QString(), QStringLiteral("Stridelog.png") },
        NameCase { "spaces", QStringLiteral("  "), QStringLiteral("Stridelog.png") }),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// An empty anchor gives the middle of the window: 820 by 600 gives (410, 300). Otherwise the menu
// hangs from the anchor's lower left corner: x stays 700 and y is 540 + 24 = 564.
TEST(ShareHostMenuPoint, CentreWithoutAnAnchorElseBelowIt)
{
    EXPECT_EQ(ShareHost::menuPoint(QRectF(0, 0, 0, 0), QSize(820, 600)), QPoint(410, 300));
    EXPECT_EQ(ShareHost::menuPoint(QRectF(700, 540, 90, 24), QSize(820, 600)), QPoint(700, 564));
}

TEST_F(ShareHostFixture, OnlyItsOwnFolderIsEverRemoved)
{
    // What an earlier run left goes at creation.
    QDir().mkpath(folder());
    QFile left(folder() + QStringLiteral("/old.png"));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    makeHost();
    EXPECT_FALSE(QFileInfo::exists(folder()));

    // A link in its place is someone else's: neither removed nor used.
    const QString elsewhere = temp.file(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    QFile precious(elsewhere + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.close();
    // Works because the host made above has removed the real folder: a link cannot be made where
    // something already stands.
    ASSERT_TRUE(QFile::link(elsewhere, folder()));
    auto host = makeHost();
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/keep.txt")));
    std::unique_ptr<ShareSheetState> sheet(ShareSheetState::fresh(ShareCardType::today()));
    host->setActiveSheet(sheet.get());
    menuChoice = ShareMenuChoice::copyImage;
    QSignalSpy finished(host.get(), &ShareHost::shareFinished);
    host->shareImage(pngOf(QSize(4, 4)), QRectF());
    ASSERT_TRUE(test::eventually([&] { return finished.count() == 1; }));
    // The share through the link is refused and reported in the sheet, and no picture lands in the
    // folder the link points to.
    EXPECT_EQ(sheet->failure(), ShareFailure::saveFailed);
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/Stridelog Today.png")));
}

// --- CSV.

struct CSVRow {
    const char* name;
    const char* target; // relative to the temp folder; none: cancelled
    bool existing;
    bool saved;
    int alerts;
};

class ShareCSV : public ShareHostFixture, public testing::WithParamInterface<CSVRow> { };

TEST_P(ShareCSV, ReplacesAtomicallyOrLeavesTheTargetAsItWas)
{
    auto host = makeHost();
    const QString exported = temp.file(QStringLiteral("Stridelog-2026-10-15.csv"));
    {
        // The inner scope closes the file, so its bytes are written out before the host reads it.
        QFile file(exported);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("hour,distance\n2026-10-15T09,120\n");
    }
    // A row without a target leaves savePath unset, which cancels the dialog. A row with an
    // existing file therefore needs a target, since its path is used just below.
    if (GetParam().target)
        savePath = temp.file(QLatin1String(GetParam().target));
    if (GetParam().existing) {
        QFile file(*savePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // Runs the event loop until the coroutine has ended and gives its result, so no polling is
    // needed after it.
    const bool saved = QCoro::waitFor(host->saveCSV(exported, CSVExportRequest(*DayKey::fromString(u"2026-10-15"))));
    EXPECT_EQ(saved, GetParam().saved);
    // Cancelling returns false without an alert; a target that cannot be written returns false
    // with one.
    EXPECT_EQ(alerts.size(), GetParam().alerts);
    if (!questions.empty()) {
        EXPECT_EQ(questions[0].defaultSuffix, QStringLiteral("csv"));
        EXPECT_TRUE(questions[0].title.isEmpty());
    }
    if (GetParam().saved) {
        QFile file(*savePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("hour,distance\n2026-10-15T09,120\n"));
        EXPECT_FALSE(QFileInfo::exists(exported)) << "moved, not copied";
    } else {
        EXPECT_TRUE(QFileInfo::exists(exported)) << "the root decides what becomes of it";
        if (GetParam().existing) {
            QFile file(*savePath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("old"));
        }
    }
    EXPECT_TRUE(tracked.empty()) << "the root records the export";
}

INSTANTIATE_TEST_SUITE_P(Targets, ShareCSV,
    testing::Values(CSVRow { "newFile", "export.csv", false, true, 0 },
        CSVRow { "replacesExisting", "export.csv", true, true, 0 },
        CSVRow { "cancelled", nullptr, false, false, 0 },
        CSVRow { "unwritable", "missing-folder/export.csv", false, false, 1 }),
    [](const testing::TestParamInfo<CSVRow>& info) { return info.param.name; });

// The copy the user saves in a folder of their choice is an ordinary file of
// theirs, made as every other program's save makes one: with the user's
// umask, or with the mode of the file it replaces. Only the copy the program
// keeps for itself in the data folder is private.
struct CSVModeRow {
    // A new file gets 0666 less the umask's bits; a replaced one hands its own mode on, whatever
    // the umask.
    const char* name;
    mode_t umask;
    int existingMode; // -1: no file there before
    int savedMode;
};

class ShareCSVMode : public ShareHostFixture, public testing::WithParamInterface<CSVModeRow> { };

TEST_P(ShareCSVMode, TheSavedFileTakesTheUsersUmask)
{
    auto host = makeHost();
    const QString exported = temp.file(QStringLiteral("Stridelog-2026-10-15.csv"));
    {
        QFile file(exported);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("hour,distance\n");
    }
    // The source is private, so a mode carried along with the moved file would show as 0600 where
    // the first row expects 0644.
    ASSERT_TRUE(QFile::setPermissions(exported, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    savePath = temp.file(QStringLiteral("export.csv"));
    if (GetParam().existingMode >= 0) {
        QFile file(*savePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        // chmod() sets the mode exactly; the mode given when a file is created would be cut by the
        // current umask.
        ASSERT_EQ(::chmod(QFile::encodeName(*savePath).constData(), mode_t(GetParam().existingMode)), 0);
    }
    // The umask belongs to the whole process. It is changed for the save alone and put back before
    // the first assertion, so a failing test cannot pass it on to later ones.
    const mode_t before = ::umask(GetParam().umask);
    const bool saved = QCoro::waitFor(host->saveCSV(exported, CSVExportRequest(*DayKey::fromString(u"2026-10-15"))));
    ::umask(before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(mode(*savePath), GetParam().savedMode);
}

// 0666 without 022 is 0644, without 002 it is 0664 and without 077 it is 0600. In the last row 022
// would give 0644, but the replaced file's 0640 wins.
INSTANTIATE_TEST_SUITE_P(Umasks, ShareCSVMode,
    testing::Values(CSVModeRow { "usual", 022, -1, 0644 }, CSVModeRow { "groupShares", 002, -1, 0664 },
        CSVModeRow { "private", 077, -1, 0600 }, CSVModeRow { "replacedKeepsItsMode", 022, 0640, 0640 }),
    [](const testing::TestParamInfo<CSVModeRow>& info) { return info.param.name; });

// A save into a folder whose disk is full fails and says so: no empty file
// stands where the export was asked for.
TEST_F(ShareHostFixture, AFullDiskLeavesNoEmptyFileAndSaysSo)
{
    const QString folder = temp.file(QStringLiteral("small"));
    QDir().mkpath(folder);
    // Mounting needs privileges that an ordinary test run lacks; the test is then skipped, not
    // failed.
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k,mode=0777") != 0)
        GTEST_SKIP() << "this process cannot mount a small file system";
    // Made after the mount has succeeded, so it runs on each later way out. MNT_DETACH takes the
    // mount away even while something in it is still open.
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH); });
    {
        QFile filler(folder + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray chunk(4096, '\0');
        // Flushing each chunk makes the full disk show at once; otherwise QFile would hold bytes
        // in its buffer. At most sixteen chunks of 4096 bytes fit into 64k.
        while (filler.write(chunk) == chunk.size() && filler.flush()) {
        }
    }
    auto host = makeHost();
    const QString exported = temp.file(QStringLiteral("Stridelog-2026-10-15.csv"));
    {
        QFile file(exported);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("hour,distance\n2026-10-15T09,120\n");
    }
    savePath = folder + QStringLiteral("/export.csv");
    EXPECT_FALSE(QCoro::waitFor(host->saveCSV(exported, CSVExportRequest(*DayKey::fromString(u"2026-10-15")))));
    EXPECT_EQ(alerts, QStringList { QStringLiteral("error.export.title") });
    EXPECT_FALSE(QFileInfo::exists(*savePath));
    EXPECT_TRUE(QFileInfo::exists(exported)) << "the root decides what becomes of it";
}

TEST_F(ShareHostFixture, AnExportThatCannotBeReadLeavesTheChosenFileAsItWas)
{
    auto host = makeHost();
    savePath = temp.file(QStringLiteral("export.csv"));
    {
        QFile file(*savePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // The source does not exist, and the host has to find that out before it touches the chosen
    // file.
    EXPECT_FALSE(QCoro::waitFor(
        host->saveCSV(temp.file(QStringLiteral("gone.csv")), CSVExportRequest(*DayKey::fromString(u"2026-10-15")))));
    EXPECT_EQ(alerts, QStringList { QStringLiteral("error.export.title") });
    QFile file(*savePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
}

} // namespace sharehost
