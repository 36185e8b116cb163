#include "Mid/Private.h"
#include "High/High.h"
