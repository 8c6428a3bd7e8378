#pragma once

#include <QString>
#include <QUrl>

// What the shell's open request means on a desktop that opens URLs: an
// existing local file opens as that file, a "mailto:" link reaches the mail
// program as a proper mailto URL, and anything else (a bare host name with
// or without a path, or a full web address) opens as a web address, over
// https unless it names its scheme.
QUrl ShellTargetUrl(const QString& document);
