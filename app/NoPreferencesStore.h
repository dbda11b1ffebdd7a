// A preferences store that keeps nothing: every run starts without settings.
#ifndef APP_NOPREFERENCESSTORE_H
#define APP_NOPREFERENCESSTORE_H

#include "PreferencesStore.h"

// For tools that show the wizard without touching the user's preferences.
class NoPreferencesStore : public PreferencesStore
{
public:
    bool exists() const override { return false; }
    bool load(Dictionary &) override { return false; }
    bool save(const Dictionary &) override { return true; }
};

#endif // APP_NOPREFERENCESSTORE_H
