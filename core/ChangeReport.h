#pragma once

#include "core/HtaccessChange.h"

#include <QString>
#include <QStringList>

// What the user reads after .htaccess was written, in German and without
// any widget, so that a box and a command line show the same lines.
struct ChangeReport {
    // "Fertig: Alle Eintragungen abgeschlossen."
    QString headline;
    // "Datei:", and the file written: its full path with the system's
    // separators.
    QString fileLabel;
    QString file;
    // One fact a line: the line appended, the page it names, the old lines
    // dropped, and whatever else changed in the file.
    QStringList facts;
    // The dropped lines themselves under a heading of their own, the first
    // ones, then how many more; empty when none went.
    QStringList details;
};

ChangeReport ReportOfChange(const HtaccessChange& change);

// What the user reads after the way back was taken: the old file is back,
// or the file that was not there before is gone again.
QString UndoneText(const QString& path, bool hadOldFile);
