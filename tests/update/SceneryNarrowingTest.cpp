// Tests of SceneryNarrowing: what a minimal install keeps of the server's manifest.
#include "update/SceneryNarrowing.h"

#include "manifest/FolderManifest.h"

#include "UpdateTestSupport.h"

namespace {

FolderManifest serverWith(const QStringList& paths)
{
    FolderManifest server;
    for (const QString& path : paths) {
        auto entry = Dictionary::create();
        entry->setValue(QStringLiteral("size"), Value(qint64(1)));
        entry->setValue(QStringLiteral("digest"), Value(QStringLiteral("0CC175B9C0F1B6A831C399E269772661")));
        server.pManifest.setValue(path, Value(std::move(entry)));
    }
    return server;
}

FolderManifest dsfWith(const QStringList& paths)
{
    FolderManifest dsf;
    for (const QString& path : paths)
        dsf.pManifest.setValue(path, Value(path));
    return dsf;
}

TEST(SceneryNarrowing, KeepsWhatTheSceneryAndTheLibraryStepsNeed)
{
    const QStringList release = {
        "/ReadMe.html",                   // a document: always kept
        "/doc/ReleaseNotes.html",         //   (the intersection exclusions)
        "/doc/other.html",                // another document: not named
        "/library.txt",
        "/objects/trees/oak.obj",         // named by a DSF (in another case)
        "/objects/trees/oak.png",         // its texture, beside it
        "/objects/trees/oak_LIT.png",
        "/objects/trees/autumn/oak.png",  // below, not beside: dropped
        "/objects/rocks/rock.obj",        // not named
        "/objects/rocks/rock.png",
        "/partials/fourseasons.txt",      // read by the library definition step
        "/Placeholders/visible/a.obj",    // read by the placeholder step
        "/placeholders/invisible/b.obj",
        "/placeholdersx/c.obj",
    };
    const FolderManifest server = serverWith(release);
    const FolderManifest dsf = dsfWith({"/Objects/Trees/OAK.obj", "/objects/missing/gone.obj"});

    const QStringList expected = {"/ReadMe.html", "/doc/ReleaseNotes.html", "/objects/trees/oak.obj",
                                  "/objects/trees/oak.png", "/objects/trees/oak_LIT.png", "/partials/fourseasons.txt",
                                  "/Placeholders/visible/a.obj", "/placeholders/invisible/b.obj"};
    EXPECT_EQ(SceneryNarrowing::narrowed(server, dsf).pManifest.keys(), expected);
    // Scenery that could not be read narrows the copy no differently (the
    // comparison holds back the deletions instead).
    FolderManifest partly = dsf;
    partly.pUnreadSceneryItems = QStringList{"/X-Plane/Custom Scenery/Sealed/+47+012.dsf"};
    EXPECT_EQ(SceneryNarrowing::narrowed(server, partly).pManifest.keys(), expected);
    // The server's own manifest is left whole.
    EXPECT_EQ(server.pManifest.keys(), release);
}

TEST(SceneryNarrowing, WithoutSceneryKeepsOnlyTheLibrarysOwnFolders)
{
    const FolderManifest server = serverWith({"/ReadMe.html", "/a.obj", "/objects/b.obj", "/partials/p.txt"});
    EXPECT_EQ(SceneryNarrowing::narrowed(server, FolderManifest()).pManifest.keys(),
              (QStringList{"/ReadMe.html", "/partials/p.txt"}));
}

} // namespace
