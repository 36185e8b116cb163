// The alerts and the menus of the running composition root on a real X
// server: in the dark appearance a message box and the Help menu draw dark,
// as the main window does, also after a desktop theme handed out palettes of
// its own for some classes; and while "Show in task bar" is off an alert asks
// the window manager to leave it out of the task bar, as the main window does.
#include "RootLaunch.h"

#include "Stridelog/App/Alerts.h"
#include "Stridelog/App/TaskbarPresence.h"
#include "Stridelog/Observers/DisplayPreferencesObserver.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "TestSupport/Eventually.h"

#include <QApplication>
#include <QDBusVariant>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace stridelog {
namespace {

using test::eventually;

// The mean of the image's pixels, 0 (black) to 255 (white), by their luma.
double meanLuma(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            sum += qGray(rgb.pixel(x, y));
    return rgb.isNull() ? 255 : sum / (double(rgb.width()) * rgb.height());
}

double relativeLuminance(QRgb rgb)
{
    const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

// The lowest, over the box's texts, of the contrast between the colour most
// of the text's area has (what it stands on) and the one farthest from it.
double weakestTextContrast(QMessageBox& box)
{
    const QImage image = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = image.width() / double(std::max(1, box.width()));
    double weakest = 21;
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisible())
            continue;
        const QRect area = QRect(label->mapTo(&box, QPoint(0, 0)) * ratio, label->size() * ratio).intersected(image.rect());
        QHash<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[image.pixel(x, y)];
        if (counts.isEmpty())
            continue;
        QRgb ground = counts.constBegin().key();
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
            if (it.value() > counts.value(ground))
                ground = it.key();
        double best = 1;
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
            const double a = relativeLuminance(ground);
            const double b = relativeLuminance(it.key());
            best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
        }
        weakest = std::min(weakest, best);
    }
    return weakest;
}

void colourScheme(AppEnvironment& environment, unsigned scheme)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(environment.display()->portal(), "settingChanged", Qt::DirectConnection,
        Q_ARG(QString, QStringLiteral("org.freedesktop.appearance")), Q_ARG(QString, QStringLiteral("color-scheme")),
        Q_ARG(QDBusVariant, QDBusVariant(QVariant(scheme)))));
}

// Shows an alert through the program's modal presenter, runs `look` on its
// box once the box is on the screen, then answers it.
void whileAlertShows(const std::function<void(QMessageBox&)>& look)
{
    bool looked = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (looked || !box || !box->isVisible())
            return;
        looked = true;
        QCoreApplication::processEvents();
        look(*box);
        box->done(0);
    });
    poll.start();
    modalAlertPresenter()(AlertRequest { AlertRequest::Style::warning, QStringLiteral("Title of the alert"),
        QStringLiteral("What the alert says."), { QStringLiteral("OK"), QStringLiteral("Cancel") }, 1 });
    EXPECT_TRUE(looked) << "the alert ended before it was seen";
}

// What the toolkit does after the desktop's palette changed under a platform
// theme that has palettes of its own for some classes: it sets them one
// class after the other, the first over none at all.
void desktopThemeSetsItsClassPalettes(const QPalette& theme)
{
    for (const char* name : { "QToolButton", "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView",
             "QAbstractItemView", "QMessageBoxLabel", "QTabBar", "QLabel", "QGroupBox", "QMenu", "QMenuBar",
             "QTextEdit", "QTextControl", "QLineEdit" })
        QApplication::setPalette(theme, name);
}

QMenu* helpMenu(QWidget& main)
{
    auto* bar = main.findChild<QMenuBar*>(QStringLiteral("mainMenuBar"));
    if (!bar)
        return nullptr;
    for (QAction* action : bar->actions())
        if (action->menu() && action->text().remove(u'&') == QStringLiteral("Help"))
            return action->menu();
    return nullptr;
}

TEST(AlertsOnDesktop, AlertsAndTheHelpMenuDrawInTheDarkAppearanceAsTheWindowDoes)
{
    test::RootLaunch fixture;
    fixture.router->route(Route::openMainWindow(DeepLink::Tab::today));
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    QWidget* main = environment->mainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(eventually([&] { return main->isVisible(); }));

    for (const unsigned scheme : { 1u, 2u }) {
        colourScheme(*environment, scheme);
        const bool dark = scheme == 1;
        ASSERT_EQ(environment->display()->colorScheme(), dark ? ColorScheme::dark : ColorScheme::light);
        // The desktop's theme, still in the other appearance, hands out its own.
        desktopThemeSetsItsClassPalettes(QPalette(dark ? QColor(236, 236, 236) : QColor(40, 40, 40)));
        QCoreApplication::processEvents();
        const double window = meanLuma(main->grab().toImage());

        double alert = -1;
        double alertText = 0;
        whileAlertShows([&](QMessageBox& box) {
            alert = meanLuma(box.grab().toImage());
            alertText = weakestTextContrast(box);
        });
        EXPECT_GE(alertText, 4.5) << "an alert's text hardly stands out in scheme " << scheme;

        QMenu* help = helpMenu(*main);
        ASSERT_NE(help, nullptr);
        help->popup(main->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(eventually([&] { return help->isVisible(); }));
        QCoreApplication::processEvents();
        const double menu = meanLuma(help->grab().toImage());
        help->close();

        if (dark) {
            EXPECT_LT(window, 96) << "the window itself is not dark";
            EXPECT_LT(alert, 96) << "the alert stays light in the dark appearance";
            EXPECT_LT(menu, 96) << "the Help menu stays light in the dark appearance";
        } else {
            EXPECT_GT(alert, 160) << "the alert stays dark in the light appearance";
            EXPECT_GT(menu, 160) << "the Help menu stays dark in the light appearance";
        }
    }
    environment->shutDown();
}

// A title bar holds a few words: it names the program, and the alert's
// title sentence is the box's first line, where it wraps. A screen reader
// names the box by that sentence.
TEST(AlertsOnDesktop, TheTitleBarNamesTheProgramAndTheBoxSaysTheTitle)
{
    const QString before = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Stridelog"));
    QString title;
    QString text;
    QString spoken;
    whileAlertShows([&](QMessageBox& box) {
        title = box.windowHandle() ? box.windowHandle()->title() : box.windowTitle();
        text = box.text();
        spoken = box.accessibleName();
    });
    QGuiApplication::setApplicationDisplayName(before);
    EXPECT_EQ(title, QStringLiteral("Stridelog"));
    // The title is the box's bold first line, escaped as rich text.
    EXPECT_EQ(text, QStringLiteral("<b>Title of the alert</b>"));
    EXPECT_EQ(spoken, QStringLiteral("Title of the alert"));
}

TEST(AlertsOnDesktop, AlertsStayOutOfTheTaskBarWhileTheProgramDoes)
{
    test::RootLaunch fixture;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    ASSERT_NE(environment->settingsModel(), nullptr);

    for (const bool shown : { false, true, false }) {
        environment->settingsModel()->setShowInDock(shown);
        std::optional<bool> skips;
        whileAlertShows([&](QMessageBox& box) { skips = TaskbarPresence::skipsTaskbar(&box); });
        ASSERT_TRUE(skips.has_value()) << "no X window for the alert";
        EXPECT_EQ(*skips, !shown) << (shown ? "listed in the task bar: still left out" : "left out: still listed");
    }
    environment->shutDown();
}

} // namespace
} // namespace stridelog
