// A disk that fails on request, for the store tests: SQLite's default file layer wrapped so a test
// can make it full, refuse to open the save, or open the save read-only. Works the same as root
// (which ignores file modes) and in containers that may not mount a small file system.
// While a FaultyDisk lives it is SQLite's default; close every store before it goes.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace storetest {

class FaultyDisk {
 public:
  // Every write to a file fails as on a full disk, and shared memory cannot grow.
  bool full = false;
  // Opening the save itself fails as for a file without read permission.
  bool refuseOpen = false;
  // The save opens read-only whatever was asked, as for a file without write permission.
  bool readOnly = false;

  FaultyDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "faulty-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &FaultyDisk::open;
    EXPECT_EQ(sqlite3_vfs_register(&vfs_, 1), SQLITE_OK);
  }
  ~FaultyDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

 private:
  struct File {
    sqlite3_file base;
    FaultyDisk* disk;
    sqlite3_file* real;
    int shmRegions;  // regions of shared memory already mapped: those need no new space
  };

  static File& of(sqlite3_file* file) { return *reinterpret_cast<File*>(file); }
  static sqlite3_file* real(sqlite3_file* file) { return of(file).real; }

  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* disk = static_cast<FaultyDisk*>(vfs->pAppData);
    File& wrapped = of(file);
    wrapped.disk = disk;
    wrapped.real = reinterpret_cast<sqlite3_file*>(&wrapped + 1);
    wrapped.shmRegions = 0;
    file->pMethods = nullptr;
    const bool mainFile = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    if (mainFile && disk->refuseOpen) return SQLITE_CANTOPEN;
    if (mainFile && disk->readOnly) {
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = disk->real_->xOpen(disk->real_, name, wrapped.real, flags, outFlags);
    if (wrapped.real->pMethods) file->pMethods = &kMethods;
    return rc;
  }

  static int close(sqlite3_file* file) { return real(file)->pMethods->xClose(real(file)); }
  static int read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
  }
  static int write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (of(file).disk->full) return SQLITE_FULL;
    return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
  }
  static int truncate(sqlite3_file* file, sqlite3_int64 size) {
    return real(file)->pMethods->xTruncate(real(file), size);
  }
  static int sync(sqlite3_file* file, int flags) { return real(file)->pMethods->xSync(real(file), flags); }
  static int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    return real(file)->pMethods->xFileSize(real(file), size);
  }
  static int lock(sqlite3_file* file, int level) { return real(file)->pMethods->xLock(real(file), level); }
  static int unlock(sqlite3_file* file, int level) {
    return real(file)->pMethods->xUnlock(real(file), level);
  }
  static int checkReservedLock(sqlite3_file* file, int* out) {
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
  }
  static int fileControl(sqlite3_file* file, int op, void* arg) {
    return real(file)->pMethods->xFileControl(real(file), op, arg);
  }
  static int sectorSize(sqlite3_file* file) { return real(file)->pMethods->xSectorSize(real(file)); }
  static int deviceCharacteristics(sqlite3_file* file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
  }
  static int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    File& wrapped = of(file);
    if (wrapped.disk->full && extend && region >= wrapped.shmRegions) return SQLITE_IOERR_SHMSIZE;
    const int rc = wrapped.real->pMethods->xShmMap(wrapped.real, region, size, extend, out);
    if (rc == SQLITE_OK && *out) wrapped.shmRegions = std::max(wrapped.shmRegions, region + 1);
    return rc;
  }
  static int shmLock(sqlite3_file* file, int offset, int n, int flags) {
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
  }
  static void shmBarrier(sqlite3_file* file) { real(file)->pMethods->xShmBarrier(real(file)); }
  static int shmUnmap(sqlite3_file* file, int deleteFlag) {
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
  }
  static int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return real(file)->pMethods->xFetch(real(file), offset, amount, out);
  }
  static int unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return real(file)->pMethods->xUnfetch(real(file), offset, page);
  }

  static constexpr sqlite3_io_methods kMethods = {
      .iVersion = 3,
      .xClose = close,
      .xRead = read,
      .xWrite = write,
      .xTruncate = truncate,
      .xSync = sync,
      .xFileSize = fileSize,
      .xLock = lock,
      .xUnlock = unlock,
      .xCheckReservedLock = checkReservedLock,
      .xFileControl = fileControl,
      .xSectorSize = sectorSize,
      .xDeviceCharacteristics = deviceCharacteristics,
      .xShmMap = shmMap,
      .xShmLock = shmLock,
      .xShmBarrier = shmBarrier,
      .xShmUnmap = shmUnmap,
      .xFetch = fetch,
      .xUnfetch = unfetch,
  };

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
};

}  // namespace storetest
