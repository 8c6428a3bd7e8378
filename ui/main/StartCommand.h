#pragma once

class DesktopServices;
class QObject;
class SiteSettings;

// The "&Start" command: rewrites the web root's .htaccess, checks the site
// (the live check on the event loop, with a progress dialog that can cancel
// it), tells in a report box over owner what changed and what the check
// found, and offers the way back while the box is open; taken, a message
// says that the old file is back. When the program ends during the check,
// no box follows. Whatever fails throws on to the command boundary.
void RunStartCommand(DesktopServices& desktop, QObject* owner, const SiteSettings& settings);
