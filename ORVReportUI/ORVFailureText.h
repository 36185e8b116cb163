#pragma once
// What a request that failed tells the user, in the kit's texts (so in the
// user's language): a transport error by its kind, a refusal in the
// service's own words when it sent some, any other error by its own text.
// The transport's own descriptions are fixed English sentences, which would
// stand alone in English in a translated window; in English the kit's texts
// read the same.
#include "ORVCoreKitUI/ORVStrings.h"

#include <exception>

namespace orv {

struct ORVBrand;

namespace ORVFailureText {
QString of(const std::exception& error, const ORVStrings& strings, const ORVBrand& brand);
} // namespace ORVFailureText

} // namespace orv
