#include "Mid/Public.h"
#  include <Mid/Private.h>
#include "Generated/Config.h"
