// Data protection functions; everything lives in <wincrypt.h>.
#pragma once

#include "wincrypt.h"
