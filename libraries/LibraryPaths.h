// Where the shared data library lives below the install root. One spelling for every file, matching the
// shipped tree (the path layer still finds a folder whose letter case differs).
#pragma once

namespace librarypaths {

inline constexpr const char* kLibraryFolder = "APPS\\ZUR\\";        // forms of the libraries
inline constexpr const char* kDataFolder = "APPS\\ZUR\\DataLib\\";  // every data file
inline constexpr const char* kMaterialFile = "APPS\\ZUR\\DataLib\\Materials.MLB";
inline constexpr const char* kMaterialBackupFile = "APPS\\ZUR\\DataLib\\Materials_BACKUP.MLB";
inline constexpr const char* kConduitPattern = "APPS\\ZUR\\DataLib\\*.conduit";
inline constexpr const char* kSubstitutionFile = "Conductor_Substitution.txt";  // in the data folder

}  // namespace librarypaths
