#pragma once

class DesktopServices;
class QObject;
class SiteSettings;

// The "&Start" command: rewrites the web root's .htaccess, tells in a
// report box over owner what changed, and offers the way back while the box
// is open; taken, a message says that the old file is back. Whatever fails
// throws on to the command boundary.
void RunStartCommand(DesktopServices& desktop, QObject* owner, const SiteSettings& settings);
