// Tests of InstallerVersionCheck against the test server: newer, equal and older versions, a 404, no server, a foreign certificate.
#include "update/InstallerVersionCheck.h"
#include "update/HttpClient.h"

#include "UpdateTestSupport.h"

namespace {

using namespace UpdateTest;

class InstallerVersionCheckTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        wizard.page = 2;
    }

    // Runs the page's work until its answer has been handled.
    void check(const ServerSettings& settings, InstallerBuild build = {})
    {
        HttpClient sockVersion(settings);
        InstallerVersionCheck versionCheck(wizard, sockVersion, settings, build);
        versionCheck.start();
        EXPECT_EQ(wizard.log.mid(0, 6),
                  (QStringList{"enableBack(0)", "enableContinue(0)", "prgwCheckInstaller shown",
                               "txtInstallerVersionBodyText1 = wndMain.kCheckingInstallerVersion",
                               "txtInstallerVersionBodyText2 = ", "enableBack(-1)"}));
        ASSERT_TRUE(waitUntil([&] { return wizard.label(StatusLabel::txtInstallerVersionBodyText2) != StatusMessage(); }));
    }

    RecordingWizard wizard;
};

struct VersionCase {
    const char* name;
    QByteArray published;
    const char* result;
    bool completed;
};

TEST_F(InstallerVersionCheckTest, AnsweredVersionsOrderAgainstTheInstallersOwn)
{
    const VersionCase cases[] = {
        {"newer", "2.7.1", MessageKey::kNewInstallerAvailable, false},
        {"equal", "2.7.0", MessageKey::kInstallerVersionUpToDate, true},
        {"equal with a line end", "2.7.0\n", MessageKey::kInstallerVersionUpToDate, true},
        {"shorter but equal", "2.7", MessageKey::kInstallerVersionUpToDate, true},
        {"older", "2.6.9", MessageKey::kInstallerVersionUpToDate, true},
        {"empty", "", MessageKey::kInstallerVersionUpToDate, true},
        {"a newer pre-release", "2.7.1b1", MessageKey::kNewInstallerAvailable, false},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        wizard = RecordingWizard();
        wizard.page = 2;
        site->write(QStringLiteral("versioninfo/installerversion.txt"), c.published);
        check(site->settings());
        EXPECT_EQ(wizard.label(StatusLabel::txtInstallerVersionBodyText1),
                  StatusMessage::completed(MessageKey::kCheckingInstallerVersion));
        EXPECT_EQ(wizard.label(StatusLabel::txtInstallerVersionBodyText2), StatusMessage::text(c.result));
        EXPECT_FALSE(wizard.wheel(ProgressWheel::prgwCheckInstaller));
        EXPECT_EQ(wizard.completed.value(2), c.completed);
        // A newer installer keeps Continue off; otherwise it goes automatic.
        EXPECT_EQ(wizard.continued, c.completed ? -1 : 0);
        EXPECT_EQ(wizard.back, -1);
    }
}

TEST_F(InstallerVersionCheckTest, AnotherStatusCompletesThePage)
{
    check(site->settings()); // nothing published: 404
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallerVersionBodyText1),
              StatusMessage::completed(MessageKey::kCheckingInstallerVersion));
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallerVersionBodyText2),
              StatusMessage::text(MessageKey::kCouldntCheckInstallerVersion));
    EXPECT_FALSE(wizard.wheel(ProgressWheel::prgwCheckInstaller));
    EXPECT_TRUE(wizard.completed.value(2));
    EXPECT_EQ(wizard.continued, -1);
}

TEST_F(InstallerVersionCheckTest, AFailedRequestCompletesThePageAndLeavesTheFirstLine)
{
    site->write(QStringLiteral("versioninfo/installerversion.txt"), "9.9.9");
    for (const ServerSettings& settings : {site->closedSettings(), site->untrustedSettings()}) {
        wizard = RecordingWizard();
        wizard.page = 2;
        check(settings);
        EXPECT_EQ(wizard.label(StatusLabel::txtInstallerVersionBodyText1),
                  StatusMessage::text(MessageKey::kCheckingInstallerVersion));
        EXPECT_EQ(wizard.label(StatusLabel::txtInstallerVersionBodyText2),
                  StatusMessage::text(MessageKey::kCouldntCheckInstallerVersion));
        EXPECT_TRUE(wizard.wheel(ProgressWheel::prgwCheckInstaller));
        EXPECT_TRUE(wizard.completed.value(2));
        EXPECT_EQ(wizard.continued, -1);
    }
}

TEST_F(InstallerVersionCheckTest, APreReleaseAsksForTheDevelopmentVersionAndTheAnswerCompletesThePageShown)
{
    site->write(QStringLiteral("versioninfo/installerversion.txt"), "9.9.9");
    site->write(QStringLiteral("versioninfo/installerdevversion.txt"), "2.7.0");
    HttpClient sockVersion(site->settings());
    InstallerVersionCheck versionCheck(wizard, sockVersion, site->settings(), InstallerBuild{"2.7.0", false});
    EXPECT_TRUE(versionCheck.address().path().endsWith(u"/versioninfo/installerdevversion.txt"));
    versionCheck.start();
    wizard.page = 1; // the user went back before the answer came
    ASSERT_TRUE(waitUntil([&] { return wizard.label(StatusLabel::txtInstallerVersionBodyText2) != StatusMessage(); }));
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallerVersionBodyText2),
              StatusMessage::text(MessageKey::kInstallerVersionUpToDate));
    EXPECT_TRUE(wizard.completed.value(1));
    EXPECT_FALSE(wizard.completed.contains(2));
}

} // namespace
