#pragma once
#include "Folder/B.h"
