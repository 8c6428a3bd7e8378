#pragma once

#include "platform/api/DesktopServices.h"

#include <QProgressDialog>

#include <functional>

// The progress dialog on QProgressDialog: modal for its owner's window, it
// appears after half a second, or earlier where the steps so far promise a
// longer wait, as QProgressDialog judges by its minimum duration.
class QtProgressDialog : public ProgressDialog {
public:
    QtProgressDialog(QWidget* owner, const QString& label, const QString& title,
                     std::function<void()> cancelled);

    void SetProgress(int done, int total) override;

private:
    QProgressDialog dialog_;
};
