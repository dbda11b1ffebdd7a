// Page 2 of the main window: the check for a newer installer.
#include "PageInstallerVersion.h"

#include "EdgeLocks.h"
#include "Labels.h"
#include "SpinningWheel.h"

#include <QLabel>

PageInstallerVersion::PageInstallerVersion(EdgeLocks &locks, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageInstallerVersion"));
    // Left, top and right edges stay locked, so the lines widen with the window but keep their
    // height.
    const Locks stretch = Lock::Left | Lock::Top | Lock::Right;

    m_bodyText1 = createLabel(this, "txtInstallerVersionBodyText1");
    m_bodyText1->setWordWrap(true);
    // If the content area is 100 wider than the design, this line becomes 644 wide.
    locks.place(m_bodyText1, {284, 139, 544, 40}, stretch);

    m_wheel = new SpinningWheel(this);
    m_wheel->setObjectName(QStringLiteral("prgwCheckInstaller"));
    m_wheel->hide();
    // Locked only on the right, the wheel moves with the right edge, to a left of 940 when the
    // area is 100 wider, and keeps its top.
    locks.place(m_wheel, {840, 137, 16, 16}, Lock::Right);

    m_bodyText2 = createLabel(this, "txtInstallerVersionBodyText2");
    m_bodyText2->setWordWrap(true);
    // The second line begins below the first and has room for several wrapped lines.
    locks.place(m_bodyText2, {284, 204, 544, 205}, stretch);
}
