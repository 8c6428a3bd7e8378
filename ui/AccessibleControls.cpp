/*
 * Gives screen readers tailored interfaces for the program's own controls. A factory gives the
 * logo a link interface whose press action calls the logo's Press, and gives a horizontal or
 * vertical line frame the separator role. For any other object it returns nullptr, so Qt uses its
 * default interface. A dynamic property marks controls as decorative. AccessibleContainer rebuilds
 * its filtered child list on every query, so child, childCount, indexOfChild and childAt agree on
 * one order.
 */
#include "ui/AccessibleControls.h"

#include "ui/MakerLogo.h"

#include <QFrame>

namespace {

// Property name shared by MarkDecorative, which sets it, and IsDecorative, which reads it; a
// widget without the property reads as not decorative.
const char* const DecorativeProperty = "decorative";

bool IsDecorative(const QObject* object)
{
    return object->property(DecorativeProperty).toBool();
}

// The logo offers the press a click gives.
class AccessibleLogo : public QAccessibleWidget {
public:
    explicit AccessibleLogo(MakerLogo* logo) : QAccessibleWidget(logo, QAccessible::Link) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override
    {
        // Any other action name is ignored.
        if (actionName == pressAction())
            static_cast<MakerLogo*>(widget())->Press();
    }
};

bool IsDividingLine(const QFrame* frame)
{
    return frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine;
}

QAccessibleInterface* AccessibleControl(const QString& className, QObject* object)
{
    if (className == QLatin1String(MakerLogo::staticMetaObject.className()))
        return new AccessibleLogo(static_cast<MakerLogo*>(object));
    if (className == QLatin1String("QFrame")) {
        auto* frame = qobject_cast<QFrame*>(object);
        // A QFrame of another shape, such as a box or panel, keeps Qt's own interface.
        if (frame && IsDividingLine(frame))
            return new QAccessibleWidget(frame, QAccessible::Separator);
    }
    return nullptr;
}

}  // namespace

void MarkDecorative(QWidget* control)
{
    control->setProperty(DecorativeProperty, true);
}

AccessibleContainer::AccessibleContainer(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

QList<QWidget*> AccessibleContainer::Children() const
{
    QList<QWidget*> children;
    for (QObject* object : widget()->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Child widgets that are windows of their own, such as owned dialogs, are left out along
        // with decorative ones.
        if (child && !child->isWindow() && !IsDecorative(child))
            children.append(child);
    }
    return children;
}

int AccessibleContainer::childCount() const
{
    return static_cast<int>(Children().size());
}

QAccessibleInterface* AccessibleContainer::child(int index) const
{
    const QList<QWidget*> children = Children();
    // An index outside the filtered list gives nullptr.
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int AccessibleContainer::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    // indexOf gives -1 for a widget that is filtered out or is no child of this widget.
    return static_cast<int>(Children().indexOf(qobject_cast<QWidget*>(child->object())));
}

QAccessibleInterface* AccessibleContainer::childAt(int x, int y) const
{
    QAccessibleInterface* found = QAccessibleWidget::childAt(x, y);
    // A hit on a decorative child reports nothing, matching Children, which leaves it out.
    if (found && found->object() && IsDecorative(found->object()))
        return nullptr;
    return found;
}

void InstallAccessibleControls()
{
    QAccessible::installFactory(&AccessibleControl);
}
