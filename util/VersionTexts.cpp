#include "VersionTexts.h"
