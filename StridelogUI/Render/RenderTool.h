#pragma once
// The render harness's command line: draws the render scenes offscreen into
// PNG files, one per scene, variant and locale. `extra` adds the scenes of a
// module above this one (the application's keyboard views), drawn from the
// same fixtures; one with the id of a catalogue scene replaces it (the
// Widgets page with the real widget views in place of skeletons).
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <QString>

#include <functional>
#include <vector>

namespace stridelog {

using ExtraScenes = std::function<std::vector<RenderScene>(const UIFixtures&)>;

// The program's own name and version, as its --help, --version and errors
// give them ("stridelog-render", "1.0.0 (build 1)").
struct RenderToolName {
    QString program;
    QString version;
};

// Reads the command line (--help, --version and a wrong option are answered
// before anything is drawn), then creates the application object; answers
// the process's exit status.
int renderToolMain(int argc, char** argv, const RenderToolName& name, const ExtraScenes& extra = nullptr);

} // namespace stridelog
