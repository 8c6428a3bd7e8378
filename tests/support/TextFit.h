#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// How a control's text sits in the control, measured with the control's own
// font and style where the style draws it: the room it is drawn into and the
// rectangle the text takes there. Text outside its room is cut or runs into
// the control's frame.
struct TextFit {
    QString control;
    QString text;
    QRect room;
    QRect taken;

    bool Fits() const { return room.contains(taken); }
    // The smaller of the pixels to spare across and down; negative when
    // the text is larger than its room.
    int Slack() const;
    QString Describe() const;
};

// Every control of the window that shows a text: frame captions, buttons
// and labels (a label's text as it draws it).
QList<TextFit> TextFitsOf(const QWidget& window);

// The descriptions of the texts that do not fit; empty when all fit.
QStringList CutTexts(const QList<TextFit>& fits);

// Logs the window's size and the text with the least room to spare.
void LogTightest(const QWidget& window, const QList<TextFit>& fits);
