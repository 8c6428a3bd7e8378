#include "QtDesktopServices.h"
