// Page 6 of the main window (Summary): the end of the run.
#include "PageSummary.h"

#include "EdgeLocks.h"

PageSummary::PageSummary(EdgeLocks &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageSummary"));
}
