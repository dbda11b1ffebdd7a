// The preferences file "Quillmandrel Installer.plist": a property list in the user's preferences folder.
#include "PropertyListPreferencesStore.h"

#include "manifest/XMLDictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>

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

QString PropertyListPreferencesStore::unreadableCopyPath() const
{
    return m_filePath + QStringLiteral(".unreadable");
}

bool PropertyListPreferencesStore::load(Dictionary &preferences)
{
    m_unreadable = !XMLDictionary::LoadXML(preferences, QFileInfo(m_filePath));
    return !m_unreadable;
}

bool PropertyListPreferencesStore::save(const Dictionary &preferences)
{
    const QFileInfo file(m_filePath);
    if (!QDir().mkpath(file.absolutePath()))
        return false;
    // The run started without the settings of a file it could not read;
    // they may still be of use to the user (or to a later version), so
    // they are kept before this run's settings take the file's place.
    if (m_unreadable) {
        if (!keepUnreadableCopy())
            return false;
        m_unreadable = false;
    }
    return XMLDictionary::SaveXML(preferences, file, true, true);
}

bool PropertyListPreferencesStore::keepUnreadableCopy() const
{
    // Moved aside whole (replacing an earlier copy), whatever the file holds
    // and whoever may read it; the new file is written in its place.
    return std::rename(QFile::encodeName(m_filePath).constData(),
                       QFile::encodeName(unreadableCopyPath()).constData()) == 0
        || errno == ENOENT;
}
