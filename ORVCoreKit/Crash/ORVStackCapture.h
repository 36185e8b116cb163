#pragma once
// Turns raw return addresses into the stack and image list of the report
// wire model: frames as (image position, offset from the image's load
// address, optional symbol), images as (file name, build-id text,
// architecture). Symbols are added only for frames in system libraries, as
// the dynamic symbol table names them (never demangled). All knowledge of
// images comes from the crash handler's image table.
#include "ORVCoreKit/Core/ORVCoreComponents.h"
#include "ORVCoreKit/Reports/ORVReport.h"

#include <QList>
#include <QString>

#include <optional>

namespace orv {

struct ORVCrashImage;

namespace ORVStackCapture {

inline constexpr qsizetype kMaxThreads = 8;
inline constexpr qsizetype kMaxAddresses = 128;

using Capture = ORVCapturedStack;

Capture makeStack(const QList<ORVStackThreadAddresses>& samples);
// The calling thread without its innermost `skipping` frames (this call's
// own frames are never included). Name: the given one, else "main" on the
// main thread, else the thread's name.
Capture captureCurrent(int skipping, const std::optional<QString>& threadName = std::nullopt);
// Fills in symbols of system-library frames that have none yet.
void symbolicate(ORVReport::Stack& stack, const QList<ORVReport::Image>& images);
// Up to 128 return addresses of the noted main thread; empty when it was
// never noted, can't be captured, or this is the main thread.
QList<quint64> captureMainThread();
// The build-id text of the first loaded image with this file name.
std::optional<QString> uuid(const QString& imageName);

// The report image made from a table entry.
ORVReport::Image imageRecord(const ORVCrashImage& entry);
// Whether an object at this path belongs to the operating system.
bool isSystemPath(const char* path);

} // namespace ORVStackCapture

} // namespace orv
