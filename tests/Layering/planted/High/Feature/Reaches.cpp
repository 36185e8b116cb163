// A feature folder reaching back into the composition root that builds it.
#include "High/High.h"
#include "High/Root/Composition.h"
