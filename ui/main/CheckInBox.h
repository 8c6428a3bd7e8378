#pragma once

#include "check/Finding.h"

struct ReportBox;

// Puts the site check's report under the lines of the report box: its
// heading, the first ten findings, each with what to do, and the notes; the
// further findings go into the details, after what they hold. The warning
// icon stands for findings about the site.
void AddCheckToBox(const SiteCheck::Report& report, ReportBox& box);
