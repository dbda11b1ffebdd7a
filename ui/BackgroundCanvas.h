// The canvas behind the page panel: white, or black in the dark appearance.
#ifndef UI_BACKGROUNDCANVAS_H
#define UI_BACKGROUNDCANVAS_H

#include <QWidget>

class BackgroundCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit BackgroundCanvas(QWidget *parent = nullptr);

    // The colour the canvas paints with its current palette.
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // UI_BACKGROUNDCANVAS_H
