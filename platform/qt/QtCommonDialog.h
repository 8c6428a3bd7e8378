#pragma once

#include "platform/api/DesktopServices.h"

#include <QPointer>

class QFileDialog;
class QWidget;

// The file-open dialog of one owner window. It keeps its settings between
// openings, as the caller expects, and shows them in a fresh QFileDialog
// each time, so that nothing of an earlier opening lingers in the widget.
class QtCommonDialog : public CommonDialog {
public:
    explicit QtCommonDialog(QWidget* owner) : owner_(owner) {}

    void SetFileName(const QString& fileName) override { fileName_ = fileName; }
    void SetInitDir(const QString& folder) override { initDir_ = folder; }
    void SetCancelError(bool raise) override { cancelError_ = raise; }
    void SetDialogTitle(const QString& title) override { title_ = title; }
    void SetFlags(std::uint32_t flags) override { flags_ = flags; }
    void SetFilter(const QString& filter) override { filter_ = filter; }
    void SetFilterIndex(int oneBasedIndex) override { filterIndex_ = oneBasedIndex; }
    void ShowOpen() override;
    QString FileName() const override { return fileName_; }

private:
    void Prepare(QFileDialog& dialog) const;

    QPointer<QWidget> owner_;
    QString fileName_;
    QString initDir_;
    QString title_;
    QString filter_;
    std::uint32_t flags_ = 0;
    int filterIndex_ = 1;
    bool cancelError_ = false;
};
