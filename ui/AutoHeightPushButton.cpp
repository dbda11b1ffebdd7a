// The push button of the main window and the licence sheet.
#include "AutoHeightPushButton.h"

AutoHeightPushButton::AutoHeightPushButton(QWidget *parent)
    : QPushButton(parent)
{
}

void AutoHeightPushButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        emit opened();
    }
}
