#pragma once

#include "check/Finding.h"

#include <QByteArrayView>

namespace SiteCheck {

// The rest of the site's .htaccess as Apache reads it: a byte-order mark or
// a line too long for Apache's buffer, either of which makes Apache answer
// 500 for every URL of the site, and a catch-all rewrite (or
// FallbackResource) that sends every missing URL elsewhere, so that Apache
// never answers 404. The findings name the file as label.
void CheckHtaccess(QByteArrayView htaccess, const QString& label, Report& report);

}  // namespace SiteCheck
