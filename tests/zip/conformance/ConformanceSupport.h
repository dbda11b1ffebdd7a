// Helpers of the reader's conformance tests: MD5, the fixtures' MANIFEST.tsv, generated archives, tree snapshots and unzip.
#ifndef TESTS_ZIP_CONFORMANCE_CONFORMANCESUPPORT_H
#define TESTS_ZIP_CONFORMANCE_CONFORMANCESUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qmdtest {

// MD5 of bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::string& bytes);

// One row of tests/data/fixtures/zip/MANIFEST.tsv: a central record as
// Python's zipfile and Info-ZIP's unzip see it. Entry 0 means no central
// record could be read; then the other fields are empty.
struct ManifestRow {
    std::string fixture;
    int entry = 0;
    std::string name;     // raw name bytes (from name_hex)
    int method = 0;
    unsigned flags = 0;
    unsigned versionNeeded = 0;
    int host = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
    std::string md5;      // "-" when Python could not extract it
};

// Every row of the manifest, grouped by fixture, rows in directory order.
const std::map<std::string, std::vector<ManifestRow>>& FixtureManifest();
// The fixtures' paths below tests/data/fixtures/zip, as found on disk.
std::vector<std::string> FixtureFilesOnDisk();

// Makes the generated archive CASE (scripts/make-zip-fixtures) in folder and
// answers its path; throws when the script fails.
std::string MakeCaseArchive(const std::string& caseName, const std::string& folder);
// A case's name as a test's ("infozip-stored" as "infozip_stored"), for
// tests parameterised by case names.
std::string CaseTestName(const testing::TestParamInfo<const char*>& info);

// What is at one path of an extracted tree.
struct TreeItem {
    char type = '?';        // 'f' file, 'd' folder, 'l' symbolic link, '?' other
    std::string content;    // a file's bytes or a link's target
    unsigned permissions = 0;
    std::int64_t modified = 0;
};
using Tree = std::map<std::string, TreeItem>;

// Everything below root, keyed by the path relative to it; links are not
// followed. Walks with an explicit stack, so deep trees cost no recursion.
Tree Snapshot(const std::string& root);

// Runs "unzip -q -o archive -d folder" with no terminal; answers its exit status.
int RunUnzip(const std::string& archive, const std::string& folder);

// Lines describing how two trees differ (empty when they agree): paths
// present in one only, type, bytes and link targets.
std::vector<std::string> CompareTrees(const Tree& ours, const Tree& theirs);

// Peak resident set size of this process, in kilobytes.
long PeakResidentKilobytes();

} // namespace qmdtest

#endif // TESTS_ZIP_CONFORMANCE_CONFORMANCESUPPORT_H
