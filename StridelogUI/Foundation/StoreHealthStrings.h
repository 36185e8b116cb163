#pragma once
// The texts of the store's health that the launch and the popover show:
// what a repair left out or which backup it restored, counts not saved at quit, a data
// folder the user may not write to, a data file that can't be written now,
// and what stands in the data file's place. Part of the catalogue (listed in UIStrings.cpp); kept apart so that
// the many views over UIStrings.h do not depend on them.
#include "StridelogUI/Foundation/UIString.h"

namespace stridelog::UIStrings {

namespace Popover {
inline constexpr UIString notFile { u"popover.notFile", u"Something other than a file stands where Stridelog keeps its data file. Stridelog keeps counting and saves everything as soon as a file can be made there again." };
} // namespace Popover

namespace Errors {
inline constexpr UIString storeSalvagedLeftOutMessage { u"error.store.salvagedLeftOut.message", u"Stridelog found a damaged data file and kept everything it could still read from it. %lld damaged entries were left out. The damaged file is kept in Stridelog’s data folder.", UIString::Singular { u"Stridelog found a damaged data file and kept everything it could still read from it. %lld damaged entry was left out. The damaged file is kept in Stridelog’s data folder." } };
inline constexpr UIString storeUnsavedTitle { u"error.store.unsaved.title", u"Some counts weren’t saved" };
inline constexpr UIString storeUnsavedMessage { u"error.store.unsaved.message", u"When Stridelog last quit, it couldn’t write to its data file (the disk may have been full). These counts from the end of that session were lost: %@." };
inline constexpr UIString storeUnsavedInMemoryMessage { u"error.store.unsavedInMemory.message", u"When Stridelog last quit, it still couldn’t write to its data file (it may have been write-protected). These counts made while it waited were lost: %@." };
inline constexpr UIString storeUnsavedNotFileMessage { u"error.store.unsavedNotFile.message", u"When Stridelog last quit, something other than a file, such as a folder or a link, still stood where it keeps its data file. These counts made while it waited were lost: %@." };
inline constexpr UIString storeUnsavedNewerMessage { u"error.store.unsavedNewer.message", u"When Stridelog last quit, it couldn’t write to its data file, because a newer version of Stridelog saved it and this version only reads it. These counts from that session were lost: %@. Update Stridelog to keep your counts." };
inline constexpr UIString storeRestoredDayMessage { u"error.store.restoredDay.message", u"Stridelog found a damaged data file and restored its backup of %@. Counts made after that day may be missing." };
inline constexpr UIString storeInMemoryMessage { u"error.store.inMemory.message", u"Stridelog can’t write to its data file “%@” right now, for example because it is write-protected. Stridelog keeps counting and tries the file again; whatever it still can’t write when you quit is lost, and the next start says how much." };
inline constexpr UIString storeFolderNotWritableMessage { u"error.store.folderNotWritable.message", u"Stridelog isn’t allowed to write to its data folder “%@”. Give your user account write permission for that folder (for example with “chmod u+w” in a terminal, or in the folder’s properties in your file manager), then open Stridelog again." };
// The kinds of counts a quit could not store, listed in one sentence.
inline constexpr UIString storeUnsavedDistance { u"error.store.unsaved.distance", u"%@ of pointer travel" };
inline constexpr UIString storeUnsavedClicks { u"error.store.unsaved.clicks", u"%@ clicks", UIString::Singular { u"%@ click" } };
inline constexpr UIString storeUnsavedScroll { u"error.store.unsaved.scroll", u"%@ of scrolling" };
inline constexpr UIString storeUnsavedKeys { u"error.store.unsaved.keys", u"%@ key presses", UIString::Singular { u"%@ key press" } };
inline constexpr UIString storeUnsavedListPair { u"error.store.unsaved.listPair", u"%1$@ and %2$@" };
inline constexpr UIString storeUnsavedListMore { u"error.store.unsaved.listMore", u"%1$@, %2$@" };
// An amount lost under one small unit: "less than 1 ft", never "0 ft".
inline constexpr UIString storeUnsavedLessThan { u"error.store.unsaved.lessThan", u"less than %@" };
// Part of the damaged file did not read and the repair cannot tell whether
// counts lay there.
inline constexpr UIString storeSalvagedMaybeMissingMessage { u"error.store.salvagedMaybeMissing.message", u"Stridelog found a damaged data file and kept everything it could still read from it. Part of the file could not be read, so some counts may be missing. The damaged file is kept in Stridelog’s data folder." };
// Counts are known to be lost: rows that did not read and that no backup held.
inline constexpr UIString storeSalvagedMissingMessage { u"error.store.salvagedMissing.message", u"Stridelog found a damaged data file and kept everything it could still read from it. Part of the file could not be read, so some counts are missing. The damaged file is kept in Stridelog’s data folder." };
// The write-ahead log (the log of the last writes) was damaged: the counts
// it held are, or may be, lost; the data file itself was sound.
inline constexpr UIString storeLogMissingMessage { u"error.store.logMissing.message", u"The log of Stridelog’s last writes to its data file was damaged, so some of the counts it held are missing. Everything else was kept. The damaged log is kept in Stridelog’s data folder." };
inline constexpr UIString storeLogMaybeMissingMessage { u"error.store.logMaybeMissing.message", u"The log of Stridelog’s last writes to its data file was damaged, so some of the counts it held may be missing. Everything else was kept. The damaged log is kept in Stridelog’s data folder." };
} // namespace Errors

} // namespace stridelog::UIStrings
