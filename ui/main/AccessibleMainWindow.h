#pragma once

// Qt announces a plain top-level widget as an anonymous pane; screen readers
// should meet the main window as a frame, like any application's, without
// its decorative picture. Installs the accessibility factory that makes it
// so; installing it again changes nothing.
void InstallAccessibleMainWindow();
