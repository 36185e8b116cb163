#pragma once
#include "Mid/Public.h"
#include "Low/Low.h"
