// Tests of PageReport driven through the real main window: the Install page's bars and their percentages as the screen shows them.
#include "App.h"
#include "Fakes.h"
#include "PageReport.h"
#include "WizardEngine.h"

#include "PageInstall.h"
#include "wndMain.h"

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>

#include <memory>

class PageReportTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aBarAndItsPercentageShowTheSameMoment_data();
    void aBarAndItsPercentageShowTheSameMoment();

private:
    wndMain &window() { return m_app->mainWindow(); }

    MemoryPreferencesStore m_store;
    RecordingPageWork m_work;
    std::unique_ptr<App> m_app;
};

namespace {

// What the screen holds where a widget is: the window's painted pixels, not
// a fresh rendering of the widget.
QImage onScreen(const QWidget *widget)
{
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return widget->screen()->grabWindow(0, at.x(), at.y(), widget->width(), widget->height()).toImage();
}

// A bar and its percentage label, as the screen shows them.
struct Shown {
    QImage bar;
    QImage label;

    bool operator==(const Shown &) const = default;
};

// One receive-progress event of a download: bytes so far of the total.
struct Received {
    qint64 received;
    qint64 total;
};

} // namespace

Q_DECLARE_METATYPE(QList<Received>)

void PageReportTest::init()
{
    m_store = MemoryPreferencesStore();
    m_work = RecordingPageWork();
    m_app = std::make_unique<App>(BuildVersion::current(), m_store, m_work);
    m_app->Event_Open();
    window().ppnlMain()->setCurrentWidget(window().pageInstall());
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
}

void PageReportTest::cleanup()
{
    m_app.reset();
}

void PageReportTest::aBarAndItsPercentageShowTheSameMoment_data()
{
    QTest::addColumn<bool>("fileBar");
    QTest::addColumn<QList<Received>>("events");

    // Small files arrive whole, one event each; a larger one in pieces, its
    // first piece right after the file before it ended.
    QTest::newRow("file bar, small files and a larger one")
        << true
        << QList<Received>{{3000, 3000}, {1000, 12000}, {6000, 12000}, {12000, 12000}, {500, 500},
                           {4096, 60000}, {60000, 60000}, {172, 172}, {42633, 42633}, {1, 2}};
    // The overall bar counts files the same way, at each tick.
    QTest::newRow("overall bar") << false << QList<Received>{{0, 12}, {1, 12}, {5, 12}, {6, 12}, {12, 12}};
}

// The install stage sets a bar and then its percentage, from the same
// numbers. The screen never shows one of them ahead of the other: the bar
// of one file beside the percentage of the file before.
void PageReportTest::aBarAndItsPercentageShowTheSameMoment()
{
    QFETCH(bool, fileBar);
    QFETCH(QList<Received>, events);
    PageReport report(m_app->wizard());
    const ProgressBar which = fileBar ? ProgressBar::prgBarFile : ProgressBar::prgBarOverall;
    const StatusLabel percent = fileBar ? StatusLabel::txtFilePercent : StatusLabel::txtOverallPercent;
    QProgressBar *bar = fileBar ? window().pageInstall()->prgBarFile() : window().pageInstall()->prgBarOverall();
    QLabel *label = report.label(percent);
    report.showProgress(which, true);
    QCoreApplication::processEvents();
    Shown before{onScreen(bar), onScreen(label)};

    for (const Received &event : events) {
        const QString step = QStringLiteral("%1 of %2").arg(event.received).arg(event.total);
        const QString share = QString::number(qRound(double(event.received) * 100 / double(event.total))) + u'%';
        const QString previous = label->text();
        report.setProgress(which, int(event.received), int(event.total));
        report.showMessage(percent, StatusMessage::literal(share));
        const Shown now{onScreen(bar), onScreen(label)};
        QCoreApplication::processEvents();
        const Shown after{onScreen(bar), onScreen(label)};

        QVERIFY2(now == after || now == before, qPrintable(step));
        // Both stand for the event, and the screen shows it.
        QCOMPARE(bar->value(), int(event.received));
        QCOMPARE(bar->maximum(), int(event.total));
        QVERIFY2((share != previous) == (after.label != before.label), qPrintable(step));
        QCOMPARE(label->text(), share);
        before = after;
    }
}

QTEST_MAIN(PageReportTest)
#include "PageReportTest.moc"
