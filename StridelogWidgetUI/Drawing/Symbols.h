#pragma once
// The interface's icons: the one symbol set the support kit's interface
// holds, under the name the application's views use.
#include "ORVCoreKitUI/ORVSymbolSet.h"

namespace stridelog {
namespace Symbols = orv::ORVSymbolSet;
} // namespace stridelog
