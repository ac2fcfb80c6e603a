// Scratch directories for tests: a fresh one of the test's own, removed with everything in it at
// the end, and a way to work inside it for a while.
#pragma once

#include <filesystem>
#include <string>

// A new directory under the system's temporary folder. When it cannot be made the constructor
// throws, which fails the test that wanted it rather than letting it write somewhere else.
class temp_dir {
 public:
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::string& path() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // Puts exactly these bytes in the named file and gives its path.
  std::string write(const std::string& name, const std::string& bytes) const;
  // The bytes of the named file; empty when it is missing.
  std::string read(const std::string& name) const;

 private:
  std::string dir_;
};

// Makes a directory the working directory and puts the previous one back when it goes. A
// directory that cannot be entered throws, as above.
class working_dir {
 public:
  explicit working_dir(const std::string& dir);
  ~working_dir();
  working_dir(const working_dir&) = delete;
  working_dir& operator=(const working_dir&) = delete;

 private:
  std::filesystem::path previous_;
};

void write_bytes(const std::string& path, const std::string& bytes);
// The bytes of the file; empty when it is missing.
std::string read_bytes(const std::string& path);
