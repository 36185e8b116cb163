#include "StridelogUI/PageKit/StageScroll.h"

#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Foundation/LayoutSupport.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// Fades the viewport's content at its edges (an edge of length 0 does not
// fade); follows the viewport's size.
// The mask is a gradient over the viewport's height that stays transparent
// past its end, so it must be redrawn whenever the viewport's height
// changes: a mask made for a stale, smaller height hides everything below
// it. The viewport's size is only known once its scroll view has laid it out
// (a hidden scroll view lays out when it is shown), so the fades watch the
// viewport's own resizes rather than the scroll view's.
class EdgeFades final : public QGraphicsOpacityEffect {
public:
    EdgeFades(StageScroll::Fades lengths, QWidget* viewport)
        : QGraphicsOpacityEffect(viewport)
        , lengths_(lengths)
    {
        // The effect's own opacity (0.7 unless set) would dim the whole
        // content; only the mask fades.
        setOpacity(1.0);
        viewport->installEventFilter(this);
        setHeight(viewport->height());
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            setHeight(static_cast<QResizeEvent*>(event)->size().height());
        return QGraphicsOpacityEffect::eventFilter(watched, event);
    }
    void setHeight(int height)
    {
        if (height <= 0 || height == height_)
            return;
        height_ = height;
        QLinearGradient mask(0, 0, 0, height);
        const double top = std::min(0.5, lengths_.top / height);
        const double bottom = std::max(0.5, 1.0 - lengths_.bottom / height);
        // An edge without a fade keeps its content whole: a stop at the
        // same place as the edge's transparent one would replace it and
        // fade the whole body towards that edge instead.
        mask.setColorAt(0, lengths_.top > 0 ? QColor(Qt::transparent) : QColor(Qt::black));
        if (lengths_.top > 0)
            mask.setColorAt(top, Qt::black);
        if (lengths_.bottom > 0)
            mask.setColorAt(bottom, Qt::black);
        mask.setColorAt(1, lengths_.bottom > 0 ? QColor(Qt::transparent) : QColor(Qt::black));
        setOpacityMask(mask);
    }

private:
    StageScroll::Fades lengths_;
    int height_ = 0;
};

} // namespace

StageScroll::StageScroll(QVariant identity, bool fades, QWidget* content, QWidget* parent)
    : StageScroll(std::move(identity), fades ? std::optional<Fades>(Fades {}) : std::nullopt, content, parent)
{
}

StageScroll::StageScroll(QVariant identity, std::optional<Fades> fades, QWidget* content, QWidget* parent)
    : EnvironmentWidget(parent)
    , identity_(std::move(identity))
    , fades_(fades)
    , content_(content)
{
    setObjectName(QStringLiteral("stageScroll"));
    content_->setParent(this);
    build();
}

void StageScroll::build()
{
    const bool live = environment().renderMode == RenderMode::live;
    if (live && !scrollArea_) {
        auto* area = new QScrollArea(this);
        area->setFrameShape(QFrame::NoFrame);
        // Scrolled by the keys once clicked, but no stop of Tab: a reader
        // would land on an element with nothing to say between the controls.
        area->setFocusPolicy(Qt::ClickFocus);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->viewport()->setAutoFillBackground(false);
        area->setAutoFillBackground(false);
        area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        area->setWidget(content_);
        content_->setAutoFillBackground(false);
        if (fades_)
            area->viewport()->setGraphicsEffect(new EdgeFades(*fades_, area->viewport()));
        area->setGeometry(rect());
        area->show();
        scrollArea_ = area;
        // The scroll view follows Tab only while the focus moves within it;
        // focus arriving from the sidebar (or by Backtab, or given back to
        // a control built anew) would stay wherever the view was scrolled,
        // under the header above it. Once the focus change has been laid
        // out: a control given the focus as it is built has no place yet.
        connect(qApp, &QApplication::focusChanged, area, [this](QWidget*, QWidget* now) {
            if (!now || !content_ || !content_->isAncestorOf(now))
                return;
            QPointer<QWidget> focused(now);
            QTimer::singleShot(0, this, [this, focused] {
                if (focused && focused->hasFocus())
                    reveal(focused);
            });
        });
    } else if (!live && scrollArea_) {
        // Offscreen: the content stands on its own, without the scroll view.
        QWidget* content = scrollArea_->takeWidget();
        content->setParent(this);
        delete scrollArea_.data();
        content->show();
        placeOffscreenContent();
    } else if (!live) {
        placeOffscreenContent();
    }
}

void StageScroll::placeOffscreenContent()
{
    if (!content_)
        return;
    const int h = preferredHeight(*content_, width());
    // Taller than the view: cut at the bottom (children are clipped to this
    // widget); shorter: the content keeps its own height at the top.
    content_->setGeometry(0, 0, width(), std::max(h, height()));
}

void StageScroll::reveal(QWidget* focused)
{
    if (!scrollArea_ || !content_ || !content_->isAncestorOf(focused) || !focused->isVisibleTo(content_))
        return;
    QScrollBar* bar = scrollArea_->verticalScrollBar();
    // The ring's outer edge, as the focus ring draws it around the control.
    const int ring = int(std::ceil(KeyboardNavigationFocus::ringOutset + KeyboardNavigationFocus::ringWidth / 2)) + 1;
    const QRect box(focused->mapTo(content_.data(), QPoint(0, 0)), focused->size());
    const int top = box.top() - ring - int(std::ceil(fades_ ? fades_->top : 0));
    const int bottom = box.top() + box.height() + ring + int(std::ceil(fades_ ? fades_->bottom : 0));
    const int view = scrollArea_->viewport()->height();
    if (view <= 0)
        return;
    int value = bar->value();
    if (top < value || bottom - top > view)
        value = top;
    else if (bottom > value + view)
        value = bottom - view;
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

void StageScroll::setIdentity(const QVariant& identity)
{
    if (identity == identity_)
        return;
    identity_ = identity;
    if (scrollArea_)
        scrollArea_->verticalScrollBar()->setValue(0);
}

int StageScroll::heightForWidth(int width) const
{
    if (!content_)
        return 0;
    return preferredHeight(*content_, width);
}

QSize StageScroll::sizeHint() const
{
    return content_ ? content_->sizeHint() : QSize();
}

void StageScroll::resizeEvent(QResizeEvent* event)
{
    if (scrollArea_) {
        scrollArea_->setGeometry(rect());
    } else {
        placeOffscreenContent();
    }
    EnvironmentWidget::resizeEvent(event);
}

void StageScroll::environmentChanged()
{
    build();
    EnvironmentWidget::environmentChanged();
}

} // namespace stridelog
