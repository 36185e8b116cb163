// The what-is-sent preview's entries, sizes and panes, and the attachment
// preview's forms and fitted sizes.
#include "ORVReportUI/ORVReportPreview.h"

#include <QAccessible>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

using namespace orv;
using Attachment = ORVReport::Attachment;

namespace {

// Encodes a one-colour picture of the given size in memory, so a test knows exactly which
// dimensions and byte count the preview should find in it.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    // The buffer writes straight into bytes, so bytes is declared first and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Makes a real one-page PDF, for the case in which the content has to open as a document and not
// just carry the right type.
QByteArray pdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), QStringLiteral("page"));
    // Ending the painter is what finishes the document. Without it the bytes would be returned
    // before the writer had written the closing parts of the file.
    painter.end();
    return bytes;
}

ORVBrand atlas()
{
    return ORVBrand(QStringLiteral("Atlas"));
}

// Attachments are what make the summary and the full text differ, so with none the first and last
// entries carry equal text.
TEST(ORVReportPreviewTest, AReportWithoutAttachmentsHasSummaryAndEverythingAlike)
{
    ORVReport report;
    report.message = QStringLiteral("hello");
    const QList<ORVReportPreview::Item> items = ORVReportPreview::items(report, ORVStrings::standard(), atlas());
    // A fatal check, because the lines below index the list and reading past the end of a QList is
    // undefined.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, QStringLiteral("#summary"));
    EXPECT_EQ(items[1].id, QStringLiteral("#everything"));
    EXPECT_EQ(items[0].text, items[1].text);
    EXPECT_TRUE(items[0].text.contains(QStringLiteral("hello")));
}

// Each row's detail is the attachment type as the report sends it, with
// every "_" turned into a space ("crash report", never "crash_report"), in
// every language: the window shows what is sent, and the Everything entry
// carries the same word in its "type" field. Only the size follows the
// language.
TEST(ORVReportPreviewTest, AttachmentRowsNameTheirTypeAsSentWithSpacesForUnderscores)
{
    struct Row {
        Attachment::Kind kind;
        const char* words;
    };
    // The words serve twice: as the detail expected for the kind, and as the attachment's name,
    // which keeps the seven names distinct.
    const Row rows[] = { { Attachment::Kind::log, "log" }, { Attachment::Kind::crashReport, "crash report" },
        { Attachment::Kind::handler, "handler" }, { Attachment::Kind::metrickit, "metrickit" },
        { Attachment::Kind::screenshot, "screenshot" }, { Attachment::Kind::file, "file" }, { Attachment::Kind::text, "text" } };
    ORVReport report;
    for (const Row& row : rows)
        report.attachments.append(Attachment::text(QString::fromLatin1(row.words), row.kind, QStringLiteral("x"), QStringLiteral("text/plain")));
    // Only the locale differs from a default table, so a change between the two passes can come
    // from nothing but number formatting.
    ORVStrings german;
    german.localeName = QStringLiteral("de_DE");
    for (const ORVStrings& strings : { ORVStrings::standard(), german }) {
        const QList<ORVReportPreview::Item> items = ORVReportPreview::items(report, strings, atlas());
        // The two extra entries are the summary before the attachments and Everything after them,
        // which is why attachment i sits at entry i + 1.
        ASSERT_EQ(items.size(), qsizetype(std::size(rows)) + 2);
        for (size_t i = 0; i < std::size(rows); ++i) {
            const QString size = ORVByteCount::text(report.attachments[qsizetype(i)].byteCount(), strings.locale());
            EXPECT_EQ(items[qsizetype(i) + 1].detail, QString::fromLatin1(rows[i].words) + QStringLiteral(" · ") + size)
                << rows[i].words;
        }
    }
}

TEST(ORVReportPreviewTest, AttachmentsListInOrderWithTheirKindsSizesAndSymbols)
{
    ORVReport report;
    report.attachments = { Attachment::data(QStringLiteral("shot.png"), Attachment::Kind::screenshot, png(20, 10), QStringLiteral("image/png")),
        Attachment::text(QStringLiteral("app.log"), Attachment::Kind::log, QStringLiteral("line one\n"), QStringLiteral("text/plain")),
        Attachment::text(QStringLiteral("system.crash"), Attachment::Kind::crashReport, QStringLiteral("x"), QStringLiteral("text/plain")),
        Attachment::text(QStringLiteral("mk.json"), Attachment::Kind::metrickit, QStringLiteral("{}"), QStringLiteral("application/json")) };
    const QList<ORVReportPreview::Item> items = ORVReportPreview::items(report, ORVStrings::standard(), atlas());
    // Four attachments make six entries: the summary at 0, the attachments at 1 to 4 and
    // Everything at 5.
    ASSERT_EQ(items.size(), 6);
    // No locale is passed here, so this also relies on the default one formatting sizes as the
    // standard strings do.
    const QString shotSize = ORVByteCount::text(report.attachments[0].byteCount());
    EXPECT_EQ(items[1].id, QStringLiteral("shot.png"));
    EXPECT_EQ(items[1].detail, QStringLiteral("screenshot · ") + shotSize);
    EXPECT_EQ(items[1].symbol, QStringLiteral("photo"));
    // Binary content has no text to show, so the entry's text is a placeholder of type and size,
    // and its bytes are in the optional field. A text attachment is the reverse: its own text, and
    // no binary value.
    EXPECT_EQ(items[1].text, QStringLiteral("(image/png, ") + shotSize + QLatin1Char(')'));
    ASSERT_TRUE(items[1].binary.has_value());
    EXPECT_EQ(items[2].symbol, QStringLiteral("doc.text"));
    EXPECT_EQ(items[2].text, QStringLiteral("line one\n"));
    EXPECT_FALSE(items[2].binary.has_value());
    EXPECT_TRUE(items[3].detail.startsWith(QStringLiteral("crash report · ")));
    EXPECT_TRUE(items[4].detail.startsWith(QStringLiteral("metrickit · ")));
    // The summary names every attachment but shows only its size.
    EXPECT_TRUE(items[0].text.contains(QStringLiteral("shot.png")));
    EXPECT_TRUE(items[0].text.contains(QStringLiteral("(") + shotSize + QStringLiteral(", shown separately)")));
    EXPECT_FALSE(items[0].text.contains(QStringLiteral("line one")));
    EXPECT_TRUE(items[5].text.contains(QStringLiteral("line one")));
}

// Content that can't be decoded counts as zero bytes in both the row and the caption, and the pane
// falls back to the file card though the type says picture.
TEST(ORVReportPreviewTest, UndecodableBase64CountsNothingAndShowsTheFileCard)
{
    // Filled in field by field, because the text has to stay invalid: the space and the
    // exclamation marks are outside the base64 alphabet.
    Attachment broken { QStringLiteral("broken.png"), Attachment::Kind::screenshot, QStringLiteral("image/png"), QStringLiteral("base64"),
        QStringLiteral("not base64!!") };
    ORVReport report;
    report.attachments = { broken };
    const QList<ORVReportPreview::Item> items = ORVReportPreview::items(report, ORVStrings::standard(), atlas());
    EXPECT_EQ(items[1].detail, QStringLiteral("screenshot · ") + ORVByteCount::text(0));
    ORVReportPreview view(report, [] { });
    view.select(QStringLiteral("broken.png"));
    // The class of the pane tells which kind of view the selection chose. The cast gives null for
    // another class, so it is checked before use.
    auto* pane = dynamic_cast<ORVAttachmentPreview*>(view.pane());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->form(), ORVAttachmentPreview::Form::fallback);
    EXPECT_EQ(pane->caption(), QStringLiteral("image/png · ") + ORVByteCount::text(0) + QStringLiteral(" · sent as is"));
}

// An entry's id is its attachment's name, so two attachments of one name share an id and the
// search stops at the first.
TEST(ORVReportPreviewTest, DuplicateNamesSelectTheFirstAndAnUnknownSelectionTheSummary)
{
    ORVReport report;
    report.attachments = { Attachment::text(QStringLiteral("a.txt"), Attachment::Kind::text, QStringLiteral("first"), QStringLiteral("text/plain")),
        Attachment::text(QStringLiteral("a.txt"), Attachment::Kind::text, QStringLiteral("second"), QStringLiteral("text/plain")) };
    ORVReportPreview view(report, [] { });
    view.select(QStringLiteral("a.txt"));
    auto* text = dynamic_cast<ORVMonospacedText*>(view.pane());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("first"));
    // The selection stands on a.txt at this point, so landing on the summary shows a real fallback
    // and not a selection left as it was.
    view.select(QStringLiteral("gone"));
    EXPECT_EQ(view.pane()->objectName(), QStringLiteral("pane:#summary"));
}

// The sidebar as a screen reader hears it: each entry a button named by its
// title and described by its detail, the one shown announced as selected.
TEST(ORVReportPreviewTest, ScreenReadersHearWhichEntryIsShown)
{
    ORVReport report;
    report.attachments = { Attachment::text(QStringLiteral("app.log"), Attachment::Kind::log, QStringLiteral("line"), QStringLiteral("text/plain")) };
    ORVReportPreview view(report, [] { });
    ORVKitEnvironment::setTheme(&view, ORVTheme());
    // The view is never shown in this test, and Qt would otherwise put off polishing until just
    // before the first show.
    view.ensurePolished();
    // Finds the button by its object name and passes over hidden ones. Visibility is asked
    // relative to the view, since isVisible is false for every child of a window that isn't on
    // screen. Gives null when no row matches.
    const auto rowFor = [&view](const QString& id) -> QAccessibleInterface* {
        for (QAbstractButton* row : view.findChildren<QAbstractButton*>(QStringLiteral("row:") + id)) {
            if (row->isVisibleTo(&view) || !row->isHidden())
                return QAccessible::queryAccessibleInterface(row);
        }
        return nullptr;
    };
    QAccessibleInterface* summary = rowFor(QStringLiteral("#summary"));
    QAccessibleInterface* log = rowFor(QStringLiteral("app.log"));
    ASSERT_TRUE(summary && log);
    EXPECT_EQ(summary->role(), QAccessible::Button);
    EXPECT_TRUE(summary->state().selected);
    EXPECT_FALSE(log->state().selected);
    EXPECT_EQ(log->text(QAccessible::Name), QStringLiteral("app.log"));
    EXPECT_TRUE(log->text(QAccessible::Description).startsWith(QStringLiteral("log · ")));
    view.select(QStringLiteral("app.log"));
    // The rows are looked up again after the selection, so the test doesn't depend on the earlier
    // buttons or their interfaces still existing.
    EXPECT_TRUE(rowFor(QStringLiteral("app.log"))->state().selected);
    EXPECT_FALSE(rowFor(QStringLiteral("#summary"))->state().selected);
}

// One attachment and the form it should get. The data is a function and not a value, so the
// picture and the PDF are made when the test runs, with the application object that text painting
// needs in place. Only the caption's start is given, because the size after it depends on the
// encoder.
struct FormCase {
    const char* name;
    QString contentType;
    QByteArray (*data)();
    ORVAttachmentPreview::Form form;
    QString captionStart;
};

class ORVAttachmentPreviewFormTest : public ::testing::TestWithParam<FormCase> { };

TEST_P(ORVAttachmentPreviewFormTest, ChoosesByTypeAndContent)
{
    const FormCase& c = GetParam();
    const QByteArray data = c.data();
    // The same bytes go in twice, base64 in the attachment and raw beside it, as the view takes
    // both.
    ORVAttachmentPreview view(Attachment { QStringLiteral("file"), Attachment::Kind::file, c.contentType, QStringLiteral("base64"),
                                  QString::fromLatin1(data.toBase64()) },
        data);
    view.ensurePolished();
    EXPECT_EQ(view.form(), c.form);
    EXPECT_TRUE(view.caption().startsWith(c.captionStart)) << view.caption().toStdString();
}

// The declared type alone doesn't decide the form: plain text or no bytes under image/png, and a
// PDF header with no document after it, all end in the fallback, whose caption starts with the
// declared type. The picture's caption gives its true pixels, 2880 × 1800, however small it is
// drawn.
INSTANTIATE_TEST_SUITE_P(Cases, ORVAttachmentPreviewFormTest,
    ::testing::Values(FormCase { "picture", QStringLiteral("image/png"), [] { return png(2880, 1800); }, ORVAttachmentPreview::Form::image, QStringLiteral("2880 × 1800 pixels · ") },
        FormCase { "notAPicture", QStringLiteral("image/png"), [] { return QByteArray("plain text"); }, ORVAttachmentPreview::Form::fallback, QStringLiteral("image/png · ") },
        FormCase { "pdf", QStringLiteral("application/pdf"), [] { return pdf(); }, ORVAttachmentPreview::Form::pdf, QStringLiteral("PDF · ") },
        FormCase { "brokenPdf", QStringLiteral("application/pdf"), [] { return QByteArray("%PDF-1.4 nothing"); }, ORVAttachmentPreview::Form::fallback, QStringLiteral("application/pdf · ") },
        FormCase { "zip", QStringLiteral("application/zip"), [] { return QByteArray(100, 'z'); }, ORVAttachmentPreview::Form::fallback, QStringLiteral("application/zip · ") },
        FormCase { "empty", QStringLiteral("image/png"), [] { return QByteArray(); }, ORVAttachmentPreview::Form::fallback, QStringLiteral("image/png · ") }),
    [](const auto& info) { return std::string(info.param.name); });

// A picture's size in pixels, the room for it, and the screen's scale, by which the pixels are
// divided to get the natural size.
struct FitCase {
    const char* name;
    QSizeF pixels;
    QSizeF available;
    double scale;
    QSizeF expected;
};

class ORVAttachmentPreviewFitTest : public ::testing::TestWithParam<FitCase> { };

TEST_P(ORVAttachmentPreviewFitTest, NeverEnlarges)
{
    const FitCase& c = GetParam();
    // QSizeF compares with a small tolerance, so a fitted side needn't match to the last bit.
    EXPECT_EQ(ORVAttachmentPreview::fittedSize(c.pixels, c.available, c.scale), c.expected);
}

// The first case is 1440 × 900 at scale 2; the width is the tighter limit, 600 / 1440, which gives
// 600 × 375. A scale of 0.5 counts as 1, or 200 × 100 would double to 400 × 200. The tall case
// shrinks by 400 / 1000 to 40 × 400, and a picture with an empty side gives an empty size.
INSTANTIATE_TEST_SUITE_P(Cases, ORVAttachmentPreviewFitTest,
    ::testing::Values(FitCase { "retinaShot", QSizeF(2880, 1800), QSizeF(600, 400), 2, QSizeF(600, 375) },
        FitCase { "smallStaysNatural", QSizeF(200, 100), QSizeF(600, 400), 2, QSizeF(100, 50) },
        FitCase { "scaleBelowOne", QSizeF(200, 100), QSizeF(600, 400), 0.5, QSizeF(200, 100) },
        FitCase { "tallOnly", QSizeF(100, 1000), QSizeF(600, 400), 1, QSizeF(40, 400) },
        FitCase { "noPixels", QSizeF(0, 100), QSizeF(600, 400), 1, QSizeF(0, 0) }),
    [](const auto& info) { return std::string(info.param.name); });

// Being binary isn't enough to be copied as an image: the PDF goes to the clipboard as its entry's
// text. It is copied right after the picture, so its text has to replace what was there.
TEST(ORVReportPreviewTest, CopyPutsAPictureOrTheItemsText)
{
    ORVReport report;
    report.attachments = { Attachment::data(QStringLiteral("shot.png"), Attachment::Kind::screenshot, png(20, 10), QStringLiteral("image/png")),
        Attachment::data(QStringLiteral("week.pdf"), Attachment::Kind::file, QByteArray("%PDF"), QStringLiteral("application/pdf")) };
    const QList<ORVReportPreview::Item> items = ORVReportPreview::items(report, ORVStrings::standard(), atlas());
    ORVReportPreview::copy(items[1]);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(20, 10));
    ORVReportPreview::copy(items[2]);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), items[2].text);
    ORVReportPreview::copy(items[0]);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), items[0].text);
}

TEST(ORVAttachmentIntakeTest, TakesTheReportModulesListWhole)
{
    // Compares addresses, not contents: the intake has to hand out the report module's own list,
    // so a type added there is accepted here too.
    EXPECT_EQ(&ORVAttachmentIntake::acceptedTypes(), &ORVReport::Attachment::acceptedTypes());
    EXPECT_EQ(ORVAttachmentIntake::acceptedTypes().size(), 6);
    EXPECT_EQ(ORVAttachmentIntake::dropTypes(), (QList<QString> { QStringLiteral("text/uri-list"), QStringLiteral("application/x-qt-image") }));
}

} // namespace
