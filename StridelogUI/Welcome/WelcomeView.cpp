#include "StridelogUI/Welcome/WelcomeView.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "ORVCoreKitUI/ORVMotion.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "StridelogUI/Welcome/WelcomeChoicesPage.h"
#include "StridelogUI/Welcome/WelcomeFlow.h"
#include "StridelogUI/Welcome/WelcomeHeatMap.h"
#include "StridelogUI/Welcome/WelcomeViewParts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVariantAnimation>

#include <algorithm>
#include <vector>

namespace stridelog {

namespace {

namespace O = UIStrings::Onboarding;

// The bottom bar: the step dots and the buttons over the page's backdrop,
// with the bar's hairline along its top edge, drawn by the bar itself so
// that the backdrop behind everything never covers it.
class WelcomeBottomBar final : public EnvironmentWidget {
public:
    explicit WelcomeBottomBar(QWidget* parent)
        : EnvironmentWidget(parent)
    {
        setObjectName(QStringLiteral("welcomeBottomBar"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0, width(), 0.5), environment().theme().control(ControlToken::separator));
    }
};

// The page column of a story page: the stage under 40 points of space, the
// headline 20 below it, the lede 6 below that.
QWidget* pageColumn(WelcomeStageView* stage, const QString& title, const QString& lede, const QString& spoken)
{
    auto* column = new EnvironmentWidget;
    stage->setParent(column);
    stage->move(0, 40);
    stage->setAccessibleName(spoken);
    auto* headline = new WelcomeHeadline(title, column);
    headline->setGeometry(0, 40 + 300 + 20, 640, 38);
    auto* text = new WelcomeLede(lede, column);
    text->setGeometry(0, 40 + 300 + 20 + 38 + 6, 640, std::max(1, text->heightForWidth(640)));
    return column;
}

void setInvisible(QWidget* widget, bool invisible)
{
    if (invisible) {
        auto* effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(0);
        widget->setGraphicsEffect(effect);
        // Not announced: the button named itself as it was made, so the
        // interface kept then is dropped for one that says it is hidden.
        Accessibility::setHidden(widget);
        Accessibility::setRole(widget, QAccessible::Button);
    } else {
        widget->setGraphicsEffect(nullptr);
    }
    widget->setEnabled(!invisible);
}

} // namespace

WelcomeView::WelcomeView(WelcomeFlow* flow, SettingsStore& store, SettingsActions& actions, WelcomeExamples examples,
    std::optional<WelcomeKeyboardBeat> keyboardBeat, QWidget* parent, SettingsModel* model)
    : EnvironmentWidget(parent)
    , flow_(flow)
    , store_(store)
    , actions_(actions)
    , model_(model)
    , examples_(std::move(examples))
    , beat_(std::move(keyboardBeat))
    , shownPage_(flow->currentPage())
{
    setObjectName(QStringLiteral("welcomeView"));
    Accessibility::setRole(this, QAccessible::Grouping);
    setFixedSize(640, 560);
    // Takes the window's first keyboard focus, so that Return and Escape
    // reach the tour before any button has been pressed.
    setFocusPolicy(Qt::ClickFocus);
    connect(flow, &WelcomeFlow::indexChanged, this, &WelcomeView::pageChanged);
    connect(flow, &WelcomeFlow::progressChanged, this, &WelcomeView::progressChanged);
    connect(flow, &WelcomeFlow::soundOnChanged, this, &WelcomeView::soundChanged);
    returnKey_ = new QShortcut(QKeySequence(Qt::Key_Return), this);
    enterKey_ = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    for (QShortcut* key : { returnKey_, enterKey_ }) {
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this] {
            // On this desktop Return presses the button that has the keys
            // (Back goes back); with the keys elsewhere it is the primary
            // button's, as in a dialog.
            // Return never turns keyboard counting on: with the keys on Turn
            // On it declines, as it does everywhere else on that page.
            QWidget* focus = window() ? window()->focusWidget() : nullptr;
            auto* focused = qobject_cast<QAbstractButton*>(focus);
            if (focused && focused != primary_ && focused != turnOn_ && isAncestorOf(focused) && focused->isEnabled()
                && !focused->isCheckable() && focused->isVisibleTo(this)) {
                focused->click();
                return;
            }
            if (primary_ && primary_->isEnabled())
                primary_->click();
        });
    }
    if (qApp)
        qApp->installEventFilter(this);
    rebuild(Refocus::sameControl);
}

WelcomeView::~WelcomeView()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool WelcomeView::reduceMotion() const
{
    return environment().displayPreferences.motion == MotionLevel::reduced;
}

int WelcomeView::bottomBarHeight() const
{
    return flow_ && flow_->currentPage() == WelcomePage::consent ? 92 : 66;
}

QString WelcomeView::title(WelcomePage page) const
{
    const Localizer& text = environment().localizer;
    switch (page) {
    case WelcomePage::hero:
        return text(O::onboarding1Title);
    case WelcomePage::trail:
        return text(O::welcome2Title);
    case WelcomePage::clicks:
        return text(O::welcome3Title);
    case WelcomePage::scroll:
        return text(O::welcome4Title);
    case WelcomePage::keys:
        return beat_ ? text.resolve(beat_->title) : QString();
    case WelcomePage::consent:
    case WelcomePage::choices:
        break;
    }
    return {};
}

QString WelcomeView::lede(WelcomePage page) const
{
    const Localizer& text = environment().localizer;
    switch (page) {
    case WelcomePage::hero:
        return text(O::onboarding1Lede);
    case WelcomePage::trail:
        return text(O::welcome2Lede);
    case WelcomePage::clicks:
        return text(O::welcome3Lede);
    case WelcomePage::scroll:
        return text(O::welcome4Lede);
    case WelcomePage::keys:
        return beat_ ? text.resolve(beat_->lede) : QString();
    case WelcomePage::consent:
    case WelcomePage::choices:
        break;
    }
    return {};
}

QString WelcomeView::spokenDescription(WelcomePage page) const
{
    const ViewEnvironment& env = environment();
    const Localizer& text = env.localizer;
    switch (page) {
    case WelcomePage::hero:
        return text(O::welcome1A11y, { examples_.spokenDistanceText(env.locale) });
    case WelcomePage::trail:
        return text(O::welcome2A11y,
            { examples_.spokenDistanceText(env.locale), text.resolve(examples_.landmarkSpoken) });
    case WelcomePage::clicks:
        return text(O::welcome3A11y,
            { text(UIStrings::Common::clicksSpoken, {}, examples_.clicks), text(WelcomeHeatMap::busiestSpot()) });
    case WelcomePage::scroll:
        return text(O::welcome4A11y,
            { examples_.spokenScrollText(env.locale), text(UIStrings::Common::pagesSpoken, {}, examples_.pages) });
    case WelcomePage::keys:
        return beat_ && beat_->summary ? beat_->summary(text) : QString();
    case WelcomePage::consent:
    case WelcomePage::choices:
        break;
    }
    return {};
}

QString WelcomeView::announcement(WelcomePage page) const
{
    const QString spoken = spokenDescription(page);
    if (!spoken.isEmpty())
        return spoken;
    if (page == WelcomePage::choices)
        return environment().localizer(O::onboarding4Title);
    if (page == WelcomePage::consent && beat_)
        return environment().localizer.resolve(beat_->consentTitle);
    return {};
}

void WelcomeView::rebuild(Refocus refocus)
{
    // The keyboard was in the tour's window: on the view itself, a control
    // of the page or the bars (all built anew here), the window's own close
    // control (where the window may put it as it opens), or nowhere.
    QWidget* window = this->window();
    QWidget* focus = window ? window->focusWidget() : nullptr;
    const bool focusHere = !focus || focus == window || window->isAncestorOf(focus);
    const QString focusName = focus && focus != this && isAncestorOf(focus) ? focus->objectName() : QString();
    // The old page and bars stay until the new ones hold the focus: a
    // focused control hidden first would hand it to whatever comes next in
    // the window (its close control), and a reader would say that.
    std::vector<QPointer<QWidget>> retired { page_, topBar_, bottomBar_ };
    page_ = topBar_ = bottomBar_ = nullptr;
    buildPage();
    buildBars();
    place();
    // The step's element tells the rest of the step after what it shows:
    // the headline, the sentence under it and which step of how many, the
    // texts a reader would otherwise have to go and find.
    if (QWidget* element = stepElement(); element && flow_) {
        const WelcomePage page = flow_->currentPage();
        QStringList parts { title(page), lede(page) };
        // The consent page's own texts come from the keyboard feature: its
        // lede and each line of what is and is not counted, as a reader
        // reads them, so that the question is heard with what it asks.
        if (page == WelcomePage::consent && page_)
            for (QWidget* widget : page_->findChildren<QWidget*>())
                if (widget->objectName() == QLatin1String("consentLede") || widget->objectName() == QLatin1String("consentRow"))
                    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget))
                        parts << face->text(QAccessible::Name);
        parts << (dots_ ? dots_->accessibleName() : QString());
        QStringList rest;
        for (const QString& part : std::as_const(parts))
            if (!part.trimmed().isEmpty() && part != element->accessibleName() && !rest.contains(part.trimmed()))
                rest << part.trimmed();
        element->setAccessibleDescription(rest.join(QLatin1Char('\n')));
    }
    if (focusHere) {
        QWidget* target = nullptr;
        if (refocus == Refocus::step)
            target = stepElement();
        else if (!focusName.isEmpty())
            target = sameControl(focusName, retired);
        if (target) {
            // Focusable, as a reader expects of what has the focus; no Tab
            // stop (a click on it is a click on the page).
            if (target->focusPolicy() == Qt::NoFocus)
                target->setFocusPolicy(Qt::ClickFocus);
            target->setFocus(Qt::OtherFocusReason);
        }
        else if (focus && focus != this)
            setFocus(Qt::OtherFocusReason);
    }
    for (const QPointer<QWidget>& old : retired) {
        if (!old)
            continue;
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
}

QWidget* WelcomeView::stepElement() const
{
    if (!page_ || !flow_)
        return nullptr;
    // The element that reads what the change announces: the stage of a
    // story page (its spoken description), the heading of the consent and
    // choices pages.
    const QString text = announcement(flow_->currentPage());
    if (text.isEmpty())
        return nullptr;
    for (QWidget* widget : page_->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(this))
            continue;
        QString name = widget->accessibleName();
        if (name.isEmpty())
            if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget))
                name = face->text(QAccessible::Name);
        if (name == text)
            return widget;
    }
    return nullptr;
}

QWidget* WelcomeView::sameControl(const QString& objectName, const std::vector<QPointer<QWidget>>& retired) const
{
    for (QWidget* widget : findChildren<QWidget*>(objectName)) {
        const bool old = std::any_of(retired.begin(), retired.end(),
            [widget](const QPointer<QWidget>& gone) { return gone && (gone == widget || gone->isAncestorOf(widget)); });
        if (!old && widget->focusPolicy() != Qt::NoFocus && widget->isEnabled())
            return widget;
    }
    return nullptr;
}

void WelcomeView::buildPage()
{
    page_ = nullptr;
    stage_ = nullptr;
    choices_ = nullptr;
    if (!background_) {
        background_ = new StageBackground(this);
        background_->setObjectName(QStringLiteral("welcomeBackground"));
        background_->lower();
    }
    if (!flow_)
        return;
    const ViewEnvironment& env = environment();
    const WelcomePage page = flow_->currentPage();
    shownPage_ = page;
    const double progress = flow_->progress();
    switch (page) {
    case WelcomePage::hero:
    case WelcomePage::trail:
    case WelcomePage::clicks:
    case WelcomePage::scroll:
    case WelcomePage::keys: {
        QString unit;
        QString line;
        if (page == WelcomePage::clicks) {
            unit = env.localizer(UIStrings::Common::clicksNoun, {}, examples_.clicks);
            line = env.localizer(O::welcome3Busiest, { env.localizer(WelcomeHeatMap::busiestSpot()) });
        } else if (page == WelcomePage::keys && beat_) {
            unit = env.localizer.resolve(beat_->unit);
            line = env.localizer.resolve(beat_->typedPages);
        }
        stage_ = new WelcomeStageView(page, &examples_, unit, line);
        stage_->setProgress(progress);
        page_ = pageColumn(stage_, title(page), lede(page), spokenDescription(page));
        break;
    }
    case WelcomePage::consent:
        if (env.keyboardUI) {
            ConsentContext context;
            context.placement = ConsentContext::Placement::onboarding;
            context.isAfterRevocation = false;
            context.actions = KeyboardActions::none();
            page_ = env.keyboardUI->consentView(context).release();
        }
        if (!page_)
            page_ = new QWidget;
        break;
    case WelcomePage::choices:
        choices_ = new WelcomeChoicesPage(store_, actions_, examples_.units, progress, nullptr, model_);
        page_ = choices_;
        break;
    }
    page_->setParent(this);
    page_->setObjectName(QStringLiteral("welcomePage"));
    page_->show();
}

void WelcomeView::buildBars()
{
    delete escape_;
    escape_ = nullptr;
    back_ = primary_ = turnOn_ = nullptr;
    footnote_ = nullptr;
    if (!flow_)
        return;
    const Localizer& text = environment().localizer;
    setAccessibleName(text(O::onboardingWindowA11y));
    const WelcomePage page = flow_->currentPage();
    QPointer<WelcomeFlow> flow = flow_;
    QPointer<WelcomeView> self(this);

    topBar_ = new QWidget(this);
    topBar_->setObjectName(QStringLiteral("welcomeTopBar"));
    const bool on = flow_->soundOn();
    sound_ = new WelcomeTopBarButton(text(on ? O::welcomeSoundOn : O::welcomeSoundOff),
        on ? QStringLiteral("speaker.wave.2") : QStringLiteral("speaker.slash"),
        [flow] {
            if (flow)
                flow->toggleSound();
        },
        topBar_);
    sound_->setObjectName(QStringLiteral("welcomeSound"));
    sound_->setToolTip(text(O::welcomeSoundHelp));
    sound_->setAccessibleName(text(O::welcomeSoundA11y));
    Accessibility::setValue(sound_, text(on ? O::welcomeSoundOn : O::welcomeSoundOff));
    // A toggle: named "Sound", its state and value say on or off.
    sound_->makeToggle([flow] { return flow && flow->soundOn(); });
    skip_ = new WelcomeTopBarButton(text(O::welcomeSkip), std::nullopt,
        [flow] {
            if (flow)
                flow->skip();
        },
        topBar_);
    skip_->setObjectName(QStringLiteral("welcomeSkip"));
    const QSize soundSize = sound_->sizeHint();
    const QSize skipSize = skip_->sizeHint();
    sound_->setGeometry(0, 0, soundSize.width(), 24);
    skip_->setGeometry(soundSize.width() + 2, 0, skipSize.width(), 24);
    topBar_->resize(soundSize.width() + 2 + skipSize.width(), 24);

    bottomBar_ = new WelcomeBottomBar(this);
    dots_ = new WelcomeStepDots(bottomBar_);
    dots_->setStep(flow_->stepIndex(), flow_->stepCount(),
        text(O::onboardingStepA11y, { QString::number(flow_->stepIndex() + 1), QString::number(flow_->stepCount()) }));
    const auto reduce = [self] { return self && self->reduceMotion(); };
    back_ = new PushButton(text(UIStrings::Common::buttonBack), std::nullopt, PushButtonKind::standard, true,
        std::nullopt,
        [flow, reduce] {
            if (flow)
                flow->back(reduce());
        },
        bottomBar_);
    back_->setObjectName(QStringLiteral("welcomeBack"));
    setInvisible(back_, flow_->isFirstPage());
    switch (page) {
    case WelcomePage::hero:
    case WelcomePage::trail:
    case WelcomePage::clicks:
    case WelcomePage::scroll:
    case WelcomePage::keys:
        primary_ = new PushButton(text(UIStrings::Common::buttonContinue), std::nullopt, PushButtonKind::primary, true,
            std::nullopt,
            [flow, reduce] {
                if (flow)
                    flow->next(reduce());
            },
            bottomBar_);
        primary_->setObjectName(QStringLiteral("welcomeContinue"));
        break;
    case WelcomePage::consent:
        if (beat_) {
            turnOn_ = new PushButton(text.resolve(beat_->turnOn), std::nullopt, PushButtonKind::standard, true,
                text.resolve(beat_->turnOnHelp),
                [flow, reduce] {
                    if (flow)
                        flow->confirmKeyboardConsent(reduce());
                },
                bottomBar_);
            turnOn_->setObjectName(QStringLiteral("welcomeTurnOn"));
            const auto decline = [flow, reduce] {
                if (flow)
                    flow->declineKeyboardConsent(reduce());
            };
            primary_ = new PushButton(text(UIStrings::Common::buttonNotNow), std::nullopt, PushButtonKind::primary,
                true, text.resolve(beat_->notNowHelp), decline, bottomBar_);
            primary_->setObjectName(QStringLiteral("welcomeNotNow"));
            escape_ = stridelog::escapeShortcut(this, text(UIStrings::Common::buttonNotNow), decline);
            // The tour is the whole window: Escape declines wherever the
            // focus is (the pressed Continue button went with its page).
            escape_->setContext(Qt::WindowShortcut);
            auto* foot = new WelcomeLede(text.resolve(beat_->footnote), 11, Qt::AlignRight, 640 - 48, bottomBar_);
            foot->setObjectName(QStringLiteral("welcomeFootnote"));
            footnote_ = foot;
        }
        break;
    case WelcomePage::choices:
        primary_ = new PushButton(text(O::welcomeStart), std::nullopt, PushButtonKind::primary, true, std::nullopt,
            [flow] {
                if (flow)
                    flow->finish();
            },
            bottomBar_);
        primary_->setObjectName(QStringLiteral("welcomeStart"));
        break;
    }
    topBar_->show();
    bottomBar_->show();
    for (QWidget* child : bottomBar_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->show();
}

void WelcomeView::place()
{
    const int barHeight = bottomBarHeight();
    const int zoneHeight = 560 - barHeight;
    if (background_)
        background_->setGeometry(rect());
    if (page_)
        page_->setGeometry(0, 0, 640, zoneHeight);
    if (topBar_)
        topBar_->move(640 - 14 - topBar_->width(), 12);
    if (bottomBar_) {
        bottomBar_->setGeometry(0, zoneHeight, 640, barHeight);
        const int rowTop = 18;
        int x = 640 - 24;
        for (PushButton* button : { primary_, turnOn_, back_ }) {
            if (!button)
                continue;
            const QSize size = button->sizeHint();
            x -= size.width();
            button->setGeometry(x, rowTop + (30 - size.height()) / 2, size.width(), size.height());
            x -= 10;
        }
        const QSize dots = dots_->sizeHint();
        dots_->setGeometry(24, rowTop + (30 - dots.height()) / 2, dots.width(), dots.height());
        if (footnote_) {
            footnote_->setGeometry(24, rowTop + 30 + 7, 640 - 48, std::max(15, barHeight - rowTop - 30 - 7 - 18));
        }
    }
    if (topBar_)
        topBar_->raise();
    update();
}

void WelcomeView::resizeEvent(QResizeEvent* event)
{
    EnvironmentWidget::resizeEvent(event);
    place();
}

void WelcomeView::showEvent(QShowEvent* event)
{
    EnvironmentWidget::showEvent(event);
    if (!window()->focusWidget())
        setFocus(Qt::OtherFocusReason);
    if (started_ || !flow_)
        return;
    started_ = true;
    flow_->startPage(reduceMotion());
}

bool WelcomeView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && flow_) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget)))
            flow_->noteInteraction();
    }
    return EnvironmentWidget::eventFilter(watched, event);
}

void WelcomeView::environmentChanged()
{
    EnvironmentWidget::environmentChanged();
    rebuild(Refocus::sameControl);
    // The rebuilt page takes up the fade where it stands; reduced motion
    // ends it.
    if (fade_ && reduceMotion())
        endFade();
    else if (fade_)
        applyFade(fade_->currentValue().toDouble());
}

QPixmap WelcomeView::outgoingPicture()
{
    if (!page_ || reduceMotion() || !isVisible())
        return {};
    // A change while the last one still runs starts from the page as it is,
    // drawn whole.
    endFade();
    if (stage_)
        stage_->setProgress(1);
    if (choices_)
        choices_->setProgress(1);
    // Only what the page draws, clear elsewhere: the stage background shows
    // through it as it does through the page (a plain grab would lay the
    // window colour over the background).
    const qreal scale = page_->devicePixelRatioF();
    QPixmap picture(page_->size() * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    page_->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

void WelcomeView::crossFade(QPixmap before)
{
    if (before.isNull() || !page_)
        return;
    // Only the page zone changes: the old page's picture goes from 1 to 0
    // while the new page comes from 0 to 1, both linear over the same time,
    // over the stage background. The picture takes no clicks and no focus.
    const QSize size = before.deviceIndependentSize().toSize();
    auto* picture = new orv::ORVMotion::FadingPicture(std::move(before), this);
    Accessibility::setHidden(picture);
    picture->setObjectName(QStringLiteral("welcomeFadingPage"));
    picture->setGeometry(QRect(QPoint(0, 0), size));
    fadingOut_ = picture;
    auto* clock = orv::ORVMotion::makeClock(this, QStringLiteral("welcomePageFade"), int(WelcomeTimeline::pageFade * 1000));
    fade_ = clock;
    connect(clock, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { applyFade(value.toDouble()); });
    connect(clock, &QVariantAnimation::finished, this, [this] { endFade(); });
    applyFade(0);
    picture->show();
    picture->raise();
    if (topBar_)
        topBar_->raise();
    clock->start(QAbstractAnimation::DeleteWhenStopped);
}

void WelcomeView::applyFade(double clock)
{
    if (fadingOut_)
        static_cast<orv::ORVMotion::FadingPicture*>(fadingOut_.data())->setOpacity(1 - clock);
    if (!page_)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page_->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(page_);
        page_->setGraphicsEffect(effect);
    }
    effect->setOpacity(clock);
}

void WelcomeView::endFade()
{
    if (fade_) {
        QVariantAnimation* clock = fade_;
        fade_ = nullptr;
        clock->disconnect(this);
        // Gone from the view at once: the next change names its own clock.
        clock->setParent(nullptr);
        clock->stop();
    }
    delete fadingOut_.data();
    if (page_ && qobject_cast<QGraphicsOpacityEffect*>(page_->graphicsEffect()))
        page_->setGraphicsEffect(nullptr);
}

void WelcomeView::pageChanged()
{
    if (!flow_ || flow_->currentPage() == shownPage_)
        return;
    QPixmap before = outgoingPicture();
    // The new step takes the focus, so that a reader speaks it: the pressed
    // button went with the old one.
    rebuild(Refocus::step);
    crossFade(std::move(before));
    const QString text = announcement(flow_->currentPage());
    if (!text.isEmpty())
        Q_EMIT announced(text);
}

void WelcomeView::progressChanged()
{
    if (!flow_)
        return;
    if (stage_ && stage_->page() == flow_->currentPage())
        stage_->setProgress(flow_->progress());
    if (choices_ && flow_->currentPage() == WelcomePage::choices)
        choices_->setProgress(flow_->progress());
}

void WelcomeView::soundChanged()
{
    if (!flow_ || !sound_)
        return;
    const Localizer& text = environment().localizer;
    const bool on = flow_->soundOn();
    sound_->setContent(text(on ? O::welcomeSoundOn : O::welcomeSoundOff),
        on ? QStringLiteral("speaker.wave.2") : QStringLiteral("speaker.slash"));
    Accessibility::setValue(sound_, text(on ? O::welcomeSoundOn : O::welcomeSoundOff));
    const QSize soundSize = sound_->sizeHint();
    const QSize skipSize = skip_->sizeHint();
    sound_->setGeometry(0, 0, soundSize.width(), 24);
    skip_->setGeometry(soundSize.width() + 2, 0, skipSize.width(), 24);
    topBar_->resize(soundSize.width() + 2 + skipSize.width(), 24);
    place();
}

} // namespace stridelog
