// The program's appearance reaches every window it opens: the share sheet,
// the personal goal dialog, the popover's footer and Settings › Privacy &
// Data, opened from the composition root and drawn offscreen after the
// desktop's portal changed its colour scheme while they were up. Each text
// of the toolkit's own widgets (labels, buttons, check boxes) stands out from
// what is behind it in the window's pixels, at 4.5 : 1 or better.
#include "RootLaunch.h"

#include "Stridelog/Badges/BadgeViewKit.h"
#include "Stridelog/Challenges/ChallengeWiring.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Observers/DisplayPreferencesObserver.h"
#include "Stridelog/StatusItem/PopoverWindowHost.h"
#include "StridelogFeatures/Share/ShareCardKind.h"
#include "TestSupport/Eventually.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Popover/PopoverWindow.h"
#include "StridelogUI/Share/ShareSheet.h"
#include "StridelogUI/Share/ShareSheetState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDBusVariant>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <cmath>

namespace stridelog {
namespace {

double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminanceOf(QRgb rgb)
{
    return 0.2126 * channel(qRed(rgb) / 255.0) + 0.7152 * channel(qGreen(rgb) / 255.0)
        + 0.0722 * channel(qBlue(rgb) / 255.0);
}

double contrastOf(QRgb a, QRgb b)
{
    const double la = luminanceOf(a);
    const double lb = luminanceOf(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// In `area` of the window's image: the most frequent colour (what the text
// stands on) against the colour farthest from it (the core of the glyphs).
double textContrast(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    if (counts.isEmpty())
        return 0;
    QRgb background = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    double best = 1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        best = std::max(best, contrastOf(background, it.key()));
    return best;
}

// Where a widget's text is drawn: a check box's beside its box, since the
// box is drawn in the accent whatever the text.
QRect textArea(const QWidget* widget)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    return widget->rect();
}

QString textOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    // The texts views draw in the environment's inks.
    if (const auto* text = dynamic_cast<const BadgeViewKit::ColoredText*>(widget))
        return text->text();
    if (const auto* text = dynamic_cast<const BadgeViewKit::BlockText*>(widget))
        return text->text();
    return {};
}

struct Reading {
    QString surface;
    QString text;
    double contrast = 0;
};

// Every enabled, shown label, button and drawn text inside `window`.
std::vector<Reading> readWindow(const QString& surface, QWidget& window, const QString& shot)
{
    QCoreApplication::processEvents();
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(shot);
    const double ratio = image.width() / double(std::max(1, window.width()));
    std::vector<Reading> readings;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const QString text = textOf(widget);
        if (text.trimmed().isEmpty() || !widget->isVisibleTo(&window) || !widget->isEnabled()
            || widget->window() != &window)
            continue;
        const QRect local = textArea(widget);
        const QRect area(widget->mapTo(&window, local.topLeft()) * ratio, local.size() * ratio);
        readings.push_back({ surface, text, textContrast(image, area) });
    }
    return readings;
}

void colourScheme(AppEnvironment& environment, unsigned scheme)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(environment.display()->portal(), "settingChanged", Qt::DirectConnection,
        Q_ARG(QString, QStringLiteral("org.freedesktop.appearance")), Q_ARG(QString, QStringLiteral("color-scheme")),
        Q_ARG(QDBusVariant, QDBusVariant(QVariant(scheme)))));
}

// What the challenges page shows, for a failure's message: whether it is up,
// and the kinds of its content and of the month card's rows.
std::string challengesPageHolds(const QWidget& main)
{
    const QWidget* page = main.findChild<QWidget*>(QStringLiteral("challengesPage"));
    if (!page)
        return "no challenges page";
    QStringList held { page->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden") };
    for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        held.append(QString::fromLatin1(child->metaObject()->className()) + u' ' + child->objectName());
    for (const char* name : { "goalRow", "notifyRow" })
        held.append(QString::fromLatin1(name) + (page->findChild<QWidget*>(QString::fromLatin1(name)) ? u'+' : u'-'));
    return held.join(QStringLiteral(", ")).toStdString();
}

struct SchemeRow {
    const char* name;
    // The portal's values, in turn, while the windows are up.
    std::vector<unsigned> schemes;
    ColorScheme expected;
};

class AppearanceContrast : public testing::TestWithParam<SchemeRow> { };

TEST_P(AppearanceContrast, EveryToolkitTextStandsOutInEveryWindowOfTheProgram)
{
    const SchemeRow& row = GetParam();
    test::RootLaunch fixture;
    // The month's card with its goal row, whatever day the test runs on: a
    // month whose challenge takes a personal goal (a mixed month, or a keys
    // month with the keyboard off, has no Set Goal…), counted from its first
    // day.
    fixture.time = std::make_shared<test::ShiftedTime>(*Instant::fromIso8601(u"2027-01-14T12:00:00Z"));
    fixture.countFromTheStartOfTheMonth();
    fixture.router->route(Route::openMainWindow(DeepLink::Tab::today));
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    QWidget* main = environment->mainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->isVisible());

    // Opened as the program opens them, over the main window.
    auto* state = ShareSheetState::fresh(ShareCardType::today(), main);
    QDialog* share = ShareSheet::present(main, state, nullptr, nullptr);
    // Challenges › This Month › Set Goal…, then on to Settings. The page
    // opens on its badges once they are loaded: This Month is chosen, as the
    // user chooses it.
    fixture.router->route(Route::openMainWindow(DeepLink::Tab::challenges));
    ASSERT_NE(environment->challenges(), nullptr);
    environment->challenges()->state()->setTab(ChallengesTab::month);
    QAbstractButton* setGoal = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        QWidget* row = main->findChild<QWidget*>(QStringLiteral("goalSet"));
        setGoal = row ? row->findChild<QAbstractButton*>() : nullptr;
        return setGoal && setGoal->isVisible();
    })) << "no Set Goal… on the challenges page: " << challengesPageHolds(*main);
    setGoal->click();
    auto* goal = main->findChild<QDialog*>(QStringLiteral("personalGoalDialog"));
    ASSERT_NE(goal, nullptr);
    ASSERT_TRUE(goal->isVisible());
    fixture.router->route(Route::openSettings(SettingsPane::privacy));
    PopoverWindowHost popover(environment->live(), PopoverView::Actions::none());
    environment->host(&popover.window());
    popover.window().show();

    for (const unsigned scheme : row.schemes)
        colourScheme(*environment, scheme);
    ASSERT_EQ(environment->display()->colorScheme(), row.expected);

    const QString folder = QDir::temp().filePath(QStringLiteral("stridelog-appearance"));
    QDir().mkpath(folder);
    const auto shot = [&](const char* surface) -> QString {
        return folder + QStringLiteral("/%1-%2.png").arg(QLatin1String(row.name), QLatin1String(surface));
    };
    std::vector<Reading> readings;
    for (auto [surface, window] : { std::pair<const char*, QWidget*> { "share", share }, { "goal", goal },
             { "popover", &popover.window() }, { "settings", main } }) {
        std::vector<Reading> more = readWindow(QLatin1String(surface), *window, shot(surface));
        EXPECT_FALSE(more.empty()) << surface << ": no text read";
        readings.insert(readings.end(), more.begin(), more.end());
    }
    for (const QString& expected : { QStringLiteral("Cancel"), QStringLiteral("Personal goal"), QStringLiteral("Erase All Data…") })
        EXPECT_TRUE(std::any_of(readings.begin(), readings.end(), [&](const Reading& r) { return r.text == expected; }))
            << expected.toStdString() << " not among the texts read";
    for (const Reading& reading : readings)
        EXPECT_GE(reading.contrast, 4.5) << reading.surface.toStdString() << ": \"" << reading.text.toStdString()
                                         << "\" in " << row.name << " (pixels in " << folder.toStdString() << ")";
    share->close();
    goal->close();
}

INSTANTIATE_TEST_SUITE_P(Schemes, AppearanceContrast,
    testing::Values(SchemeRow { "dark", { 1 }, ColorScheme::dark },
        SchemeRow { "lightAgain", { 1, 2 }, ColorScheme::light }),
    [](const testing::TestParamInfo<SchemeRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog
