#pragma once

#include <QString>

class Form1;

// The main window's commands; Form1 only dispatches to them.
namespace Module1 {

// Lets the user pick the web root in the folder browser.
void ChooseLocalWebRoot(Form1& form);

// Enables "&Start" exactly when both settings are chosen.
void UpdateStartButton(Form1& form);

// Lets the user pick the error page inside the web root; offers to choose
// again when the file lies outside.
void Choose404Page(Form1& form);

// Shows the file-open dialog; the chosen file's full path, or empty on cancel.
QString AskFor404Page(Form1& form, const QString& currentPageText);

}  // namespace Module1
