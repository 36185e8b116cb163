#pragma once
// The "What's Sent" window: before anything leaves the computer the user sees
// exactly what one report would send: a summary (the report with each
// attachment's content replaced by its size), every attachment on its own
// row and the complete JSON as sent; the selected entry shows on the right
// (text in the monospaced view; base64 attachments as picture, PDF pages or
// a file card) and the footer gives the compact size before compression. At
// most one preview window exists ("orv.preview"); a second present() only
// brings it forward. Sizes are SI byte counts of the current locale.
// Main thread.
#include "ORVCoreKit/Reports/ORVReport.h"
#include "ORVCoreKitUI/ORVComponents.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPdfDocument;
class QPushButton;
class QVBoxLayout;

namespace orv {

namespace ORVByteCount {
// A byte count as `locale` writes file sizes ("1.05 MB", "1,05 Mo").
QString text(qint64 bytes, const QLocale& locale = QLocale());
} // namespace ORVByteCount

// The right pane for a base64 attachment: the picture (never enlarged), the
// PDF's pages, or the file card with name, type and size.
class ORVAttachmentPreview : public ORVKitView {
public:
    enum class Form { image, pdf, fallback };
    ORVAttachmentPreview(ORVReport::Attachment attachment, QByteArray data, QWidget* parent = nullptr);
    ~ORVAttachmentPreview() override;
    Form form() const { return form_; }
    QString caption() const;

    // The pixel size of image data, or nothing.
    static std::optional<QSizeF> pixelSize(const QByteArray& data);
    // The size an image of `pixels` is drawn at within `available` points on
    // a display of `scale` (below 1 counts as 1): natural size, scaled down
    // (never up) to fit, proportions kept.
    static QSizeF fittedSize(QSizeF pixels, QSizeF available, double scale);

protected:
    void environmentChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    ORVReport::Attachment attachment_;
    QByteArray data_;
    Form form_ = Form::fallback;
    QImage image_;
    QSizeF pixels_;
    QPdfDocument* pdf_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* name_ = nullptr;
    QWidget* canvas_ = nullptr;
};

// One PDF document as its pages one after another, each scaled to the
// view's width (drawn when shown; a page's image is kept for its width).
class ORVPDFView : public QWidget {
public:
    explicit ORVPDFView(QPdfDocument* document, QWidget* parent = nullptr);
    // Nothing changes when the document is the one shown.
    void setDocument(QPdfDocument* document);
    QPdfDocument* document() const { return document_; }
    // The pages' rectangles for a view `width` points wide.
    QList<QRectF> pageRects(double width) const;

private:
    class Pages;
    QPdfDocument* document_ = nullptr;
    Pages* pages_;
};

class ORVReportPreview : public ORVKitView {
public:
    struct Item {
        QString id; // "#summary", "#everything" or the attachment's name
        QString title;
        QString detail;
        QString symbol;
        QString text;
        std::optional<ORVReport::Attachment> binary;
        bool operator==(const Item&) const = default;
    };

    ORVReportPreview(ORVReport report, std::function<void()> onClose, QWidget* parent = nullptr);

    // Opens the window, or brings the open one forward unchanged.
    static void present(const ORVReport& report);
    static constexpr const char* windowIdentifier = "orv.preview";

    // The entries for `report`, in display order.
    static QList<Item> items(const ORVReport& report, const ORVStrings& strings, const ORVBrand& brand);
    // The report as pretty JSON text; empty when it cannot be encoded.
    static QString reportText(const ORVReport& report);
    // The general clipboard: an attachment's picture, else the item's text.
    static void copy(const Item& item);

    QList<Item> items() const;
    const QString& selection() const { return selection_; }
    void select(const QString& id);
    QString footerText() const;
    QWidget* pane() const { return pane_; }

protected:
    void environmentChanged() override;

private:
    void rebuild();
    Item selectedItem(const QList<Item>& all) const;

    ORVReport report_;
    // The entries and the footer for the environment's texts: the report
    // never changes, so a large one is encoded once, not on every selection.
    mutable std::optional<QList<Item>> items_;
    mutable std::optional<QString> footerText_;
    std::function<void()> onClose_;
    QString selection_ = QStringLiteral("#summary");
    QVBoxLayout* rows_ = nullptr;
    QWidget* sidebar_ = nullptr;
    QVBoxLayout* paneHolder_ = nullptr;
    QWidget* pane_ = nullptr;
    QLabel* footer_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* done_ = nullptr;
};

// The kit's attachment types: what the file panel of "Attach File…" allows
// (the report module's own list, taken whole) and what a drop accepts (file
// addresses and images), as MIME names.
namespace ORVAttachmentIntake {
const QList<QString>& acceptedTypes();
const QList<QString>& dropTypes();
} // namespace ORVAttachmentIntake

} // namespace orv
