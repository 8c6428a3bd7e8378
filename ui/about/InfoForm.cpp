#include "InfoForm.h"
