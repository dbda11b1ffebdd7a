// Tests of the installer program itself: asked to end by a signal, it quits the ordinary way.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/types.h>

class ProgramTest : public QObject
{
    Q_OBJECT
private slots:
    void aSignalQuitsTheOrdinaryWay_data();
    void aSignalQuitsTheOrdinaryWay();
};

void ProgramTest::aSignalQuitsTheOrdinaryWay_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// The run's temporary folder is removed and the preferences are saved, as
// after Quit; nothing of the user's own folders is touched.
void ProgramTest::aSignalQuitsTheOrdinaryWay()
{
    QFETCH(int, signalNumber);
    QTemporaryDir scratch;
    const QString temporary = scratch.filePath(QStringLiteral("tmp"));
    const QString config = scratch.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(temporary) && QDir().mkpath(config));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    environment.insert(QStringLiteral("HOME"), scratch.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(QMD_INSTALLER_PROGRAM), {});
    QVERIFY(program.waitForStarted());

    // The signals are taken over before the run's temporary folder is made.
    const auto runFolders = [&] {
        return QDir(temporary).entryList({QStringLiteral("quillmandrel-installer-*")}, QDir::Dirs);
    };
    QTRY_COMPARE_WITH_TIMEOUT(runFolders().size(), 1, 20000);

    ::kill(pid_t(program.processId()), signalNumber);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(runFolders(), QStringList());
    QVERIFY(QFileInfo::exists(config + QStringLiteral("/Quillmandrel Installer.plist")));
}

QTEST_MAIN(ProgramTest)
#include "ProgramTest.moc"
