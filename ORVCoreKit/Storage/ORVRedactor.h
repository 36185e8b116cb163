#pragma once
// Removes personal details from texts before they are stored, logged or
// sent: the user's home folder and account name in paths, e-mail addresses,
// configured patterns, and identifying values of system crash reports.
#include <QList>
#include <QString>

#include <optional>

namespace orv {

struct ORVRedactor {
    struct Pattern {
        QString pattern;     // a regular expression
        QString replacement; // template: $0-$9 insert groups, "\" escapes the next character
    };

    QList<Pattern> patterns;
    bool redactsEmails = true;
    // Stand-ins for the user's home folder and account name (tests); the
    // system's values when absent.
    std::optional<QString> homeDirectory;
    std::optional<QString> accountName;

    // In this order: the home folder becomes "~"; an account name longer than
    // two characters in "/Users/<name>/" or "/home/<name>/" becomes USER;
    // e-mail addresses become "(email)" when redactsEmails; then each pattern.
    QString redact(const QString& text) const;

    // For a system crash report's JSON text: the values of the identifying
    // members become "(removed)", then redact() without the e-mail rule.
    QString redactJSONValues(const QString& text) const;

    // The members whose values redactJSONValues removes, in order.
    static const QList<QString>& identifyingJSONKeys();

    // The current user's account name from the user database.
    static QString systemAccountName();
};

} // namespace orv
