// Tests of LibraryDefinition: "library.txt" from the partials the settings choose, and the placeholder set copied.
#include "update/LibraryDefinition.h"

#include "UpdateTestSupport.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

using namespace UpdateTest;

// Eleven names. The first, "placeholder_decal.png", exists only in the visible set, so the
// invisible set is kVisibleSet.mid(1), ten names. Both sets share every other name, so only file
// contents tell them apart.
const QStringList kVisibleSet = {
    "placeholder_decal.png", "placeholder.agp", "placeholder.dcl", "placeholder.fac", "placeholder.for", "placeholder.lin",
    "placeholder.obj",       "placeholder.png", "placeholder.pol", "placeholder.net", "placeholder.str",
};

// Each test gets a new temporary folder. The product folder "root" lies inside it and is filled by
// SetUp, so no test sees files another one left.
class LibraryDefinitionTest : public testing::Test {
protected:
    // Every test starts from a complete release: all ten partials and both placeholder sets.
    void SetUp() override { writeRelease(); }

    // The partials and placeholder sets, written anew.
    void writeRelease()
    {
        // Partials whose last lines have no line end, so joins show.
        for (const char* name : {"header.txt", "seasonal_xplane.txt", "seasonal_fourseasons.txt", "seasonal_sam.txt",
                                 "seasonal_terramaxx.txt", "seasonal_xambience.txt", "library.txt", "backup_library.txt",
                                 "extend_static_aircraft.txt", "extend_forests.txt"}) {
            // Each partial holds "[name]\r\nname" with no final line end. For example,
            // "header.txt" becomes "[header.txt]\r\nheader.txt". So partialsIn can read the names
            // back from the brackets, and a join shows as the next "[" directly after a name.
            writeFile(root, QStringLiteral("partials/") + QLatin1String(name), QByteArray("[") + name + "]\r\n" + name);
        }
        // Placeholder contents start with "visible " or "invisible ", which is how the tests see
        // which set was copied.
        for (const QString& name : kVisibleSet) {
            writeFile(root, QStringLiteral("placeholders/visible/") + name, "visible " + name.toUtf8());
            // The invisible set leaves out the first visible name, so switching sets must also
            // remove a file.
            if (name != kVisibleSet.first())
                writeFile(root, QStringLiteral("placeholders/invisible/") + name, "invisible " + name.toUtf8());
        }
    }

    // Only productFolder is set; every other field keeps LibrarySettings' default, which the
    // "nothing chosen" cases depend on.
    LibrarySettings settings() const
    {
        LibrarySettings s;
        s.productFolder = root;
        return s;
    }

    // The partials "library.txt" holds, by name, in order.
    QStringList partialsIn(const QByteArray& text) const
    {
        // Each "[" in the text starts one name, read up to the next "]".
        QStringList names;
        // For "[header.txt]\r\nheader.txt[library.txt]", at = 0, the "]" is at 11, so mid(1, 10)
        // gives "header.txt"; the next "[" is at 22. Partial bodies hold no "[", so each partial
        // yields exactly one name.
        for (qsizetype at = text.indexOf('['); at >= 0; at = text.indexOf('[', at + 1))
            names.append(QString::fromUtf8(text.mid(at + 1, text.indexOf(']', at) - at - 1)));
        return names;
    }

    // The object folder the placeholder set is copied into, directly below the product folder.
    QString objects() const { return root + QStringLiteral("/quillmandrel"); }

    // Removing the temporary folder when the fixture ends removes everything the test wrote.
    QTemporaryDir work;
    // Declared after work, so work is constructed first and work.path() is valid when this is
    // initialised.
    QString root = work.path() + QStringLiteral("/Quillmandrel");
};

// A setting left out of a case keeps its default, as for a user who never
// chose it.
struct SettingsCase {
    // Shown by SCOPED_TRACE, so a failed expectation names its case.
    const char* name;
    // An empty optional keeps the setting's default; a value, even "disabled", replaces it.
    std::optional<QString> seasons;
    std::optional<QString> backup;
    std::optional<bool> staticAircraft;
    std::optional<bool> forests;
    // The partial names, in order, that "library.txt" must hold afterwards.
    QStringList partials;
    // True when the visible set must be copied; otherwise the invisible set.
    bool visibleSet;
};

// Cases run in sequence against the same product folder. After "backup visible", the "backup
// invisible" case passes only if the build also removes "placeholder_decal.png" left by the
// earlier case.
TEST_F(LibraryDefinitionTest, TheSettingsChooseThePartialsAndThePlaceholderSet)
{
    // "nothing chosen" and "static aircraft and forests off" give the same partials, so the
    // defaults add no extend partial. Season names match regardless of case, an unknown one adds
    // no seasonal partial, and both "invisible" and "disabled" backups copy the invisible set.
    const SettingsCase cases[] = {
        // What the Settings page shows for a new user: X-Plane's seasons and
        // bright red placeholders, which the backup library uses.
        {"nothing chosen", {}, {}, {}, {},
         {"header.txt", "seasonal_xplane.txt", "library.txt", "backup_library.txt"}, true},
        {"seasons disabled", "disabled", {}, {}, {}, {"header.txt", "library.txt", "backup_library.txt"}, true},
        {"X-Plane seasons", "xplane", {}, {}, {},
         {"header.txt", "seasonal_xplane.txt", "library.txt", "backup_library.txt"}, true},
        {"Four Seasons", "fourseasons", {}, {}, {},
         {"header.txt", "seasonal_fourseasons.txt", "library.txt", "backup_library.txt"}, true},
        {"SAM", "sam", {}, {}, {}, {"header.txt", "seasonal_sam.txt", "library.txt", "backup_library.txt"}, true},
        {"TerraMaxx, in capitals", "TerraMaxx", {}, {}, {},
         {"header.txt", "seasonal_terramaxx.txt", "library.txt", "backup_library.txt"}, true},
        {"xAmbience", "xambience", {}, {}, {},
         {"header.txt", "seasonal_xambience.txt", "library.txt", "backup_library.txt"}, true},
        {"an unknown season", "winter", {}, {}, {}, {"header.txt", "library.txt", "backup_library.txt"}, true},
        {"backup visible", {}, "visible", {}, {},
         {"header.txt", "seasonal_xplane.txt", "library.txt", "backup_library.txt"}, true},
        {"backup invisible", {}, "invisible", {}, {},
         {"header.txt", "seasonal_xplane.txt", "library.txt", "backup_library.txt"}, false},
        {"backup disabled", {}, "disabled", {}, {}, {"header.txt", "seasonal_xplane.txt", "library.txt"}, false},
        {"seasons and backup disabled", "disabled", "disabled", {}, {}, {"header.txt", "library.txt"}, false},
        {"static aircraft and forests off", {}, {}, false, false,
         {"header.txt", "seasonal_xplane.txt", "library.txt", "backup_library.txt"}, true},
        {"everything", "sam", "invisible", true, true,
         {"header.txt", "seasonal_sam.txt", "library.txt", "backup_library.txt", "extend_static_aircraft.txt",
          "extend_forests.txt"},
         false},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        LibrarySettings s = settings();
        // value_or falls back to the default already in s, so only the fields a case names change.
        s.seasons = c.seasons.value_or(s.seasons);
        s.backupLibraries = c.backup.value_or(s.backupLibraries);
        s.staticAircraft = c.staticAircraft.value_or(s.staticAircraft);
        s.hdForests = c.forests.value_or(s.hdForests);
        // An empty failure list means the definition and placeholders were written without error.
        EXPECT_EQ(LibraryDefinition(s).build(), QList<InstallFailure>());

        const QByteArray text = readFile(root + QStringLiteral("/library.txt"));
        EXPECT_EQ(partialsIn(text), c.partials);
        // Joined as they are: a partial without a line end runs into the next.
        EXPECT_TRUE(text.startsWith("[header.txt]\r\nheader.txt[")) << text.constData();
        // The last partial's body is its own name without a line end, so the file ends with
        // exactly that name.
        EXPECT_TRUE(text.endsWith(c.partials.last().toUtf8())) << text.constData();

        // The names the object folder must hold: all eleven for the visible set, ten for the
        // invisible one.
        const QStringList set = c.visibleSet ? kVisibleSet : kVisibleSet.mid(1);
        // Built as "/"-prefixed sorted names, the form compared against entriesBelow, so any extra
        // or missing file fails the comparison.
        QStringList expected;
        for (const QString& name : set)
            expected.append(u'/' + name);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entriesBelow(objects()), expected);
        for (const QString& name : set) {
            // Both sets share these names, so only the "visible " or "invisible " prefix proves
            // which set was copied.
            EXPECT_EQ(readFile(objects() + u'/' + name),
                      (c.visibleSet ? QByteArray("visible ") : QByteArray("invisible ")) + name.toUtf8());
        }
    }
}

// The definition's failure for a partial that every definition takes.
InstallFailure partialFailure(const char* name, const char* reason)
{
    // The expected failure when a partial cannot be read: the path is the definition's, and the
    // reason names the partial and the system's error text. For example, ("header.txt", "No such
    // file or directory") gives "/partials/header.txt (No such file or directory)".
    return {QStringLiteral("/library.txt"),
            StatusMessage::text(MessageKey::kError, {QStringLiteral("/partials/%1 (%2)").arg(name, reason)})};
}

TEST_F(LibraryDefinitionTest, MissingPartialsAndPlaceholdersAddNothingAndLeaveNothing)
{
    // No "partials" folder: no definition can be made, and the old one
    // stays; no "quillmandrel" folder: it is made; a placeholder the release
    // lacks goes from the object folder.
    QDir(root + QStringLiteral("/partials")).removeRecursively();
    QDir(root + QStringLiteral("/quillmandrel")).removeRecursively();
    QFile::remove(root + QStringLiteral("/placeholders/visible/placeholder.str"));
    writeFile(root, QStringLiteral("library.txt"), "an older definition");
    // These writes recreate the object folder removed just above, holding one stale placeholder
    // and one unrelated file.
    writeFile(root, QStringLiteral("quillmandrel/placeholder.str"), "an older placeholder");
    writeFile(root, QStringLiteral("quillmandrel/oak.obj"), "a library object");

    EXPECT_EQ(LibraryDefinition(settings()).build(),
              QList<InstallFailure>{partialFailure("header.txt", "No such file or directory")});
    EXPECT_EQ(readFile(root + QStringLiteral("/library.txt")), QByteArray("an older definition"));
    // The release no longer has "placeholder.str", so the copy removes the stale one from the
    // object folder.
    EXPECT_FALSE(exists(objects() + QStringLiteral("/placeholder.str")));
    EXPECT_EQ(readFile(objects() + QStringLiteral("/oak.obj")), QByteArray("a library object"));
    // Eleven entries: "oak.obj" plus the ten visible placeholders left once "placeholder.str" is
    // gone.
    EXPECT_EQ(entriesBelow(objects()).size(), 11);
    // Nothing hidden is left beside what was written.
    EXPECT_EQ(entriesBelow(root).filter(QStringLiteral("/.")), QStringList());
}

struct PartialCase {
    const char* name;
    // A file name inside "partials/".
    const char* removed;      // the partial taken away, or made a folder
    bool madeAFolder;
    // When false, no "library.txt" may exist after a failed build.
    bool oldDefinition;       // whether a "library.txt" stands before
    QList<InstallFailure> failures;
    // An empty list means the definition must be as before: the old text, or absent.
    QStringList partials;     // what "library.txt" holds after; empty: as before
};

// "header.txt" and "library.txt" go into every definition; the others only
// when a setting chooses them, and a release may lack those.
TEST_F(LibraryDefinitionTest, WithoutAPartialEveryDefinitionTakesTheOldDefinitionStaysAndSummaryListsIt)
{
    const PartialCase cases[] = {
        {"no header", "header.txt", false, true, {partialFailure("header.txt", "No such file or directory")}, {}},
        {"no header, none before", "header.txt", false, false,
         {partialFailure("header.txt", "No such file or directory")}, {}},
        {"no exports", "library.txt", false, true, {partialFailure("library.txt", "No such file or directory")}, {}},
        {"a header that cannot be read", "header.txt", true, true,
         {partialFailure("header.txt", "Invalid argument")}, {}},
        {"no chosen seasonal partial", "seasonal_sam.txt", false, true, {},
         {"header.txt", "library.txt", "backup_library.txt", "extend_forests.txt"}},
        {"no chosen forests partial", "extend_forests.txt", false, false, {},
         {"header.txt", "seasonal_sam.txt", "library.txt", "backup_library.txt"}},
    };
    for (const PartialCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeRelease();
        const QString definition = root + QStringLiteral("/library.txt");
        // Removes the definition the previous case wrote, so each case starts with either the
        // older text or nothing.
        QFile::remove(definition);
        if (c.oldDefinition)
            writeFile(root, QStringLiteral("library.txt"), "an older definition");
        const QString partial = root + QStringLiteral("/partials/") + QLatin1String(c.removed);
        // Asserted so the case never runs with the partial still present.
        ASSERT_TRUE(QFile::remove(partial));
        if (c.madeAFolder) {
            ASSERT_TRUE(QDir().mkpath(partial));
        }
        LibrarySettings s = settings();
        s.seasons = QStringLiteral("sam");
        s.hdForests = true;

        EXPECT_EQ(LibraryDefinition(s).build(), c.failures);
        if (!c.partials.isEmpty())
            EXPECT_EQ(partialsIn(readFile(definition)), c.partials);
        else if (c.oldDefinition)
            EXPECT_EQ(readFile(definition), QByteArray("an older definition"));
        else
            EXPECT_FALSE(exists(definition));
        // The placeholders are copied all the same.
        EXPECT_EQ(entriesBelow(objects()).size(), kVisibleSet.size());
        // No hidden entry, such as a temporary file from writing, is left in the product folder.
        EXPECT_EQ(entriesBelow(root).filter(QStringLiteral("/.")), QStringList());
        QDir(partial).removeRecursively();
    }
}

TEST_F(LibraryDefinitionTest, NoLinkInsideTheProductFolderIsFollowed)
{
    // Outside the product folder, so reading or writing through a link would reach a file the
    // build must not touch.
    const QString secret = writeFile(work.path(), QStringLiteral("secret.txt"), "secret");
    const QString outside = work.path() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    QFile::remove(root + QStringLiteral("/partials/header.txt"));
    ASSERT_TRUE(QFile::link(secret, root + QStringLiteral("/partials/header.txt")));
    QFile::remove(root + QStringLiteral("/placeholders/visible/placeholder.obj"));
    ASSERT_TRUE(QFile::link(secret, root + QStringLiteral("/placeholders/visible/placeholder.obj")));
    // The object folder itself becomes a link to a folder outside the product folder.
    ASSERT_TRUE(QFile::link(outside, objects()));

    // A linked header is read as none: no definition is written.
    const InstallFailure linkedHeader = partialFailure("header.txt", "Too many levels of symbolic links");
    // Two failures: the linked object folder first, as a writing error, then the linked header.
    const QList<InstallFailure> failures = LibraryDefinition(settings()).build();
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures[0].path, QStringLiteral("/quillmandrel"));
    EXPECT_EQ(failures[0].reason.key, QLatin1String(MessageKey::kErrorWritingFile));
    EXPECT_EQ(failures[1], linkedHeader);
    // Nothing was copied through the linked object folder.
    EXPECT_EQ(entriesBelow(outside), QStringList());
    EXPECT_FALSE(exists(root + QStringLiteral("/library.txt")));

    // With a real folder, the linked placeholder counts as missing.
    QFile::remove(objects());
    // QFile::remove deletes the link, not its target, so the next build creates a real object
    // folder. Only the header still fails.
    EXPECT_EQ(LibraryDefinition(settings()).build(), QList<InstallFailure>{linkedHeader});
    EXPECT_FALSE(exists(objects() + QStringLiteral("/placeholder.obj")));
    // The linked placeholder's target is left as it was.
    EXPECT_EQ(readFile(secret), QByteArray("secret"));

    // A definition whose own partial is a link neither.
    QFile::remove(root + QStringLiteral("/partials/header.txt"));
    writeFile(root, QStringLiteral("partials/header.txt"), "[header.txt]");
    QFile::remove(root + QStringLiteral("/partials/library.txt"));
    ASSERT_TRUE(QFile::link(secret, root + QStringLiteral("/partials/library.txt")));
    // With a real header, the linked "library.txt" partial alone fails, and again no definition is
    // written.
    EXPECT_EQ(LibraryDefinition(settings()).build(),
              QList<InstallFailure>{partialFailure("library.txt", "Too many levels of symbolic links")});
    EXPECT_FALSE(exists(root + QStringLiteral("/library.txt")));
}

// After a comparison, the definition goes into the folder it read or
// nowhere: one moved away, or another folder or a link in its place, gets
// nothing, and neither does the folder that stands there now; a folder
// reached through a link that stays takes it as ever.
TEST_F(LibraryDefinitionTest, AFolderThatChangedAfterTheComparisonGetsNoDefinition)
{
    const struct {
        const char* name;
        FolderChange change;
        // When true, root is a link to "library" and the definition must land in "library".
        bool throughLink; // root a link to the library's folder
    } cases[] = {
        {"unchanged", FolderChange::None, false},
        {"reached through a link that stays", FolderChange::None, true},
        {"moved away", FolderChange::Moved, false},
        {"another folder in its place", FolderChange::Replaced, false},
        {"a link to another folder in its place", FolderChange::LinkInPlace, false},
    };
    const QString library = work.path() + QStringLiteral("/disk/Quillmandrel");
    const QString moved = work.path() + QStringLiteral("/moved");
    const QString other = work.path() + QStringLiteral("/other");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // QFile::remove clears a root left as a link by the previous case; removeRecursively
        // clears real folders.
        for (const QString& folder : {root, library, moved, other}) {
            QFile::remove(folder);
            QDir(folder).removeRecursively();
        }
        QDir().mkpath(other);
        writeRelease();
        writeFile(root, QStringLiteral("library.txt"), "an older definition");
        // The folder where "library.txt" must actually end up.
        const QString folder = c.throughLink ? library : root;
        if (c.throughLink) {
            QDir().mkpath(work.path() + QStringLiteral("/disk"));
            ASSERT_TRUE(QDir().rename(root, library));
            ASSERT_TRUE(QFile::link(library, root));
        }
        // Recorded before the change, so the build can tell whether root is still the same folder.
        const ComparedFolder compared = ComparedFolder::record(root);
        ASSERT_TRUE(changeFolder(root, c.change, moved, other));

        // Passing the record makes the build check the folder before writing.
        const QList<InstallFailure> failures = LibraryDefinition(settings(), &compared).build();
        if (c.change == FolderChange::None) {
            EXPECT_EQ(failures, QList<InstallFailure>());
            EXPECT_EQ(partialsIn(readFile(folder + QStringLiteral("/library.txt"))),
                      (QStringList{"header.txt", "seasonal_xplane.txt", "library.txt", "backup_library.txt"}));
            continue;
        }
        // The failure names root as given, even when root is now a link.
        EXPECT_EQ(failures, (QList<InstallFailure>{{QStringLiteral("/library.txt"),
                                                    StatusMessage::text(MessageKey::kErrorLibraryFolderChanged, {root})}}));
        // In every changed case, the original folder ends up at "moved" with its old definition
        // and no object folder.
        EXPECT_EQ(readFile(moved + QStringLiteral("/library.txt")), QByteArray("an older definition"));
        EXPECT_FALSE(exists(moved + QStringLiteral("/quillmandrel")));
        // The folder a link or replacement points to receives nothing.
        EXPECT_EQ(entriesBelow(other), QStringList());
        if (c.change == FolderChange::Replaced) {
            // A replacement folder standing at root stays empty.
            EXPECT_EQ(entriesBelow(root), QStringList());
        }
    }
}

TEST_F(LibraryDefinitionTest, AProductFolderThatCannotBeWrittenKeepsTheOldDefinitionAndSaysWhy)
{
    const QString definition = writeFile(root, QStringLiteral("library.txt"), "an older definition");
    // Copies the placeholders first, so the object folder exists with its files before it is made
    // read-only.
    LibraryDefinition(settings()).copyPlaceholders();
    ::chmod(QFile::encodeName(work.path()).constData(), 0755);
    for (const QString& folder : {root, objects()})
        ::chmod(QFile::encodeName(folder).constData(), 0555);
    QList<InstallFailure> failures;
    // Succeeds when the build, run without privileges, reports twelve failures.
    const bool ran = asUnprivilegedUser([&] {
        failures = LibraryDefinition(settings()).build();
        return failures.size() == 12;
    });
    // Write permission is restored before the checks, so the temporary folder can be removed
    // afterwards.
    for (const QString& folder : {root, objects()})
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_TRUE(ran);
    // The superuser ignores permission bits, so the "Permission denied" reason is checked only for
    // other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(failures.last(),
                  (InstallFailure{"/library.txt", StatusMessage::withSuffix(MessageKey::kErrorWritingFile,
                                                                            QStringLiteral(" (Permission denied)"))}));
    }
    // The failed write leaves the older definition unchanged.
    EXPECT_EQ(readFile(definition), QByteArray("an older definition"));
    EXPECT_EQ(entriesBelow(root).filter(QStringLiteral("/.")), QStringList());
}

} // namespace
