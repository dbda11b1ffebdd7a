// The push button of the main window and the licence sheet.
#ifndef UI_AUTOHEIGHTPUSHBUTTON_H
#define UI_AUTOHEIGHTPUSHBUTTON_H

#include <QPushButton>

// A plain push button that passes its opening on as the signal opened()
// (once, when it is first shown). It never changes its own size.
class AutoHeightPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit AutoHeightPushButton(QWidget *parent = nullptr);

signals:
    void opened();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_opened = false;
};

#endif // UI_AUTOHEIGHTPUSHBUTTON_H
