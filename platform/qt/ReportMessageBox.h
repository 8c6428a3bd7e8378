#pragma once

#include "platform/api/DesktopServices.h"

class QAbstractButton;
class QMessageBox;

// Sets up a QMessageBox as a report box: the headline and the lines in its
// text, the path shortened in its middle to keep the box small, the full
// text as the label's tooltip and accessible name when it was, the details
// behind Qt's details button, and OK (default and Escape's) with the extra
// button beside it. Returns the extra button, or none.
QAbstractButton* SetUpReportBox(QMessageBox& box, const ReportBox& report);
