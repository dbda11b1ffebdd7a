// Page 3 of the main window (Settings): the X-Plane folder and the library's settings.
#include "PageSettings.h"

#include "EdgeLocks.h"

PageSettings::PageSettings(EdgeLocks &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageSettings"));
}
