// Tests of the menu bar: menus, items, shortcuts and the editing commands.
#include "OneTextTranslator.h"

#include "MenuBar1.h"
#include "Texts.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

// Object names of a menu's actions in order, separators included, so a test can check layout by
// name alone.
QStringList namesOf(const QMenu *menu)
{
    QStringList names;
    for (const QAction *action : menu->actions())
        names << action->objectName();
    return names;
}

} // namespace

class MenuBar1Test : public QObject
{
    Q_OBJECT
private slots:
    void menusAndItemsInOrder();
    void itemTextsAndShortcuts_data();
    void itemTextsAndShortcuts();
    void quitShortcutFollowsItsTranslation_data();
    void quitShortcutFollowsItsTranslation();
    void shortcutTextsBecomeKeySequences_data();
    void shortcutTextsBecomeKeySequences();
    void editCommandsActOnTheFocusedField();
};

void MenuBar1Test::menusAndItemsInOrder()
{
    MenuBar1 bar;
    QStringList menus;
    // Each top-level action of the bar carries one menu, whose object name identifies it apart
    // from its translated title.
    for (const QAction *action : bar.actions())
        menus << action->menu()->objectName();
    QCOMPARE(menus, (QStringList{"FileMenu", "EditMenu", "HelpMenu"}));
    QCOMPARE(bar.menu("FileMenu")->title(), QStringLiteral("&File"));
    QCOMPARE(bar.menu("EditMenu")->title(), QStringLiteral("&Edit"));
    QCOMPARE(bar.menu("HelpMenu")->title(), QStringLiteral("&Help"));
    // Separators are named actions too, so they count in the order.
    QCOMPARE(namesOf(bar.menu("FileMenu")), (QStringList{"FileClose", "UntitledSeparator", "FileQuit"}));
    QCOMPARE(namesOf(bar.menu("EditMenu")),
             (QStringList{"EditUndo", "UntitledMenu1", "EditCut", "EditCopy", "EditPaste", "EditClear", "UntitledMenu0",
                          "EditSelectAll"}));
    QCOMPARE(namesOf(bar.menu("HelpMenu")), (QStringList{"HelpAbout", "HelpAboutSeparator"}));
    QVERIFY(bar.item("UntitledSeparator")->isSeparator());
    QVERIFY(bar.item("HelpAboutSeparator")->isSeparator());
    // Menu roles let Qt place Quit and About where the platform expects them.
    QCOMPARE(bar.item("FileQuit")->menuRole(), QAction::QuitRole);
    QCOMPARE(bar.item("HelpAbout")->menuRole(), QAction::AboutRole);
    // item returns null for a name it does not know.
    QVERIFY(!bar.item("NoSuchItem"));
}

void MenuBar1Test::itemTextsAndShortcuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    // An empty shortcut column means no shortcut; shortcuts are compared as portable text, where
    // the English default's Cmd appears as Ctrl.
    QTest::newRow("Close") << "FileClose" << "&Close" << "";
    QTest::newRow("Quit") << "FileQuit" << "&Quit" << "Ctrl+Q";
    QTest::newRow("Undo") << "EditUndo" << "&Undo" << "Ctrl+Z";
    QTest::newRow("Cut") << "EditCut" << "Cu&t" << "Ctrl+X";
    QTest::newRow("Copy") << "EditCopy" << "&Copy" << "Ctrl+C";
    QTest::newRow("Paste") << "EditPaste" << "&Paste" << "Ctrl+V";
    QTest::newRow("Delete") << "EditClear" << "&Delete" << "";
    QTest::newRow("Select All") << "EditSelectAll" << "Select &All" << "Ctrl+A";
    QTest::newRow("About") << "HelpAbout" << "&About Quillmandrel Installer" << "";
}

void MenuBar1Test::itemTextsAndShortcuts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    MenuBar1 bar;
    QAction *item = bar.item(name);
    QVERIFY(item);
    QCOMPARE(item->text(), text);
    QCOMPARE(item->shortcut().toString(QKeySequence::PortableText), shortcut);
    // Every listed item is visible, Close and About included.
    QVERIFY(item->isVisible());
}

void MenuBar1Test::quitShortcutFollowsItsTranslation_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("shortcut");
    // An empty translation leaves Quit with no shortcut at all, with no fallback to the English
    // default.
    QTest::newRow("empty: no shortcut") << QString() << "";
    QTest::newRow("another key") << "Cmd+W" << "Ctrl+W";
}

void MenuBar1Test::quitShortcutFollowsItsTranslation()
{
    QFETCH(QString, translation);
    QFETCH(QString, shortcut);
    // The translator is removed right after the bar is built, and the shortcut must still reflect
    // it, so the text is read at construction.
    OneTextTranslator translator(Text::App::kFileQuitShortcut, translation);
    QCoreApplication::installTranslator(&translator);
    MenuBar1 bar;
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(bar.item("FileQuit")->shortcut().toString(QKeySequence::PortableText), shortcut);
}

void MenuBar1Test::shortcutTextsBecomeKeySequences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("expected");
    // Cmd maps to Qt's Ctrl modifier, Shift is kept, and an existing Ctrl is left as it is.
    QTest::newRow("Cmd+Q") << "Cmd+Q" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("with shift") << "Cmd+Shift+Z" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QTest::newRow("already Ctrl") << "Ctrl+A" << QKeySequence(Qt::CTRL | Qt::Key_A);
    // Empty text gives an empty sequence, meaning no shortcut.
    QTest::newRow("empty") << "" << QKeySequence();
}

void MenuBar1Test::shortcutTextsBecomeKeySequences()
{
    QFETCH(QString, text);
    QFETCH(QKeySequence, expected);
    QCOMPARE(MenuBar1::shortcutFromText(text), expected);
}

void MenuBar1Test::editCommandsActOnTheFocusedField()
{
    // The edit commands act on the focused widget, so the window is shown, made active and the
    // field focused before any is triggered.
    QWidget window;
    MenuBar1 bar(&window);
    auto *field = new QLineEdit(QStringLiteral("hello world"), &window);
    field->setGeometry(10, 40, 200, 24);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // Focus arrives asynchronously, hence QTRY_COMPARE polling instead of one check.
    QTRY_COMPARE(QApplication::focusWidget(), field);

    bar.item("EditSelectAll")->trigger();
    QCOMPARE(field->selectedText(), QStringLiteral("hello world"));
    // Delete removes the selection made by Select All, and Undo then brings the whole text back.
    bar.item("EditClear")->trigger();
    QCOMPARE(field->text(), QString());
    bar.item("EditUndo")->trigger();
    QCOMPARE(field->text(), QStringLiteral("hello world"));

    // With nothing to act on, the commands do nothing.
    field->clearFocus();
    // With focus cleared there is no target, so Cut must change nothing.
    bar.item("EditCut")->trigger();
    QCOMPARE(field->text(), QStringLiteral("hello world"));
}

QTEST_MAIN(MenuBar1Test)
#include "MenuBar1Test.moc"
