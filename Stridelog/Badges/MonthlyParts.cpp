#include "Stridelog/Badges/MonthlyParts.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "Stridelog/Badges/BadgeArt.h"
#include "Stridelog/Badges/BadgeCell.h"
#include "Stridelog/Badges/BadgeDays.h"
#include "Stridelog/Badges/BadgeText.h"
#include "Stridelog/Badges/BadgeViewKit.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageRows.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>

#include <cmath>

namespace stridelog {

namespace {

// A column of the next-up card: one badge, clickable as a whole.
class NextUpColumn final : public QAbstractButton {
public:
    NextUpColumn(std::function<void()> action, QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("nextUpBadge"));
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    }

protected:
    void paintEvent(QPaintEvent*) override { }
};

} // namespace

BadgeBar::BadgeBar(double fraction, QColor ink, double height, QWidget* parent)
    : EnvironmentWidget(parent)
    , fraction_(fraction)
    , ink_(std::move(ink))
    , height_(height)
{
    Accessibility::setHidden(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(height)));
}

double BadgeBar::fillWidth(double fraction, double width, double height)
{
    if (!(fraction > 0))
        return 0;
    return std::max(height, std::min(1.0, fraction) * width);
}

void BadgeBar::paint(QPainter& painter, const QRectF& rect, double fraction, const QColor& ink, const StridelogTheme& theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(orv::ORVDrawing::capsule(rect), theme.palette().track);
    const double w = fillWidth(fraction, rect.width(), rect.height());
    if (w > 0)
        painter.fillPath(orv::ORVDrawing::capsule(QRectF(rect.topLeft(), QSizeF(w, rect.height()))), ink);
    painter.restore();
}

QSize BadgeBar::sizeHint() const
{
    return QSize(74, int(std::ceil(height_)));
}

void BadgeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(0, (height() - height_) / 2, width(), height_), fraction_, ink_, environment().theme());
}

NextUpCard::NextUpCard(std::vector<BadgeProgress> items, ChallengesScreenState* state, QWidget* parent)
    : StageCard(nullptr, 12, 1, parent)
    , items_(std::move(items))
    , state_(state)
{
    setObjectName(QStringLiteral("nextUpCard"));
    contentLayout()->setContentsMargins(18, 14, 18, 14);
    contentLayout()->setSpacing(14);
    if (state_)
        connect(state_, &ChallengesScreenState::unitsChanged, this, [this] { rebuild(); });
    rebuild();
}

void NextUpCard::environmentChanged()
{
    StageCard::environmentChanged();
    if (builtFor_ != BadgeViewKit::EnvironmentKey::of(environment()))
        rebuild();
}

void NextUpCard::rebuild()
{
    builtFor_ = BadgeViewKit::EnvironmentKey::of(environment());
    BadgeViewKit::clear(contentLayout());
    const ViewEnvironment& env = environment();
    const Localizer& localize = env.localizer;
    const BadgeText text { state_ ? state_->units() : Units::metric, env.locale, env.calendar, env.localizer };
    contentLayout()->addWidget(new DataCardHeader(localize(UIStrings::Badges::nextTitle),
        items_.empty() ? std::nullopt : std::optional<QString>(localize(UIStrings::Badges::nextAside))));
    if (items_.empty()) {
        contentLayout()->addWidget(new TextView(localize(UIStrings::Badges::nextEmpty), { 12.5, QFont::Normal, InkLevel::label2 }));
        return;
    }
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    for (size_t k = 0; k < items_.size(); ++k) {
        const BadgeProgress& item = items_[k];
        if (k >= 1) {
            row->addSpacing(14);
            row->addWidget(new BadgeViewKit::Rule(Qt::Vertical));
            row->addSpacing(14);
        }
        const QString id = item.id;
        auto* column = new NextUpColumn([state = state_, id] {
            if (state)
                state->setSheetBadge(id);
        }, nullptr);
        auto* columnLayout = new QHBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(14);
        auto* medal = new BadgeArtView(text.art(item.definition, BadgeArtState::locked(), 60));
        columnLayout->addWidget(medal, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(3);
        texts->addWidget(new TextView(text.name(item.definition), { 13, QFont::DemiBold, InkLevel::label, Qt::AlignLeft, 1 }));
        texts->addWidget(new TextView(text.detail(item.definition), { 11.5, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 2 }));
        texts->addSpacing(5);
        texts->addWidget(new BadgeBar(item.fraction, BadgeText::ink(item.definition.category, env.theme()), 5));
        texts->addSpacing(3);
        auto* line = new QHBoxLayout();
        line->addWidget(new TextView(text.progressLine(item), { 11.5, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 1 }), 1);
        line->addSpacing(6);
        line->addWidget(new TextView(localize(UIStrings::Badges::percent, {}, item.percent()), { 12, QFont::DemiBold, InkLevel::label }));
        texts->addLayout(line);
        columnLayout->addLayout(texts, 1);
        for (QWidget* child : column->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->setAccessibleName(localize(UIStrings::Badges::cellLocked,
            { text.name(item.definition), text.detail(item.definition), text.progressAccessibility(item) }));
        column->setAccessibleDescription(localize(UIStrings::Badges::cellHint));
        row->addWidget(column, 1);
    }
    contentLayout()->addLayout(row);
}

YearGrid::YearGrid(ChallengeHistory::Year year, MonthKey currentMonth, Units units, std::optional<QString> title,
    QWidget* parent)
    : StageCard(nullptr, 12, 1, parent)
    , year_(std::move(year))
    , currentMonth_(std::move(currentMonth))
    , units_(units)
    , title_(std::move(title))
{
    setObjectName(QStringLiteral("yearGrid"));
    contentLayout()->setContentsMargins(18, 14, 18, 14);
    contentLayout()->setSpacing(14);
    rebuild();
}

void YearGrid::environmentChanged()
{
    StageCard::environmentChanged();
    if (builtFor_ != BadgeViewKit::EnvironmentKey::of(environment()))
        rebuild();
}

void YearGrid::rebuild()
{
    builtFor_ = BadgeViewKit::EnvironmentKey::of(environment());
    BadgeViewKit::clear(contentLayout());
    const ViewEnvironment& env = environment();
    contentLayout()->addWidget(new DataCardHeader(title_.value_or(QString::number(year_.year)), std::nullopt));
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    for (const ChallengeHistory::Month& cell : year_.cells) {
        const bool current = cell.month == currentMonth_;
        auto* column = new QVBoxLayout();
        column->setSpacing(6);
        column->addWidget(new BadgeCellView(BadgeCell { cell.state, cell.challenge.definition.glyph, 56, cell.month }), 0,
            Qt::AlignHCenter);
        const QString name = BadgeDays::shortMonth(cell.month, units_, env.locale, env.calendar, env.localizer);
        column->addWidget(new TextView(name, { 11.5, current ? int(QFont::Bold) : int(QFont::Normal),
                                                current ? InkLevel::label : InkLevel::label2, Qt::AlignHCenter, 1 }));
        QString caption;
        switch (cell.state.kind()) {
        case BadgeState::Case::thisMonth:
            caption = NumberText::count(int64_t(std::floor(cell.state.fill() * 100 + 1e-9)), env.locale) + QLatin1Char('%');
            break;
        case BadgeState::Case::missed:
            caption = NumberText::count(std::min<int64_t>(99, int64_t(std::floor(cell.state.fill() * 100 + 1e-9))), env.locale)
                + QLatin1Char('%');
            break;
        case BadgeState::Case::notCounted:
            caption = QString(QChar(0x2013));
            break;
        default:
            caption = QStringLiteral(" ");
            break;
        }
        column->addWidget(new TextView(caption, { 10.5, current ? int(QFont::DemiBold) : int(QFont::Normal),
                                                   InkLevel::label2, Qt::AlignHCenter, 1 }));
        row->addLayout(column, 1);
    }
    contentLayout()->addLayout(row);
}

} // namespace stridelog
