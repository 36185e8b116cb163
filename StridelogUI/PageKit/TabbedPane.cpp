#include "StridelogUI/PageKit/TabbedPane.h"

#include "ORVCoreKitUI/ORVStage.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/PageKit/CentredColumnLayout.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StageScroll.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>

namespace stridelog {

double StridelogPaneMetrics::columnWidth(double paneWidth)
{
    return std::min(std::max(paneWidth - 2 * sideInset, minColumnWidth), maxColumnWidth);
}

namespace {

constexpr int kTabBarGap = 18;
constexpr int kPinnedGap = 16;
constexpr int kBodyGap = 6;
constexpr int kColumnSpacing = 22;
// The accessory row is pulled 14 towards the content: 8 between them.
constexpr int kAccessoryGap = kColumnSpacing - 14;

} // namespace

TabbedPaneBase::TabbedPaneBase(const QString& title, QWidget* accessory, QWidget* parent)
    : EnvironmentWidget(parent)
    , title_(title)
    , accessory_(accessory)
{
    StageSurface::markAsSurface(this);
    QVBoxLayout* root = stackLayout(this, 0);
    auto* header = new QWidget;
    header_ = stackLayout(header, 0);
    const int side = int(StridelogPaneMetrics::horizontalPadding);
    header_->setContentsMargins(side, int(StridelogPaneMetrics::topPadding), side, 0);
    root->addWidget(header);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TabbedPaneBase::placeTabBar(StageTabBarBase* bar)
{
    tabBar_ = bar;
    header_->addSpacing(kTabBarGap);
    header_->addWidget(bar, 0, Qt::AlignHCenter);
}

void TabbedPaneBase::setHeading(const QString& headline, const QString& subline)
{
    if (heading_ && heading_->headline() == headline && heading_->subline() == std::optional<QString>(subline))
        return;
    // Heading: first in the header, the shown tab's lines only.
    auto* heading = new StageHeading(title_, headline, subline);
    if (heading_) {
        // The layout hands back the old widget's item; it is ours to delete.
        delete header_->replaceWidget(heading_, heading);
        delete heading_;
    } else {
        header_->insertWidget(0, heading);
    }
    heading_ = heading;
}

void TabbedPaneBase::showTab(const QString& headline, const QString& subline, QWidget* pinned, QWidget* content)
{
    setHeading(headline, subline);

    // Pinned view: last in the header, at most the column's width, centred;
    // none takes no space.
    delete pinnedHolder_.data();
    pinned_ = pinned;
    if (pinned) {
        auto* holder = new QWidget;
        auto* column = new CentredColumnLayout(holder, [this] { return columnWidth(); }, QMargins(0, kPinnedGap, 0, 0));
        column->addWidget(pinned);
        header_->addWidget(holder);
        pinnedHolder_ = holder;
    }

    // Body: the content column in a new scroll view.
    auto* surface = new StageSurface;
    const int side = int(StridelogPaneMetrics::horizontalPadding);
    auto* outer = new CentredColumnLayout(surface, [this] { return columnWidth(); }, QMargins(side, 12, side, 36));
    auto* inner = new QWidget;
    QVBoxLayout* stack = stackLayout(inner, 0);
    if (accessory_) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        // The default spacing, kept between the flexible space that starts
        // the row and the accessory.
        row->setSpacing(8);
        addFlexibleSpace(row, 0);
        row->addWidget(accessory_);
        stack->addLayout(row);
        stack->addSpacing(kAccessoryGap);
    }
    content_ = content;
    if (content)
        stack->addWidget(content);
    // Room to spare goes below the content.
    stack->addStretch(1);
    outer->addWidget(inner);
    surface->setSizePolicy(heightForWidthPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));

    auto* scroll = new StageScroll(QVariant(0), StageScroll::Fades { topFade, bottomFade }, surface);
    auto* root = static_cast<QVBoxLayout*>(layout());
    if (scroll_) {
        // The accessory, built once, has moved into the new column already.
        delete root->replaceWidget(scroll_, scroll);
        delete scroll_.data();
    } else {
        root->addSpacing(kBodyGap);
        root->addWidget(scroll, 1);
    }
    scroll_ = scroll;
    if (accessory_)
        accessory_->show();
    updateGeometry();
}

int TabbedPaneBase::naturalHeight(int width) const
{
    const QWidget* header = layout()->itemAt(0)->widget();
    const int headerHeight = header->hasHeightForWidth() ? header->heightForWidth(width) : header->sizeHint().height();
    const int column = int(StridelogPaneMetrics::columnWidth(width));
    int body = 0;
    if (accessory_)
        body += accessory_->sizeHint().height() + kAccessoryGap;
    if (content_)
        body += content_->hasHeightForWidth() ? content_->heightForWidth(column) : content_->sizeHint().height();
    return headerHeight + kBodyGap + 12 + body + 36;
}

void TabbedPaneBase::paintEvent(QPaintEvent*)
{
    const ViewEnvironment& env = environment();
    QPainter painter(this);
    orv::ORVStageBackground::paint(painter, QRectF(rect()), stageKitTheme(env).colors, env.kitScheme());
}

void TabbedPaneBase::resizeEvent(QResizeEvent* event)
{
    // The column and pinned widths follow the pane's width.
    if (pinnedHolder_ && pinnedHolder_->layout())
        pinnedHolder_->layout()->invalidate();
    if (scroll_ && scroll_->content() && scroll_->content()->layout())
        scroll_->content()->layout()->invalidate();
    EnvironmentWidget::resizeEvent(event);
}

} // namespace stridelog
