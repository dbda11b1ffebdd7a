// A canvas that draws one picture stretched over itself: the header banner.
#ifndef UI_PICTURECANVAS_H
#define UI_PICTURECANVAS_H

#include <QWidget>

class QPixmap;

// Shows the pointing-finger cursor and reports a mouse press as mouseDown();
// it takes no focus and is transparent around the picture.
class PictureCanvas : public QWidget
{
    Q_OBJECT
public:
    using PictureGetter = const QPixmap &(*)();

    PictureCanvas(PictureGetter picture, QWidget *parent = nullptr);

signals:
    void mouseDown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    PictureGetter m_picture;
};

#endif // UI_PICTURECANVAS_H
