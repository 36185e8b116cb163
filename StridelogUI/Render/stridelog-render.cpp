// stridelog-render: draws the interface's render scenes offscreen into PNG
// files, one per scene, variant (light, dark, each also with increased
// contrast) and locale.
//
//   stridelog-render [--out DIR] [--scene PREFIX]... [--locale ID[:NAME]]...
//                    [--scale N] [--variant V]... [--minimum] [--list]
//
// Files are named by scene id, variant, locale name and scale
// ("stage/page-dark-hc-en@2x.png"); the id's "/" makes a folder.
#include "StridelogUI/Render/RenderTool.h"

#include "ProgramVersion.h"

int main(int argc, char** argv)
{
    return stridelog::renderToolMain(
        argc, argv, { QStringLiteral("stridelog-render"), QStringLiteral(STRIDELOG_VERSION_TEXT) });
}
