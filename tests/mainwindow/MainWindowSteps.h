#pragma once

#include "tests/support/FixtureFiles.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui/main/Form1.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

// What the user sees of the main window's settings: both label texts and
// whether "&Start" can be pressed.
struct WindowState {
    QString webRoot;
    QString page;
    bool startEnabled = false;

    bool operator==(const WindowState&) const = default;
};

// A label of the window by its name, e.g. "LocalWebRootLBL".
inline const QLabel* LabelOf(const Form1& form, const char* name)
{
    return form.findChild<const QLabel*>(QLatin1String(name));
}

inline WindowState StateOf(const Form1& form)
{
    const QLabel* webRoot = LabelOf(form, "LocalWebRootLBL");
    const QLabel* page = LabelOf(form, "Users404PageLBL");
    return {webRoot ? webRoot->text() : QStringLiteral("<fehlt>"),
            page ? page->text() : QStringLiteral("<fehlt>"),
            form.Btn(Form1::StartBtn)->isEnabled()};
}

inline char* toString(const WindowState& state)
{
    return QTest::toString(
        QStringLiteral("{%1 | %2 | Start %3}")
            .arg(state.webRoot, state.page,
                 state.startEnabled ? QStringLiteral("an") : QStringLiteral("aus")));
}

// A path under a folder as the desktop spells it.
inline QString NativeJoin(const QString& folder, const QString& relative)
{
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + relative);
}

// Picks the folder as web root and then the page in the file-open dialog.
inline void ChooseRootAndPage(Form1& form, ScriptedDesktop& desktop, const QString& root,
                              const QString& page)
{
    desktop.ExpectFolder(QDir::toNativeSeparators(root));
    form.Btn(Form1::ChooseWebRootBtn)->click();
    desktop.ExpectFileOpen(NativeJoin(root, page));
    form.Btn(Form1::Choose404PageBtn)->click();
}
