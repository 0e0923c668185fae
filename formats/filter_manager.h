// The converter's registry of picture formats: the format table, the index from file
// extensions to its entries, and the folder the format libraries live in. It chooses
// the format of a file (by signature, and by extension where the signature only
// hints), loads the library serving it on first use and calls one of its entry points.
#pragma once

#include <cstdint>
#include <mutex>

#include "foundation/gen_array_ptr.h"
#include "foundation/gen_string.h"
#include "formats/plugin_contract.h"

namespace glib {

class FilterManager {
public:
    // One extension of one table entry.
    struct ExtItem {
        gen::basic_string<char> extension;  // lower case, without the dot
        FilterFormatDesc* entry;            // not owned
    };

    // Leading file bytes read for detection.
    static constexpr std::uint32_t kDetectionBytes = 4096;

    // libraryFolder: where the libraries are loaded from; null or empty for the
    // system's search (the program's own folder first). useBuiltInTable: take the
    // built-in table, binding each library on first use; otherwise ask every library of
    // the library list for its formats now.
    FilterManager(const char* libraryFolder, bool useBuiltInTable);
    FilterManager(const FilterManager&) = delete;
    FilterManager& operator=(const FilterManager&) = delete;
    ~FilterManager();

    // Detects the format of the file (or of the exchange's memory source), binds its
    // library and calls LoadImageData / GetFileInfo. NSUP when no format or library.
    ResultCode LoadImage(const char* path, ImageDataExchange* exchange, BaseFormatDesc* options);
    ResultCode QueryImage(const char* path, ImageDataExchange* exchange, ImageInfo** out);
    // Saves through the entry whose identifier is the option record's.
    ResultCode SaveImage(const char* path, ImageDataExchange* exchange, BaseFormatDesc* options);

    // The first entry, in table order, whose signature matches the kDetectionBytes
    // bytes at data.
    FilterFormatDesc* FindBySignature(const unsigned char* data) const;
    FilterFormatDesc* FindByExtension(const char* path) const;
    FilterFormatDesc* DetectFile(const char* path) const;
    FilterFormatDesc* DetectMemory(const void* data, std::uint32_t size, std::int32_t formatId) const;
    // Loads the entry's library and binds all its entries; null when that fails, said in
    // the error text (or at once on the error stream when it is null).
    FilterFormatDesc* BindEntry(FilterFormatDesc* entry, gen::basic_string<char>* errorText);
    // Whether the library that would load the file, or save the format, declares that
    // several threads may call it at once; false when none would. Binds the library but
    // says nothing: a call that fails to bind it says why. A load of the file right
    // after takes the entry found here instead of reading the file's head again.
    bool LoadsOnSeveralThreads(const char* path);
    bool SavesOnSeveralThreads(std::int32_t formatId);
    bool RegisterLibrary(const char* name);
    void RebuildExtensionIndex();

    const gen::array_ptr<FilterFormatDesc>& Table() const { return table_; }
    const gen::array_ptr<ExtItem>& ExtensionIndex() const { return extensionIndex_; }
    const gen::basic_string<char>& LibraryFolder() const { return libraryFolder_; }

private:
    // Chooses the entry for a load or query and binds it. A query of the file the last
    // load read takes that load's entry instead of reading the file's head again, as a
    // load does after LoadsOnSeveralThreads asked about the file.
    enum class Use { kLoad, kQuery };
    FilterFormatDesc* ChooseAndBind(const char* path, const ImageDataExchange* exchange, Use use);
    FilterFormatDesc* FindById(std::int32_t formatId) const;
    gen::basic_string<char> LibraryPath(const gen::basic_string<char>& library) const;

    // Members are destroyed from the last up: the folder text, then the table (each
    // entry freeing its library when it holds the module), then the index.
    gen::array_ptr<ExtItem> extensionIndex_;
    gen::array_ptr<FilterFormatDesc> table_;
    gen::basic_string<char> libraryFolder_;
    // The file the last call read the head of, the entry chosen for it and the use of
    // the next call that may take it; kept only until the next call.
    gen::basic_string<char> keptPath_;
    FilterFormatDesc* keptEntry_ = nullptr;
    Use keptFor_ = Use::kQuery;
};

// "Bad format for '<text>'" in the call's error text (null: at once on standard error);
// the run goes on.
void ShowBadFormatMessage(const char* text, gen::basic_string<char>* errorText);

// Held around every call into a format library: one call at a time into each library,
// whichever thread or film makes it; holds nothing for a library that declared that
// several threads may enter it at once.
std::unique_lock<std::recursive_mutex> LockLibraryCalls(const FilterFormatDesc& entry);

}  // namespace glib
