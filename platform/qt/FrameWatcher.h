#pragma once

#include <QObject>
#include <QSize>

#include <functional>

class QWidget;

// Waits for the window manager to frame a shown top-level window. Under X11
// a new window has no frame when it is shown; its frame and caption come a
// moment later, before the window is first activated. When the window's
// outer size changes by then, framed runs once. The watcher ends then, at
// the first activation or when the window is hidden, and deletes itself.
class FrameWatcher : public QObject {
    Q_OBJECT

public:
    FrameWatcher(QWidget* window, std::function<void()> framed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Stop();

    QWidget* window_;
    QSize outerSize_;
    std::function<void()> framed_;
};
