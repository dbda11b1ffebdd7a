// Tests of InstallerVersionCheck against the test server: newer, equal and older versions, a 404, no server, a foreign certificate.
#include "update/InstallerVersionCheck.h"
#include "update/HttpClient.h"

#include "UpdateTestSupport.h"

#include <QCoreApplication>
#include <QFile>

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

// Entering the page again (Back, then Continue) while the server keeps the
// first request waiting: the new request goes at once instead of waiting
// behind the first, and its answer alone completes the page; nothing comes
// of the first one afterwards.
TEST_F(InstallerVersionCheckTest, EnteringThePageAgainDropsTheRequestStillInFlight)
{
    site->write(QStringLiteral("versioninfo/installerversion.txt"), "2.7.0");
    const QString stall = site->write(QStringLiteral("versioninfo/installerversion.txt.stall"), {});
    HttpClient sockVersion(site->settings());
    InstallerVersionCheck versionCheck(wizard, sockVersion, site->settings(), InstallerBuild{});
    versionCheck.start();
    // Long enough for the first request to be on the wire.
    waitUntil([] { return false; }, 500ms);
    wizard.page = 1;
    wizard.page = 2;
    ASSERT_TRUE(QFile::remove(stall));
    versionCheck.start();
    // Well before the first request could time out.
    ASSERT_TRUE(waitUntil([&] { return wizard.completed.value(2); }));
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallerVersionBodyText2),
              StatusMessage::text(MessageKey::kInstallerVersionUpToDate));
    EXPECT_EQ(sockVersion.requestsInFlight(), 0);
    const qsizetype reported = wizard.log.size();
    waitUntil([] { return false; }, 300ms);
    EXPECT_EQ(wizard.log.size(), reported);
    EXPECT_EQ(wizard.log.filter(QStringLiteral("enableContinue(-1)")).size(), 1);
}

// The check's answer completes its own page, or one before it the user went
// back to; a page after it can only be reached through that answer, so an
// answer that finds one shown (however the wizard got there) changes
// nothing: neither that page nor the buttons nor the check's lines.
TEST_F(InstallerVersionCheckTest, AnAnswerThatFindsALaterPageShownChangesNothing)
{
    site->write(QStringLiteral("versioninfo/installerversion.txt"), "2.7.0");
    const struct {
        const char* name;
        bool answered; // else the server keeps it waiting until the request times out
        int page;      // shown when the answer comes
    } cases[] = {
        {"an answer on Settings", true, 3},
        {"an answer on Compare", true, 4},
        {"no answer, on Compare", false, 4},
        {"an answer on Install", true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wizard = RecordingWizard();
        wizard.page = 2;
        const QString stall = c.answered ? QString() : site->write(QStringLiteral("versioninfo/installerversion.txt.stall"), {});
        HttpClient sockVersion(site->settings());
        sockVersion.setTransferTimeout(300ms);
        InstallerVersionCheck versionCheck(wizard, sockVersion, site->settings(), InstallerBuild{});
        versionCheck.start();
        wizard.page = c.page;
        const QStringList before = wizard.log;
        ASSERT_TRUE(waitUntil([&] { return sockVersion.requestsInFlight() == 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(wizard.log, before);
        EXPECT_TRUE(wizard.completed.isEmpty());
        if (!stall.isEmpty()) {
            ASSERT_TRUE(QFile::remove(stall));
        }
    }
}

} // namespace
