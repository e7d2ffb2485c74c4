// One copy of the program per data folder: an exclusive lock on a file in the folder, held while
// this object lives. The system drops it when the process ends however it ends, so a copy that
// was killed never keeps the next one out.
#pragma once
#include <filesystem>
#include <string>

namespace engine::sdl {

class DataFolderLock {
  public:
    enum class Outcome { Taken, HeldElsewhere, Failed };
    static constexpr const char* kFileName = ".lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock on folder/.lock (creating the file if needed) without waiting. When it is
    // not Taken, *why (if given) says why; nothing is written when another holder has it.
    Outcome Take(const std::filesystem::path& folder, std::string* why = nullptr);
    void Release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace engine::sdl
