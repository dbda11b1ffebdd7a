// Where the preferences dictionary is kept between runs.
#ifndef APP_PREFERENCESSTORE_H
#define APP_PREFERENCESSTORE_H

class Dictionary;

// The application object loads the dictionary once, when the main window
// opens, and saves it once, when the application closes; nothing else
// touches the store. User-interface thread only.
class PreferencesStore
{
public:
    virtual ~PreferencesStore() = default;

    virtual bool exists() const = 0;
    // Adds the stored pairs to preferences; false when they cannot be read
    // or are refused (preferences may then hold part of them).
    virtual bool load(Dictionary &preferences) = 0;
    // Replaces the stored dictionary; false when it cannot be written.
    virtual bool save(const Dictionary &preferences) = 0;
};

#endif // APP_PREFERENCESSTORE_H
