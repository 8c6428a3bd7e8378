#pragma once

#include "util/PathConvention.h"

#include <QString>

// The two things the user chooses before "&Start": the local web root and
// the error page inside it, with the rules that tie them together.
class SiteSettings {
public:
    static inline const QString None = QStringLiteral("(kein)");

    explicit SiteSettings(QUASTSAMMLUNG::PathConvention convention =
                              QUASTSAMMLUNG::PathConvention::Native());

    // Takes the picked folder as the web root and drops the page. An empty
    // folder (cancel) changes nothing. True when the settings changed.
    bool SetLocalWebRoot(const QString& folder);

    // Takes the file as the page when it lies inside the web root.
    bool AcceptErrorPage(const QString& fullPath);

    bool IsReadyToStart() const;

    const QString& LocalWebRoot() const { return localWebRoot_; }
    const QString& LocalWebRootText() const { return localWebRootText_; }
    const QString& Users404PageText() const { return users404PageText_; }

private:
    QUASTSAMMLUNG::PathConvention convention_;
    QString localWebRoot_;
    QString localWebRootText_ = None;
    QString users404PageText_ = None;
};
