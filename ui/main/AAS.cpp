/*
 * Wraps the desktop's folder browser: a cancelled dialog gives an empty string, and the result
 * passes through CutAtNul.
 */
#include "ui/main/AAS.h"

#include "platform/api/DesktopServices.h"
#include "util/StringHelpers.h"

namespace AAS {

QString BrowseForFolder(DesktopServices& desktop, QObject* owner, const QString& prompt)
{
    return QUASTSAMMLUNG::CutAtNul(desktop.BrowseForFolder(owner, prompt).value_or(QString()));
}

}  // namespace AAS
