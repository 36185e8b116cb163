#include "ORVCoreKit/Reports/ORVReport.h"
#include "ORVCoreKit/Storage/ORVStorage.h"
#include "ORVCoreKit/Storage/ORVText.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace orv;
using A = ORVReport::Attachment;
using stridelog::test::TempDir;

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator gen(3);
    for (int y = 0; y < side; ++y)
        gen.fillRange(reinterpret_cast<quint32*>(image.scanLine(y)), side);
    return image;
}

QByteArray decoded(const A& a)
{
    QByteArray bytes;
    EXPECT_TRUE(text::decodeStrictBase64(a.content, &bytes));
    return bytes;
}

TEST(ORVAttachmentBuilders, PngUpToThreeMebibytesIsTakenUnchanged)
{
    const QByteArray exact(A::kMaxFileBytes, 'p');
    const auto a = A::fromData(exact, QStringLiteral("shot.png"), QStringLiteral("image/png"));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->type, A::Kind::screenshot);
    EXPECT_EQ(a->contentType, QStringLiteral("image/png"));
    EXPECT_EQ(a->encoding, QStringLiteral("base64"));
    EXPECT_EQ(a->byteCount(), A::kMaxFileBytes);
    EXPECT_FALSE(A::fromData(exact + "p", QStringLiteral("shot.png"), QStringLiteral("image/png")).has_value());
}

TEST(ORVAttachmentBuilders, JpegFromDiskKeepsItsBytesAndSanitizedName)
{
    TempDir temp;
    const QByteArray jpeg = encoded(noise(64), "JPEG");
    ASSERT_FALSE(jpeg.isEmpty());
    const QString path = temp.file(QStringLiteral("holiday #1.jpg"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg);
    f.close();
    const auto a = A::fromFile(path);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->type, A::Kind::screenshot);
    EXPECT_EQ(a->contentType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(a->name, QStringLiteral("holiday _1.jpg"));
    EXPECT_EQ(decoded(*a), jpeg);
}

TEST(ORVAttachmentBuilders, OtherImageFormatsAreReencoded)
{
    const QImage small(40, 30, QImage::Format_RGB32);
    const auto png = A::fromData(encoded(small, "BMP"), QStringLiteral("photo.bmp"), QStringLiteral("image/bmp"));
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->name, QStringLiteral("photo.png"));
    EXPECT_EQ(png->contentType, QStringLiteral("image/png"));
    EXPECT_TRUE(decoded(*png).startsWith("\x89PNG"));

    // Noise does not compress: as PNG it passes 3 MiB, as JPEG it fits.
    const auto jpeg = A::fromData(encoded(noise(1100), "BMP"), QStringLiteral("photo.bmp"), QStringLiteral("image/bmp"));
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_EQ(jpeg->name, QStringLiteral("photo.jpg"));
    EXPECT_EQ(jpeg->contentType, QStringLiteral("image/jpeg"));
    EXPECT_LE(jpeg->byteCount(), A::kMaxFileBytes);

    EXPECT_FALSE(A::fromData("not an image", QStringLiteral("photo.gif"), QStringLiteral("image/gif")).has_value());
    EXPECT_FALSE(A::fromImage(QImage(), QStringLiteral("window")).has_value());
    const auto window = A::fromImage(small, QStringLiteral("Main window"));
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->name, QStringLiteral("Main window.png"));
}

TEST(ORVAttachmentBuilders, TextFilesUpTo512KiBBecomeRedactedPlainText)
{
    const QByteArray big(600 * 1024, 'x');
    EXPECT_FALSE(A::fromData(big, QStringLiteral("notes.txt"), QStringLiteral("text/plain")).has_value());
    const QByteArray fits(500 * 1024, 'y');
    const auto a = A::fromData(fits, QStringLiteral("notes.txt"), QStringLiteral("text/plain"));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->type, A::Kind::file);
    EXPECT_EQ(a->contentType, QStringLiteral("text/plain"));
    EXPECT_EQ(a->encoding, QStringLiteral("utf8"));
    for (const char* type : { "application/json", "text/x-log" }) {
        const auto other = A::fromData("{}", QStringLiteral("data"), QString::fromLatin1(type));
        ASSERT_TRUE(other.has_value()) << type;
        EXPECT_EQ(other->contentType, QStringLiteral("text/plain"));
    }
    const auto redacted = A::fromData((ORVStorage::homeDirectory() + QStringLiteral("/secret.txt")).toUtf8() + " \xff\xfe end",
        QStringLiteral("paths.txt"), QStringLiteral("text/plain"));
    ASSERT_TRUE(redacted.has_value());
    EXPECT_TRUE(redacted->content.startsWith(QStringLiteral("~/secret.txt ")));
    EXPECT_TRUE(redacted->content.contains(QChar(0xFFFD)));
}

TEST(ORVAttachmentBuilders, PdfIsAFile)
{
    const auto pdf = A::fromData("%PDF-1.4 ...", QStringLiteral("manual.pdf"), QStringLiteral("application/pdf"));
    ASSERT_TRUE(pdf.has_value());
    EXPECT_EQ(pdf->type, A::Kind::file);
    EXPECT_EQ(pdf->contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(pdf->encoding, QStringLiteral("base64"));
}

TEST(ORVAttachmentBuilders, RefusedThings)
{
    EXPECT_FALSE(A::fromData("data", QStringLiteral("x"), std::nullopt).has_value());
    EXPECT_FALSE(A::fromData("PK\x03\x04", QStringLiteral("a.zip"), QStringLiteral("application/zip")).has_value());
    EXPECT_FALSE(A::fromData("x", QStringLiteral("a.xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")).has_value());
    EXPECT_FALSE(A::fromData(QByteArray(), QStringLiteral("a.txt"), QStringLiteral("text/plain")).has_value());
    EXPECT_FALSE(A::fromData("x", QStringLiteral("a.txt"), QStringLiteral("not/a-type")).has_value());
}

TEST(ORVAttachmentBuilders, FilesOverTwelveMebibytesAreNotRead)
{
    TempDir temp;
    QFile f(temp.file(QStringLiteral("huge.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(13 * 1024 * 1024)); // sparse: nothing to read anyway
    f.close();
    EXPECT_FALSE(A::fromFile(f.fileName()).has_value());
    EXPECT_FALSE(A::fromFile(temp.file(QStringLiteral("missing.txt"))).has_value());
    QFile small(temp.file(QStringLiteral("readme.txt")));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write("hello");
    small.close();
    const auto a = A::fromFile(small.fileName());
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->content, QStringLiteral("hello"));
    EXPECT_EQ(a->name, QStringLiteral("readme.txt"));
}

TEST(ORVAttachmentNamesUnique, LaterCopiesGetNumbers)
{
    const auto text = [](const QString& name) {
        A a = A::text(name, A::Kind::file, QStringLiteral("x"), QStringLiteral("text/plain"));
        a.name = name; // as given, even when a builder would have changed it
        return a;
    };
    const QList<A> list = A::deduplicated({ text(QStringLiteral("log.txt")), text(QStringLiteral("notes")), text(QStringLiteral("log.txt")),
        text(QStringLiteral("log.txt")), text(QStringLiteral("notes")), text(QStringLiteral("a b#.txt")), text(QStringLiteral("a b#.txt")) });
    QStringList names;
    for (const A& a : list)
        names << a.name;
    EXPECT_EQ(names, (QStringList { QStringLiteral("log.txt"), QStringLiteral("notes"), QStringLiteral("log-2.txt"), QStringLiteral("log-3.txt"),
                         QStringLiteral("notes-2"), QStringLiteral("a b#.txt"), QStringLiteral("a b_-2.txt") }));
    EXPECT_TRUE(A::deduplicated({}).isEmpty());
}

// Names at the length limit: the number still fits, the base gives way, and
// the search for a free name always ends (two picked files whose long names
// agree in their first 120 characters once froze the send).
TEST(ORVAttachmentNamesUnique, LongNamesMakeRoomForTheirNumber)
{
    const QString long120(120, QLatin1Char('s'));
    const QString longPng = QString(116, QLatin1Char('p')) + QStringLiteral(".png");
    const QString longExtension = QStringLiteral("a.") + QString(118, QLatin1Char('e'));
    QList<A> list;
    for (const QString& name : { long120, long120, long120, longPng, longPng, longExtension, longExtension }) {
        const auto made = A::fromData("x", name, QStringLiteral("text/plain"));
        ASSERT_TRUE(made.has_value());
        list << *made;
    }
    QStringList names;
    for (const A& a : A::deduplicated(list))
        names << a.name;
    const QString png = A::sanitizedName(longPng);
    EXPECT_EQ(names,
        (QStringList { long120, long120.left(118) + QStringLiteral("-2"), long120.left(118) + QStringLiteral("-3"), png,
            png.left(120 - 6) + QStringLiteral("-2.png"), longExtension, longExtension.left(118) + QStringLiteral("-2") }));
    QSet<QString> distinct;
    for (const QString& n : names) {
        EXPECT_LE(n.size(), A::kMaxNameCharacters) << n.toStdString();
        distinct.insert(n);
    }
    EXPECT_EQ(distinct.size(), names.size());
}

} // namespace
