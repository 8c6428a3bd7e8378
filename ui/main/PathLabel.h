#pragma once

#include <QLabel>

// A label that shows a path on one line as plain text. A path too long for
// the label is elided in the middle, so that its beginning and its last
// folders stay visible; the label's text stays the whole path, which its
// tooltip shows, wrapped, and screen readers read.
class PathLabel : public QLabel {
    Q_OBJECT

public:
    explicit PathLabel(QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextRect() const;
};
