// Tests of the localized texts: keys, English defaults, lookup and fallback.
#include "OneTextTranslator.h"
#include "TestCatalogue.h"

#include "Labels.h"
#include "LocalizedText.h"
#include "Texts.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTranslator>

namespace {

// The text of a catalogue's <source>; lupdate writes control characters
// such as CR as <byte value="xd"/>.
QString readSource(QXmlStreamReader &xml)
{
    // Collects the text of one source element, with the reader placed just after its start tag.
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        // A byte element stands for one character: its value is "x" plus hex digits, so "xd" drops
        // the x, parses "d" in base 16 as 13 and adds a carriage return.
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("byte"))
            text += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toUInt(nullptr, 16));
        else if (xml.isEndElement() && xml.name() == QLatin1String("source"))
            break;
    }
    // Stopping at the source end tag lets the caller's loop resume right after this element.
    return text;
}

} // namespace

class LocalizedTextTest : public QObject
{
    Q_OBJECT
private slots:
    void keysFollowTheSchemeAndAreUnique();
    void englishDefaults_data();
    void englishDefaults();
    void introductionIsThreeParagraphsWithCarriageReturns();
    void withoutTranslationsEveryTextIsItsEnglishDefault();
    void catalogueTranslatesByKeyAndFallsBackToEnglish();
    void anEmptyTranslationIsATranslation();
    void shippedCatalogueIsBuiltIn();
    void templateCatalogueMatchesTheTable();
    void labelsShowTextsAsPlainText();
};

void LocalizedTextTest::keysFollowTheSchemeAndAreUnique()
{
    // A key is one of four context names, a dot, then k and a capital letter followed by letters
    // and digits, as in wndMain.kErrorHTTP.
    const QRegularExpression scheme(QStringLiteral("^(App|wndMain|wndConfirmLicense|wndAbout)\\.k[A-Z][A-Za-z0-9]*$"));
    QSet<QString> keys;
    // Each text must match the scheme, be new and have a non-empty English default; it joins the
    // set only after the checks, so a repeat is caught on its second appearance.
    for (const LocalizedText *text : Text::all()) {
        QVERIFY2(scheme.match(QString::fromLatin1(text->key)).hasMatch(), qPrintable(QString::fromLatin1(text->key)));
        QVERIFY2(!keys.contains(QString::fromLatin1(text->key)), qPrintable(QString::fromLatin1(text->key)));
        QVERIFY2(!text->englishText().isEmpty(), qPrintable(QString::fromLatin1(text->key)));
        keys.insert(QString::fromLatin1(text->key));
    }
    // Two known keys from different contexts confirm that Text::all() spans more than one of them.
    QVERIFY(keys.contains(QStringLiteral("wndMain.kErrorHTTP")));
    QVERIFY(keys.contains(QStringLiteral("App.kApplicationName")));
    // Seven stage titles, all different: the wizard tells its pages apart by them.
    const QSet<QString> stages = {
        Text::wndMain::kStageIntroduction(), Text::wndMain::kStageLicense(), Text::wndMain::kStageInstallerVersion(),
        Text::wndMain::kStageSettings(),     Text::wndMain::kStageLocalScan(), Text::wndMain::kStageInstall(),
        Text::wndMain::kStageSummary()};
    // A QSet drops equal strings, so a size of seven means the seven stage titles differ pairwise.
    QCOMPARE(stages.size(), 7);
}

// The defaults whose characters are easy to get wrong.
void LocalizedTextTest::englishDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // The row name is the key, so a failure names the text that changed.
    const auto row = [](const LocalizedText &text, const QString &expected) {
        QTest::newRow(qPrintable(QString::fromLatin1(text.key))) << QString::fromLatin1(text.key) << expected;
    };
    row(Text::App::kApplicationName, QStringLiteral("Quillmandrel Installer"));
    row(Text::App::kFileQuitShortcut, QStringLiteral("Cmd+Q"));
    row(Text::App::kEditCut, QStringLiteral("Cu&t"));
    row(Text::App::kLocateXPlaneFolder, QStringLiteral("Please locate your X-Plane\u00AE folder"));
    row(Text::App::kErrorNoCustomSceneryFolder,
        QStringLiteral("A \"Custom Scenery\" folder could not be found inside the X-Plane\u00AE folder you specified, "
                       "please try again."));
    row(Text::wndMain::kCheckingInstallerVersion, QStringLiteral("Checking installer version\u2026"));
    row(Text::wndMain::kCouldntCheckInstallerVersion,
        QStringLiteral("The installer version couldn't be checked, continuing anyway\u2026"));
    row(Text::wndMain::kNewInstallerAvailable,
        QStringLiteral("There is a new version of the installer available, please download it from the Quillmandrel "
                       "website\u00A0by clicking the logo at the top of this window."));
    row(Text::wndMain::kBackupLibraryDisableHelp,
        QStringLiteral("Quillmandrel includes a backup library for many other popular third party libraries, in case "
                       "you haven\u2019t installed those libraries.  If you want to disable this feature completely, "
                       "select this option"));
    row(Text::wndMain::kSeasonsXPlane, QStringLiteral("X-Plane\u00AE Default"));
    // Placeholders are numbered by argument, not by position: ${2} and ${3} come before ${1}, and
    // the default keeps a line feed.
    row(Text::wndMain::kDownloadingFiles, QStringLiteral("Downloading file ${2} of ${3}:\n${1}\u2026"));
    row(Text::wndMain::kDeletingFiles, QStringLiteral("Deleting file ${1} (${2} of ${3})\u2026"));
    row(Text::wndMain::kError, QStringLiteral("Error: \"${1}\""));
    row(Text::wndMain::kExtractionFailed, QStringLiteral("Extraction of \"${1}\" failed: \"${2}\""));
    // Two keys share the English word "Install"; the translation test relies on this to show that
    // lookup goes by key.
    row(Text::wndMain::kStageInstall, QStringLiteral("Install"));
    row(Text::wndMain::kInstall, QStringLiteral("Install"));
    row(Text::wndConfirmLicense::kWindowTitle, QStringLiteral("Confirm License"));
}

void LocalizedTextTest::englishDefaults()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Linear search of the table for the row's key; the first match is compared and ends the test.
    for (const LocalizedText *text : Text::all()) {
        if (QString::fromLatin1(text->key) == key) {
            QCOMPARE(text->englishText(), expected);
            return;
        }
    }
    QFAIL("no such key");
}

void LocalizedTextTest::introductionIsThreeParagraphsWithCarriageReturns()
{
    // The introduction uses CR alone as its line end, never LF.
    const QString intro = Text::wndMain::kIntroText.englishText();
    QVERIFY(!intro.contains(QLatin1Char('\n')));
    // The trailing CR gives an empty last part: "p1\r\rp2\r\rp3\r" splits into p1, "", p2, "", p3,
    // "", which is six parts.
    const QStringList parts = intro.split(QLatin1Char('\r'));
    // paragraph, empty line, paragraph, empty line, paragraph, and the final CR
    QCOMPARE(parts.size(), 6);
    QCOMPARE(parts[0], QStringLiteral("Welcome to the Quillmandrel installer."));
    QVERIFY(parts[1].isEmpty() && parts[3].isEmpty() && parts[5].isEmpty());
    QVERIFY(!parts[2].isEmpty() && !parts[4].isEmpty());
    // The third license text must be a single line ending in a full stop.
    const QString address = Text::wndMain::kLicenseText3.englishText();
    QVERIFY(!address.contains(QLatin1Char('\r')) && !address.contains(QLatin1Char('\n')));
    QVERIFY(address.endsWith(QLatin1Char('.')));
}

void LocalizedTextTest::withoutTranslationsEveryTextIsItsEnglishDefault()
{
    // With no translator installed, calling a text returns exactly its English default.
    for (const LocalizedText *text : Text::all())
        QCOMPARE((*text)(), text->englishText());
}

void LocalizedTextTest::catalogueTranslatesByKeyAndFallsBackToEnglish()
{
    // The German test catalogue is installed for the whole application, so every call until its
    // removal goes through it.
    QVERIFY(TestCatalogue::installGerman());

    QCOMPARE(Text::wndMain::kContinue(), QStringLiteral("Weiter"));
    // Same English words, another key: each its own translation.
    QCOMPARE(Text::wndMain::kInstall(), QStringLiteral("Installieren"));
    QCOMPARE(Text::wndMain::kStageInstall(), QStringLiteral("Installation"));
    // Found through a default holding a no-break space.
    QCOMPARE(Text::wndMain::kNewInstallerAvailable(), QStringLiteral("Eine neue Version ist verfügbar."));
    QCOMPARE(Text::App::kFileQuitShortcut(), QStringLiteral("Cmd+Shift+Q"));
    // Found through a default holding carriage returns and line feeds.
    QVERIFY(Text::wndMain::kIntroText().startsWith(QStringLiteral("Willkommen")));
    QVERIFY(Text::wndAbout::kAboutBoxContents().startsWith(QStringLiteral("Quillmandrel Installer \u00A9 2019 vom")));
    // No translation in the catalogue: the English default.
    QCOMPARE(Text::wndMain::kErrorWritingFile(), Text::wndMain::kErrorWritingFile.englishText());

    // Removing the catalogue brings English back at once, so later tests in this run see the
    // defaults.
    TestCatalogue::removeGerman();
    QCOMPARE(Text::wndMain::kContinue(), QStringLiteral("Continue"));
}

void LocalizedTextTest::anEmptyTranslationIsATranslation()
{
    // A translator that answers only this one key, and with an empty string.
    OneTextTranslator translator(Text::App::kFileQuitShortcut, QString());
    QCoreApplication::installTranslator(&translator);
    // The empty answer is used as the text instead of falling back to English, while a text the
    // translator does not answer keeps its default.
    QCOMPARE(Text::App::kFileQuitShortcut(), QString());
    QCOMPARE(Text::App::kFileQuit(), QStringLiteral("&Quit"));
    // The translator is a local object, so it has to be removed before it goes out of scope.
    QCoreApplication::removeTranslator(&translator);
}

void LocalizedTextTest::shippedCatalogueIsBuiltIn()
{
    // The compiled catalogue must be present among the built-in resources.
    QVERIFY(QFile::exists(QStringLiteral(":/i18n/quillmandrel_en.qm")));
    QTranslator catalogue;
    // QTranslator forms candidate file names from the prefix "quillmandrel", the separator "_" and
    // the locale's names inside ":/i18n", which finds quillmandrel_en.qm.
    QVERIFY(catalogue.load(QLocale(QLocale::English), QStringLiteral("quillmandrel"), QStringLiteral("_"),
                           QStringLiteral(":/i18n")));
}

// The translators' template must hold every text under its key with its
// English default; a stale template would leave texts untranslatable.
void LocalizedTextTest::templateCatalogueMatchesTheTable()
{
    // The template is read from the source tree through QMD_SOURCE_DIR, not from the built
    // resources.
    QFile file(QStringLiteral(QMD_SOURCE_DIR "/ui/translations/quillmandrel_en.ts"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each context name is expected to be one text's key, holding a single source equal to its
    // English default.
    QHash<QString, QStringList> sources; // context -> sources
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        // Only start elements matter: a name element sets the context for the source elements read
        // after it.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            sources[context].append(readSource(xml));
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Equal counts together with the per-key check below mean the template has no extra contexts
    // and none missing.
    QCOMPARE(sources.size(), Text::all().size());
    for (const LocalizedText *text : Text::all()) {
        const QString key = QString::fromLatin1(text->key);
        // Exactly one source per key, equal to the default character for character, including the
        // CRs that readSource rebuilds.
        QCOMPARE(sources.value(key), QStringList{text->englishText()});
    }
}

void LocalizedTextTest::labelsShowTextsAsPlainText()
{
    QWidget parent;
    // createLabel names the label and sets plain-text format, so texts are never read as rich
    // text.
    QLabel *label = createLabel(&parent, "txtSample");
    QCOMPARE(label->objectName(), QStringLiteral("txtSample"));
    QCOMPARE(label->textFormat(), Qt::PlainText);

    // Markup and an ampersand are shown literally, and the link is not made clickable.
    setLabelText(label, QStringLiteral("<b>bold?</b> & <a href=\"x\">link</a>"));
    QCOMPARE(label->text(), QStringLiteral("<b>bold?</b> & <a href=\"x\">link</a>"));
    QVERIFY(label->openExternalLinks() == false);

    // Texts written with CR line ends break lines like LF.
    setLabelText(label, QStringLiteral("one\rtwo\r\nthree\n"));
    QCOMPARE(label->text(), QStringLiteral("one\ntwo\nthree\n"));
}

QTEST_MAIN(LocalizedTextTest)
#include "LocalizedTextTest.moc"
