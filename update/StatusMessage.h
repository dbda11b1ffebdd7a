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
// A message without a key shows its suffix alone: nothing for empty(), the
// text as it stands for literal() (a percentage such as "25%").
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
    static StatusMessage withSuffix(const char* key, QStringList values, QString suffix)
    {
        return {QString::fromLatin1(key), std::move(values), false, std::move(suffix)};
    }
    // Text that is no localized text: figures and the fixed fragments.
    static StatusMessage literal(QString text) { return {{}, {}, false, std::move(text)}; }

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
inline constexpr char kDeletingFiles[] = "wndMain.kDeletingFiles";
inline constexpr char kDeletedFiles[] = "wndMain.kDeletedFiles";
inline constexpr char kNoFilesToDelete[] = "wndMain.kNoFilesToDelete";
inline constexpr char kDownloadingFiles[] = "wndMain.kDownloadingFiles";
inline constexpr char kDownloadedFiles[] = "wndMain.kDownloadedFiles";
inline constexpr char kErrorHTTP[] = "wndMain.kErrorHTTP";
inline constexpr char kExtractionFailed[] = "wndMain.kExtractionFailed";
inline constexpr char kErrorWritingFile[] = "wndMain.kErrorWritingFile";
// Ours: what a run could not do, where the Summary page would otherwise
// announce a library fully up to date.
inline constexpr char kErrorDeletingFile[] = "wndMain.kErrorDeletingFile";
// The product folder's path leads elsewhere than to the folder compared.
inline constexpr char kErrorLibraryFolderChanged[] = "wndMain.kErrorLibraryFolderChanged";
// The Install or Summary page entered with no comparison's lists to go by.
inline constexpr char kErrorNotCompared[] = "wndMain.kErrorNotCompared";
inline constexpr char kInstallIncomplete1[] = "wndMain.kInstallIncomplete1";
inline constexpr char kInstallIncomplete2[] = "wndMain.kInstallIncomplete2";

// Every key above, for the check that the wizard's table holds them all.
inline constexpr const char* kAll[] = {
    kDone, kCheckingInstallerVersion, kNewInstallerAvailable, kInstallerVersionUpToDate,
    kCouldntCheckInstallerVersion, kCollectingLocalFileInformation, kDownloadingManifest, kErrorManifest, kError,
    kComparingLocalToRemote, kInstallUpToDate, kInstallOutOfDate, kDeletingFiles, kDeletedFiles, kNoFilesToDelete,
    kDownloadingFiles, kDownloadedFiles, kErrorHTTP, kExtractionFailed, kErrorWritingFile, kErrorDeletingFile,
    kErrorLibraryFolderChanged, kErrorNotCompared, kInstallIncomplete1, kInstallIncomplete2,
};
} // namespace MessageKey

#endif // UPDATE_STATUSMESSAGE_H
