#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Writes a file through a temporary file in the same folder: write, flush to disk, then rename over path.
// The writer returns false when it could not write everything. Raises FileError and leaves path as it was on any
// failure.
void WriteFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& writer);

// The same for a file that must not exist yet: raises FileError (with the reason "File exists" when it does) and
// leaves any file at path untouched.
void WriteNewFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& writer);

// Removes the temporary files that saves of path left behind when they were killed: regular files of this user,
// named exactly as a save of path names its own, that no running save holds and that are not path itself.
// Nothing else is touched; a file that cannot be removed is left, since a leftover only takes room.
void RemoveSaveLeftovers(const std::string& path);

// Reads a whole file; raises FileError with the reason when it cannot.
std::string ReadWholeFile(const std::string& path);
