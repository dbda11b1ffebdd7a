// Page 5 of the main window (Install): the deletions and downloads.
#include "PageInstall.h"

#include "EdgeLocks.h"
#include "Labels.h"
#include "SpinningWheel.h"
#include "Texts.h"

#include <QLabel>
#include <QProgressBar>

namespace {

// A label of one line, level with its bar.
QLabel *rowLabel(QWidget *page, EdgeLocks &locks, const char *name, const QRect &place, Locks edges,
                 Qt::Alignment alignment)
{
    QLabel *label = createLabel(page, name);
    label->setAlignment(alignment | Qt::AlignVCenter);
    locks.place(label, place, edges);
    return label;
}

// Determinate, 0 of 100, hidden; the percentage beside it says what a text
// inside it would.
QProgressBar *bar(QWidget *page, EdgeLocks &locks, const char *name, const QRect &place)
{
    auto *bar = new QProgressBar(page);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
    locks.place(bar, place, Lock::Left | Lock::Right | Lock::Bottom);
    return bar;
}

} // namespace

PageInstall::PageInstall(EdgeLocks &locks, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageInstall"));
    m_bodyText1 = createStatusLine(this, locks, "txtInstallBodyText1", {284, 139, 546, 40});
    m_wheel1 = new SpinningWheel(this);
    m_wheel1->setObjectName(QStringLiteral("prgwInstall1"));
    m_wheel1->hide();
    locks.place(m_wheel1, {840, 137, 16, 16}, Lock::Right);
    m_bodyText2 = createStatusLine(this, locks, "txtInstallBodyText2", {284, 192, 546, 72});

    // Captions right-aligned against their bars, which begin 12 points after
    // them; the overall row's caption stands two points above its bar.
    m_currentFileLabel = rowLabel(this, locks, "txtCurrentFileLabel", {284, 592, 91, 20}, Lock::Bottom, Qt::AlignRight);
    m_currentFileLabel->setText(Text::wndMain::kCurrentFile());
    m_barFile = bar(this, locks, "prgBarFile", {387, 592, 433, 20});
    m_filePercent =
        rowLabel(this, locks, "txtFilePercent", {832, 592, 37, 20}, Lock::Right | Lock::Bottom, Qt::AlignLeft);

    m_allFilesLabel = rowLabel(this, locks, "txtAllFilesLabel", {284, 624, 91, 20}, Lock::Bottom, Qt::AlignRight);
    m_allFilesLabel->setText(Text::wndMain::kAllFiles());
    m_barOverall = bar(this, locks, "prgBarOverall", {387, 626, 433, 20});
    m_overallPercent =
        rowLabel(this, locks, "txtOverallPercent", {832, 626, 37, 20}, Lock::Right | Lock::Bottom, Qt::AlignLeft);
}
