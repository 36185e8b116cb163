// The share flow through the real composition root over a real SQLite file:
// the share route opens the sheet on the main window, Save Image… writes a
// PNG where the save dialog is answered, and the CSV export lands where the
// user picks (or leaves nothing behind when cancelled).
#include "../RootLaunch.h"

#include "Stridelog/Share/ShareHost.h"
#include "Stridelog/Share/ShareSheetHost.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/Share/ShareSheetContent.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;

namespace rootshare {

// The dialog is found by its object name among the application's top-level widgets, and a hidden
// one does not count. Null means that none is on show yet, so callers poll.
QFileDialog* saveDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget);
            dialog && dialog->objectName() == QLatin1String("shareSaveDialog") && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The name field once the dialog shows its suggested name.
QLineEdit* nameField(QFileDialog* dialog)
{
    // A field that is missing and one still without text give the same null, so one check lets
    // callers wait for both.
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return field && !field->text().isEmpty() ? field : nullptr;
}

// Answers the save dialog as a user does: a path typed over the suggested
// name, then Save.
void answerSave(const QString& path)
{
    // A fatal failure here leaves this helper but not the test that called it; the caller's own
    // wait for the target file then fails and ends the test.
    ASSERT_TRUE(test::eventually([] { return saveDialog() && nameField(saveDialog()); }));
    QFileDialog* dialog = saveDialog();
    nameField(dialog)->setText(path);
    // QFileDialog keeps accept() protected while QDialog has it public. The call is virtual, so
    // the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
}

// Searches all descendants but not root itself, and gives null when no sheet content is among
// them.
ShareSheetContent* findContent(QWidget* root)
{
    for (QWidget* widget : root->findChildren<QWidget*>())
        if (auto* content = dynamic_cast<ShareSheetContent*>(widget))
            return content;
    return nullptr;
}

TEST(RootShare, ShareRouteOpensTheSheetAndSaveImageWritesThePNG)
{
    // Declared before the environment, so it is destroyed after it and outlives what launch()
    // returned.
    test::RootLaunch fixture;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    ASSERT_NE(environment->shareHost(), nullptr);
    ASSERT_NE(environment->mainWindow(), nullptr);
    auto* sheetHost = environment->mainWindow()->findChild<ShareSheetHost*>();
    ASSERT_NE(sheetHost, nullptr);

    environment->router()->route(Route::shareSheet(ShareCardType::today()));
    ASSERT_TRUE(test::eventually([&] { return sheetHost->dialog() && sheetHost->dialog()->isVisible(); }));
    EXPECT_TRUE(environment->mainWindow()->isVisible());
    EXPECT_EQ(environment->shareHost()->activeSheet(), sheetHost->presented());
    ShareSheetContent* content = findContent(sheetHost->dialog());
    ASSERT_NE(content, nullptr);
    // A click on a disabled button does nothing, so the test waits for the button before pressing
    // it.
    ASSERT_TRUE(test::eventually([&] { return content->saveButton()->isEnabled(); })) << "figures loaded";

    const QString target = fixture.root.file(QStringLiteral("picked/card.png"));
    // The folder must be there before its path is answered: a save into a missing folder fails.
    QDir().mkpath(QFileInfo(target).path());
    QTest::mouseClick(content->saveButton(), Qt::LeftButton);
    answerSave(target);
    ASSERT_TRUE(test::eventually([&] { return QFileInfo::exists(target); }));
    QImageReader reader(target);
    EXPECT_EQ(reader.size(), QSize(1080, 1080));
    EXPECT_TRUE(sheetHost->dialog()) << "the sheet stays open";

    QTest::mouseClick(content->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return !sheetHost->dialog(); }));
    // Closing has to clear the request in the window state too, not just take the dialog away.
    EXPECT_FALSE(fixture.windowState->shareSheet());
}

// The name becomes the test's suffix, so it must be unique and hold just letters, digits or
// underscores; answered picks between Save and Cancel.
struct ExportRow {
    const char* name;
    bool answered;
};

class RootExport : public testing::TestWithParam<ExportRow> { };

TEST_P(RootExport, TheExportLandsWhereTheUserPicksOrLeavesNothing)
{
    test::RootLaunch fixture;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    // The last check looks here for files, so the folder itself may stay, or may never have been
    // made.
    const QString exportFolder = QDir(fixture.dataFolder).filePath(QStringLiteral("Export"));
    const QString target = fixture.root.file(QStringLiteral("counts.csv"));
    environment->router()->route(Route::exportCSV());
    // Both rows wait for the dialog here; in the saved row answerSave() asks again and finds the
    // condition already met.
    ASSERT_TRUE(test::eventually([] { return saveDialog() && nameField(saveDialog()); }));
    QFileDialog* dialog = saveDialog();
    EXPECT_TRUE(nameField(dialog)->text().endsWith(QStringLiteral(".csv")));
    if (GetParam().answered) {
        answerSave(target);
        ASSERT_TRUE(test::eventually([&] { return QFileInfo::exists(target); })) << fixture.alertTitles.join(QLatin1Char(';')).toStdString();
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readLine().trimmed().isEmpty()) << "the CSV's header";
    } else {
        dialog->reject();
    }
    // Nothing stays behind in the data folder either way.
    EXPECT_TRUE(test::eventually(
        [&] { return QDir(exportFolder).entryList(QDir::Files).isEmpty(); }));
    // Cancelling is not a failure, so neither row may raise an alert.
    EXPECT_TRUE(fixture.alertTitles.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, RootExport,
    testing::Values(ExportRow { "saved", true }, ExportRow { "cancelled", false }),
    [](const testing::TestParamInfo<ExportRow>& info) { return info.param.name; });

} // namespace rootshare
