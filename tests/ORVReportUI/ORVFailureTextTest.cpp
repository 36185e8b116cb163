#include "ORVReportUI/ORVFailureText.h"

#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKitUI/ORVTheme.h"

#include "TestSupport/QtPrinters.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orv;

namespace {

// The kit's table of one language as the application hands it over.
ORVStrings catalogue(const QString& language)
{
    ORVStrings strings;
    auto table = std::make_shared<ORVStrings::Table>();
    QFile file(QStringLiteral(STRIDELOG_TRANSLATIONS_DIR "/") + language + QStringLiteral("/ORVCoreKit.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << language.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        table->insert(it.key(), it.value().toString());
    strings.setHostTable(std::move(table));
    return strings;
}

} // namespace

// A window in the user's language tells a failed request in that language:
// the transport's own descriptions are English, and would stand as the one
// English sentence in a French or Japanese window. A refusal that carries
// the service's words shows those words.
TEST(ORVFailureText, ATransportFailureReadsInTheWindowsLanguage)
{
    struct Case {
        ORVTransportError error;
        const char* key;
    };
    const Case cases[] = {
        { ORVTransportError::rejected(413, {}, {}), "transport.too_large" },
        { ORVTransportError::rejected(500, QStringLiteral("oops"), {}), "transport.rejected" },
        { ORVTransportError::busy(30.0), "transport.busy" },
        { ORVTransportError::offline(), "transport.offline" },
        { ORVTransportError::unreadableAnswer(), "transport.unreadable_answer" },
        { ORVTransportError::notAllowed(), "transport.not_allowed" },
    };
    const ORVBrand brand;
    for (const char* language : { "de", "es", "fr", "it", "ja", "ro" }) {
        const ORVStrings strings = catalogue(QString::fromLatin1(language));
        for (const Case& c : cases) {
            const QString shown = ORVFailureText::of(c.error, strings, brand);
            EXPECT_EQ(shown, strings.hostTable()->value(QString::fromLatin1(c.key))) << language << " " << c.key;
            EXPECT_NE(shown, c.error.description()) << language << " " << c.key;
        }
        EXPECT_EQ(ORVFailureText::of(ORVTransportError::rejected(400, QStringLiteral("bad_request"), QStringLiteral("Pas aujourd’hui.")),
                      strings, brand),
            QStringLiteral("Pas aujourd’hui."))
            << language;
    }
    // English, the kit's own texts, reads as the transport does.
    for (const Case& c : cases)
        EXPECT_EQ(ORVFailureText::of(c.error, ORVStrings::standard(), brand), c.error.description()) << c.key;
    EXPECT_EQ(ORVFailureText::of(std::runtime_error("Disk full"), ORVStrings::standard(), brand), QStringLiteral("Disk full"));
}
