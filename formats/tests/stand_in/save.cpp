// The optional writer of a stand-in library.
#include "formats/tests/stand_in/record_call.h"

glib::ResultCode SaveImageData(const char*, glib::ImageDataExchange* exchange,
                               glib::BaseFormatDesc* options) {
    RecordCall(exchange, "SaveImageData", options->formatId);
    return glib::RCOK;
}
