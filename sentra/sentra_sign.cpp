// sentra_sign OUT.cpp PATH...
// Writes the release's expected_table source from the staged executables, one path per file of
// the check list (sentra/check_files.h) in its order; "-" for a file the build was not given. The
// source is written only when it changes, so that a rebuild that changes nothing relinks nothing.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sentra/signing.h"

namespace {

std::string read_whole(const char* path) {
  std::string text;
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return text;
  char chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
  std::fclose(in);
  return text;
}

std::string table_source(const expected_entry table[CHECK_FILES]) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  if (out == nullptr) return std::string();
  write_table_source(out, table);
  std::fclose(out);
  std::string source(text, size);
  std::free(text);
  return source;
}

// The usage names each path by its file of the check list: the name before its dot, in capitals.
void print_usage() {
  std::string text = "usage: sentra_sign OUT.cpp";
  for (const char* name : CHECK_FILE_NAMES) {
    text += ' ';
    for (const char* c = name; *c != '\0' && *c != '.'; ++c)
      text += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  }
  text += " (\"-\" for none)\n";
  std::fputs(text.c_str(), stderr);
}

// 0 when the file holds the source, written now or already; 1 with a message when it can't be.
int write_when_changed(const char* path, const std::string& source) {
  if (read_whole(path) == source) return 0;
  std::FILE* out = std::fopen(path, "wb");
  if (out != nullptr) {
    const bool written = std::fwrite(source.data(), 1, source.size(), out) == source.size();
    if (std::fclose(out) == 0 && written) return 0;
  }
  std::fprintf(stderr, "sentra_sign: can't write %s\n", path);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 + CHECK_FILES) {
    print_usage();
    return 1;
  }
  const char* paths[CHECK_FILES];
  for (int i = 0; i < CHECK_FILES; ++i) {
    paths[i] = std::strcmp(argv[2 + i], "-") == 0 ? nullptr : argv[2 + i];
  }
  expected_entry table[CHECK_FILES];
  if (sign_release(paths, table) != 0) return 1;
  const std::string source = table_source(table);
  if (source.empty()) return 1;
  return write_when_changed(argv[1], source);
}
