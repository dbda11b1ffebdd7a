// The web addresses the installer opens, and the one way it opens them.
#ifndef APP_WEBADDRESS_H
#define APP_WEBADDRESS_H

#include <QUrl>

#include <functional>

using WebAddressOpener = std::function<void(const QUrl &)>;

// Hands the address to the user's default browser; no result is looked at.
void openWebAddress(const QUrl &address);

// Replaces the opener (tests record the addresses instead) and returns the
// previous one; an empty opener restores the browser.
WebAddressOpener setWebAddressOpener(WebAddressOpener opener);

namespace WebAddresses {
QUrl homePage();
// The deed of Creative Commons BY-NC-ND 2.0 UK: England and Wales.
QUrl licenceDeed();
QUrl donation();
// The Settings page's more-info links.
QUrl backupLibrary();
QUrl fourSeasonsPlugin();
QUrl samPlugin();
QUrl terraMaxxPlugin();
QUrl xAmbiencePlugin();
} // namespace WebAddresses

#endif // APP_WEBADDRESS_H
