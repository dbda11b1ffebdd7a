// CaseConvergence: the library's files and folders take the server's letter case.
#ifndef UPDATE_CASECONVERGENCE_H
#define UPDATE_CASECONVERGENCE_H

#include "manifest/CaseInsensitiveTable.h"

#include <QList>
#include <QString>

class FolderManifest;
class NoFollowFolder;

// Manifest paths compare letter case aside, as on the volumes the library
// was designed for; Linux's file systems tell case apart, and X-Plane there
// finds a file only under the spelling the library definition gives. So
// before the comparison, every local file that the server lists under
// another spelling takes the server's spelling on disk: a folder is renamed
// as a whole where its new name is free, otherwise each file moves into the
// server's folder. Content is never touched and nothing is replaced (a
// rename never lands on an existing item); nothing is followed through a
// symbolic link. A rename that fails leaves the file as it is, and the
// comparison then handles it as before.
//
// Two local files whose paths differ only in case (both gathered, the second
// in the manifest's case variants) are one manifest path: the one the server
// spells exactly, or else one whose name the server spells so, or else the
// first, is kept; the others are second spellings, which the comparison
// deletes or keeps (ManifestComparison).
//
// Runs on the comparison's thread; touches only the manifest it is given and
// the files below its root.
class CaseConvergence {
public:
    // A second spelling of a file kept, each as spelled on disk now.
    struct Variant {
        QString path;
        QString kept; // the file kept under the same manifest path
    };

    // server: the whole release, whatever part of it is compared (a minimal
    // install's narrowed copy lacks paths that stay on disk); its keys are
    // the wanted spellings.
    explicit CaseConvergence(const FolderManifest& server);

    // Renames below root, the folder local was gathered from, open, as said
    // above; rewrites local's keys as the folder spells them afterwards (in
    // the same order) and drops its case variants. Gives the case variants,
    // as spelled on disk now.
    QList<Variant> converge(FolderManifest& local, const NoFollowFolder& root);

    // The server's spelling of path; path itself when the server lacks it
    // (or when converge() found every local path spelled as the server's).
    QString serverSpelling(const QString& path) const;

private:
    // Whether every local path the server holds is spelled as it is there,
    // with no case variants: nothing to converge.
    bool spelledAsTheServer(const FolderManifest& local) const;

    const FolderManifest& m_server;
    CaseInsensitiveTable<QString> m_spelling;
    bool m_spellingMade = false;

    void makeSpelling();
};

#endif // UPDATE_CASECONVERGENCE_H
