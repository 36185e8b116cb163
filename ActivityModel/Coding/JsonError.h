#pragma once
// Why a value could not be read from or written to JSON: the data model uses
// the platform's JSON error types under these names. A decoding error carries
// the kind of defect a typed JSON coder distinguishes (type mismatch, null
// value, missing key, unacceptable data), the path of keys that leads to it
// and a readable description.
#include "Platform/Json.h"

namespace stridelog {

using JsonDecodingError = json::JsonDecodeError;
using JsonEncodingError = json::JsonEncodeError;

} // namespace stridelog
