#include "StridelogUI/Popover/PopoverView.h"

#include "StridelogUI/Controls/KeyboardFocus.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/SupportKit/SupportContact.h"
#include "StridelogUI/Controls/SystemButtons.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Popover/PopoverMetrics.h"
#include "StridelogUI/Popover/PopoverPresence.h"
#include "StridelogUI/Providers/InterfaceProviders.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QBoxLayout>
#include <QSpacerItem>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace stridelog {

namespace {

using namespace UIStrings;

// A one-line text that scales down (to `minimumScale` at most) before it is
// cut, on the first baseline of its line.
struct LineStyle {
    QFont font;
    InkLevel ink = InkLevel::label;
    double minimumScale = 1;
};

void drawFittedLine(QPainter& painter, const QRectF& rect, const QString& text, const LineStyle& style,
    const StridelogTheme& theme, Qt::Alignment alignment = Qt::AlignLeft)
{
    QFont font = style.font;
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > rect.width() && natural > 0)
        font.setPointSizeF(style.font.pointSizeF() * std::max(style.minimumScale, rect.width() / natural));
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    const double width = metrics.horizontalAdvance(shown);
    const double x = alignment & Qt::AlignRight ? rect.right() - width : rect.left();
    painter.setFont(font);
    painter.setPen(theme.ink(style.ink));
    painter.drawText(QPointF(x, rect.top() + metrics.ascent()), shown);
}

// "Today" and the date, on one baseline: two texts, the title a heading and
// the date a text of its own after it.
class HeaderRow final : public EnvironmentWidget {
public:
    HeaderRow()
    {
        setObjectName(QStringLiteral("popoverHeader"));
        setFixedHeight(int(std::ceil(QFontMetricsF(titleFont()).height())));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Accessibility::setRole(this, QAccessible::Heading);
        date_ = Accessibility::addSpokenPart(this, QAccessible::StaticText, QString());
        date_->setObjectName(QStringLiteral("popoverHeaderDate"));
        date_->hide();
    }
    void set(const QString& title, const std::optional<QString>& date)
    {
        if (title == title_ && date == dateText_)
            return;
        title_ = title;
        dateText_ = date;
        setAccessibleName(title);
        date_->setAccessibleName(date.value_or(QString()));
        date_->setVisible(date.has_value());
        placeDate();
        update();
    }

protected:
    static QFont titleFont() { return StridelogTypography::system(13, QFont::DemiBold); }
    static QFont dateFont() { return StridelogTypography::system(11); }
    void resizeEvent(QResizeEvent* event) override
    {
        placeDate();
        EnvironmentWidget::resizeEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        const StridelogTheme theme = environment().theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFontMetricsF title(titleFont());
        const double baseline = title.ascent();
        painter.setFont(titleFont());
        painter.setPen(theme.ink(InkLevel::label));
        painter.drawText(QPointF(0, baseline), title_);
        if (dateText_) {
            const QFontMetricsF metrics(dateFont());
            const QString shown = shownDate();
            painter.setFont(dateFont());
            painter.setPen(theme.ink(InkLevel::label2));
            painter.drawText(QPointF(width() - metrics.horizontalAdvance(shown), baseline), shown);
        }
    }

private:
    QString shownDate() const
    {
        const QFontMetricsF metrics(dateFont());
        const double room = width() - QFontMetricsF(titleFont()).horizontalAdvance(title_) - 12;
        return metrics.elidedText(dateText_.value_or(QString()), Qt::ElideRight, std::max(0.0, room));
    }
    // The date's spoken part stands where the date is drawn.
    void placeDate()
    {
        if (!dateText_)
            return;
        const double w = std::ceil(QFontMetricsF(dateFont()).horizontalAdvance(shownDate()));
        date_->setGeometry(QRect(int(width() - w), 0, int(w), height()));
    }

    QString title_;
    std::optional<QString> dateText_;
    QWidget* date_;
};

// The pause symbol and the banner's title, scaled to fit.
class BannerTitle final : public EnvironmentWidget {
public:
    BannerTitle()
    {
        setObjectName(QStringLiteral("popoverPauseTitle"));
        setFixedHeight(22);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Accessibility::setRole(this, QAccessible::Heading);
    }
    void set(const QString& title)
    {
        if (title == title_)
            return;
        title_ = title;
        setAccessibleName(title);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const StridelogTheme theme = environment().theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(painter, QRectF(0, 4, 14, 14), QStringLiteral("pause.circle.fill"), theme.paused());
        const QFont font = StridelogTypography::system(13, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        drawFittedLine(painter, QRectF(22, (height() - metrics.height()) / 2, width() - 22, metrics.height()),
            title_, { font, InkLevel::label, 0.85 }, theme);
    }

private:
    QString title_;
};

// The comparison under the drum: serif italic (upright in Japanese, which
// has no italics, and in one family with its Latin figures), scaled down
// to 80 % to fit.
class ComparisonLine final : public EnvironmentWidget {
public:
    ComparisonLine()
    {
        setObjectName(QStringLiteral("popoverComparison"));
        setFixedHeight(int(std::ceil(QFontMetricsF(font()).height())));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The drum's label speaks it.
        Accessibility::setHidden(this);
    }
    void set(const QString& text)
    {
        if (text == text_)
            return;
        text_ = text;
        update();
    }
    static QFont font()
    {
        QFont font = StridelogTypography::serif(15);
        font.setItalic(true);
        return font;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        drawFittedLine(painter, rect(), text_, { orv::ORVFonts::italicFor(orv::ORVFonts::serifFor(font(), text_), text_), InkLevel::label2, 0.8 },
            environment().theme());
    }

private:
    QString text_;
};

class Dot final : public EnvironmentWidget {
public:
    Dot()
    {
        setObjectName(QStringLiteral("popoverFirstRunDot"));
        setFixedSize(6, 6);
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(environment().theme().positive());
        painter.drawEllipse(QRectF(0, 0, 6, 6));
    }
};

// "Last 7 days" and the week's total.
class WeekTitle final : public EnvironmentWidget {
public:
    WeekTitle()
    {
        setObjectName(QStringLiteral("popoverWeekTitle"));
        setFixedHeight(int(std::ceil(QFontMetricsF(StridelogTypography::system(11.5)).height())));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Accessibility::setRole(this, QAccessible::StaticText);
    }
    void set(const PopoverContent::Week& week)
    {
        title_ = week.title;
        total_ = week.total;
        setAccessibleName(week.totalA11y);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const StridelogTheme theme = environment().theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFont font = StridelogTypography::system(11.5);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(theme.ink(InkLevel::label2));
        painter.drawText(QPointF(0, metrics.ascent()), title_);
        if (total_) {
            const QFont bold = StridelogTypography::system(11.5, QFont::DemiBold);
            painter.setPen(theme.ink(InkLevel::label));
            StridelogTypography::drawFigure(painter,
                QPointF(width() - StridelogTypography::figureWidth(*total_, bold), metrics.ascent()), *total_,
                bold);
        }
    }

private:
    QString title_;
    std::optional<QString> total_;
};

// A picture of the popover's previous look, fading out over the new one.
class FadeOverlay final : public QWidget {
public:
    FadeOverlay(QWidget* parent, AnimationClock clock)
        : QWidget(parent)
        , clock_(std::move(clock))
        , ticker_(this)
    {
        setObjectName(QStringLiteral("popoverPauseFade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        Accessibility::setHidden(this);
        hide();
    }
    void start(QPixmap before)
    {
        before_ = std::move(before);
        motion_ = Motion { 1, 0, { DrumRoll::Timing::Curve::easeOut, 0, 0.2 }, clock_() };
        setGeometry(parentWidget()->rect());
        show();
        raise();
        ticker_.run([this] {
            const bool moving = motion_ && !motion_->isDone(clock_());
            if (!moving)
                hide();
            return moving;
        });
    }
    std::optional<double> opacity() const
    {
        if (!motion_ || motion_->isDone(clock_()))
            return std::nullopt;
        return motion_->value(clock_());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const std::optional<double> alpha = opacity();
        if (!alpha)
            return;
        QPainter painter(this);
        painter.setOpacity(*alpha);
        painter.drawPixmap(0, 0, before_);
    }

private:
    AnimationClock clock_;
    FrameTicker ticker_;
    QPixmap before_;
    std::optional<Motion> motion_;
};

QWidget* padded(QWidget* child, int top, const char* name, Qt::Alignment alignment = {})
{
    auto* holder = new QWidget;
    holder->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, top, 0, 0);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child, 0, alignment);
    return holder;
}

// Whether a holder has a child to show. QLayout::isEmpty() will not do: it
// counts a child placed in a shown holder as hidden until Qt gets round to
// showing it, so a holder hidden for that would hide a fresh child for good.
// Only a child hidden on purpose leaves the holder with nothing to show.
bool showsSomething(const QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        const QWidget* child = layout->itemAt(i)->widget();
        if (child && !(child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            return true;
    }
    return false;
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        delete item;
    }
}

} // namespace

PopoverView::Actions PopoverView::Actions::none()
{
    return { [](PauseChoice) {}, [] {}, [] { return false; }, [] {} };
}

PopoverView::PopoverView(
    LiveState& live, PopoverPresence& presence, Actions actions, AnimationClock clock, QWidget* parent)
    : EnvironmentWidget(parent)
    , live_(live)
    , presence_(presence)
    , clock_(clock ? clock : monotonicAnimationClock())
    , actions_(std::move(actions))
{
    setObjectName(QStringLiteral("popoverView"));
    setFixedWidth(int(PopoverMetrics::width));
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto* outer = stackLayout(this, 0);
    auto* contentWidget = new QWidget;
    contentWidget->setObjectName(QStringLiteral("popoverContent"));
    contentLayout_ = new QVBoxLayout(contentWidget);
    contentLayout_->setContentsMargins(int(PopoverMetrics::inset), 14, int(PopoverMetrics::inset), 14);
    contentLayout_->setSpacing(0);
    outer->addWidget(contentWidget);
    outer->addWidget(new PopoverRule);
    footer_ = new QWidget;
    footer_->setObjectName(QStringLiteral("popoverFooter"));
    auto* footerLayout = new QHBoxLayout(footer_);
    footerLayout->setContentsMargins(12, 10, 12, 12);
    footerLayout->setSpacing(6);
    outer->addWidget(footer_);

    header_ = new HeaderRow;
    contentLayout_->addWidget(header_);

    banner_ = new QWidget;
    banner_->setObjectName(QStringLiteral("popoverPauseBanner"));
    auto* bannerLayout = stackLayout(banner_, 3);
    auto* bannerRow = new QHBoxLayout;
    bannerRow->setContentsMargins(0, 0, 0, 0);
    bannerRow->setSpacing(8);
    bannerTitle_ = new BannerTitle;
    bannerRow->addWidget(bannerTitle_, 1);
    bannerButtonHolder_ = new QWidget;
    bannerButtonHolder_->setObjectName(QStringLiteral("popoverResumeHolder"));
    stackLayout(bannerButtonHolder_, 0);
    bannerRow->addWidget(bannerButtonHolder_, 0, Qt::AlignVCenter);
    bannerLayout->addLayout(bannerRow);
    bannerDetail_ = new TextView(QString(), { 11, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 0 });
    bannerDetail_->setObjectName(QStringLiteral("popoverPauseDetail"));
    auto* detailRow = new QHBoxLayout;
    detailRow->setContentsMargins(22, 0, 0, 0);
    detailRow->addWidget(bannerDetail_);
    bannerLayout->addLayout(detailRow);
    contentLayout_->addWidget(banner_);

    drum_ = new DrumCounterView(clock);
    drumHolder_ = padded(drum_, 13, "popoverDrumHolder", Qt::AlignLeft);
    contentLayout_->addWidget(drumHolder_);

    comparisonLine_ = new ComparisonLine;
    comparison_ = padded(comparisonLine_, 7, "popoverComparisonHolder");
    contentLayout_->addWidget(comparison_);

    firstRunHolder_ = padded(nullptr, 10, "popoverFirstRun");
    auto* firstRunRow = new QHBoxLayout;
    firstRunRow->setSpacing(6);
    firstRunRow->addWidget(new Dot, 0, Qt::AlignVCenter);
    firstRunText_ = new TextView(QString(), { 11.5, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 0 });
    firstRunText_->setObjectName(QStringLiteral("popoverFirstRunText"));
    firstRunRow->addWidget(firstRunText_, 1);
    static_cast<QVBoxLayout*>(firstRunHolder_->layout())->addLayout(firstRunRow);
    contentLayout_->addWidget(firstRunHolder_);

    tape_ = new LandmarkTapeView(clock);
    tapeHolder_ = padded(tape_, 12, "popoverTapeHolder");
    contentLayout_->addWidget(tapeHolder_);

    challengeHolder_ = padded(nullptr, 0, "popoverChallengeStrip");
    contentLayout_->addWidget(challengeHolder_);
    challengeReach_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    contentLayout_->addItem(challengeReach_);

    inputsHolder_ = padded(new PopoverRule, 12, "popoverInputs");
    for (const ThemeToken tint : { ThemeToken::clicks, ThemeToken::scroll }) {
        auto* row = new PopoverInputRow(
            {}, [tint] { return new HourChartView(HourSeries({}, std::nullopt), tint); });
        row->setObjectName(tint == ThemeToken::clicks ? QStringLiteral("popoverClicksRow")
                                                      : QStringLiteral("popoverScrollRow"));
        inputsHolder_->layout()->addWidget(row);
        rows_.push_back(row);
    }
    keysHolder_ = padded(nullptr, 0, "popoverKeysGroup");
    inputsHolder_->layout()->addWidget(keysHolder_);
    contentLayout_->addWidget(inputsHolder_);

    storeHolder_ = padded(nullptr, 0, "popoverStoreRows");
    contentLayout_->addWidget(storeHolder_);

    weekHolder_ = padded(nullptr, 14, "popoverWeek");
    static_cast<QVBoxLayout*>(weekHolder_->layout())->setSpacing(8);
    weekTitle_ = new WeekTitle;
    road_ = new WeekRoadView;
    weekHolder_->layout()->addWidget(weekTitle_);
    weekHolder_->layout()->addWidget(road_);
    contentLayout_->addWidget(weekHolder_);
    contentLayout_->addStretch(0);

    // The key equivalents answer even while the More menu is closed, in the
    // whole popover, wherever the keyboard focus is (or when no control has
    // it, as when the popover has just opened).
    for (const Shortcut shortcut : { Shortcut::open, Shortcut::settings, Shortcut::quit }) {
        auto* action = new QAction(this);
        action->setShortcutContext(Qt::WindowShortcut);
        switch (shortcut) {
        case Shortcut::open:
            action->setObjectName(QStringLiteral("popoverShortcutOpen"));
            action->setShortcuts({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) });
            break;
        case Shortcut::settings:
            action->setObjectName(QStringLiteral("popoverShortcutSettings"));
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
            break;
        case Shortcut::quit:
            action->setObjectName(QStringLiteral("popoverShortcutQuit"));
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
            break;
        }
        connect(action, &QAction::triggered, this, [this, shortcut] { sendRoute(route(shortcut)); });
        addAction(action);
        shortcuts_.push_back(action);
    }

    connect(&presence_, &PopoverPresence::isOpenChanged, this, [this](bool open) {
        followLive(open);
        refresh();
    });
    connect(&presence_, &PopoverPresence::frozenChanged, this, [this] {
        if (!presence_.isOpen())
            refresh();
    });
    connect(&presence_, &PopoverPresence::catchUpChanged, this,
        [this](bool catchUp) { popoverEnvironment_.catchUp = catchUp; });
    // Settings changes reach the popover open or shut.
    for (auto signal : { &LiveState::unitsChanged, &LiveState::localeChanged, &LiveState::calendarChanged })
        connect(&live_, signal, this, [this] { refresh(); });
    popoverEnvironment_.catchUp = presence_.catchUp();
    followLive(presence_.isOpen());
    buildFooter();
    buildChallengeStrip();
    refresh();
}

PopoverView::~PopoverView()
{
    followLive(false);
}

void PopoverView::followLive(bool open)
{
    for (const QMetaObject::Connection& connection : liveConnections_)
        disconnect(connection);
    liveConnections_.clear();
    if (!open)
        return;
    // Only an open popover follows the publishes.
    liveConnections_.push_back(connect(&live_, &LiveState::snapshotChanged, this, [this] { refresh(); }));
    liveConnections_.push_back(connect(&live_, &LiveState::pauseChanged, this, [this] { refresh(); }));
}

void PopoverView::refresh()
{
    ++builds_;
    const PopoverContent content = PopoverContent::build(presence_.frame(live_),
        { live_.units(), live_.locale(), live_.calendar(), environment().inputReadability }, environment().localizer,
        actions_.showsLoginHint && actions_.showsLoginHint(), environment().keyboardUI.get());
    apply(content, !applied_);
}

void PopoverView::apply(const PopoverContent& content, bool force)
{
    // Pausing and resuming change the look of most sections at once: the old
    // look fades out over the new one, unless motion is reduced.
    const bool fades = !force && content.dims != content_.dims && isVisible()
        && environment().displayPreferences.motion == MotionLevel::full && !size().isEmpty();
    QPixmap before;
    if (fades)
        before = grab();
    const PopoverContent old = std::move(content_);
    content_ = content;
    applied_ = true;
    // A section built again: its controls are put back in the Tab order.
    bool rebuilt = false;
    static_cast<HeaderRow*>(header_)->set(content.headerTitle, content.date);
    header_->setVisible(!content.pauseTitle);
    banner_->setVisible(content.pauseTitle.has_value());
    contentLayout_->setContentsMargins(
        int(PopoverMetrics::inset), content.pauseTitle ? 14 - 3 : 14, int(PopoverMetrics::inset), 14);
    if (content.pauseTitle) {
        static_cast<BannerTitle*>(bannerTitle_)->set(*content.pauseTitle);
        bannerDetail_->setText(content.pauseDetail);
        if (force || old.resumeTitle != content.resumeTitle || bannerButtonHolder_->layout()->isEmpty()) {
            clearLayout(bannerButtonHolder_->layout());
            auto* resume = new SystemCapsuleButton(content.resumeTitle, false, true, [this] {
                if (actions_.onResume)
                    actions_.onResume();
            });
            resume->setObjectName(QStringLiteral("popoverResume"));
            bannerButtonHolder_->layout()->addWidget(resume);
            rebuilt = true;
        }
    }

    drum_->setDrum(content.drum, presence_.catchUp());
    // The popover opens with no control focused, so a screen reader reads
    // only the window: its description is what the popover is about, the
    // day's distance as the drum speaks it.
    if (window() != this && window()->accessibleDescription() != content.drum.a11yLabel)
        window()->setAccessibleDescription(content.drum.a11yLabel);

    comparison_->setVisible(content.hasModel);
    static_cast<ComparisonLine*>(comparisonLine_)->set(content.comparison);
    firstRunHolder_->setVisible(content.firstRunLine.has_value());
    if (content.firstRunLine)
        firstRunText_->setText(*content.firstRunLine);
    tapeHolder_->setVisible(content.tape.has_value());
    if (content.tape)
        tape_->setTape(*content.tape);
    showChallengeStrip();

    inputsHolder_->setVisible(content.hasModel);
    for (size_t i = 0; i < rows_.size() && i < content.rows.size(); ++i) {
        const PopoverContent::InputRow& row = content.rows[i];
        rows_[i]->setContent(row.row);
        static_cast<HourChartView*>(rows_[i]->detail())->setSeries(row.series);
    }

    // The keys tile comes from the keyboard feature; it is built again only
    // when what it shows changes.
    popoverEnvironment_.keysSeries
        = content.keys ? std::optional<HourSeries>(content.keysSeries) : std::nullopt;
    if (force || old.keys != content.keys || old.keyboardNotice != content.keyboardNotice) {
        clearLayout(keysHolder_->layout());
        if (content.keys) {
            if (const std::shared_ptr<KeyboardUIProvider>& keyboard = environment().keyboardUI) {
                if (std::unique_ptr<QWidget> tile = keyboard->keysTile(*content.keys))
                    keysHolder_->layout()->addWidget(tile.release());
            }
            if (content.keyboardNotice)
                keysHolder_->layout()->addWidget(fixRow(*content.keyboardNotice));
        }
        rebuilt = true;
    }
    keysHolder_->setVisible(showsSomething(keysHolder_->layout()));

    if (force || old.storeRows != content.storeRows) {
        clearLayout(storeHolder_->layout());
        for (const PopoverContent::FixRow& row : content.storeRows)
            storeHolder_->layout()->addWidget(fixRow(row));
        rebuilt = true;
    }
    if (rebuilt)
        followReadingOrder();
    storeHolder_->setVisible(content.hasModel && !content.storeRows.empty());

    weekHolder_->setVisible(content.week.has_value());
    if (content.week) {
        static_cast<WeekTitle*>(weekTitle_)->set(*content.week);
        std::vector<double> values;
        QStringList letters;
        for (const PopoverContent::WeekSlot& slot : content.week->slots) {
            values.push_back(slot.value.value_or(0));
            letters << slot.letter;
        }
        road_->setWeek(values, letters, content.week->isFirstRun, content.dims);
        road_->setAccessibleName(content.week->summary);
    }

    if (popoverEnvironment_.dimsCounts != content.dims || force) {
        popoverEnvironment_.dimsCounts = content.dims;
        // A pause or resume chosen in the footer's own Pause menu lands here
        // while that menu is still delivering the choice: the footer is built
        // again once the event loop is back. Deleted there and then, the
        // menu and its button were used after their end by the toolkit on its
        // way out, which broke the heap.
        if (!force && !footerQueued_) {
            footerQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    footerQueued_ = false;
                    buildFooter();
                },
                Qt::QueuedConnection);
        }
    }
    // Sections that appear, disappear or change height ask for a new layout
    // themselves; a publish that only moves figures repaints.
    update();
    if (fades) {
        if (!fade_)
            fade_ = new FadeOverlay(this, clock_);
        static_cast<FadeOverlay*>(fade_)->start(std::move(before));
    }
}

std::optional<double> PopoverView::pauseFadeOpacity() const
{
    return fade_ ? static_cast<FadeOverlay*>(fade_)->opacity() : std::nullopt;
}

QWidget* PopoverView::fixRow(const PopoverContent::FixRow& row)
{
    std::function<void()> action;
    switch (row.action) {
    case PopoverContent::FixRow::Action::none:
        break;
    case PopoverContent::FixRow::Action::openSystemSettings:
        action = [this] { environment().keyboardActions.post(KeyboardEvent::userOpensSystemSettings()); };
        break;
    case PopoverContent::FixRow::Action::loginHint:
        action = [this] {
            const bool hadFocus = storeHolder_->isAncestorOf(QApplication::focusWidget());
            if (actions_.onLoginHint)
                actions_.onLoginHint();
            // The hint is answered: the popover goes on without its row, and
            // the keyboard on to the stop after it. Once the row's own press
            // has returned, which deleting it during would break.
            QTimer::singleShot(0, this, [this, hadFocus] {
                refresh();
                if (hadFocus && !storeHolder_->isAncestorOf(QApplication::focusWidget()))
                    focusAfter(storeHolder_);
            });
        };
        break;
    }
    return new PopoverFixRow(row.text,
        row.glyph == PopoverContent::FixRow::Glyph::warning ? PopoverFixRow::Glyph::warning
                                                            : PopoverFixRow::Glyph::info,
        row.linkTitle, std::move(action));
}

void PopoverView::buildFooter()
{
    clearLayout(footer_->layout());
    const Localizer& t = environment().localizer;
    auto* layout = static_cast<QHBoxLayout*>(footer_->layout());

    auto* open = new SystemCapsuleButton(
        t(Popover::open), true, false, [this] { sendRoute(route(Shortcut::open)); });
    open->setObjectName(QStringLiteral("popoverOpen"));
    layout->addWidget(open, 1);

    const auto pauseItem = [this](QMenu& menu, const QString& title, PauseChoice choice) {
        QAction* action = menu.addAction(title);
        QObject::connect(action, &QAction::triggered, this, [this, choice] {
            if (actions_.onPause)
                actions_.onPause(choice);
        });
    };
    auto* pause = new SystemCapsuleMenu(QStringLiteral("pause"), t(Popover::pauseButton),
        t(Popover::pauseHelp), popoverEnvironment_.dimsCounts, [t, pauseItem](QMenu& menu) {
            // The same three choices while paused; resuming is the banner's.
            pauseItem(menu, t(Popover::pauseHour), PauseChoice::oneHour);
            pauseItem(menu, t(Popover::pauseTomorrow), PauseChoice::untilTomorrow);
            pauseItem(menu, t(Popover::pauseResume), PauseChoice::untilResumed);
            // Opened from the keyboard (no button held), its first choice
            // has the keys at once, so a reader says it as the menu opens
            // rather than after a first Down.
            QObject::connect(&menu, &QMenu::aboutToShow, &menu, [opened = &menu] {
                if (QGuiApplication::mouseButtons() != Qt::NoButton)
                    return;
                QTimer::singleShot(0, opened, [opened] {
                    if (opened->isVisible() && !opened->activeAction() && !opened->actions().isEmpty())
                        opened->setActiveAction(opened->actions().first());
                });
            });
        });
    pause->setObjectName(QStringLiteral("popoverPause"));
    pause->setAccessibleDescription(t(Popover::pauseA11yHint));
    layout->addWidget(pause);

    auto* more = new SystemCircleMenu(
        QStringLiteral("ellipsis"), t(Popover::moreHelp), false, [this, t](QMenu& menu) {
            const StridelogTheme theme = environment().theme();
            const auto item = [&](const QString& title, const QString& symbol,
                                  std::optional<QKeySequence> keys, Route target) {
                QAction* action = menu.addAction(title);
                if (!symbol.isEmpty())
                    action->setIcon(Symbols::icon(symbol, theme.ink(InkLevel::label)));
                if (keys) {
                    // Shown in the menu and answered there while it is open
                    // (the module's menus run the shortcuts of their items);
                    // the view's own key equivalents answer them while it is
                    // shut. Set only while it shows: the menu belongs to its
                    // button, so a shortcut kept on it would answer whenever
                    // the button has the focus, beside the view's own, and
                    // the key would run neither ("Ambiguous shortcut
                    // overload").
                    const QKeySequence sequence = *keys;
                    action->setShortcutContext(Qt::WidgetShortcut);
                    QObject::connect(&menu, &QMenu::aboutToShow, action, [action, sequence] { action->setShortcut(sequence); });
                    QObject::connect(&menu, &QMenu::aboutToHide, action, [action] { action->setShortcut(QKeySequence()); });
                }
                QObject::connect(action, &QAction::triggered, this, [this, target] { sendRoute(target); });
            };
            item(t(Popover::shareMenu), QStringLiteral("square.and.arrow.up"), std::nullopt,
                Route::shareSheet(ShareCardType::today()));
            item(t(Popover::settingsMenu), QStringLiteral("gearshape"),
                QKeySequence(Qt::CTRL | Qt::Key_Comma), route(Shortcut::settings));
            item(t(Popover::helpMenu), QStringLiteral("questionmark.circle"), std::nullopt, helpRoute());
            menu.addSeparator();
            item(t(Popover::quitHelp), QString(), QKeySequence(Qt::CTRL | Qt::Key_Q), route(Shortcut::quit));
        });
    more->setObjectName(QStringLiteral("popoverMore"));
    layout->addWidget(more);

    // Labels of the key equivalents, read by nobody but kept in step.
    const QString labels[] = { t(Popover::open), t(Popover::settingsMenu), t(Popover::quitHelp) };
    for (size_t i = 0; i < shortcuts_.size(); ++i)
        shortcuts_[i]->setText(labels[i]);
    followReadingOrder();
}

void PopoverView::focusAfter(QWidget* section)
{
    // The first stop after the section in the Tab order.
    for (QWidget* next = section->nextInFocusChain(); next && next != section; next = next->nextInFocusChain()) {
        if (section->isAncestorOf(next) || !isAncestorOf(next))
            continue;
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(this) && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void PopoverView::followReadingOrder()
{
    // A section built after the footer (the keys row once the keyboard's
    // state is known) would otherwise be reached after it, against the
    // order it is read in on screen.
    TabOrder::followLayouts(this);
}

void PopoverView::buildChallengeStrip()
{
    const std::shared_ptr<ChallengesUIProvider>& provider = environment().challengesUI;
    if (provider && provider.get() != observedChallenges_) {
        // A strip, once given, follows the provider's state by itself, so a
        // change asks again only while there is none (the state fills after
        // the popover first showed). Rebuilding it on every change would
        // cost a new widget tree several times a second and restart the
        // road's animation from nothing.
        observedChallenges_ = provider.get();
        QPointer<PopoverView> self(this);
        provider->observe(this, [self]() {
            if (self)
                self->buildChallengeStrip();
        });
    }
    // A strip that hid itself (its state has no month yet) is still the
    // strip: it shows itself again when the state fills.
    if (provider == builtChallenges_ && challengeStrip_)
        return;
    builtChallenges_ = provider;
    clearLayout(challengeHolder_->layout());
    if (provider) {
        if (std::unique_ptr<QWidget> strip = provider->popoverStrip()) {
            challengeStrip_ = strip.get();
            challengeStrip_->installEventFilter(this);
            challengeHolder_->layout()->addWidget(strip.release());
        }
    }
    followReadingOrder();
    showChallengeStrip();
}

void PopoverView::showChallengeStrip()
{
    // The strip shows and hides itself as its state changes, between two
    // publishes or with none to come: its holder follows at once.
    const bool shows = content_.hasModel && showsSomething(challengeHolder_->layout());
    challengeHolder_->setVisible(shows);
    // The strip may reach into the input rows' space above them: they start
    // that much before its bottom edge, and the strip stays on top there so
    // the whole of it is drawn and clicked.
    const int reach = shows && challengeStrip_ ? reachBelow(*challengeStrip_) : 0;
    if (challengeReach_->sizeHint().height() != -reach) {
        challengeReach_->changeSize(0, -reach, QSizePolicy::Minimum, QSizePolicy::Fixed);
        contentLayout_->invalidate();
    }
    challengeHolder_->raise();
}

bool PopoverView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == challengeStrip_
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        showChallengeStrip();
    return EnvironmentWidget::eventFilter(watched, event);
}

bool PopoverView::event(QEvent* event)
{
    // Return opens the main window only while no control has the keyboard
    // (as when the popover has just opened): on a focused control (Pause,
    // a fix row, the keys row's link) it is that control's key, as it is
    // everywhere on this desktop. Claimed here, the key goes on to the
    // focused control instead of running the window's shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QWidget* focused = QApplication::focusWidget();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & ~Qt::KeypadModifier) && focused && focused != this && isAncestorOf(focused)) {
            event->accept();
            return true;
        }
    }
    return EnvironmentWidget::event(event);
}

void PopoverView::keyPressEvent(QKeyEvent* event)
{
    // Return on a button that opens a menu (Pause) opens it, as Space does;
    // the toolkit's buttons leave that key to a dialog's default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
            button && button->menu() && isAncestorOf(button) && button->isEnabled()) {
            button->showMenu();
            return;
        }
    }
    EnvironmentWidget::keyPressEvent(event);
}

QAction* PopoverView::shortcutAction(Shortcut shortcut) const
{
    return shortcuts_[size_t(shortcut)];
}

Route PopoverView::route(Shortcut shortcut)
{
    switch (shortcut) {
    case Shortcut::open:
        return Route::openMainWindow(DeepLink::Tab::today);
    case Shortcut::settings:
        return Route::openSettings(SettingsPane::general);
    case Shortcut::quit:
        break;
    }
    return Route::quit();
}

const Route& PopoverView::helpRoute()
{
    static const Route help = Route::openURL(SupportContact::helpURL());
    return help;
}

void PopoverView::sendRoute(const Route& target)
{
    environment().router->route(target);
}

int PopoverView::heightForWidth(int) const
{
    // Without a wrapping text shown, the layout has no height for a width.
    const QLayout* stack = layout();
    return stack->hasHeightForWidth() ? stack->totalHeightForWidth(int(PopoverMetrics::width))
                                      : stack->totalSizeHint().height();
}

QSize PopoverView::sizeHint() const
{
    return QSize(int(PopoverMetrics::width), heightForWidth(int(PopoverMetrics::width)));
}

void PopoverView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), environment().theme().surface(ThemeSurface::popover));
}

void PopoverView::environmentChanged()
{
    buildFooter();
    buildChallengeStrip();
    applied_ = false;
    refresh();
    EnvironmentWidget::environmentChanged();
}

} // namespace stridelog
