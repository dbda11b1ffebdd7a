// The modal dialogs of the X-Plane folder search: the folder chooser and the message box.
#ifndef APP_DIALOGS_H
#define APP_DIALOGS_H

#include <QString>

#include <functional>

class QWidget;

// Both dialogs are modal and the caller waits for them. Each goes through a
// replaceable function, so tests answer them without a dialog on screen (as
// setWebAddressOpener does for the browser). User-interface thread only.
namespace Dialogs {

// The chosen folder's path, or an empty text when the user cancels.
using FolderChooser = std::function<QString(QWidget *parent, const QString &title, const QString &prompt,
                                            const QString &initialFolder)>;
using MessageBoxShower = std::function<void(QWidget *parent, const QString &text)>;

QString chooseFolder(QWidget *parent, const QString &title, const QString &prompt, const QString &initialFolder);
// One button; the text is shown as plain text.
void showMessageBox(QWidget *parent, const QString &text);

// Each replaces its dialog and returns the previous function; an empty
// function restores Qt's dialog.
FolderChooser setFolderChooser(FolderChooser chooser);
MessageBoxShower setMessageBoxShower(MessageBoxShower shower);

} // namespace Dialogs

#endif // APP_DIALOGS_H
