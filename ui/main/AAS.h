#pragma once

#include <QString>

class DesktopServices;
class QObject;

namespace AAS {

// The folder the user confirmed in the folder browser, without a trailing
// separator except for a root; empty on cancel or for an item that is no
// file-system folder.
QString BrowseForFolder(DesktopServices& desktop, QObject* owner, const QString& prompt);

}  // namespace AAS
