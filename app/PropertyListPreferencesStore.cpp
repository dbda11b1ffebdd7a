// The preferences file "Quillmandrel Installer.plist": a property list in the user's preferences folder.
#include "PropertyListPreferencesStore.h"

#include "manifest/XMLDictionary.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

PropertyListPreferencesStore::PropertyListPreferencesStore(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString PropertyListPreferencesStore::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation))
        .filePath(QStringLiteral("Quillmandrel Installer.plist"));
}

bool PropertyListPreferencesStore::exists() const
{
    return QFileInfo::exists(m_filePath);
}

bool PropertyListPreferencesStore::load(Dictionary &preferences)
{
    return XMLDictionary::LoadXML(preferences, QFileInfo(m_filePath));
}

bool PropertyListPreferencesStore::save(const Dictionary &preferences)
{
    const QFileInfo file(m_filePath);
    if (!QDir().mkpath(file.absolutePath()))
        return false;
    return XMLDictionary::SaveXML(preferences, file, true, true);
}
