// Tests of LibraryFilePath: which manifest paths are requested, and the address of each one's archive.
#include "update/LibraryFilePath.h"

#include "UpdateTestSupport.h"

namespace {

// An empty components value means the path is refused and never requested.
struct PathCase {
    const char* name;
    QString path;
    std::optional<QStringList> components;
};

TEST(LibraryFilePath, OnlyPathsThatStayBelowTheProductFolderAreRequested)
{
    // A path must start with "/", and a colon splits it like a slash. Any empty, "." or ".."
    // component, or a NUL, refuses the whole path. Names that merely contain dots pass.
    const PathCase cases[] = {
        {"plain", "/objects/trees/oak.obj", QStringList{"objects", "trees", "oak.obj"}},
        {"one component", "/library.txt", QStringList{"library.txt"}},
        {"colon becomes a separator", "/objects:trees/oak.obj", QStringList{"objects", "trees", "oak.obj"}},
        {"blanks and other scripts", "/doc/A320 easyJet é.html", QStringList{"doc", "A320 easyJet é.html"}},
        {"dots inside a name", "/a/..b/c..", QStringList{"a", "..b", "c.."}},
        {"no leading slash", "objects/oak.obj", std::nullopt},
        {"nothing", "", std::nullopt},
        {"the root", "/", std::nullopt},
        {"empty component", "/objects//oak.obj", std::nullopt},
        {"trailing slash", "/objects/", std::nullopt},
        {"dot", "/objects/./oak.obj", std::nullopt},
        {"dot dot", "/objects/../../oak.obj", std::nullopt},
        {"dot dot through a colon", "/objects:..:..:etc:passwd", std::nullopt},
        {"empty through a colon", "/objects::oak.obj", std::nullopt},
        {"NUL", QStringLiteral("/objects/oak") + QChar(0) + QStringLiteral(".obj"), std::nullopt},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LibraryFilePath::components(c.path), c.components);
    }
}

TEST(LibraryFilePath, EachComponentIsPercentEncodedBelowRepository)
{
    // The host has a port and a path of its own, and both are kept as the prefix before
    // "repository".
    const QUrl host(QStringLiteral("https://download.example.org:8443/mirror"));
    EXPECT_EQ(LibraryFilePath::archiveAddress(host, {"objects", "trees", "oak.obj"}).toString(),
              QStringLiteral("https://download.example.org:8443/mirror/repository/objects/trees/oak.obj.zip"));
    // toEncoded shows each component percent-encoded. A space becomes %20, é becomes its UTF-8
    // bytes %C3%A9, and #, ? and % are escaped so they stay part of the name instead of starting a
    // fragment or query.
    EXPECT_EQ(LibraryFilePath::archiveAddress(host, {"doc", "A320 easyJet é#?%.html"}).toEncoded(),
              QByteArray("https://download.example.org:8443/mirror/repository/doc/A320%20easyJet%20%C3%A9%23%3F%25.html.zip"));
}

} // namespace
