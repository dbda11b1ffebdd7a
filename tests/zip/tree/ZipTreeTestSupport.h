// Helpers of the folder tree's tests: archives from members in memory or in files, and a tree written out as one line.
#ifndef TESTS_ZIP_TREE_ZIPTREETESTSUPPORT_H
#define TESTS_ZIP_TREE_ZIPTREETESTSUPPORT_H

#include "../write/ZipWriteTestSupport.h"

#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"
#include "zip/tree/ZipFolderItem.h"

#include <memory>
#include <string>
#include <vector>

namespace qmdtest {

// Members named as given, each holding its own name as data (folders none).
inline std::vector<Member> NamedMembers(const std::vector<std::string>& names)
{
    std::vector<Member> members;
    for (const std::string& name : names) {
        Member m;
        m.name = name;
        if (name.ends_with('/'))
            m.externalAttributes = UnixMode(040755) | 0x10;
        else
            m.data = name;
        members.push_back(m);
    }
    return members;
}

// An archive open on the bytes in memory; writable ones write into the
// stream, whose bytes the test can look at.
struct MemoryArchive {
    std::shared_ptr<TestStream> stream;
    std::unique_ptr<ZipArchive> archive;

    ZipArchive* operator->() const { return archive.get(); }
    ZipArchive& operator*() const { return *archive; }
};

inline MemoryArchive OpenMemory(const std::string& bytes, bool writable)
{
    MemoryArchive m{std::make_shared<TestStream>(bytes), std::make_unique<ZipArchive>()};
    m.archive->Open(m.stream, writable, nullptr, false, true);
    return m;
}

inline MemoryArchive OpenMembers(const std::vector<std::string>& names, bool writable = false)
{
    return OpenMemory(*BuildZip(NamedMembers(names)), writable);
}

// The tree below node on one line: each node's name ('' when empty), "/"
// for a folder, "#" and its member's index, "<" and each previous
// version's index, then its children in braces. Walked with a stack.
inline std::string Dump(const ZipArchive& archive, const ZipFolderItem& node)
{
    struct Step {
        const ZipFolderItem* node;
        std::size_t next;
    };
    std::string out;
    auto describe = [&](const ZipFolderItem& n) {
        out += n.Name().empty() ? "''" : n.Name();
        if (n.Directory())
            out += '/';
        if (n.Entry())
            out += '#' + std::to_string(archive.IndexOfEntry(n.Entry()));
        for (const auto& earlier : n.PreviousVersions())
            out += '<' + std::to_string(archive.IndexOfEntry(earlier));
    };
    std::vector<Step> way{{&node, 0}};
    describe(node);
    while (!way.empty()) {
        Step& step = way.back();
        if (step.next == 0 && step.node->Count() > 0)
            out += " {";
        if (step.next == static_cast<std::size_t>(step.node->Count())) {
            if (step.node->Count() > 0)
                out += '}';
            way.pop_back();
            continue;
        }
        if (step.next > 0)
            out += ' ';
        const ZipFolderItem* child = step.node->Item(static_cast<std::int64_t>(step.next++)).get();
        describe(*child);
        way.push_back({child, 0});
    }
    return out;
}

inline std::string Dump(ZipArchive& archive)
{
    return Dump(archive, *archive.Tree(false));
}

} // namespace qmdtest

#endif // TESTS_ZIP_TREE_ZIPTREETESTSUPPORT_H
