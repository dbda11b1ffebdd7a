// Where the preferences dictionary is kept between runs.
#ifndef APP_PREFERENCESSTORE_H
#define APP_PREFERENCESSTORE_H

#include <QVariantMap>

// The application object loads the dictionary once, when the main window
// opens, and saves it once, when the application closes; nothing else
// touches the store. User-interface thread only.
class PreferencesStore
{
public:
    virtual ~PreferencesStore() = default;

    virtual bool exists() const = 0;
    // Reads the stored dictionary into preferences; false when it cannot be
    // read or is refused (preferences may then hold part of it).
    virtual bool load(QVariantMap &preferences) = 0;
    // Replaces the stored dictionary; false when it cannot be written.
    virtual bool save(const QVariantMap &preferences) = 0;
};

#endif // APP_PREFERENCESSTORE_H
