// Page 5 of the main window (Install): the deletions and downloads.
#ifndef UI_PAGEINSTALL_H
#define UI_PAGEINSTALL_H

#include <QWidget>

class EdgeLocks;
class QLabel;
class QProgressBar;
class SpinningWheel;

// Two status lines (the deletions, with a wheel hidden until they run; the
// downloads and their errors), both empty until the page's work writes
// them, and at the bottom two rows of caption, bar and percentage: the file
// being downloaded and all files. The bars are hidden and the percentages
// empty until the downloads report; the captions never change.
class PageInstall : public QWidget
{
    Q_OBJECT
public:
    PageInstall(EdgeLocks &locks, QWidget *parent);

    QLabel *txtInstallBodyText1() const { return m_bodyText1; }
    SpinningWheel *prgwInstall1() const { return m_wheel1; }
    QLabel *txtInstallBodyText2() const { return m_bodyText2; }
    QLabel *txtCurrentFileLabel() const { return m_currentFileLabel; }
    QProgressBar *prgBarFile() const { return m_barFile; }
    QLabel *txtFilePercent() const { return m_filePercent; }
    QLabel *txtAllFilesLabel() const { return m_allFilesLabel; }
    QProgressBar *prgBarOverall() const { return m_barOverall; }
    QLabel *txtOverallPercent() const { return m_overallPercent; }

private:
    QLabel *m_bodyText1;
    SpinningWheel *m_wheel1;
    QLabel *m_bodyText2;
    QLabel *m_currentFileLabel;
    QProgressBar *m_barFile;
    QLabel *m_filePercent;
    QLabel *m_allFilesLabel;
    QProgressBar *m_barOverall;
    QLabel *m_overallPercent;
};

#endif // UI_PAGEINSTALL_H
