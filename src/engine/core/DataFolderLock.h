#pragma once
// An advisory lock on the persistent data folder, held for as long as the game runs. Two games on one
// folder would write their saves over each other's without either noticing; the second one is refused
// before it reads or writes anything there.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Engine {

// Thrown when another process holds the folder's lock.
class DataFolderInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "dicegame.lock";

    // Takes the lock without waiting. Throws DataFolderInUse when another game holds it. When the lock
    // cannot be taken for another reason (a read-only folder, a file system without locks) the game can
    // still run and report its save failures as usual: the lock is then not held and Problem() says why.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool IsHeld() const { return _fd >= 0; }
    const std::string& Problem() const { return _problem; }

private:
    int _fd = -1;
    std::string _problem;
};

}  // namespace Engine
