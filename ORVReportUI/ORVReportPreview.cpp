/*
 * Shows a report's contents in a window: a sidebar of entries, a pane for the chosen one and a
 * footer with the size. items() turns the report into entries, rebuild() makes rows and pane from
 * them, and a click on a row goes through select() back to rebuild(). The constructors build the
 * widgets, while environmentChanged() fills in texts and colours and drops the cached entries and
 * footer, which depend on the language. Binary attachments go to ORVAttachmentPreview, which
 * settles on a picture, a PDF or a plain fallback when it is built.
 */
#include "ORVReportUI/ORVReportPreview.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "ORVCoreKitUI/ORVSymbolSet.h"
#include "ORVCoreKitUI/ORVWindowHost.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPdfDocument>
#include <QHash>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTemporaryFile>

#include <cmath>

namespace orv {

namespace {

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 faded by
// 0.75 ends at 0.375.
QColor fadedColor(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// Changes a copy of the label's own palette, so its other roles stay as they were; WindowText is
// the role a QLabel draws its text in.
void styleLabel(QLabel* label, const QFont& font, const QColor& color)
{
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Decodes strictly: one invalid character gives nullopt instead of the bytes that could be
// salvaged, so callers never handle a partly decoded attachment.
std::optional<QByteArray> decodedBase64(const QString& content)
{
    const QByteArray::FromBase64Result result
        = QByteArray::fromBase64Encoding(content.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

// A kind of attachment as the report sends it, its words apart: the type's
// wire value with each "_" turned into a space ("crash report",
// "screenshot", "metrickit"), so the row reads what the Everything entry
// shows in the "type" field.
QString typeWords(ORVReport::Attachment::Kind kind)
{
    return rawValue(kind).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString symbolOf(ORVReport::Attachment::Kind kind)
{
    using Kind = ORVReport::Attachment::Kind;
    switch (kind) {
    case Kind::log:
        return QStringLiteral("doc.text");
    case Kind::crashReport:
        return QStringLiteral("exclamationmark.triangle");
    case Kind::handler:
        return QStringLiteral("waveform.path.ecg");
    case Kind::metrickit:
        return QStringLiteral("gauge.with.dots.needle.33percent");
    case Kind::screenshot:
        return QStringLiteral("photo");
    case Kind::file:
        return QStringLiteral("doc");
    case Kind::text:
        return QStringLiteral("text.alignleft");
    }
    // Covers a value outside the enumerators; the switch has no default, so a compiler can still
    // warn when a new kind lacks a case.
    return QStringLiteral("doc");
}

// Declared ahead because the PreviewRow constructor calls it, while the factory behind it needs
// the complete PreviewRow and accessible classes.
void installPreviewAccessibleFactory();
// Name of the dynamic property that marks a widget as decoration. The accessible factory reads it,
// so it must be set before the widget's accessible interface is first asked for.
constexpr const char* kPreviewHiddenFromReaders = "_orv_hiddenFromReaders";

// One entry of the sidebar.
class PreviewRow final : public QAbstractButton {
public:
    // Whether the row is selected is fixed here for its whole life; a new selection shows up
    // because rebuild() replaces all rows. The object name is built from the entry's id, for
    // example "row:#summary".
    PreviewRow(ORVReportPreview::Item item, bool selected)
        : item_(std::move(item))
        , selected_(selected)
    {
        installPreviewAccessibleFactory();
        setObjectName(QStringLiteral("row:") + item_.id);
        setAccessibleName(item_.title);
        setAccessibleDescription(item_.detail);
        setCursor(Qt::ArrowCursor);
    }
    bool isSelected() const { return selected_; }
    // Adds up the same vertical spacing paintEvent() uses: 7 above, 1 between the lines, 7 below.
    // With line heights of 16 and 13 that makes 44. Change both places together, or the text no
    // longer fits the row.
    QSize sizeHint() const override
    {
        const ORVTheme theme = ORVKitEnvironment::theme(this);
        const QFontMetrics title(theme.typography.callout);
        const QFontMetrics detail(theme.typography.caption);
        return QSize(200, 7 + title.height() + 1 + detail.height() + 7);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ORVTheme theme = ORVKitEnvironment::theme(this);
        const ORVColorScheme scheme = ORVKitEnvironment::scheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = theme.colors.accent.resolve(scheme);
        const QColor onAccent = theme.colors.onAccent.resolve(scheme);
        if (selected_)
            painter.fillPath(ORVDrawing::continuousRoundedRect(QRectF(rect()), 7), accent);
        const QColor foreground = selected_ ? onAccent : theme.colors.textPrimary.resolve(scheme);
        const double h = height();
        ORVSymbolSet::paint(painter, QRectF(10, h / 2 - 7, 18, 14), item_.symbol, selected_ ? onAccent : accent);
        QFont titleFont = theme.typography.callout;
        titleFont.setWeight(QFont::Medium);
        const QFontMetrics titleMetrics(titleFont);
        const QFontMetrics detailMetrics(theme.typography.caption);
        // The text starts after a left inset of 10, a symbol 18 wide and a gap of 9, so at 37, and
        // ends 10 before the right edge. A row 210 wide leaves 163 for it.
        const double x = 10 + 18 + 9;
        const double w = width() - x - 10;
        painter.setFont(titleFont);
        painter.setPen(foreground);
        // The title is shortened in the middle so that both the start of a file name and its
        // extension stay readable; the detail line below loses its end instead.
        painter.drawText(QRectF(x, 7, w, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            titleMetrics.elidedText(item_.title, Qt::ElideMiddle, int(w)));
        painter.setFont(theme.typography.caption);
        painter.setPen(fadedColor(foreground, 0.75));
        painter.drawText(QRectF(x, 7 + titleMetrics.height() + 1, w, detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            detailMetrics.elidedText(item_.detail, Qt::ElideRight, int(w)));
    }

private:
    ORVReportPreview::Item item_;
    bool selected_;
};

// Screen readers hear a sidebar entry as a button announced as selected
// while it is the one shown; the footer's lock and the stand-in document
// icon are decoration and left out.
class PreviewRowAccessible final : public QAccessibleWidget {
public:
    explicit PreviewRowAccessible(PreviewRow* row)
        : QAccessibleWidget(row, QAccessible::Button)
        , row_(row)
    {
    }
    // Extends the state the base class reports, so enabled, focused and the like still come from
    // the widget itself.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = row_->isSelected();
        return s;
    }
    QStringList actionNames() const override { return { pressAction() }; }
    // Goes through click(), so a screen reader's press emits the same clicked signal as the mouse
    // and ends in select(). The row outlives the call because rebuild() removes rows with
    // deleteLater().
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            row_->click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Not owned; it is the same widget the base class was given.
    PreviewRow* row_;
};

// Stands in for a decorative widget with no role, an invisible state and empty text, which gives a
// screen reader nothing to announce.
class PreviewHiddenAccessible final : public QAccessibleWidget {
public:
    explicit PreviewHiddenAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    QString text(QAccessible::Text) const override { return {}; }
};

// Qt asks this for an object's accessible interface. PreviewRow has no Q_OBJECT macro, so it is
// recognised by dynamic_cast and not by the class name passed in. Returning null leaves the object
// to the other factories, which is what happens to all widgets that are neither rows nor marked as
// hidden.
QAccessibleInterface* previewAccessibleFactory(const QString&, QObject* object)
{
    if (auto* row = dynamic_cast<PreviewRow*>(object))
        return new PreviewRowAccessible(row);
    if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->property(kPreviewHiddenFromReaders).toBool())
        return new PreviewHiddenAccessible(widget);
    return nullptr;
}

// Called from each constructor that needs the factory. The static local runs the lambda on the
// first call only, so the factory is registered once per process however many rows are built.
void installPreviewAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(previewAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// The small symbol beside the footer text. It reads theme and colour scheme at each paint, so a
// repaint is enough to pick up a change.
class PrivacyMark final : public QWidget {
public:
    PrivacyMark()
    {
        installPreviewAccessibleFactory();
        setProperty(kPreviewHiddenFromReaders, true);
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ORVTheme theme = ORVKitEnvironment::theme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ORVSymbolSet::paint(painter, QRectF(rect()), theme.symbols.privacy,
            theme.colors.textSecondary.resolve(ORVKitEnvironment::scheme(this)));
    }
};

// The image form's picture: the fitted size, centred, rounded, with a border
// and a soft shadow.
class PictureCanvas final : public QWidget {
public:
    // The pixel size is handed in apart from the image because it may come from the file's header;
    // it decides the proportions, and the image is then scaled into that frame.
    PictureCanvas(QImage image, QSizeF pixels)
        : image_(std::move(image))
        , pixels_(pixels)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ORVTheme theme = ORVKitEnvironment::theme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The margin of 20 on each side leaves room for the shadow. In a widget narrower than 40
        // the area's width turns negative, which fittedSize() answers with an empty size.
        const QRectF area = QRectF(rect()).adjusted(20, 20, -20, -20);
        // Stands only when there is no primary screen to ask.
        double scale = 2;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            scale = screen->devicePixelRatio();
        const QSizeF drawn = ORVAttachmentPreview::fittedSize(pixels_, area.size(), scale);
        const QRectF target(area.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
        const QPainterPath shape = ORVDrawing::continuousRoundedRect(target, 6);
        ORVDrawing::paintShadows(painter, shape, Qt::black, { { QColor::fromRgbF(0, 0, 0, 0.18f), 8, QPointF(0, 2) } });
        // The rounded clip applies to the picture alone: restore() lifts it before the border is
        // stroked, and the shadow was painted before it was set.
        painter.save();
        painter.setClipPath(shape);
        painter.drawImage(target, image_);
        painter.restore();
        ORVDrawing::strokeInside(painter, target, 6, theme.colors.border.resolve(ORVKitEnvironment::scheme(this)), 1);
    }

private:
    QImage image_;
    QSizeF pixels_;
};

} // namespace

// Counts in powers of 1000 with two decimals and writes number and unit the way the locale does:
// 1500 bytes read "1.50 kB" in English.
QString ORVByteCount::text(qint64 bytes, const QLocale& locale)
{
    return locale.formattedDataSize(bytes, 2, QLocale::DataSizeSIFormat);
}

// Attachment preview.

std::optional<QSizeF> ORVAttachmentPreview::pixelSize(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asks for the dimensions without decoding the picture here. The size is invalid when the
    // format is not recognised or cannot tell its size in advance; the constructor then uses the
    // decoded image's size.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0)
        return std::nullopt;
    return QSizeF(size);
}

// Picks the size in points at which a picture is shown: one image pixel per device pixel, shrunk
// to fit but never enlarged. With 2400 x 1200 pixels at scale 2 the natural size is 1200 x 600; in
// a 600 x 400 area the ratios are 0.5 and about 0.67, so the smaller wins and the result is 600 x
// 300.
QSizeF ORVAttachmentPreview::fittedSize(QSizeF pixels, QSizeF available, double scale)
{
    // Keeps the divisions below from dividing by zero.
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return QSizeF(0, 0);
    const double s = std::max(scale, 1.0);
    const QSizeF natural(pixels.width() / s, pixels.height() / s);
    const double rx = available.width() / natural.width();
    const double ry = available.height() / natural.height();
    double f = 1;
    if (rx < 1)
        f = std::min(rx, ry);
    else if (ry < 1)
        f = ry;
    // A negative available size would give a negative factor and a mirrored rectangle; it becomes
    // an empty size instead.
    f = std::max(f, 0.0);
    return QSizeF(natural.width() * f, natural.height() * f);
}

// Settles the form once, from the content type and from whether the data really decodes. An image
// that fails to load, a PDF that fails to open and empty data all end in the fallback form. Labels
// whose text depends on language or theme get it later, in environmentChanged().
ORVAttachmentPreview::ORVAttachmentPreview(ORVReport::Attachment attachment, QByteArray data, QWidget* parent)
    : ORVKitView(parent)
    , attachment_(std::move(attachment))
    , data_(std::move(data))
{
    setObjectName(QStringLiteral("attachmentPreview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    caption_ = new QLabel;
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setAlignment(Qt::AlignHCenter);
    caption_->setContentsMargins(0, 0, 0, 12);
    if (attachment_.contentType.startsWith(QLatin1String("image/"))) {
        QImage image;
        if (!data_.isEmpty() && image.loadFromData(data_)) {
            form_ = Form::image;
            image_ = image;
            // The header's size is preferred for caption and proportions; the decoded size fills
            // in when the header gives none.
            pixels_ = pixelSize(data_).value_or(QSizeF(image.size()));
        }
    }
    if (form_ == Form::fallback && attachment_.contentType == QLatin1String("application/pdf") && !data_.isEmpty()) {
        QTemporaryFile file;
        if (file.open()) {
            file.write(data_);
            // The document is loaded by file name, through a handle of its own, so the bytes must
            // have left this object's write buffer first.
            file.flush();
            // As a child of this widget the document lives as long as the view showing it. One
            // that fails to load or has no pages is deleted at once and the form stays at
            // fallback.
            auto* document = new QPdfDocument(this);
            if (document->load(file.fileName()) == QPdfDocument::Error::None && document->pageCount() > 0) {
                pdf_ = document;
                form_ = Form::pdf;
            } else {
                delete document;
            }
        }
    }
    switch (form_) {
    case Form::image:
        canvas_ = new PictureCanvas(image_, pixels_);
        canvas_->setAccessibleName(attachment_.name);
        column->addWidget(canvas_, 1);
        column->addWidget(caption_);
        break;
    case Form::pdf:
        canvas_ = new ORVPDFView(pdf_);
        column->addWidget(canvas_, 1);
        column->addWidget(caption_);
        break;
    case Form::fallback: {
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(10);
        column->addStretch(1);
        installPreviewAccessibleFactory();
        auto* icon = new QLabel;
        icon->setProperty(kPreviewHiddenFromReaders, true);
        icon->setObjectName(QStringLiteral("docIcon"));
        icon->setFixedSize(40, 48);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        // In this form the canvas is the icon label; environmentChanged() relies on that when it
        // casts canvas_ back to a QLabel.
        canvas_ = icon;
        name_ = new QLabel(attachment_.name);
        name_->setAlignment(Qt::AlignHCenter);
        column->addWidget(name_);
        caption_->setContentsMargins(0, 0, 0, 0);
        column->addWidget(caption_);
        column->addStretch(1);
        break;
    }
    }
}

ORVAttachmentPreview::~ORVAttachmentPreview() = default;

// Reads back what the label shows, so it is empty until environmentChanged() has run for the first
// time.
QString ORVAttachmentPreview::caption() const
{
    return caption_->text();
}

// Writes all texts and colours anew, so it can run any number of times. The form stays as the
// constructor chose it; only the fallback has a name label and an icon to restyle.
void ORVAttachmentPreview::environmentChanged()
{
    const ORVTheme t = theme();
    const QString size = ORVByteCount::text(data_.size(), strings().locale());
    styleLabel(caption_, t.typography.caption, color(t.colors.textSecondary));
    switch (form_) {
    case Form::image:
        caption_->setText(text(ORVStringKey::previewImageDetail,
            { { QStringLiteral("width"), QString::number(qint64(pixels_.width())) },
                { QStringLiteral("height"), QString::number(qint64(pixels_.height())) }, { QStringLiteral("size"), size } }));
        break;
    case Form::pdf:
        caption_->setText(text(ORVStringKey::previewBinaryDetail, { { QStringLiteral("type"), QStringLiteral("PDF") }, { QStringLiteral("size"), size } }));
        break;
    case Form::fallback: {
        caption_->setText(text(ORVStringKey::previewBinaryDetail,
            { { QStringLiteral("type"), attachment_.contentType }, { QStringLiteral("size"), size } }));
        QFont nameFont = t.typography.callout;
        nameFont.setWeight(QFont::Medium);
        styleLabel(name_, nameFont, color(t.colors.textPrimary));
        auto* icon = static_cast<QLabel*>(canvas_);
        // 80 x 96 pixels at a ratio of 2 make 40 x 48 points, the icon label's fixed size. The two
        // must change together.
        QPixmap pixmap(QSize(80, 96));
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is handed to the label.
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            ORVSymbolSet::paint(painter, QRectF(0, 0, 40, 48), QStringLiteral("doc"), color(t.colors.textSecondary));
        }
        icon->setPixmap(pixmap);
        break;
    }
    }
}

// Paints nothing itself; the child widgets draw everything visible.
void ORVAttachmentPreview::paintEvent(QPaintEvent*)
{
}

// PDF view.

class ORVPDFView::Pages final : public QWidget {
public:
    explicit Pages(ORVPDFView* owner)
        : owner_(owner)
    {
    }
    QSize sizeHint() const override { return QSize(400, heightFor(width())); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightFor(width); }
    void forget() { images_.clear(); }

protected:
    // Renders on demand: only pages touching the exposed area are drawn, so a long document costs
    // no more than what has been scrolled into view.
    void paintEvent(QPaintEvent* event) override
    {
        QPdfDocument* document = owner_->document();
        if (!document)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double ratio = devicePixelRatioF();
        const QList<QRectF> rects = owner_->pageRects(width());
        for (int page = 0; page < rects.size(); ++page) {
            const QRectF r = rects[page];
            if (!r.intersects(QRectF(event->rect())))
                continue;
            const QSize pixels(int(std::ceil(r.width() * ratio)), int(std::ceil(r.height() * ratio)));
            // The lookup inserts a null image for a page not seen before. Its size cannot match,
            // so the page is rendered now; the same test catches a changed pixel ratio, for
            // example after a move to another screen.
            QImage& image = images_[page];
            if (image.size() != pixels) {
                image = document->render(page, pixels);
                // Makes the image draw at its size in points: a page 400 wide at ratio 1.5 is
                // rendered 600 pixels wide and still covers 400.
                image.setDevicePixelRatio(ratio);
            }
            painter.fillRect(r.translated(0, 1), QColor(0, 0, 0, 40));
            // White goes underneath because a PDF page need not paint a background of its own.
            painter.fillRect(r, Qt::white);
            painter.drawImage(r.topLeft(), image);
        }
    }
    // Page images depend on the width. Dropping them all also frees those for pages that are not
    // scrolled to again.
    void resizeEvent(QResizeEvent*) override { images_.clear(); }

private:
    // The last page's bottom edge plus the margin of 12 that pageRects() also puts around and
    // between pages; 0 without a document.
    int heightFor(int width) const
    {
        const QList<QRectF> rects = owner_->pageRects(width);
        return rects.isEmpty() ? 0 : int(std::ceil(rects.last().bottom() + 12));
    }
    ORVPDFView* owner_;
    QHash<int, QImage> images_;
};

ORVPDFView::ORVPDFView(QPdfDocument* document, QWidget* parent)
    : QWidget(parent)
    , pages_(new Pages(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(pages_);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns automatic background filling on for the widget it is
    // given.
    pages_->setAutoFillBackground(false);
    layout->addWidget(scroll);
    setDocument(document);
}

// Stores the pointer without taking ownership. The cached images go first, since they are keyed by
// page index alone and would otherwise be shown for the new document's pages.
void ORVPDFView::setDocument(QPdfDocument* document)
{
    if (document_ == document)
        return;
    document_ = document;
    pages_->forget();
    pages_->updateGeometry();
    pages_->update();
}

// The single source of page geometry for both painting and height. At width 424 the usable width
// is 400; a page of 200 x 100 points becomes 400 x 200 at y 12, and the next one starts at 224.
QList<QRectF> ORVPDFView::pageRects(double width) const
{
    QList<QRectF> rects;
    if (!document_)
        return rects;
    const double margin = 12;
    // Keeps the page width positive while the widget is narrower than its two margins, as it can
    // be before the first layout.
    const double usable = std::max(1.0, width - 2 * margin);
    double y = margin;
    for (int page = 0; page < document_->pageCount(); ++page) {
        const QSizeF points = document_->pagePointSize(page);
        if (points.width() <= 0 || points.height() <= 0)
            continue;
        const double height = usable * points.height() / points.width();
        rects.append(QRectF(margin, y, usable, height));
        y += height + margin;
    }
    return rects;
}

// Report preview.

QString ORVReportPreview::reportText(const ORVReport& report)
{
    // A report that cannot be encoded gives an empty text, so the exception does not leave the
    // preview.
    try {
        return QString::fromUtf8(report.encoded(true));
    } catch (...) {
        return QString();
    }
}

// The order is fixed: summary, one entry per attachment in the report's order, then everything. A
// report with two attachments gives four entries, and one with none still gives two, so the list
// is never empty.
QList<ORVReportPreview::Item> ORVReportPreview::items(const ORVReport& report, const ORVStrings& strings, const ORVBrand& brand)
{
    QList<Item> result;
    // Works on a copy whose attachment contents are replaced by a short note with the size, which
    // keeps the summary readable. The size is taken before the content is overwritten, and the
    // report itself stays untouched for the last entry.
    ORVReport summary = report;
    for (ORVReport::Attachment& attachment : summary.attachments) {
        attachment.content = strings.string(ORVStringKey::previewShownSeparately, brand,
            { { QStringLiteral("size"), ORVByteCount::text(attachment.byteCount(), strings.locale()) } });
    }
    result.append(Item { QStringLiteral("#summary"), strings.string(ORVStringKey::previewSummary, brand),
        strings.string(ORVStringKey::previewSummaryDetail, brand), QStringLiteral("list.bullet.rectangle"),
        reportText(summary), std::nullopt });
    for (const ORVReport::Attachment& attachment : report.attachments) {
        const QString size = ORVByteCount::text(attachment.byteCount(), strings.locale());
        Item item;
        item.id = attachment.name;
        item.title = attachment.name;
        item.detail = typeWords(attachment.type) + QStringLiteral(" · ") + size;
        item.symbol = symbolOf(attachment.type);
        // A base64 attachment gets a short text such as its type and size in brackets, and carries
        // the attachment itself in binary, which makes rebuild() choose the attachment preview
        // over the text pane. Other contents are shown as they are.
        if (attachment.encoding == QLatin1String("base64")) {
            item.text = QLatin1Char('(') + attachment.contentType + QStringLiteral(", ") + size + QLatin1Char(')');
            item.binary = attachment;
        } else {
            item.text = attachment.content;
        }
        result.append(item);
    }
    result.append(Item { QStringLiteral("#everything"), strings.string(ORVStringKey::previewEverything, brand),
        strings.string(ORVStringKey::previewEverythingDetail, brand), QStringLiteral("curlybraces"), reportText(report),
        std::nullopt });
    return result;
}

// Puts a picture on the clipboard as an image when the attachment decodes to one. A PDF or
// undecodable data falls through to the entry's text, which for binary entries is the short type
// and size line and not the data.
void ORVReportPreview::copy(const Item& item)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (item.binary) {
        if (const std::optional<QByteArray> bytes = decodedBase64(item.binary->content)) {
            QImage image;
            if (!bytes->isEmpty() && image.loadFromData(*bytes)) {
                clipboard->setImage(image);
                return;
            }
        }
    }
    clipboard->setText(item.text);
}

// Builds the fixed frame only: rows and pane are created by rebuild(), and the buttons and footer
// have no text until environmentChanged() runs.
ORVReportPreview::ORVReportPreview(ORVReport report, std::function<void()> onClose, QWidget* parent)
    : ORVKitView(parent)
    , report_(std::move(report))
    , onClose_(std::move(onClose))
{
    setObjectName(QStringLiteral("reportPreview"));
    setMinimumSize(760, 480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* split = new QHBoxLayout;
    split->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sidebar"));
    scroll->setFixedWidth(230);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sidebar_ = new QWidget;
    rows_ = new QVBoxLayout(sidebar_);
    rows_->setContentsMargins(10, 10, 10, 10);
    rows_->setSpacing(2);
    scroll->setWidget(sidebar_);
    split->addWidget(scroll);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedWidth(1);
    divider->setObjectName(QStringLiteral("divider"));
    split->addWidget(divider);
    paneHolder_ = new QVBoxLayout;
    paneHolder_->setContentsMargins(0, 0, 0, 0);
    split->addLayout(paneHolder_, 1);
    column->addLayout(split, 1);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(1);
    rule->setObjectName(QStringLiteral("divider"));
    column->addWidget(rule);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 12, 16, 12);
    footer->setSpacing(10);
    footer->addWidget(new PrivacyMark);
    footer_ = new QLabel;
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->setWordWrap(true);
    footer->addWidget(footer_, 1);
    footer->addSpacing(12);
    copy_ = new QPushButton;
    copy_->setObjectName(QStringLiteral("copy"));
    done_ = new QPushButton;
    done_->setObjectName(QStringLiteral("done"));
    footer->addWidget(copy_);
    footer->addWidget(done_);
    column->addLayout(footer);
    setDefaultButton(done_);
    done_->setFocus();
    // The shortcut copies what the Copy button copies.
    auto* copying = new QShortcut(QKeySequence::Copy, this);
    // The entry is looked up when the shortcut fires, so it follows the current selection and
    // language.
    QObject::connect(copying, &QShortcut::activated, this, [this] { copy(selectedItem(items())); });
    QObject::connect(copy_, &QPushButton::clicked, this, [this] { copy(selectedItem(items())); });
    QObject::connect(done_, &QPushButton::clicked, this, [this] {
        if (onClose_)
            onClose_();
    });
}

// Builds the list on first use and keeps it, since it encodes the report twice. Changing the
// selection reuses it; environmentChanged() drops it.
QList<ORVReportPreview::Item> ORVReportPreview::items() const
{
    if (!items_)
        items_ = items(report_, strings(), theme().brand);
    return *items_;
}

ORVReportPreview::Item ORVReportPreview::selectedItem(const QList<Item>& all) const
{
    for (const Item& item : all) {
        if (item.id == selection_)
            return item;
    }
    // An id that matches nothing falls back to the summary. first() needs a list that is not
    // empty, which items() guarantees.
    return all.first();
}

void ORVReportPreview::select(const QString& id)
{
    selection_ = id;
    rebuild();
}

// Encodes the report once to measure it and keeps the finished sentence, because rebuild() asks
// for it at each change of selection. If encoding fails, the size is given as 0 bytes.
QString ORVReportPreview::footerText() const
{
    if (footerText_)
        return *footerText_;
    qint64 bytes = 0;
    try {
        bytes = report_.encoded(false).size();
    } catch (...) {
        bytes = 0;
    }
    footerText_ = text(ORVStringKey::previewFooter, { { QStringLiteral("size"), ORVByteCount::text(bytes, strings().locale()) } });
    return *footerText_;
}

void ORVReportPreview::environmentChanged()
{
    // Both caches hold translated text and locale-formatted sizes, so they must go before
    // rebuild() reads them at the end.
    items_.reset();
    footerText_.reset();
    const ORVTheme t = theme();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color(t.colors.background));
    setPalette(palette);
    sidebar_->setAutoFillBackground(true);
    QPalette side = sidebar_->palette();
    const QColor primary = color(t.colors.textPrimary);
    QColor tint = primary;
    tint.setAlphaF(0.03f);
    QColor base = color(t.colors.background);
    // Mixes 97 percent background with 3 percent text colour into an opaque shade: white with
    // black text gives 0.97 per channel, and a dark theme with light text comes out slightly
    // lighter.
    side.setColor(QPalette::Window, QColor::fromRgbF(base.redF() * 0.97f + tint.redF() * 0.03f,
        base.greenF() * 0.97f + tint.greenF() * 0.03f, base.blueF() * 0.97f + tint.blueF() * 0.03f));
    sidebar_->setPalette(side);
    for (QFrame* line : findChildren<QFrame*>(QStringLiteral("divider"))) {
        QPalette p = line->palette();
        p.setColor(QPalette::WindowText, color(t.colors.border));
        line->setPalette(p);
        line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(color(t.colors.border).name(QColor::HexArgb)));
    }
    styleLabel(footer_, t.typography.caption, color(t.colors.textSecondary));
    copy_->setText(text(ORVStringKey::copy));
    done_->setText(text(ORVStringKey::done));
    rebuild();
}

// Replaces all rows and the pane to match selection_. Called after each change of selection and of
// language or theme.
void ORVReportPreview::rebuild()
{
    const QList<Item> all = items();
    // The clicked row is still in its signal: rows go once it returned.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // Hidden at once because deleteLater() leaves the row alive until control is back in
            // the event loop, where it would still show under the new rows.
            row->hide();
            row->deleteLater();
        }
        // takeAt() hands the layout item to the caller, including the stretch at the end, which
        // has no widget.
        delete item;
    }
    const Item selected = selectedItem(all);
    for (const Item& item : all) {
        auto* row = new PreviewRow(item, item.id == selection_);
        // The lambda keeps its own copy of the id, since it runs long after the loop's reference
        // is gone.
        const QString id = item.id;
        QObject::connect(row, &QAbstractButton::clicked, this, [this, id] { select(id); });
        rows_->addWidget(row);
    }
    rows_->addStretch(1);
    if (pane_) {
        paneHolder_->removeWidget(pane_);
        // Can be deleted directly, unlike the rows: the click that leads here comes from a row,
        // never from the pane.
        delete pane_;
        pane_ = nullptr;
    }
    if (selected.binary) {
        // Undecodable content becomes empty data, which ORVAttachmentPreview shows in its fallback
        // form.
        const QByteArray data = decodedBase64(selected.binary->content).value_or(QByteArray());
        pane_ = new ORVAttachmentPreview(*selected.binary, data);
    } else {
        pane_ = new ORVMonospacedText(selected.text);
    }
    pane_->setObjectName(QStringLiteral("pane:") + selected.id);
    paneHolder_->addWidget(pane_);
    pane_->ensurePolished();
    footer_->setText(footerText());
}

// Leaves an open preview in place: when the host brings one forward, it returns before building
// anything, so the report passed in is not shown.
void ORVReportPreview::present(const ORVReport& report)
{
    ORVWindowHost& host = ORVWindowHost::shared();
    if (host.bringForward(QString::fromLatin1(windowIdentifier)))
        return;
    const ORVTheme theme = ORVTheme::current();
    const QString title = ORVStrings::current().string(ORVStringKey::previewTitle, theme.brand);
    // Closes through the host by identifier, so the callback needs no pointer to the view it
    // belongs to.
    auto* root = new ORVReportPreview(report, [] { ORVWindowHost::shared().close(QString::fromLatin1(windowIdentifier)); });
    ORVKitEnvironment::applyAppearance(root);
    host.open({ QString::fromLatin1(windowIdentifier), title, QSize(860, 560), true, {} }, root);
}

// Attachment intake.

const QList<QString>& ORVAttachmentIntake::acceptedTypes()
{
    return ORVReport::Attachment::acceptedTypes();
}

// The first type covers dropped files, the second image data in Qt's own form. The list is static,
// so the returned reference stays valid.
const QList<QString>& ORVAttachmentIntake::dropTypes()
{
    static const QList<QString> types { QStringLiteral("text/uri-list"), QStringLiteral("application/x-qt-image") };
    return types;
}

} // namespace orv
