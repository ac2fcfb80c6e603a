/*
 * Makes a uniquely named scratch directory and, when the object goes, gives the owner's rights
 * back through the tree before removing it. File contents pass through write_bytes and read_bytes
 * in binary mode, so bytes arrive unchanged. The working directory belongs to the whole process,
 * so nested working_dir objects must end in reverse order.
 */
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

temp_dir::temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern has to be a writable string; on success it
  // already holds the directory's real name.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch directory " + pattern + ": " +
                             std::strerror(errno));
  }
  dir_ = pattern;
}

namespace {

void add_owner_rights(const std::filesystem::path& dir) {
  std::error_code ignored;
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
}

}  // namespace

temp_dir::~temp_dir() {
  // A test may have taken the owner's rights away to see a refusal; every directory gets them
  // back before the walk enters it, so that everything can go.
  add_owner_rights(dir_);
  std::error_code failed;
  std::error_code ignored;
  const std::filesystem::recursive_directory_iterator end;
  for (std::filesystem::recursive_directory_iterator it(dir_, failed); !failed && it != end;
       it.increment(failed)) {
    // Links are skipped because permissions follows them and would change rights outside the
    // scratch tree. The rights are added before increment descends into the directory.
    if (!it->is_symlink(ignored) && it->is_directory(ignored)) add_owner_rights(it->path());
  }
  std::filesystem::remove_all(dir_, ignored);
}

std::string temp_dir::write(const std::string& name, const std::string& bytes) const {
  write_bytes(path(name), bytes);
  return path(name);
}

std::string temp_dir::read(const std::string& name) const {
  return read_bytes(path(name));
}

working_dir::working_dir(const std::string& dir) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

working_dir::~working_dir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
