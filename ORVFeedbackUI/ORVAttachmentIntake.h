#pragma once
// How attachments enter the compose form and a thread's reply: chosen files,
// dropped items and window snapshots become candidates (nothing where an
// item is not usable) and go through one merge that keeps at most five, in
// order. A merge that refused anything sounds the alert once; no text
// explains it. The file chooser and the alert are seams the tests answer.
// Main thread.
#include "ORVCoreKit/Reports/ORVReport.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;

namespace orv::ORVAttachmentIntake {

using Attachment = ORVReport::Attachment;
using Candidates = QList<std::optional<Attachment>>;

inline constexpr qsizetype kLimit = 5;

// Whole seconds since 1970, for the names of dropped images and snapshots.
qint64 nowSeconds();

struct Merge {
    QList<Attachment> attachments;
    qsizetype refused = 0;
};

// Appends the present candidates, in order, while the list stays at most
// five; refused counts every candidate not taken (nothing included).
Merge merge(const Candidates& candidates, const QList<Attachment>& current);

// One candidate per chosen file.
Candidates fromFiles(const QStringList& paths);
// A drop: one candidate per file URL when it carries any (web addresses
// beside them are not read), else one image candidate named
// "image-<seconds>.<ext>" when it carries an image (an empty one when the
// image cannot be read); a drop with neither gives no candidates.
Candidates fromDrop(const QMimeData& data, qint64 nowSeconds);
// Whether a drag qualifies: it offers a file URL or an image. A web link
// alone, or text, does not.
bool offersAttachments(const QMimeData& data);
// The file chooser's filter of the accepted types.
QString chooserFilter();

struct Seams {
    std::function<void()> beep;
    std::function<std::optional<QStringList>(QWidget* parent)> chooseFiles; // nothing: cancelled
};
// The process's seams: the system alert and a modal file chooser.
Seams& seams();

// Merges into `list`; sounds the alert once when anything was refused.
// Answers the number refused.
qsizetype add(QList<Attachment>& list, const Candidates& candidates);

} // namespace orv::ORVAttachmentIntake
