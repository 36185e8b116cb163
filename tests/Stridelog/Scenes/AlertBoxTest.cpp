// The alert box as the user meets it: a question before something is lost
// wears the desktop's caution icon, not the error cross of a program that
// cannot go on, and the box answers with the button pressed.
#include "Stridelog/App/Alerts.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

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

} // namespace
} // namespace stridelog
