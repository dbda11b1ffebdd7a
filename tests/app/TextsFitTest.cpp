// Every text on every page and window shows whole, in English and with the German test catalogue.
#include "App.h"
#include "Fakes.h"
#include "Preferences.h"
#include "SamplePageWork.h"
#include "WizardEngine.h"

#include "Fonts.h"
#include "PathLabel.h"
#include "TestCatalogue.h"
#include "Texts.h"
#include "wndAbout.h"
#include "wndConfirmLicense.h"
#include "wndMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The texts of root's visible controls that do not fit their boxes, as
// "objectName: text".
QStringList cutTexts(QWidget *root)
{
    // Each entry is "objectName: text", so a failure names the control and quotes the text that
    // does not fit.
    QStringList cut;
    const auto report = [&](const QWidget *widget, const QString &text) {
        cut << widget->objectName() + QStringLiteral(": ") + text;
    };
    // findChildren walks every descendant. isVisibleTo(root) skips controls on panels that are not
    // shown, so each call checks only what the current page shows.
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(root))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const QString text = label->text();
            if (text.isEmpty())
                continue;
            const QFontMetrics metrics(label->font());
            const QRect box = label->contentsRect();
            // A PathLabel breaks anywhere. Its text is wrapped to the box's width, and the height
            // that wrapping needs is compared with the box's height.
            if (qobject_cast<PathLabel *>(label)) {
                if (metrics.boundingRect(box, Qt::TextWrapAnywhere, text).height() > box.height())
                    report(label, text);
            } else if (label->wordWrap()) {
                // Both tests must pass. The wrapped height must fit, and every word must fit the
                // width, because a word is never broken. For example, a 120 px word in a 100 px
                // box is reported even when the height fits.
                bool fits = label->heightForWidth(label->width()) <= label->height();
                for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    fits &= metrics.horizontalAdvance(word) <= box.width();
                if (!fits)
                    report(label, text);
            } else {
                // An unwrapped label needs one font line per line of text. For example, a text
                // with two '\n' needs three times metrics.height(), and its widest line must fit
                // the width.
                bool fits = metrics.height() * (text.count(u'\n') + 1) <= box.height();
                for (const QString &line : text.split(u'\n'))
                    fits &= metrics.horizontalAdvance(line) <= box.width();
                if (!fits)
                    report(label, text);
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // A button is cut when the width its text asks for exceeds the width it got. Buttons
            // without text are skipped.
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
                report(button, button->text());
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            // The group box's minimum size hint covers its title, so a title wider than the box
            // shows here.
            if (group->minimumSizeHint().width() > group->width())
                report(group, group->title());
        } else if (auto *popup = qobject_cast<QComboBox *>(widget)) {
            // Wide enough for its widest row, whichever is selected.
            if (popup->sizeHint().width() > popup->width()) {
                QStringList rows;
                for (int row = 0; row < popup->count(); ++row)
                    rows << popup->itemText(row);
                // Every row is reported, joined with " | ", since the check does not say which row
                // is too wide.
                report(popup, rows.join(QLatin1String(" | ")));
            }
        }
    }
    return cut;
}

} // namespace

class TextsFitTest : public QObject
{
    Q_OBJECT
private slots:
    void everyTextShowsWhole_data();
    void everyTextShowsWhole();
};

void TextsFitTest::everyTextShowsWhole_data()
{
    QTest::addColumn<bool>("german");
    QTest::newRow("English") << false;
    QTest::newRow("German") << true;
}

void TextsFitTest::everyTextShowsWhole()
{
    QFETCH(bool, german);
    // The catalogue goes in before the App is built, so every window is made with German texts.
    if (german)
        QVERIFY(TestCatalogue::installGerman());
    // The guard removes the catalogue on every exit, including an early return from a failed
    // QVERIFY.
    const auto removeCatalogue = qScopeGuard([] { TestCatalogue::removeGerman(); });

    QTemporaryDir scratch;
    const QString xplane = scratch.path() + QStringLiteral("/Simulators/Laminar Research/X-Plane 12 Early Access");
    QVERIFY(QDir().mkpath(xplane + QStringLiteral("/Custom Scenery")));
    MemoryPreferencesStore store;
    store.stored = true;
    Preferences::setText(store.contents, Preferences::kXPlanePath, xplane);
    // The pages with work show their longest texts.
    SamplePageWork work;
    App app(BuildVersion::current(), store, work);
    app.Event_Open();
    wndMain &window = app.mainWindow();
    // The window must be exposed first, so the widths and heights measured are the laid-out ones.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList cut;
    for (int page = 0; page < wndMain::kStageCount; ++page) {
        app.wizard().selectPanel(page);
        cut << cutTexts(&window);
    }
    // The flags add up. Panels 4, 5 and 6 are selected again so each one shows its error texts.
    work.manifestError = true;
    app.wizard().selectPanel(4);
    cut << cutTexts(&window);
    work.installStopped = true;
    app.wizard().selectPanel(5);
    cut << cutTexts(&window);
    work.installFailures = true;
    app.wizard().selectPanel(6);
    cut << cutTexts(&window);
    // Every stage title has shown in the page title by now.
    app.wizard().selectPanel(1);
    // Continuing from panel 1 opens the licence sheet. It is its own window, so it is checked
    // apart from the main window.
    app.wizard().continueClicked();
    QVERIFY(app.wizard().licenseSheet());
    cut << cutTexts(app.wizard().licenseSheet());

    app.HelpAbout_Action();
    wndAbout *about = app.aboutWindow();
    QVERIFY(about);
    cut << cutTexts(about);
    // The credits wrap at blanks: no word may be wider than their canvas.
    const QFontMetrics credits(Fonts::sized(about->cnvAboutText()->font(), Fonts::kCredits));
    // The credits are drawn on a canvas, not a QLabel, so cutTexts does not check them. Each word
    // is measured in the credits font against the canvas width.
    for (const QString &word : Text::wndAbout::kAboutBoxContents().split(QRegularExpression(QStringLiteral("\\s+"))))
        if (credits.horizontalAdvance(word) > about->cnvAboutText()->width())
            cut << QStringLiteral("cnvAboutText: ") + word;

    // A control that stays visible across panels is reported once for each panel, so duplicates
    // are dropped before the failure lists them.
    cut.removeDuplicates();
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("cut texts:\n") + cut.join(u'\n')));
}

QTEST_MAIN(TextsFitTest)
#include "TextsFitTest.moc"
