// The web addresses the installer opens, and the one way it opens them.
#include "WebAddress.h"

#include <QDesktopServices>

namespace {

WebAddressOpener &currentOpener()
{
    static WebAddressOpener opener;
    return opener;
}

// Settings of the build.
constexpr char kHomePage[] = "https://quillmandrel.org/";
constexpr char kLicenceHost[] = "https://creativecommons.org";
constexpr char kDonationHost[] = "https://www.paypal.com";
constexpr char kDonationAccount[] = "donations@quillmandrel.org";
// The X-Plane community forum, the SAM plugin's maker's forum, the TerraMaxx
// plugin's maker's site.
constexpr char kForumHost[] = "https://forums.x-plane.org";
constexpr char kSamForumHost[] = "https://forums.stairport.com";
constexpr char kTerraMaxxHost[] = "https://www.terramaxx.com";

QUrl address(const char *host, const char *path)
{
    return QUrl(QLatin1String(host) + QLatin1String(path));
}

} // namespace

void openWebAddress(const QUrl &address)
{
    if (currentOpener())
        currentOpener()(address);
    else
        QDesktopServices::openUrl(address);
}

WebAddressOpener setWebAddressOpener(WebAddressOpener opener)
{
    return std::exchange(currentOpener(), std::move(opener));
}

namespace WebAddresses {

QUrl homePage()
{
    return address(kHomePage, "");
}

QUrl licenceDeed()
{
    return address(kLicenceHost, "/licenses/by-nc-nd/2.0/uk/");
}

QUrl donation()
{
    // The parts are joined as they are; "PP%2dDonationsBF" is stored
    // already percent-encoded.
    const QByteArray address = QByteArray(kDonationHost) + "/cgi-bin/webscr" + "?cmd=_donations&business="
        + kDonationAccount + "&lc=" + "GB" + "&currency_code=" + "GBP" + "&bn=" + "PP%2dDonationsBF";
    return QUrl::fromEncoded(address);
}

QUrl backupLibrary()
{
    return address(kForumHost, "/index.php?/files/file/25033-backup-scenery-library/");
}

QUrl fourSeasonsPlugin()
{
    return address(kForumHost, "/index.php?/files/file/44351-four-seasons/");
}

QUrl samPlugin()
{
    return address(kSamForumHost, "/files/file/122-sam-scenery-animation-manager/");
}

QUrl terraMaxxPlugin()
{
    return address(kTerraMaxxHost, "/terramaxx");
}

QUrl xAmbiencePlugin()
{
    return address(kForumHost, "/index.php?/forums/topic/168048-xambience-arrives/");
}

} // namespace WebAddresses
