/*
 * Registers a factory that gives Form1 widgets an AccessibleContainer in the window role, so
 * screen readers meet a frame without its decorative children; for any other class, or for an
 * object that is not a widget, it returns nullptr.
 */
#include "ui/main/AccessibleMainWindow.h"

#include "ui/AccessibleControls.h"
#include "ui/main/Form1.h"

namespace {

QAccessibleInterface* AccessibleMainWindow(const QString& className, QObject* object)
{
    // The isWidgetType check makes the static_cast to QWidget valid.
    if (className == QLatin1String(Form1::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new AccessibleContainer(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

void InstallAccessibleMainWindow()
{
    QAccessible::installFactory(&AccessibleMainWindow);
}
