/*
 * Draws the Keyboard page for one model: the permission state picks a layout, and build puts that
 * layout together from the figure row, the hourly chart, the privacy card, a notice or a centred
 * panel. User actions leave in two ways, as events through the environment's keyboard actions or
 * as a route to the settings window; neither edits the model here. Turning counting off may come
 * back with a request to ask whether the stored counts are kept, which leads to the alert
 * presenter and then to the deletion. Callbacks and coroutines can outlast the page, so they hold
 * it through a QPointer.
 */
#include "Stridelog/Keyboard/KeyboardTab.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Charts/ChartSupport.h"
#include "StridelogUI/Charts/StageBarChart.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/Render/WindowRenderScenes.h"
#include "StridelogUI/Render/RenderScene.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace stridelog {

namespace {

namespace K = UIStrings::Keyboard;
namespace C = UIStrings::Charts;

// Stacks the widgets without margins; adding them to the layout makes them children of the box,
// which then owns them. An empty alignment lets each widget fill the width. An empty list gives a
// bare container, which the revoked page fills afterwards.
QWidget* column(const std::vector<QWidget*>& widgets, int spacing = 0, Qt::Alignment alignment = {})
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, 0, alignment);
    return box;
}

// `text` at most `width` wide, centred in the width it gets, wrapping to the
// height it needs (an alignment in the parent's layout would keep it to one
// line's height).
QWidget* centredMeasure(QWidget* text, int width)
{
    // The text alone has a stretch factor, so it grows first, up to its maximum, and only the rest
    // goes to the two sides in equal parts. With a measure of 400 in a box 600 wide, 100 is left
    // on each side; in a box 360 wide the text takes all of it.
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    text->setMaximumWidth(width);
    row->addStretch(0);
    row->addWidget(text, 1);
    row->addStretch(0);
    return box;
}

// A rounded wash of the tint at 0.1 over a notice card.
class TintWash final : public QWidget {
public:
    TintWash(QColor tint, QWidget* parent)
        : QWidget(parent)
        , tint_(std::move(tint))
    {
        // The wash lies over the card, so without this it would catch the clicks meant for the
        // notice's button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Works on a copy, so that the stored tint stays as given; 0.1 replaces whatever alpha the
        // tint had.
        QColor wash = tint_;
        wash.setAlphaF(0.1);
        painter.fillPath(orv::ORVDrawing::continuousRoundedRect(QRectF(rect()), 12), wash);
    }

private:
    QColor tint_;
};

} // namespace

// --- KeyboardNotice

KeyboardNotice::KeyboardNotice(QString symbol, std::optional<ThemeToken> tint, QString title, QString message,
    std::optional<QString> button, std::function<void()> action, QWidget* parent)
    : KeyboardView(parent)
    , symbol_(std::move(symbol))
    , tint_(tint)
    , title_(std::move(title))
    , message_(std::move(message))
    , button_(std::move(button))
    , action_(std::move(action))
{
    // Reads the members, since the parameters have been moved from by now. Drawing comes last
    // because build needs the fields set above.
    setAccessibleName(title_ + QStringLiteral(". ") + message_);
    rebuild();
}

void KeyboardNotice::build(QVBoxLayout* layout)
{
    const StridelogTheme theme = environment().theme();
    auto* card = new StageCard;
    QBoxLayout* inner = card->contentLayout();
    inner->setContentsMargins(14, 11, 14, 11);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(KeyboardKit::symbol(symbol_, tint_ ? theme.color(*tint_) : theme.ink(InkLevel::label2), 15,
                       QSizeF(20, 20)),
        0, Qt::AlignVCenter);
    row->addWidget(column({ KeyboardKit::text(title_, 13, QFont::DemiBold),
                       KeyboardKit::text(message_, 12, QFont::Normal, InkLevel::label2) },
                       2),
        1);
    // The check guards the dereference below it: a notice without a button has no label to read,
    // and its text column then takes the remaining width.
    if (hasButton())
        row->addWidget(new StageButton(*button_, false, action_), 0, Qt::AlignVCenter);
    inner->addLayout(row);
    layout->addWidget(card);

    // The tinted wash over the whole card; it takes no clicks.
    delete overlay_;
    // Cleared at once, because a notice without a tint makes no new wash and resizeEvent would
    // otherwise use the deleted one.
    overlay_ = nullptr;
    if (tint_) {
        overlay_ = new TintWash(theme.color(*tint_), this);
        // The wash is not in the layout, so its place has to be set by hand, here and again in
        // resizeEvent. It is raised above the card just added, and shown explicitly because a
        // child added to a visible parent stays hidden until then.
        overlay_->setGeometry(rect());
        overlay_->raise();
        overlay_->show();
    }
}

void KeyboardNotice::resizeEvent(QResizeEvent* event)
{
    KeyboardView::resizeEvent(event);
    if (overlay_)
        overlay_->setGeometry(rect());
}

// --- KeyboardTab

KeyboardTab::KeyboardTab(KeyboardTabModel model, KeyboardAlertPresenter alerts, QWidget* parent)
    : KeyboardView(parent)
    , model_(std::move(model))
    , alerts_(std::move(alerts))
{
    // Runs after the model and the presenter are stored, as build reads the model to choose and
    // fill the layout.
    rebuild();
}

// Maps the state's kind to a page layout. Unavailable, off and consenting share the off panel:
// while consent is being asked the page still looks turned off. Secure input is no layout of its
// own but an extra notice within counting.
KeyboardTab::Layout KeyboardTab::layoutFor(KeyboardViewState state)
{
    switch (state.kind()) {
    case KeyboardViewState::Case::counting:
        return Layout::counting;
    case KeyboardViewState::Case::revoked:
        return Layout::revoked;
    case KeyboardViewState::Case::requesting:
        return Layout::requestingPanel;
    case KeyboardViewState::Case::denied:
        return Layout::deniedPanel;
    case KeyboardViewState::Case::unavailable:
    case KeyboardViewState::Case::off:
    case KeyboardViewState::Case::consenting:
        break;
    }
    return Layout::offPanel;
}

// The chart's day is that of the last entry in last7Days, so the list has to end with the day
// whose hours are drawn. The check for an empty list also keeps back() from being called on an
// empty vector, which is undefined.
DayKey KeyboardTab::chartDay(const KeyboardTabModel& model, const Calendar& calendar)
{
    // Without days the texts name today: a day of 1970 would be plainly wrong.
    if (model.last7Days.empty())
        return DayKey(Instant::now(), calendar);
    return model.last7Days.back().day;
}

std::vector<double> KeyboardTab::hourlyValues(const KeyboardTabModel& model)
{
    return KeyboardKit::keyPressBars(model.hourly);
}

// Puts the chart into words: the day, its total and its busiest hour. Without a busiest hour the
// shorter text names only the input and the day. The busiest hour is formatted for the same day as
// the title, so both go through chartDay.
QString KeyboardTab::chartSummary(
    const KeyboardTabModel& model, const Localizer& t, const Calendar& calendar, const Locale& locale)
{
    const DayKey day = chartDay(model, calendar);
    const QString keys = t(K::inputKeys);
    const QString title = WindowText::dayTitle(day, calendar, locale);
    if (!model.busiestHour)
        return t(C::summaryHourEmpty, { keys, title });
    return t(C::summaryHour,
        { keys, title, t(K::keyPressesSpoken, {}, model.todayPresses),
            WindowText::hour(model.busiestHour->hour, day, calendar, locale),
            t(K::keyPressesSpoken, {}, model.busiestHour->presses) });
}

// Gives the short text beside the chart's title, or nothing when no hour stands out as busiest.
// The no-break space keeps the number and its noun on one line.
std::optional<QString> KeyboardTab::busiestAside(
    const KeyboardTabModel& model, const Localizer& t, const Calendar& calendar, const Locale& locale)
{
    if (!model.busiestHour)
        return std::nullopt;
    const int64_t presses = model.busiestHour->presses;
    return t(C::asideBusiestHour,
        { WindowText::hour(model.busiestHour->hour, chartDay(model, calendar), calendar, locale),
            NumberText::count(presses, locale) + QChar(0x00A0) + t(K::keysNoun, {}, presses) });
}

// Posts the event and waits for nothing; unlike setCounting, this path looks at no effects.
void KeyboardTab::openSystemSettings()
{
    environment().keyboardActions.post(KeyboardEvent::userOpensSystemSettings());
}

void KeyboardTab::openKeyboardSettings()
{
    // Does nothing when the environment has no router. The off, requesting and denied panels lead
    // here, and the call only opens the pane; it sends no keyboard event, so the state is
    // unchanged until the user acts there.
    if (const std::shared_ptr<Router>& router = environment().router)
        router->route(Route::openSettings(SettingsPane::keyboard));
}

// Sends the switch's event and acts on the effects that come back. Without a send action the flip
// has no effect. The task finishes only after a keep-or-delete question and any deletion are done,
// so a caller can await the whole course.
QCoro::Task<void> KeyboardTab::setCounting(bool on)
{
    // The page may be destroyed while the coroutine is suspended. The guard tells whether it still
    // exists, and the actions are copied so that the call does not depend on the page's
    // environment.
    QPointer<KeyboardTab> self(this);
    const KeyboardActions actions = environment().keyboardActions;
    if (!actions.send)
        co_return;
    const KeyboardEvent event = on ? KeyboardEvent::userTurnsOn(false) : KeyboardEvent::userTurnsOff();
    const std::vector<KeyboardEffect> effects = co_await actions.send(event);
    if (!self)
        co_return;
    // The question depends on the returned effects, not on the direction of the flip: when the
    // effect is absent, nothing is asked and the counts are left alone.
    if (std::find(effects.begin(), effects.end(), KeyboardEffect::askKeepOrDelete) != effects.end()) {
        QCoro::Task<void> asking = askKeepOrDelete();
        co_await std::move(asking);
    }
}

// Asks whether the stored counts stay after counting was turned off, and deletes them on request.
// A presenter passed to the page is preferred; otherwise modal boxes are made for this page.
QCoro::Task<void> KeyboardTab::askKeepOrDelete()
{
    QPointer<KeyboardTab> self(this);
    // Texts, actions and presenter are copied before the question, since the page can go away
    // while the alert is open or the deletion runs.
    const Localizer t = environment().localizer;
    const KeyboardActions actions = environment().keyboardActions;
    const KeyboardAlertPresenter alerts = alerts_ ? alerts_ : modalKeyboardAlerts(this);
    const int chosen = alerts(KeyboardAlert { t(K::keepTitle), t(K::keepMessage),
        { t(K::keepKeep), t(K::keepDelete) }, 1, 0 });
    // The answer is an index into the button list, 0 for keep and 1 for delete. Anything but 1
    // keeps the counts, so an unexpected answer cannot delete them.
    if (chosen != 1 || !actions.deleteCounts)
        co_return;
    const bool deleted = co_await actions.deleteCounts();
    // Success is silent. A failure is reported only while the page still exists, as the presenter
    // may have been made from it.
    if (!deleted && self)
        alerts(KeyboardAlert { t(K::deleteFailedTitle), t(K::deleteFailedMessage), { t(UIStrings::Common::buttonOk) },
            std::nullopt });
}

// Builds the top row, the day's figure on the left and the switch card on the right. Both the
// counting and the revoked layout use it, so it checks the state itself for the status line and
// the switch position.
QWidget* KeyboardTab::figureRow()
{
    const ViewEnvironment& env = environment();
    const Localizer& t = env.localizer;
    const StridelogTheme theme = env.theme();
    // The spoken label holds both the key presses and the typed pages, which is why the pages line
    // can be hidden from assistive technology below.
    const QString a11y = t(K::heroA11y,
        { t(K::keyPressesSpoken, {}, model_.todayPresses), t(K::typedPagesSpoken, {}, model_.typedPages) });
    // The figure is the stage odometer the other data pages use; the
    // typed pages under it are read as part of its label, not again.
    const StageOdometer::Figure presses { NumberText::count(model_.todayPresses, env.locale), std::nullopt,
        QStringLiteral("."), t(K::keysNoun, {}, model_.todayPresses) };
    auto* odometer = new StageOdometer(presses, 84, ThemeToken::pointer, a11y, true);
    auto* pages = new ComparisonLine(t(K::typedPagesApprox, {}, model_.typedPages), 21);
    pages->setObjectName(QStringLiteral("typedPagesLine"));
    Accessibility::setHidden(pages);
    pages->setToolTip(t(K::typedPagesHelp, { NumberText::count(KeyboardTabModel::keysPerTypedPage, env.locale) }));
    auto* figure = column({ odometer, pages }, 12);

    // The switch row: title, status line (not when revoked) and the switch.
    auto* card = new StageCard;
    card->setObjectName(QStringLiteral("keyboardSwitchRow"));
    card->setFixedWidth(300);
    QBoxLayout* inner = card->contentLayout();
    inner->setContentsMargins(12, 11, 12, 11);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    std::vector<QWidget*> texts { KeyboardKit::text(t(K::rowTitle), 13) };
    if (model_.state.kind() != KeyboardViewState::Case::revoked) {
        auto* status = new QWidget;
        auto* line = new QHBoxLayout(status);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(5);
        QWidget* dot = KeyboardKit::badge(QString(), theme.positive());
        dot->setFixedSize(7, 7);
        line->addWidget(dot, 0, Qt::AlignVCenter);
        TextView* allowed = KeyboardKit::text(t(K::statusAllowedLine), 11.5, QFont::Normal, InkLevel::label2);
        line->addWidget(allowed, 1);
        // One element for the dot and its words.
        status->setObjectName(QStringLiteral("keyboardStatusLine"));
        Accessibility::setRole(status, QAccessible::StaticText);
        status->setAccessibleName(t(K::statusAllowedLine));
        Accessibility::setHidden(dot);
        Accessibility::setHidden(allowed);
        texts.push_back(status);
    }
    QWidget* textColumn = column(texts, 2);
    textColumn->setObjectName(QStringLiteral("keyboardSwitchTexts"));
    row->addWidget(textColumn, 1);
    // The free space before the switch, at least 8, with the row's spacing
    // on both of its sides (the layout puts it only between the two views).
    row->addSpacing(8 + 12);
    // On only while counting: revoked it reads off, and turning it on asks
    // for counting again.
    const bool isOn = model_.state.kind() == KeyboardViewState::Case::counting;
    QPointer<KeyboardTab> self(this);
    // The getter returns the value fixed when the row was built, so a flip does not alter it: the
    // setter only starts setCounting. The returned task is dropped, which does not stop it, as
    // QCoro tasks start at once and run on without their handle.
    switch_ = new StageSwitch(t(K::switchA11y), Binding<bool>([isOn] { return isOn; }, [self](const bool& value) {
        if (self)
            self->setCounting(value);
    }));
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    inner->addLayout(row);

    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(28);
    layout->addWidget(figure, 1, Qt::AlignBottom);
    // The row's 28 on both sides of the flexible space before the card.
    addFlexibleSpace(layout, 0, 0);
    // The card sits 6 above the row's foot, the typed-pages line's bottom.
    auto* raised = new QWidget;
    auto* raisedLayout = new QVBoxLayout(raised);
    raisedLayout->setContentsMargins(0, 0, 0, 6);
    raisedLayout->addWidget(card);
    layout->addWidget(raised, 0, Qt::AlignBottom);
    return box;
}

// Builds the chart card from the model's hourly counts. The same values and the same summary go to
// the bars and to the accessibility descriptor, so what is drawn and what is read out agree.
QWidget* KeyboardTab::hourlyChart()
{
    const ViewEnvironment& env = environment();
    const Localizer& t = env.localizer;
    const std::vector<double> values = hourlyValues(model_);
    const QString summary = chartSummary(model_, t, env.calendar, env.locale);
    const DayKey day = chartDay(model_, env.calendar);
    const QString keys = t(K::inputKeys);
    StageBarChart::Model chartModel;
    chartModel.values = values;
    chartModel.labels = hourAxisLabels(int(values.size()), 6, env.locale);
    chartModel.tint = env.theme().keys();
    chartModel.plotHeight = 150;
    chartModel.gap = 5;
    chartModel.scale = StageBarChart::Scale::coverTop;
    const Locale locale = env.locale;
    // Axis values arrive as doubles and are rounded to the nearest whole number before formatting,
    // so 149.6 reads as 150. The locale is captured by value because the callback outlives this
    // method.
    chartModel.axis = [locale](double value, int) { return NumberText::count(int64_t(std::llround(value)), locale); };
    // Key presses are whole: a step of 1.5 would label 1.5 as "2".
    chartModel.wholeSteps = true;
    chartModel.summary = summary;
    chartModel.descriptor = WindowChartDescriptor(
        t(C::descriptorTitle, { keys, WindowText::dayTitle(day, env.calendar, env.locale) }), summary,
        t(C::axisHour), t(K::chartAxisKeys), hourAxisLabels(int(values.size()), 1, env.locale), values, 1, env.locale);
    // The member keeps pointing at the chart itself, even when the chart is wrapped together with
    // the hint below.
    chart_ = new StageBarChart(chartModel);

    // The data pages' chart card; before the first key the hint lies over
    // the empty bars.
    QWidget* content = chart_;
    if (!model_.busiestHour) {
        auto* hint = new TextBlock(StyledText::plain(t(K::firstCountsHint)), StridelogTypography::system(12),
            TextBlock::Ink::secondary);
        hint->setObjectName(QStringLiteral("firstCountsHint"));
        content = new ChartWithNote(chart_, hint);
    }
    return new ChartCard(t(K::chartTitle), busiestAside(model_, t, env.calendar, env.locale), content);
}

// Sets what is counted beside what is never counted. Each text is a single localized string that
// tidyLabel splits into a label and a body, so the translations must keep the form it expects.
QWidget* KeyboardTab::privacyCard()
{
    const ViewEnvironment& env = environment();
    const Localizer& t = env.localizer;
    const StridelogTheme theme = env.theme();
    const auto [countedLabel, countedBody] = KeyboardKit::tidyLabel(t(K::consentCounted), env.locale);
    const auto [neverLabel, neverBody] = KeyboardKit::tidyLabel(t(K::consentNever), env.locale);
    const auto privacyColumn = [](const QString& symbol, const QColor& tint, const QString& label,
                                   const QString& body) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(18, 14, 18, 14);
        layout->setSpacing(5);
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(KeyboardKit::badge(symbol, tint));
        head->addWidget(KeyboardKit::text(label, 13, QFont::DemiBold), 1);
        // Adding the head to the box's layout also makes its badge and label children of the box;
        // the search for children below relies on that.
        layout->addLayout(head);
        auto* text = KeyboardKit::text(body, 12, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 2);
        text->setContentsMargins(26, 0, 0, 0);
        layout->addWidget(text);
        // Takes up the spare height when the other column is taller, so that both heads stay level
        // at the top.
        layout->addStretch(1);
        // One element: the badge, label and body are read as one sentence.
        box->setObjectName(QStringLiteral("keyboardPrivacyColumn"));
        Accessibility::setRole(box, QAccessible::StaticText);
        box->setAccessibleName(label + QStringLiteral(": ") + body);
        // The search is recursive and finds only what is already in the box, so it has to come
        // after the last widget is added. One added later would be read a second time.
        for (QWidget* child : box->findChildren<QWidget*>())
            Accessibility::setHidden(child);
        return box;
    };
    auto* card = new StageCard;
    QBoxLayout* inner = card->contentLayout();
    inner->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(privacyColumn(QStringLiteral("checkmark"), theme.positive(), countedLabel, countedBody), 10);
    auto* line = new QWidget;
    line->setFixedWidth(1);
    // A plain widget paints no background of its own by default; with this set it fills itself
    // with the palette's Window colour, which is made the hairline colour below.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, theme.palette().hairline);
    line->setPalette(palette);
    row->addWidget(line);
    // The columns share the width 10 to 16 after the line's fixed 1. With 521 inside the card that
    // is 200 and 320, as long as neither column needs more than its share.
    row->addWidget(privacyColumn(QStringLiteral("xmark"), KeyboardKit::neverColor(theme), neverLabel, neverBody), 16);
    inner->addLayout(row);
    return card;
}

// Builds the centred panel that the off, requesting and denied layouts share: symbol, title, body
// and the caller's buttons. The card takes over the actions widget when it is added to the layout.
// Without a tint the symbol is drawn in the secondary ink.
QWidget* KeyboardTab::statePanel(
    std::optional<ThemeToken> tint, const QString& title, const QString& body, QWidget* actions)
{
    const StridelogTheme theme = environment().theme();
    auto* card = new StageCard;
    QBoxLayout* inner = card->contentLayout();
    inner->setContentsMargins(24, 44, 24, 44);
    inner->setSpacing(10);
    inner->addWidget(
        KeyboardKit::symbol(QStringLiteral("keyboard"), tint ? theme.color(*tint) : theme.ink(InkLevel::label2), 44,
            QSizeF(64, 56)),
        0, Qt::AlignHCenter);
    // The title in the serif of the pages' headings, a heading for
    // assistive technology; the body in a measure a reader can follow.
    inner->addSpacing(4);
    auto* heading = new ScreenText(
        title, { StridelogTypography::serif(24, QFont::Medium), InkLevel::label, std::nullopt, 0, Qt::AlignHCenter });
    heading->setObjectName(QStringLiteral("keyboardPanelTitle"));
    Accessibility::setRole(heading, QAccessible::Heading);
    heading->setAccessibleName(title);
    inner->addWidget(heading);
    TextView* text = KeyboardKit::text(body, 13, QFont::Normal, InkLevel::label2, Qt::AlignHCenter);
    text->setObjectName(QStringLiteral("keyboardPanelBody"));
    inner->addWidget(centredMeasure(text, 400));
    // Adds to the layout's own spacing of 10, so the actions stand 18 below the body; the 4 above
    // the title likewise makes a gap of 14.
    inner->addSpacing(8);
    inner->addWidget(actions);
    return card;
}

void KeyboardTab::build(QVBoxLayout* layout)
{
    // Cleared first because not every layout creates these views: a panel has no switch, chart or
    // notice, and a pointer from the previous build would be left pointing at a view that is no
    // longer part of the page.
    switch_ = nullptr;
    chart_ = nullptr;
    notice_ = nullptr;
    const ViewEnvironment& env = environment();
    const Localizer& t = env.localizer;
    // The button callbacks hold this guard instead of the bare page, so a click that arrives after
    // the page is gone does nothing.
    QPointer<KeyboardTab> self(this);
    const auto toSettings = [self] {
        if (self)
            self->openKeyboardSettings();
    };
    const auto toSystem = [self] {
        if (self)
            self->openSystemSettings();
    };
    switch (pageLayout()) {
    case Layout::counting: {
        layout->addSpacing(14);
        layout->addWidget(figureRow());
        const bool secure = model_.state.secureInput();
        if (secure) {
            layout->addSpacing(26);
            notice_ = new KeyboardNotice(QStringLiteral("lock.fill"), std::nullopt, t(K::secureTitle),
                t(K::secureBody), std::nullopt, nullptr);
            layout->addWidget(notice_);
        }
        // With the secure-input notice the gaps are 26 above it and 14 below it; without it the
        // chart follows the figure row at 26.
        layout->addSpacing(secure ? 14 : 26);
        layout->addWidget(hourlyChart());
        layout->addSpacing(14);
        layout->addWidget(privacyCard());
        break;
    }
    case Layout::revoked: {
        layout->addSpacing(14);
        notice_ = new KeyboardNotice(QStringLiteral("exclamationmark.triangle.fill"), ThemeToken::paused,
            t(K::revokedTitle), t(K::revokedBody), t(UIStrings::Common::buttonOpenSystemSettings), toSystem);
        layout->addWidget(notice_);
        // Figure row and chart go into one container so that a single opacity effect fades both,
        // while the notice and the privacy card stay at full strength outside it. Only the look
        // changes: the switch inside stays enabled and can ask for counting again.
        auto* dimmed = column({}, 0);
        // The cast holds because column installs a QVBoxLayout on the box it returns.
        auto* dimmedLayout = static_cast<QVBoxLayout*>(dimmed->layout());
        dimmedLayout->addSpacing(14);
        dimmedLayout->addWidget(figureRow());
        dimmedLayout->addSpacing(26);
        dimmedLayout->addWidget(hourlyChart());
        auto* opacity = new QGraphicsOpacityEffect(dimmed);
        opacity->setOpacity(0.45);
        dimmed->setGraphicsEffect(opacity);
        layout->addWidget(dimmed);
        layout->addSpacing(14);
        layout->addWidget(privacyCard());
        break;
    }
    // Also shown while counting is unavailable or consent is being asked. The button does not turn
    // counting on itself; it opens the settings pane, where that is done.
    case Layout::offPanel: {
        layout->addSpacing(14);
        auto* actions = new QWidget;
        auto* row = new QHBoxLayout(actions);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        row->addWidget(StageButton::prominent(t(K::offButton), true, false, toSettings));
        row->addStretch(1);
        layout->addWidget(statePanel(ThemeToken::keys, t(K::offTitle), t(K::offBody), actions));
        break;
    }
    case Layout::requestingPanel: {
        auto* actions = new QWidget;
        auto* row = new QHBoxLayout(actions);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addStretch(1);
        // Cancel opens the settings pane and sends no event. The switch there reads on while the
        // request is pending, so flipping it turns counting off.
        row->addWidget(new StageButton(t(UIStrings::Common::buttonCancel), false, toSettings));
        row->addWidget(StageButton::prominent(t(UIStrings::Common::buttonOpenSystemSettings), false, false, toSystem));
        row->addStretch(1);
        layout->addSpacing(14);
        QWidget* panel = statePanel(std::nullopt, t(K::requestingTitle), t(K::requestingBody, { t(K::consentPath) }),
            actions);
        panel->setAccessibleName(t(K::requestingA11y));
        layout->addWidget(panel);
        break;
    }
    case Layout::deniedPanel: {
        auto* actions = new QWidget;
        auto* stack = new QVBoxLayout(actions);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(10);
        // Stacked from top to bottom: the button to the system settings, the hint in its narrower
        // measure of 380, and the way to the settings pane for turning counting off.
        stack->addWidget(StageButton::prominent(t(UIStrings::Common::buttonOpenSystemSettings), false, false, toSystem),
            0, Qt::AlignHCenter);
        TextView* hint = KeyboardKit::text(t(K::deniedHint), 12, QFont::Normal, InkLevel::label2, Qt::AlignHCenter);
        hint->setObjectName(QStringLiteral("keyboardDeniedHint"));
        stack->addWidget(centredMeasure(hint, 380));
        stack->addWidget(new StageButton(t(K::deniedTurnOff), false, toSettings), 0, Qt::AlignHCenter);
        layout->addSpacing(14);
        layout->addWidget(statePanel(std::nullopt, t(K::deniedTitle), t(K::deniedBody), actions));
        break;
    }
    }
    // Takes the height left over, so the content stays at the top of a tall window instead of
    // spreading out.
    layout->addStretch(1);
}

// Lists one window scene for each row of the table. The window's data and the keyboard permission
// are set separately: requesting and denied reuse the data of the off state, and secure input
// differs from the plain counting scene only in its permission value.
std::vector<RenderScene> KeyboardTab::renderScenes(const UIFixtures& fixtures)
{
    struct Row {
        const char* name;
        WindowFixtureState state;
        KeyboardPermissionState keyboard;
    };
    const Row rows[] = {
        { "tab-on", WindowFixtureState::typical, KeyboardPermissionState::on(false) },
        { "tab-off", WindowFixtureState::keyboardOff, KeyboardPermissionState::off() },
        { "tab-requesting", WindowFixtureState::keyboardOff, KeyboardPermissionState::requesting() },
        { "tab-denied", WindowFixtureState::keyboardOff, KeyboardPermissionState::denied() },
        { "tab-revoked", WindowFixtureState::keyboardRevoked, KeyboardPermissionState::revoked() },
        { "tab-secure-input", WindowFixtureState::typical, KeyboardPermissionState::on(true) },
    };
    std::vector<RenderScene> scenes;
    // Only the first row's scene carries the screenshot flag, so moving another row to the top
    // moves the flag with it.
    bool first = true;
    for (const Row& row : rows) {
        scenes.push_back(WindowRenderScenes::scene(QStringLiteral("keyboard"), QString::fromLatin1(row.name),
            DeepLink::Tab::keyboard, row.state, std::nullopt, row.keyboard, RenderCatalog::Sizes::window,
            first ? std::set<stridelog::RenderFlag> { stridelog::RenderFlag::screenshot } : std::set<stridelog::RenderFlag> {}, fixtures));
        first = false;
    }
    return scenes;
}

} // namespace stridelog
