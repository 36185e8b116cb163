/*
 * Shows the screen state's toast as a card over a page and takes it away again. The overlay
 * listens to the state's toastChanged signal and makes, updates, places or drops the one toast
 * widget to match. The toast does not remove itself: closing it, opening it or letting it run out
 * clears the state's toast, and the overlay drops the widget when the signal reaches it. Content
 * is put together by rebuild, which runs for a new model or a changed environment, while the
 * six-second animation drives age_ and through it the opacity.
 */
#include "Stridelog/Badges/BadgeToast.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "Stridelog/Badges/BadgeArt.h"
#include "Stridelog/Badges/BadgeText.h"
#include "Stridelog/Badges/BadgeViewKit.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QChildEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QShowEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <map>

namespace stridelog {

namespace {

// A 38 by 38 click area around a much smaller cross: the glyph takes the 10 by 10 square from 14
// to 24, so it is centred on 19 both ways.
class CloseButton final : public QAbstractButton {
public:
    CloseButton(std::function<void()> action, QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("badgeToastClose"));
        setFixedSize(38, 38);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ViewEnvironment& env = ViewEnvironment::of(this);
        Symbols::paint(painter, QRectF(8 + 6, 8 + 6, 10, 10), QStringLiteral("xmark"), env.theme().ink(InkLevel::label2));
    }
};

} // namespace

// The layout must be in place before rebuild runs, because rebuild takes it from layout() and
// fills it.
BadgeToast::BadgeToast(BadgeToastModel model, ChallengesScreenState* state, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
    , state_(state)
{
    setObjectName(QStringLiteral("badgeToast"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // The right margin is wider than the left for the close button, which lies over the corner
    // outside the layout. The row ends at 470 − 54 = 416, and the button's cross starts at 412 +
    // 14 = 426.
    row->setContentsMargins(int(shadowMargin + 14), int(shadowMargin + 12), int(shadowMargin + 34), int(shadowMargin + 12));
    row->setSpacing(14);
    rebuild();
}

// At an age of 0.98 this gives 0.02 / 0.04 = 0.5. With a life of six seconds the fade takes the
// last 0.24 seconds.
double BadgeToast::opacity(double age)
{
    if (age <= 0.96)
        return 1;
    return std::max(0.0, (1 - age) / 0.04);
}

// Each medal after the first shows 14 points beside the one above it: one badge gives 52, two 66,
// three or more 80. Zero counts as one, so the width never falls below a medal.
double BadgeToast::medalStackWidth(size_t count)
{
    return 52 + 14 * (double(std::clamp<size_t>(count, 1, 3)) - 1);
}

QString BadgeToast::headline() const
{
    const ViewEnvironment& env = environment();
    const size_t n = model_.badges.size();
    if (n == 0)
        return QString();
    if (n == 1) {
        const BadgeText text { state_ ? state_->units() : Units::metric, env.locale, env.calendar, env.localizer };
        return text.name(model_.badges.front().definition);
    }
    return env.localizer(UIStrings::Badges::toastManyTitle, {}, int64_t(n));
}

QString BadgeToast::detail() const
{
    const ViewEnvironment& env = environment();
    const size_t n = model_.badges.size();
    const BadgeText text { state_ ? state_->units() : Units::metric, env.locale, env.calendar, env.localizer };
    if (n == 0)
        return QString();
    if (n == 1)
        return env.localizer(UIStrings::Badges::toastDetail,
            { text.earnedLine(model_.badges.front().definition), QString::number(model_.earned), QString::number(model_.total) });
    // Names the first badge and counts the others: with three badges the arguments are the first
    // name and "2", and the 2 also goes along as the count for the plural form.
    return env.localizer(UIStrings::Badges::toastManyDetail,
        { text.name(model_.badges.front().definition), QString::number(n - 1) }, int64_t(n - 1));
}

QString BadgeToast::announcement() const
{
    const ViewEnvironment& env = environment();
    const size_t n = model_.badges.size();
    // An empty model lands here too, with an empty headline as its argument.
    if (n <= 1)
        return env.localizer(UIStrings::Badges::toastA11y, { headline() });
    return env.localizer(UIStrings::Badges::toastManyA11y, {}, int64_t(n));
}

void BadgeToast::setModel(BadgeToastModel model)
{
    // An equal model changes nothing: the running life goes on and nothing is announced twice.
    if (model == model_)
        return;
    model_ = std::move(model);
    rebuild();
    // Before the first show there is no life to restart; showEvent starts it later with whatever
    // model is held by then.
    if (started_)
        startLifetime();
}

void BadgeToast::showEvent(QShowEvent* event)
{
    EnvironmentWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a window being restored. They
    // and any later show leave the life alone, so each model is announced once and its time is not
    // extended.
    if (!started_ && !event->spontaneous()) {
        started_ = true;
        startLifetime();
    }
}

void BadgeToast::startLifetime()
{
    // The copy is what the finished handler hands to expire. It must be this model, not whatever
    // model_ holds at that time, for the comparison there to mean anything.
    const BadgeToastModel copy = model_;
    Accessibility::announce(this, announcement());
    age_ = 0;
    applyOpacity();
    if (life_) {
        // The old animation is cut off before it is stopped and left for deletion, so it can
        // neither write age_ nor call expire for the model it was started with.
        life_->disconnect(this);
        life_->stop();
        life_->deleteLater();
    }
    auto* life = new QVariantAnimation(this);
    life_ = life;
    life->setStartValue(0.0);
    life->setEndValue(1.0);
    life->setDuration(int(lifetimeSeconds * 1000));
    // The values run evenly from 0 to 1, so age_ is the share of the life that has passed: 3
    // seconds in, it is 0.5.
    connect(life, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        age_ = value.toDouble();
        applyOpacity();
    });
    connect(life, &QVariantAnimation::finished, this, [this, copy] { expire(copy); });
    life->start();
}

void BadgeToast::applyOpacity()
{
    // The effect only while the toast fades: an opacity effect on a fully
    // opaque toast would cost every repaint (and draws it out of place in
    // still images).
    const double value = opacity(age_);
    // A restart during the fade also comes through here: age_ is back at 0, the opacity is 1, and
    // removing the effect makes the toast solid again. The widget owns its effect, so setting null
    // deletes it.
    if (value >= 1) {
        if (graphicsEffect())
            setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(value);
}

void BadgeToast::expire(const BadgeToastModel& started)
{
    age_ = 1;
    // Clears the state only if it still holds the model this life began with; a toast set in the
    // meantime stays.
    if (state_ && state_->toast() && *state_->toast() == started)
        state_->setToast(std::nullopt);
}

void BadgeToast::viewEarned()
{
    if (state_) {
        // A single badge opens its own sheet, whichever tab is showing. Otherwise the badges tab
        // is chosen, unless it is already the current one.
        if (model_.badges.size() == 1)
            state_->setSheetBadge(model_.badges.front().id);
        else if (state_->tab() != ChallengesTab::badges)
            state_->setTab(ChallengesTab::badges);
    }
    dismiss();
}

void BadgeToast::dismiss()
{
    if (state_)
        state_->setToast(std::nullopt);
}

QSize BadgeToast::sizeHint() const
{
    const int h = layout()->heightForWidth(int(cardWidth + 2 * shadowMargin));
    // A layout without height-for-width items answers −1, so the plain size hint serves as the
    // lower bound. The width is fixed at 430 + 40 = 470.
    return QSize(int(cardWidth + 2 * shadowMargin), std::max(h, layout()->sizeHint().height()));
}

void BadgeToast::environmentChanged()
{
    EnvironmentWidget::environmentChanged();
    // Environment changes that leave the key as it was do not touch the content, so the medals and
    // their animation go on.
    if (builtFor_ != BadgeViewKit::EnvironmentKey::of(environment()))
        rebuild();
}

void BadgeToast::rebuild()
{
    const bool sameEnvironment = builtFor_ == BadgeViewKit::EnvironmentKey::of(environment());
    builtFor_ = BadgeViewKit::EnvironmentKey::of(environment());
    auto* row = static_cast<QHBoxLayout*>(layout());
    // The medal stack stays (for the same environment): a medal that is
    // still among the first three keeps its view, and with it its run of
    // the earn animation, when badges join.
    auto* medals = sameEnvironment ? findChild<EnvironmentWidget*>(QStringLiteral("badgeToastMedals"), Qt::FindDirectChildrenOnly)
                                   : nullptr;
    // Taken out of the row first, because clear deletes every widget it finds there.
    if (medals)
        row->removeWidget(medals);
    BadgeViewKit::clear(row);
    for (QObject* child : children())
        if (child->objectName() == QLatin1String("badgeToastClose"))
            delete child;
    const ViewEnvironment& env = environment();
    const BadgeText text { state_ ? state_->units() : Units::metric, env.locale, env.calendar, env.localizer };
    const size_t n = model_.badges.size();

    if (!medals) {
        medals = new EnvironmentWidget();
        medals->setObjectName(QStringLiteral("badgeToastMedals"));
        Accessibility::setHidden(medals);
    }
    medals->setFixedSize(int(medalStackWidth(n)), 52);
    const size_t shown = std::min<size_t>(n, 3);
    // Existing medals by object name, which carries the badge id. Those still wanted are taken out
    // of the map below, so what remains in it at the end is no longer shown.
    std::map<QString, BadgeArtView*> kept;
    for (QObject* child : medals->children())
        if (auto* medal = dynamic_cast<BadgeArtView*>(child))
            kept[medal->objectName()] = medal;
    const BadgeArtState state = env.displayPreferences.allowsMotion() ? BadgeArtState::justEarned() : BadgeArtState::earned();
    // The first badge on top: later ones are raised first.
    for (size_t k = shown; k-- > 0;) {
        const QString name = QStringLiteral("badgeToastMedal-") + model_.badges[k].id;
        BadgeArtView* medal = nullptr;
        if (auto found = kept.find(name); found != kept.end()) {
            medal = found->second;
            kept.erase(found);
        } else {
            medal = new BadgeArtView(text.art(model_.badges[k].definition, state, 52), medals);
            medal->setObjectName(name);
            // A child added to a parent that is already visible stays hidden until it is shown,
            // and no layout does that for the medals.
            medal->show();
        }
        medal->setGeometry(int(14 * k), 0, 52, 52);
        medal->raise();
    }
    for (auto& [name, medal] : kept)
        delete medal;
    row->addWidget(medals, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QFont kickerFont = StridelogTypography::system(10, QFont::Bold);
    kickerFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    auto* kicker = new BadgeViewKit::ColoredText(env.locale.toUpper(env.localizer(UIStrings::Badges::toastTitle)), kickerFont,
        [](const ViewEnvironment& e) { return e.theme().palette().accentInk; });
    kicker->setObjectName(QStringLiteral("badgeToastKicker"));
    texts->addWidget(kicker);
    auto* title = new BadgeViewKit::BlockText(headline(), StridelogTypography::system(14, QFont::DemiBold),
        [](const ViewEnvironment& e) { return BadgeViewKit::ink(e, InkLevel::label); }, Qt::AlignLeft, 1);
    title->setObjectName(QStringLiteral("badgeToastHeadline"));
    texts->addWidget(title);
    auto* line = new BadgeViewKit::BlockText(detail(), StridelogTypography::system(12),
        [](const ViewEnvironment& e) { return BadgeViewKit::ink(e, InkLevel::label2); }, Qt::AlignLeft, 2);
    line->setObjectName(QStringLiteral("badgeToastDetail"));
    texts->addWidget(line);
    row->addLayout(texts, 1);
    addFlexibleSpace(row, 6, 0);
    auto* view = new PushButton(env.localizer(UIStrings::Badges::toastView), std::nullopt, PushButtonKind::standard, false,
        std::nullopt, [this] { viewEarned(); });
    view->setObjectName(QStringLiteral("badgeToastView"));
    row->addWidget(view, 0, Qt::AlignVCenter);

    // Not part of the row, so it needs its own position, stacking and show call.
    auto* close = new CloseButton([this] { dismiss(); }, this);
    close->setAccessibleName(env.localizer(UIStrings::Badges::toastDismissA11y));
    close->move(int(shadowMargin + cardWidth - 38), int(shadowMargin));
    close->raise();
    close->show();
    // Measured only now that the row is filled, since the height depends on how the texts wrap.
    setFixedSize(sizeHint());
    close->move(int(shadowMargin + cardWidth - 38), int(shadowMargin));
}

void BadgeToast::paintEvent(QPaintEvent*)
{
    const StagePalette palette = environment().theme().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card's height follows the widget's, less the margin above and below, so it grows with a
    // second detail line.
    const QRectF card(shadowMargin, shadowMargin, cardWidth, height() - 2 * shadowMargin);
    const QPainterPath shape = orv::ORVDrawing::continuousRoundedRect(card, 16);
    orv::ORVDrawing::fillWithShadows(painter, shape, palette.stageCard, { { QColor(0, 0, 0, 36), 14, QPointF(0, 6) } });
    orv::ORVDrawing::strokeInside(painter, card, 16, palette.cardLine, 0.5);
}

BadgeToastOverlay::BadgeToastOverlay(QWidget* page, ChallengesScreenState* state)
    : QObject(page)
    , page_(page)
    , state_(state)
{
    page->installEventFilter(this);
    if (state_)
        connect(state_, &ChallengesScreenState::toastChanged, this, [this] { follow(); });
    // Picks up a toast that was set before the overlay existed, for which no signal will come.
    follow();
}

bool BadgeToastOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == page_ && event->type() == QEvent::Resize)
        place();
    // The page makes its content again as its model changes (a stamp earned
    // on the month tab does): new children go on top, so the toast is raised
    // over them, at once and again once the new child is in place.
    if (watched == page_ && event->type() == QEvent::ChildAdded && toast_
        && static_cast<QChildEvent*>(event)->child() != toast_) {
        toast_->raise();
        // The toast may be deleted before the queued call runs, so the call holds a guarded
        // pointer and checks it.
        QPointer<BadgeToast> toast = toast_;
        QMetaObject::invokeMethod(this, [toast] {
            if (toast)
                toast->raise();
        }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void BadgeToastOverlay::follow()
{
    if (!page_ || !state_)
        return;
    const std::optional<BadgeToastModel>& model = state_->toast();
    if (!model) {
        // Deleted later rather than at once, because this can run while a click handler of the
        // toast itself is still on the stack. Clearing toast_ right away means a model that
        // arrives before the deletion gets a new widget.
        if (toast_)
            toast_->deleteLater();
        toast_ = nullptr;
        return;
    }
    if (toast_) {
        toast_->setModel(*model);
    } else {
        toast_ = new BadgeToast(*model, state_, page_);
        // On a hidden page the show event comes only when the page appears, so the toast's life
        // does not run out unseen.
        toast_->show();
    }
    place();
    toast_->raise();
}

void BadgeToastOverlay::place()
{
    if (!toast_ || !page_)
        return;
    const QSize size = toast_->sizeHint();
    // The card's top 8 points above where the page's content starts (the
    // page's own top padding), its shadow margin above that.
    const int top = int(8 - 8 - BadgeToast::shadowMargin);
    // A page 1000 wide puts the toast at x = 265. On a page narrower than 470 the x is negative
    // and the toast hangs over both sides equally.
    toast_->setGeometry((page_->width() - size.width()) / 2, top, size.width(), size.height());
}

} // namespace stridelog
