#pragma once
// Where the application points the user for support: the support mailbox,
// the product site's support and help pages, and a prefilled support e-mail.
#include <QString>
#include <QUrl>

#include <optional>

namespace stridelog {

struct OperatingSystemVersion {
    int64_t major = 0;
    int64_t minor = 0;
    int64_t patch = 0;
};

namespace SupportContact {

QString address();
// https://<site>/support and https://<site>/help/
QUrl pageURL();
QUrl helpURL();
// https://<site>/help/<page>/ for a valid page name, else the help root.
QUrl helpURL(const std::optional<QString>& page);
// An https address on the product site (the host of the shipped privacy
// policy address); that address itself when none can be formed.
QUrl siteURL(const QString& path);
// Lower-case letters, digits and single inner hyphens: "getting-started".
bool isValidPage(const QString& name);

// "14.5" or "15.1.2": a zero patch number is left out.
QString systemVersion(const OperatingSystemVersion& version);
// Three line breaks, a line with an em dash, then the footer; every line
// break is CR LF.
QString mailBody(const QString& footer);
// mailto:<address>?subject=...&body=... with every character outside A-Z,
// a-z, 0-9, "-", ".", "_" and "~" percent-encoded as UTF-8; nothing when no
// valid URL results.
std::optional<QUrl> mailURL(const QString& to, const QString& subject, const QString& body);

} // namespace SupportContact

} // namespace stridelog
