// The X-Plane folder: the test every candidate must pass, and the search below the Steam folder.
#ifndef APP_XPLANEFOLDER_H
#define APP_XPLANEFOLDER_H

#include <QString>
#include <QStringList>

namespace XPlaneFolder {

// A valid X-Plane folder: a path that is set, names an existing folder and
// holds an existing item named exactly "Custom Scenery" (a file of that name
// passes too). The chooser, the Steam search and the Settings page's entry
// all apply this one test.
bool isValid(const QString &path);

// The folder's path as the program shows and stores it: absolute, without
// "." or ".." components or a trailing separator.
QString nativePath(const QString &path);

// Where Steam keeps X-Plane, below the user's application-data folder, in
// the order they are tried; one text with a line feed between the paths.
inline constexpr char kSteamCandidates[] = "/Steam/SteamApps/common/X-plane 11\n/Steam/SteamApps/common/X-plane 10";

struct SteamSearch
{
    // The accepted folder, spelled as it is on disk; empty when none passed.
    QString found;
    // The candidates as the list stood when the search ended: those reached
    // as full paths (the data folder followed by the candidate as written
    // above), the rest still relative.
    QStringList candidates;
    // The search ended at a candidate that names no absolute path (no
    // application-data folder is known), rather than after trying both.
    bool unsupportedPath = false;
};

// Tries each candidate below dataFolder in turn; the first valid X-Plane
// folder wins. Each component of a candidate matches a folder entry
// without regard to letter case (an entry spelled exactly so is preferred),
// since Steam on Linux writes "steamapps" and "X-Plane 11" where these
// candidates, written for a Mac's file system, say "SteamApps" and
// "X-plane 11". A candidate that exists without "Custom Scenery" is passed
// over silently.
SteamSearch searchSteam(const QString &dataFolder);

} // namespace XPlaneFolder

#endif // APP_XPLANEFOLDER_H
