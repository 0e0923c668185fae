// The two required readers of a stand-in library.
#include "formats/tests/stand_in/record_call.h"

// Loads nothing: it only records the call and the exchange's format id for the test to read.
glib::ResultCode LoadImageData(const char*, glib::ImageDataExchange* exchange,
                               glib::BaseFormatDesc*) {
    RecordCall(exchange, "LoadImageData", exchange->formatId);
    return glib::RCOK;
}

// Allocates a new ImageInfo for the caller, tagged with the exchange's format id and named after
// the library.
glib::ResultCode GetFileInfo(const char*, glib::ImageDataExchange* exchange,
                             glib::ImageInfo** out) {
    *out = new glib::ImageInfo(exchange->formatId);
    (*out)->SetFormatName(STAND_IN_LIBRARY);
    RecordCall(exchange, "GetFileInfo", exchange->formatId);
    return glib::RCOK;
}
