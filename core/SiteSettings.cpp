#include "SiteSettings.h"
