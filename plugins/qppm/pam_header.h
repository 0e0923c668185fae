// The header of a PAM file (netpbm's portable arbitrary map, magic "P7"): keyword lines
// WIDTH, HEIGHT, DEPTH, MAXVAL and TUPLTYPE up to the line ENDHDR, raw samples after it.
#pragma once

#include <cstddef>

#include "formats/plugin_contract.h"
#include "plugins/support/source_bytes.h"

namespace qppm {

// The tuple types netpbm defines, each with the depth it has.
enum class TupleType { kBlackAndWhite, kGrayscale, kRgb, kBlackAndWhiteAlpha, kGrayscaleAlpha, kRgbAlpha };

struct PamHeader {
    int width = 0;
    int height = 0;
    int depth = 0;    // samples per pixel
    int maximum = 0;  // MAXVAL: 1..65535
    TupleType tupleType = TupleType::kGrayscale;
    std::size_t dataOffset = 0;  // the byte after the ENDHDR line

    bool HasAlpha() const;
    bool IsColour() const;
};

// BADI for a header that is not PAM, lacks a field or gives one twice, holds a keyword
// or tuple type netpbm does not define, a value out of range, or a depth or maximum its
// tuple type does not have. Without a tuple type the depth names it (1 grey, 2 grey
// and alpha, 3 RGB, 4 RGB and alpha).
glib::ResultCode ReadPamHeader(const plugin_support::SourceBytes& source, PamHeader& header);

}  // namespace qppm
