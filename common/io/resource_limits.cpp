/*
 * Asks the system for its memory limits and a folder's free room, and throws InputError when a
 * caller's estimate exceeds them. Sizes are held as doubles, so an absurd estimate stays
 * comparable instead of overflowing an integer. An estimate equal to the limit passes.
 */
#include "io/resource_limits.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "io/input_error.h"

double usableMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // 1e300 stands for no known limit when sysconf gives no count, so that only the process limits
  // below can lower it.
  double limit = pages > 0 && pageSize > 0 ? double(pages) * double(pageSize) : 1e300;
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit r;
    if (getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY) limit = std::min(limit, double(r.rlim_cur));
  }
  return limit;
}

std::string byteCountText(double bytes) {
  const char* units[] = {"bytes", "kB", "MB", "GB", "TB", "PB", "EB"};
  // 12345678 bytes is divided twice by 1000, leaving u at 2 and the text "12.3 MB"; u stops at 6,
  // the last unit.
  int u = 0;
  while (bytes >= 1000 && u < 6) bytes /= 1000, ++u;
  char text[64];
  std::snprintf(text, sizeof text, u == 0 ? "%.0f %s" : "%.3g %s", bytes, units[u]);
  return text;
}

void requireMemory(double bytes, const std::string& what) {
  const double limit = usableMemoryBytes();
  if (bytes > limit)
    throw InputError(what + " would need about " + byteCountText(bytes) + " of memory, more than the " +
                     byteCountText(limit) + " this process may use");
}

void requireFolderRoom(const std::string& folder, double files, double bytes, const std::string& what) {
  struct statvfs fsInfo;
  if (statvfs(folder.c_str(), &fsInfo) != 0) return;  // the writes themselves report a folder that cannot take files
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize.
  const double freeBytes = double(fsInfo.f_bavail) * double(fsInfo.f_frsize);
  const bool entriesCounted = fsInfo.f_files != 0;
  const double freeFiles = double(fsInfo.f_favail);
  if (bytes > freeBytes || (entriesCounted && files > freeFiles))
    throw InputError(what + " would need about " + byteCountText(bytes) + " (" + std::to_string((long long)files) +
                     " files) in folder \"" + folder + "\", more than the " + byteCountText(freeBytes) + " (" +
                     (entriesCounted ? std::to_string((long long)freeFiles) : std::string("any number of")) +
                     " files) free there");
}
