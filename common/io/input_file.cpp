/*
 * Classifies a path with stat before opening it, and turns either a reason or a failed open into
 * an InputError.
 */
#include "io/input_file.h"

#include <sys/stat.h>

#include "io/input_error.h"

std::string notRegularFileReason(const std::string& path) {
  struct stat st;
  // Any stat failure, such as a parent folder without search permission, gives an empty reason
  // too, leaving openInputFile's own open to fail.
  if (stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (S_ISFIFO(st.st_mode)) return "it is a pipe";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device";
  if (S_ISSOCK(st.st_mode)) return "it is a socket";
  return "it is not a regular file";
}

std::ifstream openInputFile(const std::string& path) {
  if (const std::string reason = notRegularFileReason(path); !reason.empty())
    throw InputError(path + ": cannot open for reading: " + reason);
  std::ifstream in(path);
  if (!in) throw InputError(path + ": cannot open for reading");
  return in;
}
