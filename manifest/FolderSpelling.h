// FolderSpelling: a folder missing under one spelling found under another letter case, and given that spelling.
#ifndef MANIFEST_FOLDERSPELLING_H
#define MANIFEST_FOLDERSPELLING_H

#include <QString>

// A library copied from a volume that ignores letter case, or spelled by an
// older release, may hold "Objects" where the server names "objects". Where
// a folder is about to be made for the server's path, the folder already
// there under another spelling takes the server's, so the library converges
// to it instead of growing a second folder beside the first.
namespace FolderSpelling {

enum class Outcome {
    Missing, // none, several, or no folder: name is still to be made
    Renamed, // the one folder so spelled now has name's spelling
    Link,    // the one entry so spelled is a symbolic link: neither renamed nor entered
};

// In the folder open on parentFd, where name is missing: when it holds
// exactly one entry whose name equals name letter case aside (CaseFold), and
// that entry is a folder itself, it is renamed to name, never over anything
// standing there. name is a single component, as DiskPath reads names.
Outcome converge(int parentFd, const QString& name);

} // namespace FolderSpelling

#endif // MANIFEST_FOLDERSPELLING_H
