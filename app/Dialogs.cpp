// The modal dialogs of the X-Plane folder search: the folder chooser and the message box.
#include "Dialogs.h"

#include "Texts.h"

#include <QFileDialog>
#include <QMessageBox>

#include <utility>

namespace Dialogs {

namespace {

FolderChooser &currentChooser()
{
    static FolderChooser chooser;
    return chooser;
}

MessageBoxShower &currentShower()
{
    static MessageBoxShower shower;
    return shower;
}

} // namespace

QString chooseFolder(QWidget *parent, const QString &title, const QString &prompt, const QString &initialFolder)
{
    if (currentChooser())
        return currentChooser()(parent, title, prompt, initialFolder);
    // Qt's folder chooser has a title and no prompt of its own; the two are
    // the same text.
    return QFileDialog::getExistingDirectory(parent, title, initialFolder, QFileDialog::ShowDirsOnly);
}

void showMessageBox(QWidget *parent, const QString &text)
{
    if (currentShower()) {
        currentShower()(parent, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, Text::App::kApplicationName(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

FolderChooser setFolderChooser(FolderChooser chooser)
{
    return std::exchange(currentChooser(), std::move(chooser));
}

MessageBoxShower setMessageBoxShower(MessageBoxShower shower)
{
    return std::exchange(currentShower(), std::move(shower));
}

} // namespace Dialogs
