// Page 5 of the main window (Install): the deletions and downloads.
#include "PageInstall.h"

#include "EdgeLocks.h"

PageInstall::PageInstall(EdgeLocks &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageInstall"));
}
