// The preferences file "Quillmandrel Installer.plist": a property list in the user's preferences folder.
#ifndef APP_PROPERTYLISTPREFERENCESSTORE_H
#define APP_PROPERTYLISTPREFERENCESSTORE_H

#include "PreferencesStore.h"

#include <QString>

// Reads and writes the whole dictionary as an indented XML property list, so
// keys the program does not use, and values of every kind, survive a run.
// Saving writes a new file beside the old one and renames it over it: a
// crash while quitting leaves the old file or the new one, never half of one.
// A file that could not be read (damaged, or of a later format) is kept as
// "Quillmandrel Installer.plist.unreadable" before a new file takes its
// place; that one copy is replaced by the next file that cannot be read.
class PropertyListPreferencesStore : public PreferencesStore
{
public:
    explicit PropertyListPreferencesStore(QString filePath);

    // "Quillmandrel Installer.plist" in the user's preferences folder (on
    // Linux, Qt's configuration location: $XDG_CONFIG_HOME, or ~/.config).
    static QString defaultFilePath();

    const QString &filePath() const { return m_filePath; }
    // Where a file that could not be read is kept.
    QString unreadableCopyPath() const;

    bool exists() const override;
    bool load(Dictionary &preferences) override;
    // Creates the preferences folder when it is missing. After a load that
    // failed, the file is first moved aside; when it cannot be, it is left
    // as it is and false is returned.
    bool save(const Dictionary &preferences) override;

private:
    bool keepUnreadableCopy() const;

    QString m_filePath;
    bool m_unreadable = false; // the last load failed
};

#endif // APP_PROPERTYLISTPREFERENCESSTORE_H
