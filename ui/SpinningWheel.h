// An indeterminate progress indicator that spins while it is visible.
#ifndef UI_SPINNINGWHEEL_H
#define UI_SPINNINGWHEEL_H

#include <QTimer>
#include <QWidget>

class SpinningWheel : public QWidget
{
    Q_OBJECT
public:
    explicit SpinningWheel(QWidget *parent = nullptr);

    bool isSpinning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};

#endif // UI_SPINNINGWHEEL_H
