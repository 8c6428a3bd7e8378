#include "StringHelpers.h"
