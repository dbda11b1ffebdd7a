// Tests of the licence-agreement sheet: its form and its three outcomes.
#include "AutoHeightPushButton.h"
#include "Texts.h"
#include "wndConfirmLicense.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Every test gets a new owner and a new open sheet from init; cleanup deletes both.
class wndConfirmLicenseTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void form();
    void eachButtonClosesTheSheetThenReports_data();
    void eachButtonClosesTheSheetThenReports();
    void returnAndEscapeActAsReadLicense_data();
    void returnAndEscapeActAsReadLicense();
    void closingTheWindowReportsNothing();

private:
    // The sheet is a child of this widget, so resetting it in cleanup also deletes a sheet that is
    // still open.
    std::unique_ptr<QWidget> m_owner;
    // QPointer turns null once the sheet deletes itself, which the tests wait for with
    // QTRY_VERIFY.
    QPointer<wndConfirmLicense> m_sheet;
};

void wndConfirmLicenseTest::init()
{
    m_owner = std::make_unique<QWidget>();
    m_owner->resize(600, 400);
    m_owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_owner.get()));
    // form() expects the sheet that open() shows to be window-modal over its owner.
    m_sheet = new wndConfirmLicense(m_owner.get());
    m_sheet->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_sheet));
}

void wndConfirmLicenseTest::cleanup()
{
    m_owner.reset();
}

void wndConfirmLicenseTest::form()
{
    QCOMPARE(m_sheet->size(), QSize(493, 188));
    QCOMPARE(m_sheet->minimumSize(), m_sheet->maximumSize());
    QCOMPARE(m_sheet->windowModality(), Qt::WindowModal);
    QCOMPARE(m_sheet->windowTitle(), QStringLiteral("Confirm License"));
    QCOMPARE(m_sheet->StaticText1()->text(), Text::wndConfirmLicense::kAgreeLicense());
    QVERIFY(m_sheet->StaticText1()->font().bold());
    QCOMPARE(m_sheet->StaticText2()->text(), Text::wndConfirmLicense::kClickAgree());
    QCOMPARE(m_sheet->btnAgree()->geometry(), QRect(372, 148, 101, 20));
    QCOMPARE(m_sheet->btnDisagree()->geometry(), QRect(259, 148, 101, 20));
    QCOMPARE(m_sheet->btnReadLicense()->geometry(), QRect(32, 148, 128, 20));
    QCOMPARE(m_sheet->btnAgree()->text(), QStringLiteral("Agree"));
    QCOMPARE(m_sheet->btnDisagree()->text(), QStringLiteral("Disagree"));
    QCOMPARE(m_sheet->btnReadLicense()->text(), QStringLiteral("Read License"));
    // Read License is the default button, so Return goes to it rather than to Agree or Disagree.
    QVERIFY(m_sheet->btnReadLicense()->isDefault());
    QVERIFY(!m_sheet->btnAgree()->isDefault() && !m_sheet->btnDisagree()->isDefault());
}

void wndConfirmLicenseTest::eachButtonClosesTheSheetThenReports_data()
{
    QTest::addColumn<QString>("button");
    // The outcome value is also the index into reported[] below.
    QTest::addColumn<int>("outcome"); // 0 agreed, 1 disagreed, 2 read licence
    QTest::newRow("Agree") << "btnAgree" << 0;
    QTest::newRow("Disagree") << "btnDisagree" << 1;
    QTest::newRow("Read License") << "btnReadLicense" << 2;
}

void wndConfirmLicenseTest::eachButtonClosesTheSheetThenReports()
{
    QFETCH(QString, button);
    QFETCH(int, outcome);

    // Each signal records whether the sheet was still visible when it fired. A single false entry
    // therefore proves that exactly one signal came, and only after the sheet was hidden.
    QList<bool> visibleWhenReported;
    int reported[3] = {0, 0, 0};
    const auto record = [&](int which) {
        ++reported[which];
        // The m_sheet check keeps the lambda from touching a sheet that was already deleted.
        visibleWhenReported.append(m_sheet && m_sheet->isVisible());
    };
    connect(m_sheet, &wndConfirmLicense::agreed, this, [&] { record(0); });
    connect(m_sheet, &wndConfirmLicense::disagreed, this, [&] { record(1); });
    connect(m_sheet, &wndConfirmLicense::readLicenseRequested, this, [&] { record(2); });

    // Buttons are looked up by object name, so the names in the data rows must match the
    // objectNames the sheet gives its buttons.
    QTest::mouseClick(m_sheet->findChild<QPushButton *>(button), Qt::LeftButton);

    for (int which = 0; which < 3; ++which)
        QCOMPARE(reported[which], which == outcome ? 1 : 0);
    QCOMPARE(visibleWhenReported, QList<bool>{false});
    // The closed sheet goes away by itself.
    QTRY_VERIFY(m_sheet.isNull());
}

void wndConfirmLicenseTest::returnAndEscapeActAsReadLicense_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("focusOnAgree");
    // The second row checks that Return still reports Read License, not Agree, when Agree holds
    // keyboard focus.
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    QTest::newRow("Return with Agree focused") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
}

void wndConfirmLicenseTest::returnAndEscapeActAsReadLicense()
{
    QFETCH(int, key);
    QFETCH(bool, focusOnAgree);
    QSignalSpy read(m_sheet.data(), &wndConfirmLicense::readLicenseRequested);
    QSignalSpy agreed(m_sheet.data(), &wndConfirmLicense::agreed);
    // The key goes to the sheet itself, or to the focused Agree button in the second row.
    QWidget *target = m_sheet;
    if (focusOnAgree) {
        m_sheet->btnAgree()->setFocus();
        target = m_sheet->btnAgree();
    }
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(read.count(), 1);
    QCOMPARE(agreed.count(), 0);
    // Each key closes the sheet as the button does, and the sheet then deletes itself.
    QTRY_VERIFY(m_sheet.isNull());
}

void wndConfirmLicenseTest::closingTheWindowReportsNothing()
{
    QSignalSpy read(m_sheet.data(), &wndConfirmLicense::readLicenseRequested);
    QSignalSpy agreed(m_sheet.data(), &wndConfirmLicense::agreed);
    QSignalSpy disagreed(m_sheet.data(), &wndConfirmLicense::disagreed);
    // Closing the window itself is not one of the three outcomes: no signal may fire, yet the
    // sheet must still go away.
    m_sheet->close();
    QCOMPARE(read.count() + agreed.count() + disagreed.count(), 0);
    QTRY_VERIFY(m_sheet.isNull());
}

QTEST_MAIN(wndConfirmLicenseTest)
#include "wndConfirmLicenseTest.moc"
