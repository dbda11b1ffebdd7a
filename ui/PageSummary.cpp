// Page 6 of the main window (Summary): the end of the run.
#include "PageSummary.h"

#include "EdgeLocks.h"
#include "TickCanvas.h"

PageSummary::PageSummary(EdgeLocks &locks, QWidget *parent)
    : QWidget(parent)
    , m_cnvComplete(new TickCanvas(this))
{
    setObjectName(QStringLiteral("PageSummary"));
    m_cnvComplete->setObjectName(QStringLiteral("cnvComplete"));
    locks.place(m_cnvComplete, {400, 152, 348, 130}, Lock::Left | Lock::Top | Lock::Right);
}
