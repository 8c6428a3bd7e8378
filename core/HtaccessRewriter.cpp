#include "HtaccessRewriter.h"
