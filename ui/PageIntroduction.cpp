// Page 0 of the main window: the welcome text.
#include "PageIntroduction.h"

#include "EdgeLocks.h"
#include "Labels.h"
#include "Texts.h"

#include <QLabel>

PageIntroduction::PageIntroduction(EdgeLocks &locks, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageIntroduction"));
    m_txtWelcome = createLabel(this, "txtWelcome");
    m_txtWelcome->setWordWrap(true);
    setLabelText(m_txtWelcome, Text::wndMain::kIntroText());
    // Locked on all four edges, unlike PageLicense's labels, so it also grows in height with the
    // window; the box starts at x 284, y 139, 585 wide, 495 high.
    locks.place(m_txtWelcome, {284, 139, 585, 495}, Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
}
