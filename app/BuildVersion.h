// The build's version data, given to the application object at start-up.
#ifndef APP_BUILDVERSION_H
#define APP_BUILDVERSION_H

#include <QString>

struct BuildVersion
{
    // Stage codes as the version check compares them; only Final is a release.
    enum class Stage { Development = 0, Alpha = 1, Beta = 2, Final = 3 };

    int major = 2;
    int minor = 7;
    int revision = 0;
    Stage stage = Stage::Final;
    QString shortVersion = QStringLiteral("2.7.0");
    QString description = QStringLiteral("The installer for the Quillmandrel X-Plane scenery library");

    bool isPreRelease() const { return stage != Stage::Final; }

    // This build: 2.7.0, final.
    static BuildVersion current() { return {}; }
};

#endif // APP_BUILDVERSION_H
