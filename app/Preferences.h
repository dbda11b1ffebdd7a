// The preference keys and typed access to the preferences dictionary.
#ifndef APP_PREFERENCES_H
#define APP_PREFERENCES_H

#include "UpdateInputs.h"

#include <QString>

#include <optional>

class Dictionary;

// The preferences dictionary (App::pPreferences) holds whatever the
// preferences file held, of every kind a property list can hold, under keys
// compared without regard to letter case. The program stores text and
// Booleans under the keys below; reading gives a value only when the key is
// present and holds the kind asked for, so a value of another kind (a number
// where a text belongs, a text where a Boolean belongs) counts as absent.
namespace Preferences {

inline constexpr char kXPlanePath[] = "XPlanePath";           // text: native path of the X-Plane folder
inline constexpr char kInstallType[] = "InstallType";         // text: "full" or "minimal"
inline constexpr char kDeleteUnused[] = "DeleteUnused";       // Boolean
inline constexpr char kScanDisabled[] = "ScanDisabled";       // Boolean
inline constexpr char kBackupLibraries[] = "BackupLibraries"; // text: "visible", "invisible", "disabled"
inline constexpr char kSeasons[] = "Seasons";                 // text: "xplane", "fourseasons", "sam", ...
inline constexpr char kStaticAircraft[] = "StaticAircraft";   // Boolean
inline constexpr char kHDForests[] = "HDForests";             // Boolean

// The values of the two text settings of the library, in the Settings
// page's order.
inline constexpr const char *kSeasonsValues[] = {"xplane", "fourseasons", "sam", "terramaxx", "xambience", "disabled"};
inline constexpr const char *kBackupLibrariesValues[] = {"visible", "invisible", "disabled"};

std::optional<QString> text(const Dictionary &preferences, const char *key);
std::optional<bool> boolean(const Dictionary &preferences, const char *key);

// The four library settings (Seasons, BackupLibraries, StaticAircraft,
// HDForests) as the Settings page shows them and the library gets them; the
// product folder is left empty. A key that is absent, holds a value of
// another kind or a text that is none of its values stands for the
// setting's default (LibrarySettings), which is what the page shows for a
// control never touched. Texts come back in the lower-case form of their
// list, whatever the letter case stored.
LibrarySettings librarySettings(const Dictionary &preferences);

// Stores the value under key, replacing what was there.
void setText(Dictionary &preferences, const char *key, const QString &value);
void setBoolean(Dictionary &preferences, const char *key, bool value);

} // namespace Preferences

#endif // APP_PREFERENCES_H
