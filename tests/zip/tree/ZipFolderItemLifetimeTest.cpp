// Tests of the folder tree's life beside its archive: nodes outliving archive or parent, and trees deeper than any stack would take by recursion.
#include "ZipTreeTestSupport.h"

#include "zip/platform/Exceptions.h"

#include <gtest/gtest.h>

#include <pthread.h>

using namespace qmdtest;

namespace {

// Runs work on a thread with a stack of the given size and answers what it
// raised ("" when nothing). Work that recursed once per level of a deep
// tree would overflow it.
std::string OnSmallStack(std::size_t stackSize, const std::function<void()>& work)
{
    struct Job {
        const std::function<void()>* work;
        std::string failure;
    } job{&work, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread;
    const int made = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            Job& j = *static_cast<Job*>(argument);
            try {
                (*j.work)();
            } catch (const std::exception& e) {
                j.failure = std::string("raised: ") + e.what();
            }
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attributes);
    if (made != 0)
        return "no thread";
    pthread_join(thread, nullptr);
    return job.failure;
}

TEST(ZipFolderItemLifetime, NodesOutlivingTheirArchive)
{
    auto archive = OpenMembers({"a/b", "a/c/d", "e"}, true);
    const auto root = archive->Tree(false);
    const auto a = root->Child("a");
    const auto b = a->Child("b");
    const auto c = a->Child("c");
    archive.archive.reset();

    // What the nodes hold stays readable; what needs the archive raises.
    EXPECT_EQ(b->RawPath(), "a/b");
    EXPECT_EQ(c->RawPath(), "a/c");
    EXPECT_EQ(root->Count(), 2);
    EXPECT_EQ(root->TotalItemCount(), 5);
    EXPECT_THROW(root->Child("a"), NilObjectException);
    EXPECT_THROW(root->HasChild("a"), NilObjectException);
    EXPECT_THROW(root->DeleteChild("a"), NilObjectException);
    EXPECT_THROW(root->CreateEmptyFolder("x"), NilObjectException);
    EXPECT_THROW(root->StoreStringAsFile("x", "x", std::nullopt, false), NilObjectException);
    EXPECT_THROW(b->Delete(), NilObjectException);
    EXPECT_THROW(a->Delete(), NilObjectException);
    EXPECT_EQ(a->Count(), 2);
    // The member's data went with the archive's stream.
    std::string data;
    EXPECT_FALSE(b->ExtractToString(data));
    EXPECT_EQ(b->LastErrorMessage(), "Archive is closed");
    // A node without members is removed without the archive.
    auto again = OpenMembers({"x/y"}, true);
    const auto top = again->Tree(false);
    ASSERT_TRUE(top->Child("x")->Child("y")->Delete());
    const auto x = top->Child("x");
    again.archive.reset();
    EXPECT_TRUE(x->Delete());
}

TEST(ZipFolderItemLifetime, NodesOutlivingTheirParent)
{
    auto archive = OpenMembers({"a/b/c", "a/b/d"}, true);
    const auto b = archive->Tree(false)->Child("a")->Child("b");
    const auto c = b->Child("c");
    archive->Tree(true);
    // The old root and a are gone; b keeps its own subtree.
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(c->Parent(), b);
    EXPECT_THROW(b->Path(), NilObjectException);
    EXPECT_THROW(b->RawPath(), NilObjectException);
    EXPECT_EQ(c->RawPath(), "a/b/c");
    const TempFolder temp;
    const FolderItem folder(temp.Path());
    EXPECT_THROW(b->StoreFolderContents(&folder, false, 0, ZipArchive::StoreAlias, false), NilObjectException);
    // Refused before anything leaves the archive.
    EXPECT_THROW(b->Delete(), NilObjectException);
    EXPECT_EQ(archive->EntryCount(), 2);
    EXPECT_TRUE(b->HasChildren());
    // A node below b can still go: its parent is there.
    ASSERT_TRUE(c->Delete());
    EXPECT_EQ(archive->AllEntriesAsRawPaths(), (std::vector<std::string>{"a/b/d"}));
}

// Member paths of 10,000 components: building, walking, totals, paths,
// extraction, removal and releasing all work on a 256 KiB stack. Empty
// components stand for no folder of their own, so the path that is
// extracted stays short on disk.
TEST(ZipFolderItemLifetime, DeepTreesCostNoStack)
{
    constexpr int kDepth = 10000;
    std::string deep;
    std::string half;
    for (int i = 1; i < kDepth; ++i)
        (i <= kDepth / 2 ? half : deep) += "d/";
    deep = half + deep;
    const std::string flat = "e" + std::string(kDepth - 1, '/') + "h";
    const std::string bytes = *BuildZip(NamedMembers({deep + "f", half + "g", deep + "f", flat}));
    const TempFolder temp;

    std::size_t pathLength = 0;
    std::int64_t count = 0;
    std::int64_t length = 0;
    bool extracted = false;
    std::int64_t left = -1;
    const std::string failure = OnSmallStack(256 * 1024, [&] {
        MemoryArchive archive = OpenMemory(bytes, true);
        archive->Tree(false);
        // The first tree is released whole when the second replaces it.
        const auto root = archive->Tree(true);
        count = root->TotalItemCount();
        length = root->TotalItemLength();
        std::shared_ptr<ZipFolderItem> node = root;
        while (node->HasChild("d"))
            node = node->Child("d");
        pathLength = node->Child("f")->RawPath().size();
        // Names of folders without members come from the way up.
        pathLength += node->Path().size();
        node.reset();
        extracted = root->Child("e")->ExtractInto(FolderItem(temp / "out"));
        if (!root->Child("d")->Delete() || !root->Child("e")->Delete())
            return;
        left = archive->EntryCount();
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(count, 2 * kDepth + 1);
    EXPECT_EQ(length, static_cast<std::int64_t>(deep.size() + 1 + half.size() + 1 + flat.size()));
    EXPECT_EQ(pathLength, deep.size() + 1 + kDepth - 1);
    EXPECT_TRUE(extracted);
    EXPECT_EQ(ReadFile(temp / "out/h"), flat);
    EXPECT_EQ(left, 0);
}

} // namespace
