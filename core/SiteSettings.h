#pragma once

#include "util/PathConvention.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

// The two things the user chooses before "&Start": the local web root and
// the error page inside it, with the rules that tie them together.
class SiteSettings {
    Q_DECLARE_TR_FUNCTIONS(SiteSettings)

public:
    // What a label shows for a setting not chosen yet: "(kein)".
    static QString None();
    // Why a page outside the web root is not taken.
    static QString OutsideWebRootReason();

    // The page's file: the web root joined with the page text, which begins
    // with the separator that ends the root.
    static QString PageFile(const QString& webRoot, const QString& pageText);

    explicit SiteSettings(
        QUASTSAMMLUNG::PathConvention convention = QUASTSAMMLUNG::PathConvention::Native());

    // Takes the picked folder as the web root and drops the page. An empty
    // folder (cancel) changes nothing. True when the settings changed.
    bool SetLocalWebRoot(const QString& folder);

    // Takes the file as the page when it lies inside the web root.
    bool AcceptErrorPage(const QString& fullPath);

    bool IsReadyToStart() const;

    // The web root with its final separator; empty while none is chosen.
    QString LocalWebRoot() const { return localWebRoot_.value_or(QString()); }
    // The texts the labels show: the web root and the page's path inside
    // it, or None.
    QString LocalWebRootText() const { return localWebRoot_.value_or(None()); }
    QString Users404PageText() const { return users404Page_.value_or(None()); }
    // The chosen page's file; nullopt while no page is chosen.
    std::optional<QString> Users404PageFile() const;

private:
    QUASTSAMMLUNG::PathConvention convention_;
    std::optional<QString> localWebRoot_;
    std::optional<QString> users404Page_;
};
