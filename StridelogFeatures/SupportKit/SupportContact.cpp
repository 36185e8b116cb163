/*
 * Builds the support web addresses and the mail link. The page functions all go through siteURL,
 * which takes its host from the configured privacy policy address, so changing that address moves
 * them together. Subject and body are percent-encoded before the mail link is put together and
 * parsed strictly.
 */
#include "StridelogFeatures/SupportKit/SupportContact.h"

#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"

namespace stridelog::SupportContact {

namespace {

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

QString percentEncoded(const QString& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QString encoded;
    // Encoding works on UTF-8 bytes, so one character can give several escapes: "é" becomes
    // "%C3%A9".
    for (const char byte : text.toUtf8()) {
        if (isUnreserved(byte)) {
            encoded += QLatin1Char(byte);
        } else {
            // A plain char may be signed; without the cast, a byte such as 0xC3 could be negative
            // and index outside the digit table.
            const auto value = static_cast<unsigned char>(byte);
            encoded += QLatin1Char('%');
            encoded += QLatin1Char(hex[value >> 4]);
            encoded += QLatin1Char(hex[value & 0x0F]);
        }
    }
    return encoded;
}

} // namespace

QString address()
{
    return QStringLiteral("support@orvoworks.com");
}

QUrl siteURL(const QString& path)
{
    const QUrl privacy = StridelogCoreConfiguration::shipped().privacyPolicyURL;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(privacy.host());
    url.setPath(path);
    if (!url.isValid() || url.host().isEmpty())
        return privacy;
    return url;
}

QUrl pageURL()
{
    return siteURL(QStringLiteral("/support"));
}

QUrl helpURL()
{
    return siteURL(QStringLiteral("/help/"));
}

QUrl helpURL(const std::optional<QString>& page)
{
    // A name such as "../x" fails the check and leads to the help front page, while
    // "getting-started" gives "/help/getting-started/".
    if (page && isValidPage(*page))
        return siteURL(QLatin1String("/help/") + *page + QLatin1Char('/'));
    return helpURL();
}

bool isValidPage(const QString& name)
{
    if (name.isEmpty() || name.front() == u'-' || name.back() == u'-' || name.contains(QLatin1String("--")))
        return false;
    for (const QChar c : name) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'))
            return false;
    }
    return true;
}

QString systemVersion(const OperatingSystemVersion& version)
{
    // A patch of 0 is left out: 6.8.0 reads "6.8", 6.8.2 reads "6.8.2".
    QString text = QString::number(version.major) + QLatin1Char('.') + QString::number(version.minor);
    if (version.patch != 0)
        text += QLatin1Char('.') + QString::number(version.patch);
    return text;
}

QString mailBody(const QString& footer)
{
    return QLatin1String("\r\n\r\n\r\n") + QChar(0x2014) + QLatin1String("\r\n") + footer;
}

std::optional<QUrl> mailURL(const QString& to, const QString& subject, const QString& body)
{
    // Encoding keeps an "&" in the subject or body from starting a new field. The recipient goes
    // in as it stands, so it must already be fit for a URL.
    const QString text = QLatin1String("mailto:") + to + QLatin1String("?subject=") + percentEncoded(subject)
        + QLatin1String("&body=") + percentEncoded(body);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace stridelog::SupportContact
