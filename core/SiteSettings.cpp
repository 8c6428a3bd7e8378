#include "core/SiteSettings.h"

#include "util/StringHelpers.h"

SiteSettings::SiteSettings(QUASTSAMMLUNG::PathConvention convention) : convention_(convention) {}

bool SiteSettings::SetLocalWebRoot(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    localWebRoot_ = QUASTSAMMLUNG::AddSeparator(folder, convention_.separator);
    localWebRootText_ = localWebRoot_;
    users404PageText_ = None;
    return true;
}

bool SiteSettings::AcceptErrorPage(const QString& fullPath)
{
    // Without a root there is no separator for the page path to start at.
    if (localWebRoot_.isEmpty())
        return false;
    const qsizetype rootLength = localWebRoot_.size();
    if (QStringView(fullPath).left(rootLength).compare(localWebRoot_, convention_.nameCase) != 0)
        return false;
    users404PageText_ = fullPath.mid(rootLength - 1);
    return true;
}

bool SiteSettings::IsReadyToStart() const
{
    return localWebRootText_ != None && users404PageText_ != None;
}
