/*
 * Keeps a bounded list of redacted breadcrumbs in memory and mirrors it to a file with delayed
 * writes. Changes are made under mutex_ and then ask for a write; requests made while one is
 * pending fold into it. The write copies the list when it runs, so it carries every change made up
 * to then. Encoding and disk work happen on the queue without the mutex, so adding a breadcrumb
 * does not wait for the disk.
 */
#include "ORVCoreKit/Log/ORVBreadcrumbs.h"

#include "ORVCoreKit/Storage/ORVFiles.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "Platform/Duration.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

namespace orv {

ORVBreadcrumbs::ORVBreadcrumbs(ORVClock clock, double writeDelay)
    : clock_(std::move(clock))
    , writeDelay_(writeDelay)
{
}

QString ORVBreadcrumbs::fileName(const QString& folder, const QString& process, qint64 pid)
{
    return folder + QLatin1Char('/') + process + QLatin1Char('-') + QString::number(pid) + QStringLiteral(".json");
}

void ORVBreadcrumbs::setFile(const QString& folder, const QString& process)
{
    file_ = fileName(folder, process, ::getpid());
}

std::optional<QString> ORVBreadcrumbs::file() const
{
    std::lock_guard guard(mutex_);
    return file_;
}

void ORVBreadcrumbs::add(const QString& category, const QString& message, ORVBreadcrumbLevel level, const QMap<QString, QString>& data)
{
    // Redaction comes before make cuts the text, so the redactor sees whole values and not pieces
    // ending at the limit.
    QMap<QString, QString> redacted;
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        redacted.insert(it.key(), redactor_.redact(it.value()));
    ORVBreadcrumb crumb = ORVBreadcrumb::make(clock_(), category, level, redactor_.redact(message), std::move(redacted));
    {
        std::lock_guard guard(mutex_);
        items_.append(std::move(crumb));
        if (items_.size() > kCapacity)
            items_.remove(0, items_.size() - kCapacity);
    }
    // scheduleWrite takes mutex_, which is not recursive, so the guard above must be gone by now.
    scheduleWrite();
}

void ORVBreadcrumbs::scheduleWrite()
{
    {
        std::lock_guard guard(mutex_);
        if (writePending_)
            return;
        writePending_ = true;
    }
    queue_.postAfter(stridelog::Duration::seconds(writeDelay_), [this] { writeNow(); });
}

void ORVBreadcrumbs::writeNow()
{
    std::optional<QString> target;
    QList<ORVBreadcrumb> items;
    {
        std::lock_guard guard(mutex_);
        // Cleared in the same locked step that copies the list: a breadcrumb added later finds no
        // write pending and schedules a new one, so none is missed.
        writePending_ = false;
        target = file_;
        items = items_;
    }
    if (!target)
        return;
    nlohmann::json array = nlohmann::json::array();
    for (const ORVBreadcrumb& b : items)
        array.push_back(b.toJSON());
    // The folder is the owner's alone; the file itself takes the process's
    // usual permissions.
    files::writeAtomically(*target, ORVJSON::encode(array), files::FileAccess::processDefault);
    writes_.fetch_add(1);
}

QList<ORVBreadcrumb> ORVBreadcrumbs::snapshot() const
{
    std::lock_guard guard(mutex_);
    return items_;
}

void ORVBreadcrumbs::clear()
{
    {
        std::lock_guard guard(mutex_);
        items_.clear();
    }
    scheduleWrite();
}

void ORVBreadcrumbs::removeAll()
{
    if (const std::optional<QString> target = file())
        files::removeFile(*target);
}

} // namespace orv
