#pragma once

#include <QAccessibleWidget>

// What screen readers meet of the program's own controls. A decorative
// picture is left out of its window's accessible tree; the maker's logo is
// a link to the maker's home page that can be pressed; a line that divides
// a window is a separator, not an unnamed frame.

// Leaves the control out of the accessible tree of its container, when
// that container's interface is an AccessibleContainer.
void MarkDecorative(QWidget* control);

// A widget's accessible interface whose children are its child widgets
// without the decorative ones, which hit tests pass by too.
class AccessibleContainer : public QAccessibleWidget {
public:
    AccessibleContainer(QWidget* widget, QAccessible::Role role);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QList<QWidget*> Children() const;
};

// Installs the accessibility factory for the logo and the dividing lines;
// installing it again changes nothing.
void InstallAccessibleControls();
