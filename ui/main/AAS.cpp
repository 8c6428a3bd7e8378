#include "AAS.h"
