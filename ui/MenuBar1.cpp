// The application's menu bar: File, Edit and Help.
#include "MenuBar1.h"

#include "Texts.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The standard editing commands act on the focused widget when it has the
// matching slot (line edits and text edits do); elsewhere they do nothing.
void applyEditCommand(const char *slot)
{
    // With no focused widget, for instance while another application is active, the command does
    // nothing.
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    // No slot can be named "delete", since it is a C++ keyword, so Clear is handled per type: a
    // line edit's del() removes the selection or the character after the cursor, while a text edit
    // only removes its selection.
    if (qstrcmp(slot, "delete") == 0) {
        if (auto *line = qobject_cast<QLineEdit *>(focus))
            line->del();
        else if (auto *text = qobject_cast<QTextEdit *>(focus))
            text->textCursor().removeSelectedText();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
            plain->textCursor().removeSelectedText();
        return;
    }
    // The slot name is turned into a signature ("selectAll" gives "selectAll()") and invoked only
    // if the focused widget declares it, so widgets without it are skipped quietly.
    if (focus->metaObject()->indexOfMethod(QMetaObject::normalizedSignature((QByteArray(slot) + "()").constData())) >= 0)
        QMetaObject::invokeMethod(focus, slot);
}

} // namespace

MenuBar1::MenuBar1(QWidget *parent)
    : QMenuBar(parent)
{
    // The order of these calls is the order of the menus in the bar.
    setObjectName(QStringLiteral("MenuBar1"));
    FileMenu();
    EditMenu();
    HelpMenu();
}

QKeySequence MenuBar1::shortcutFromText(const QString &text)
{
    QString portable = text;
    // "cmd+q" becomes "Ctrl+q" and is parsed as portable text; an empty text gives an empty
    // sequence, and Qt maps Ctrl to the Command key on macOS.
    portable.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"), Qt::CaseInsensitive);
    return QKeySequence(portable, QKeySequence::PortableText);
}

QMenu *MenuBar1::menu(const QString &name) const
{
    // Only direct children are searched, because every menu is created with the bar as its parent.
    return findChild<QMenu *>(name, Qt::FindDirectChildrenOnly);
}

QAction *MenuBar1::item(const QString &name) const
{
    // This search is recursive because items are children of their menus rather than of the bar.
    return findChild<QAction *>(name);
}

QMenu *MenuBar1::addMenuNamed(const char *name, const QString &text)
{
    auto *created = new QMenu(text, this);
    created->setObjectName(QLatin1String(name));
    // The menu's own action gets a distinct name so that item() never returns it when asked for
    // the menu's name.
    created->menuAction()->setObjectName(QLatin1String(name) + QLatin1String("Action"));
    addMenu(created);
    return created;
}

QAction *MenuBar1::addItem(QMenu *owner, const char *name, const QString &text, const QString &shortcut)
{
    auto *action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    // An empty shortcut text leaves the item without a key.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcutFromText(shortcut));
    owner->addAction(action);
    return action;
}

QAction *MenuBar1::addSeparator(QMenu *owner, const char *name)
{
    QAction *separator = owner->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

void MenuBar1::FileMenu()
{
    QMenu *file = addMenuNamed("FileMenu", Text::App::kFile());
    // Only the About window handles Close; with no such window in front
    // there is nothing for it to do.
    addItem(file, "FileClose", Text::App::kFileClose(), {})->setEnabled(false);
    addSeparator(file, "UntitledSeparator");
    QAction *quit = addItem(file, "FileQuit", Text::App::kFileQuit(), Text::App::kFileQuitShortcut());
    quit->setMenuRole(QAction::QuitRole);
    // The menu bar lives in the main window, yet Quit's key works from every
    // window of the application, the About window included.
    quit->setShortcutContext(Qt::ApplicationShortcut);
}

void MenuBar1::EditMenu()
{
    QMenu *edit = addMenuNamed("EditMenu", Text::App::kEdit());
    // A row without text stands for a separator that carries the row's name.
    struct Row
    {
        const char *name;
        const LocalizedText *text;
        const char *shortcut;
        const char *command;
    };
    const Row rows[] = {
        {"EditUndo", &Text::App::kEditUndo, "Cmd+Z", "undo"},
        {"UntitledMenu1", nullptr, nullptr, nullptr},
        {"EditCut", &Text::App::kEditCut, "Cmd+X", "cut"},
        {"EditCopy", &Text::App::kEditCopy, "Cmd+C", "copy"},
        {"EditPaste", &Text::App::kEditPaste, "Cmd+V", "paste"},
        {"EditClear", &Text::App::kEditClear, "", "delete"},
        {"UntitledMenu0", nullptr, nullptr, nullptr},
        {"EditSelectAll", &Text::App::kEditSelectAll, "Cmd+A", "selectAll"},
    };
    for (const Row &row : rows) {
        if (!row.text) {
            addSeparator(edit, row.name);
            continue;
        }
        // Clear's empty shortcut text gives it no key.
        QAction *action = addItem(edit, row.name, (*row.text)(), QLatin1String(row.shortcut));
        const char *command = row.command;
        // The lambda captures the row's string-literal pointer by value, which stays valid for the
        // program's whole run.
        connect(action, &QAction::triggered, this, [command] { applyEditCommand(command); });
    }
}

void MenuBar1::HelpMenu()
{
    QMenu *help = addMenuNamed("HelpMenu", Text::App::kHelp());
    addItem(help, "HelpAbout", Text::App::kHelpAbout(), {})->setMenuRole(QAction::AboutRole);
    addSeparator(help, "HelpAboutSeparator");
}
