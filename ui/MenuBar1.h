// The application's menu bar: File, Edit and Help.
#ifndef UI_MENUBAR1_H
#define UI_MENUBAR1_H

#include <QMenuBar>

class QAction;
class QKeySequence;
class QMenu;

// Menus and items carry their design names as object names ("FileMenu",
// "FileQuit", "HelpAbout", ...). The application binds FileQuit and HelpAbout;
// the Edit items apply the standard editing commands to the focused text
// field, if any. On Linux the About item and its separator stay in the Help
// menu and Quit stays in the File menu.
class MenuBar1 : public QMenuBar
{
    Q_OBJECT
public:
    explicit MenuBar1(QWidget *parent = nullptr);

    // The menu or item of that name, or null.
    QMenu *menu(const QString &name) const;
    QAction *item(const QString &name) const;

    // "Cmd+Q" and the like as a key sequence of this platform ("Ctrl+Q");
    // an empty text gives an empty sequence.
    static QKeySequence shortcutFromText(const QString &text);

private:
    void FileMenu();
    void EditMenu();
    void HelpMenu();

    QMenu *addMenuNamed(const char *name, const QString &text);
    static QAction *addItem(QMenu *owner, const char *name, const QString &text, const QString &shortcut);
    static QAction *addSeparator(QMenu *owner, const char *name);
};

#endif // UI_MENUBAR1_H
