/*
 * Tests Windows wildcard matching and folder listing. wildcard_match ignores case, lets "*.*" and
 * a trailing ".*" match names without a dot, and makes '?' take exactly one character.
 * find_entries maps a Windows folder path and lists only that folder, without descending. It
 * includes "." and ".." when the pattern matches them, marks folders, including links to folders,
 * and orders names by their upper-case bytes.
 */
#include "host/host.h"
#include "test_support/temp_drive_test.h"

#include <algorithm>
#include <map>

namespace {

TEST(HostWildcards, WindowsRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A '*' can match nothing, so "**.b" matches "a.b"; the name must end where the pattern ends,
    // so "*a*b*c" rejects "aXbYcZ".
    const Case cases[] = {
        {"*.*", "README", true},        // every name, also one without a dot
        {"*.*", "photo.jpg", true},
        {"*.*", ".", true},
        {"*", "", true},
        {"*.jpg", "x.JPG", true},       // without regard to case
        {"*.jpg", "x.jpeg", false},
        {"*.jpg", "jpg", false},
        {"*.jpg", "a.b.jpg", true},
        {"a?.b*", "ax.b", true},
        {"a?.b*", "AX.BMP", true},
        {"a?.b*", "a.b", false},        // '?' takes exactly one character
        {"a?.b*", "axy.b", false},
        {"?", "", false},
        {"?", "a", true},
        {"??", "a", false},
        {"a.*", "a", true},             // ".*" also matches a name without extension
        {"a.*", "a.txt", true},
        {"a.*", "ab", false},
        {"a?c.*", "a.c", false},
        {"*a*b*c", "aXbYc", true},
        {"*a*b*c", "aXbYcZ", false},
        {"photo.jpg", "Photo.JPG", true},
        {"photo.jpg", "photo.jpgx", false},
        {"**.b", "a.b", true},
        {"*", "anything at all", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::wildcard_match(c.pattern, c.name), c.matches)
            << "'" << c.pattern << "' on '" << c.name << "'";
    }
}

class HostSearch : public TempDriveTest {};

std::vector<std::string> names_of(const std::vector<host::FoundEntry>& entries) {
    std::vector<std::string> names;
    for (const host::FoundEntry& entry : entries) names.push_back(entry.name);
    return names;
}

TEST_F(HostSearch, FindsMatchingEntries) {
    for (const char* name : {"Pics/b.JPG", "Pics/a.jpg", "Pics/notes.txt", "Pics/README", "Pics/sub/c.jpg"}) {
        write_file(name);
    }
    std::filesystem::create_directories(drive_ / "Pics/album.jpg");

    const std::vector<host::FoundEntry> found = host::find_entries("c:\\PICS", "*.jpg");
    // Ordered by upper case, "A.JPG" comes before "ALBUM.JPG" because '.' (0x2E) is below 'L'.
    // "sub/c.jpg" is absent because subfolders are not searched.
    EXPECT_EQ(names_of(found), (std::vector<std::string>{"a.jpg", "album.jpg", "b.JPG"}));
    for (const host::FoundEntry& entry : found) {
        // A folder whose name fits the pattern is listed and flagged as a folder.
        EXPECT_EQ(entry.is_folder, entry.name == "album.jpg") << entry.name;
    }
}

// Names come by their bytes after folding to upper case, whatever order they were made
// in: "_" (0x5F) after the letters, "[" (0x5B) after "Z", a prefix before what goes on,
// bytes above 127 last; names equal but for case by their stored bytes.
TEST_F(HostSearch, ListsByNameFoldedToUpperCase) {
    const std::vector<std::string> expected{"1.png", "a",     "a.png", "A.txt", "B.png", "b1.png", "Z.png",
                                            "[x].png", "_a.png", "~.png", "\xc3\xa9.png"};
    // The files are made in reverse order, so a listing in creation order would fail.
    for (auto name = expected.rbegin(); name != expected.rend(); ++name) write_file("order/" + *name);
    write_file("order/" + std::string("c.PNG"));
    write_file("order/" + std::string("C.png"));

    std::vector<std::string> names = names_of(host::find_entries("c:\\order", "*.*"));
    // "*.*" also yields "." and "..", which are dropped so only the real names are compared.
    std::erase_if(names, [](const std::string& name) { return name == "." || name == ".."; });
    std::vector<std::string> with_c = expected;
    // Both fold to "C.PNG", which sorts between "B1.PNG" and "Z.PNG", at index 6. "C.png" goes
    // first because 'C' (0x43) is below 'c' (0x63).
    with_c.insert(with_c.begin() + 6, {"C.png", "c.PNG"});
    EXPECT_EQ(names, with_c);
}

TEST_F(HostSearch, StarDotStarListsEverythingWithDotEntries) {
    write_file("Pics/README");
    write_file("Pics/a.jpg");
    std::filesystem::create_directories(drive_ / "Pics/sub");

    std::vector<std::string> names = names_of(host::find_entries("c:\\pics\\", "*.*"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "README", "a.jpg", "sub"}));

    // Plain "*" also returns the dot entries, flagged as folders.
    for (const host::FoundEntry& entry : host::find_entries("c:\\pics", "*")) {
        EXPECT_EQ(entry.is_folder, entry.name == "." || entry.name == ".." || entry.name == "sub");
    }
}

TEST_F(HostSearch, RelativeAndMissingFolders) {
    write_file("Work/x.png");
    std::filesystem::current_path(drive_ / "Work");
    EXPECT_EQ(names_of(host::find_entries(".", "*.PNG")), std::vector<std::string>{"x.png"});
    EXPECT_TRUE(host::find_entries("c:\\missing", "*.*").empty());
    // A path naming a file gives no entries rather than the file itself.
    EXPECT_TRUE(host::find_entries("c:\\work\\x.png", "*.*").empty());  // a file, not a folder
}

TEST_F(HostSearch, LinkedFolderCountsAsFolder) {
    std::filesystem::create_directories(drive_ / "real");
    std::filesystem::create_directory_symlink(drive_ / "real", drive_ / "link");
    write_file("file.txt");
    std::filesystem::create_symlink(drive_ / "file.txt", drive_ / "filelink");
    std::map<std::string, bool> is_folder;
    for (const host::FoundEntry& entry : host::find_entries("c:", "*")) is_folder[entry.name] = entry.is_folder;
    // Links count by what they point to: the folder link is a folder, the file link is not.
    EXPECT_EQ(is_folder, (std::map<std::string, bool>{
                             {".", true}, {"..", true}, {"real", true}, {"link", true},
                             {"file.txt", false}, {"filelink", false}}));
}

}  // namespace
