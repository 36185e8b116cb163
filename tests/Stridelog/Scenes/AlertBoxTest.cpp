// The alert box as the user meets it: a question before something is lost
// wears the desktop's caution icon, not the error cross of a program that
// cannot go on, and the box answers with the button pressed. A question
// whose first answer deletes something answers Return and Escape with its
// cancelling button, in every box the program asks one with.
#include "Stridelog/App/Alerts.h"
#include "Stridelog/Keyboard/KeyboardViewKit.h"

#include "ORVFeedbackUI/ORVPrivacySettingsView.h"
#include "StridelogUI/Settings/SettingsPaneKit.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

struct AlertIconRow {
    const char* name;
    AlertRequest::Style style;
    QStyle::StandardPixmap icon;
};

class AlertBox : public testing::TestWithParam<AlertIconRow> { };

// Compares the box's icon with the style's own picture of the expected kind.
TEST_P(AlertBox, ShowsTheIconOfItsKind)
{
    const AlertIconRow& row = GetParam();
    std::optional<QImage> shown;
    bool boxSeen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        boxSeen = true;
        shown = box->iconPixmap().toImage();
        box->buttons().last()->click();
    });
    poll.start(10);
    AlertRequest request { row.style, QStringLiteral("Keep your counts?"), QStringLiteral("They stay on this computer."),
        { QStringLiteral("Keep"), QStringLiteral("Delete") }, 0 };
    const int answer = modalAlertPresenter()(request);
    ASSERT_TRUE(boxSeen);
    EXPECT_EQ(answer, 1) << "the pressed button is the answer";
    ASSERT_TRUE(shown.has_value());
    const QSize size = shown->size();
    const QImage expected = QApplication::style()->standardIcon(row.icon).pixmap(size).toImage();
    EXPECT_EQ(shown->convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
}

INSTANTIATE_TEST_SUITE_P(Kinds, AlertBox,
    testing::Values(AlertIconRow { "information", AlertRequest::Style::informational, QStyle::SP_MessageBoxInformation },
        AlertIconRow { "questionBeforeALoss", AlertRequest::Style::warning, QStyle::SP_MessageBoxWarning },
        AlertIconRow { "cannotGoOn", AlertRequest::Style::critical, QStyle::SP_MessageBoxCritical }),
    [](const testing::TestParamInfo<AlertIconRow>& info) { return std::string(info.param.name); });

// Each of the boxes the program asks a deleting question with, as a function
// of the key that answers it: true when the deleting answer was chosen.
struct DeletingQuestion {
    const char* name;
    std::function<bool()> ask;
};

const QString kTitle = QStringLiteral("Erase all data?");
const QString kMessage = QStringLiteral("This can’t be undone.");
const QString kErase = QStringLiteral("Erase All Data");
const QString kCancel = QStringLiteral("Cancel");

const DeletingQuestion kDeletingQuestions[] = {
    { "shellAlert",
        [] {
            AlertRequest request { AlertRequest::Style::warning, kTitle, kMessage, { kErase, kCancel }, 1, 0 };
            return modalAlertPresenter()(request) == 0;
        } },
    { "settingsPane",
        [] { return modalSettingsAlerts(nullptr)(SettingsAlert { kTitle, kMessage, { kErase, kCancel }, 0, 1 }) == 0; } },
    { "keyboardPane",
        [] {
            return modalKeyboardAlerts(nullptr)(KeyboardAlert { kTitle, kMessage, { kErase, kCancel }, 0, 1 }) == 0;
        } },
    { "supportKitPrivacy",
        [] { return orv::ORVPrivacySettingsView::seams().confirm(nullptr, kTitle, kMessage, kErase); } },
};

struct AnsweringKey {
    const char* name;
    Qt::Key key;
};

class DeletingQuestionKeys : public testing::TestWithParam<std::tuple<DeletingQuestion, AnsweringKey>> { };

// The key goes where the desktop sends it: to the box's focused button.
TEST_P(DeletingQuestionKeys, CancelAndDeleteNothing)
{
    const auto& [question, key] = GetParam();
    bool boxSeen = false;
    QString focused;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&, key = key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || boxSeen)
            return;
        boxSeen = true;
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        if (auto* button = qobject_cast<QAbstractButton*>(target))
            focused = button->text();
        QTest::keyClick(target, key.key);
    });
    poll.start(10);
    // A box the key did not end would wait for ever: a click ends it then.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->buttons().first()->click();
    });
    stuck.start(5000);
    const bool deleted = question.ask();
    ASSERT_TRUE(boxSeen);
    EXPECT_FALSE(deleted) << key.name << " chose the deleting answer (focus on \"" << focused.toStdString() << "\")";
    EXPECT_TRUE(stuck.isActive()) << key.name << " did not answer the box";
}

INSTANTIATE_TEST_SUITE_P(EveryBox, DeletingQuestionKeys,
    testing::Combine(testing::ValuesIn(kDeletingQuestions),
        testing::Values(AnsweringKey { "Return", Qt::Key_Return }, AnsweringKey { "Escape", Qt::Key_Escape })),
    [](const testing::TestParamInfo<DeletingQuestionKeys::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

} // namespace
} // namespace stridelog
