// Page 1 of the main window: the content licence of the library.
#include "PageLicense.h"

#include "AutoHeightPushButton.h"
#include "EdgeLocks.h"
#include "Labels.h"
#include "Texts.h"

#include <QLabel>

PageLicense::PageLicense(EdgeLocks &locks, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageLicense"));
    const Locks stretch = Lock::Left | Lock::Top | Lock::Right;

    m_txtLicenceIntro = createLabel(this, "txtLicenceIntro");
    m_txtLicenceIntro->setWordWrap(true);
    setLabelText(m_txtLicenceIntro, Text::wndMain::kLicenseText1());
    locks.place(m_txtLicenceIntro, {284, 139, 585, 92}, stretch);

    m_btnViewLicense = new AutoHeightPushButton(this);
    m_btnViewLicense->setObjectName(QStringLiteral("btnViewLicense"));
    m_btnViewLicense->setText(Text::wndMain::kLicenseText2());
    locks.place(m_btnViewLicense, {312, 237, 529, 20}, stretch);

    // Two points left of the other labels of the pages, as designed.
    m_txtLicenseAddress = createLabel(this, "txtLicenseAddress");
    m_txtLicenseAddress->setWordWrap(true);
    setLabelText(m_txtLicenseAddress, Text::wndMain::kLicenseText3());
    locks.place(m_txtLicenseAddress, {282, 291, 585, 92}, stretch);
}
