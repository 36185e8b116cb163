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
// A drop: one candidate per URL when it carries URLs (a URL that is not a
// local file gives nothing), else one image candidate named
// "image-<seconds>.<ext>", else one empty candidate when it carries
// anything at all; an empty drop gives no candidates.
Candidates fromDrop(const QMimeData& data, qint64 nowSeconds);
// Whether a drag carries something the intake looks at (file URLs or an
// image).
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
