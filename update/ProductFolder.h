// The product folder "Quillmandrel" in the X-Plane folder's "Custom Scenery" folder.
#ifndef UPDATE_PRODUCTFOLDER_H
#define UPDATE_PRODUCTFOLDER_H

#include <QString>

// Where the library lives on disk, and how it gets there: the folder
// "Quillmandrel" inside "Custom Scenery", which may take over a folder an
// older release of the library used ("Quillmandrel-1.1.0", then
// "Quillmandrel-1.0.0", beside it) or be created empty.
//
// Works on the calling thread with plain file-system calls. A deletion that
// fails leaves what it found in place, reports nothing, and the next step
// runs; an older folder it may not touch, a rename that fails, a product
// folder that cannot be created and one that refuses the user are reported
// (Outcome).
class ProductFolder
{
public:
    static constexpr char kName[] = "Quillmandrel";
    // Older product folders, in the order they are looked at.
    static constexpr const char *kOlderNames[] = {"Quillmandrel-1.1.0", "Quillmandrel-1.0.0"};

    // xplaneFolder is the path of an X-Plane folder that holds "Custom Scenery".
    explicit ProductFolder(const QString &xplaneFolder);

    // The product folder's path, whether or not it exists yet.
    const QString &path() const { return m_path; }

    enum class Outcome {
        Done,                  // the steps ran (a deletion that failed
                               // reports nothing)
        UnreachableLink,       // the product folder is a symbolic link that
                               // leads to no folder; nothing was changed
        OlderFolderMounted,    // an older folder is a mount point (a disk or
                               // a folder mounted there) and was left as it
                               // was; with the product folder missing,
                               // nothing was changed
        OlderFolderNotRenamed, // the product folder is missing and the older
                               // folder to take over could not be renamed;
                               // nothing was changed
        NotCreated,            // the product folder is missing and could not
                               // be created ("Custom Scenery" refuses the
                               // user, say, or a file stands in its place)
        NotUsable,             // the product folder is there but refuses the
                               // user: it cannot be entered, read or written
                               // (another user's, read-only, immutable, on a
                               // read-only disk); one that was there already
                               // was left as it was, with the older folders
    };

    struct Result
    {
        Outcome outcome = Outcome::Done;
        QString olderFolder; // the older folder the outcome names, if any
        int error = 0;       // OlderFolderNotRenamed: the rename's errno;
                             // NotCreated: the creation's; NotUsable: what
                             // NoFollowFolder::usableRoot gives
    };

    // Makes the product folder exist, in this order: when it is missing, the
    // first older folder found is renamed to become it; every other older
    // folder is emptied and deleted (its content is never merged into the
    // product folder); when it is still missing, it is created empty.
    //
    // Only folders count: a file or a link to nothing under one of these
    // names is neither taken over nor deleted. An older folder that is a
    // symbolic link is removed as a link, unless the product folder's way
    // passes through it (at any step of a chain of links). The product
    // folder may be a link or a mount (a library kept on another disk): an
    // older folder that its way passes through (the folder it resolves to,
    // one that holds that folder or a link on the way) or that holds it
    // below (a folder of it mounted as the product folder) is never emptied
    // or deleted, whichever older name it has; folders are told apart by
    // device and inode. Emptying never follows a link, never crosses into
    // another mount (a disk or a folder mounted inside, which stays as it is
    // with the folders that hold it) and never enters the product folder, so
    // nothing outside "Custom Scenery" is ever deleted. An older folder that
    // is itself a mount point is neither renamed nor emptied. A rename never
    // replaces anything standing under the product folder's name, and one
    // that fails ends the set-up with nothing made in its place. A product
    // folder that cannot be created ends it too; one that is there is taken
    // as it is, whatever "Custom Scenery" allows, as long as it lets the user
    // in, read and write, which the install stage will need
    // (NoFollowFolder::usableRoot, the test the stage applies to the folder
    // it opens; a link is followed). One that refuses the user ends the set-up before anything
    // is changed, older folders included, and nothing is written to it; one
    // that an older folder became, or that was just made, is tested too and
    // stays when it refuses.
    Result setUp() const;

    // The "Custom Scenery" folder that holds the product folder.
    const QString &customScenery() const { return m_customScenery; }

private:
    QString m_customScenery;
    QString m_path;
};

#endif // UPDATE_PRODUCTFOLDER_H
