// Tests of the About window: its form, the scrolling credits, the home page and File > Close.
#include "MenuBar1.h"
#include "PictureCanvas.h"
#include "Texts.h"
#include "wndAbout.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// init and cleanup run around every test slot, so each test starts with a new host window, menu
// bar and About window.
class wndAboutTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void formAndOpening();
    void creditsRiseOnePixelATickAndWrapAtMinus300();
    void creditsHaveTheirFifteenLines();
    void bannerAndAddressAskForTheHomePage();
    void fileCloseWorksWhileTheWindowIsInFront();
    void quitKeyWorksFromTheAboutWindow();

private:
    // Owns the host window. The About window is created as its child.
    std::unique_ptr<QMainWindow> m_host; // holds the menu bar, as the main window does
    // QPointer becomes null when the About window is deleted, which lets the tests see that File >
    // Close destroyed it.
    QPointer<wndAbout> m_about;
    // After setMenuBar the host owns the menu bar. This pointer is kept only to look up its items.
    MenuBar1 *m_menuBar = nullptr;
};

void wndAboutTest::init()
{
    m_host = std::make_unique<QMainWindow>();
    m_menuBar = new MenuBar1;
    m_host->setMenuBar(m_menuBar);
    m_host->show();
    // The address given here is expected back in txtWebAddress, and the version "2.7.0" in
    // txtVersion as "v2.7.0".
    m_about = new wndAbout(QStringLiteral("quillmandrel.org"), QStringLiteral("2.7.0"), m_host.get());
    // The handlers are attached to the same menu bar the host shows, so items triggered later
    // reach this About window.
    m_about->AddMenuHandlers(*m_menuBar);
    m_about->show();
    // Waiting for exposure makes sure geometry and painting are real before any test reads them.
    QVERIFY(QTest::qWaitForWindowExposed(m_about.data()));
}

void wndAboutTest::cleanup()
{
    // Deleting a null pointer does nothing, so this also holds when a test has already closed and
    // destroyed the window.
    delete m_about.data();
    m_host.reset();
}

void wndAboutTest::formAndOpening()
{
    QCOMPARE(m_about->windowTitle(), QStringLiteral("About Quillmandrel Installer"));
    QCOMPARE(m_about->size(), QSize(276, 350));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(m_about->minimumSize(), m_about->maximumSize());
    QVERIFY(!(m_about->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_about->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(m_about->txtWebAddress()->text(), QStringLiteral("quillmandrel.org"));
    QCOMPARE(m_about->txtWebAddress()->geometry(), QRect(20, 80, 236, 20));
    QCOMPARE(m_about->cnvAboutText()->geometry(), QRect(20, 112, 236, 198));
    QCOMPARE(m_about->txtVersion()->geometry(), QRect(156, 322, 100, 20));
    QCOMPARE(m_about->txtVersion()->text(), QStringLiteral("v2.7.0"));
    QCOMPARE(m_about->cnvHeaderBG()->geometry(), QRect(0, 0, 276, 74));
    // The x of -72 is 276 - 348, so the 348-pixel-wide picture's right edge lines up with the
    // window's right edge.
    QCOMPARE(m_about->cnvHeaderX()->geometry(), QRect(-72, 0, 348, 74));
    QVERIFY(m_about->tmrScroll()->isActive());
    QCOMPARE(m_about->tmrScroll()->interval(), 50);
    // The first baseline lies 20 pixels below the canvas: nothing shows yet.
    QCOMPARE(m_about->yScroll(), 218);
}

void wndAboutTest::creditsRiseOnePixelATickAndWrapAtMinus300()
{
    // With the timer stopped, only the direct calls below move the credits, so the counts are
    // exact.
    m_about->tmrScroll()->stop();
    for (int tick = 0; tick < 100; ++tick)
        m_about->tmrScroll_Action();
    // Each tick lowers yScroll by one: 218 - 100 = 118.
    QCOMPARE(m_about->yScroll(), 118);
    // 218 down to -299 is 517 ticks; the next would reach -300, which is
    // never painted: it starts again at 218.
    for (int tick = 100; tick < 517; ++tick)
        m_about->tmrScroll_Action();
    QCOMPARE(m_about->yScroll(), -299);
    m_about->tmrScroll_Action();
    QCOMPARE(m_about->yScroll(), 218);
    m_about->tmrScroll_Action();
    QCOMPARE(m_about->yScroll(), 217);
}

void wndAboutTest::creditsHaveTheirFifteenLines()
{
    // The 15 lines include the empty ones; a trailing newline would add a sixteenth, empty line.
    const QStringList lines = Text::wndAbout::kAboutBoxContents.englishText().split(u'\n');
    QCOMPARE(lines.size(), 15);
    // These are the indexes of the blank separator lines. The failing index is shown in the
    // message.
    for (int empty : {1, 3, 5, 7, 9, 11, 12, 13})
        QVERIFY2(lines[empty].isEmpty(), qPrintable(QString::number(empty)));
    QVERIFY(lines[0].contains(QLatin1String("2019")) && lines[0].contains(u'@'));
    QVERIFY(lines[2].endsWith(u':'));
    QVERIFY(!Text::wndAbout::kAboutBoxContents.englishText().contains(u'\r'));

    // The credits draw into their canvas once they have risen into it.
    m_about->tmrScroll()->stop();
    // Takes the bottom-right pixel as the background colour; any pixel that differs means text was
    // drawn.
    const auto inked = [this] {
        const QImage image = m_about->cnvAboutText()->grab().toImage();
        const QColor background = image.pixelColor(image.width() - 1, image.height() - 1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != background)
                    return true;
        return false;
    };
    // At 218 the first baseline is below the 198-pixel canvas. After 100 ticks it is at 118,
    // inside the canvas.
    QVERIFY(!inked());
    for (int tick = 0; tick < 100; ++tick)
        m_about->tmrScroll_Action();
    QVERIFY(inked());
}

void wndAboutTest::bannerAndAddressAskForTheHomePage()
{
    // Each of the three presses (address, banner, logo) must emit homePageRequested once.
    QSignalSpy asked(m_about.data(), &wndAbout::homePageRequested);
    QTest::mousePress(m_about->txtWebAddress(), Qt::LeftButton);
    QTest::mousePress(m_about->cnvHeaderBG(), Qt::LeftButton, {}, QPoint(10, 10));
    // x = 300 inside cnvHeaderX is x = 228 in the window, because the logo starts at -72, so the
    // press lands on its visible part.
    QTest::mousePress(m_about->cnvHeaderX(), Qt::LeftButton, {}, QPoint(300, 30));
    QCOMPARE(asked.count(), 3);
    QCOMPARE(m_about->txtWebAddress()->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(m_about->cnvHeaderX()->cursor().shape(), Qt::PointingHandCursor);
}

void wndAboutTest::fileCloseWorksWhileTheWindowIsInFront()
{
    QAction *close = m_menuBar->item(QStringLiteral("FileClose"));
    QVERIFY(close->isEnabled());
    // Once minimised, the window is no longer in front and Close must become disabled. QTRY waits
    // because the change arrives through window-state events.
    m_about->showMinimized();
    QTRY_VERIFY(!close->isEnabled());
    // A disabled QAction ignores trigger(), so the window has to survive this call.
    close->trigger();
    QVERIFY(m_about);
    m_about->showNormal();
    QTRY_VERIFY(close->isEnabled());
    close->trigger();
    // When enabled, Close destroys the window, and the action is disabled again once no About
    // window is left.
    QTRY_VERIFY(m_about.isNull());
    QVERIFY(!close->isEnabled());
}

void wndAboutTest::quitKeyWorksFromTheAboutWindow()
{
    QSignalSpy quit(m_menuBar->item(QStringLiteral("FileQuit")), &QAction::triggered);
    // Ctrl+Q must reach the menu bar's FileQuit action while the About window, not the host, is
    // the active window.
    QApplication::setActiveWindow(m_about.data());
    QVERIFY(QTest::qWaitForWindowActive(m_about.data()));
    QTest::keyClick(m_about.data(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(quit.count(), 1);
}

QTEST_MAIN(wndAboutTest)
#include "wndAboutTest.moc"
