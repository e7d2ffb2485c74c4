// A disk with little room, for SQLite: while alive it is SQLite's default system layer, passing
// everything to the real one but keeping count of the bytes its files take. A write that would
// make a file longer than the room left allows fails as a full disk does (SQLITE_FULL); writes
// inside a file's length, reads and locks go through as they are. A file cut shorter or deleted
// gives its bytes back. The shared-memory index is not counted (SQLite maps it).
#pragma once
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>

class SmallDisk {
  public:
    // room: the bytes files may still grow by.
    explicit SmallDisk(int64_t room) : room_(room) {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "kolvina-small-disk";
        vfs_.pNext = nullptr;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.xOpen = &SmallDisk::Open;
        vfs_.xDelete = &SmallDisk::Delete;
        current_ = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SmallDisk() {
        sqlite3_vfs_register(base_, 1);
        sqlite3_vfs_unregister(&vfs_);
        current_ = nullptr;
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    void SetRoom(int64_t room) { room_ = room; }
    int64_t room() const { return room_; }
    // Writes refused for want of room so far.
    int refused() const { return refused_; }

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // placed right after this struct, in the same allocation
    };

    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        sqlite3_vfs* base = current_->base_;
        const int rc = base->xOpen(base, name, file->real, flags, outFlags);
        if (rc != SQLITE_OK || !file->real->pMethods) {
            f->pMethods = nullptr;
            return rc;
        }
        current_->MethodsLike(file->real->pMethods);
        f->pMethods = &current_->methods_;
        return rc;
    }

    static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
        struct stat st {};
        const bool had = stat(name, &st) == 0;
        sqlite3_vfs* base = current_->base_;
        const int rc = base->xDelete(base, name, syncDir);
        if (rc == SQLITE_OK && had) current_->room_ += st.st_size;
        return rc;
    }

    void MethodsLike(const sqlite3_io_methods* like) {
        methods_ = *like;
        methods_.xClose = [](sqlite3_file* f) {
            sqlite3_file* real = Real(f);
            const int rc = real->pMethods->xClose(real);
            f->pMethods = nullptr;
            return rc;
        };
        methods_.xRead = [](sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
            return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
            sqlite3_file* real = Real(f);
            sqlite3_int64 size = 0;
            if (real->pMethods->xFileSize(real, &size) != SQLITE_OK) return SQLITE_IOERR_WRITE;
            const sqlite3_int64 growth = offset + amount - size;
            if (growth > current_->room_) {
                ++current_->refused_;
                return SQLITE_FULL;
            }
            const int rc = real->pMethods->xWrite(real, data, amount, offset);
            if (rc == SQLITE_OK && growth > 0) current_->room_ -= growth;
            return rc;
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 to) {
            sqlite3_file* real = Real(f);
            sqlite3_int64 size = 0;
            if (real->pMethods->xFileSize(real, &size) != SQLITE_OK) return SQLITE_IOERR_TRUNCATE;
            if (to > size && to - size > current_->room_) {
                ++current_->refused_;
                return SQLITE_FULL;
            }
            const int rc = real->pMethods->xTruncate(real, to);
            if (rc == SQLITE_OK) current_->room_ += size - to;
            return rc;
        };
        methods_.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Real(f)->pMethods->xFileSize(Real(f), size);
        };
        methods_.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
        methods_.xUnlock = [](sqlite3_file* f, int level) {
            return Real(f)->pMethods->xUnlock(Real(f), level);
        };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        if (like->iVersion >= 2) {
            methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
            };
            methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            };
            methods_.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            methods_.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
                return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
            };
        }
        if (like->iVersion >= 3) {
            methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
                return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
            };
            methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* p) {
                return Real(f)->pMethods->xUnfetch(Real(f), offset, p);
            };
        }
    }

    static inline SmallDisk* current_ = nullptr;
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    int64_t room_;
    int refused_ = 0;
};
