// Test stand-ins for the preferences store and the page work.
#ifndef TESTS_APP_FAKES_H
#define TESTS_APP_FAKES_H

#include "PageWork.h"
#include "PreferencesStore.h"
#include "WizardEngine.h"

#include <QStringList>

// A store held in memory; load() can be made to fail after a partial read.
class MemoryPreferencesStore : public PreferencesStore
{
public:
    bool stored = false;
    bool unreadable = false;
    QVariantMap contents;
    QList<QVariantMap> saves;

    bool exists() const override { return stored; }
    bool load(QVariantMap &preferences) override
    {
        for (auto it = contents.cbegin(); it != contents.cend(); ++it)
            preferences.insert(it.key(), it.value());
        return !unreadable;
    }
    bool save(const QVariantMap &preferences) override
    {
        saves.append(preferences);
        return true;
    }
};

// Records which work the wizard started, on which page; leaves the buttons
// automatic as a page without work would.
class RecordingPageWork : public PageWork
{
public:
    QStringList calls;

    void checkInstallerVersion(WizardEngine &wizard) override { record(wizard, "checkInstallerVersion"); }
    void enterSettings(WizardEngine &wizard) override { record(wizard, "enterSettings"); }
    void startLocalScan(WizardEngine &wizard) override { record(wizard, "startLocalScan"); }
    void startInstall(WizardEngine &wizard) override { record(wizard, "startInstall"); }
    void buildLibrary(WizardEngine &wizard) override { calls << QStringLiteral("buildLibrary@%1").arg(wizard.currentPage()); }

private:
    void record(WizardEngine &wizard, const char *name)
    {
        calls << QStringLiteral("%1@%2").arg(QLatin1String(name)).arg(wizard.currentPage());
        wizard.enableBack(-1);
        wizard.enableContinue(-1);
    }
};

#endif // TESTS_APP_FAKES_H
