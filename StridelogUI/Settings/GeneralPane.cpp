/*
 * Builds the General pane's sections, from start-up to quitting, and paints the menu bar preview.
 * Most controls bind straight to the settings model, while the live state supplies the menu bar
 * text, the units passed to the model and the signals that trigger a rebuild. A new snapshot takes
 * one of two paths: a rebuild when the offered menu bar choices differ from those last built,
 * otherwise only new text in the preview. build() therefore has to leave both the choices it
 * showed and the current preview behind in members.
 */
#include "StridelogUI/Settings/GeneralPane.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ORVCoreKitUI/ORVFonts.h"
#include "Platform/DateFormat.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "StridelogFeatures/Texts/MenuBarText.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/MenuBar/MenuBarGlyph.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Settings/LanguageNames.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>

namespace stridelog {

namespace {

namespace S = UIStrings::Settings;

// Gives the popup title for a menu bar choice. The title for keys comes from the keyboard provider
// when there is one, and from the application's own texts otherwise.
QString generalChoiceTitle(MenuBarChoice choice, const ViewEnvironment& env)
{
    switch (choice) {
    case MenuBarChoice::distance:
        return env.localizer(UIStrings::MenuBar::textDistance);
    case MenuBarChoice::clicks:
        return env.localizer(UIStrings::MenuBar::textClicks);
    case MenuBarChoice::scroll:
        return env.localizer(UIStrings::MenuBar::textScroll);
    case MenuBarChoice::keys:
        if (env.keyboardUI)
            return env.localizer.resolve(env.keyboardUI->text(KeyboardString::of(KeyboardString::Case::menuBarChoice)));
        return env.localizer(UIStrings::Keyboard::menuBarChoice);
    case MenuBarChoice::none:
        return env.localizer(UIStrings::MenuBar::textNone);
    }
    // Reached only by a value outside the listed choices, as each case above returns.
    return QString();
}

// Noon UTC of a Sunday; weekday w (1 = Sunday) is w − 1 days later.
Instant generalWeekdayNoon(int weekday)
{
    // 4 January 2026 is a Sunday, so weekday 3 gives Tuesday the 6th. UTC has no clock changes, so
    // whole days of 86400 seconds stay at noon, and the name must be formatted in UTC too.
    const QDateTime sunday(QDate(2026, 1, 4), QTime(12, 0), QTimeZone::utc());
    return Instant::fromUnix(double(sunday.toSecsSinceEpoch()) + (weekday - 1) * 86400.0);
}

} // namespace

// --- MenuBarPreview

MenuBarPreview::MenuBarPreview(QString text, QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(std::move(text))
{
    setObjectName(QStringLiteral("menuBarPreview"));
    setFixedHeight(int(stripHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Accessibility::setRole(this, QAccessible::StaticText);
    updateAccessibleName();
}

void MenuBarPreview::setText(const QString& text)
{
    // Snapshots arrive often without moving the shown figure; equal text returns here and costs
    // neither a repaint nor a new accessible name.
    if (text == text_)
        return;
    text_ = text;
    updateAccessibleName();
    update();
}

void MenuBarPreview::environmentChanged()
{
    // The name is a localized sentence, so it has to be rebuilt when the environment brings
    // another localizer, even though the text itself is unchanged.
    updateAccessibleName();
    EnvironmentWidget::environmentChanged();
}

void MenuBarPreview::updateAccessibleName()
{
    const Localizer& t = environment().localizer;
    // With an empty text the strips show no figure, so the name says the title of the "none"
    // choice instead of leaving a gap in the sentence.
    setAccessibleName(t(S::generalMenuBarPreviewA11y, { text_.isEmpty() ? t(UIStrings::MenuBar::textNone) : text_ }));
}

void MenuBarPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double stripWidth = (width() - stripGap) / 2;
    const bool darkScheme = environment().colorScheme == ColorScheme::dark;
    // Strip 0 is the light menu bar and strip 1 the dark one. Both are painted whatever the
    // window's colour scheme; only the border colour follows that scheme.
    for (int strip = 0; strip < 2; ++strip) {
        const bool dark = strip == 1;
        const QRectF rect(strip * (stripWidth + stripGap), 0, stripWidth, stripHeight);
        QLinearGradient fill(rect.topLeft(), rect.topRight());
        fill.setColorAt(0, dark ? QColor(36, 64, 94) : QColor(220, 229, 236));
        fill.setColorAt(1, dark ? QColor(59, 47, 87) : QColor(237, 230, 218));
        const QPainterPath shape = orv::ORVDrawing::continuousRoundedRect(rect, 8);
        painter.fillPath(shape, fill);
        const QColor ink = dark ? QColor(Qt::white) : QColor::fromRgbF(0.1f, 0.1f, 0.12f);
        // From the trailing edge: battery, Wi-Fi, text, glyph.
        double x = rect.right() - 12;
        // From here x is the trailing edge of the next item, and each item moves it left by its
        // own width plus a gap. The order of painting is therefore the layout from right to left.
        const double mid = rect.center().y();
        Symbols::paint(painter, QRectF(x - 22, mid - 7, 22, 14), QStringLiteral("battery.75percent"), ink);
        x -= 22 + 10;
        Symbols::paint(painter, QRectF(x - 15, mid - 7, 15, 14), QStringLiteral("wifi"), ink);
        x -= 15 + 14;
        // x is now 73 points in from the strip's right edge (12 + 22 + 10 + 15 + 14). Without text
        // the glyph ends right there; with text it sits a further text width plus 4 to the left.
        if (!text_.isEmpty()) {
            const QFont font = orv::ORVFonts::system(13, QFont::Medium);
            const QFontMetricsF metrics(font);
            // The live figure as the panel shows it: digits on one advance.
            const double w = StridelogTypography::figureWidth(text_, font);
            painter.setPen(ink);
            // The y value is the baseline that centres the line on mid. With an ascent of 12 and a
            // descent of 3 it lies 4.5 below mid, so the text reaches 7.5 above and 7.5 below.
            StridelogTypography::drawFigure(painter, QPointF(x - w, mid + (metrics.ascent() - metrics.descent()) / 2),
                text_, font);
            x -= w + 4;
        }
        const QImage glyph = MenuBarGlyph::image(painter.device()->devicePixelRatioF(), ink);
        // The image's size is in device pixels, so it is divided by its pixel ratio to get the
        // size to lay out: 36 pixels at a ratio of 2 take 18 points.
        const QSizeF glyphSize(glyph.width() / glyph.devicePixelRatio(), glyph.height() / glyph.devicePixelRatio());
        painter.drawImage(QRectF(QPointF(x - glyphSize.width(), mid - glyphSize.height() / 2), glyphSize), glyph);
        // The border: primary ink at 8 %.
        QColor border = darkScheme ? QColor(Qt::white) : QColor(Qt::black);
        border.setAlphaF(0.08f);
        painter.setPen(QPen(border, 0.5));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 0.5 pen, with the radius reduced from 8 by the same 0.25, so the
        // border stays within the filled shape.
        painter.drawPath(orv::ORVDrawing::continuousRoundedRect(rect.adjusted(0.25, 0.25, -0.25, -0.25), 7.75));
    }
}

// --- GeneralPane

GeneralPane::GeneralPane(SettingsModel& model, LiveState& live, WindowLiveFeed* feed, QWidget* parent)
    : SettingsPaneBody(&model, parent)
    , model_(model)
    , live_(live)
    , feed_(feed)
{
    setObjectName(QStringLiteral("generalPane"));
    // These changes can alter titles, figures or options in several sections at once, so the whole
    // pane is rebuilt instead of patching single controls.
    for (auto signal : { &LiveState::unitsChanged, &LiveState::localeChanged, &LiveState::calendarChanged,
             &LiveState::menuBarChoiceChanged, &LiveState::menuBarShortNumbersChanged })
        QObject::connect(&live_, signal, this, [this] { rebuild(); });
    const auto snapshotMoved = [this] {
        // The choices change with the keyboard state only; the preview with
        // every snapshot.
        if (offeredChoices(snapshot(), environment().keyboardUI != nullptr) != shownChoices_)
            rebuild();
        else
            refreshPreview();
    };
    // The source chosen here must match the one snapshot() reads, or the handler would react to
    // one source and draw from the other.
    if (feed_)
        QObject::connect(feed_, &WindowLiveFeed::snapshotChanged, this, snapshotMoved);
    else
        QObject::connect(&live_, &LiveState::snapshotChanged, this, snapshotMoved);
    // The menu bar text can be announced as changed apart from a snapshot, so the preview follows
    // this signal as well.
    QObject::connect(&live_, &LiveState::menuBarTextChanged, this, [this] { refreshPreview(); });
    rebuild();
}

// Returns a reference to avoid copying the snapshot; use it at once and do not keep it across a
// snapshot change. It is empty until the first snapshot arrives.
const std::optional<LiveSnapshot>& GeneralPane::snapshot() const
{
    return feed_ ? feed_->snapshot() : live_.snapshot();
}

void GeneralPane::refreshPreview()
{
    // Only the preview's text is replaced, so the other controls keep their state. Without a
    // preview there is nothing to do.
    if (preview_)
        preview_->setText(live_.menuBarText(snapshot()));
}

QList<MenuBarChoice> GeneralPane::offeredChoices(const std::optional<LiveSnapshot>& snapshot, bool keyboardProvider)
{
    // Before the first snapshot the keyboard permission counts as off, so the choices are those
    // available without it.
    QList<MenuBarChoice> choices
        = MenuBarText::availableChoices(snapshot ? snapshot->keyboard : KeyboardPermissionState::off());
    // Without a keyboard provider the keys choice is withheld whatever the permission state says.
    if (!keyboardProvider)
        choices.removeAll(MenuBarChoice::keys);
    return choices;
}

std::vector<std::pair<int, QString>> GeneralPane::weekStartOptions(
    int systemFirstWeekday, const Locale& locale, const Localizer& localizer)
{
    QStringList names;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        const std::optional<QString> name = formatDateFields(generalWeekdayNoon(weekday), u"cccc", TimeZone::utc(), locale);
        // One missing name empties the whole list. The names are looked up by weekday below, so a
        // skipped entry would shift the later days onto wrong titles.
        if (!name || name->isEmpty())
            return {};
        names.append(*name);
    }
    // Keeps the index into the seven names valid for an out-of-range weekday: 0 becomes 1 and 9
    // becomes 7.
    const int first = std::clamp(systemFirstWeekday, 1, 7);
    std::vector<std::pair<int, QString>> options;
    // 0 is free to mean "follow the system" because weekdays run from 1 to 7. The title names the
    // day the system uses now.
    options.emplace_back(0, localizer(S::generalWeekStartSystem, { names[first - 1] }));
    for (int k = 0; k < 7; ++k) {
        // Lists the days from the system's first one and wraps after Saturday. With a first
        // weekday of 2, k = 0 gives 2 (Monday), k = 5 gives 7 (Saturday) and k = 6 gives 1
        // (Sunday).
        const int weekday = ((first - 1 + k) % 7) + 1;
        options.emplace_back(weekday, names[weekday - 1]);
    }
    return options;
}

QString GeneralPane::shortNumbersExample(Units units, const Locale& locale, const Localizer& localizer)
{
    // One sample distance per unit system is formatted twice, with the last flag set and then
    // unset, and fills the sentence in that order. The row thus shows the setting's effect in the
    // user's own units and locale.
    const double sample = units == Units::metric ? 2310 : 2302.36192;
    return localizer(S::generalShortNumbersSubExample,
        { DistanceFormat::menuBarParts(sample, units, locale, true).string(),
            DistanceFormat::menuBarParts(sample, units, locale, false).string() });
}

void GeneralPane::build(QVBoxLayout* column, const ViewEnvironment& env)
{
    const Localizer& t = env.localizer;
    // The bindings below capture these pointers by value, so they stay usable after build()
    // returns, but the model and the live state must outlive the controls. Their getters ask the
    // model again on each call.
    SettingsModel* model = &model_;
    LiveState* live = &live_;

    // Start-up.
    {
        std::vector<QWidget*> rows;
        const Binding<bool> atLogin([model] { return model->launchAtLogin(); },
            [model](const bool& on) { model->setLaunchAtLogin(on); });
        // While the login item waits for approval, the row explains this and adds a button that
        // routes to the system's login items. Both branches use the same binding and object name
        // for the switch, so it can be found in either state.
        if (model_.loginStatus() == LoginItemStatus::requiresApproval) {
            auto* open = new StageButton(t(UIStrings::Common::buttonOpenSystemSettings), false,
                settingsRouting(this, Route::openSystemSettings(SystemSettingsPane::loginItems)));
            open->setObjectName(QStringLiteral("openLoginItems"));
            auto* toggle = new StageSwitch(t(S::generalOpenAtLogin), atLogin);
            toggle->setObjectName(QStringLiteral("openAtLogin"));
            rows.push_back(new StageRow(t(S::generalOpenAtLogin), t(UIStrings::Errors::loginMessage), std::nullopt,
                trailingRow({ open, toggle })));
        } else {
            auto* row = new StageToggleRow(t(S::generalOpenAtLogin), t(S::generalOpenAtLoginSub), atLogin);
            row->toggle()->setObjectName(QStringLiteral("openAtLogin"));
            rows.push_back(row);
        }
        rows.push_back(new StageDivider);
        auto* dock = new StageToggleRow(t(S::generalShowInDock), t(S::generalShowInDockSub),
            Binding<bool>([model] { return model->showInDock(); }, [model](const bool& on) { model->setShowInDock(on); }));
        dock->toggle()->setObjectName(QStringLiteral("showInDock"));
        rows.push_back(dock);
        column->addWidget(new StageSection(t(S::generalSectionStartup), std::nullopt, rows));
    }

    // Language.
    {
        std::vector<StageOption<QString>> options;
        // The system preferences may match no shipped language; the first entry is then still
        // offered, with an empty name in its title.
        const std::optional<AppLanguage> system = model_.systemLanguage();
        options.push_back({ QString(), t(S::generalLanguageSystem, { system ? shownLanguageName(*system) : QString() }),
            std::nullopt, true });
        for (const AppLanguage& language : model_.shippedLanguages())
            options.push_back({ language.identifier, shownLanguageName(language) });
        auto* popup = new StagePopup<QString>(t(S::generalLanguage),
            Binding<QString>([model] { return model->languageChoice().value_or(QString()); },
                [model](const QString& value) {
                    // The popup's values are plain strings, so an empty one represents "follow the
                    // system". The getter turns no choice into an empty string and this line turns
                    // it back.
                    model->setLanguageChoice(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
                }),
            options, 170);
        popup->setObjectName(QStringLiteral("languagePopup"));
        column->addWidget(new StageSection(t(S::generalSectionLanguage), t(S::generalLanguageFootnote),
            { new StageRow(t(S::generalLanguage), std::nullopt, std::nullopt, popup) }));
    }

    // Menu bar.
    {
        std::vector<QWidget*> rows;
        // Each build makes a new preview and points preview_ at it, so that refreshPreview()
        // reaches the widget now on screen and not one from an earlier build.
        preview_ = new MenuBarPreview(live_.menuBarText(snapshot()));
        auto* inset = new QWidget;
        auto* insetLayout = new QVBoxLayout(inset);
        insetLayout->setContentsMargins(12, 12, 12, 12);
        insetLayout->addWidget(preview_);
        rows.push_back(inset);
        rows.push_back(new StageDivider);
        // Kept as the list the snapshot handler compares with. The options are made from this same
        // list, so what is compared is what the popup shows.
        shownChoices_ = offeredChoices(snapshot(), env.keyboardUI != nullptr);
        std::vector<StageOption<MenuBarChoice>> options;
        // as_const keeps the loop on the list's const iterators, which avoids a detaching copy of
        // the shared QList.
        for (MenuBarChoice choice : std::as_const(shownChoices_))
            options.push_back({ choice, generalChoiceTitle(choice, env) });
        auto* popup = new StagePopup<MenuBarChoice>(t(S::generalMenuBarText),
            Binding<MenuBarChoice>([model] { return model->menuBarText(); },
                [model](const MenuBarChoice& choice) { model->setMenuBarText(choice); }),
            options, 140);
        popup->setObjectName(QStringLiteral("menuBarTextPopup"));
        rows.push_back(new StageRow(t(S::generalMenuBarText), t(S::generalMenuBarTextSub), std::nullopt, popup));
        rows.push_back(new StageDivider);
        // The example is fixed text made at build time, so it is renewed through the rebuild that
        // follows a change of units or locale.
        const Units units = model_.units(live_.units());
        auto* shortNumbers = new StageToggleRow(t(S::generalShortNumbers),
            shortNumbersExample(units, env.locale, t),
            Binding<bool>([model] { return model->menuBarShortNumbers(); },
                [model](const bool& on) { model->setMenuBarShortNumbers(on); }));
        shortNumbers->toggle()->setObjectName(QStringLiteral("shortNumbers"));
        rows.push_back(shortNumbers);
        column->addWidget(new StageSection(t(S::generalSectionMenuBar), std::nullopt, rows));
    }

    // The challenge rows, when the application has challenges.
    if (env.challengesUI) {
        // The provider may return no widget, in which case no section is added. Otherwise
        // release() gives up ownership, since the layout hands the widget to a Qt parent, which
        // deletes it.
        if (std::unique_ptr<QWidget> rows = env.challengesUI->settingsRows())
            column->addWidget(rows.release());
    }

    // Units.
    {
        std::vector<QWidget*> rows;
        auto* segmented = new StageSegmented<Units>(t(S::generalUnits),
            Binding<Units>([model, live] { return model->units(live->units()); },
                [model](const Units& units) { model->setUnits(units); }),
            { { Units::metric, t(S::generalUnitsMetric) }, { Units::imperial, t(S::generalUnitsImperial) } });
        segmented->setObjectName(QStringLiteral("unitsControl"));
        rows.push_back(new StageRow(t(S::generalDistance), std::nullopt, std::nullopt, segmented));
        rows.push_back(new StageDivider);
        std::vector<StageOption<int>> options;
        // If the weekday names could not be formatted this adds nothing, not even the system
        // entry, and the popup stays empty.
        for (const auto& [value, title] : weekStartOptions(model_.systemFirstWeekday(), env.locale, t))
            options.push_back({ value, title });
        auto* week = new StagePopup<int>(t(S::generalWeekStart),
            Binding<int>([model] { return model->weekStartsOn().value_or(0); },
                [model](const int& weekday) {
                    // 0 is stored as no setting, the reverse of value_or(0) in the getter: picking
                    // Monday stores 2, picking the first entry clears the setting so the system's
                    // day applies.
                    model->setWeekStartsOn(weekday == 0 ? std::nullopt : std::optional<int>(weekday));
                }),
            options, 170);
        week->setObjectName(QStringLiteral("weekStartPopup"));
        rows.push_back(new StageRow(t(S::generalWeekStart), std::nullopt, std::nullopt, week));
        column->addWidget(new StageSection(t(S::generalSectionUnits), t(S::generalUnitsFootnote), rows));
    }

    // Quit.
    {
        auto* quit = new StageButton(t(S::generalQuitButton), false, settingsRouting(this, Route::quit()));
        quit->setObjectName(QStringLiteral("quitButton"));
        // The button is read out with the row's title instead of its own shorter or different
        // caption, so it makes sense when reached on its own.
        quit->setSpokenLabel(t(S::generalQuit));
        column->addWidget(new StageSection(std::nullopt, std::nullopt,
            { new StageRow(t(S::generalQuit), t(S::generalQuitSub), std::nullopt, quit) }));
    }
}

} // namespace stridelog
