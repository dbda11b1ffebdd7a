// Saves a PNG of every wizard page and window, for a person to look at (scripts/screenshots).
//
//     qmd_screenshot_tool <output-folder> light|dark [de]
//
// It builds the real main window through the application object, selects each
// page in turn and grabs the screen region of the window, so that a sheet
// over the window shows too; then the About window and a message box. With
// "de" the German test catalogue is installed first and every file name ends
// in "-de". The Settings page shows a sample X-Plane folder (made in a
// temporary folder) and sample settings; the user's own preferences are never
// read or written. Not part of the installer.
#include "App.h"
#include "Dialogs.h"
#include "Fakes.h"
#include "NoPreferencesStore.h"
#include "Preferences.h"
#include "SamplePageWork.h"
#include "WizardEngine.h"
#include "XPlaneFolder.h"

#include "SpinningWheel.h"
#include "TestCatalogue.h"
#include "Texts.h"
#include "wndAbout.h"
#include "wndConfirmLicense.h"
#include "wndMain.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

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
    if (argc < 3 || argc > 4 || (argc == 4 && qstrcmp(argv[3], "de") != 0)) {
        std::fprintf(stderr, "usage: %s <output-folder> light|dark [de]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString appearance = QString::fromLocal8Bit(argv[2]);
    const QString suffix = appearance + (argc == 4 ? QStringLiteral("-de") : QString());
    const auto file = [&](const QString &name) { return QStringLiteral("%1/%2-%3.png").arg(folder, name, suffix); };
    QDir().mkpath(folder);
    if (appearance == QLatin1String("dark"))
        QApplication::setPalette(darkPalette());
    if (argc == 4 && !TestCatalogue::installGerman()) {
        std::fprintf(stderr, "cannot load the German test catalogue\n");
        return 1;
    }

    // A sample X-Plane folder, with a path long enough to wrap.
    QTemporaryDir scratch;
    const QString xplane = scratch.path() + QStringLiteral("/Simulators/Laminar Research/X-Plane 12 Early Access");
    QDir().mkpath(xplane + QStringLiteral("/Custom Scenery"));
    MemoryPreferencesStore sample;
    sample.stored = true;
    Preferences::setText(sample.contents, Preferences::kXPlanePath, xplane);
    Preferences::setText(sample.contents, Preferences::kBackupLibraries, QStringLiteral("invisible"));
    Preferences::setText(sample.contents, Preferences::kSeasons, QStringLiteral("fourseasons"));
    Preferences::setBoolean(sample.contents, Preferences::kHDForests, true);

    SamplePageWork pageWork;
    bool ok = true;
    {
        App app(BuildVersion::current(), sample, pageWork);
        app.installMenuBar();
        app.Event_Open();
        wndMain &window = app.mainWindow();
        window.move(0, 0);
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        WizardEngine &wizard = app.wizard();
        for (int page = 0; page < wndMain::kStageCount; ++page) {
            wizard.selectPanel(page);
            ok &= save(window, file(QStringLiteral("page%1").arg(page)));
        }
        pageWork.manifestError = true;
        wizard.selectPanel(4);
        ok &= save(window, file(QStringLiteral("page4-manifest-error")));
        pageWork.manifestError = false;
        pageWork.installStopped = true;
        wizard.selectPanel(5);
        ok &= save(window, file(QStringLiteral("page5-folder-changed")));
        pageWork.installStopped = false;
        pageWork.installFailures = true;
        wizard.selectPanel(6);
        ok &= save(window, file(QStringLiteral("page6-failures")));
        pageWork.installFailures = false;
        wizard.selectPanel(1);
        wizard.continueClicked();
        if (!wizard.licenseSheet() || !QTest::qWaitForWindowExposed(wizard.licenseSheet()))
            return 1;
        ok &= save(window, file(QStringLiteral("page1-sheet")));
        wizard.licenseSheet()->close();

        // The Steam search's message box, grabbed while it waits for its button.
        wizard.selectPanel(3);
        QTimer::singleShot(300, &window, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ok &= save(*box, file(QStringLiteral("page3-steam-not-found")));
                box->accept();
            }
        });
        const QString candidates = XPlaneFolder::searchSteam(QDir::homePath() + QStringLiteral("/.local/share"))
                                       .candidates.join(QLatin1String(", "));
        Dialogs::showMessageBox(
            &window, App::processParameterizedString(Text::App::kErrorXPlaneSteamFolderNotFound(), {candidates}));

        window.resize(window.width() + 180, window.height() + 90);
        for (int page : {2, 3, 4, 5, 6}) {
            wizard.selectPanel(page);
            ok &= save(window, file(QStringLiteral("page%1-wider").arg(page)));
        }

        app.HelpAbout_Action();
        wndAbout *about = app.aboutWindow();
        if (!about || !QTest::qWaitForWindowExposed(about))
            return 1;
        about->tmrScroll()->stop();
        // The credits a little after the start, then their end.
        for (int tick = 0; tick < 190; ++tick)
            about->tmrScroll_Action();
        ok &= save(*about, file(QStringLiteral("about")));
        for (int tick = 0; tick < 230; ++tick)
            about->tmrScroll_Action();
        ok &= save(*about, file(QStringLiteral("about-end")));
    }
    {
        BuildVersion beta = BuildVersion::current();
        beta.stage = BuildVersion::Stage::Beta;
        NoPreferencesStore none;
        App app(beta, none, pageWork);
        app.Event_Open();
        app.mainWindow().move(0, 0);
        if (!QTest::qWaitForWindowExposed(&app.mainWindow()))
            return 1;
        ok &= save(app.mainWindow(), file(QStringLiteral("page0-prerelease")));
    }
    return ok ? 0 : 1;
}
