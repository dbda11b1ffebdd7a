// SceneryNarrowing: what a minimal install keeps of the server's manifest.
#ifndef UPDATE_SCENERYNARROWING_H
#define UPDATE_SCENERYNARROWING_H

class FolderManifest;

namespace SceneryNarrowing {

// A copy of server narrowed to what the installed scenery needs; server
// itself is never changed, so a later pass narrows afresh from the whole
// release. The copy keeps:
// - every path the DSF manifest names;
// - every file in a folder that holds such a path on the server: an object's
//   textures and sibling files live beside it;
// - everything below "/partials/" and "/placeholders/", which the library
//   definition and placeholder steps read after the install;
// - the server manifest's intersection exclusions (the library's documents).
// Paths compare letter case aside.
FolderManifest narrowed(const FolderManifest& server, const FolderManifest& dsf);

} // namespace SceneryNarrowing

#endif // UPDATE_SCENERYNARROWING_H
