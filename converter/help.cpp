/*
 * Builds the program's help from one table of options, each with its forms, its meaning and, for
 * options taking numbered values, a list of those values. options_text renders the table for the
 * console, breaking each meaning into lines of at most kLineWidth characters with wrapped();
 * manual_page renders the same table as a troff page with escaped text. value_help lets other code
 * find an option's value list by the name the command line's table uses. print_banner writes a
 * framed banner of centred lines, and print_help writes a short notice followed by the options
 * listing.
 */
#include "converter/help.h"

#include <span>
#include <string>

#include "converter/messages.h"

namespace {

constexpr const char* kMakerName = "Tallowmere Software";
constexpr const char* kMakerWebAddress = "http://www.tallowmere.example";
constexpr const char* kSupportAddress = "support@tallowmere.example";
constexpr const char* kTeamSignature = "The Tallowmere Software team";

// Characters between the two "//" marks of a framed line; framed_line centres its text within this
// width.
constexpr std::size_t kBannerInnerWidth = 75;
constexpr std::size_t kSignatureIndent = 47;
// Width given to an option's forms after their two-space indent, so meanings start at column 2 +
// 40 + 1 = 43.
constexpr std::size_t kFormsColumn = 40;

// Width given to a value's name; value meanings start at 43 + 2 + 14 + 1 = 60.
constexpr std::size_t kValueColumn = 14;
constexpr std::size_t kLineWidth = 100;

// The text after the lead, broken at spaces into lines of at most kLineWidth characters,
// each further line indented to the column; a lead that ends a line, or reaches past the
// column, puts the text on the next line.
std::string wrapped(const std::string& lead, std::size_t column, std::string_view text) {
    std::string out = lead;
    // Counts only the characters after the lead's last newline, since those are what stand on the
    // current line: "  -sf" counts 5, while a lead ending in "\n" counts 0.
    std::size_t line_length = lead.size() - (lead.rfind('\n') == std::string::npos ? 0 : lead.rfind('\n') + 1);
    // A lead already past the column would make column - line_length wrap around as an unsigned
    // value, so it moves the text to a fresh line instead.
    if (line_length > column) {
        out += "\n";
        line_length = 0;
    }
    // Pads to the column; a lead exactly as long as the column gets no spaces.
    out.append(column - line_length, ' ');
    line_length = column;
    bool line_empty = true;
    while (!text.empty()) {
        // Takes the text up to the next space as a word; with no space left the whole rest is the
        // word and the text becomes empty, ending the loop. Two spaces in a row give an empty
        // word, which still adds one separating space.
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // Breaks only when the line already holds a word, so a word longer than the line still
        // goes out whole on a line of its own rather than being split. With the line at 95
        // characters, a 6-letter word gives 95 + 1 + 6 = 102 > 100 and starts a new line indented
        // to the column.
        if (!line_empty && line_length + 1 + word.size() > kLineWidth) {
            out += "\n" + std::string(column, ' ');
            line_length = column;
            line_empty = true;
        }
        if (!line_empty) {
            out += ' ';
            ++line_length;
        }
        out += word;
        line_length += word.size();
        line_empty = false;
    }
    // Every wrapped block ends with a newline, so callers can append blocks one after another.
    return out + "\n";
}

// "//", the text centred in the frame's width, "//".
std::string framed_line(std::string_view text) {
    // Text longer than the width gets no padding and widens its line. With 10 characters the
    // padding is 65: 32 spaces on the left and 33 on the right, the odd space going to the right.
    const std::size_t padding = text.size() < kBannerInnerWidth ? kBannerInnerWidth - text.size() : 0;
    return "//" + std::string(padding / 2, ' ') + std::string(text) +
           std::string(padding - padding / 2, ' ') + "//\n";
}

// One row of the help table. numbered is compared exactly by value_help; an option without values
// keeps it null and has an empty span, so both listings print no value list for it.
struct OptionHelp {
    const char* forms;
    const char* meaning;
    const char* numbered = nullptr;  // the option of the command line's table whose values follow
    std::span<const ValueHelp> values = {};
};

// The numbers an option takes and what each does.
constexpr ValueHelp kDepthValues[] = {
    {"0", "the source's own depth (also without -cd); grey pictures, and every picture with -g, at most 8 bits"},
    {"1", "2 colours with a palette: grey pictures as black and white, colour ones reduced as -quantize and "
          "-dither say"},
    {"4", "16 colours with a palette, made as for 1"},
    {"8", "256 colours with a palette, made as for 1"},
    {"16", "16 bits a pixel: 5 bits each of red, green and blue"},
    {"16565", "16 bits a pixel: 5 bits red, 6 green, 5 blue, with bit masks (what the game reads)"},
    {"24", "true colour: 8 bits each of red, green and blue"},
    {"32", "true colour with transparency (an alpha byte)"},
};

constexpr ValueHelp kQuantizeValues[] = {
    {"0", "as many colours as the depth holds (the default)"},
    {"<n>", "at most n colours when a colour picture is reduced to 1, 4 or 8 bits"},
};

constexpr ValueHelp kSmoothValues[] = {
    {"0", "each target pixel copies the nearest source pixel (the default)"},
    {"1", "smooth: each target pixel mixed from the source pixels it covers; the picture becomes true colour "
          "(any number but 0 means 1)"},
};

constexpr ValueHelp kSizeConditionValues[] = {
    {"0", "resize every picture (the default)"},
    {"1", "resize only pictures smaller than the size asked for (enlarge only)"},
    {"2", "resize only pictures larger than the size asked for (shrink only)"},
};

constexpr ValueHelp kMirrorValues[] = {
    {"1;0", "upside down (top and bottom swapped)"},
    {"0;1", "left and right swapped"},
    {"1;1", "both: a half turn"},
};

constexpr ValueHelp kFilterValues[] = {
    {"0", "blur: each pixel the mean of its 3 x 3 neighbourhood"},
    {"1", "sharpen: kernel 0 -1 0 / -1 5 -1 / 0 -1 0"},
    {"2", "emboss: kernel 1 1 0 / 1 0 -1 / 0 -1 -1, halved, on grey 128"},
    {"3", "median (as 4), then sharpen (as 1)"},
    {"4", "median: the middle of the 9 pixels by brightness; removes specks"},
    {"5", "maximum: the brightest of the 9 pixels"},
    {"6", "minimum: the darkest of the 9 pixels"},
};

constexpr ValueHelp kColourEffectValues[] = {
    {"0;<p>", "brightness: p (-255 to 255) added to red, green and blue"},
    {"1;<p>", "contrast: p > 0 raises it (below p becomes 0, above 255 - p becomes 255), p < 0 lowers it "
              "(0..255 becomes -p..255 + p)"},
    {"2", "automatic levels: each of red, green and blue stretched to span 0 to 255"},
    {"3;<g>", "gamma g: values raised to the power 1/g (g = 2 turns 64 into 128; g <= 0 changes nothing)"},
    {"4;<r>;<g>;<b>", "channel offsets: r, g and b (-255 to 255) added to red, green and blue"},
    {"5", "negative: each of red, green and blue becomes 255 minus itself"},
    {"6;<w>;<h>", "mosaic: blocks of w x h pixels, each filled with one of its pixels"},
    {"7;<p>", "grey: p = 0 by luminance (77 red + 150 green + 29 blue) / 256, any other p the plain average"},
};

constexpr ValueHelp kPaletteModeValues[] = {
    {"1", "each pixel takes the nearest colour of the palette"},
    {"0", "error diffusion: each pixel's colour error is spread over its neighbours (any number but 1 means 0)"},
};

constexpr ValueHelp kCollageValues[] = {
    {"<per file> 0", "the pictures of all files fill the grids one after another"},
    {"<per file> 1", "each file gets grids of its own; with -sep every page takes a cell (any number but 0 "
                     "means 1)"},
};

// Every option with its forms and what it does; one option an argument, matched by its
// beginning and without regard to case. An option with numbered values names itself as
// the command line's table does and lists each value.
constexpr OptionHelp kOptionHelp[] = {
    {"s=<mask>, -s=<mask>", "the source pictures, e.g. s=C:\\pics\\*.jpg or s=/home/me/pics/*.jpg; a folder "
                            "lists its files by name"},
    {"srclst=<file>, -srclist=<file>", "a list file of source masks, one a line, taken in the list's order"},
    {"-sf", "search the subfolders of the source folder too"},
    {"-sortlstaz, -sortlstza", "convert the files sorted A to Z, or Z to A"},
    {"d=<folder>, -d=<folder>", "the destination folder (without it results lie beside their sources)"},
    {"df=<file>, -df=<file>", "write every result to this one file"},
    {"-ov", "replace existing results (without it a numbered name such as a(1).bmp is taken)"},
    {"-storeext", "keep the source's extension on the result"},
    {"-remsrc", "delete each source once all its pictures are written"},
    {"-cd<n>", "colour depth of the result:", "-cd", kDepthValues},
    {"-g", "write grey pictures at 8 bits or fewer"},
    {"-quantize<n>", "colours of a reduced picture:", "-quantize", kQuantizeValues},
    {"-dither", "spread each pixel's colour error over its neighbours when a colour picture is reduced to 1, 4 "
                "or 8 bits"},
    {"-dpihor<n>, -dpiver<n>", "horizontal and vertical resolution in dots per inch (0: the source's)"},
    {"-sep, -sep(<first>, -sep(<first>;<count>)", "one file per page, named <name>_p<page>; pages count from 1"},
    {"-w<n>, -w%<n>, -h<n>, -h%<n>", "resize to a width and height in pixels, or in percent"},
    {"-prop, -prop&fill", "keep the proportions; with &fill, centre the picture on the full size"},
    {"-sm<n>", "how resizing makes its pixels:", "-sm", kSmoothValues},
    {"-scust<n>", "which pictures are resized:", "-scust", kSizeConditionValues},
    {"-crop(l;t;r;b), -crop%(l;t;r;b)", "cut out a rectangle, in pixels or percent"},
    {"-cropm(l;t;r;b), -cropm%(l;t;r;b)", "cut off margins, in pixels or percent"},
    {"-acrop<c>, -acroph<hex>, -acropm(r;g;b)", "cut off borders of one colour"},
    {"-rot<deg>, -roti<deg>", "rotate by an angle in degrees; -roti smooths"},
    {"-mirror(<v>;<h>)", "mirror the picture:", "-mirror(", kMirrorValues},
    {"-filter<n>", "a 3 x 3 filter (other numbers leave the picture as it is):", "-filter", kFilterValues},
    {"-coleff(<n>;<p>...)", "a colour effect n with its values p (other numbers leave the picture as it is):",
     "-coleff(", kColourEffectValues},
    {"-palfile<n>=<file>", "the picture takes the colours of a palette file: an .act file (256 colours of red, "
                           "green, blue, 768 bytes) or a RIFF palette (1 to 256 colours); add -cd8 to write it at "
                           "8 bits. A file that cannot be read is named on standard error and the picture keeps its "
                           "colours. Mode n:",
     "-palfile", kPaletteModeValues},
    {"-totransp<c>, -totransph<hex>, -totranspm(r;g;b)", "make a colour transparent"},
    {"-notransp", "remove transparency"},
    {"-bc<c>, -bch<hex>, -bcm(r;g;b)", "background colour laid under transparent areas and around collage pictures"},
    {"-unite:<file>", "unite the sources into one file <file>.bmp; a BMP file holds one picture, the first (the "
                      "pages left out are named on standard error and their sources kept by -remsrc)"},
    {"-collage(<cols>;<rows>;<per file>;<hgap>;<vgap>)",
     "lay the pictures out in grids of cols x rows cells, hgap and vgap pixels apart, each centred in its cell on "
     "the background colour; writes collage.bmp, collage(1).bmp, ...; without -cd at a depth that holds every "
     "picture in it:",
     "-collage(", kCollageValues},
    {"-max<n>[k|m|g]", "largest result size (kept; BMP results are not limited)"},
    {"-remexif", "drop EXIF data (kept; BMP results carry none)"},
    {"-imginfo", "report each source's format, size, depth, resolution and pages"},
    {"-log", "write the messages also to batch.log in the destination folder"},
    {"-nodlg", "ask for no confirmation"},
    {"-?, -h, --help, /?", "show this help"},
};

}  // namespace

// Scans the table for an option whose numbered name equals option_name exactly, case included; an
// unknown name, or one that takes no numbered values, gives an empty span.
std::span<const ValueHelp> value_help(std::string_view option_name) {
    for (const OptionHelp& option : kOptionHelp) {
        if (option.numbered != nullptr && option_name == option.numbered) return option.values;
    }
    return {};
}

std::string options_text() {
    std::string text = "\n Usage: picmill s=<mask> [d=<folder>] [options...]\n\n";
    // Two spaces of indent, the forms' column and one space: 43.
    const std::size_t meaning_column = 2 + kFormsColumn + 1;
    const std::size_t value_meaning_column = meaning_column + 2 + kValueColumn + 1;
    for (const OptionHelp& option : kOptionHelp) {
        // Forms too long for their column put the meaning on a line of its own.
        std::string lead = "  " + std::string(option.forms);
        // A lead of 43 characters or more would leave the meaning no room, so it ends with a
        // newline; wrapped then counts its line as 0 and indents the meaning to 43 on the next
        // line. A lead of 42 gets one space of padding instead.
        if (lead.size() >= meaning_column) lead += "\n";
        text += wrapped(lead, meaning_column, option.meaning);
        for (const ValueHelp& value : option.values) {
            // Builds the value's lead as 43 spaces, two more, the value left-aligned in 14
            // characters and a space, exactly 60 characters, so wrapped pads nothing further; a
            // value longer than 14 pushes the lead past 60, and wrapped then puts the meaning on
            // the next line.
            text += wrapped(format_text("%*s  %-*s ", static_cast<int>(meaning_column), "",
                                       static_cast<int>(kValueColumn), value.value),
                            value_meaning_column, value.meaning);
        }
    }
    text += "\n Colours <c> are numbers 0xBBGGRR; a \",\" may stand for \";\" and, in sizes, for a decimal point.\n";
    text += " Paths may be written C:\\a\\b or /a/b. Drive C is $TALLOWMERE_DRIVE_C, else the home folder when it\n"
            " holds tallowmere/games, else $XDG_DATA_HOME/snapduel/drive_c (~/.local/share/snapduel/drive_c).\n";
    // The worker limit and the default MiB in this text are written out as literals; changing
    // kMaxWorkers or kDefaultWorkerMib does not change what is printed here.
    text += " Files are converted several at a time, one per core; PICMILL_WORKERS=<n> asks for n at a time\n"
            " (1 to 64), PICMILL_ONE_CORE=1 for one. Messages, log and results are the same either way.\n"
            " Large pictures on the workers share 64 MiB a worker (PICMILL_WORKER_MIB=<n> for n MiB);\n"
            " one that does not fit waits until the files before it are done.\n";
    text += "\n What the front-end asks for, 128 by 128 16-bit pictures for the game:\n";
    text += "  picmill 's=C:\\tallowmere\\games\\tobeconverted\\*.*' 'd=C:\\tallowmere\\games\\' -ov -cd16565 -w128 -h128 -nodlg\n";
    return text;
}

// The same listing as a manual page.
std::string manual_page() {
    // Backslashes and leading dots are troff's own.
    const auto escaped = [](std::string_view text) {
        std::string out;
        // Makes backslashes and hyphens literal for troff: "-cd<n>" becomes "\-cd<n>", and a
        // path's "\" becomes "\e".
        for (const char c : text) {
            if (c == '\\') out += "\\e";
            else if (c == '-') out += "\\-";
            else out += c;
        }
        return out;
    };
    // The title header: the page name, section 1, an empty date field, the source field and the
    // manual's name.
    std::string page = ".TH PICMILL 1 \"\" \"Snapduel II\" \"User Commands\"\n";
    page += ".SH NAME\npicmill \\- batch picture converter of Snapduel II\n";
    page += ".SH SYNOPSIS\n.B picmill\ns=<mask> [d=<folder>] [options...]\n";
    page += ".SH DESCRIPTION\nConverts every picture the source masks find into BMP files, running the image steps "
            "in the order the options stand. One option an argument; options are matched by their beginning and "
            "without regard to case.\n";
    page += ".SH OPTIONS\n";
    for (const OptionHelp& option : kOptionHelp) {
        // A tagged paragraph for each option: the forms in bold as the tag and the meaning as the
        // body.
        page += ".TP\n.B " + escaped(option.forms) + "\n" + escaped(option.meaning) + "\n";
        // Options without numbered values end after their own paragraph.
        if (option.values.empty()) continue;
        // The value list is indented under its option; ".TP 14" gives each value a tag width of
        // 14, the same as kValueColumn in the console listing.
        page += ".RS\n";
        for (const ValueHelp& value : option.values) {
            page += ".TP 14\n.B " + escaped(value.value) + "\n" + escaped(value.meaning) + "\n";
        }
        page += ".RE\n";
    }
    // These sections are already written in troff form ("\\e" and the literal text), so they do
    // not go through escaped(), which would double their backslashes.
    page += ".SH PATHS\nPaths may be written C:\\ea\\eb, or in the host's own form /a/b. Drive C is the folder "
            "named by TALLOWMERE_DRIVE_C; without it, the home folder when it holds tallowmere/games, else "
            "$XDG_DATA_HOME/snapduel/drive_c (~/.local/share/snapduel/drive_c).\n";
    // As in options_text, the ranges and defaults here are literal text, not read from
    // kMaxWorkers, kMaxWorkerMib or kDefaultWorkerMib.
    page += ".SH ENVIRONMENT\n.TP\n.B PICMILL_WORKERS\nHow many files are converted at a time, 1 to 64; by default one per "
            "core.\n.TP\n.B PICMILL_WORKER_MIB\nThe memory the large pictures of the files converted at a time may take, "
            "in MiB a worker, 1 to 1048576; by default 64. A picture that needs more waits until the files before "
            "it are done.\n.TP\n.B PICMILL_ONE_CORE\nSet to anything but 0: one file at a time, on one core. The messages, "
            "the log, the names and the bytes of the results are the same however many files are converted at a "
            "time.\n";
    // The example command goes through escaped() so its backslashes and option hyphens print as
    // typed, and .nf/.fi keep it on one unfilled line.
    page += ".SH EXAMPLE\nWhat the front-end asks for, 128 by 128 16\\-bit pictures for the game:\n.PP\n"
            ".nf\n" + escaped("picmill 's=C:\\tallowmere\\games\\tobeconverted\\*.*' 'd=C:\\tallowmere\\games\\' "
                              "-ov -cd16565 -w128 -h128 -nodlg") + "\n.fi\n";
    page += ".SH EXIT STATUS\n0 when the run finished, 254 when no source file was found, 255 when started "
            "without arguments.\n";
    return page;
}

void print_banner(MessageWriter& writer) {
    std::string banner = "\n//" + std::string(73, '=') + "//\n";
    // Empty framed lines are padded to the full width, so the right-hand marks line up with those
    // of the text lines.
    banner += framed_line("");
    banner += framed_line(kMakerName);
    banner += framed_line("");
    banner += framed_line(kMakerWebAddress);
    banner += framed_line("");
    // The bottom rule is kBannerInnerWidth '=' characters between the marks, the same width
    // framed_line pads to.
    banner += "//" + std::string(kBannerInnerWidth, '=') + "//\n";
    banner += "\n";
    writer.write_text(banner);
}

// Writes the support notice and then the full options listing, each through the writer's
// write_text.
void print_help(MessageWriter& writer) {
    std::string notice = " Do you have any troubles or questions?\n";
    notice += std::string(" Feel free to ask us in: ") + kSupportAddress + "\n";
    notice += "\n";
    // The two signature lines are indented by kSignatureIndent spaces so they stand towards the
    // right of the notice.
    notice += std::string(kSignatureIndent, ' ') + "With best regards,\n";
    notice += std::string(kSignatureIndent, ' ') + kTeamSignature + "\n";
    writer.write_text(notice);
    writer.write_text(options_text());
}
