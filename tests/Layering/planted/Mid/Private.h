#pragma once
#include "Mid/Public.h"
