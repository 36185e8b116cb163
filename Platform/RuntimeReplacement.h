#pragma once
// A program's start without $XDG_RUNTIME_DIR: the private replacement folder
// (xdg::runtimeDirOrReplacement in Places.h) is named in XDG_RUNTIME_DIR for
// this process, so that Qt, which would otherwise warn and pick a folder of
// its own, and every part of the program agree on one runtime folder. Main
// thread, before the application object exists.
namespace stridelog::xdg {
void adoptRuntimeReplacement();
} // namespace stridelog::xdg
