// The product folder "Quillmandrel" in the X-Plane folder's "Custom Scenery" folder.
#ifndef UPDATE_PRODUCTFOLDER_H
#define UPDATE_PRODUCTFOLDER_H

#include <QString>

// Where the library lives on disk, and how it gets there: the folder
// "Quillmandrel" inside "Custom Scenery", which may take over a folder an
// older release of the library used ("Quillmandrel-1.1.0", then
// "Quillmandrel-1.0.0", beside it) or be created empty.
//
// Works on the calling thread with plain file-system calls; reports nothing.
// A step that fails leaves what it found in place and the next step runs.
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
        Done,            // the steps ran (a step that failed reports nothing)
        UnreachableLink, // the product folder is a symbolic link that leads to
                         // no folder; nothing was changed
    };

    // Makes the product folder exist, in this order: when it is missing, the
    // first older folder found is renamed to become it; every other older
    // folder is emptied and deleted (its content is never merged into the
    // product folder); when it is still missing, it is created empty.
    //
    // Only folders count: a file or a link to nothing under one of these
    // names is neither taken over nor deleted. An older folder that is a
    // symbolic link is removed as a link, and emptying never follows a link,
    // so nothing outside "Custom Scenery" is ever deleted. The product
    // folder may be a link to a folder (a library kept on another disk):
    // the folder it leads to, and any folder that holds it, is never emptied
    // or deleted, whichever older name it also has. A rename never replaces
    // anything standing under the product folder's name.
    Outcome setUp() const;

private:
    QString m_customScenery;
    QString m_path;
};

#endif // UPDATE_PRODUCTFOLDER_H
