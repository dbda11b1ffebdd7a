// A label shown as a web link: the more-info links of the Settings page.
#ifndef UI_LINKLABEL_H
#define UI_LINKLABEL_H

#include <QLabel>

// One line of 10-point underlined text in RGB(0, 0, 254), with the
// pointing-finger cursor. In the dark appearance, where the page behind it is
// black and that blue can hardly be read, the text is a light blue. A press
// reports mouseDown() at once (the release is not waited for); which page it
// opens is the wizard's business.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    LinkLabel(const QString &text, QWidget *parent);

    // The colour the text is drawn in with the current palette.
    QColor linkColor() const;

signals:
    void mouseDown();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyLinkColor();
};

#endif // UI_LINKLABEL_H
