// A filled oval without border: the stage bullets of the main window.
#ifndef UI_OVAL_H
#define UI_OVAL_H

#include <QColor>
#include <QWidget>

class Oval : public QWidget
{
    Q_OBJECT
public:
    explicit Oval(QWidget *parent = nullptr);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = Qt::white;
};

#endif // UI_OVAL_H
