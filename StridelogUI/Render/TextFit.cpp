#include "StridelogUI/Render/TextFit.h"

#include "StridelogUI/MainWindow/MainWindow.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace stridelog::TextFit {

namespace {

// Space around the widget on the recording device, so runs that reach past
// it are still reported with their full extent.
constexpr int kMargin = 2000;

// Draws nothing; keeps each run of text with its rectangle on the device and
// the painter's clip at that moment.
class TextRecordingEngine final : public QPaintEngine {
public:
    struct Run {
        QString text;
        QRectF drawn; // device coordinates: the run's advance, ascent to baseline
        QRectF clip; // device coordinates; empty when the painter set none
        QPointF baseline; // device coordinates: where the line's first run began
    };

    TextRecordingEngine()
        : QPaintEngine(AllFeatures)
    {
    }

    std::vector<Run> runs;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override { }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    void drawPath(const QPainterPath&) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawTextItem(const QPointF& position, const QTextItem& item) override
    {
        if (!painter())
            return;
        const QString text = item.text();
        const QFontMetricsF metrics(item.font());
        // From the letters' tops (the cap height) to the baseline: what must
        // show for a line to be read.
        const QRectF logical(position.x(), position.y() - metrics.capHeight(), item.width(), metrics.capHeight());
        const QTransform device = painter()->deviceTransform();
        const QPointF baseline = device.map(position);
        Run run { text, device.mapRect(logical), {}, baseline };
        if (painter()->hasClipping())
            run.clip = device.mapRect(painter()->clipBoundingRect());
        // One line of text comes in several runs where its letters need
        // several fonts (Japanese in its fallback face, Latin letters and
        // figures in the body type): the run that continues the last one on
        // its baseline joins it, so a cut is seen with the whole line.
        if (!runs.empty()) {
            Run& last = runs.back();
            if (std::abs(last.baseline.y() - baseline.y()) < 0.5 && std::abs(last.drawn.right() - run.drawn.left()) < 1.0
                && last.clip == run.clip) {
                last.text += text;
                last.drawn = last.drawn.united(run.drawn);
                return;
            }
        }
        runs.push_back(std::move(run));
    }
    Type type() const override { return User; }
};

class TextRecordingDevice final : public QPaintDevice {
public:
    TextRecordingDevice(QSize size, const QPaintDevice& like)
        : size_(size)
        , dpiX_(like.logicalDpiX())
        , dpiY_(like.logicalDpiY())
    {
    }

    TextRecordingEngine engine;

    QPaintEngine* paintEngine() const override { return const_cast<TextRecordingEngine*>(&engine); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return dpiX_;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return dpiY_;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmWidthMM:
            return size_.width() * 254 / (dpiX_ * 10);
        case PdmHeightMM:
            return size_.height() * 254 / (dpiY_ * 10);
        }
        return 0;
    }

private:
    QSize size_;
    int dpiX_;
    int dpiY_;
};

QString nameOf(const QWidget& widget)
{
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (name == QLatin1String("QWidget"))
        name = QString::fromLatin1(typeid(widget).name());
    if (!widget.objectName().isEmpty())
        name += u'#' + widget.objectName();
    return name;
}

} // namespace

std::unique_ptr<QWidget> hostSmallest(const RenderScene& scene, const RenderContext& context)
{
    // The window itself goes down to its least content size, below the
    // window scenes' own 1180 × 800 and 900 × 620.
    const QSize minimum = MainWindow::minimumWindowSize;
    if (scene.size() == RenderCatalog::Sizes::window)
        return scene.hostView(context, minimum.width(), double(minimum.height()));
    // A taller scene of the window's width (a whole page drawn at its full
    // height: the badges, the leaderboard's board and pane) is the window
    // too, only scrolled: at the least width and its own height.
    if (scene.size().isFixed() && scene.size().widthValue() == RenderCatalog::Sizes::window.widthValue()
        && scene.size().heightRange().first > RenderCatalog::Sizes::window.heightRange().first)
        return scene.hostView(context, minimum.width(), scene.size().heightRange().first);
    const std::optional<double> height
        = scene.size().isFixed() ? std::optional<double>(scene.size().heightRange().first) : std::nullopt;
    return scene.hostView(context, scene.size().widthValue(), height);
}

namespace {

template <typename Keep>
std::vector<Overflow> runsBelow(QWidget& root, Keep keep)
{
    std::vector<Overflow> found;
    QList<QWidget*> widgets { &root };
    widgets.append(root.findChildren<QWidget*>());
    for (QWidget* widget : widgets) {
        if (!widget->isVisibleTo(&root) && widget != &root)
            continue;
        if (widget->width() <= 0 || widget->height() <= 0)
            continue;
        TextRecordingDevice device(widget->size() + QSize(2 * kMargin, 2 * kMargin), *widget);
        // The widget alone: its children are boxes of their own.
        widget->render(&device, QPoint(kMargin, kMargin), QRegion(), QWidget::RenderFlags());
        const QRectF own(kMargin, kMargin, widget->width(), widget->height());
        for (TextRecordingEngine::Run& run : device.engine.runs) {
            run.text = run.text.trimmed();
            // A run of nothing but joiners (U+2060 between a figure and its
            // counter) has no width and shows nothing to cut.
            const bool invisible = std::all_of(run.text.cbegin(), run.text.cend(),
                [](QChar c) { return c.category() == QChar::Other_Format || c.isSpace(); });
            if (invisible)
                continue;
            const QRectF box = run.clip.isEmpty() ? own : own.intersected(run.clip);
            if (!keep(run, box))
                continue;
            found.push_back(Overflow { run.text, nameOf(*widget), box.translated(-kMargin, -kMargin),
                run.drawn.translated(-kMargin, -kMargin) });
        }
    }
    return found;
}

} // namespace

std::vector<Overflow> ellipsized(QWidget& root)
{
    return runsBelow(root, [](const TextRecordingEngine::Run& run, const QRectF&) {
        return run.text.endsWith(QChar(0x2026)) || run.text.endsWith(QLatin1String("..."));
    });
}

std::vector<Overflow> overflows(QWidget& root)
{
    return runsBelow(root, [](const TextRecordingEngine::Run& run, const QRectF& box) {
        return !box.adjusted(-1, -1, 1, 1).contains(run.drawn);
    });
}

QString describe(const Overflow& overflow)
{
    return QStringLiteral("%1: '%2' drawn at x %3..%4, y %5..%6 in a box x %7..%8, y %9..%10")
        .arg(overflow.widget, overflow.text)
        .arg(overflow.drawn.left(), 0, 'f', 1)
        .arg(overflow.drawn.right(), 0, 'f', 1)
        .arg(overflow.drawn.top(), 0, 'f', 1)
        .arg(overflow.drawn.bottom(), 0, 'f', 1)
        .arg(overflow.box.left(), 0, 'f', 1)
        .arg(overflow.box.right(), 0, 'f', 1)
        .arg(overflow.box.top(), 0, 'f', 1)
        .arg(overflow.box.bottom(), 0, 'f', 1);
}

} // namespace stridelog::TextFit
