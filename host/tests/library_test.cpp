#include "host/host.h"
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

TEST_F(HostLibrary, FailuresKeepLoaderText) {
    EXPECT_EQ(host::load_library("no_such_format_library"), nullptr);
    EXPECT_NE(host::last_library_error().find("no_such_format_library.so"), std::string::npos)
        << host::last_library_error();

    write_file("broken.so", "not a shared object");
    EXPECT_EQ(host::load_library("c:\\broken"), nullptr);
    EXPECT_FALSE(host::last_library_error().empty());
    EXPECT_EQ(host::load_library(""), nullptr);
    EXPECT_EQ(host::load_library("x:\\lib\\qimg"), nullptr);
}

}  // namespace
