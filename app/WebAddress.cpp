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
    return QUrl(QLatin1String(kHomePage));
}

QUrl licenceDeed()
{
    return QUrl(QLatin1String(kLicenceHost) + QLatin1String("/licenses/by-nc-nd/2.0/uk/"));
}

QUrl donation()
{
    // The parts are joined as they are; "PP%2dDonationsBF" is stored
    // already percent-encoded.
    const QByteArray address = QByteArray(kDonationHost) + "/cgi-bin/webscr" + "?cmd=_donations&business="
        + kDonationAccount + "&lc=" + "GB" + "&currency_code=" + "GBP" + "&bn=" + "PP%2dDonationsBF";
    return QUrl::fromEncoded(address);
}

} // namespace WebAddresses
