/*
 * Turns the text of a handler log into a Parsed value in two passes. The first goes line by line:
 * fieldsOf splits the line, its first field picks the kind, and isDecimal and hexNumber turn away
 * bad numbers before frames and images are collected. The second joins frames to images by table
 * index, so image lines may stand anywhere in the log, even after the frames that need them.
 */
#include "ORVCoreKit/Crash/ORVCrashHandlerLog.h"

#include "ORVCoreKit/Core/ORVSystem.h"

#include <QMap>
#include <QStringList>

namespace orv::ORVCrashHandlerLog {

namespace {

// Up to four fields split at spaces (runs of spaces give no empty fields);
// the fourth keeps the rest of the line, spaces included.
QList<QStringView> fieldsOf(QStringView line)
{
    QList<QStringView> fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n && fields.size() < 3) {
        while (i < n && line[i] == QLatin1Char(' '))
            ++i;
        if (i >= n)
            break;
        qsizetype j = i;
        while (j < n && line[j] != QLatin1Char(' '))
            ++j;
        fields.append(line.mid(i, j - i));
        i = j;
        // One space after the third field is dropped and the rest is taken whole, so a path with
        // spaces survives: "I 2 AB /opt/My App/tool" gives "I", "2", "AB" and "/opt/My App/tool".
        if (fields.size() == 3 && i < n) {
            const QStringView rest = line.mid(i + 1);
            if (!rest.isEmpty())
                fields.append(rest);
            return fields;
        }
    }
    return fields;
}

bool isDecimal(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

std::optional<quint64> hexNumber(QStringView text)
{
    // One leading plus sign is allowed, so "+1f" gives 31; a second one fails the digit check
    // below. A value past 64 bits clears ok and gives nothing.
    if (text.startsWith(QLatin1Char('+')))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 16);
    // toULongLong accepts a "0x" prefix and blanks; the log never has them.
    for (QChar c : text) {
        if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')) && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return std::nullopt;
    }
    return ok ? std::optional(value) : std::nullopt;
}

struct ImageLine {
    QString uuid;
    QString name;
};

} // namespace

Parsed parse(const QString& text)
{
    Parsed result;
    QList<QPair<qint64, quint64>> exceptionFrames;
    QList<QPair<qint64, quint64>> crashFrames;
    QMap<qint64, ImageLine> imageLines;

    for (QStringView line : QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QList<QStringView> fields = fieldsOf(line);
        if (fields.isEmpty())
            continue;
        const QStringView key = fields[0];
        if (key == QLatin1String("EXCEPTION")) {
            // The name is cut from the raw line after the ten characters of "EXCEPTION ", not
            // taken from fields, so spaces in it survive. A bare EXCEPTION line clears a name read
            // earlier.
            if (fields.size() >= 2)
                result.exceptionName = line.mid(10).toString();
            else
                result.exceptionName.reset();
        } else if (key == QLatin1String("REASON")) {
            result.exceptionReason = line.size() > 7 ? line.mid(7).toString() : QString();
        } else if (key == QLatin1String("signal")) {
            if (fields.size() >= 2) {
                bool ok = false;
                const int value = fields[1].toInt(&ok, 10);
                // A value that is no int clears an earlier signal, whereas a bad time below leaves
                // the earlier time in place.
                result.signal = ok ? std::optional<qint32>(value) : std::nullopt;
            }
        } else if (key == QLatin1String("time")) {
            if (fields.size() >= 2) {
                bool ok = false;
                const double seconds = fields[1].toDouble(&ok);
                if (ok)
                    result.time = Instant::fromUnix(seconds);
            }
        } else if (key == QLatin1String("X") || key == QLatin1String("F")) {
            if (fields.size() < 3 || !isDecimal(fields[1]))
                continue;
            bool ok = false;
            const qint64 index = fields[1].toLongLong(&ok);
            const std::optional<quint64> offset = hexNumber(fields[2]);
            if (!ok || !offset)
                continue;
            (key == QLatin1String("X") ? exceptionFrames : crashFrames).append({ index, *offset });
        } else if (key == QLatin1String("I")) {
            if (fields.size() != 4 || !isDecimal(fields[1]))
                continue;
            bool ok = false;
            const qint64 index = fields[1].toLongLong(&ok);
            if (!ok)
                continue;
            const QStringView path = fields[3];
            // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole path. A repeated
            // index replaces the earlier image.
            const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
            imageLines.insert(index, { fields[2].toString(), path.mid(slash + 1).toString() });
        }
    }

    // Shared by both threads, so an image used in both is listed once, in order of first use.
    // Exception frames on images 5, 2, 5 and crash frames on 2, 7 give the images 5, 2, 7 with
    // frame positions 0, 1, 0 and 1, 2.
    QMap<qint64, qint64> positions; // image-table index -> position in images
    auto thread = [&](const QString& name, bool crashed, const QList<QPair<qint64, quint64>>& pairs) {
        ORVReport::Stack::Thread t;
        t.name = name;
        t.crashed = crashed;
        for (const auto& [index, offset] : pairs) {
            const auto line = imageLines.constFind(index);
            if (line == imageLines.cend())
                continue;
            auto position = positions.constFind(index);
            if (position == positions.cend()) {
                // size() is the place the next append fills, so it has to be read before the image
                // is appended.
                position = positions.insert(index, result.images.size());
                result.images.append({ line->name, line->uuid, ORVSystem::architecture() });
            }
            t.frames.append({ *position, offset, std::nullopt });
        }
        return t;
    };
    ORVReport::Stack stack;
    if (!exceptionFrames.isEmpty())
        stack.threads.append(thread(QStringLiteral("Last Exception Backtrace"), true, exceptionFrames));
    // This thread is flagged as crashed only without exception frames, so at most one thread
    // carries the flag.
    if (!crashFrames.isEmpty())
        stack.threads.append(thread(QStringLiteral("Crashed thread"), exceptionFrames.isEmpty(), crashFrames));
    if (!stack.threads.isEmpty())
        result.stack = stack;
    return result;
}

} // namespace orv::ORVCrashHandlerLog
