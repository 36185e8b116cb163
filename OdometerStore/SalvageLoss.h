#pragma once

namespace stridelog {

// What a repair or a damaged write-ahead log cost the history: nothing,
// perhaps something (part of the file did not read, and nothing tells what
// lay there or a backup's older copy stands in), or counts known to be lost.
enum class SalvageLoss { none, possible, known };

} // namespace stridelog
