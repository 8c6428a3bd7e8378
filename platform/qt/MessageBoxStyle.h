#pragma once

#include <QMessageBox>
#include <QString>

// Sets up a QMessageBox from a Windows message-box style (icon value plus
// button-set value: OK alone, or Yes and No) with German button texts, and
// turns the button pressed into the Windows result value.
void ApplyMessageBoxStyle(QMessageBox& box, int style);
int MessageBoxResult(const QMessageBox& box);

// A CR is the Windows line break in message texts; a CR LF stays one break.
QString MessageBoxText(const QString& text);
