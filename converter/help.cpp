#include "converter/help.h"

#include <string>

#include "converter/destinations.h"
#include "host/host.h"

namespace {

constexpr const char* kMakerName = "Tallowmere Software";
constexpr const char* kMakerWebAddress = "http://www.tallowmere.example";
constexpr const char* kSupportAddress = "support@tallowmere.example";
constexpr const char* kTeamSignature = "The Tallowmere Software team";

constexpr std::size_t kBannerInnerWidth = 75;
constexpr std::size_t kSignatureIndent = 47;

// "//", the text centred in the frame's width, "//".
std::string framed_line(std::string_view text) {
    const std::size_t padding = text.size() < kBannerInnerWidth ? kBannerInnerWidth - text.size() : 0;
    return "//" + std::string(padding / 2, ' ') + std::string(text) +
           std::string(padding - padding / 2, ' ') + "//\n";
}

// The help document shares the program's name, with ".chm".
void open_help_document() {
    const std::string program = host::windows_form(host::program_path());
    const std::string document = std::string(strip_extension(program)) + ".chm";
    if (!host::file_exists(document)) return;
    host::start_program("xdg-open", {host::map_path(document)});
}

}  // namespace

void print_banner(MessageWriter& writer) {
    std::string banner = "\n//" + std::string(73, '=') + "//\n";
    banner += framed_line("");
    banner += framed_line(kMakerName);
    banner += framed_line("");
    banner += framed_line(kMakerWebAddress);
    banner += framed_line("");
    banner += "//" + std::string(kBannerInnerWidth, '=') + "//\n";
    banner += "\n";
    writer.write_text(banner);
}

void print_help(MessageWriter& writer) {
    std::string notice = " Do you have any troubles or questions?\n";
    notice += std::string(" Feel free to ask us in: ") + kSupportAddress + "\n";
    notice += "\n";
    notice += std::string(kSignatureIndent, ' ') + "With best regards,\n";
    notice += std::string(kSignatureIndent, ' ') + kTeamSignature + "\n";
    writer.write_text(notice);
    open_help_document();
}
