// The services for replacing a file whole: temporary files of their own, rename over a file or a
// link, delete, and the read-only attribute.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/dos/dos_replace.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the file calls against the real file system and judges them by their return values, by
// errno or by what is left on disk. A call that opens or creates gives null on failure, while a
// failed rename or delete gives -1. Where links matter, a second folder holds the link's target,
// so a call that followed the link would change a file there. No test depends on what another one
// leaves behind.
TEST(DosCreateTemp, MakesANewFileOfItsOwnEachTime) {
  temp_dir dir;
  const std::string folder = dir.path() + "/";
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    char name[256];
    dos_file* f = dos_create_temp(folder.c_str(), name, sizeof name);
    ASSERT_NE(f, nullptr) << i;
    EXPECT_EQ(fs::path(name).parent_path(), fs::path(dir.path()));
    EXPECT_EQ(dos_fprintf(f, "line %d\n", i), 7 + (i > 9));
    EXPECT_EQ(dos_commit(f), 0);
    EXPECT_EQ(dos_fclose(f), 0);
    EXPECT_EQ(read_bytes(name), "line " + std::to_string(i) + "\r\n");  // DOS text
    names.insert(name);
  }
  // The set drops duplicates, so 20 names mean that no two calls gave the same one.
  EXPECT_EQ(names.size(), 20u);
}

TEST(DosCreateTemp, RefusesANameThatDoesNotFit) {
  temp_dir dir;
  char name[8];
  // With an empty folder, the file's own name and its NUL already overrun the 8 bytes.
  EXPECT_EQ(dos_create_temp("", name, sizeof name), nullptr);
  EXPECT_EQ(errno, ENAMETOOLONG);
}

TEST(DosCreateTemp, FailsWhereNoFileCanBeMade) {
  char name[256];
  // The buffer is ample here, so only the absent folder can cause the failure.
  EXPECT_EQ(dos_create_temp("/nonexistent-folder/", name, sizeof name), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST(DosRename, ReplacesAFileOrALinkItselfButNoFolder) {
  temp_dir dir, outside;
  outside.write("target", "kept");
  dir.write("new", "new");
  fs::create_symlink(outside.path("target"), dir.path("link"));
  EXPECT_EQ(dos_rename(dir.path("new").c_str(), dir.path("link").c_str()), 0);
  EXPECT_FALSE(fs::is_symlink(dir.path("link")));
  EXPECT_EQ(dir.read("link"), "new");
  EXPECT_EQ(outside.read("target"), "kept");

  dir.write("other", "other");
  // By now "link" is a plain file, so this covers a file renamed over a file.
  EXPECT_EQ(dos_rename(dir.path("other").c_str(), dir.path("link").c_str()), 0);
  EXPECT_EQ(dir.read("link"), "other");

  fs::create_directory(dir.path("folder"));
  dir.write("third", "third");
  EXPECT_EQ(dos_rename(dir.path("third").c_str(), dir.path("folder").c_str()), -1);
  EXPECT_TRUE(fs::is_directory(dir.path("folder")));
  // Succeeds only if the refused rename left its source in place; the second delete then finds
  // nothing.
  EXPECT_EQ(dos_delete(dir.path("third").c_str()), 0);
  EXPECT_FALSE(fs::exists(dir.path("third")));
  EXPECT_EQ(dos_delete(dir.path("third").c_str()), -1);
}

ino_t inode_of(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST(DosOpenInPlace, EmptiesAndWritesAFileOfItsOwn) {
  temp_dir dir;
  // Longer than the new text, so old bytes would remain if the file were not emptied.
  dir.write("file", "an older and much longer line\r\n");
  const ino_t inode = inode_of(dir.path("file"));
  dos_file* f = dos_open_in_place(dir.path("file").c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fprintf(f, "9\n"), 2);
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(dir.read("file"), "9\r\n");
  EXPECT_EQ(inode_of(dir.path("file")), inode) << "the same file, not a new one under its name";
}

// What stands under the name, left as it was: nothing is made, no link is followed, and a FIFO
// without a reader is refused at once instead of waiting for one.
TEST(DosOpenInPlace, RefusesAllButAFileOfItsOwn) {
  temp_dir dir, outside;
  outside.write("target", "kept");
  fs::create_symlink(outside.path("target"), dir.path("link"));
  fs::create_directory(dir.path("folder"));
  // Must succeed, or "fifo" would be refused merely for being missing.
  ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
  for (const char* name : {"missing", "link", "folder", "fifo"}) {
    EXPECT_EQ(dos_open_in_place(dir.path(name).c_str()), nullptr) << name;
  }
  EXPECT_FALSE(fs::exists(dir.path("missing")));
  EXPECT_EQ(outside.read("target"), "kept");
  EXPECT_EQ(dos_open_in_place(nullptr), nullptr);
}

TEST(DosIsReadOnly, OnlyARegularFileThatCannotBeWritten) {
  temp_dir dir;
  dir.write("file", "x");
  EXPECT_EQ(dos_is_read_only(dir.path("file").c_str()), 0);
  EXPECT_EQ(dos_is_read_only(dir.path("missing").c_str()), 0);
  EXPECT_EQ(dos_is_read_only(dir.path().c_str()), 0);
  dir.write("locked", "x");
  fs::permissions(dir.path("locked"), fs::perms::owner_read);
  // The link's target is locked, yet the answer is 0: a link is not itself a regular file.
  fs::create_symlink(dir.path("locked"), dir.path("link"));
  EXPECT_EQ(dos_is_read_only(dir.path("link").c_str()), 0);
  // Root writes whatever the mode bits say (the calculator's tests try it as another user).
  EXPECT_EQ(dos_is_read_only(dir.path("locked").c_str()), geteuid() == 0 ? 0 : 1);
}

}  // namespace
