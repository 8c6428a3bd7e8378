#pragma once

class Form1;
class SiteSettings;

// The main window's commands; Form1 only dispatches to them and shows what
// they put into its labels and its "&Start" button.
namespace Module1 {

// Lets the user pick the web root in the folder browser.
void ChooseLocalWebRoot(Form1& form, SiteSettings& settings);

// Lets the user pick the error page inside the web root; offers to choose
// again when the file lies outside.
void Choose404Page(Form1& form, SiteSettings& settings);

}  // namespace Module1
