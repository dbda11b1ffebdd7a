// Tests of ManifestDownload against the test server: the document of the archive read, and every failure with its message.
#include "update/HttpClient.h"
#include "update/ManifestArchive.h"
#include "update/ManifestDownload.h"
#include "update/TemporaryFolder.h"

#include "manifest/XMLDictionary.h"

#include "../zip/read/ZipBuilder.h"
#include "UpdateTestSupport.h"

#include <QFileInfo>

namespace {

using namespace UpdateTest;
using qmdtest::BuildZip;
using qmdtest::Member;

// The two-file release that every served archive carries; a successful read must yield exactly
// these keys, in this order.
const QList<QPair<QString, QByteArray>> kRelease = {{"/objects/a.obj", "a"}, {"/objects/b.png", "bb"}};

// Serialises the manifest of kRelease as document text; propertyList switches to the property-list
// vocabulary instead of xmldict.
std::string document(bool propertyList = false)
{
    return XMLDictionary::ExportXMLString(manifestOf(kRelease).pManifest, propertyList, true).toStdString();
}

QByteArray archiveOf(const std::vector<Member>& members)
{
    return QByteArray::fromStdString(*BuildZip(members));
}

// ServerTest supplies `site`, the folder served by the test server; each call to download reads
// the site afresh.
class ManifestDownloadTest : public ServerTest {
protected:
    // Fetches the site's manifest; true when it was read.
    bool download(const ServerSettings& settings)
    {
        HttpClient sockManifest(settings);
        // A new client and ManifestDownload per call, so no state carries over from an earlier
        // attempt or case.
        ManifestDownload manifestDownload(wizard, sockManifest, settings, temporary);
        bool loaded = false;
        QObject::connect(&manifestDownload, &ManifestDownload::loaded, [&] { loaded = true; });
        // Reset so that a failed read is seen as zero entries rather than as the previous case's
        // manifest.
        manifest = FolderManifest();
        manifestDownload.start(manifest);
        EXPECT_TRUE(waitUntil([&] { return wizard.labels.contains(StatusLabel::txtLocalScanBodyText2); }));
        EXPECT_FALSE(wizard.wheel(ProgressWheel::prgwLocalScan2));
        return loaded;
    }

    StatusMessage line2() const { return wizard.label(StatusLabel::txtLocalScanBodyText2); }

    // Declared before temporary on purpose: members are initialised in declaration order, and
    // temporary is built from base.path().
    QTemporaryDir base;
    TemporaryFolder temporary{base.path()};
    RecordingWizard wizard;
    FolderManifest manifest;
};

TEST_F(ManifestDownloadTest, ReadsTheDocumentOfEitherVocabularyAndLeavesNoTemporaryFile)
{
    for (bool propertyList : {false, true}) {
        SCOPED_TRACE(propertyList ? "property list" : "xmldict");
        // A fresh wizard per pass; otherwise the line-2 label from the previous pass would end the
        // wait in download at once.
        wizard = RecordingWizard();
        // Method 8 is deflate in the zip format, so the document is inflated rather than stored.
        site->write(QStringLiteral("manifest.xml.zip"), archiveOf({{.name = "manifest.xml", .data = document(propertyList), .method = 8}}));
        ASSERT_TRUE(download(site->settings()));
        EXPECT_EQ(line2(), StatusMessage::completed(MessageKey::kDownloadingManifest));
        EXPECT_EQ(manifest.pManifest.keys(), (QStringList{"/objects/a.obj", "/objects/b.png"}));
        // After the read, only folders and the marker file remain in the temporary folder; the
        // extracted document has been removed.
        for (const QString& entry : entriesBelow(temporary.path()))
            EXPECT_TRUE(entry.endsWith(u'/') || entry == u'/' + QLatin1String(TemporaryFolder::kMarkerName))
                << qPrintable(entry);
    }
}

TEST_F(ManifestDownloadTest, AMemberNamedOutOfTheFolderIsExtractedInsideIt)
{
    // The member's name climbs out with "../"; it is still read (two entries), and nothing named
    // "escaped" appears anywhere below base, which also holds the temporary folder.
    site->write(QStringLiteral("manifest.xml.zip"), archiveOf({{.name = "../../../escaped.xml", .data = document()}}));
    ASSERT_TRUE(download(site->settings()));
    EXPECT_EQ(manifest.pManifest.count(), 2);
    EXPECT_EQ(entriesBelow(base.path()).filter(QStringLiteral("escaped")), QStringList());
}

struct FailureCase {
    const char* name;
    // An empty archive means the file is removed and not rewritten, so the server answers 404.
    QByteArray archive; // empty: nothing at the address
    // The suffix appended to the kErrorManifest message; the table shows (4) for a missing file,
    // (0) for no zip, (1) for a member that cannot be extracted and (3) for a document that cannot
    // be used.
    QString suffix;
};

TEST_F(ManifestDownloadTest, AManifestThatCannotBeUsedShowsTheStepThatFailed)
{
    // A well-formed document with no entries: valid XML that lists no file.
    const std::string emptyDocument = XMLDictionary::ExportXMLString(Dictionary(), false, true).toStdString();
    qmdtest::Built oversized = BuildZip({{.name = "manifest.xml", .data = document()}});
    // Overwrites the 32-bit field at Central::Size in the first central-directory record, so the
    // member claims more bytes than a manifest may hold while its data stays small.
    qmdtest::Put32(*oversized, oversized.central[0] + qmdtest::Central::Size, 0x90000000);
    const FailureCase cases[] = {
        {"404", {}, " (4)"},
        {"not a zip archive", "<html>Service unavailable</html>", " (0)"},
        {"a zip archive without members", archiveOf({}), " (1) The archive has no member"},
        {"a member that does not extract", archiveOf({{.name = "manifest.xml", .data = document(), .crc = 1}}),
         " (1) Checksum error"},
        {"a member larger than a manifest may be", QByteArray::fromStdString(*oversized),
         " (1) The manifest document is larger than 134217728 bytes"},
        {"a folder member", archiveOf({{.name = "manifest/", .externalAttributes = qmdtest::UnixMode(040755)}}), " (3)"},
        {"text that is no XML", archiveOf({{.name = "manifest.xml", .data = "Service unavailable<br/>"}}), " (3)"},
        {"a manifest of no file", archiveOf({{.name = "manifest.xml", .data = emptyDocument}}), " (3)"},
        {"an entry that is no record",
         archiveOf({{.name = "manifest.xml",
                     .data = "<xmldict version=\"1.1\"><key>/a.obj</key><string>x</string></xmldict>"}}),
         " (3)"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        wizard = RecordingWizard();
        // The previous case's archive is removed first, so the 404 case finds nothing at the
        // address.
        QFile::remove(site->path() + QStringLiteral("/manifest.xml.zip"));
        if (!c.archive.isEmpty())
            site->write(QStringLiteral("manifest.xml.zip"), c.archive);
        EXPECT_FALSE(download(site->settings()));
        EXPECT_EQ(line2(), StatusMessage::withSuffix(MessageKey::kErrorManifest, c.suffix));
        EXPECT_EQ(manifest.pManifest.count(), 0);
    }
}

TEST_F(ManifestDownloadTest, AMalformedDocumentIsRefused)
{
    // Well-formed entries followed by a second root: no conforming XML
    // parser accepts the text.
    const std::string text = document() + "<xmldict version=\"1.1\"></xmldict>";
    site->write(QStringLiteral("manifest.xml.zip"), archiveOf({{.name = "manifest.xml", .data = text}}));
    EXPECT_FALSE(download(site->settings()));
    EXPECT_EQ(line2(), StatusMessage::withSuffix(MessageKey::kErrorManifest, QStringLiteral(" (3)")));
}

TEST_F(ManifestDownloadTest, NoAnswerShowsTheReason)
{
    // The path is kept so the last check can grow this same file.
    const QString archive = site->write(QStringLiteral("manifest.xml.zip"), archiveOf({{.name = "m.xml", .data = document()}}));
    struct Case {
        const char* name;
        ServerSettings settings;
        const char* reason;
    };
    // The untrusted case expects an empty reason, which any text contains, so only the key and the
    // count of values are checked there.
    const Case cases[] = {
        {"server down", site->closedSettings(), "refused"},
        {"certificate from another CA", site->untrustedSettings(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wizard = RecordingWizard();
        EXPECT_FALSE(download(c.settings));
        const StatusMessage shown = line2();
        // A failure to get an answer is shown under the generic kError key with one value, not
        // under kErrorManifest.
        EXPECT_EQ(shown.key, QLatin1String(MessageKey::kError));
        ASSERT_EQ(shown.values.size(), 1);
        EXPECT_TRUE(shown.values[0].contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << qPrintable(shown.values[0]);
    }

    // An archive larger than any manifest is not even read.
    QFile file(archive);
    // The file grows by zero bytes to one past kMaxArchiveSize; the expected message gives
    // 67108864, half the 134217728 limit on the document.
    ASSERT_TRUE(file.resize(ManifestArchive::kMaxArchiveSize + 1));
    wizard = RecordingWizard();
    EXPECT_FALSE(download(site->settings()));
    EXPECT_EQ(line2().key, QLatin1String(MessageKey::kError));
    EXPECT_TRUE(line2().values.value(0).contains(QStringLiteral("larger than 67108864 bytes")));
}

} // namespace
