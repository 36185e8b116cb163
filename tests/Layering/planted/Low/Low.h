#pragma once
#include <QString>
// #include "High/High.h" (a comment, not an include)
#include "Low/Other.h"
#include <unicode/utypes.h>
