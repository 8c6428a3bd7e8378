#include "DocumentLauncher.h"
