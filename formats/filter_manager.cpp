/*
 * Keeps the table of format entries, picks the entry for a file or memory buffer, binds its
 * library's functions on first use, and calls them under a per-library lock. Entries come either
 * from the built-in table, marked not loaded, or from libraries registered at construction, whose
 * filter-info export appends them. Detection tries signatures in table order against the detection
 * bytes and falls back to the extension when a match is weak. BindEntry then loads the library and
 * binds the run of entries that share it. A file load's detection is kept so a following call on
 * the same path can reuse it.
 */
#include "formats/filter_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "formats/error_text.h"
#include "formats/format_table.h"
#include "formats/signature_pattern.h"
#include "host/ascii_case.h"
#include "host/host.h"
#include "host/library_refusal.h"
#include "pixels/image_buffer.h"

namespace glib {
namespace {

// The exports a library must have, and the optional ones.
struct LibraryExports {
    LoadImageDataFn loadImageData;
    SaveImageDataFn saveImageData;
    GetFileInfoFn getFileInfo;
    GetFilterInfoFn getFilterInfo;

    // The three exports every library must have; a missing saveImageData only marks its entries as
    // unable to save.
    bool Complete() const {
        return loadImageData != nullptr && getFileInfo != nullptr && getFilterInfo != nullptr;
    }
};

LibraryExports LookUpExports(void* module) {
    return {
        reinterpret_cast<LoadImageDataFn>(host::library_symbol(module, kExportLoadImageData)),
        reinterpret_cast<SaveImageDataFn>(host::library_symbol(module, kExportSaveImageData)),
        reinterpret_cast<GetFileInfoFn>(host::library_symbol(module, kExportGetFileInfo)),
        reinterpret_cast<GetFilterInfoFn>(host::library_symbol(module, kExportGetFilterInfo)),
    };
}

// Copies a library's functions into one entry. The thumbnail and several-threads exports are
// optional. An entry runs on several threads only when that export exists and returns exactly 1;
// otherwise LockLibraryCalls serialises its calls.
void BindFunctions(FilterFormatDesc& entry, void* module, const LibraryExports& exports) {
    entry.loadImageData = exports.loadImageData;
    entry.getFileInfo = exports.getFileInfo;
    entry.loadThumbnail = reinterpret_cast<LoadImageThumbnailFn>(
        host::library_symbol(module, kExportLoadImageThumbnail));
    entry.saveImageData = exports.saveImageData;
    entry.cannotSave = exports.saveImageData == nullptr ? 1 : 0;
    const auto severalThreads = reinterpret_cast<SeveralThreadsAtOnceFn>(
        host::library_symbol(module, kExportSeveralThreadsAtOnce));
    entry.severalThreads = severalThreads != nullptr && severalThreads() == 1 ? 1 : 0;
}

// The number of detection bytes an entry's signature is matched against: its window,
// never past the buffer; a window of -1 takes the bytes as text, up to their first zero
// byte. 0 (or less) means no signature: such an entry claims no file.
int SignatureWindowOver(const FilterFormatDesc& entry, const unsigned char* data,
                        std::uint32_t size) {
    // Example: with window -1 and bytes starting "abc" then a zero, the window is 3; a window of
    // 512 over 100 bytes is cut to 100.
    if (entry.signatureWindow == -1)
        return static_cast<int>(std::find(data, data + size, 0) - data);
    return static_cast<int>(std::min<std::int64_t>(entry.signatureWindow, size));
}

// Loads a library; when its file is there but the loader refuses it, says why in the
// call's error text (once a run for each library path): the file's own result stays NSUP.
void* LoadLibrarySayingWhyNot(const gen::basic_string<char>& path, gen::basic_string<char>* errorText) {
    void* module = host::load_library(path.view());
    // A null module without a refusal (no file there) returns silently; only a refused file gets a
    // line.
    if (module != nullptr || !host::last_library_refused()) return module;
    gen::basic_string<char> line;
    line.format("Format library '%s' cannot be loaded: %s", path.c_str(), host::last_library_error().c_str());
    AddErrorLine(errorText, line.view(), true);
    return nullptr;
}

}  // namespace

std::unique_lock<std::recursive_mutex> LockLibraryCalls(const FilterFormatDesc& entry) {
    // Entries that run on several threads get an empty lock, so their calls are not serialised.
    if (entry.severalThreads) return {};
    // One lock per library name, made on its first call and kept for the program's life.
    static std::mutex locksGuard;
    // std::map nodes never move, so the pointer taken below stays valid after locksGuard is
    // released; the mutex is recursive, so a thread already holding it can lock it again.
    static std::map<std::string, std::recursive_mutex, std::less<>> locks;
    std::recursive_mutex* lock = nullptr;
    {
        const std::lock_guard guard(locksGuard);
        const std::string_view library = entry.library.view();
        auto found = locks.find(library);
        if (found == locks.end()) found = locks.try_emplace(std::string(library)).first;
        lock = &found->second;
    }
    return std::unique_lock(*lock);
}

void ShowBadFormatMessage(const char* text, gen::basic_string<char>* errorText) {
    gen::basic_string<char> message;
    message.format("Bad format for '%s'", text != nullptr ? text : "");
    AddErrorLine(errorText, message.view(), false);
}

FilterManager::FilterManager(const char* libraryFolder, bool useBuiltInTable)
    : extensionIndex_(64, 32, true), table_(64, 32, true), libraryFolder_(libraryFolder) {
    const std::uint32_t folderLength = libraryFolder_.length();
    // Trims one trailing backslash so LibraryPath joins folder and name with exactly one
    // separator.
    if (folderLength != 0 && libraryFolder_.at(folderLength - 1) == '\\') {
        libraryFolder_.erase(folderLength - 1);
    }
    if (useBuiltInTable) {
        for (const BuiltInFormat& format : BuiltInFormatTable()) {
            FilterFormatDesc* entry = MakeFormatEntry(format, MakeFilterFormatDesc);
            // Built-in entries have no functions yet; BindEntry loads their library on first use.
            entry->notLoaded = 1;
            table_.append(entry);
        }
    } else {
        // A library that is refused or lacks required exports is skipped, with its line on the
        // error stream.
        for (std::string_view library : FormatLibraryList()) RegisterLibrary(library.data());
    }
    RebuildExtensionIndex();
}

FilterManager::~FilterManager() = default;

gen::basic_string<char> FilterManager::LibraryPath(const gen::basic_string<char>& library) const {
    if (libraryFolder_.empty()) return library;
    return libraryFolder_ + "\\" + library;
}

bool FilterManager::RegisterLibrary(const char* name) {
    const gen::basic_string<char> library(name);
    // With no error text, a refusal line goes straight to the error stream.
    void* module = LoadLibrarySayingWhyNot(LibraryPath(library), nullptr);
    if (module == nullptr) return false;
    const LibraryExports exports = LookUpExports(module);
    if (!exports.Complete()) {
        ShowBadFormatMessage(library.c_str(), nullptr);
        host::free_library(module);
        return false;
    }
    const std::uint32_t first = table_.size();
    // The library appends its entries to table_ through MakeFilterFormatDesc; how many it added is
    // read from the table's growth.
    exports.getFilterInfo(MakeFilterFormatDesc, &table_);
    if (table_.size() == first) {
        // No entry to hold the module: nothing would ever free it.
        host::free_library(module);
        return true;
    }
    // Only the library's first entry holds the module; every entry it added gets the same
    // functions.
    table_[first]->module = module;
    for (std::uint32_t i = first; i < table_.size(); ++i) BindFunctions(*table_[i], module, exports);
    return true;
}

void FilterManager::RebuildExtensionIndex() {
    // Lists are newline-separated with an optional leading newline: "\npng\napng" gives the items
    // "png" and "apng", both pointing at this entry.
    extensionIndex_.remove(0, extensionIndex_.size());
    for (FilterFormatDesc* entry : table_) {
        const std::string_view list = entry->extensions.view();
        std::size_t start = !list.empty() && list.front() == '\n' ? 1 : 0;
        while (start < list.size()) {
            const std::size_t end = std::min(list.find('\n', start), list.size());
            extensionIndex_.append(new ExtItem{
                gen::basic_string<char>(list.data() + start, static_cast<std::uint32_t>(end - start)),
                entry});
            start = end + 1;
        }
    }
}

FilterFormatDesc* FilterManager::FindBySignature(const unsigned char* data) const {
    for (FilterFormatDesc* entry : table_) {
        if (entry->signatureLength == 0) continue;
        // The pattern is cut to the shorter of its declared length and its stored text.
        const std::uint32_t length =
            std::min(static_cast<std::uint32_t>(entry->signatureLength), entry->signature.length());
        const int window = SignatureWindowOver(*entry, data, kDetectionBytes);
        // Table order decides: the first entry whose pattern matches wins, even if a later one
        // would also match; a window of 0 or less never matches.
        if (window > 0 && MatchSignaturePattern({entry->signature.c_str(), length}, data, window))
            return entry;
    }
    return nullptr;
}

FilterFormatDesc* FilterManager::FindByExtension(const char* path) const {
    if (path == nullptr) return nullptr;
    const std::string_view full(path);
    // Only the last path component is searched, so a dot in a folder name is ignored. Example:
    // C:\dir.v\Photo.JPG gives "jpg"; "name." and "name" give no extension.
    const std::size_t separator = full.find_last_of("\\/");
    const std::string_view name =
        separator == std::string_view::npos ? full : full.substr(separator + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return nullptr;
    gen::basic_string<char> extension(name.data() + dot + 1,
                                      static_cast<std::uint32_t>(name.size() - dot - 1));
    std::transform(extension.begin(), extension.end(), extension.begin(), host::ascii_lower);
    for (const ExtItem* item : extensionIndex_) {
        if (item->extension == extension) return item->entry;
    }
    return nullptr;
}

FilterFormatDesc* FilterManager::DetectFile(const char* path) const {
    if (path == nullptr || *path == '\0') return nullptr;
    std::FILE* file = host::open_file(path, "rb");
    if (file == nullptr) return nullptr;
    unsigned char head[kDetectionBytes] = {};  // bytes a short file lacks stay zero
    [[maybe_unused]] const std::size_t read = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    FilterFormatDesc* entry = FindBySignature(head);
    // A weak signature is settled by the extension alone: the result is the extension's entry, or
    // null, not the signature's entry.
    if (entry != nullptr && entry->weakSignature) return FindByExtension(path);
    return entry;
}

FilterFormatDesc* FilterManager::DetectMemory(const void* data, std::uint32_t size,
                                              std::int32_t formatId) const {
    // A given format id skips detection entirely; -1 asks for detection.
    if (formatId != -1) return FindById(formatId);
    if (data == nullptr) return nullptr;
    unsigned char head[kDetectionBytes] = {};
    // At most kDetectionBytes are copied; a shorter buffer is zero-padded as a short file is.
    std::memcpy(head, data, std::min(size, kDetectionBytes));
    // A memory source has no extension: a weak match stands.
    return FindBySignature(head);
}

FilterFormatDesc* FilterManager::FindById(std::int32_t formatId) const {
    for (FilterFormatDesc* entry : table_) {
        if (entry->formatId == formatId) return entry;
    }
    return nullptr;
}

FilterFormatDesc* FilterManager::BindEntry(FilterFormatDesc* entry, gen::basic_string<char>* errorText) {
    // Null and already bound entries come back unchanged.
    if (entry == nullptr || !entry->notLoaded) return entry;
    std::uint32_t first = 0;
    while (first < table_.size() && !(table_[first]->library == entry->library)) ++first;
    if (first == table_.size()) return nullptr;  // not an entry of this table
    const gen::basic_string<char> path = LibraryPath(entry->library);
    void* module = LoadLibrarySayingWhyNot(path, errorText);
    if (module == nullptr) return nullptr;
    const LibraryExports exports = LookUpExports(module);
    if (!exports.Complete()) {
        ShowBadFormatMessage(path.c_str(), errorText);
        host::free_library(module);
        return nullptr;
    }
    table_[first]->module = module;
    // Each entry of the run gets the functions and loses notLoaded, so later calls skip loading;
    // the module is held by the run's first entry.
    for (std::uint32_t i = first; i < table_.size(); ++i) {
        if (i > first && !(table_[i]->library == table_[first]->library)) break;
        BindFunctions(*table_[i], module, exports);
        table_[i]->notLoaded = 0;
    }
    RebuildExtensionIndex();
    return entry;
}

// Detects and binds ahead of a load and keeps the detection with keptFor_ set to load, so the
// following LoadImage on this path reuses it instead of reading the file again. Binding lines go
// into a local text and are dropped. A failed bind leaves the entry not loaded, so the load itself
// retries and reports in its own error text.
bool FilterManager::LoadsOnSeveralThreads(const char* path) {
    FilterFormatDesc* detected = DetectFile(path);
    keptPath_.assign(detected != nullptr ? path : "");
    keptEntry_ = detected;
    keptFor_ = Use::kLoad;
    gen::basic_string<char> unsaid;
    const FilterFormatDesc* entry = BindEntry(detected, &unsaid);
    return entry != nullptr && entry->severalThreads;
}

// Binding lines are dropped the same way; a failed bind or unknown id answers false.
bool FilterManager::SavesOnSeveralThreads(std::int32_t formatId) {
    gen::basic_string<char> unsaid;
    const FilterFormatDesc* entry = BindEntry(FindById(formatId), &unsaid);
    return entry != nullptr && entry->severalThreads;
}

FilterFormatDesc* FilterManager::ChooseAndBind(const char* path, const ImageDataExchange* exchange,
                                               Use use) {
    FilterFormatDesc* entry = nullptr;
    // A memory source is always detected, or looked up by id, afresh and is never kept.
    if (exchange->memSize != 0) {
        entry = DetectMemory(exchange->memData, exchange->memSize, exchange->formatId);
    } else if (use == keptFor_ && keptEntry_ != nullptr && path != nullptr && keptPath_ == path) {
        entry = keptEntry_;
    } else {
        entry = DetectFile(path);
    }
    // Only a file load keeps its entry, and keptFor_ becomes query on every call. A load followed
    // by a query of the same path detects once, while a second load detects again.
    const bool keep = use == Use::kLoad && exchange->memSize == 0 && entry != nullptr;
    keptPath_.assign(keep ? path : "");
    keptEntry_ = keep ? entry : nullptr;
    keptFor_ = Use::kQuery;
    return BindEntry(entry, exchange->errorText);
}

ResultCode FilterManager::LoadImage(const char* path, ImageDataExchange* exchange,
                                    BaseFormatDesc* options) {
    FilterFormatDesc* entry = ChooseAndBind(path, exchange, Use::kLoad);
    if (entry == nullptr) return NSUP;
    exchange->formatId = entry->formatId;
    // The library gets its pixel memory through these callbacks.
    exchange->allocPixels = AllocPixels;
    exchange->freePixels = FreePixels;
    // Held until the library call returns; empty for several-thread entries.
    const auto lock = LockLibraryCalls(*entry);
    return entry->loadImageData(path, exchange, options);
}

ResultCode FilterManager::QueryImage(const char* path, ImageDataExchange* exchange,
                                     ImageInfo** out) {
    FilterFormatDesc* entry = ChooseAndBind(path, exchange, Use::kQuery);
    if (entry == nullptr) return NSUP;
    exchange->formatId = entry->formatId;
    const auto lock = LockLibraryCalls(*entry);
    return entry->getFileInfo(path, exchange, out);
}

ResultCode FilterManager::SaveImage(const char* path, ImageDataExchange* exchange,
                                    BaseFormatDesc* options) {
    // A save clears the kept detection, so the next call on any path detects again.
    keptPath_.assign("");
    keptEntry_ = nullptr;
    FilterFormatDesc* entry = BindEntry(FindById(options->formatId), exchange->errorText);
    // An entry without a save function answers NSUP, as an unknown id does.
    if (entry == nullptr || entry->saveImageData == nullptr) return NSUP;
    exchange->allocPixels = AllocPixels;
    exchange->freePixels = FreePixels;
    const auto lock = LockLibraryCalls(*entry);
    return entry->saveImageData(path, exchange, options);
}

}  // namespace glib
