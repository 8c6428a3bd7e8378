/*
 * Maps a Windows message-box style onto a QMessageBox: the low four bits choose the button set,
 * the next four the icon. Each added button carries its Windows result in the property
 * msgBoxResult, which MessageBoxResult reads back after the box has run, so ApplyMessageBoxStyle
 * must come before exec.
 */
#include "platform/qt/MessageBoxStyle.h"

#include "platform/api/DesktopServices.h"

#include <QCoreApplication>
#include <QPushButton>

#include <vector>

namespace {

struct ButtonKind {
    QMessageBox::StandardButton button;
    const char* text;  // translated in the context "MessageBox"
    int result;
};

const std::vector<ButtonKind>& ButtonSetOf(int style)
{
    // Static, so the sets and their text pointers outlive every box.
    static const std::vector<ButtonKind> ok{
        {QMessageBox::Ok, QT_TRANSLATE_NOOP("MessageBox", "OK"), MsgBoxResult::Ok}};
    static const std::vector<ButtonKind> yesNo{
        {QMessageBox::Yes, QT_TRANSLATE_NOOP("MessageBox", "&Ja"), MsgBoxResult::Yes},
        {QMessageBox::No, QT_TRANSLATE_NOOP("MessageBox", "&Nein"), MsgBoxResult::No}};
    // Any button-set value other than YesNo gets OK alone.
    return (style & 0x0F) == MsgBoxStyle::YesNo ? yesNo : ok;
}

QMessageBox::Icon IconOf(int style)
{
    // Icon values other than Critical and Information show no icon.
    switch (style & 0xF0) {
    case MsgBoxStyle::Critical: return QMessageBox::Critical;
    case MsgBoxStyle::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

void ApplyMessageBoxStyle(QMessageBox& box, int style)
{
    box.setIcon(IconOf(style));
    const auto& buttons = ButtonSetOf(style);
    for (const ButtonKind& kind : buttons) {
        QAbstractButton* button = box.addButton(kind.button);
        button->setText(QCoreApplication::translate("MessageBox", kind.text));
        button->setProperty("msgBoxResult", kind.result);
    }
    // As on Windows, the first button is the default and Enter presses it;
    // Escape and the close box press the last one (OK or No).
    box.setDefaultButton(buttons.front().button);
    box.setEscapeButton(buttons.back().button);
}

int MessageBoxResult(const QMessageBox& box)
{
    // With no click recorded, the escape button's result is returned.
    const QAbstractButton* pressed = box.clickedButton() ? box.clickedButton() : box.escapeButton();
    // With neither a click nor an escape button, the result is Ok.
    return pressed ? pressed->property("msgBoxResult").toInt() : MsgBoxResult::Ok;
}

QString MessageBoxText(const QString& text)
{
    QString result = text;
    // CR LF must be replaced first: replacing lone CRs first would turn "a\r\nb" into "a\n\nb",
    // two breaks.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(u'\r', u'\n');
    return result;
}
