/*
 * Measures, for each control of a window that shows a text, the room its text is drawn into and
 * the rectangle the text takes there. TextFitsOf walks all descendants and picks a measure by
 * type: group box captions, tool buttons and push buttons are computed from the style's rectangles
 * and the control's font metrics, while labels are measured from their actual drawing through
 * DrawnTextOf. CutTexts and LogTightest only read the resulting list.
 */
#include "tests/support/TextFit.h"

#include "tests/support/DrawnText.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QToolButton>

#include <algorithm>

namespace {

// The caption sits in the frame's top edge, above everything inside.
TextFit GroupBoxFit(const QGroupBox& box)
{
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    // The option is filled like the group box's own painting so the style returns the same label
    // rectangle.
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);

    // The room ends at the highest direct child; with children at y 18 and 40 it is 18 pixels
    // tall, with none it is the whole box.
    int contentsTop = box.height();
    for (const QWidget* child : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        contentsTop = std::min(contentsTop, child->y());
    // The style draws one line from the label's top left.
    const QRect taken(label.topLeft(), box.fontMetrics().size(Qt::TextShowMnemonic, box.title()));
    return {box.objectName(), box.title(), QRect(0, 0, box.width(), contentsTop), taken};
}

// A picture with its caption beneath, as the style draws a tool button.
TextFit ToolButtonFit(const QToolButton& button)
{
    const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    const QRect label = button.rect().adjusted(frame, frame, -frame, -frame);
    // The caption's room starts below the icon and a 3-pixel gap and ends a pixel above the frame:
    // frame 2, icon 32 high gives a top of 2 + 35 = 37.
    const QRect room = label.adjusted(0, button.iconSize().height() + 4 - 1, 0, -1);
    const QSize size = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    QRect taken(QPoint(), size);
    taken.moveCenter(room.center());
    return {button.objectName(), button.text(), room, taken};
}

// A button's caption in its contents, on one line or, for a button that
// wraps its caption, on as many as it takes.
TextFit PushButtonFit(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRect room =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    // Matched by class name, so any class called WrappingButton wraps without this file knowing
    // its type.
    if (button.inherits("WrappingButton"))
        flags |= Qt::TextWordWrap;
    // With AlignCenter the bounding rectangle is placed inside room, as the button centres its
    // caption.
    return {button.objectName(), button.text(), room,
            button.fontMetrics().boundingRect(room, flags, button.text())};
}

// A label's text as it draws it, wrapped, indented or elided, inside its
// frame and margin.
TextFit LabelFit(QLabel& label)
{
    // contentsRect already leaves out the frame; the margin is taken off each side.
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(),
                                                     -label.margin(), -label.margin());
    const DrawnText drawn = DrawnTextOf(label);
    // Rounded outward to whole pixels, so a fractional overhang still counts as not fitting.
    return {label.objectName(), drawn.text, room, drawn.rect.toAlignedRect()};
}

}  // namespace

int TextFit::Slack() const
{
    // Room 100x20 and text 90x22 give min(10, -2) = -2.
    return std::min(room.width() - taken.width(), room.height() - taken.height());
}

QString TextFit::Describe() const
{
    // Only the first line, at most 40 characters; " ..." marks any shortening, including a dropped
    // second line.
    const QString start = text.section(QLatin1Char('\n'), 0, 0).left(40);
    const QString shown = start.size() < text.size() ? start + QStringLiteral(" ...") : text;
    return QStringLiteral("%1 \"%2\": Text %3x%4 bei (%5,%6), Platz %7x%8 bei (%9,%10)")
        .arg(control, shown)
        .arg(taken.width())
        .arg(taken.height())
        .arg(taken.x())
        .arg(taken.y())
        .arg(room.width())
        .arg(room.height())
        .arg(room.x())
        .arg(room.y());
}

QList<TextFit> TextFitsOf(const QWidget& window)
{
    QList<TextFit> fits;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (const auto* box = qobject_cast<const QGroupBox*>(control))
            fits.append(GroupBoxFit(*box));
        else if (const auto* tool = qobject_cast<const QToolButton*>(control))
            fits.append(ToolButtonFit(*tool));
        else if (const auto* push = qobject_cast<const QPushButton*>(control))
            fits.append(PushButtonFit(*push));
        else if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty())
            fits.append(LabelFit(*label));
    }
    return fits;
}

QStringList CutTexts(const QList<TextFit>& fits)
{
    QStringList cut;
    for (const TextFit& fit : fits) {
        if (!fit.Fits())
            cut.append(fit.Describe());
    }
    return cut;
}

void LogTightest(const QWidget& window, const QList<TextFit>& fits)
{
    // An empty list has no tightest text; min_element would return end.
    if (fits.isEmpty())
        return;
    // On equal slack the first control in the list is reported.
    const auto tightest =
        std::min_element(fits.begin(), fits.end(),
                         [](const TextFit& a, const TextFit& b) { return a.Slack() < b.Slack(); });
    qInfo("%g pt, Pixelverhältnis %g, Fenster %dx%d: am knappsten %s", window.font().pointSizeF(),
          window.devicePixelRatioF(), window.width(), window.height(),
          qPrintable(tightest->Describe()));
}
