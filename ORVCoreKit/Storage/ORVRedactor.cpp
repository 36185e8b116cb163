/*
 * Applies redaction as successive passes over one text, each working on the output of the pass
 * before, so their order affects the result. The regular-expression passes share replaceAll, which
 * inserts its replacement either as it stands or as a template with groups. The JSON variant runs
 * its own pass first and then continues in redact() on an adjusted copy of the redactor.
 */
#include "ORVCoreKit/Storage/ORVRedactor.h"

#include "ORVCoreKit/Storage/ORVStorage.h"

#include <QRegularExpression>

#include <pwd.h>
#include <unistd.h>

namespace orv {

namespace {

// With group 1 holding "ab", the template "$1-\$2" gives "ab-$2". One digit is read after "$", so
// "$12" is group 1 followed by "2"; a lone "$" or "\" at the end is copied.
QString expandTemplate(const QString& tmpl, const QRegularExpressionMatch& match)
{
    QString out;
    for (qsizetype i = 0; i < tmpl.size(); ++i) {
        const QChar c = tmpl[i];
        if (c == u'\\' && i + 1 < tmpl.size()) {
            out += tmpl[++i];
        } else if (c == u'$' && i + 1 < tmpl.size() && tmpl[i + 1].isDigit()) {
            out += match.captured(tmpl[++i].digitValue());
        } else {
            out += c;
        }
    }
    return out;
}

QString replaceAll(const QString& text, const QRegularExpression& re, const QString& tmpl, bool literal)
{
    // An invalid configured expression changes nothing, and the patterns after it still run.
    if (!re.isValid())
        return text;
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Matches are positions in the unchanged input, so inserted text is never searched again
        // in this pass.
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += literal ? tmpl : expandTemplate(tmpl, m);
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

const QRegularExpression& emailExpression()
{
    static const QRegularExpression re(QStringLiteral(R"((?<![A-Za-z0-9._%+\-])[A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})"));
    return re;
}

} // namespace

QString ORVRedactor::systemAccountName()
{
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return QString::fromUtf8(pw->pw_name);
    return {};
}

const QList<QString>& ORVRedactor::identifyingJSONKeys()
{
    static const QList<QString> keys { QStringLiteral("crashReporterKey"), QStringLiteral("sleepWakeUUID"), QStringLiteral("bootSessionUUID"),
        QStringLiteral("deviceIdentifierForVendor"), QStringLiteral("machineIdentifier") };
    return keys;
}

QString ORVRedactor::redact(const QString& input) const
{
    QString text = input;
    QString home = homeDirectory ? *homeDirectory : ORVStorage::homeDirectory();
    // Without its trailing slash the home folder also matches where a text names it bare. A home
    // of "/" is left out below, as replacing it would turn every slash into "~".
    while (home.size() > 1 && home.endsWith(QLatin1Char('/')))
        home.chop(1);
    if (!home.isEmpty() && home != QLatin1String("/"))
        text.replace(home, QStringLiteral("~"));
    const QString account = accountName ? *accountName : systemAccountName();
    if (account.size() > 2) {
        text.replace(QStringLiteral("/Users/") + account + QLatin1Char('/'), QStringLiteral("/Users/USER/"));
        text.replace(QStringLiteral("/home/") + account + QLatin1Char('/'), QStringLiteral("/home/USER/"));
    }
    if (redactsEmails)
        text = replaceAll(text, emailExpression(), QStringLiteral("(email)"), true);
    for (const Pattern& p : patterns)
        text = replaceAll(text, QRegularExpression(p.pattern), p.replacement, false);
    return text;
}

QString ORVRedactor::redactJSONValues(const QString& input) const
{
    QString text = input;
    for (const QString& key : identifyingJSONKeys()) {
        // Matches the text instead of parsing it, so a member is found at any nesting depth. Only
        // string values match; a number or null stays.
        const QRegularExpression re(QLatin1Char('"') + QRegularExpression::escape(key) + QStringLiteral(R"("\s*:\s*"[^"]*")"));
        text = replaceAll(text, re, QLatin1Char('"') + key + QStringLiteral("\" : \"(removed)\""), true);
    }
    ORVRedactor plain = *this;
    plain.redactsEmails = false;
    return plain.redact(text);
}

} // namespace orv
