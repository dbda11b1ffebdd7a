// Saves a PNG of every wizard page, for a person to look at (scripts/screenshots).
//
//     qmd_screenshot_tool <output-folder> light|dark
//
// It builds the real main window through the application object, selects each
// page in turn and grabs the screen region of the window, so that a sheet
// over the window shows too. Not part of the installer.
#include "App.h"
#include "NoPageWork.h"
#include "NoPreferencesStore.h"
#include "WizardEngine.h"

#include "PageInstallerVersion.h"
#include "ProgressWheel.h"
#include "Texts.h"
#include "wndConfirmLicense.h"
#include "wndMain.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>

#include <cstdio>

namespace {

// Fills the Installer Version page with the texts of a check in progress, so
// that its lines and wheel can be judged.
class SamplePageWork : public NoPageWork
{
public:
    void checkInstallerVersion(WizardEngine &wizard) override
    {
        PageInstallerVersion *page = wizard.window().pageInstallerVersion();
        page->prgwCheckInstaller()->show();
        wizard.showMessage(page->txtInstallerVersionBodyText1(), Text::wndMain::kCheckingInstallerVersion());
        wizard.showMessage(page->txtInstallerVersionBodyText2(), Text::wndMain::kNewInstallerAvailable());
        NoPageWork::checkInstallerVersion(wizard);
    }
};

QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x32, 0x32, 0x34), base(0x24, 0x24, 0x26), text(0xEE, 0xEE, 0xEE), dim(0x80, 0x80, 0x84);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window.lighter(130));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(0x4A, 0x48, 0xBE));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x8A, 0x88, 0xFF));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dim);
    return p;
}

bool save(QWidget &window, const QString &path)
{
    // Let pending layout and paint events run before the grab.
    QTest::qWait(100);
    QScreen *screen = window.screen();
    const QRect frame = window.frameGeometry();
    const QPixmap shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!shot.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output-folder> light|dark\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString appearance = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    if (appearance == QLatin1String("dark"))
        QApplication::setPalette(darkPalette());

    NoPreferencesStore preferences;
    SamplePageWork pageWork;
    bool ok = true;
    {
        App app(BuildVersion::current(), preferences, pageWork);
        app.installMenuBar();
        app.Event_Open();
        wndMain &window = app.mainWindow();
        window.move(0, 0);
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        WizardEngine &wizard = app.wizard();
        for (int page = 0; page < wndMain::kStageCount; ++page) {
            wizard.selectPanel(page);
            ok &= save(window, QStringLiteral("%1/page%2-%3.png").arg(folder).arg(page).arg(appearance));
        }
        wizard.selectPanel(1);
        wizard.continueClicked();
        if (!wizard.licenseSheet() || !QTest::qWaitForWindowExposed(wizard.licenseSheet()))
            return 1;
        ok &= save(window, QStringLiteral("%1/page1-sheet-%2.png").arg(folder, appearance));
        wizard.licenseSheet()->close();

        window.resize(window.width() + 180, window.height() + 90);
        wizard.selectPanel(2);
        ok &= save(window, QStringLiteral("%1/page2-wider-%2.png").arg(folder, appearance));
    }
    {
        BuildVersion beta = BuildVersion::current();
        beta.stage = BuildVersion::Stage::Beta;
        App app(beta, preferences, pageWork);
        app.Event_Open();
        app.mainWindow().move(0, 0);
        if (!QTest::qWaitForWindowExposed(&app.mainWindow()))
            return 1;
        ok &= save(app.mainWindow(), QStringLiteral("%1/page0-prerelease-%2.png").arg(folder, appearance));
    }
    return ok ? 0 : 1;
}
