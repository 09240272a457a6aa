/*
 * Turns a path into either the file's whole bytes or a fault with a reason, and throws nothing for
 * a file it refuses. Checks run from cheap to costly: the file's type, its reported size, opening,
 * then a bounded read that doesn't trust that size. Each refusal leaves through one helper, so a
 * refused result carries no partial text.
 */
#include "engine/core/DataFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

const char* kindOf(std::filesystem::file_type type) {
  using T = std::filesystem::file_type;
  switch (type) {
    case T::directory:
      return "is a folder, not a file";
    case T::fifo:
      return "is a FIFO, not a file";
    case T::character:
    case T::block:
      return "is a device, not a file";
    case T::socket:
      return "is a socket, not a file";
    default:
      return "is not a regular file";
  }
}

DataFile refused(DataFileFault kind, std::string why) {
  DataFile file;
  file.kind = kind;
  file.fault = std::move(why);
  return file;
}

std::string tooLarge(std::uintmax_t bytes, std::uintmax_t maxBytes, const char* limitName) {
  return std::to_string(bytes) + " bytes is more than the " + std::to_string(maxBytes) + " " + limitName +
         " may have";
}

}  // namespace

DataFile readDataFile(const std::filesystem::path& path, std::uintmax_t maxBytes, const char* limitName) {
  // Looked at before it is opened: opening a FIFO for reading waits for a
  // writer that never comes.
  std::error_code ec;
  // status follows symbolic links, so a link to a regular file passes and a link to a folder is
  // refused.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found)
    return refused(DataFileFault::CannotOpen, "cannot be read (missing or no permission)");
  if (status.type() != std::filesystem::file_type::regular)
    return refused(DataFileFault::NotAFile, kindOf(status.type()));
  // On failure this yields the largest uintmax_t, which the min below cuts to maxBytes, so the
  // read still has a bound.
  const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
  // Checked before reading: a parsed document takes many times its size.
  if (!ec && bytes > maxBytes) return refused(DataFileFault::TooLarge, tooLarge(bytes, maxBytes, limitName));

  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Copied at once, because building the message could change errno.
    const int error = errno;
    return refused(
        DataFileFault::CannotOpen,
        std::string("cannot be read (") + (error ? std::strerror(error) : "missing or no permission") + ")");
  }
  // Read to the limit and one byte past it, whatever the size said: the file
  // may have grown since.
  DataFile file;
  // With 100 bytes reported the buffer holds 101: an unchanged file leaves the last byte unfilled,
  // hits end of file and ends the loop.
  file.text.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(bytes, maxBytes)) + 1);
  std::size_t filled = 0;
  while (in && filled < file.text.size()) {
    in.read(file.text.data() + filled, static_cast<std::streamsize>(file.text.size() - filled));
    filled += static_cast<std::size_t>(in.gcount());
    // A full buffer means the file outgrew its reported size, so 101 becomes 202, and so on up to
    // maxBytes + 1.
    if (in && filled == file.text.size() && file.text.size() <= maxBytes)
      file.text.resize(std::min<std::size_t>(file.text.size() * 2, static_cast<std::size_t>(maxBytes) + 1));
  }
  // Reaching end of file sets eofbit and failbit, not badbit, so a normal short read passes here.
  if (in.bad()) return refused(DataFileFault::CannotRead, "cannot be read (the read failed)");
  if (filled > maxBytes)
    return refused(DataFileFault::TooLarge, "grew past the " + std::to_string(maxBytes) + " bytes " +
                                                limitName + " may have while it was read");
  // Cuts off the unfilled tail; an empty file gives empty text and still counts as ok.
  file.text.resize(filled);
  return file;
}

}  // namespace engine
