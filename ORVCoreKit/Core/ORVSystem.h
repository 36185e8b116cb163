#pragma once
// Small queries about the running system that client descriptions, log
// lines and the crash guard use. No state besides two values computed once.
#include "Platform/Instant.h"

#include <QString>

#include <optional>
#include <sys/types.h>

namespace orv::ORVSystem {

// Operating-system version: the distribution's version ("12", "24.04"), else
// the kernel's major.minor.
QString osVersion();
// Human name of the operating system ("Debian GNU/Linux 12 (bookworm)").
QString osName();
// The kernel release ("6.1.0-18-amd64"); empty when unknown. Computed once.
QString osBuild();
// The hardware model (firmware product name); empty when the firmware names
// none.
// Computed once.
QString model();
// The architecture the program was built for ("x86_64", "arm64").
QString architecture();
// A kernel parameter by its dotted name ("kernel.osrelease" reads
// /proc/sys/kernel/osrelease): the text before the first zero byte, without
// the closing line feed; nothing when it cannot be read or is empty.
std::optional<QString> sysctlString(const QString& name);
// When the process with this id started; nothing when it cannot be read.
std::optional<stridelog::Instant> processStartTime(pid_t pid);
// The current process's start, or now when it cannot be read.
stridelog::Instant currentProcessStartTime();

} // namespace orv::ORVSystem
