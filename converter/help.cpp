#include "converter/help.h"

#include <string>

#include "converter/messages.h"

namespace {

constexpr const char* kMakerName = "Tallowmere Software";
constexpr const char* kMakerWebAddress = "http://www.tallowmere.example";
constexpr const char* kSupportAddress = "support@tallowmere.example";
constexpr const char* kTeamSignature = "The Tallowmere Software team";

constexpr std::size_t kBannerInnerWidth = 75;
constexpr std::size_t kSignatureIndent = 47;
constexpr std::size_t kFormsColumn = 40;

// "//", the text centred in the frame's width, "//".
std::string framed_line(std::string_view text) {
    const std::size_t padding = text.size() < kBannerInnerWidth ? kBannerInnerWidth - text.size() : 0;
    return "//" + std::string(padding / 2, ' ') + std::string(text) +
           std::string(padding - padding / 2, ' ') + "//\n";
}

struct OptionHelp {
    const char* forms;
    const char* meaning;
};

// Every option with its forms and what it does; one option an argument, matched by its
// beginning and without regard to case.
constexpr OptionHelp kOptionHelp[] = {
    {"s=<mask>, -s=<mask>", "the source pictures, e.g. s=C:\\pics\\*.jpg or s=/home/me/pics/*.jpg"},
    {"srclst=<file>, -srclist=<file>", "a list file of source masks, one a line"},
    {"-sf", "search the subfolders of the source folder too"},
    {"-sortlstaz, -sortlstza", "convert the files sorted A to Z, or Z to A"},
    {"d=<folder>, -d=<folder>", "the destination folder (without it results lie beside their sources)"},
    {"df=<file>, -df=<file>", "write every result to this one file"},
    {"-ov", "replace existing results (without it a numbered name such as a(1).bmp is taken)"},
    {"-storeext", "keep the source's extension on the result"},
    {"-remsrc", "delete each source once its result is written"},
    {"-cd<n>", "colour depth of the result: 1, 4, 8, 16, 24, 32, or 16565 for 16-bit 5-6-5"},
    {"-g", "write grey pictures at 8 bits or fewer"},
    {"-quantize<n>, -dither", "colour reduction settings handed to the saver"},
    {"-dpihor<n>, -dpiver<n>", "horizontal and vertical resolution in dots per inch"},
    {"-sep, -sep(<first>, -sep(<first>;<count>)", "one file per page, named <name>_p<page>"},
    {"-w<n>, -w%<n>, -h<n>, -h%<n>", "resize to a width and height in pixels, or in percent"},
    {"-prop, -prop&fill", "keep the proportions; with &fill, centre the picture on the full size"},
    {"-sm<n>", "smooth resizing when n is not 0"},
    {"-scust<n>", "resize only smaller pictures (1) or only larger ones (2)"},
    {"-crop(l;t;r;b), -crop%(l;t;r;b)", "cut out a rectangle, in pixels or percent"},
    {"-cropm(l;t;r;b), -cropm%(l;t;r;b)", "cut off margins, in pixels or percent"},
    {"-acrop<c>, -acroph<hex>, -acropm(r;g;b)", "cut off borders of one colour"},
    {"-rot<deg>, -roti<deg>", "rotate; -roti smooths"},
    {"-mirror(<v>;<h>)", "turn upside down (v) and swap left and right (h)"},
    {"-filter<n>", "apply a filter"},
    {"-coleff(<n>;<values>)", "apply a colour effect"},
    {"-palfile<n>=<file>", "use the palette of a palette file, in mode n"},
    {"-totransp<c>, -totransph<hex>, -totranspm(r;g;b)", "make a colour transparent"},
    {"-notransp", "remove transparency"},
    {"-bc<c>, -bch<hex>, -bcm(r;g;b)", "background colour laid under transparent areas"},
    {"-unite:<file>", "unite the sources into one file of several pages"},
    {"-collage(<cols>;<rows>;<per file>;<hgap>;<vgap>)", "lay the sources out as a collage"},
    {"-max<n>[k|m|g]", "largest result size (kept; BMP results are not limited)"},
    {"-remexif", "drop EXIF data (kept; BMP results carry none)"},
    {"-imginfo", "report each source's format, size, depth, resolution and pages"},
    {"-log", "write the messages also to batch.log in the destination folder"},
    {"-nodlg", "ask for no confirmation"},
    {"-?, -h, --help, /?", "show this help"},
};

}  // namespace

std::string options_text() {
    std::string text = "\n Usage: picmill s=<mask> [d=<folder>] [options...]\n\n";
    for (const OptionHelp& option : kOptionHelp) {
        // Forms too long for their column put the meaning on a line of its own.
        if (std::string_view(option.forms).size() > kFormsColumn) {
            text += format_text("  %s\n  %-*s %s\n", option.forms, static_cast<int>(kFormsColumn), "", option.meaning);
        } else {
            text += format_text("  %-*s %s\n", static_cast<int>(kFormsColumn), option.forms, option.meaning);
        }
    }
    text += "\n Colours <c> are numbers 0xBBGGRR; a \",\" may stand for \";\" and, in sizes, for a decimal point.\n";
    text += " Paths may be written C:\\a\\b or /a/b. Drive C is $TALLOWMERE_DRIVE_C, else the home folder when it\n"
            " holds tallowmere/games, else $XDG_DATA_HOME/snapduel/drive_c (~/.local/share/snapduel/drive_c).\n";
    text += " Files are converted several at a time, one per core; PICMILL_WORKERS=<n> asks for n at a time\n"
            " (1 to 64), PICMILL_ONE_CORE=1 for one. Messages, log and results are the same either way.\n";
    text += "\n What the front-end asks for, 128 by 128 16-bit pictures for the game:\n";
    text += "  picmill 's=C:\\tallowmere\\games\\tobeconverted\\*.*' 'd=C:\\tallowmere\\games\\' -ov -cd16565 -w128 -h128 -nodlg\n";
    return text;
}

// The same listing as a manual page.
std::string manual_page() {
    // Backslashes and leading dots are troff's own.
    const auto escaped = [](std::string_view text) {
        std::string out;
        for (const char c : text) {
            if (c == '\\') out += "\\e";
            else if (c == '-') out += "\\-";
            else out += c;
        }
        return out;
    };
    std::string page = ".TH PICMILL 1 \"\" \"Snapduel II\" \"User Commands\"\n";
    page += ".SH NAME\npicmill \\- batch picture converter of Snapduel II\n";
    page += ".SH SYNOPSIS\n.B picmill\ns=<mask> [d=<folder>] [options...]\n";
    page += ".SH DESCRIPTION\nConverts every picture the source masks find into BMP files, running the image steps "
            "in the order the options stand. One option an argument; options are matched by their beginning and "
            "without regard to case.\n";
    page += ".SH OPTIONS\n";
    for (const OptionHelp& option : kOptionHelp) {
        page += ".TP\n.B " + escaped(option.forms) + "\n" + escaped(option.meaning) + "\n";
    }
    page += ".SH PATHS\nPaths may be written C:\\ea\\eb, or in the host's own form /a/b. Drive C is the folder "
            "named by TALLOWMERE_DRIVE_C; without it, the home folder when it holds tallowmere/games, else "
            "$XDG_DATA_HOME/snapduel/drive_c (~/.local/share/snapduel/drive_c).\n";
    page += ".SH ENVIRONMENT\n.TP\n.B PICMILL_WORKERS\nHow many files are converted at a time, 1 to 64; by default one per "
            "core.\n.TP\n.B PICMILL_ONE_CORE\nSet to anything but 0: one file at a time, on one core. The messages, "
            "the log, the names and the bytes of the results are the same however many files are converted at a "
            "time.\n";
    page += ".SH EXAMPLE\nWhat the front-end asks for, 128 by 128 16\\-bit pictures for the game:\n.PP\n"
            ".nf\n" + escaped("picmill 's=C:\\tallowmere\\games\\tobeconverted\\*.*' 'd=C:\\tallowmere\\games\\' "
                              "-ov -cd16565 -w128 -h128 -nodlg") + "\n.fi\n";
    page += ".SH EXIT STATUS\n0 when the run finished, 254 when no source file was found, 255 when started "
            "without arguments.\n";
    return page;
}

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
    writer.write_text(options_text());
}
