// A preferences store that keeps nothing: every run starts without settings.
#ifndef APP_NOPREFERENCESSTORE_H
#define APP_NOPREFERENCESSTORE_H

#include "PreferencesStore.h"

// Stands in until the property-list file is written and read.
class NoPreferencesStore : public PreferencesStore
{
public:
    bool exists() const override { return false; }
    bool load(QVariantMap &) override { return false; }
    bool save(const QVariantMap &) override { return true; }
};

#endif // APP_NOPREFERENCESSTORE_H
