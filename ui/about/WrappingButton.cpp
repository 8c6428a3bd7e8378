/*
 * Draws a push button's caption word-wrapped and centred inside the style's contents rectangle,
 * and tests whether it fits there. CaptionFits and paintEvent use the same flags and the same
 * rectangle, so the test matches what is drawn.
 */
#include "ui/about/WrappingButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// TextShowMnemonic hides the ampersand and underlines the access key, as QPushButton does.
constexpr int CaptionFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

}  // namespace

WrappingButton::WrappingButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
}

bool WrappingButton::CaptionFits() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect room = CaptionRoom(option);
    // The wrapped text's bounding box must lie wholly inside the room; a single word wider than
    // the room, or too many lines, fails the test.
    return room.contains(fontMetrics().boundingRect(room, CaptionFlags, text()));
}

QRect WrappingButton::CaptionRoom(const QStyleOptionButton& option) const
{
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void WrappingButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;

    // The style draws the frame and focus without text; the caption follows wrapped.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawItemText(CaptionRoom(option), CaptionFlags, option.palette, isEnabled(), caption,
                         QPalette::ButtonText);
}
