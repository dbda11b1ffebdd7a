// Page 4 of the main window (Compare Local To Remote): the comparison of the local library with the server's.
#include "PageLocalScan.h"

#include "EdgeLocks.h"

PageLocalScan::PageLocalScan(EdgeLocks &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageLocalScan"));
}
