// The About window: banner, web address, scrolling credits and version.
#ifndef UI_WNDABOUT_H
#define UI_WNDABOUT_H

#include <QPointer>
#include <QWidget>

class MenuBar1;
class PictureCanvas;
class QAction;
class QLabel;
class QTimer;

// A fixed 276 x 350 window, centred on the screen. Its credits rise one
// pixel every 50 ms from 20 pixels below the canvas and start again once
// their first baseline reaches -300. A press on the banner or the web
// address asks for the home page (homePageRequested); opening it is the
// application's business. Closing the window deletes it; the application
// keeps at most one. User-interface thread only.
class wndAbout : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kSize{276, 350};
    // Where the credits start again once their first baseline reaches it.
    static constexpr qint64 kWrapAt = -300;

    // webAddress is the home page's host name, shown as it is; shortVersion
    // follows the "v" of the version label.
    wndAbout(const QString &webAddress, const QString &shortVersion, QWidget *parent = nullptr);
    ~wndAbout() override;

    QLabel *txtWebAddress() const { return m_txtWebAddress; }
    QTimer *tmrScroll() const { return m_tmrScroll; }
    QWidget *cnvAboutText() const { return m_cnvAboutText; }
    QLabel *txtVersion() const { return m_txtVersion; }
    PictureCanvas *cnvHeaderBG() const { return m_cnvHeaderBG; }
    PictureCanvas *cnvHeaderX() const { return m_cnvHeaderX; }

    // The baseline of the credits' first line, in the canvas's coordinates.
    qint64 yScroll() const { return m_yScroll; }
    // The position the credits start from: the canvas's height + 20.
    qint64 scrollStart() const;

    // Binds the menu bar's File > Close to this window for as long as it is
    // in front (shown and not minimised): the item is enabled then, and
    // closes this window.
    void AddMenuHandlers(MenuBar1 &menuBar);
    // Closes the window; true (handled).
    bool FileClose_Action();
    // One tick of the scroll timer.
    void tmrScroll_Action();

signals:
    void homePageRequested();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Event_Open(const QString &shortVersion);
    void updateFileClose();

    QLabel *m_txtWebAddress;
    QTimer *m_tmrScroll;
    QWidget *m_cnvAboutText;
    QLabel *m_txtVersion;
    PictureCanvas *m_cnvHeaderBG;
    PictureCanvas *m_cnvHeaderX;
    qint64 m_yScroll = 0;
    QPointer<QAction> m_fileClose;
};

#endif // UI_WNDABOUT_H
