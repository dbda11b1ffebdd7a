// A label for a folder's path: wraps at a blank where it can, anywhere where it must.
#ifndef UI_PATHLABEL_H
#define UI_PATHLABEL_H

#include <QLabel>

// A path seldom has blanks, so a plain word-wrapping label would run a long
// one off its right edge; this one breaks it inside a name instead. Plain
// text only; text() is the path as set.
class PathLabel : public QLabel
{
    Q_OBJECT
public:
    explicit PathLabel(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // UI_PATHLABEL_H
