#include "StridelogUI/Banners/Banners.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogCards/TenthsDrumMark.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageRows.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// A tinted symbol in a fixed box, left out for assistive technologies.
class SymbolView final : public EnvironmentWidget {
public:
    SymbolView(QString symbol, QSizeF box, std::function<QColor(const StridelogTheme&)> tint)
        : symbol_(std::move(symbol))
        , tint_(std::move(tint))
    {
        Accessibility::setHidden(this);
        setFixedSize(box.toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(painter, QRectF(contentsRect()), symbol_, tint_(environment().theme()));
    }

private:
    QString symbol_;
    std::function<QColor(const StridelogTheme&)> tint_;
};

QColor pausedTint(const StridelogTheme& theme)
{
    return theme.paused();
}

QColor secondaryTint(const StridelogTheme& theme)
{
    return theme.ink(InkLevel::label2);
}

TextView* text(const QString& value, double points, int weight, InkLevel ink, int maxLines)
{
    return new TextView(value, { points, weight, ink, Qt::AlignLeft, maxLines });
}

int heightOf(const QLayout* layout, int width)
{
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
}

} // namespace

QColor BannerBackground::fill(BannerTone tone, const StridelogTheme& theme)
{
    if (tone == BannerTone::info)
        return theme.control(ControlToken::group);
    QColor color = theme.paused();
    color.setAlphaF(0.14f);
    return color;
}

QColor BannerBackground::stroke(BannerTone tone, const StridelogTheme& theme)
{
    if (tone == BannerTone::info)
        return theme.control(ControlToken::groupStroke);
    QColor color = theme.paused();
    color.setAlphaF(theme.contrast() == ContrastLevel::increased ? 0.6f : 0.3f);
    return color;
}

void BannerBackground::paint(QPainter& painter, const QRectF& rect, BannerTone tone, const StridelogTheme& theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(orv::ORVDrawing::continuousRoundedRect(rect, radius), fill(tone, theme));
    orv::ORVDrawing::strokeInside(painter, rect, radius, stroke(tone, theme), 0.5);
    painter.restore();
}

BannerPanel::BannerPanel(BannerTone tone, QWidget* parent)
    : EnvironmentWidget(parent)
    , tone_(tone)
{
    setObjectName(QStringLiteral("banner"));
}

void BannerPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    BannerBackground::paint(painter, QRectF(rect()), tone_, environment().theme());
}

PausedBanner::PausedBanner(PauseBanner banner, std::function<void()> onResume, QWidget* parent)
    : BannerPanel(BannerTone::warning, parent)
    , banner_(std::move(banner))
{
    setObjectName(QStringLiteral("pausedBanner"));
    Accessibility::setRole(this, QAccessible::Grouping);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 9, 10, 9);
    row->setSpacing(10);
    row->addWidget(new SymbolView(QStringLiteral("pause.circle"), QSizeF(16, 16), pausedTint), 0, Qt::AlignVCenter);

    column_ = new EnvironmentWidget;
    Accessibility::setRole(column_, QAccessible::StaticText);
    auto* lines = new QVBoxLayout(column_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    title_ = text(QString(), 12, QFont::DemiBold, InkLevel::label, 0);
    detail_ = text(QString(), 11, QFont::Normal, InkLevel::label2, 0);
    Accessibility::setHidden(title_);
    Accessibility::setHidden(detail_);
    lines->addWidget(title_);
    lines->addWidget(detail_);
    row->addWidget(column_, 1, Qt::AlignVCenter);

    resume_ = new PushButton(QString(), PushButtonStyle { PushButtonKind::standard, 24, false }, std::move(onResume));
    resume_->setObjectName(QStringLiteral("resumeButton"));
    row->addWidget(resume_, 0, Qt::AlignVCenter);
    relabel();
}

QString PausedBanner::title() const
{
    return title_->text();
}

void PausedBanner::relabel()
{
    const Localizer& t = environment().localizer;
    title_->setText(t.resolve(banner_.title()));
    detail_->setText(t.resolve(PauseBanner::detail()));
    resume_->setTitle(t(UIStrings::Common::buttonResume));
    column_->setAccessibleName(title_->text() + QStringLiteral(", ") + detail_->text());
}

void PausedBanner::environmentChanged()
{
    relabel();
    BannerPanel::environmentChanged();
}

Notice::Notice(const QString& message, BannerTone tone, std::optional<QString> buttonTitle,
    std::function<void()> action, QWidget* parent)
    : BannerPanel(tone, parent)
{
    setObjectName(QStringLiteral("notice"));
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(message);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    const bool warning = tone == BannerTone::warning;
    // A 12-point symbol beside the first line of 11.5-point text.
    auto* icon = new SymbolView(warning ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("info.circle"), QSizeF(13, 13),
        warning ? pausedTint : secondaryTint);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* body = text(message, 11.5, QFont::Normal, InkLevel::label, 0);
    Accessibility::setHidden(body);
    column->addWidget(body);
    if (buttonTitle && action) {
        button_ = new PushButton(*buttonTitle, PushButtonStyle { PushButtonKind::standard, 24, false }, std::move(action));
        button_->setObjectName(QStringLiteral("noticeButton"));
        column->addWidget(button_, 0, Qt::AlignLeft);
    }
    row->addLayout(column, 1);
    // On the first line: the symbol box is as high as a line of the text.
    icon->setContentsMargins(0, 1, 0, 1);
    icon->setFixedHeight(15);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int Notice::heightForWidth(int width) const
{
    return heightOf(layout(), width);
}

SettingsBanner::SettingsBanner(const QString& title, const QStringList& lines, QWidget* actions, QWidget* parent)
    : BannerPanel(BannerTone::warning, parent)
{
    setObjectName(QStringLiteral("settingsBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 9, 10, 9);
    row->setSpacing(10);
    row->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), QSizeF(15, 14), pausedTint), 0,
        Qt::AlignVCenter);

    auto* column = new EnvironmentWidget;
    Accessibility::setRole(column, QAccessible::StaticText);
    auto* texts = new QVBoxLayout(column);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* heading = text(title, 13, QFont::DemiBold, InkLevel::label, 0);
    Accessibility::setHidden(heading);
    texts->addWidget(heading);
    QStringList spoken { title };
    for (const QString& line : lines) {
        auto* view = text(line, 11, QFont::Normal, InkLevel::label2, 0);
        Accessibility::setHidden(view);
        texts->addWidget(view);
        spoken << line;
    }
    column->setAccessibleName(spoken.join(QStringLiteral(", ")));
    row->addWidget(column, 1, Qt::AlignVCenter);
    if (actions)
        row->addWidget(actions, 0, Qt::AlignVCenter);
}

int SettingsBanner::heightForWidth(int width) const
{
    return heightOf(layout(), width);
}

// --- AppIconMark

AppIconMark::AppIconMark(double side, QWidget* parent)
    : QWidget(parent)
    , side_(side)
{
    Accessibility::setHidden(this);
    const int edge = int(std::ceil(std::max(0.0, side)));
    setFixedSize(edge, edge);
}

void AppIconMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TenthsDrumMark::paint(painter, QRectF(0, 0, side_, side_));
}

} // namespace stridelog
