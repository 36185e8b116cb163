#pragma once
#include "Low/Low.h"
#include <unicode/uchar.h>
