// Test stand-ins for the preferences store and the page work, and dictionaries for tests.
#ifndef TESTS_APP_FAKES_H
#define TESTS_APP_FAKES_H

#include "PageWork.h"
#include "PreferencesStore.h"
#include "WizardEngine.h"

#include "manifest/Dictionary.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>

// A dictionary as one line per pair, "key: kind value", nested containers
// indented, so tests can compare dictionaries and show the difference.
inline void describeValue(const Value &value, const QString &indent, QStringList &out, const QString &prefix);

inline QStringList describe(const Dictionary &dictionary, const QString &indent = {})
{
    QStringList out;
    dictionary.forEach([&](const QString &key, const Value &value) { describeValue(value, indent, out, key + u':'); });
    return out;
}

inline void describeValue(const Value &value, const QString &indent, QStringList &out, const QString &prefix)
{
    const QString head = indent + prefix + u' ';
    switch (value.kind()) {
    case Value::Kind::Text: out << head + QStringLiteral("text ") + *value.as<QString>(); break;
    case Value::Kind::Boolean: out << head + (*value.as<bool>() ? QStringLiteral("true") : QStringLiteral("false")); break;
    case Value::Kind::Integer: out << head + QStringLiteral("integer ") + QString::number(*value.as<qint64>()); break;
    case Value::Kind::Real: out << head + QStringLiteral("real ") + QString::number(*value.as<double>(), 'g', 17); break;
    case Value::Kind::Date:
        out << head + QStringLiteral("date ") + value.as<QDateTime>()->toString(u"yyyy-MM-dd HH:mm:ss");
        break;
    case Value::Kind::Bytes: out << head + QStringLiteral("data ") + QString::fromLatin1(value.as<QByteArray>()->toHex()); break;
    case Value::Kind::Dictionary:
        out << head + QStringLiteral("dict");
        out << describe(*value.dictionary(), indent + QStringLiteral("  "));
        break;
    case Value::Kind::Array: {
        out << head + QStringLiteral("array");
        int index = 0;
        for (const Value &item : *value.array())
            describeValue(item, indent + QStringLiteral("  "), out, QString::number(index++) + u':');
        break;
    }
    default: out << head + QStringLiteral("kind ") + QString::number(int(value.kind())); break;
    }
}

// Pairs of key and value (text, Boolean or integer) as a dictionary.
inline Dictionary dictionaryOf(const QVariantList &pairs)
{
    Dictionary dictionary;
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        const QVariant &value = pairs[i + 1];
        if (value.typeId() == QMetaType::Bool)
            dictionary.setValue(pairs[i].toString(), value.toBool());
        else if (value.typeId() == QMetaType::Int)
            dictionary.setValue(pairs[i].toString(), value.toInt());
        else
            dictionary.setValue(pairs[i].toString(), value.toString());
    }
    return dictionary;
}

// A store held in memory; load() can be made to fail after a partial read.
class MemoryPreferencesStore : public PreferencesStore
{
public:
    bool stored = false;
    bool unreadable = false;
    Dictionary contents;
    QList<QStringList> saves; // each save, described

    bool exists() const override { return stored; }
    bool load(Dictionary &preferences) override
    {
        contents.forEach([&](const QString &key, const Value &value) { preferences.setValue(key, value); });
        return !unreadable;
    }
    bool save(const Dictionary &preferences) override
    {
        saves.append(describe(preferences));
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
