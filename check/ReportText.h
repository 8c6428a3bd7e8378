#pragma once

#include "check/Finding.h"

#include <QString>

#include <vector>

// The words in which the program shows a check's report, the same in the
// window's box and on the command line: a heading, each finding with where
// it is, what is wrong and what to do, and the notes. Findings about this
// computer say so. Lines end in LF.
namespace SiteCheck::ReportText {

// One line: "Die Site-Prüfung hat nichts gefunden." or how many findings
// there are, about the site and on this computer.
QString Heading(const Report& report);

// Three lines: the finding's name and place, what is wrong, and what to do:
//   relativer-verweis: /fehler/404.htm, Zeile 3
//     Der relative Verweis „stil.css“ gilt nur im Ordner der Seite: …
//     Abhilfe: Schreiben Sie den Verweis ab dem Hauptverzeichnis: „/fehler/stil.css“.
QString OfFinding(const Finding& finding);

// The findings about the site before those about this computer, each part
// in the order found.
std::vector<const Finding*> InOrder(const Report& report);

// "Hinweise:" and each note on a line of its own; empty without notes.
QString OfNotes(const Report& report);

// The heading, the findings about the site before those about this
// computer, and the notes, each part after a blank line, ending in LF.
QString OfReport(const Report& report);

}  // namespace SiteCheck::ReportText
