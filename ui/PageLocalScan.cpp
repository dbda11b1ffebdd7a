// Page 4 of the main window (Compare Local To Remote): the comparison of the local library with the server's.
#include "PageLocalScan.h"

#include "EdgeLocks.h"
#include "Labels.h"
#include "SpinningWheel.h"

#include <QLabel>

namespace {

SpinningWheel *wheel(QWidget *page, EdgeLocks &locks, const char *name, int top)
{
    auto *wheel = new SpinningWheel(page);
    wheel->setObjectName(QLatin1String(name));
    wheel->hide();
    locks.place(wheel, {840, top, 16, 16}, Lock::Right);
    return wheel;
}

} // namespace

PageLocalScan::PageLocalScan(EdgeLocks &locks, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageLocalScan"));
    // The wheels sit a little above their lines' tops, or level with them.
    m_bodyText1 = createStatusLine(this, locks, "txtLocalScanBodyText1", {284, 139, 546, 61});
    m_wheel1 = wheel(this, locks, "prgwLocalScan1", 137);
    m_bodyText2 = createStatusLine(this, locks, "txtLocalScanBodyText2", {284, 214, 546, 63});
    m_wheel2 = wheel(this, locks, "prgwLocalScan2", 214);
    m_bodyText3 = createStatusLine(this, locks, "txtLocalScanBodyText3", {284, 288, 546, 52});
    m_wheel3 = wheel(this, locks, "prgwLocalScan3", 289);
    m_bodyText4 = createStatusLine(this, locks, "txtLocalScanBodyText4", {284, 352, 574, 79});
}
