// Process entry of the Quillmandrel Installer.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillmandrel Installer"));
    window.resize(900, 725);
    window.show();
    return application.exec();
}
