#include "platform/qt/FrameWatcher.h"

#include <QEvent>
#include <QWidget>

FrameWatcher::FrameWatcher(QWidget* window, std::function<void()> framed)
    : QObject(window),
      window_(window),
      outerSize_(window->frameGeometry().size()),
      framed_(std::move(framed))
{
    window_->installEventFilter(this);
}

// The frame shows in no event of its own: a window manager may put it
// around the window where it stands, so that not even a move is reported.
// The outer size is therefore looked at with every event until the window
// is first activated, by when it has been framed.
bool FrameWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_)
        return false;
    if (event->type() == QEvent::Hide) {
        Stop();
        return false;
    }
    if (window_->frameGeometry().size() != outerSize_) {
        const std::function<void()> framed = std::move(framed_);
        Stop();
        framed();
        return false;
    }
    if (event->type() == QEvent::WindowActivate)
        Stop();
    return false;
}

void FrameWatcher::Stop()
{
    window_->removeEventFilter(this);
    deleteLater();
}
