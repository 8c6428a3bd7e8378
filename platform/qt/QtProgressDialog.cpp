#include "platform/qt/QtProgressDialog.h"

#include <QCoreApplication>

namespace {

constexpr int HalfASecond = 500;

}  // namespace

QtProgressDialog::QtProgressDialog(QWidget* owner, const QString& label, const QString& title,
                                   std::function<void()> cancelled)
    : dialog_(label, QCoreApplication::translate("ProgressDialog", "Abbrechen"), 0, 0,
              owner ? owner->window() : nullptr)
{
    dialog_.setWindowTitle(title);
    dialog_.setWindowModality(Qt::WindowModal);
    // Shown and hidden by its owner, not by the progress it reaches.
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setMinimumDuration(HalfASecond);
    // The minimum restarts the timer that shows the dialog.
    dialog_.setValue(0);
    QObject::connect(&dialog_, &QProgressDialog::canceled, &dialog_,
                     [cancelled = std::move(cancelled)] { cancelled(); });
}

void QtProgressDialog::SetProgress(int done, int total)
{
    // Cancelled, it stays hidden for the rest of the work.
    if (dialog_.wasCanceled())
        return;
    dialog_.setMaximum(total);
    dialog_.setValue(done);
}
