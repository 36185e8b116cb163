#include "Folder/B.h"
#include "Folder/A.h"
