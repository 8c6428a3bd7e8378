#pragma once

#include "check/Finding.h"
#include "check/Site.h"

#include <QByteArrayView>

namespace SiteCheck {

// The page's references that break: relative ones, which the browser looks
// for in another folder when Apache shows the page for a missing URL
// deeper down, and ones whose file the site lacks.
void CheckLinks(const Site& site, QByteArrayView page, Report& report);

}  // namespace SiteCheck
