#include "host/host.h"
#include "host/library_refusal.h"
#include "test_support/temp_drive_test.h"

namespace {

class HostLibrary : public TempDriveTest {};

int call_answer(void* library) {
    using Answer = int (*)();
    auto answer = reinterpret_cast<Answer>(host::library_symbol(library, "host_test_answer"));
    return answer ? answer() : -1;
}

// The test library lies only in the program's folder, outside the loader's search, so
// loading it by name proves that folder is searched first, from any working directory.
TEST_F(HostLibrary, LoadsFromProgramFolderByName) {
    std::filesystem::current_path(drive_);
    for (const char* name : {"host_test_library", "HOST_TEST_LIBRARY", "host_test_library.so", "Host_Test_Library.SO"}) {
        void* library = host::load_library(name);
        ASSERT_NE(library, nullptr) << name << ": " << host::last_library_error();
        EXPECT_EQ(call_answer(library), 42);
        host::free_library(library);
    }
}

TEST_F(HostLibrary, LoadsFromGivenFolder) {
    const std::string folder = host::windows_form(host::program_folder());
    void* library = host::load_library(folder + "\\host_test_library");
    ASSERT_NE(library, nullptr) << host::last_library_error();
    EXPECT_EQ(call_answer(library), 42);
    EXPECT_EQ(host::library_symbol(library, "no_such_symbol"), nullptr);
    EXPECT_NE(host::last_library_error().find("no_such_symbol"), std::string::npos)
        << host::last_library_error();
    host::free_library(library);
}

// A file that is there but no library is refused by the loader; a name that finds no
// file is missing.
TEST_F(HostLibrary, FailuresKeepLoaderText) {
    EXPECT_EQ(host::load_library("no_such_format_library"), nullptr);
    EXPECT_NE(host::last_library_error().find("no_such_format_library.so"), std::string::npos)
        << host::last_library_error();
    EXPECT_FALSE(host::last_library_refused());

    write_file("broken.so", "not a shared object");
    EXPECT_EQ(host::load_library("c:\\broken"), nullptr);
    EXPECT_NE(host::last_library_error().find("broken.so"), std::string::npos)
        << host::last_library_error();
    EXPECT_TRUE(host::last_library_refused());
    EXPECT_EQ(host::load_library("c:\\absent"), nullptr);
    EXPECT_FALSE(host::last_library_refused());
    EXPECT_EQ(host::load_library(""), nullptr);
    EXPECT_FALSE(host::last_library_refused());
    EXPECT_EQ(host::load_library("x:\\lib\\qimg"), nullptr);
    EXPECT_FALSE(host::last_library_refused());

    // A success clears what an earlier failure said.
    EXPECT_EQ(host::load_library("c:\\broken"), nullptr);
    void* library = host::load_library("host_test_library");
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(host::last_library_refused());
    host::free_library(library);
}

}  // namespace
