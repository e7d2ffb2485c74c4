// Where the program's resources are: the folder named with --resources, else resources/ beside the
// program (the build tree), else the installed share folder reached from the program's own folder
// (bin/../share/kolvina). Nothing depends on the working folder.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

class ResourceFolder {
  public:
    // The folder of the running program (links resolved), empty when the system cannot say.
    static std::filesystem::path ProgramFolder();
    // The folders looked in, in order, for a program in programFolder.
    static std::vector<std::filesystem::path> Candidates(const std::filesystem::path& programFolder);
    // Whether folder holds the game's resources (its settings.json marks them).
    static bool Holds(const std::filesystem::path& folder);
    // The given folder when there is one, else the first candidate that holds the resources; empty
    // with *error naming the folders when there is none.
    static std::filesystem::path Find(const std::string& given, const std::filesystem::path& programFolder,
                                      std::string* error);
};
