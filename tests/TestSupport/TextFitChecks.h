#pragma once

// The check every "texts fit" test makes of a scene, for the test programs
// that link the interface module. Header only: the test support library
// itself links no widgets.
#include "StridelogUI/Render/TextFit.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace stridelog::test {

// `scene` hosted at its smallest size in `context`, every text that reaches
// past its box a failure of the running test (named by the caller's trace).
// The hosted window is handed back for the test's further checks.
inline std::unique_ptr<QWidget> hostSmallestFailingOverflows(const RenderScene& scene, const RenderContext& context)
{
    std::unique_ptr<QWidget> hosted = TextFit::hostSmallest(scene, context);
    for (const TextFit::Overflow& overflow : TextFit::overflows(*hosted))
        ADD_FAILURE() << TextFit::describe(overflow).toStdString();
    return hosted;
}

} // namespace stridelog::test
