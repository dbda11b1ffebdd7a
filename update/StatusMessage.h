// StatusMessage: a page's status text as the update engine names it, by localized-text key, for the wizard to word.
#ifndef UPDATE_STATUSMESSAGE_H
#define UPDATE_STATUSMESSAGE_H

#include <QString>
#include <QStringList>

#include <utility>

// The engine knows no widgets and no translations: it names each text by its
// key, and the wizard looks the key up in the user's language. The shown text
// is, in this order: the text of key with "${1}", "${2}", ... filled from
// values; when done, a blank and the text of MessageKey::kDone; then suffix as
// it stands (the fixed error suffixes, and the zip component's English
// messages, which are never translated nor searched for placeholders).
// An empty key empties the label.
struct StatusMessage {
    QString key;
    QStringList values;
    bool done = false;
    QString suffix;

    static StatusMessage empty() { return {}; }
    static StatusMessage text(const char* key, QStringList values = {})
    {
        return {QString::fromLatin1(key), std::move(values), false, {}};
    }
    // The step's text followed by a blank and "Done".
    static StatusMessage completed(const char* key, QStringList values = {})
    {
        return {QString::fromLatin1(key), std::move(values), true, {}};
    }
    static StatusMessage withSuffix(const char* key, QString suffix)
    {
        return {QString::fromLatin1(key), {}, false, std::move(suffix)};
    }

    bool operator==(const StatusMessage&) const = default;
};

// The keys of the texts the engine shows; ui/Texts.h holds their words.
namespace MessageKey {
inline constexpr char kDone[] = "wndMain.kDone";
inline constexpr char kCheckingInstallerVersion[] = "wndMain.kCheckingInstallerVersion";
inline constexpr char kNewInstallerAvailable[] = "wndMain.kNewInstallerAvailable";
inline constexpr char kInstallerVersionUpToDate[] = "wndMain.kInstallerVersionUpToDate";
inline constexpr char kCouldntCheckInstallerVersion[] = "wndMain.kCouldntCheckInstallerVersion";
inline constexpr char kCollectingLocalFileInformation[] = "wndMain.kCollectingLocalFileInformation";
inline constexpr char kDownloadingManifest[] = "wndMain.kDownloadingManifest";
inline constexpr char kErrorManifest[] = "wndMain.kErrorManifest";
inline constexpr char kError[] = "wndMain.kError";
inline constexpr char kComparingLocalToRemote[] = "wndMain.kComparingLocalToRemote";
inline constexpr char kInstallUpToDate[] = "wndMain.kInstallUpToDate";
inline constexpr char kInstallOutOfDate[] = "wndMain.kInstallOutOfDate";

// Every key above, for the check that the wizard's table holds them all.
inline constexpr const char* kAll[] = {
    kDone, kCheckingInstallerVersion, kNewInstallerAvailable, kInstallerVersionUpToDate,
    kCouldntCheckInstallerVersion, kCollectingLocalFileInformation, kDownloadingManifest, kErrorManifest, kError,
    kComparingLocalToRemote, kInstallUpToDate, kInstallOutOfDate,
};
} // namespace MessageKey

#endif // UPDATE_STATUSMESSAGE_H
