// LibraryDefinition: the Summary page's work: the placeholder objects copied and "library.txt" composed from the partials.
#ifndef UPDATE_LIBRARYDEFINITION_H
#define UPDATE_LIBRARYDEFINITION_H

#include "update/ComparedFolder.h"
#include "update/NoFollowFolder.h"
#include "update/UpdateInputs.h"
#include "update/WizardReport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Below the product folder: "partials" holds the partial definition files,
// "placeholders/visible" and "placeholders/invisible" the two placeholder
// sets; the placeholders are copied into "quillmandrel" (made when missing)
// and "library.txt" is written at the top.
//
// Every file it writes is replaced in one step (FileReplacement), so X-Plane
// never reads a half-written "library.txt" (which also goes to the disk
// before it is renamed into place) and a placeholder is never missing for a
// moment. Nothing is created, changed or deleted outside the product
// folder, and no symbolic link inside it is followed: a link where a
// partial or a placeholder should be counts as missing. What cannot be
// written is returned as failures; a missing placeholder, or a missing
// partial that a setting chooses, is no failure (the release decides what it
// holds). Without "header.txt" or the partial "library.txt", which every
// definition takes, no whole definition can be made: the old "library.txt"
// stays (or none is written) and that is a failure.
//
// After a comparison, the product folder is the one it read (ComparedFolder):
// found there once, before anything is written, and found there still just
// before "library.txt" is put in place; a folder that changed meanwhile
// gets nothing ("wndMain.kErrorLibraryFolderChanged", the old definition
// kept), and one that cannot be looked at since its disk fails
// (ComparedFolder::Failing) gets nothing either: "library.txt" is listed as
// not written, with the system's reason. Works on the calling thread.
class LibraryDefinition {
public:
    // The placeholder names in the order they are deleted and copied; the
    // invisible set has all but the first.
    static constexpr const char* kPlaceholders[] = {
        "placeholder_decal.png", "placeholder.agp", "placeholder.dcl", "placeholder.fac",
        "placeholder.for",       "placeholder.lin", "placeholder.obj", "placeholder.png",
        "placeholder.pol",       "placeholder.net", "placeholder.str",
    };
    // A partial larger than this is taken as missing.
    static constexpr qint64 kMaxPartialSize = qint64(64) << 20;

    // compared: the folder the comparison read, borrowed; none when no
    // comparison went before (the folder is then the settings' path).
    explicit LibraryDefinition(LibrarySettings settings, const ComparedFolder* compared = nullptr);

    // The placeholders, then "library.txt".
    QList<InstallFailure> build() const;

    // Each of the eleven names in "quillmandrel" ends up as the chosen set's
    // file (the visible set when backupLibraries is "visible", the invisible
    // set otherwise) or, when the set has no such file, absent: a decal left
    // by an earlier visible setup goes.
    QList<InstallFailure> copyPlaceholders() const;

    // The text of "library.txt": "header.txt", the seasonal partial that
    // seasons names, "library.txt", "backup_library.txt" unless
    // backupLibraries is "disabled", "extend_static_aircraft.txt" when
    // staticAircraft is true, "extend_forests.txt" when hdForests is true;
    // joined as they are, with nothing between them. None, with
    // failure saying which, when "header.txt" or "library.txt" is missing or
    // cannot be read.
    std::optional<QByteArray> compose(InstallFailure& failure) const;

    // The bytes of the partial called name; empty when it is missing or
    // cannot be read.
    QByteArray getPartial(const QString& name) const;

private:
    // The product folder as the steps find it.
    struct Product {
        std::optional<NoFollowFolder> folder; // open, when it can be had
        int error = 0;                        // else why not
        // How the folder the comparison read was found (Same without a
        // comparison); Failing with error the errno.
        ComparedFolder::Found found = ComparedFolder::Found::Same;
    };
    Product openProductFolder() const;
    // "wndMain.kErrorLibraryFolderChanged" for "library.txt".
    InstallFailure folderChanged() const;
    // What "library.txt" fails with when the folder the comparison read was
    // found so (found, and error for Failing): the folder changed, or not
    // written for its disk failing; none while it is the folder compared.
    std::optional<InstallFailure> folderLost(ComparedFolder::Found found, int error) const;
    // The same steps inside the product folder found.
    QList<InstallFailure> copyPlaceholders(const Product& product) const;
    std::optional<QByteArray> compose(const Product& product, InstallFailure& failure) const;
    // The bytes of the partial called name, or none with error set.
    std::optional<QByteArray> readPartial(const Product& product, const QString& name, int& error) const;

    LibrarySettings m_settings;
    const ComparedFolder* m_compared;
};

#endif // UPDATE_LIBRARYDEFINITION_H
