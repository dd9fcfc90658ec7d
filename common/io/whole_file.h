// WholeFile: a result file that appears whole or not at all.
//
// Computes: the bytes go to a temporary file beside the target ("<target>.XXXXXX",
//   made with the target's permissions, or those of a new file); commit() closes
//   it and renames it onto the target in one step. Until then the target keeps
//   its old content; a writer destroyed without commit() (an error, an
//   exception) removes its temporary file and nothing else. Interrupted by
//   SIGINT, SIGTERM or SIGHUP (where the program has not set its own handling of
//   the signal), the process removes the temporary files of its live writers
//   before it ends as the signal asks; likewise when std::terminate ends the
//   process (an exception nothing catches, or one thrown while another unwinds):
//   running out of memory is then reported as "<program>: out of memory: ..."
//   with exit status 1, anything else goes to the terminate handler set before
//   the first writer.
// Requires: a target its owner can write (by its mode: a 0444 file is refused
//   also to the superuser, "cannot create <kind> \"<path>\": it is read-only"), in a folder that takes a new file (the
//   temporary file goes there); both are checked, where an ordinary open would
//   still have written the file. A symbolic link is followed: the file it points
//   to is replaced, the link stays. A target that exists and is not a regular
//   file (a terminal, a pipe, /dev/null) cannot be replaced and is written in
//   place.
// Returns: after commit() the target holds exactly the bytes written. Nothing
//   here is proof against a machine crash: the data are not forced to disk
//   before the rename. SIGKILL cannot be caught and leaves the temporary files.
// Throws: InputError, `kind` naming the kind of file ("matrix file", "output
//   file"): the constructor "cannot create <kind> \"<path>\"", write(), close()
//   and commit() "cannot write <kind> \"<path>\" completely".
// Cost: the writes themselves, plus one rename; at most 256 live writers have
//   their temporary files removed on a signal.
#pragma once

#include <cstddef>
#include <string>

class WholeFile {
public:
  WholeFile(const std::string& path, const std::string& kind);
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Appends n bytes.
  void write(const char* data, std::size_t n);
  void write(const std::string& text) { write(text.data(), text.size()); }

  // Adds execute permission for everyone who has it to read (a script). A
  // special file written in place keeps its mode.
  void makeExecutable();

  // Closes the file, reporting a write the system could not finish; the
  // temporary file stays until commit(). Writers of a set of files close them
  // all before putting any in place, so that a late write error replaces none.
  void close();

  // Closes the file if still open and puts it in place of the target. After it
  // the writer holds nothing; a second call does nothing.
  void commit();

  const std::string& path() const { return path_; }

private:
  void discard();             // closes, and removes the temporary file
  [[noreturn]] void failWrite();  // discard(), then throws "cannot write ..."

  std::string path_;       // as the caller named it, for messages
  std::string kind_;
  std::string target_;  // the file finally written (links followed)
  std::string tempPath_; // empty when writing the target in place
  int fd_ = -1;
  int slot_ = -1;         // slot of tempPath_ among the files removed on a signal
};

// True when a WholeFile for `path` can be made: the folder of the (link-
// followed) target accepts a new file, and the target, if it exists, is not a
// folder and is writable. Creates and removes only a temporary file of its own,
// listed for removal on SIGINT, SIGTERM and SIGHUP as a writer's is. O(1).
bool isWritable(const std::string& path);

// True when an existing file at `path` (links followed) may be replaced by this
// process, judged by its mode and owner as WholeFile judges it: a file with no
// write bit (0444) is refused also to the superuser. False for a missing file. O(1).
bool mayReplace(const std::string& path);
